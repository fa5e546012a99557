// The coverage settings file: writing, reading back, the other number format,
// and every damaged file giving an error value.
#include "coverage/covfile.h"

#include <gtest/gtest.h>

#include <string>

#include "core/helpers.h"
#include "platform/vbnum.h"

namespace {

// Sets the vb decimal separator for one scope and puts back the saved one when the scope ends, so
// a test that switches to ',' leaves the next test unaffected.
class DecimalSeparatorGuard {
 public:
  explicit DecimalSeparatorGuard(char c) : saved_(vb::DecimalSeparator()) { vb::SetDecimalSeparator(c); }
  ~DecimalSeparatorGuard() { vb::SetDecimalSeparator(saved_); }

 private:
  char saved_;
};

CovSettings Sample() {
  CovSettings s;
  s.netName = "Noord";
  s.mobileName = "Auto 1";
  s.levelUnit = 1;
  s.cellSize = 5;
  s.thresholds = {1, 9, -107, -67, 0.5f, 100, 10.25f, 40};
  s.color = 0xFF0000;
  s.units = {{"Mast A", 3, 45, " yagi.ant", 10}, {"Mast B", 1, 270.5f, "", -2.5f}};
  s.unitCount = 2;
  s.linkDir = 1;
  return s;
}

const char kSampleFile[] =
    "1223.122\r\n"
    "Noord                         \r\n"
    "Auto 1\r\n"
    "1\r\n"
    "5\r\n"
    "1\r\n9\r\n-107\r\n-67\r\n0.5\r\n100\r\n10.25\r\n40\r\n"
    "FF0000\r\n"
    "2\r\n"
    "Mast A\t1\t45\t yagi.ant\t10\t\r\n"
    "Mast B\t0\t270.5\t\t-2.5\t\r\n"
    "1\r\n";

TEST(CovFile, WritesTheLinesInOrder) {
  DecimalSeparatorGuard sep('.');
  EXPECT_EQ(EncodeCovSettings(Sample()), kSampleFile);
}

TEST(CovFile, ReadsBackWhatItWrote) {
  // The round trip must hold whichever separator the system uses.
  for (char sep : {'.', ','}) {
    DecimalSeparatorGuard guard(sep);
    const CovReadResult r = DecodeCovSettings(EncodeCovSettings(Sample()));
    ASSERT_EQ(r.status, CovReadStatus::Ok) << sep << r.error;
    const CovSettings& s = r.settings;
    EXPECT_EQ(s.netName, "Noord");
    EXPECT_EQ(s.mobileName, "Auto 1");
    EXPECT_EQ(s.levelUnit, 1);
    EXPECT_EQ(s.cellSize, 5);
    EXPECT_EQ(s.thresholds, Sample().thresholds);
    EXPECT_EQ(s.color, 0xFF0000);
    EXPECT_EQ(s.unitCount, 2);
    ASSERT_EQ(s.units.size(), 2u);
    EXPECT_EQ(s.units[0].name, "Mast A");
    EXPECT_EQ(s.units[0].flags, 3);
    EXPECT_EQ(s.units[0].azimuth, 45.0f);
    EXPECT_EQ(s.units[0].antenna, "yagi.ant");  // the blank in front goes
    EXPECT_EQ(s.units[0].tilt, 10.0f);
    EXPECT_EQ(s.units[1].flags, 1);
    EXPECT_EQ(s.units[1].azimuth, 270.5f);
    EXPECT_EQ(s.units[1].tilt, -2.5f);
    EXPECT_EQ(s.linkDir, 1);
  }
}

TEST(CovFile, ReadsCommasOnAPointSystemAndLoneLineFeeds) {
  DecimalSeparatorGuard sep('.');
  std::string bytes = EncodeCovSettings(Sample());
  {
    DecimalSeparatorGuard comma(',');
    // bytes ends up as the comma encoding, while the decode below runs with '.' as the separator.
    bytes = EncodeCovSettings(Sample());
  }
  ASSERT_NE(bytes.find("270,5"), std::string::npos);
  std::string lf;
  // Dropping every CR gives the same file with LF-only line ends.
  for (char c : bytes)
    if (c != '\r') lf += c;
  for (const std::string& b : {bytes, lf}) {
    const CovReadResult r = DecodeCovSettings(b);
    ASSERT_EQ(r.status, CovReadStatus::Ok) << r.error;
    EXPECT_EQ(r.settings.units[1].azimuth, 270.5f);
    EXPECT_EQ(r.settings.thresholds[7], 40.0f);
  }
}

TEST(CovFile, ColoursAreWrittenAsSixHexDigits) {
  DecimalSeparatorGuard sep('.');
  CovSettings s = Sample();
  s.color = 0x0000FF;  // pure red
  EXPECT_NE(EncodeCovSettings(s).find("\r\n0000FF\r\n"), std::string::npos);
}

TEST(CovFile, AnotherSignatureIsPassedOverSilently) {
  // Each case replaces only the first line; everything after it is the valid sample.
  for (const char* first : {"1223.1223\r\n", "1223.12\r\n", "\r\n", "abc\r\n"}) {
    std::string bytes = kSampleFile;
    bytes.replace(0, bytes.find('\n') + 1, first);
    const CovReadResult r = DecodeCovSettings(bytes);
    EXPECT_EQ(r.status, CovReadStatus::NotCovFile) << first;
    EXPECT_TRUE(r.error.empty());
  }
  // The comma form of the signature followed by a tab is read as a damaged file, not as a foreign
  // one.
  EXPECT_EQ(DecodeCovSettings("1223,122\tx\r\n").status, CovReadStatus::Malformed);
}

TEST(CovFile, ALineTooLongEndsTheReadNamingItsLine) {
  std::string bytes = kSampleFile;
  const size_t second = bytes.find('\n') + 1;
  bytes.insert(second, std::string(kMaxTextLineBytes + 1, 'N'));
  const CovReadResult r = DecodeCovSettings(bytes);
  EXPECT_EQ(r.status, CovReadStatus::Malformed);
  EXPECT_EQ(r.error, LineTooLongText("het dekkingsbestand", 2, kMaxTextLineBytes));
}

TEST(CovFile, EveryTruncationIsAnError) {
  const std::string full = kSampleFile;
  // lastLine is where the final line starts, so every prefix up to it cuts off at least the link
  // direction. From 10 bytes on, the whole signature "1223.122\r\n" is present, so a cut file must
  // give Malformed with a message.
  const size_t lastLine = full.rfind('\n', full.size() - 2) + 1;
  for (size_t n = 0; n <= lastLine; ++n) {
    const CovReadResult r = DecodeCovSettings(full.substr(0, n));
    EXPECT_NE(r.status, CovReadStatus::Ok) << n;
    if (n >= 10) {  // past the signature line
      EXPECT_EQ(r.status, CovReadStatus::Malformed) << n;
      EXPECT_FALSE(r.error.empty()) << n;
    }
  }
}

// Replaces line `line` (1-based) of the sample.
std::string WithLine(int line, const std::string& text) {
  std::string bytes = kSampleFile;
  size_t start = 0;
  // Walks to the start of the requested line. The replacement stops at that line's \r, so the CRLF
  // stays.
  for (int i = 1; i < line; ++i) start = bytes.find('\n', start) + 1;
  const size_t end = bytes.find('\r', start);
  return bytes.replace(start, end - start, text);
}

TEST(CovFile, ValuesOutOfRangeOrTooLargeAreErrors) {
  struct Case {
    int line;
    const char* text;
  };
  for (const Case& c : {Case{4, "4"}, Case{4, "-1"}, Case{4, "40000"}, Case{5, "32768"},
                        Case{6, "1e39"}, Case{13, "-1e300"}, Case{15, "-1"}, Case{15, "1e6"},
                        Case{16, "Mast A\t1e9\t45\tx\t1\t"}, Case{16, "Mast A\t1\t1e40\tx\t1\t"},
                        Case{17, "Mast B\t0\t1\tx\t-1e40\t"}, Case{18, "2"}, Case{18, "-1"}}) {
    const CovReadResult r = DecodeCovSettings(WithLine(c.line, c.text));
    EXPECT_EQ(r.status, CovReadStatus::Malformed) << c.line << " " << c.text;
    EXPECT_NE(r.error.find("regel " + std::to_string(c.line)), std::string::npos) << r.error;
  }
}

TEST(CovFile, ShortUnitLinesCountButAreNotRead) {
  const CovReadResult r = DecodeCovSettings(WithLine(16, "Mast A\t1"));
  ASSERT_EQ(r.status, CovReadStatus::Ok) << r.error;
  EXPECT_EQ(r.settings.unitCount, 2);
  ASSERT_EQ(r.settings.units.size(), 1u);
  EXPECT_EQ(r.settings.units[0].name, "Mast B");
}

TEST(CovFile, NamesLoseQuotesAndAreCutAtCommas) {
  EXPECT_EQ(DecodeCovSettings(WithLine(2, "Noord, Zuid")).settings.netName, "Noord");
  EXPECT_EQ(DecodeCovSettings(WithLine(2, "\"Noord, Zuid\"")).settings.netName, "Noord, Zuid");
  EXPECT_EQ(DecodeCovSettings(WithLine(3, " \"Au\"to\" ")).settings.mobileName, "Auto");
}

TEST(CovFile, MatchingIgnoresCaseAndCountsMissingUnits) {
  CovSettings s = Sample();
  s.netName = "NOORD";
  s.units.push_back({"Mast C", 1, 0, "", 0});
  s.unitCount = 4;  // one line of the file was too short to read
  // net and mobile come back as 1-based positions in the name lists. unitsOf has one entry per
  // stored unit, listing the matching positions.
  const CovMatch m = MatchCovSettings(s, {"noord ", "Zuid", "Noord"},
                                      {"Auto 1", "mast a", "Mast A ", "Vast"});
  EXPECT_EQ(m.net, 3);
  EXPECT_EQ(m.mobile, 1);
  ASSERT_EQ(m.unitsOf.size(), 3u);
  EXPECT_EQ(m.unitsOf[0], (std::vector<int>{2, 3}));
  EXPECT_TRUE(m.unitsOf[1].empty());
  EXPECT_TRUE(m.unitsOf[2].empty());
  EXPECT_EQ(m.missing, 2);
  // With no matching net name the result is 0.
  EXPECT_EQ(MatchCovSettings(s, {"Zuid"}, {}).net, 0);
}

}  // namespace
