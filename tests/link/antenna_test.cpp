// Pattern files, the pattern cache and the antenna gains.
#include "link/antenna.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <random>

#include "core/globals.h"
#include "link_fixture.h"
#include "network/model.h"
#include "network/queries.h"
#include "platform/vbnum.h"

namespace {

// The text of a pattern file: 360 horizontal lines from h, then vLines
// vertical lines from v (an empty function value for a blank line is not
// needed here), joined by the line end.
std::string PatternText(const std::function<std::string(int)>& h, const std::function<std::string(int)>& v,
                        int vLines, const std::string& eol = "\r\n") {
  std::string s;
  for (int k = 0; k < 360; ++k) s += h(k) + eol;
  for (int k = 0; k < vLines; ++k) s += v(k) + eol;
  return s;
}

std::string Num(double x) { return vb::StrDouble(x); }

// A directional antenna: 0 dB ahead falling to -18 dB behind; the vertical
// cut by its own rule.
double H0(int k) { return -std::min(k, 360 - k) / 10.0; }
double V0(int k) { return -(k % 181) / 20.0 - (k > 180 ? 1 : 0); }

std::string FullPattern() {
  return PatternText([](int k) { return Num(H0(k)); }, [](int k) { return Num(V0(k)); }, 360);
}

TEST(AntennaCodec, ReadsBothCuts) {
  const AntennaDecodeResult r = DecodeAntennaPattern(FullPattern());
  ASSERT_TRUE(r.ok());
  for (int k = 0; k < 360; ++k) {
    ASSERT_FLOAT_EQ(r.pattern.h[k], static_cast<float>(H0(k))) << k;
    ASSERT_FLOAT_EQ(r.pattern.v[k], static_cast<float>(V0(k))) << k;
  }
  EXPECT_EQ(r.pattern.h[360], r.pattern.h[0]);
  EXPECT_EQ(r.pattern.v[360], r.pattern.v[0]);
}

TEST(AntennaCodec, ShortFormsOfTheVerticalCut) {
  const auto h = [](int k) { return Num(H0(k)); };
  const auto v = [](int k) { return Num(V0(k)); };
  // 360 lines: no vertical cut, 0 dB.
  AntennaDecodeResult r = DecodeAntennaPattern(PatternText(h, v, 0));
  ASSERT_TRUE(r.ok());
  for (int k = 0; k <= 360; ++k) ASSERT_EQ(r.pattern.v[k], 0) << k;
  EXPECT_FLOAT_EQ(r.pattern.h[90], -9);
  // 541 lines: the back half mirrors the front half.
  r = DecodeAntennaPattern(PatternText(h, v, 181));
  ASSERT_TRUE(r.ok());
  for (int k = 0; k <= 180; ++k) ASSERT_FLOAT_EQ(r.pattern.v[k], static_cast<float>(V0(k))) << k;
  for (int k = 181; k < 360; ++k) ASSERT_EQ(r.pattern.v[k], r.pattern.v[360 - k]) << k;
  // Blank lines above 180 mirror too, given values stay.
  r = DecodeAntennaPattern(PatternText(h, [](int k) { return k == 200 || k == 300 ? Num(V0(k)) : k > 180 ? "" : Num(V0(k)); }, 360));
  ASSERT_TRUE(r.ok());
  EXPECT_FLOAT_EQ(r.pattern.v[200], static_cast<float>(V0(200)));
  EXPECT_FLOAT_EQ(r.pattern.v[300], static_cast<float>(V0(300)));
  EXPECT_EQ(r.pattern.v[250], r.pattern.v[110]);
}

TEST(AntennaCodec, LineForms) {
  const struct {
    const char* line;
    float value;
  } cases[] = {
      {"-3,5", -3.5f},   {"-150", -100},         {"250", 100},       {"12.5 dB", 12.5f},
      {" \t-7 ", -7},    {"+2", 2},              {".5", 0.5f},       {"-.25", -0.25f},
      {"0", 0},          {"1E1", 10},            {"1000", 100},      {"-1,5;remark", -1.5f},
      {"-1e3", -100},    {"", 0},
  };
  for (const auto& c : cases) {
    const AntennaDecodeResult r =
        DecodeAntennaPattern(PatternText([&](int k) { return k == 7 ? std::string(c.line) : "1"; },
                                         [](int) { return "0"; }, 0));
    ASSERT_TRUE(r.ok()) << c.line;
    EXPECT_FLOAT_EQ(r.pattern.h[7], c.value) << c.line;
  }
  // Line ends of any kind, trailing blank lines and lines beyond 720.
  for (const std::string eol : {"\n", "\r", "\r\n"}) {
    std::string text = PatternText([](int k) { return Num(H0(k)); }, [](int k) { return Num(V0(k)); }, 360, eol);
    text += eol + eol + "99" + eol;
    const AntennaDecodeResult r = DecodeAntennaPattern(text);
    ASSERT_TRUE(r.ok());
    EXPECT_FLOAT_EQ(r.pattern.h[100], -10);
    EXPECT_FLOAT_EQ(r.pattern.v[359], static_cast<float>(V0(359)));
  }
  // No line end after the last value.
  std::string text = FullPattern();
  text.resize(text.size() - 2);
  EXPECT_TRUE(DecodeAntennaPattern(text).ok());
}

// Fewer or more lines than the layout read as it says: a line missing at
// the end counts as empty, an empty line as 0 dB (mirrored in the vertical
// back half), lines after the 720th are not read.
TEST(AntennaCodec, FilesShorterOrLongerThanTheLayoutReadAsTheLayoutSays) {
  const auto h = [](int k) { return Num(H0(k)); };
  const auto v = [](int k) { return Num(V0(k)); };
  const std::string full = PatternText(h, v, 0);
  const struct {
    const char* what;
    std::string bytes;
    int hLines;  // horizontal values given (the rest 0)
    int vLines;  // vertical values given, 0 .. vLines - 1
  } cases[] = {
      {"empty", "", 0, 0},
      {"only blank lines", "\r\n \r\n\t\r\n", 0, 0},
      {"359 lines", full.substr(0, full.rfind("\r\n", full.size() - 3) + 2), 359, 0},
      {"vertical cut stops at 39", PatternText(h, v, 40), 360, 40},
      {"vertical cut stops at 179", PatternText(h, v, 180), 360, 180},
      {"800 lines", PatternText(h, v, 360) + std::string(80, '7') + "\r\n", 360, 360},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const AntennaDecodeResult r = DecodeAntennaPattern(c.bytes);
    ASSERT_TRUE(r.ok());
    for (int k = 0; k < 360; ++k) ASSERT_FLOAT_EQ(r.pattern.h[k], k < c.hLines ? static_cast<float>(H0(k)) : 0.f) << k;
    for (int k = 0; k <= 180; ++k) ASSERT_FLOAT_EQ(r.pattern.v[k], k < c.vLines ? static_cast<float>(V0(k)) : 0.f) << k;
    for (int k = 181; k < 360; ++k)
      ASSERT_FLOAT_EQ(r.pattern.v[k], k < c.vLines ? static_cast<float>(V0(k)) : r.pattern.v[360 - k]) << k;
  }
  // Blank lines inside either cut are 0 dB too.
  AntennaDecodeResult r = DecodeAntennaPattern(PatternText([](int k) { return k == 4 ? std::string() : "-1"; }, v, 360));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.pattern.h[4], 0);
  EXPECT_EQ(r.pattern.h[5], -1);
  r = DecodeAntennaPattern(PatternText(h, [](int k) { return k == 100 ? std::string() : "-2"; }, 360));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.pattern.v[100], 0);
  EXPECT_EQ(r.pattern.v[260], -2);
}

// A file that must not be used is refused whole, with the line that made it
// so: text that is no number, gains beyond the number range or past
// +/-1000 dB, bytes that are not text.
TEST(AntennaCodec, DamagedFilesAreRefusedWithTheirLine) {
  const auto h = [](int k) { return Num(H0(k)); };
  const auto v = [](int k) { return Num(V0(k)); };
  const auto hWith = [&](int at, const std::string& line) {
    return PatternText([=](int k) { return k == at ? line : Num(H0(k)); }, v, 360);
  };
  std::string withNul = FullPattern();
  withNul[withNul.find("\r\n", withNul.find("\r\n") + 2) + 3] = '\0';  // on the third line
  const struct {
    const char* what;
    std::string bytes;
    AntennaFault fault;
    int32_t line;
    const char* text;
  } cases[] = {
      {"1e999", hWith(7, "1e999"), AntennaFault::BadValue, 8, "1e999"},
      {"1.2e29", hWith(0, "1.2e29"), AntennaFault::BadValue, 1, "1.2e29"},
      {"-1,2e29 with a comma", hWith(359, "-1,2e29"), AntennaFault::BadValue, 360, "-1.2e29"},
      {"past 1000 dB", hWith(20, "1000.5"), AntennaFault::BadValue, 21, "1000.5"},
      {"NaN", hWith(3, "NaN"), AntennaFault::NoNumber, 4, "NaN"},
      {"a word in the horizontal cut", hWith(16, "gain"), AntennaFault::NoNumber, 17, "gain"},
      {"a sign alone", hWith(0, "-"), AntennaFault::NoNumber, 1, "-"},
      {"a point alone", hWith(0, "."), AntennaFault::NoNumber, 1, "."},
      {"a word in the vertical back half",
       PatternText(h, [](int k) { return k == 300 ? std::string("x") : "0"; }, 360), AntennaFault::NoNumber, 661, "x"},
      {"1e999 in the vertical cut", PatternText(h, [](int k) { return k == 9 ? std::string("1e999") : "0"; }, 360),
       AntennaFault::BadValue, 370, "1e999"},
      {"binary", withNul, AntennaFault::NotText, 3, ""},
      {"a long line of control bytes", hWith(2, "\x01\x02" + std::string(40, 'z')), AntennaFault::NoNumber, 3,
       "??zzzzzzzzzzzzzzzzzzzzzz..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const AntennaDecodeResult r = DecodeAntennaPattern(c.bytes);
    EXPECT_EQ(r.fault, c.fault);
    EXPECT_TRUE(r.invalid());
    EXPECT_EQ(r.line, c.line);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.pattern, AntennaPattern{});
  }
  // The message names the file and the line.
  AntennaDecodeResult r = DecodeAntennaPattern(hWith(7, "1e999"));
  EXPECT_EQ(AntennaFaultText(r, "/data/yagi.ant"), "Ongeldig antennebestand: /data/yagi.ant (regel 8: 1e999)");
  r = DecodeAntennaPattern(withNul);
  EXPECT_EQ(AntennaFaultText(r, "/data/yagi.ant"), "Ongeldig antennebestand: /data/yagi.ant (regel 3)");
  r.fault = AntennaFault::Missing;
  EXPECT_FALSE(r.invalid());
  EXPECT_EQ(AntennaFaultText(r, "/data/yagi.ant"), "Antennediagram niet gevonden: /data/yagi.ant");
  EXPECT_EQ(AntennaFaultText(AntennaDecodeResult{}, "/data/yagi.ant"), "");
}

TEST(AntennaCodec, EveryTruncationAndRandomDamageEndsInAnAnswer) {
  const std::string good = FullPattern();
  for (size_t len = 0; len < good.size(); ++len) {
    const AntennaDecodeResult r = DecodeAntennaPattern(std::string_view(good).substr(0, len));
    if (!r.ok()) {
      ASSERT_EQ(r.pattern, AntennaPattern{}) << len;
    }
  }
  std::mt19937 rng(1234);
  for (int round = 0; round < 3000; ++round) {
    std::string b = good;
    const int edits = 1 + static_cast<int>(rng() % 8);
    for (int e = 0; e < edits; ++e) {
      const size_t at = rng() % b.size();
      switch (rng() % 3) {
        case 0: b[at] = static_cast<char>(rng() % 256); break;
        case 1: b.erase(at, 1 + rng() % 40); break;
        default: b.insert(at, 1, static_cast<char>(rng() % 256)); break;
      }
      if (b.empty()) break;
    }
    const AntennaDecodeResult r = DecodeAntennaPattern(b);
    for (int k = 0; k <= 360; ++k) {
      ASSERT_LE(std::fabs(r.pattern.h[k]), 100) << round;
      ASSERT_LE(std::fabs(r.pattern.v[k]), 100) << round;
    }
    if (!r.ok()) {
      ASSERT_EQ(r.pattern, AntennaPattern{}) << round;
    }
  }
}

class AntennaCache : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    ResetAntennaCache();
  }
  void TearDown() override {
    ResetAntennaCache();
    LinkTest::TearDown();
  }
  // A pattern file whose horizontal cut is `front` dB everywhere but behind.
  void WritePattern(const std::string& name, double front) {
    WriteBytes(dir + name, PatternText([&](int k) { return Num(k == 180 ? -30 : front); },
                                       [](int k) { return Num(V0(k)); }, 360));
  }
};

TEST_F(AntennaCache, IsotropicNamesHaveNoSlot) {
  EXPECT_EQ(LoadAntennaPattern(""), 0);
  EXPECT_EQ(LoadAntennaPattern("omni.ant"), 0);
  EXPECT_EQ(LoadAntennaPattern("OMNI.ANT"), 0);
  EXPECT_EQ(AntennaGain(123, -4, 10, 3, 0), 0);
  EXPECT_EQ(PatternGainH(10, 0), 0);
}

TEST_F(AntennaCache, SlotsRotateAndKeepTheirNames) {
  for (int k = 1; k <= 16; ++k) WritePattern("p" + std::to_string(k) + ".ant", -k);
  for (int k = 1; k <= 15; ++k) {
    EXPECT_EQ(LoadAntennaPattern("P" + std::to_string(k) + ".ANT"), k);
    EXPECT_EQ(AntennaSlotName(static_cast<int16_t>(k)), "p" + std::to_string(k) + ".ant");
    EXPECT_FLOAT_EQ(AntennaSlotPattern(static_cast<int16_t>(k)).h[10], static_cast<float>(-k));
  }
  // A name in the cache is not read again.
  WritePattern("p3.ant", -99);
  EXPECT_EQ(LoadAntennaPattern("p3.ant"), 3);
  EXPECT_FLOAT_EQ(PatternGainH(10, 3), -3);
  // The 16th file takes slot 1; the first file comes back in slot 2.
  EXPECT_EQ(LoadAntennaPattern("p16.ant"), 1);
  EXPECT_FLOAT_EQ(PatternGainH(10, 1), -16);
  EXPECT_EQ(LoadAntennaPattern("p1.ant"), 2);
  EXPECT_FLOAT_EQ(PatternGainH(10, 2), -1);
  EXPECT_EQ(AntennaSlotName(0), "");
  EXPECT_EQ(AntennaSlotName(16), "");
}

TEST_F(AntennaCache, MissingOrFaultyFileGivesACleanSlot) {
  WritePattern("yagi.ant", -5);
  for (int k = 1; k <= 14; ++k) WritePattern("f" + std::to_string(k) + ".ant", -1);
  ASSERT_EQ(LoadAntennaPattern("yagi.ant"), 1);
  for (int k = 1; k <= 14; ++k) LoadAntennaPattern("f" + std::to_string(k) + ".ant");
  // The rotation hands slot 1, which holds the yagi, to a file that is not there.
  EXPECT_EQ(LoadAntennaPattern("gone.ant"), 1);
  EXPECT_EQ(AntennaSlotPattern(1), AntennaPattern{});
  EXPECT_EQ(AntennaSlotFault(1).fault, AntennaFault::Missing);
  EXPECT_EQ(AntennaGain(180, 0, 0, 0, 1), 0);
  EXPECT_EQ(LoadAntennaPattern("gone.ant"), 1);  // the name stays in its slot
  EXPECT_EQ(AntennaSlotFaultText(1), "Antennediagram niet gevonden: " + dir + "gone.ant");
  // A faulty file: 0 dB, its fault and the path it was read from.
  WriteBytes(dir + "bad.ant", "1\r\n2\r\n1.2e29\r\n");
  const int16_t s = LoadAntennaPattern("bad.ant");
  EXPECT_EQ(s, 2);
  EXPECT_EQ(AntennaSlotPattern(s), AntennaPattern{});
  EXPECT_EQ(AntennaSlotFault(s).fault, AntennaFault::BadValue);
  EXPECT_EQ(AntennaSlotFault(s).line, 3);
  EXPECT_EQ(AntennaSlotFaultText(s), "Ongeldig antennebestand: " + dir + "bad.ant (regel 3: 1.2e29)");
  EXPECT_EQ(AntennaSlotFault(3).fault, AntennaFault::None);
  EXPECT_EQ(AntennaSlotFaultText(3), "");
  EXPECT_EQ(AntennaSlotFaultText(0), "");
  // A file far too large for a pattern is not read at all, and said as
  // every bounded reader says it; one at the bound is read.
  struct BoundCase {
    const char* name;
    std::string bytes;
    bool tooLarge;
  };
  const BoundCase bounds[] = {
      {"huge.ant", std::string(2 << 20, '1'), true},
      {"over.ant", "3\r\n" + std::string((1 << 20) + 1 - 3, ' '), true},  // one byte past the bound
      {"full.ant", "3\r\n" + std::string((1 << 20) - 3, ' '), false},     // exactly at it
  };
  for (const BoundCase& c : bounds) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir + c.name, c.bytes);
    const int16_t slot = LoadAntennaPattern(c.name);
    if (c.tooLarge) {
      EXPECT_EQ(AntennaSlotFault(slot).fault, AntennaFault::TooLarge);
      EXPECT_TRUE(AntennaSlotFault(slot).invalid());
      EXPECT_EQ(AntennaSlotPattern(slot), AntennaPattern{});
      EXPECT_EQ(AntennaSlotFaultText(slot), "Bestand te groot: " + dir + c.name + " (" +
                                                std::to_string(c.bytes.size()) + " bytes, ten hoogste 1048576 bytes)");
    } else {
      EXPECT_EQ(AntennaSlotFault(slot).fault, AntennaFault::None);
      EXPECT_EQ(PatternGainH(0, slot), 3);
    }
  }
  // A short file is no fault: its missing lines are 0 dB.
  WriteBytes(dir + "short.ant", "3\r\n2\r\n");
  const int16_t shortSlot = LoadAntennaPattern("short.ant");
  EXPECT_EQ(AntennaSlotFault(shortSlot).fault, AntennaFault::None);
  EXPECT_EQ(PatternGainH(1, shortSlot), 2);
  EXPECT_EQ(PatternGainH(2, shortSlot), 0);
}

TEST_F(AntennaCache, UnitAntennaFileFaultNamesAnInvalidFileOnly) {
  JoinNet(1, 1, 2);
  const struct {
    const char* file;
    std::string bytes;  // none: the file is not written
    bool fault;
  } cases[] = {{"good.ant", "1\r\n", false}, {"gone.ant", "", false}, {"", "", false},
               {"omni.ant", "", false},      {"bad.ant", "NaN\r\n", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    if (!c.bytes.empty()) WriteBytes(dir + c.file, c.bytes);
    gSystemAntenna(2) = c.file;
    const std::string fault = UnitAntennaFileFault(1, 1);
    EXPECT_EQ(!fault.empty(), c.fault) << fault;
    if (c.fault) {
      EXPECT_EQ(fault, "Ongeldig antennebestand: " + dir + "bad.ant (regel 1: NaN)");
    }
  }
  EXPECT_THROW(UnitAntennaFileFault(1, 7), std::out_of_range);
}

TEST_F(AntennaCache, FolderDefaultsToTheProgramFolder) {
  gAntennaFolder.clear();
  WritePattern("yagi.ant", -5);
  EXPECT_EQ(LoadAntennaPattern("yagi.ant"), 1);
  EXPECT_EQ(AntennaSlotFault(1).fault, AntennaFault::None);
  EXPECT_EQ(gAntennaFolder, dir.substr(0, dir.size() - 1) + "/");
}

// The same name in another antenna folder is another file: read anew, with
// its own pattern or fault and path; back in the first folder, the first
// file's slot again.
TEST_F(AntennaCache, TheSameNameInAnotherFolderIsAnotherFile) {
  WriteBytes(dir + "yagi.ant", "1\r\n2\r\n1.2e29\r\n");
  const int16_t bad = LoadAntennaPattern("yagi.ant");
  EXPECT_EQ(AntennaSlotFault(bad).fault, AntennaFault::BadValue);
  const std::string other = dir + "other/";
  std::filesystem::create_directories(other);
  gAntennaFolder = other;
  WriteBytes(other + "yagi.ant", "-4\r\n");
  const int16_t good = LoadAntennaPattern("YAGI.ANT");
  EXPECT_NE(good, bad);
  EXPECT_EQ(AntennaSlotFault(good).fault, AntennaFault::None);
  EXPECT_EQ(AntennaSlotFaultText(good), "");
  EXPECT_FLOAT_EQ(PatternGainH(0, good), -4);
  WriteBytes(other + "dipool.ant", "1\r\n");
  gAntennaFolder = dir;
  EXPECT_EQ(LoadAntennaPattern("yagi.ant"), bad);
  EXPECT_EQ(AntennaSlotFaultText(bad), "Ongeldig antennebestand: " + dir + "yagi.ant (regel 3: 1.2e29)");
  EXPECT_EQ(AntennaSlotFault(LoadAntennaPattern("dipool.ant")).fault, AntennaFault::Missing);
}

TEST_F(AntennaCache, Interpolation) {
  WriteBytes(dir + "ramp.ant", PatternText([](int k) { return Num(k == 0 ? 4 : k == 359 ? 2 : k / 100.0); },
                                           [](int k) { return Num(k / 10.0); }, 181));
  const int16_t s = LoadAntennaPattern("ramp.ant");
  ASSERT_EQ(s, 1);
  ASSERT_EQ(AntennaSlotFault(s).fault, AntennaFault::None);
  const struct {
    double angle, h;
  } cases[] = {{0, 4}, {10, 0.1}, {10.5, 0.105}, {359, 2}, {359.5, 3}, {360, 0}, {-0.5, 0}, {400, 0}, {NAN, 0}};
  for (const auto& c : cases) EXPECT_NEAR(PatternGainH(c.angle, s), c.h, 1e-6) << c.angle;
  EXPECT_NEAR(PatternGainV(90.25, s), 9.025, 1e-5);
  EXPECT_NEAR(PatternGainV(270, s), 9, 1e-5);  // mirrored from 90
  EXPECT_EQ(PatternGainH(10, 16), 0);
  EXPECT_EQ(PatternGainV(10, -1), 0);
}

TEST_F(AntennaCache, GainTowardDirections) {
  // Distinct values at the angles the directions below land on.
  WriteBytes(dir + "dir.ant",
             PatternText([](int k) { return Num(k == 0 ? -1 : k == 90 ? -7 : k == 180 ? -20 : k == 270 ? -8 : -3); },
                         [](int k) { return Num(k == 0 ? -11 : k == 90 ? -2 : k == 180 ? -13 : k == 270 ? -4 : -6); },
                         360));
  const int16_t s = LoadAntennaPattern("dir.ant");
  ASSERT_EQ(s, 1);
  const struct {
    const char* what;
    float az, el, antAz, antTilt;
    double gain;
  } cases[] = {
      {"boresight", 40, 0, 40, 0, -1},
      {"boresight of a tilted antenna", 40, 10, 40, 10, -1},
      {"behind at the antenna's elevation", 220, 0, 40, 0, -20},
      {"to the right", 130, 0, 40, 0, -7},
      {"to the left", 310, 0, 40, 0, -8},
      {"straight down", 0, -90, 0, 0, -13},
      {"straight up", 77, 90, 0, 0, -11},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(AntennaGain(c.az, c.el, c.antAz, c.antTilt, s), c.gain, 1e-9) << c.what;
  }
  // A tilted antenna seen along its tilt equals an untilted one seen level,
  // in any direction of the horizontal plane of the antenna.
  EXPECT_EQ(AntennaGain(40, 10, 40, 10, s), AntennaGain(40, 0, 40, 0, s));
  // 45 degrees up, to the right: half of the horizontal value's deviation
  // from the vertical cut's horizon values, (-7 - (-2 - 4) / 2) / 2 = -2, on
  // the vertical cut's values at 45 and 315 weighted half and half, -6.
  EXPECT_NEAR(AntennaGain(130, 45, 40, 0, s), -8, 1e-9);
  // Two decimals.
  const double x = AntennaGain(77.7f, 12.3f, 5, 2, s);
  EXPECT_EQ(x, vb::RoundHalfEven(x, 2));
}

TEST_F(AntennaCache, UnitAntennaGainFollowsTheNet) {
  WriteBytes(dir + "yagi.ant", PatternText([](int k) { return Num(H0(k)); }, [](int k) { return Num(V0(k)); }, 360));
  PlaceUnit(1, 10, 45, 100);
  PlaceUnit(5, 10.2, 45.1, 300);
  JoinNet(1, 1, 2);
  JoinNet(1, 5, 1);
  gSystemAntenna(2) = "  YAGI.ant ";
  gNetAntAzimuth(1, 1) = 900;
  gNetAntTilt(1, 1) = -25;
  EXPECT_EQ(UnitAntennaGain(1, 1, 30, 1), AntennaGain(30, 1, 90, -2.5f, LoadAntennaPattern("yagi.ant")));
  // Aimed at unit 5.
  gNetAntAzimuth(1, 1) = 10005;
  double ab = 0, ba = 0;
  UnitBearings(1, 5, ab, ba);
  const double tilt = UnitElevationAngle(1, 1, 5);
  EXPECT_EQ(UnitAntennaGain(1, 1, 30, 1),
            AntennaGain(30, 1, static_cast<float>(ab), static_cast<float>(tilt), LoadAntennaPattern("yagi.ant")));
  EXPECT_EQ(UnitAntennaGain(1, 1, static_cast<float>(ab), static_cast<float>(tilt)), 0);
  // The omnidirectional system.
  EXPECT_EQ(UnitAntennaGain(1, 5, 30, 1), 0);
  // Indexes outside the tables reach the caller.
  EXPECT_THROW(UnitAntennaGain(4, 1, 0, 0), std::out_of_range);
  EXPECT_THROW(UnitAntennaGain(1, 7, 0, 0), std::out_of_range);
  gNetSystem(1, 1) = 9;
  EXPECT_THROW(UnitAntennaGain(1, 1, 0, 0), std::out_of_range);
}

TEST_F(AntennaCache, FileNamesForChoiceLists) {
  for (const char* n : {"zeta.ant", "Alpha.ANT", "omni.ant", "Omni.ant", "beta.ant", "notes.txt"})
    WriteBytes(dir + n, "0\r\n");
  const std::vector<std::string> names = AntennaFileNames();
  const std::vector<std::string> expected{"omni.ant", "Alpha.ANT", "beta.ant", "Omni.ant", "zeta.ant"};
  EXPECT_EQ(names, expected);
}

}  // namespace
