// The binary network file: golden bytes, older versions, damaged files.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <functional>

#include "core/globals.h"
#include "net_fixture.h"
#include "network/model.h"
#include "network/netfile.h"
#include "network/queries.h"
#include "network/seams.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"

namespace {

std::string Name(const std::string& cp1252, size_t n) {
  std::string s = cp1252;
  s.resize(n, ' ');
  return s;
}

// Builds a 44-byte unit record: 3 floats, Int16 flags, 2 single bytes, 2 Int32 colours and a
// 20-byte name padded with spaces.
std::string UnitBytes(float lon, float lat, float elev, int16_t flags, uint8_t style, uint8_t locked,
                      int32_t fore, int32_t back, const std::string& name) {
  return LeF32(lon) + LeF32(lat) + LeF32(elev) + LeI16(flags) + std::string(1, char(style)) +
         std::string(1, char(locked)) + LeI32(fore) + LeI32(back) + Name(name, 20);
}

// Builds a 50-byte system record: 5 floats and a 30-byte name.
std::string SystemBytes(float p, float thr, float loss, float gain, float h, const std::string& name) {
  return LeF32(p) + LeF32(thr) + LeF32(loss) + LeF32(gain) + LeF32(h) + Name(name, 30);
}

// Builds a 72-byte net record. The fields add up to 42 bytes, plus a 30-byte name.
std::string NetBytes(const NetRecord& n, const std::string& name) {
  return LeF32(n.fmin) + LeF32(n.fmax) + LeI16(n.polarization) + LeF32(n.permittivity) +
         LeF32(n.conductivity) + LeF32(n.refractivity) + LeI16(n.climate) + LeI16(n.statMode) +
         LeF32(n.pctTime) + LeF32(n.pctLocations) + LeF32(n.pctSituations) + LeI16(n.maxRelays) +
         LeI16(n.topology) + Name(name, 30);
}

// Builds a 74-byte style record. The antenna file is passed in already sized, 20 bytes in the
// callers.
std::string StyleBytes(const CoverageStyle& c, const std::string& antFile) {
  return LeF32(c.dMax) + LeF32(c.aztMin) + LeF32(c.aztMax) + LeF32(c.aztInc) + LeF32(c.antAzt) +
         antFile + LeI16(c.thresholdMode) + LeF32(c.threshold) + LeI16(c.area) + LeI32(c.colorArea) +
         LeI16(c.contour) + LeI32(c.colorContour) + LeF32(c.sensorH) + LeF32(c.targetH) +
         LeF32(c.dMin) + LeI32(c.visualColor);
}

// Text is stored as an Int16 byte count followed by the bytes.
std::string Text(const std::string& bytes) { return LeI16(static_cast<int16_t>(bytes.size())) + bytes; }

class NetFileTest : public NetTest {
 protected:
  // A small network of 3 nets, 2 units and 1 system with every stored field
  // set to something other than its default.
  void BuildSmall() {
    InitNetwork(3, 2, 1);
    UnitRecord& a = gUnits(1);
    a.lon = 5.25f;
    a.lat = 52.1f;
    a.elev = 12.5f;
    a.flags = 1 + 2;
    a.labelStyle = 3;
    a.locked = 255;
    a.foreColor = 0xFF;
    a.backColor = 0xFFFF00;
    // The name is held in memory with the two bytes C3 A2. The expected file has the single byte
    // E2 in their place.
    a.name = FixedText("M\xC3\xA2st A", kUnitNameLen);  // "Mâst A"
    UnitRecord& b = gUnits(2);
    b.lon = -4.5f;
    b.lat = 0.5f;
    b.name = FixedText("B", kUnitNameLen);
    SystemRecord& s = gSystems(1);
    s.txPower = 25;
    s.antHeight = 10;
    s.name = FixedText("VHF", kSystemNameLen);
    gNetMember(1, 1) = 0x80;
    gNetMember(2, 1) = 0x81;
    gNetMember(3, 2) = 0x82;
    gNetSystem(3, 2) = 1;
    gNets(2).fmin = 440;
    gNets(2).maxRelays = 4;
    gNets(2).name = FixedText("UHF net", kNetNameLen);
    gNets(3).topology = 2;
    gNetAntHeight(1, 1) = 15;
    gNetAntHeight(3, 2) = 7.5f;
    gUnitIcon(2) = 42;
    gSystemExtraLoss(1) = 0.05f;
    gNetClutterPct(2) = 33.25;
    gSystemAntenna(1) = "yagi.ant";
    gNetAntAzimuth(1, 1) = 900;
    gNetAntAzimuth(3, 2) = 10001;
    gUnitText(1) = "line1\r\nline2";
    gNetAntTilt(1, 1) = -15;
    gStyle = CoverageStyle{};
    gStyle.dMax = 50;
    gStyle.aztMax = 360;
    gStyle.colorArea = 0x00FFFF;
    gStyle.antFile = FixedText("patt.ant", kStyleAntFileLen);
    gMapFile = "small.map";
    gLinkThresholds = {170, 180, 1};
    LinkModelSelector() = 2;
    gRadioSysIndex = 7;
    gLandHeightFile = "lh.dat";
    // The picture list comes from this seam. The writer normalises the names it returns, as the
    // expected bytes at picture time show.
    Network([&](NetworkSeams& s) { s.openPictureFiles = [] {
      return std::vector<std::string>{"  Pic1.BMP ", "c:\\maps\\zoom.png"};
    }; });
  }

  std::string ExpectedSmall() {
    // The version is written as a float, then the counts of nets, units and systems as Int16.
    std::string e = LeF32(4000) + LeI16(3) + LeI16(2) + LeI16(1);
    e += UnitBytes(5.25f, 52.1f, 12.5f, 3, 3, 255, 0xFF, 0xFFFF00, "M\xE2st A");
    // Unit B keeps the defaults from InitNetwork. The expected bytes spell these as flags 1 and
    // fore colour 0xFFFFFF.
    e += UnitBytes(-4.5f, 0.5f, 0, 1, 0, 0, 0xFFFFFF, 0, "B");
    // The system's unset fields are the defaults from InitNetwork: threshold -107, loss 0.5 and
    // gain 2.
    e += SystemBytes(25, -107, 0.5f, 2, 10, "VHF");
    // Membership, net index fastest: (1,1) (2,1) (3,1) (1,2) (2,2) (3,2).
    e += std::string("\x80\x81\x00\x00\x00\x82", 6);
    // All six system entries are 1, because (3,2) is set to 1 and the others keep their default.
    for (int i = 0; i < 6; ++i) e += LeI16(1);
    NetRecord n1 = gNets(1), n2 = gNets(2), n3 = gNets(3);
    // Nets without a set name are written with their default names.
    e += NetBytes(n1, "Net  1") + NetBytes(n2, "UHF net") + NetBytes(n3, "Net  3");
    e += StyleBytes(gStyle, Name("patt.ant", 20));
    e += Text("small.map");
    // The first picture name is trimmed and lower-cased. The path is kept as given. An Int16 0
    // ends the list.
    e += Text("pic1.bmp") + Text("c:\\maps\\zoom.png") + LeI16(0);
    // Antenna heights per (net, unit), with the net index fastest: (1,1) first and (3,2) last.
    e += LeF32(15) + LeF32(0) + LeF32(0) + LeF32(0) + LeF32(0) + LeF32(7.5f);  // block 1
    // One byte per unit icon.
    e += std::string("\x00\x2A", 2);                                           // block 2
    e += LeF32(0.05f);                                                         // block 3
    // The three link thresholds as bytes, then the link model selector 2 as an Int32.
    e += std::string("\xAA\xB4\x01", 3) + LeI32(2);                            // block 4
    e += LeF64(0) + LeF64(33.25) + LeF64(0);                                   // block 5
    // The system count, then each system's antenna file as text.
    e += LeI16(1) + Text("yagi.ant");                                          // block 6
    // Antenna azimuths per (net, unit), written as Int16 with the net index fastest.
    e += LeI16(900) + LeI16(0) + LeI16(0) + LeI16(0) + LeI16(0) + LeI16(10001);
    // The unit count, then each unit's text. Unit 2's empty text is a bare zero length.
    e += LeI16(2) + Text("line1\r\nline2") + LeI16(0);                         // block 7
    // The net and unit counts, then six tilts: -15 for (1,1) and zeros for the rest.
    e += LeI16(3) + LeI16(2) + LeI16(-15);                                     // block 8
    for (int i = 0; i < 5; ++i) e += LeI16(0);
    // The Int16 4000, then the radio system index 7.
    e += LeI16(4000) + LeI16(7);                                               // block 9
    e += Text("lh.dat");                                                       // block 10
    return e;
  }

  // The size of the parts before the style record of a 4000 file.
  static size_t HeadSize(int n, int u, int s) { return 10 + 44 * u + 50 * s + 3 * n * u + 72 * n; }
};

}  // namespace

TEST_F(NetFileTest, GoldenBytesOfASmallNetwork) {
  BuildSmall();
  std::string err;
  ASSERT_TRUE(WriteNetFile(dir + "small.net", err)) << err;
  const std::string got = ReadBytes(dir + "small.net");
  const std::string want = ExpectedSmall();
  ASSERT_EQ(got.size(), want.size());
  // Comparing byte by byte names the first offset that differs.
  for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i], want[i]) << "byte " << i;
  // Landmarks: the version bytes, the counts, the first record.
  EXPECT_EQ(got.substr(0, 4), std::string("\x00\x00\x7A\x45", 4));
  // Offset 24 within the first unit record is where its name starts, after 3 floats, an Int16, 2
  // bytes and 2 Int32.
  EXPECT_EQ(got.substr(10 + 24, 4), "M\xE2st");
  // 10 + 2 * 44 + 50 = 148 is the first membership byte, for (1,1).
  EXPECT_EQ(static_cast<unsigned char>(got[10 + 44 * 2 + 50]), 0x80);
}

TEST_F(NetFileTest, WrittenFileReadsBackIdentically) {
  BuildSmall();
  WriteBytes(dir + "lh.dat", FormatLandHeightText());
  // The network refers to a land-height file that exists, and the read must leave that path as it
  // was saved.
  gLandHeightFile = dir + "lh.dat";
  std::string err;
  ASSERT_TRUE(WriteNetFile(dir + "rt.net", err));
  const NetworkModel saved = gModel;
  const CoverageStyle style = gStyle;
  const std::string land = gLandHeightFile;
  // Replace everything in memory, then read.
  InitNetwork(25, 50, 25);
  gStyle = CoverageStyle{};
  gMapFile.clear();
  gLinkThresholds = kDefaultLinkThresholds;
  LinkModelSelector() = 0;
  gRadioSysIndex = 0;
  gLandHeightFile = "elsewhere.dat";
  std::vector<std::string> pictures;
  NetFileResult r = ReadNetFile(dir + "rt.net", pictures);
  ASSERT_EQ(r.status, NetFileStatus::Read) << r.error;
  EXPECT_EQ(r.version, NetFileVersion::V4000);
  EXPECT_TRUE(gModel == saved);
  EXPECT_TRUE(gStyle == style);
  EXPECT_EQ(gMapFile, "small.map");
  EXPECT_EQ(pictures, (std::vector<std::string>{"pic1.bmp", "c:\\maps\\zoom.png"}));
  EXPECT_EQ(gLinkThresholds, (std::array<uint8_t, 3>{170, 180, 1}));
  EXPECT_EQ(LinkModelSelector(), 2);
  EXPECT_EQ(gRadioSysIndex, 7);
  EXPECT_EQ(gLandHeightFile, land);
  EXPECT_EQ(gUnitText(1), "line1\r\nline2");
  EXPECT_EQ(gUnits(1).name, FixedText("M\xC3\xA2st A", kUnitNameLen));
  // Writing again gives the same bytes.
  ASSERT_TRUE(WriteNetFile(dir + "rt2.net", err));
  EXPECT_EQ(ReadBytes(dir + "rt.net"), ReadBytes(dir + "rt2.net"));
}

TEST_F(NetFileTest, NoPicturesMapNameThenTerminator) {
  InitNetwork(1, 1, 1);
  gMapFile = "a.map";
  std::string err;
  ASSERT_TRUE(WriteNetFile(dir + "x.net", err));
  std::string b = ReadBytes(dir + "x.net");
  // For a 1 x 1 x 1 network: 10 + 44 + 50 + 1 + 2 + 72 = 179. The map text follows the 74-byte
  // style record.
  size_t style = 10 + 44 + 50 + 1 + 2 + 72;
  EXPECT_EQ(b.substr(style + 74, 2 + 5 + 2), Text("a.map") + LeI16(0));
}

// A network the user made read-only is kept, and the save says why it
// failed; so is one on a full disk (the file-size limit standing in).
TEST_F(NetFileTest, AFailedSaveSaysWhyAndKeepsTheOldFile) {
  InitNetwork(1, 1, 1);
  WriteBytes(dir + "kept.net", "old network");
  // A read-only file makes the write fail, and the old contents must stay.
  ASSERT_EQ(::chmod((dir + "kept.net").c_str(), 0444), 0);
  std::string err;
  EXPECT_FALSE(WriteNetFile(dir + "kept.net", err));
  EXPECT_EQ(err, "Schrijven mislukt: " + dir + "kept.net (alleen-lezen)");
  ::chmod((dir + "kept.net").c_str(), 0644);
  EXPECT_EQ(ReadBytes(dir + "kept.net"), "old network");

  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  // A 4-byte file-size limit makes the write fail partway through the file.
  small.rlim_cur = 4;
  // With SIGXFSZ ignored, going over the limit fails the write call instead of ending the test
  // process.
  auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  err.clear();
  const bool written = WriteNetFile(dir + "kept.net", err);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_FALSE(written);
  EXPECT_EQ(err, "Schrijven mislukt: " + dir + "kept.net (bestand te groot voor het bestandssysteem)");
  EXPECT_EQ(ReadBytes(dir + "kept.net"), "old network");
}

TEST_F(NetFileTest, FileEndingAfterPictureListHasDefaults) {
  BuildSmall();
  NetFileExtras x;
  x.mapFile = "m.map";
  x.thresholds = {1, 2, 3};
  x.modelSelector = 1;
  std::string full = EncodeNetFile(gModel, x);
  // The cut keeps the style, the map text "m.map" and the picture terminator. Everything after the
  // picture list is missing: 382 + 74 + 9 = 465 bytes.
  std::string cut = full.substr(0, HeadSize(3, 2, 1) + 74 + 2 + 5 + 2);
  NetworkModel m;
  NetFileExtras y;
  NetFileResult r = DecodeNetFile(cut, m, y);
  ASSERT_EQ(r.status, NetFileStatus::Read);
  EXPECT_EQ(m.units(1).name, gUnits(1).name);
  EXPECT_EQ(m.netAntHeight(1, 1), 0);
  EXPECT_EQ(m.unitIcon(2), 0);
  // Blocks missing from the file give defaults in the model and the extras, not leftovers.
  EXPECT_EQ(y.thresholds, kDefaultLinkThresholds);
  EXPECT_EQ(y.modelSelector, 0);
  EXPECT_EQ(m.systemAntenna(1), "");
  EXPECT_EQ(m.unitText(1), "");
}

TEST_F(NetFileTest, EveryTruncationIsHandled) {
  BuildSmall();
  NetFileExtras x;
  x.mapFile = "m.map";
  x.pictures = {"p.bmp"};
  std::string full = EncodeNetFile(gModel, x);
  // 458 bytes reach the map text's length. A file must also hold the five bytes of "m.map" to
  // read, so a cut anywhere from 463 bytes on, including inside the picture list, still reads.
  const size_t fixed = HeadSize(3, 2, 1) + 74 + 2;
  for (size_t len = 0; len < full.size(); ++len) {
    NetworkModel m;
    NetFileExtras y;
    NetFileResult r = DecodeNetFile(std::string_view(full).substr(0, len), m, y);
    if (len < fixed + 5) {
      EXPECT_EQ(r.status, NetFileStatus::Damaged) << len;
      EXPECT_FALSE(r.error.empty());
    } else {
      EXPECT_EQ(r.status, NetFileStatus::Read) << len;
    }
  }
}

TEST_F(NetFileTest, DamagedFileLeavesTheModel) {
  BuildSmall();
  std::string full = EncodeNetFile(gModel, NetFileExtras{});
  WriteBytes(dir + "cut.net", full.substr(0, 100));
  const NetworkModel before = gModel;
  const CoverageStyle style = gStyle;
  std::vector<std::string> pictures{"keep"};
  // The picture list must also come back unchanged, shown by the "keep" entry surviving.
  NetFileResult r = ReadNetFile(dir + "cut.net", pictures);
  EXPECT_EQ(r.status, NetFileStatus::Damaged);
  EXPECT_NE(r.error.find("te kort"), std::string::npos);
  EXPECT_TRUE(gModel == before);
  EXPECT_TRUE(gStyle == style);
  EXPECT_EQ(gMapFile, "small.map");
  EXPECT_EQ(gLinkThresholds, (std::array<uint8_t, 3>{170, 180, 1}));
}

TEST_F(NetFileTest, AFileOverItsBoundIsRefusedUnread) {
  BuildSmall();
  const std::string full = EncodeNetFile(gModel, NetFileExtras{});
  WriteBytes(dir + "whole.net", full);
  // A file of the right kind, with its bound lowered round its size.
  struct Case {
    size_t bound;
    bool read;
  } cases[] = {{full.size(), true}, {full.size() - 1, false}, {1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bound);
    // Each case starts from the same model, renamed so a refused read can be told from the file's
    // contents.
    BuildSmall();
    gUnits(1).name = FixedText("before", kUnitNameLen);
    const NetworkModel before = gModel;
    const CoverageStyle style = gStyle;
    std::vector<std::string> pictures{"keep"};
    const NetFileResult r = ReadNetFile(dir + "whole.net", pictures, c.bound);
    if (c.read) {
      EXPECT_EQ(r.status, NetFileStatus::Read) << r.error;
      continue;
    }
    EXPECT_EQ(r.status, NetFileStatus::Damaged);
    EXPECT_EQ(r.error, "Bestand te groot: " + dir + "whole.net (" + std::to_string(full.size()) +
                           " bytes, ten hoogste " + std::to_string(c.bound) + " bytes)");
    EXPECT_TRUE(gModel == before);
    EXPECT_TRUE(gStyle == style);
    EXPECT_EQ(pictures, std::vector<std::string>{"keep"});
  }
}

TEST_F(NetFileTest, TheBoundHoldsTheLargestNetworkTheModelTakes) {
  // Every array at the model's limits and every text at its longest.
  InitNetwork(kMaxNets, kMaxUnits, kMaxSystems);
  // 32767 is the longest length an Int16 count can hold.
  const std::string longest(32767, 'x');
  for (int u = 1; u <= kMaxUnits; ++u) gUnitText(u) = longest;
  for (int s = 1; s <= kMaxSystems; ++s) gSystemAntenna(s) = longest;
  NetFileExtras x;
  x.mapFile = longest;
  x.landHeightFile = longest;
  x.pictures.assign(kNetFileMaxPictures, std::string(4096, 'p'));
  const std::string full = EncodeNetFile(gModel, x);
  // The limit must hold the largest network and also stay within 100 bytes of it.
  EXPECT_LE(full.size(), kNetFileMaxBytes);
  EXPECT_GE(full.size() + 100, kNetFileMaxBytes);  // and no more than that
}

TEST_F(NetFileTest, CountsOutsideTheLimits) {
  struct Case {
    int16_t n, u, s;
  } cases[] = {{0, 2, 1}, {51, 2, 1}, {1, 0, 1}, {1, 2001, 1}, {1, 2, 0}, {1, 2, 2001}, {-1, 5, 5},
               {32767, 32767, 32767}};
  for (const Case& c : cases) {
    std::string b = LeF32(4000) + LeI16(c.n) + LeI16(c.u) + LeI16(c.s) + std::string(5000, '\0');
    NetworkModel m;
    NetFileExtras x;
    NetFileResult r = DecodeNetFile(b, m, x);
    EXPECT_EQ(r.status, NetFileStatus::Damaged) << c.n << " " << c.u << " " << c.s;
    EXPECT_NE(r.error.find("buiten de grenzen"), std::string::npos);
    // A refused count must leave the model's arrays unallocated.
    EXPECT_EQ(m.nets.UBound(), 0);  // nothing allocated
  }
  // Counts within the limits in a file far too short for them.
  std::string b = LeF32(4000) + LeI16(50) + LeI16(2000) + LeI16(2000) + std::string(1000, '\0');
  NetworkModel m;
  NetFileExtras x;
  EXPECT_EQ(DecodeNetFile(b, m, x).status, NetFileStatus::Damaged);
  EXPECT_EQ(m.units.UBound(), 0);
}

TEST_F(NetFileTest, BadTextLengths) {
  BuildSmall();
  std::string full = EncodeNetFile(gModel, NetFileExtras{});
  const size_t mapAt = HeadSize(3, 2, 1) + 74;
  std::string neg = full;
  // A negative text length must be refused.
  neg.replace(mapAt, 2, LeI16(-5));
  NetworkModel m;
  NetFileExtras x;
  EXPECT_EQ(DecodeNetFile(neg, m, x).status, NetFileStatus::Damaged);
  // A length of 30000 with only 3 bytes after it must be refused.
  std::string big = full.substr(0, mapAt) + LeI16(30000) + "abc";
  EXPECT_EQ(DecodeNetFile(big, m, x).status, NetFileStatus::Damaged);
}

TEST_F(NetFileTest, Version3000StoresSystemsAsBytes) {
  InitNetwork(2, 3, 8);
  gNetSystem(2, 3) = 7;
  gNetMember(2, 3) = 0x80;
  std::string v4 = EncodeNetFile(gModel, NetFileExtras{});
  // Rebuild as 3000: version, and one byte per (net, unit) system entry.
  const size_t sysAt = 10 + 44 * 3 + 50 * 8 + 6;
  std::string v3 = LeF32(3000) + v4.substr(4, sysAt - 4);
  // On the little-endian layout the low byte of each Int16 comes first, and every value here is at
  // most 8.
  for (int i = 0; i < 6; ++i) v3 += static_cast<char>(v4[sysAt + 2 * i]);
  v3 += v4.substr(sysAt + 12);
  NetworkModel m;
  NetFileExtras x;
  NetFileResult r = DecodeNetFile(v3, m, x);
  ASSERT_EQ(r.status, NetFileStatus::Read);
  EXPECT_EQ(r.version, NetFileVersion::V3000);
  EXPECT_EQ(m.netSystem(2, 3), 7);
  EXPECT_EQ(m.netSystem(1, 1), 1);
  EXPECT_TRUE(m == gModel);
}

TEST_F(NetFileTest, Version2000HasFixedCounts) {
  // Version 2000 has no counts in its header. It always holds 25 nets, 50 units and 25 systems, so
  // the model must be built at those sizes to compare.
  InitNetwork(25, 50, 25);
  gUnits(3).lon = 4.5f;
  gNetMember(4, 3) = 0x81;
  gNetSystem(4, 3) = 2;
  gNets(4).fmin = 400;
  std::string e = LeF32(2000);
  for (int i = 1; i <= 50; ++i) {
    std::string r;
    PutUnitRecord(r, gUnits(i));
    e += r;
  }
  for (int i = 1; i <= 25; ++i) {
    std::string r;
    PutSystemRecord(r, gSystems(i));
    e += r;
  }
  // In this layout each net's 50 membership bytes and 50 system bytes come just before that net's
  // record.
  for (int n = 1; n <= 25; ++n) {
    for (int i = 1; i <= 50; ++i) e += static_cast<char>(gNetMember(n, i));
    for (int i = 1; i <= 50; ++i) e += static_cast<char>(gNetSystem(n, i));
    std::string r;
    PutNetRecord(r, gNets(n));
    e += r;
  }
  CoverageStyle st;
  st.dMax = 77;
  PutStyleRecord(e, st);
  e += Text("old.map") + LeI16(0);
  NetworkModel m;
  NetFileExtras x;
  NetFileResult r = DecodeNetFile(e, m, x);
  ASSERT_EQ(r.status, NetFileStatus::Read);
  EXPECT_EQ(r.version, NetFileVersion::V2000);
  EXPECT_TRUE(m == gModel);
  EXPECT_EQ(x.style.dMax, 77);
  EXPECT_EQ(x.mapFile, "old.map");
}

TEST_F(NetFileTest, OldestLayoutNegatesLongitudes) {
  InitNetwork(25, 50, 25);
  // The oldest layout starts with the map text. There is no version float and no style or
  // membership.
  std::string e = Text("oud.map");
  for (int i = 1; i <= 50; ++i) {
    UnitRecord u = gUnits(i);
    if (i == 2) u.lon = 4.5f;
    PutUnitRecord(e, u);
  }
  for (int i = 1; i <= 25; ++i) PutSystemRecord(e, gSystems(i));
  for (int i = 1; i <= 25; ++i) PutNetRecord(e, gNets(i));
  NetworkModel m;
  NetFileExtras x;
  x.style.dMax = 99;  // kept: the layout has no style
  x.radioSysIndex = 3;
  NetFileResult r = DecodeNetFile(e, m, x);
  ASSERT_EQ(r.status, NetFileStatus::Read);
  EXPECT_EQ(r.version, NetFileVersion::Oldest);
  // Longitudes from this layout are negated when read, so 4.5 is stored and -4.5 is read.
  EXPECT_EQ(m.units(2).lon, -4.5f);
  EXPECT_EQ(x.mapFile, "oud.map");
  EXPECT_EQ(x.style.dMax, 99);
  EXPECT_EQ(x.radioSysIndex, 3);
  EXPECT_EQ(x.thresholds, kDefaultLinkThresholds);
  for (uint8_t b : m.netMember.data()) EXPECT_EQ(b, 0);
  // One byte short: damaged.
  EXPECT_EQ(DecodeNetFile(std::string_view(e).substr(0, e.size() - 1), m, x).status,
            NetFileStatus::Damaged);
}

TEST_F(NetFileTest, Version5000IsNotRead) {
  BuildSmall();
  // A version above 4000 is recognised but not read, and nothing in memory changes.
  WriteBytes(dir + "new.net", LeF32(5000) + std::string(200, '\x11'));
  const NetworkModel before = gModel;
  std::vector<std::string> pictures;
  NetFileResult r = ReadNetFile(dir + "new.net", pictures);
  EXPECT_EQ(r.status, NetFileStatus::NotRead);
  EXPECT_EQ(r.version, NetFileVersion::V5000);
  EXPECT_TRUE(gModel == before);
  EXPECT_EQ(gMapFile, "small.map");
  EXPECT_EQ(LinkModelSelector(), 2);
}

TEST_F(NetFileTest, OutOfRangeSystemsAndRolesAreRepaired) {
  InitNetwork(2, 2, 3);
  // System 9 is past the 3 systems and is repaired to 1. System 3 is in range and kept.
  gNetSystem(1, 2) = 9;
  gNetSystem(2, 2) = 3;
  // Role 100 is outside the role mask's range. The repair leaves only the 0x80 bit.
  gNetMember(2, 1) = 0x80 | 100;
  std::string b = EncodeNetFile(gModel, NetFileExtras{});
  NetworkModel m;
  NetFileExtras x;
  NetFileResult r = DecodeNetFile(b, m, x);
  ASSERT_EQ(r.status, NetFileStatus::Read);
  // One repaired system and one repaired role make 2.
  EXPECT_EQ(r.repaired, 2);
  EXPECT_EQ(m.netSystem(1, 2), 1);
  EXPECT_EQ(m.netSystem(2, 2), 3);
  EXPECT_EQ(m.netMember(2, 1), 0x80);
}

TEST_F(NetFileTest, BlockCountsThatDifferAreNotApplied) {
  BuildSmall();
  std::string full = EncodeNetFile(gModel, NetFileExtras{});
  // Block 6 starts after blocks 1-5 of the 3 x 2 x 1 network.
  const size_t tail = HeadSize(3, 2, 1) + 74 + 2 + 0 + 2;
  // The sizes of blocks 1 to 5 for 3 x 2 x 1: 6 floats, 2 icon bytes, 1 float, 3 bytes plus an
  // Int32, and 3 doubles.
  const size_t block6 = tail + 24 + 2 + 4 + 7 + 24;
  ASSERT_EQ(full.substr(block6, 2), LeI16(1));
  std::string bad = full;
  // A count of 5 does not match the 1 system in the file, so block 6 is skipped. Its antenna names
  // and azimuths keep their defaults.
  bad.replace(block6, 2, LeI16(5));
  NetworkModel m;
  NetFileExtras x;
  ASSERT_EQ(DecodeNetFile(bad, m, x).status, NetFileStatus::Read);
  EXPECT_EQ(m.systemAntenna(1), "");
  EXPECT_EQ(m.netAntAzimuth(1, 1), 0);
  EXPECT_EQ(m.netAntHeight(1, 1), 15);  // blocks before it were read
  EXPECT_EQ(m.netClutterPct(2), 33.25);
}

// A text longer than an Int16 length can say is cut, so the blocks after it
// still read where they were written.
TEST_F(NetFileTest, OverlongTextsAreCutAndTheRestStillReads) {
  BuildSmall();
  // 40000 and 33000 are more than 32767, the longest length an Int16 can record.
  gSystemAntenna(1) = std::string(40000, 'a');
  gUnitText(2) = std::string(33000, 'b');
  NetFileExtras x;
  x.radioSysIndex = 9;
  x.landHeightFile = "lh.dat";
  const std::string bytes = EncodeNetFile(gModel, x);
  NetworkModel m;
  NetFileExtras y;
  ASSERT_EQ(DecodeNetFile(bytes, m, y).status, NetFileStatus::Read);
  EXPECT_EQ(m.systemAntenna(1), std::string(32767, 'a'));
  // Values written after the cut texts still read in their places.
  EXPECT_EQ(m.netAntAzimuth(3, 2), 10001);
  EXPECT_EQ(m.unitText(1), "line1\r\nline2");
  EXPECT_EQ(m.unitText(2), std::string(32767, 'b'));
  EXPECT_EQ(m.netAntTilt(1, 1), -15);
  EXPECT_EQ(y.radioSysIndex, 9);
  EXPECT_EQ(y.landHeightFile, "lh.dat");
}

// The network made at start-up (its style's antenna file still 20 NULs)
// written, read and written again gives the same bytes.
TEST_F(NetFileTest, StartupNetworkRoundTripsByteForByte) {
  NewNetwork(false);
  std::string err;
  ASSERT_TRUE(WriteNetFile(dir + "d1.net", err)) << err;
  const NetworkModel saved = gModel;
  const CoverageStyle style = gStyle;
  InitNetwork(1, 1, 1);
  gStyle = CoverageStyle{};
  std::vector<std::string> pictures;
  ASSERT_EQ(ReadNetFile(dir + "d1.net", pictures).status, NetFileStatus::Read);
  EXPECT_TRUE(gModel == saved);
  EXPECT_TRUE(gStyle == style);
  // The start-up style's antenna file is 20 NUL bytes, and it must come back unchanged.
  EXPECT_EQ(gStyle.antFile, std::string(kStyleAntFileLen, '\0'));
  ASSERT_TRUE(WriteNetFile(dir + "d2.net", err)) << err;
  EXPECT_EQ(ReadBytes(dir + "d1.net"), ReadBytes(dir + "d2.net"));
}

// Bytes changed at random in a good file: every read ends as read or as
// damaged with a reason, never with an escaped error or indices out of range.
TEST_F(NetFileTest, ScrambledFilesNeverBreakTheReader) {
  BuildSmall();
  NetFileExtras x;
  x.mapFile = "m.map";
  x.pictures = {"p.bmp"};
  const std::string full = EncodeNetFile(gModel, x);
  uint32_t seed = 12345;
  // A linear congruential generator on uint32_t. It wraps modulo 2^32 and gives the same sequence
  // on every run.
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 3000; ++round) {
    std::string b = full;
    const int changes = 1 + static_cast<int>(next() % 8);
    // Between 1 and 8 bytes are each set to a value taken from the generator's higher bits.
    for (int k = 0; k < changes; ++k) b[(next() >> 8) % b.size()] = static_cast<char>(next() >> 16);
    // Every fifth round the file is also cut to a length below its size.
    if (round % 5 == 0) b.resize((next() >> 8) % b.size());
    NetworkModel m;
    NetFileExtras y;
    NetFileResult r;
    ASSERT_NO_THROW(r = DecodeNetFile(b, m, y)) << round;
    if (r.status == NetFileStatus::Damaged) {
      EXPECT_FALSE(r.error.empty()) << round;
    } else if (r.status == NetFileStatus::Read) {
      // A file that reads must leave every system entry pointing at a system that exists.
      for (int16_t s : m.netSystem.data()) ASSERT_TRUE(m.systems.InRange(s)) << round;
      // Every role read must be 2 or less.
      for (uint8_t v : m.netMember.data()) ASSERT_LE(v & kRoleMask, 2) << round;
    }
  }
}
