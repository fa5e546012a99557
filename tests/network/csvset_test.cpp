// The CSV network set: helpers, the writer's exact lines, round trips under
// both separators and both decimal separators, and the reader's tolerance.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "net_fixture.h"
#include "network/csvset.h"
#include "network/model.h"
#include "network/queries.h"
#include "network/seams.h"
#include "platform/codepage.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"

namespace {

// The lines of an 8-bit file, as UTF-8, without their CR LF.
std::vector<std::string> FileLines(const std::string& path) {
  // The bytes are converted from code page 1252 to UTF-8 before splitting, so expected lines can
  // be written as UTF-8 literals even though the set is stored as 8-bit text.
  std::string b = cp::FromCp1252(ReadBytes(path));
  std::vector<std::string> out;
  size_t p = 0;
  // Lines are split only at CR LF, so a lone LF or CR stays inside its line. A trailing piece
  // without CR LF becomes the last line, while a file ending in CR LF gives no empty last entry
  // because p then equals the size: "a\r\nb" gives {"a","b"}, "a\r\n" gives {"a"}, and an empty
  // file gives no lines.
  while (p < b.size()) {
    size_t e = b.find("\r\n", p);
    if (e == std::string::npos) {
      out.push_back(b.substr(p));
      break;
    }
    out.push_back(b.substr(p, e - p));
    // Steps over both bytes of the CR LF found at e.
    p = e + 2;
  }
  return out;
}

// The fixture swaps the separator dialog for a seam that copies the member separator into
// gNetSaveType, so a test picks the list separator by setting that member before it writes.
// CancelWritesNothing shows that an empty separator makes the write end as cancelled.
class CsvTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    Network([&](NetworkSeams& s) { s.showCsvSeparatorDialog = [this] { gNetSaveType = separator; }; });
  }
  // Comma by default; WriterWithSemicolonAndNoMembers and the round trips switch it to a
  // semicolon.
  std::string separator = ",";

  // Two nets, three units, two systems (see the expected lines below).
  void BuildSmall() {
    // Two nets, three units and two systems with default content; the expected lines show their
    // default names, such as "Net  1", "Station    3" and "Systeem   1".
    InitNetwork(2, 3, 2);
    UnitRecord& a = gUnits(1);
    // The embedded quotes check that the unit file doubles them: the name is written as "Mast
    // ""A""".
    a.name = FixedText("Mast \"A\"", kUnitNameLen);
    a.lat = 52.1f;
    a.lon = 5.25f;
    a.elev = 10;
    a.foreColor = 0xFF;
    a.backColor = 0xFFFFFF;
    a.locked = 255;
    // The unit text holds a CR LF and a tab. The writer turns the CR LF into a literal backslash-n
    // and drops the tab, giving "l1\nl2x" in the unit file.
    gUnitText(1) = "l1\r\nl2\tx";
    // Unit 3 gets a longitude so it is written. Unit 2 stays at 0/0, and the expected unit file
    // has no row for it.
    gUnits(3).lon = 5;
    // System 2's height of 12.5 also appears as the antenna height of unit 1 in net 1, which has
    // no height of its own, because the writer fills in the system's height.
    gSystemAntenna(2) = "yagi.ant";
    gSystems(2).antHeight = 12.5f;
    gNets(1).fmin = 144.5f;
    // Bit 0x80 marks membership, and the low bits hold the role, which is written one higher:
    // 0x80, 0x81 and 0x82 become "1", "2" and "3".
    gNetMember(1, 1) = 0x80;
    gNetSystem(1, 1) = 2;
    // Azimuth and tilt are kept in tenths, so 900 is written as "90" and 25 as "2,5".
    gNetAntAzimuth(1, 1) = 900;
    gNetAntTilt(1, 1) = 25;
    gNetMember(1, 2) = 0x81;
    gNetAntHeight(1, 2) = 7.25f;
    // An azimuth of 10000 or more is written as "U" and the value less 10000, so 10003 becomes
    // "U3", and that unit's tilt is then written as "U3" as well.
    gNetAntAzimuth(1, 2) = 10003;
    gNetAntTilt(1, 2) = 40;
    gNetMember(1, 3) = 0x80;
    gNetMember(2, 1) = 0x82;
    // Resets the style so that only the fields set below differ from the defaults in the expected
    // $Coverage row.
    gStyle = CoverageStyle{};
    gStyle.antAzt = 12.5f;
    gStyle.area = 1;
    gStyle.colorArea = 0xFFFF;
    gStyle.dMin = 0.01f;
    gStyle.dMax = 50;
    gStyle.aztMax = 360;
    gStyle.aztInc = 1;
    gStyle.visualColor = 0xFFFF;
    gStyle.sensorH = 2;
    gStyle.targetH = 2;
    gMapFile = "net.map";
    gLandHeightFile = "lh.dat";
    // The picture seam supplies the single file name listed under $Picture.
    Network([&](NetworkSeams& s) {
      s.openPictureFiles = [] { return std::vector<std::string>{"pic.bmp"}; };
    });
  }

  // Fails the calling test if the writer reports any error text, and returns the status so callers
  // can assert Written, Cancelled or Failed.
  CsvWriteResult Write(const std::string& path) {
    std::string err;
    CsvWriteResult r = WriteNetCsvSet(path, err);
    EXPECT_TRUE(err.empty()) << err;
    return r;
  }
};

}  // namespace

// QuoteText trims surrounding blanks, doubles inner quotes and wraps the result in quotes. Text
// that is all blanks becomes an empty pair of quotes.
TEST(CsvHelpers, QuoteText) {
  EXPECT_EQ(QuoteText(""), "\"\"");
  EXPECT_EQ(QuoteText("   "), "\"\"");
  EXPECT_EQ(QuoteText("  a b  "), "\"a b\"");
  EXPECT_EQ(QuoteText("say \"hi\""), "\"say \"\"hi\"\"\"");
}

// Traced from d: surrounding blanks are trimmed and the tab is dropped in every mode. Mode 1 turns
// CR LF into backslash-n, mode 2 keeps the CR LF, and mode 0 works like mode 1 but adds quotes.
// UTF-8 bytes pass through unchanged.
TEST(CsvHelpers, UnitTextModes) {
  const std::string d = "  line1\r\nline2\tend\\  ";
  EXPECT_EQ(UnitTextOf(d, 1), "line1\\nline2end\\");
  EXPECT_EQ(UnitTextOf(d, 2), "line1\r\nline2end\\");
  EXPECT_EQ(UnitTextOf(d, 0), "\"line1\\nline2end\\\"");
  EXPECT_EQ(UnitTextOf("", 0), "\"\"");
  EXPECT_EQ(UnitTextOf("caf\xC3\xA9", 1), "caf\xC3\xA9");
}

// Section names exist for indexes 1 to 15 only. The index lookup ignores case and trailing blanks
// but not a leading blank or extra letters, and it gives 0 for anything it does not know.
TEST(CsvHelpers, SectionKeywords) {
  EXPECT_EQ(NetSectionName(1), "$Version");
  EXPECT_EQ(NetSectionName(8), "$Net");
  EXPECT_EQ(NetSectionName(15), "$NetAntElv");
  EXPECT_EQ(NetSectionName(0), "");
  EXPECT_EQ(NetSectionName(16), "");
  struct Case {
    const char* text;
    int16_t k;
  } cases[] = {{"$Version", 1}, {"$net", 8},   {"$NET  ", 8},   {" $Net", 0},     {"$Nett", 0},
               {"Net", 0},      {"$unit", 9},  {"$netantazt", 14}, {"$NetRole", 11}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(NetSectionIndex(c.text), c.k) << c.text;
}

// With a decimal comma, numbers keep their comma inside quotes, so the comma list separator still
// splits the fields correctly. The set is a main file listing version 4000, the separator, the
// map, pictures and land file, and four included files named from the base path. The upper-case
// extension given is stored as ".csv" in gNetFile.
TEST_F(CsvTest, WriterLinesWithDecimalComma) {
  vb::SetDecimalSeparator(',');
  BuildSmall();
  ASSERT_EQ(Write(dir + "Small.CSV"), CsvWriteResult::Written);
  EXPECT_EQ(gNetFile, dir + "Small.csv");
  // Every file of the set starts with the quoted title line.
  const std::string t = "\"" + gTitle + "\"";
  const std::string b = dir + "Small";
  EXPECT_EQ(FileLines(dir + "Small.CSV"),
            (std::vector<std::string>{t, "\"$Version\"", "\"4000\"", "\",\"", "\"$Map\"", "\"net.map\"",
                                      "\"$Picture\"", "\"pic.bmp\"", "\"$Land\"", "\"lh.dat\"",
                                      "\"$Include\"", "\"" + b + "_Network.csv\"",
                                      "\"" + b + "_Unit.csv\"", "\"" + b + "_System.csv\"",
                                      "\"" + b + "_NetData.csv\""}));
  // The style row holds the model selector and three hex bytes, and the coverage row writes
  // colours in hex and fractions with the current decimal mark.
  EXPECT_EQ(
      FileLines(b + "_Network.csv"),
      (std::vector<std::string>{
          t, "\"$Style\"", "\"Prop mode\",\"Color 1\",\"Color 2\",\"Color 3\"", "\"0\",\"AF\",\"B5\",\"81\"",
          "\"$Coverage\"",
          "\"AntAzt\",\"Area\",\"Color area\",\"Contour\",\"Color contour\",\"D min\",\"D max\",\"Azt "
          "min\",\"Azt max\",\"Azt inc\",\"Threshold mode\",\"Visual color\",\"Sensor h\",\"Target h\"",
          "\"12,5\",\"1\",\"FFFF\",\"0\",\"0\",\"0,01\",\"50\",\"0\",\"360\",\"1\",\"0\",\"FFFF\",\"2\",\"2\"",
          "\"$Net\"", "\"Nbr nets\",\"Nbr units\",\"Nbr systems\"", "\"2\",\"3\",\"2\"",
          "\"Net ID\",\"Net name\",\"Visible\",\"Minimum fx\",\"Max Fx\",\"Refractivity\",\"Conductivity\","
          "\"Permittivity\",\"Polarization\",\"Climate\",\"Stat. mode\",\"%Time\",\"%Location\","
          "\"%Situation\",\"Topology\",\"Max Rebro\",\"%Urban or Tree\"",
          "\"1\",\"Net  1\",\"1\",\"144,5\",\"148\",\"301\",\"0,005\",\"15\",\"1\",\"5\",\"0\",\"50\",\"50\","
          "\"70\",\"0\",\"0\",\"0\"",
          "\"2\",\"Net  2\",\"1\",\"144\",\"148\",\"301\",\"0,005\",\"15\",\"1\",\"5\",\"0\",\"50\",\"50\","
          "\"70\",\"0\",\"0\",\"0\""}));
  // Only units 1 and 3 have rows, because unit 2 is at 0/0; unit 3 shows the defaults of an
  // untouched unit.
  EXPECT_EQ(FileLines(b + "_Unit.csv"),
            (std::vector<std::string>{
                t, "\"$Unit\"",
                "\"Unit ID\",\"Unit name\",\"Enabled\",\"Latitude\",\"Longitude\",\"Elevation\",\"Icon\","
                "\"Forecolor\",\"Style\",\"Backcolor\",\"Text\",\"Locked\"",
                "\"1\",\"Mast \"\"A\"\"\",\"1\",\"52,1\",\"5,25\",\"10\",\"1\",\"FF\",\"0\",\"FFFFFF\","
                "\"l1\\nl2x\",\"255\"",
                "\"3\",\"Station    3\",\"1\",\"0\",\"5\",\"0\",\"1\",\"FFFFFF\",\"0\",\"0\",\"\",\"0\""}));
  EXPECT_EQ(FileLines(b + "_System.csv"),
            (std::vector<std::string>{
                t, "\"$System\"",
                "\"System ID\",\"System name\",\"Tx power(W)\",\"Line loss(dB)\",\"Supplemental Line "
                "loss(dB/m)\",\"Antenna type\",\"Antenna gain(dBi)\",\"Antenna height(m)\",\"Rx "
                "threshold(dBm)\"",
                "\"1\",\"Systeem   1\",\"10\",\"0,5\",\"0\",\"omni.ant\",\"2\",\"2\",\"-107\"",
                "\"2\",\"Systeem   2\",\"10\",\"0,5\",\"0\",\"yagi.ant\",\"2\",\"12,5\",\"-107\""}));
  // The heading lists every unit id of the network after the "Net/Unit" corner cell.
  const std::string head = "\"Net/Unit\",\"1\",\"2\",\"3\"";
  // Net 2's only member is unit 1, with role 3. The cells of non-members are left unquoted and
  // empty in the role, system and height rows, but written as quoted empty strings in the azimuth
  // and tilt rows. An azimuth of 0 (net 2, and unit 3 of net 1) is written as empty in both the
  // azimuth row and the tilt row. Heights fall back to the system height, so unit 3 shows system
  // 1's default of 2.
  EXPECT_EQ(FileLines(b + "_NetData.csv"),
            (std::vector<std::string>{t,
                                      "\"$NetRole\"", head, "\"1\",\"1\",\"2\",\"1\"", "\"2\",\"3\",,",
                                      "\"$NetSystem\"", head, "\"1\",\"2\",\"1\",\"1\"", "\"2\",\"1\",,",
                                      "\"$NetAntHeight\"", head, "\"1\",\"12,5\",\"7,25\",\"2\"",
                                      "\"2\",\"2\",,",
                                      "\"$NetAntAzt\"", head, "\"1\",\"90\",\"U3\",\"\"",
                                      "\"2\",\"\",\"\",\"\"",
                                      "\"$NetAntElv\"", head, "\"1\",\"2,5\",\"U3\",\"\"",
                                      "\"2\",\"\",\"\",\"\""}));
}

// With no net members and a null picture seam, the $Picture section is empty and $Land follows at
// once. The net data file holds only the title and five keyword-and-heading pairs (1 + 5*2 = 11
// lines), and the unit file has no rows because both units are at 0/0.
TEST_F(CsvTest, WriterWithSemicolonAndNoMembers) {
  separator = ";";
  InitNetwork(1, 2, 1);
  Network([&](NetworkSeams& s) { s.openPictureFiles = nullptr; });
  ASSERT_EQ(Write(dir + "n.csv"), CsvWriteResult::Written);
  std::vector<std::string> m = FileLines(dir + "n.csv");
  EXPECT_EQ(m[3], "\";\"");
  EXPECT_EQ(m[6], "\"$Picture\"");
  EXPECT_EQ(m[7], "\"$Land\"");
  std::vector<std::string> d = FileLines(dir + "n_NetData.csv");
  EXPECT_EQ(d.size(), 11u);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(d[2 + 2 * k], "\"Net/Unit\"");
  EXPECT_EQ(FileLines(dir + "n_Network.csv")[3], "\"0\";\"AF\";\"B5\";\"81\"");
  EXPECT_EQ(FileLines(dir + "n_Unit.csv").size(), 3u);  // both units at 0/0
}

// An empty separator choice acts as a cancel: the busy flag is cleared, no file is created and the
// current network file name is kept.
TEST_F(CsvTest, CancelWritesNothing) {
  separator = "";
  gBusy = 1;
  const std::string before = gNetFile = "old.net";
  EXPECT_EQ(Write(dir + "c.csv"), CsvWriteResult::Cancelled);
  EXPECT_EQ(gBusy, 0);
  EXPECT_FALSE(Exists(dir + "c.csv"));
  EXPECT_EQ(gNetFile, before);
}

// A set that cannot be written whole is not written at all: with the third
// file blocked (a folder in its place) every old file keeps its content and
// no temporary is left; once the way is clear the whole new set goes out.
TEST_F(CsvTest, FailedSaveKeepsTheOldSetWhole) {
  // The first write succeeds, and its five files are kept as the reference for the failed write
  // below.
  BuildSmall();
  const std::string set = dir + "set/";
  std::filesystem::create_directory(set);
  gNetFile = "before.csv";
  ASSERT_EQ(Write(set + "w.csv"), CsvWriteResult::Written);
  const std::vector<std::string> names = {"w.csv", "w_Network.csv", "w_Unit.csv", "w_System.csv",
                                          "w_NetData.csv"};
  std::map<std::string, std::string> old;
  for (const std::string& n : names) old[n] = ReadBytes(set + n);
  // Reset so that the failed write can be seen not to change the current file name.
  gNetFile = "before.csv";

  // Each change below alters a different file of the set, so the final loop can require all five
  // files to differ after the successful write.
  gUnits(1).name = FixedText("Renamed", kUnitNameLen);
  gNets(1).fmin = 150;
  gSystems(2).antHeight = 20;
  gMapFile = "other.map";
  // Replaces the third file with a directory of the same name, so it cannot be opened for writing.
  std::filesystem::remove(set + "w_Unit.csv");
  std::filesystem::create_directory(set + "w_Unit.csv");
  std::string err;
  EXPECT_EQ(WriteNetCsvSet(set + "w.csv", err), CsvWriteResult::Failed);
  EXPECT_NE(err.find("w_Unit.csv"), std::string::npos) << err;
  for (const std::string& n : names) {
    if (n != "w_Unit.csv") {
      EXPECT_EQ(ReadBytes(set + n), old[n]) << n;
    }
  }
  EXPECT_EQ(gNetFile, "before.csv");
  // The directory listing must hold exactly the five names (the blocking directory counts as
  // w_Unit.csv), which shows that no temporary file was left behind.
  std::vector<std::string> entries;
  for (const auto& e : std::filesystem::directory_iterator(set)) entries.push_back(e.path().filename());
  std::sort(entries.begin(), entries.end());
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries, expected) << "a temporary was left behind";

  // Removes the now empty directory so the same write can go through.
  std::filesystem::remove(set + "w_Unit.csv");
  ASSERT_EQ(Write(set + "w.csv"), CsvWriteResult::Written);
  for (const std::string& n : names) EXPECT_NE(ReadBytes(set + n), old[n]) << n;
  EXPECT_EQ(gNetFile, set + "w.csv");
}

// While nothing is stored, loading the dialog returns false and the choice in gNetSaveType is the
// comma. OK with true stores ";" under NetSaveType, and loading then returns true. Cancel clears
// the current choice but leaves the stored setting in place.
TEST_F(CsvTest, DialogLogic) {
  EXPECT_FALSE(CsvDialogLoad());
  EXPECT_EQ(gNetSaveType, ",");
  CsvDialogOk(true);
  EXPECT_EQ(GetSettingValue("NetSaveType", ""), ";");
  EXPECT_TRUE(CsvDialogLoad());
  CsvDialogCancel();
  EXPECT_EQ(gNetSaveType, "");
  EXPECT_EQ(GetSettingValue("NetSaveType", ""), ";");
  // Without the window, the stored choice is used.
  Network([&](NetworkSeams& s) { s.showCsvSeparatorDialog = nullptr; });
  InitNetwork(1, 1, 1);
  ASSERT_EQ(Write(dir + "s.csv"), CsvWriteResult::Written);
  EXPECT_EQ(FileLines(dir + "s.csv")[3], "\";\"");
}

// The default network with members, positions and fractional numbers, saved
// with both separators under both decimal separators, reads back unchanged.
TEST_F(CsvTest, DefaultNetworkRoundTrips) {
  // Runs all four combinations of decimal mark and list separator over the same data.
  for (char dec : {'.', ','}) {
    for (const char* sep : {",", ";"}) {
      vb::SetDecimalSeparator(dec);
      separator = sep;
      // The default network; the loops below assume its 25 nets and 50 units, which the tolerance
      // table also shows as the default sizes.
      NewNetwork(false);
      Network([&](NetworkSeams& s) {
        s.openPictureFiles = [] { return std::vector<std::string>{"a.bmp", "b.png"}; };
      });
      for (int u = 1; u <= 50; ++u) {
        // Every unit gets a non-zero position, because units at 0/0 are not written and would not
        // read back equal.
        gUnits(u).lat = static_cast<float>(45.0 + u * 0.0123);
        gUnits(u).lon = -73.25f - u * 0.5f;
        gUnits(u).elev = 100.5f + u;
        // The text holds a semicolon, a comma and quotes, so quoting must protect it under either
        // separator.
        gUnitText(u) = "unit; \"" + std::to_string(u) + "\", ok";
        SetUnitIcon(static_cast<int16_t>(u), static_cast<int16_t>(u * 7));
      }
      // The name mixes the separator characters, quotes and a non-ASCII letter, which has to
      // survive the code page 1252 file.
      gUnits(7).name = FixedText("Mast, 7 \"x\" \xC3\xA9", kUnitNameLen);
      for (int n = 1; n <= 25; n += 3)
        for (int u = 1; u <= 50; u += 2) {
          // Only every third net and every second unit become members. The role (n+u)%3 stays
          // within 0 to 2, and the system 1+(n*u)%25 stays within the 25 systems.
          gNetMember(n, u) = static_cast<uint8_t>(0x80 | ((n + u) % 3));
          gNetSystem(n, u) = static_cast<int16_t>(1 + (n * u) % 25);
          gNetAntHeight(n, u) = 3.75f + u;
          // Every fifth unit gets a "U" azimuth (u=5 gives 10045), and its tilt is set to 0
          // because a tilt is not kept next to a "U" azimuth. The other units get 1+n*u and a tilt
          // of -n.
          gNetAntAzimuth(n, u) = static_cast<int16_t>(u % 5 == 0 ? 10000 + 50 - u : 1 + n * u);
          gNetAntTilt(n, u) = static_cast<int16_t>(u % 5 == 0 ? 0 : -n);
        }
      gNets(4).conductivity = 0.0125f;
      gNets(4).topology = 1;
      // A topology with a high bit, an unusual statistics mode and a clutter percentage with many
      // digits check that these fields round-trip at full precision.
      gNets(5).topology = 2 | 0x100;
      gNets(5).statMode = 102;
      gNetClutterPct(5) = 12.345678901234;
      gSystems(3).txPower = 0.25f;
      gSystemExtraLoss(3) = 0.015f;
      gSystemAntenna(3) = "yagi.ant";
      gStyle.dMin = 0.015f;
      // The thresholds and the model selector travel in the $Style row, as the "style, coverage
      // and system rows" case shows.
      gLinkThresholds = {1, 200, 129};
      LinkModelSelector() = 1;
      gMapFile = "def.map";
      gLandHeightFile = "c:\\x\\landheight.dat";
      const NetworkModel saved = gModel;
      const CoverageStyle style = gStyle;
      ASSERT_EQ(Write(dir + "def.csv"), CsvWriteResult::Written);

      // Different sizes and a cleared style force the read to restore the sizes from $Net and
      // every style field from the set.
      InitNetwork(2, 2, 2);
      gStyle = CoverageStyle{};
      // The threshold and the antenna file are not stored in the set, so they are copied back
      // before the whole style is compared.
      gStyle.threshold = style.threshold;  // not carried by the set
      gStyle.antFile = style.antFile;
      gMapFile.clear();
      gLinkThresholds = kDefaultLinkThresholds;
      LinkModelSelector() = 0;
      std::vector<std::string> pictures;
      // Unlike the decoder, this call applies the set to the globals and returns its picture list.
      CsvReadResult r = ReadNetCsvSet(dir + "def.csv", pictures);
      ASSERT_EQ(r.status, CsvReadStatus::Complete) << r.error;
      EXPECT_TRUE(gModel.units == saved.units) << dec << sep;
      EXPECT_TRUE(gModel.unitIcon == saved.unitIcon);
      EXPECT_TRUE(gModel.systems == saved.systems);
      EXPECT_TRUE(gModel.systemAntenna == saved.systemAntenna);
      EXPECT_TRUE(gModel.systemExtraLoss == saved.systemExtraLoss);
      EXPECT_TRUE(gModel.nets == saved.nets);
      EXPECT_TRUE(gModel.netClutterPct == saved.netClutterPct);
      EXPECT_TRUE(gModel.netMember == saved.netMember);
      EXPECT_TRUE(gModel.netSystem == saved.netSystem);
      EXPECT_TRUE(gModel.netAntHeight == saved.netAntHeight);
      EXPECT_TRUE(gModel.netAntAzimuth == saved.netAntAzimuth);
      EXPECT_TRUE(gModel.netAntTilt == saved.netAntTilt);
      EXPECT_EQ(gUnitText(3), "unit; \"3\", ok");
      EXPECT_EQ(gUnits(7).name, FixedText("Mast, 7 \"x\" \xC3\xA9", kUnitNameLen));
      EXPECT_TRUE(gStyle == style);
      EXPECT_EQ(gLinkThresholds, (std::array<uint8_t, 3>{1, 200, 129}));
      EXPECT_EQ(LinkModelSelector(), 1);
      EXPECT_EQ(gMapFile, "def.map");
      EXPECT_EQ(gLandHeightFile, "c:\\x\\landheight.dat");
      EXPECT_EQ(pictures, (std::vector<std::string>{"a.bmp", "b.png"}));
    }
  }
}

// Records what a write followed by a read does not keep: units at 0/0, unit flags, tilts next to
// azimuth 0, non-member values, CR LF in unit text, and settings outside the set.
TEST_F(CsvTest, WhatARoundTripChanges) {
  BuildSmall();
  gUnits(2).lat = 0;  // unit 2 at 0/0
  gUnits(2).lon = 0;
  gUnits(2).name = FixedText("Gone", kUnitNameLen);
  gUnitFlags(1) = 3;
  gNetAntTilt(1, 3) = 99;     // azimuth 0: tilt lost
  gNetAntHeight(2, 3) = 44;   // non-member: lost
  gStyle.antFile = FixedText("keep.ant", kStyleAntFileLen);
  gStyle.threshold = -90;
  gRadioSysIndex = 4;
  ASSERT_EQ(Write(dir + "w.csv"), CsvWriteResult::Written);
  gStyle.antFile = FixedText("now.ant", kStyleAntFileLen);
  gStyle.threshold = -50;
  std::vector<std::string> pictures;
  ASSERT_EQ(ReadNetCsvSet(dir + "w.csv", pictures).status, CsvReadStatus::Complete);
  // Unit 2 had no row, so after the read it carries default values instead of "Gone".
  EXPECT_EQ(str::Trim(gUnits(2).name), "Station    2");
  EXPECT_EQ(gUnits(2).foreColor, 0xFFFFFF);
  EXPECT_EQ(gUnitText(1), "l1\\nl2x");
  // Unit 1 had no height of its own. The written system height of 12.5 now reads back as its
  // explicit height.
  EXPECT_EQ(gNetAntHeight(1, 1), 12.5f);  // the system's height became explicit
  EXPECT_EQ(gNetAntHeight(1, 2), 7.25f);
  EXPECT_EQ(gNetAntAzimuth(1, 2), 10003);
  // The "U3" azimuth reads back, but its tilt of 40 was written as "U3" and comes back as 0.
  EXPECT_EQ(gNetAntTilt(1, 2), 0);
  EXPECT_EQ(gNetAntTilt(1, 1), 25);
  EXPECT_EQ(gNetAntTilt(1, 3), 0);
  EXPECT_EQ(gNetAntHeight(2, 3), 0);
  EXPECT_EQ(gUnitFlags(1), 0);
  // The antenna file, threshold and radio system index keep the values set after the write, so the
  // read does not touch them.
  EXPECT_EQ(gStyle.antFile, FixedText("now.ant", kStyleAntFileLen));
  EXPECT_EQ(gStyle.threshold, -50);
  EXPECT_EQ(gRadioSysIndex, 4);
  EXPECT_EQ(str::Trim(gUnits(1).name), "Mast \"A\"");
}

// --- reader tolerance -------------------------------------------------------

namespace {

const std::string kTitle = "\"Kestavo\"";

// A one-file set: version, then the given lines.
std::string OneFile(std::initializer_list<std::string> body, const std::string& sep = ",") {
  std::string s = CrlfLines({kTitle, "\"$Version\"", "\"4000\"", "\"" + sep + "\""});
  for (const std::string& l : body) s += l + "\r\n";
  return s;
}

const std::string kNet = "\"$Net\"";
const std::string kCounts = "\"Nbr nets\",\"Nbr units\",\"Nbr systems\"";
const std::string kNetHead = "\"Net ID\",\"Net name\"";
const std::string kUnit = "\"$Unit\"";
const std::string kUnitHead = "\"Unit ID\",\"Unit name\"";

// Builds a 12-field unit row in column order: id, name "U"+id, enabled, latitude, longitude 5,
// elevation 0, icon 3, forecolour FF, style 0, backcolour 0, empty text, locked 0. Any extra
// fields are appended after these.
std::string UnitRow(const std::string& id, const std::string& lat, const std::string& extra = "") {
  return "\"" + id + "\",\"U" + id + "\",\"1\",\"" + lat + "\",\"5\",\"0\",\"3\",\"FF\",\"0\",\"0\",\"\",\"0\"" + extra;
}

struct ReaderCase {
  const char* name;
  // Each file is written to the test directory before the read and removed after it.
  std::map<std::string, std::string> files;  // file name -> content; "main.csv" is read
  CsvReadStatus status;
  // Runs only when the read is complete; cases that must stop or fail leave it null.
  std::function<void(const NetworkModel&, const NetFileExtras&)> check;
};

}  // namespace

TEST_F(CsvTest, ReaderToleranceTable) {
  const std::vector<ReaderCase> cases = {
      {"keywords in any case and with blanks",
       {{"main.csv", OneFile({"\"  $NET \"", kCounts, "\"2\",\"3\",\"4\"", "\"$unit\"", kUnitHead,
                              UnitRow("2", "51.5")})}},
       CsvReadStatus::Complete,
       [](const NetworkModel& m, const NetFileExtras&) {
         EXPECT_EQ(m.NetCount(), 2);
         EXPECT_EQ(m.UnitCount(), 3);
         EXPECT_EQ(m.SystemCount(), 4);
         EXPECT_EQ(m.units(2).lat, 51.5f);
         EXPECT_EQ(m.units(2).lon, 5);
       }},
      {"decimal comma and point; both separators in one number",
       {{"main.csv", OneFile({kNet, kCounts, "\"1\",\"2\",\"1\"", kUnit, kUnitHead,
                              UnitRow("1", "0,005"), UnitRow("2", "1.234,5")})}},
       CsvReadStatus::Complete,
       [](const NetworkModel& m, const NetFileExtras&) {
         EXPECT_EQ(m.units(1).lat, 0.005f);
         // With both marks in one number, reading ends at the second mark, so "1.234,5" gives
         // 1.234.
         EXPECT_EQ(m.units(2).lat, 1.234f);
       }},
      {"extra columns ignored; 11 fields passed over",
       {{"main.csv",
         OneFile({kNet, kCounts, "\"1\",\"2\",\"1\"", kUnit, kUnitHead, UnitRow("1", "10", ",\"x\",\"y\""),
                  "\"2\",\"short\",\"1\",\"9\",\"9\",\"0\",\"1\",\"FF\",\"0\",\"0\",\"\""})}},
       CsvReadStatus::Complete,
       [](const NetworkModel& m, const NetFileExtras&) {
         EXPECT_EQ(m.units(1).lat, 10);
         // The 11-field row is passed over, so unit 2 keeps its default name and latitude 0.
         EXPECT_EQ(m.units(2).lat, 0);
         EXPECT_EQ(str::Trim(m.units(2).name), "Station    2");
       }},
      {"rows in any order; a repeated id wins last",
       {{"main.csv", OneFile({kNet, kCounts, "\"1\",\"3\",\"1\"", kUnit, kUnitHead, UnitRow("3", "3"),
                              UnitRow("1", "1"), UnitRow("3", "33")})}},
       CsvReadStatus::Complete,
       [](const NetworkModel& m, const NetFileExtras&) {
         EXPECT_EQ(m.units(1).lat, 1);
         EXPECT_EQ(m.units(3).lat, 33);
         EXPECT_EQ(m.units(2).lat, 0);
         // The icon is stored one below the written column: 3 becomes 2.
         EXPECT_EQ(m.unitIcon(3), 2);  // icon 3
       }},
      {"lines before the first keyword change nothing",
       {{"main.csv", CrlfLines({kTitle, "\"12\",\"junk\"", "\"$Version\"", "\"4000\""})}},
       CsvReadStatus::Complete,
       [](const NetworkModel& m, const NetFileExtras&) { EXPECT_EQ(m.NetCount(), 25); }},
      {"a set without $Net keeps the sizes",
       {{"main.csv", OneFile({kUnit, kUnitHead, UnitRow("50", "7")})}},
       CsvReadStatus::Complete,
       [](const NetworkModel& m, const NetFileExtras&) {
         // Without $Net the default sizes of 50 units stay, so unit 50 can be read.
         EXPECT_EQ(m.UnitCount(), 50);
         EXPECT_EQ(m.units(50).lat, 7);
       }},
      {"include moved beside the main file; include inside an include",
       {{"main.csv", OneFile({"\"$Include\"", "\"c:\\gone\\part1.csv\""})},
        {"part1.csv", CrlfLines({kTitle, "\"$Include\"", "\"part2.csv\"", kNet, kCounts, "\"1\",\"2\",\"1\""})},
        {"part2.csv", CrlfLines({kTitle, kUnit, kUnitHead, UnitRow("2", "8")})}},
       CsvReadStatus::Complete,
       [](const NetworkModel& m, const NetFileExtras&) {
         // The included path's directory does not exist, so the file is found by name next to the
         // main file. The include inside part1 is read as well, and its unit row lands in the two
         // units that part1's $Net created.
         EXPECT_EQ(m.UnitCount(), 2);
         EXPECT_EQ(m.units(2).lat, 8);
       }},
      {"matrices: U3 and u3, an empty heading cell, empty cells",
       {{"main.csv",
         OneFile({kNet, kCounts, "\"2\",\"5\",\"3\"", "\"$NetRole\"", "\"Net/Unit\",\"\",\"5\",\"2\"",
                  "\"2\",\"2\",\"1\"", "\"1\",,\"3\"", "\"$NetSystem\"", "\"Net/Unit\"", "\"2\",\"3\",",
                  "\"$NetAntHeight\"", "\"Net/Unit\"", "\"2\",\"12,5\",\"0\"", "\"$NetAntAzt\"",
                  "\"Net/Unit\"", "\"2\",\"U3\",\"u4\"", "\"1\",\"\",\"45,5\"", "\"$NetAntElv\"",
                  "\"Net/Unit\"", "\"2\",\"U3\",\"-2,5\"", "\"1\",\"\",\"3\""})}},
       CsvReadStatus::Complete,
       [](const NetworkModel& m, const NetFileExtras&) {
         // Empty heading cells are dropped and the columns after them shift, so the $NetRole
         // columns are units 5 and 2. Row 2 gives roles 2 and 1, stored as 0x81 and 0x80. Row 1
         // has an empty cell for unit 5, which is no member (0), and "3" for unit 2, stored as
         // 0x82.
         EXPECT_EQ(m.netMember(2, 5), 0x81);
         EXPECT_EQ(m.netMember(2, 2), 0x80);
         EXPECT_EQ(m.netMember(1, 5), 0);
         EXPECT_EQ(m.netMember(1, 2), 0x82);
         // The $NetSystem heading lists no units, yet its cells reach units 5 and 2, so the
         // columns come from the $NetRole heading. An empty cell leaves system 1.
         EXPECT_EQ(m.netSystem(2, 5), 3);
         EXPECT_EQ(m.netSystem(2, 2), 1);
         EXPECT_EQ(m.netAntHeight(2, 5), 12.5f);
         EXPECT_EQ(m.netAntHeight(2, 2), 0);
         // "U3" and "u4" are read as 10003 and 10004, regardless of case, and "45,5" as 455
         // tenths.
         EXPECT_EQ(m.netAntAzimuth(2, 5), 10003);
         EXPECT_EQ(m.netAntAzimuth(2, 2), 10004);
         EXPECT_EQ(m.netAntAzimuth(1, 2), 455);
         // A "U3" tilt cell reads as 0, "-2,5" as -25 tenths, and "3" as 30.
         EXPECT_EQ(m.netAntTilt(2, 5), 0);
         EXPECT_EQ(m.netAntTilt(2, 2), -25);
         EXPECT_EQ(m.netAntTilt(1, 2), 30);
       }},
      {"without $NetRole the other matrices are not applied",
       {{"main.csv", OneFile({kNet, kCounts, "\"1\",\"2\",\"3\"", "\"$NetSystem\"", "\"Net/Unit\",\"1\"",
                              "\"1\",\"3\""})}},
       CsvReadStatus::Complete,
       [](const NetworkModel& m, const NetFileExtras&) { EXPECT_EQ(m.netSystem(1, 1), 1); }},
      {"a system number beyond the table is brought back to 1",
       {{"main.csv", OneFile({kNet, kCounts, "\"1\",\"2\",\"3\"", "\"$NetRole\"", "\"Net/Unit\",\"1\"",
                              "\"1\",\"99\"", "\"$NetSystem\"", "\"Net/Unit\"", "\"1\",\"9\""})}},
       CsvReadStatus::Complete,
       [](const NetworkModel& m, const NetFileExtras&) {
         // System 9 is beyond the three systems and is set back to 1. The written role 99 means
         // role 98, which is out of range and becomes 0, so the member value is plain 0x80.
         EXPECT_EQ(m.netSystem(1, 1), 1);
         EXPECT_EQ(m.netMember(1, 1), 0x80);  // role 98 -> 0
       }},
      {"style, coverage and system rows",
       {{"main.csv",
         OneFile({"\"$Style\"", "\"h\"", "\"2\",\"81\",\"FF\",\"1\"", "\"$Coverage\"", "\"h\"",
                  "\"1,5\",\"3\",\"FF00\",\"1\",\"F\",\"0,5\",\"70\",\"10\",\"20\",\"2\",\"1\",\"AB\",\"3\",\"4\"",
                  kNet, kCounts, "\"1\",\"1\",\"2\"", "\"$System\"", "\"h\"",
                  "\"2\",\"S2\",\"5,5\",\"1\",\"0,1\",\" OMNI.ANT \",\"6\",\"7\",\"-99\"",
                  "\"1\",\"S1\",\"5\",\"1\",\"0\",\"Yagi,Big.ANT\",\"6\",\"7\",\"-99\""})}},
       CsvReadStatus::Complete,
       [](const NetworkModel& m, const NetFileExtras& x) {
         // The $Style row gives the model selector and then three hex threshold bytes.
         EXPECT_EQ(x.modelSelector, 2);
         EXPECT_EQ(x.thresholds, (std::array<uint8_t, 3>{0x81, 0xFF, 1}));
         EXPECT_EQ(x.style.antAzt, 1.5f);
         EXPECT_EQ(x.style.area, 3);
         EXPECT_EQ(x.style.colorArea, 0xFF00);
         EXPECT_EQ(x.style.dMin, 0.5f);
         EXPECT_EQ(x.style.visualColor, 0xAB);
         EXPECT_EQ(x.style.targetH, 4);
         // System rows may come in any order and are placed by id.
         EXPECT_EQ(m.systems(2).txPower, 5.5f);
         EXPECT_EQ(m.systemExtraLoss(2), 0.1f);
         // Antenna names are trimmed and lower-cased. " OMNI.ANT " is stored as empty, and the
         // comma in "Yagi,Big.ANT" comes back as a point.
         EXPECT_EQ(m.systemAntenna(2), "");
         EXPECT_EQ(m.systemAntenna(1), "yagi.big.ant");
         EXPECT_EQ(m.systems(1).rxThreshold, -99);
       }},
      {"a file without any section is no network set",
       {{"main.csv", CrlfLines({"\"Name\",\"Lat\",\"Lon\"", "\"a\",\"1\",\"2\""})}},
       CsvReadStatus::Stopped, nullptr},
      {"a wrong version stops", {{"main.csv", CrlfLines({kTitle, "\"$Version\"", "\"3000\""})}},
       CsvReadStatus::Stopped, nullptr},
      {"a section before the version stops",
       {{"main.csv", CrlfLines({kTitle, kNet, kCounts, "\"1\",\"1\",\"1\""})}}, CsvReadStatus::Stopped, nullptr},
      {"a counts line of two fields stops", {{"main.csv", OneFile({kNet, kCounts, "\"1\",\"1\""})}},
       CsvReadStatus::Stopped, nullptr},
      {"a count of 0 stops", {{"main.csv", OneFile({kNet, kCounts, "\"1\",\"0\",\"1\""})}},
       CsvReadStatus::Stopped, nullptr},
      {"a unit row beyond the table stops",
       {{"main.csv", OneFile({kNet, kCounts, "\"1\",\"2\",\"1\"", kUnit, UnitRow("3", "1")})}},
       CsvReadStatus::Stopped, nullptr},
      {"a heading unit beyond the table stops",
       {{"main.csv", OneFile({kNet, kCounts, "\"1\",\"2\",\"1\"", "\"$NetRole\"", "\"Net/Unit\",\"3\""})}},
       CsvReadStatus::Stopped, nullptr},
      {"counts beyond the editor limits fail",
       {{"main.csv", OneFile({kNet, kCounts, "\"51\",\"2\",\"1\""})}}, CsvReadStatus::Failed, nullptr},
      {"a row id outside 16 bits fails", {{"main.csv", OneFile({"\"40000\",\"x\""})}}, CsvReadStatus::Failed,
       nullptr},
      {"a label style outside a byte fails",
       {{"main.csv", OneFile({kNet, kCounts, "\"1\",\"1\",\"1\"", kUnit,
                              "\"1\",\"U\",\"1\",\"1\",\"1\",\"0\",\"1\",\"FF\",\"256\",\"0\",\"\",\"0\""})}},
       CsvReadStatus::Failed, nullptr},
      {"a matrix net beyond the table fails",
       {{"main.csv", OneFile({kNet, kCounts, "\"1\",\"1\",\"1\"", "\"$NetRole\"", "\"Net/Unit\",\"1\"",
                              "\"2\",\"1\""})}},
       CsvReadStatus::Failed, nullptr},
      {"a set that includes itself without end fails",
       {{"main.csv", OneFile({"\"$Include\"", "\"main.csv\""})}}, CsvReadStatus::Failed, nullptr},
  };
  // Each case reads into a copy of the model and fresh extras, so the globals are not changed.
  // Every status other than complete must carry an error text, and the files are removed so the
  // next case starts clean.
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [name, content] : c.files) WriteBytes(dir + name, content);
    NetworkModel m = gModel;
    NetFileExtras x;
    // The decoder fills the given model and extras; ReadNetCsvSet is the call that applies a set
    // to the globals.
    CsvReadResult r = DecodeNetCsvSet(dir + "main.csv", m, x);
    EXPECT_EQ(r.status, c.status) << r.error;
    if (c.status != CsvReadStatus::Complete) {
      EXPECT_FALSE(r.error.empty());
    }
    if (c.check && r.status == CsvReadStatus::Complete) c.check(m, x);
    for (const auto& [name, content] : c.files) std::remove((dir + name).c_str());
  }
}

// A cycle of includes fails at once with the message of too many included
// files: no file of the cycle is read a second time (each file lists one
// picture, so the pictures count the files read). The same file included
// along two branches is no cycle.
TEST_F(CsvTest, IncludeCyclesFailAtOnce) {
  // Each file lists its own picture, so the picture list shows which files were read and in what
  // order.
  const std::string inc = "\"$Include\"";
  // Builds an included file with one picture and one include.
  auto part = [&](const std::string& name, const std::string& includes) {
    return CrlfLines({kTitle, "\"$Picture\"", "\"" + name + ".bmp\"", inc, "\"" + includes + "\""});
  };
  const struct {
    const char* name;
    std::map<std::string, std::string> files;
    CsvReadStatus status;
    std::vector<std::string> pictures;
  } cases[] = {
      {"itself", {{"main.csv", OneFile({"\"$Picture\"", "\"main.bmp\"", inc, "\"main.csv\""})}},
       CsvReadStatus::Failed, {"main.bmp"}},
      {"itself under another spelling",
       {{"main.csv", OneFile({"\"$Picture\"", "\"main.bmp\"", inc, "\"./MAIN.CSV\""})}},
       CsvReadStatus::Failed, {"main.bmp"}},
      {"A includes B includes A",
       {{"main.csv", OneFile({"\"$Picture\"", "\"main.bmp\"", inc, "\"b.csv\""})},
        {"b.csv", part("b", "main.csv")}},
       CsvReadStatus::Failed, {"main.bmp", "b.bmp"}},
      {"a cycle below the main file",
       {{"main.csv", OneFile({"\"$Picture\"", "\"main.bmp\"", inc, "\"b.csv\""})},
        {"b.csv", part("b", "c.csv")},
        {"c.csv", part("c", "b.csv")}},
       CsvReadStatus::Failed, {"main.bmp", "b.bmp", "c.bmp"}},
      {"two branches that include the same file",
       {{"main.csv", OneFile({"\"$Picture\"", "\"main.bmp\"", inc, "\"b.csv\"", "\"c.csv\""})},
        {"b.csv", part("b", "d.csv")},
        {"c.csv", part("c", "d.csv")},
        {"d.csv", CrlfLines({kTitle, "\"$Picture\"", "\"d.bmp\"", kNet, kCounts, "\"1\",\"2\",\"1\""})}},
       CsvReadStatus::Complete, {"main.bmp", "b.bmp", "c.bmp", "d.bmp", "d.bmp"}},
  };
  // A cycle fails as soon as a file already on the include path comes up again; "./MAIN.CSV"
  // counts as main.csv. In the two-branch case d.csv is read once along each branch, so d.bmp
  // appears twice, and the read completes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [name, content] : c.files) WriteBytes(dir + name, content);
    NetworkModel m = gModel;
    NetFileExtras x;
    CsvReadResult r = DecodeNetCsvSet(dir + "main.csv", m, x);
    EXPECT_EQ(r.status, c.status) << r.error;
    EXPECT_EQ(x.pictures, c.pictures);
    if (c.status == CsvReadStatus::Failed) {
      // The exact error text for too many included files.
      EXPECT_EQ(r.error, "Te veel ingesloten bestanden");
    } else {
      // Only d.csv holds a $Net section, and it sets two units.
      EXPECT_EQ(m.UnitCount(), 2);
    }
    for (const auto& [name, content] : c.files) std::remove((dir + name).c_str());
  }
}

// Every colour value survives a write and a read, negative ones included;
// eight digits read as the whole 32-bit value, fewer keep the low 24 bits.
TEST_F(CsvTest, ColoursRoundTrip) {
  // Includes values above 24 bits and negative values, to test the eight-digit form.
  const int32_t colours[] = {0,          0xFF,       0xFFFF,      0xFFFFFF,   0x1000000,
                             0xFFFFFFF,  0x10000000, 0x7FFFFFFF,  -1,         INT32_MIN,
                             static_cast<int32_t>(0x80000005u), static_cast<int32_t>(0xFF000000u)};
  // One unit per colour, all at 50/4 so every unit is written.
  InitNetwork(1, static_cast<int16_t>(std::size(colours)), 1);
  for (size_t k = 0; k < std::size(colours); ++k) {
    const int16_t u = static_cast<int16_t>(k + 1);
    gUnits(u).lat = 50;
    gUnits(u).lon = 4;
    gUnits(u).foreColor = colours[k];
    // Back colours run in reverse order, so each unit pairs two different values.
    gUnits(u).backColor = colours[std::size(colours) - 1 - k];
  }
  for (size_t k = 0; k < std::size(colours); ++k) {
    SCOPED_TRACE(k);
    gStyle.colorArea = colours[k];
    // The three style colours are offset by one and two places, so each round writes three
    // different values.
    gStyle.colorContour = colours[(k + 1) % std::size(colours)];
    gStyle.visualColor = colours[(k + 2) % std::size(colours)];
    const CoverageStyle style = gStyle;
    const auto units = gModel.units;
    ASSERT_EQ(Write(dir + "c.csv"), CsvWriteResult::Written);
    gStyle = CoverageStyle{};
    // One unit and a default style force the read to restore all twelve units and every colour.
    InitNetwork(1, 1, 1);
    std::vector<std::string> pictures;
    CsvReadResult r = ReadNetCsvSet(dir + "c.csv", pictures);
    ASSERT_EQ(r.status, CsvReadStatus::Complete) << r.error;
    EXPECT_EQ(gStyle.colorArea, style.colorArea);
    EXPECT_EQ(gStyle.colorContour, style.colorContour);
    EXPECT_EQ(gStyle.visualColor, style.visualColor);
    ASSERT_EQ(gModel.UnitCount(), static_cast<int>(std::size(colours)));
    for (int16_t u = 1; u <= gModel.UnitCount(); ++u) {
      EXPECT_EQ(gUnits(u).foreColor, units(u).foreColor) << u;
      EXPECT_EQ(gUnits(u).backColor, units(u).backColor) << u;
    }
  }

  // Lower case and surrounding blanks are accepted, and an empty field reads as 0. With seven
  // digits only the low 24 bits count: 0x1ABCDEF becomes 0xABCDEF, and 0x1000000 becomes 0.
  const struct { const char* text; int32_t colour; } read[] = {
      {"FF000000", static_cast<int32_t>(0xFF000000u)}, {"ff000000", static_cast<int32_t>(0xFF000000u)},
      {"80000005", static_cast<int32_t>(0x80000005u)}, {"00FF0000", 0xFF0000},
      {" FFFFFFFF ", -1},                              {"FF", 0xFF},
      {"1000000", 0},                                  {"1ABCDEF", 0xABCDEF},
      {"", 0},
  };
  for (const auto& c : read) {
    WriteBytes(dir + "r.csv", OneFile({kNet, kCounts, "\"1\",\"1\",\"1\"", kUnit, kUnitHead,
                                       "\"1\",\"U\",\"1\",\"1\",\"1\",\"0\",\"1\",\"" +
                                           std::string(c.text) + "\",\"0\",\"0\",\"\",\"0\""}));
    NetworkModel m = gModel;
    NetFileExtras x;
    ASSERT_EQ(DecodeNetCsvSet(dir + "r.csv", m, x).status, CsvReadStatus::Complete) << c.text;
    EXPECT_EQ(m.units(1).foreColor, c.colour) << c.text;
  }
}

// Under a semicolon set, the comma in "A,B" stays part of the name, and "4,5" reads as 4.5.
TEST_F(CsvTest, SemicolonSetIsSplitAtSemicolons) {
  WriteBytes(dir + "s.csv", OneFile({kNet, kCounts, "\"1\";\"2\";\"1\"", kUnit, kUnitHead,
                                     "\"2\";\"A,B\";\"1\";\"4,5\";\"5\";\"0\";\"1\";\"FF\";\"0\";\"0\";\"\";\"0\""},
                                    ";"));
  NetworkModel m = gModel;
  NetFileExtras x;
  ASSERT_EQ(DecodeNetCsvSet(dir + "s.csv", m, x).status, CsvReadStatus::Complete);
  EXPECT_EQ(m.UnitCount(), 2);
  EXPECT_EQ(str::Trim(m.units(2).name), "A,B");
  EXPECT_EQ(m.units(2).lat, 4.5f);
}

// Unit row 9 lies beyond the two units, so the read stops. The $Map line read before that is not
// applied either, so gMapFile keeps "net.map".
TEST_F(CsvTest, StoppedOrFailedReadLeavesTheModel) {
  BuildSmall();
  const NetworkModel before = gModel;
  WriteBytes(dir + "bad.csv", OneFile({"\"$Map\"", "\"other.map\"", kNet, kCounts, "\"1\",\"2\",\"1\"", kUnit,
                                       UnitRow("1", "9"), UnitRow("9", "1")}));
  std::vector<std::string> pictures;
  CsvReadResult r = ReadNetCsvSet(dir + "bad.csv", pictures);
  EXPECT_EQ(r.status, CsvReadStatus::Stopped);
  EXPECT_TRUE(gModel == before);
  EXPECT_EQ(gMapFile, "net.map");
  // A unit count of 99999 is beyond the editor limits, so the read fails, and the model again
  // stays as it was.
  WriteBytes(dir + "bad2.csv", OneFile({kNet, kCounts, "\"1\",\"99999\",\"1\""}));
  r = ReadNetCsvSet(dir + "bad2.csv", pictures);
  EXPECT_EQ(r.status, CsvReadStatus::Failed);
  EXPECT_TRUE(gModel == before);
}

// The longest lines the writer makes (a unit text of 32767 quotes and line
// breaks, a net data row over 2000 units) read back; a line beyond the
// network limit fails the read, naming its file and line, and leaves the model.
TEST_F(CsvTest, TheWritersLongestLinesReadBackAndLongerOnesFail) {
  // Every unit of the largest network is a member with a height, so the net data row spans all
  // units, the longest row the writer makes.
  InitNetwork(1, kMaxUnits, 1);
  // With every quote doubled, this text gives the longest unit line the writer makes.
  const std::string text(32767, '"');  // every quote doubled when written
  for (int u = 1; u <= kMaxUnits; ++u) {
    gUnits(u).lat = 50 + u * 0.001f;
    gUnits(u).lon = 5;
    gNetMember(1, u) = 0x80;
    gNetAntHeight(1, u) = 123.25f;
  }
  gUnitText(1) = text;
  ASSERT_EQ(Write(dir + "long.csv"), CsvWriteResult::Written);
  const NetworkModel saved = gModel;
  std::vector<std::string> pictures;
  CsvReadResult r = ReadNetCsvSet(dir + "long.csv", pictures);
  ASSERT_EQ(r.status, CsvReadStatus::Complete) << r.error;
  EXPECT_TRUE(gModel.netAntHeight == saved.netAntHeight);
  EXPECT_EQ(gUnitText(1), text);

  const NetworkModel before = gModel;
  const std::string path = dir + "toolong.csv";
  // The counts line is the seventh: title, $Version, 4000, separator, $Net, counts heading, then
  // this line, whose digits alone reach the limit and whose quotes take it over.
  WriteBytes(path, OneFile({kNet, kCounts, "\"1\",\"" + std::string(kMaxNetworkLineBytes, '2') + "\"", kUnit}));
  r = ReadNetCsvSet(path, pictures);
  EXPECT_EQ(r.status, CsvReadStatus::Failed);
  EXPECT_EQ(r.error, LineTooLongText(path, 7, kMaxNetworkLineBytes));
  EXPECT_TRUE(gModel == before);
}

// Bytes changed at random in the files of a written set: every read ends as
// complete, stopped or failed with a reason, never with an escaped error, and
// a complete read leaves no system or role outside its table.
TEST_F(CsvTest, ScrambledSetsNeverBreakTheReader) {
  // A fixed seed makes the 400 rounds the same on every run. Each round changes one to six bytes
  // of one file to characters that matter to the reader, then restores the file.
  BuildSmall();
  ASSERT_EQ(Write(dir + "z.csv"), CsvWriteResult::Written);
  const std::vector<std::string> names = {"z.csv", "z_Network.csv", "z_Unit.csv", "z_System.csv",
                                          "z_NetData.csv"};
  std::vector<std::string> good;
  for (const std::string& n : names) good.push_back(ReadBytes(dir + n));
  uint32_t seed = 777;
  // The shifts by 8 below skip the low bits of each value; sizeof(pool)-1 leaves out the
  // terminating zero.
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  const char pool[] = "\",;\r\n$0123456789-.Uu \x80\xFF";
  for (int round = 0; round < 400; ++round) {
    const size_t f = (next() >> 8) % names.size();
    std::string b = good[f];
    const int changes = 1 + static_cast<int>(next() % 6);
    for (int k = 0; k < changes; ++k)
      b[(next() >> 8) % b.size()] = pool[(next() >> 8) % (sizeof(pool) - 1)];
    WriteBytes(dir + names[f], b);
    NetworkModel m = gModel;
    NetFileExtras x;
    CsvReadResult r;
    // Decoding into a copy keeps each round independent of the last.
    ASSERT_NO_THROW(r = DecodeNetCsvSet(dir + "z.csv", m, x)) << round;
    if (r.status == CsvReadStatus::Complete) {
      // A complete read must leave every net system inside the system table and every role at 2 or
      // below.
      for (int16_t s : m.netSystem.data()) ASSERT_TRUE(m.systems.InRange(s)) << round;
      for (uint8_t v : m.netMember.data()) ASSERT_LE(v & kRoleMask, 2) << round;
    } else {
      EXPECT_FALSE(r.error.empty()) << round;
    }
    WriteBytes(dir + names[f], good[f]);
  }
}
