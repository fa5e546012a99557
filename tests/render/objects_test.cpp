// Label files, track files and object text files drawn on small pictures in
// memory: what each line of a file draws, the library folders searched, and
// the lines passed over.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/colour_values.h"
#include "common/label_files.h"
#include "common/track_headers.h"
#include "core/helpers.h"
#include "core/task.h"
#include "draw/constants.h"
#include "gui_env.h"
#include "picture/target.h"
#include "render/objects.h"
#include "test_files.h"

namespace fs = std::filesystem;
using render::LabelRecord;

namespace {

constexpr int32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00, kWhite = 0xFFFFFF;

// A north-up map of 5..6 degrees east, 45..46 degrees north.
picture::PicGeo Geo(float west = 5, float east = 6, float south = 45, float north = 46) {
  picture::PicGeo g;
  g.Pictype = 1;
  g.lon = {west, east, east, west};
  g.lat = {north, north, south, south};
  return g;
}

int32_t Pixel(const picture::MemoryPicture& pic, int x, int y) {
  const QRgb c = pic.Image().pixel(x, y);
  return qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16);
}

int CountColour(const picture::MemoryPicture& pic, int32_t rgb) {
  const QImage img = pic.Image();
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (Pixel(pic, x, y) == rgb) ++n;
  return n;
}

int CountNotWhite(const picture::MemoryPicture& pic) {
  const QImage img = pic.Image();
  return img.width() * img.height() - CountColour(pic, kWhite);
}

class ObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "objects-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    gBusy = 1;
  }
  void TearDown() override {
    gBusy = 0;
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string p = dir_ + "/" + name;
    WriteBytes(p, bytes);
    return p;
  }
  // A track file of the object editor's layout.
  static std::string Track(int width, int colour, const std::vector<std::string>& points, int count = -1) {
    std::string s = "Track\n2\n3\n4\n0," + std::to_string(width) + "," + std::to_string(colour) + ",x\n";
    s += std::to_string(count < 0 ? static_cast<int>(points.size()) : count) + "\n";
    for (const std::string& p : points) s += p + "\n";
    return s;
  }
  render::ObjectInputs Inputs() const {
    render::ObjectInputs in;
    in.programFolder = dir_ + "/prog";
    in.objectDrive = dir_ + "/lib/";
    in.labelStyle.font.Name = "DejaVu Sans";
    in.labelStyle.font.Size = 8;
    return in;
  }
  std::string dir_;
};

// --- Reading label files --------------------------------------------------------

TEST_F(ObjectsTest, LabelHeaderInAnyCaseKeepsLongitudesAndARecordFirstNegatesThem) {
  struct Case {
    const char* text;
    float lon;
  } cases[] = {
      {"Kestavo Labels\nFF,45.5,5.5,A\n", 5.5f},
      {"KESTAVO labels\nFF,45.5,5.5,A\n", 5.5f},
      {"kestaXYZ\nFF,45.5,5.5,A\n", 5.5f},
      {"Kest\nFF,45.5,5.5,A\n", -5.5f},
      {"FF,45.5,73.6,A\n", -73.6f},
  };
  for (const Case& c : cases) {
    const render::LabelFileContent f = render::DecodeLabelFile(c.text);
    ASSERT_EQ(f.records.size(), 1u) << c.text;
    EXPECT_FLOAT_EQ(f.records[0].lon, c.lon) << c.text;
    EXPECT_EQ(f.badLine, 0) << c.text;
  }
}

// The label files every label reader runs: the map draws the record east of
// Greenwich after the header, west of it in a file without the header.
TEST_F(ObjectsTest, LabelFilesOfTheSharedTable) {
  for (const labelfiles::LabelFile& c : labelfiles::Files()) {
    SCOPED_TRACE(c.what);
    const render::LabelFileContent f = render::DecodeLabelFile(c.bytes);
    ASSERT_EQ(f.records.size(), 1u);
    EXPECT_EQ(f.records[0].name, labelfiles::kName);
    EXPECT_FLOAT_EQ(f.records[0].lat, static_cast<float>(labelfiles::kLat));
    EXPECT_FLOAT_EQ(f.records[0].lon, static_cast<float>(c.header ? labelfiles::kLon : -labelfiles::kLon));
    EXPECT_EQ(f.badLine, 0);
  }
}

// A label beyond 90 latitude or 360 longitude either way, as the file gives
// it, is no position: its line is passed over and named, and the record
// after it still read; within both it reads as written (negated in a file
// without the header).
TEST_F(ObjectsTest, ALabelBeyond90LatitudeOr360LongitudeIsNoPosition) {
  for (const labelfiles::LabelPosition& p : labelfiles::Positions()) {
    for (const bool header : {true, false}) {
      SCOPED_TRACE(std::string(p.lat) + " " + p.lon + (header ? " with the header" : " without it"));
      const std::string text =
          (header ? "Kestavo Labels\r\n" : "") + labelfiles::PositionRecord(p) + "\r\nFF,52,5,Na,0,-1\r\n";
      const render::LabelFileContent f = render::DecodeLabelFile(text);
      ASSERT_EQ(f.records.size(), p.position ? 2u : 1u);
      EXPECT_EQ(f.records.back().name, "Na");
      EXPECT_EQ(f.badLine, p.position ? 0 : (header ? 2 : 1));
      if (!p.position) continue;
      EXPECT_FLOAT_EQ(f.records[0].lat, std::strtof(p.lat, nullptr));
      EXPECT_FLOAT_EQ(f.records[0].lon, (header ? 1 : -1) * std::strtof(p.lon, nullptr));
    }
  }
}

// A CR alone among CR LF line ends ends a record in the map's label drawing
// as in every label reader: every label is drawn, each in its own colour and
// without a box of another's colour, and nothing is passed over.
TEST_F(ObjectsTest, ACrAloneNeverJoinsTwoLabels) {
  const std::string bytes =
      "Kestavo Labels\r\nFF,42.6083,1.5725,Casa_mx,0,-1\r\nFF00,42.5700,1.5200,West_mx,0,-1\r"
      "FF0000,42.6400,1.6400,Oost_mx,0,-1\r\nC000C0,42.5900,1.5000,Vier_mx,0,-1\r\n";
  const render::LabelFileContent f = render::DecodeLabelFile(bytes);
  std::vector<std::string> names;
  for (const LabelRecord& r : f.records) {
    names.push_back(r.name);
    EXPECT_EQ(r.background, "-1") << r.name;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Casa_mx", "West_mx", "Oost_mx", "Vier_mx"}));
  EXPECT_EQ(f.badLine, 0);

  picture::MemoryPicture pic(201, 201, Geo(1.45f, 1.70f, 42.50f, 42.70f));
  const std::string path = Write("andorra.dat", bytes);
  EXPECT_FALSE(render::DrawLabelFile(pic, path, false, render::LabelStyle{}).has_value());
  float x = 0, y = 0;
  ASSERT_TRUE(pic.LonLatToXY(1.64f, 42.64f, x, y));
  EXPECT_EQ(Pixel(pic, static_cast<int>(x) - 2, static_cast<int>(y)), kBlue);  // Oost's cross
  ASSERT_TRUE(pic.LonLatToXY(1.52f, 42.57f, x, y));
  EXPECT_EQ(Pixel(pic, static_cast<int>(x) - 2, static_cast<int>(y)), kGreen);  // West's cross
  // No box under West's name.
  EXPECT_EQ(Pixel(pic, static_cast<int>(x) + 8, static_cast<int>(y) + 4) == kBlue, false);
}

// Every colour the programs write in hex reads back in a label file: its
// lowest 24 bits are drawn, the negative ones of the station export included.
TEST_F(ObjectsTest, LabelColoursAsTheProgramsWriteThem) {
  for (const int32_t v : colourvalues::Values()) {
    const std::string hex = helpers::HexText(static_cast<uint32_t>(v));
    SCOPED_TRACE(hex);
    const render::LabelFileContent f = render::DecodeLabelFile("Kestavo Labels\n" + hex + ",45.5,5.5,A,0," + hex + "\n");
    ASSERT_EQ(f.records.size(), 1u);
    EXPECT_EQ(f.records[0].colour, v & 0xFFFFFF);
    EXPECT_EQ(ReadHexValue(f.records[0].background), v);
  }
}

TEST_F(ObjectsTest, LabelFieldsQuotedCommasPlacementAndBackground) {
  const render::LabelFileContent f = render::DecodeLabelFile(
      "Kestavo Labels\r\n"
      "ff0000,45.1,5.2,\"Wheeler, Peak\",4,-1,extra,fields\r\n"
      "FF,45.2,5.3,  Ely  ,7,00FF00\r\n"
      "FF,45.3,5.4\r\n"
      "FF,45.4\r\n");
  ASSERT_EQ(f.records.size(), 3u);
  EXPECT_EQ(f.records[0].colour, kBlue);
  EXPECT_EQ(f.records[0].name, "Wheeler, Peak");
  EXPECT_EQ(f.records[0].placement, 4);
  EXPECT_EQ(f.records[0].background, "-1");
  EXPECT_EQ(f.records[1].name, "Ely");
  EXPECT_EQ(f.records[1].placement, 0);  // any other value acts as 0
  EXPECT_EQ(f.records[1].background, "00FF00");
  EXPECT_EQ(f.records[2].name, "");
  EXPECT_EQ(f.records[2].line, 4);
}

TEST_F(ObjectsTest, BadLabelRecordsArePassedOverAndTheRestIsRead) {
  struct Case {
    const char* bad;
  } cases[] = {
      {"123456789,45.2,5.2,Colour beyond 32 bits"},
      {"FF,abc,5.2,Latitude unreadable"},
      {"FF,45.2,1e999,Longitude beyond any number"},
      {"FF,45.2,5.2,Box beyond 32 bits,0,1FFFFFFFF"},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("Kestavo Labels\nFF,45.1,5.1,Before\n") + c.bad + "\nFF,45.3,5.3,After\n";
    const render::LabelFileContent f = render::DecodeLabelFile(text);
    ASSERT_EQ(f.records.size(), 2u) << c.bad;
    EXPECT_EQ(f.records[1].name, "After");
    EXPECT_EQ(f.badLine, 3) << c.bad;
  }
  // A colour of exactly 32 bits is read (its lowest 24 bits drawn); the
  // program's own list never reads its sixth field.
  const render::LabelFileContent own =
      render::DecodeLabelFile("FFFFFFFF,45.1,5.1,A,0,1FFFFFFFF\n", /*ownList=*/true);
  ASSERT_EQ(own.records.size(), 1u);
  EXPECT_EQ(own.records[0].colour, kWhite);
}

TEST_F(ObjectsTest, CitiesPathsLieInTheProgramFolder) {
  bool own = false;
  EXPECT_EQ(render::ResolveLabelPath("CITIES.DAT", "/prog", own), "/prog/CITIES.DAT");
  EXPECT_TRUE(own);
  EXPECT_EQ(render::ResolveLabelPath("citiesold.dat", "/prog/", own), "/prog/citiesold.dat");
  EXPECT_FALSE(own);
  EXPECT_EQ(render::ResolveLabelPath("/data/labels.dat", "/prog", own), "/data/labels.dat");
  EXPECT_FALSE(own);
}

// --- Drawing label files ---------------------------------------------------------

TEST_F(ObjectsTest, CrossCoversFivePixelsEachWayAndPlacementFourHasNone) {
  picture::MemoryPicture pic(101, 101, Geo());
  float x = 0, y = 0;
  ASSERT_TRUE(pic.LonLatToXY(5.5f, 45.5f, x, y));
  const int px = static_cast<int>(x), py = static_cast<int>(y);
  render::LabelStyle style;
  LabelRecord r;
  r.colour = kRed;
  r.lat = 45.5f;
  r.lon = 5.5f;
  render::DrawLabelRecords(pic, {r}, false, style);
  EXPECT_EQ(Pixel(pic, px - 2, py), kRed);
  EXPECT_EQ(Pixel(pic, px + 2, py), kRed);
  EXPECT_EQ(Pixel(pic, px + 3, py), kWhite);
  EXPECT_EQ(Pixel(pic, px, py - 2), kRed);
  EXPECT_EQ(Pixel(pic, px, py + 2), kRed);
  EXPECT_EQ(Pixel(pic, px, py + 3), kWhite);
  EXPECT_EQ(CountNotWhite(pic), 9);

  picture::MemoryPicture centred(101, 101, Geo());
  r.placement = 4;
  render::DrawLabelRecords(centred, {r}, false, style);
  EXPECT_EQ(CountNotWhite(centred), 0);
}

TEST_F(ObjectsTest, BoxesByFieldSixAndTheTransparentSetting) {
  float x = 0, y = 0;
  picture::MemoryPicture probe(101, 101, Geo());
  ASSERT_TRUE(probe.LonLatToXY(5.5f, 45.5f, x, y));
  const int px = static_cast<int>(x), py = static_cast<int>(y);
  LabelRecord r;
  r.colour = kRed;
  r.lat = 45.5f;
  r.lon = 5.5f;
  r.name = "W";
  struct Case {
    const char* background;
    bool ownList;
    bool transparent;
    int32_t boxCorner;  // colour at the far corner of the text box
  } cases[] = {
      {"", false, true, kWhite},        // default background, transparent
      {"", false, false, 0xFFFF00},     // complement of red
      {"-1", false, false, kWhite},     // no box even when not transparent
      {"FF0000", false, true, kBlue},   // a box of its own colour
      {"FF0000", true, true, kWhite},   // the own list ignores field 6
      {"FF0000", true, false, 0xFFFF00},
  };
  for (const Case& c : cases) {
    picture::MemoryPicture pic(101, 101, Geo());
    render::LabelStyle style;
    style.font.Name = "DejaVu Sans";
    style.transparent = c.transparent;
    r.background = c.background;
    render::DrawLabelRecords(pic, {r}, c.ownList, style);
    const double w = pic.DrawingCanvas().TextWidth("W"), h = pic.DrawingCanvas().TextHeight("W");
    EXPECT_EQ(Pixel(pic, px + static_cast<int>(w), py + static_cast<int>(h)), c.boxCorner)
        << c.background << " own " << c.ownList << " transparent " << c.transparent;
  }
}

TEST_F(ObjectsTest, RecordJustOutsideThePictureDrawsNothing) {
  picture::MemoryPicture pic(101, 101, Geo());
  LabelRecord r;
  r.colour = kRed;
  r.lat = 45.5f;
  r.lon = 4.99f;  // its label would reach into the picture
  r.name = "Outside but long enough to reach in";
  render::DrawLabelRecords(pic, {r}, false, render::LabelStyle{});
  EXPECT_EQ(CountNotWhite(pic), 0);
}

TEST_F(ObjectsTest, LabelFileWithABadLineDrawsTheRestAndNamesTheLine) {
  const std::string path = Write("labels.dat",
                                 "Kestavo Labels\nFF,45.25,5.25,,0,-1\n123456789,45.5,5.5,Bad\nFF,45.75,5.75,,0,-1\n");
  picture::MemoryPicture pic(101, 101, Geo());
  const std::optional<render::SkippedRecord> s = render::DrawLabelFile(pic, path, false, render::LabelStyle{});
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(*s, (render::SkippedRecord{path, 3}));
  EXPECT_EQ(CountColour(pic, kRed), 18);  // two crosses
  EXPECT_NE(render::SkippedRecordText(*s).find(path), std::string::npos);
  EXPECT_NE(render::SkippedRecordText(*s).find(" 3 "), std::string::npos);

  picture::MemoryPicture none(101, 101, Geo());
  EXPECT_FALSE(render::DrawLabelFile(none, dir_ + "/missing.dat", false, render::LabelStyle{}).has_value());
  EXPECT_FALSE(render::DrawLabelFile(none, Write("header.dat", "Kestavo Labels\n"), false, {}).has_value());
  EXPECT_EQ(CountNotWhite(none), 0);
}

// A label file is read line by line and each record drawn as it is read, up
// to the object editor's line cap: a file going on past the cap is cut there
// and the cut is said in the editor's words, before any line passed over; a
// line too long within the cap ends the reading first. The cap is lowered
// here to show where the reading stops; the last row keeps the real cap.
TEST_F(ObjectsTest, ALabelFileIsReadUpToTheObjectFileCapAndTheCutIsSaid) {
  const auto records = [](int from, int count) {
    std::string s;
    for (int i = from; i < from + count; ++i) {
      const std::string at = std::to_string(45.1 + 0.08 * i) + "," + std::to_string(5.1 + 0.08 * i);
      s += "FF," + at + ",,0,-1\n";
    }
    return s;
  };
  const std::string header = "Kestavo Labels\n";
  const std::string bad = "123456789,45.5,5.5,Bad\n";  // a colour beyond 32 bits
  const std::string tooLong = std::string(kMaxTextLineBytes + 1, '4') + "\n";
  std::string sameSpot = header;
  for (int32_t i = 0; i < render::kObjectFileMaxLines; ++i) sameSpot += "FF,45.5,5.5,,0,-1\n";
  struct Case {
    const char* what;
    std::string text;
    int32_t maxLines;
    std::optional<render::SkippedRecord> skipped;  // file name filled in below
    int crosses;
  };
  const Case cases[] = {
      {"cut after the cap", header + records(0, 10), 4, render::SkippedRecord{"", 4, false, true}, 3},
      {"exactly the cap", header + records(0, 3), 4, std::nullopt, 3},
      {"the cut before a bad line", header + bad + records(1, 5), 4, render::SkippedRecord{"", 4, false, true}, 2},
      {"a bad line within the cap", header + bad + records(1, 2), 4, render::SkippedRecord{"", 2}, 2},
      {"a line too long within the cap", header + records(0, 2) + tooLong + records(3, 2), 4,
       render::SkippedRecord{"", 4, true}, 2},
      {"a line too long past the cap", header + records(0, 3) + tooLong, 4, render::SkippedRecord{"", 4, false, true},
       3},
      {"the object editor's cap", sameSpot + records(0, 1), render::kObjectFileMaxLines,
       render::SkippedRecord{"", render::kObjectFileMaxLines, false, true}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Write("capped.dat", c.text);
    picture::MemoryPicture pic(101, 101, Geo());
    const std::optional<render::SkippedRecord> s =
        render::DrawLabelFile(pic, path, false, render::LabelStyle{}, c.maxLines);
    std::optional<render::SkippedRecord> expected = c.skipped;
    if (expected) expected->file = path;
    EXPECT_EQ(s, expected);
    EXPECT_EQ(CountColour(pic, kRed), 9 * c.crosses);
    const render::LabelFileContent content = render::DecodeLabelFile(c.text, false, c.maxLines);
    EXPECT_EQ(content.cutAfter, expected && expected->cut ? expected->line : 0);
    EXPECT_LE(content.records.size(), static_cast<size_t>(c.maxLines));
  }
  // The cut in the words of the object editor's files.
  EXPECT_EQ(render::SkippedRecordText(render::SkippedRecord{"a.dat", render::kObjectFileMaxLines, false, true}),
            "Bestand te lang: alleen de eerste 32768 regels zijn gelezen: a.dat");
}

// --- Library folders ---------------------------------------------------------------

TEST_F(ObjectsTest, TileFoldersOfAPictureInSearchOrder) {
  // A drive letter (the setting's default) or an empty setting names no
  // folder of its own: the tiles lie under the program's object folder, and
  // the root of the file system is never searched.
  for (const char* drive : {"C", "", "  d "}) {
    const std::vector<std::string> f = render::ObjectFolders("/prog", drive, Geo(5.2f, 7.7f, 45.1f, 46.6f));
    const std::vector<std::string> expected = {
        "/prog/object/",
        "/prog/object/E005/N45/", "/prog/object/E005/N46/", "/prog/object/E006/N45/",
        "/prog/object/E006/N46/", "/prog/object/E007/N45/", "/prog/object/E007/N46/",
    };
    EXPECT_EQ(f, expected) << "'" << drive << "'";
  }
  EXPECT_EQ(render::ObjectDriveFolder("C"), "");
  EXPECT_EQ(render::ObjectDriveFolder(""), "");
  EXPECT_EQ(render::ObjectDriveFolder("/data/obj"), "/data/obj/");
}

TEST_F(ObjectsTest, TileFolderNamesAndTheLibraryRoot) {
  EXPECT_EQ(render::TileFolderName(-75, 45), "W075/N45/");
  EXPECT_EQ(render::TileFolderName(0, 0), "E000/N00/");
  EXPECT_EQ(render::TileFolderName(-1, -1), "W001/S01/");
  EXPECT_EQ(render::TileFolderName(180, 10), "W180/N10/");
  EXPECT_EQ(render::TileFolderName(-181, 10), "E179/N10/");
  struct Case {
    const char* drive;
    const char* second;
    const char* tile;
  } cases[] = {
      {" /lib/Object/ ", "/lib/Object/", "/lib/object/E005/N45/"},
      {"/lib/object", "/lib/object/", "/lib/object/E005/N45/"},
      {"/lib", "/lib/", "/lib/object/E005/N45/"},
      {"D:\\maps\\", "D:\\maps\\", "D:\\maps/object/E005/N45/"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> f = render::ObjectFolders("/prog", c.drive, Geo(5.2f, 5.7f, 45.1f, 45.6f));
    ASSERT_EQ(f.size(), 3u) << c.drive;
    EXPECT_EQ(f[1], c.second) << c.drive;
    EXPECT_EQ(f[2], c.tile) << c.drive;
  }
}

// --- Track files -----------------------------------------------------------------

TEST_F(ObjectsTest, RingsOfThreePointsAreFilledAndRingsOfTwoAreNot) {
  const std::string path = Write("F1rings.plt", Track(1, kRed,
                                                       {
                                                           "45.9,5.1,1", "45.9,5.4,0", "45.6,5.1,0",  // three
                                                           "45.3,5.6,1", "45.3,5.9,0",                // two
                                                       }));
  picture::MemoryPicture pic(101, 101, Geo());
  std::optional<render::SkippedRecord> skipped;
  ASSERT_TRUE(render::DrawTrackFile(pic, path, true, false, skipped));
  EXPECT_FALSE(skipped.has_value());
  EXPECT_EQ(Pixel(pic, 15, 15), kRed);
  EXPECT_EQ(CountColour(pic, kRed), CountNotWhite(pic));
  // Nothing of the two-point ring, nowhere near the first.
  for (int y = 60; y < 101; ++y)
    for (int x = 50; x < 101; ++x) ASSERT_EQ(Pixel(pic, x, y), kWhite) << x << "," << y;
}

TEST_F(ObjectsTest, RingAroundThePictureWithAllPointsOutsideIsNotFilled) {
  const std::string path =
      Write("F2big.plt", Track(1, kRed, {"47,4,1", "47,7,0", "44,7,0", "44,4,0"}));
  picture::MemoryPicture pic(101, 101, Geo());
  std::optional<render::SkippedRecord> skipped;
  ASSERT_TRUE(render::DrawTrackFile(pic, path, true, false, skipped));
  EXPECT_EQ(CountNotWhite(pic), 0);
}

TEST_F(ObjectsTest, LinesDrawTheSegmentsWithAnEndInside) {
  // In, out to the east, back in: both crossing segments are drawn; a
  // segment with both ends outside is not.
  const std::string path = Write(
      "L1cross.plt", Track(1, kBlue, {"45.5,5.5,1", "45.5,6.5,0", "45.2,6.5,0", "45.2,5.5,0", "44,4,1", "44,7,0"}));
  picture::MemoryPicture pic(101, 101, Geo());
  std::optional<render::SkippedRecord> skipped;
  ASSERT_TRUE(render::DrawTrackFile(pic, path, false, false, skipped));
  float x = 0, y = 0;
  pic.LonLatToXY(5.75f, 45.5f, x, y);
  EXPECT_EQ(Pixel(pic, static_cast<int>(x), static_cast<int>(y)), kBlue);
  pic.LonLatToXY(5.75f, 45.2f, x, y);
  EXPECT_EQ(Pixel(pic, static_cast<int>(x), static_cast<int>(y)), kBlue);
  // The east edge between the two crossings: the segment outside is not drawn.
  pic.LonLatToXY(6.0f, 45.35f, x, y);
  EXPECT_EQ(Pixel(pic, 100, static_cast<int>(y)), kWhite);
}

TEST_F(ObjectsTest, TrackHeadersThatDoNotQualifyDrawNothing) {
  struct Case {
    const char* name;
    std::string bytes;
    bool filled;
    bool drawn;
  } cases[] = {
      {"L1comma.plt", "Track,x\n2\n3\n4\n0,1,255\n2\n45.5,5.5,1\n45.6,5.6,0\n", false, false},
      {"L1short5.plt", "Track\n2\n3\n4\n0,1\n2\n45.5,5.5,1\n45.6,5.6,0\n", false, false},
      // The count line is not used: a filled ring of the points the file holds.
      {"F1zero.plt", "Track\n2\n3\n4\n0,1,255\n0\n45.9,5.1,1\n45.9,5.4,0\n45.6,5.1,0\n", true, true},
      {"L1zero.plt", "Track\n2\n3\n4\n0,1,255\n0\n45.5,5.5,1\n45.6,5.6,0\n", false, true},
  };
  for (const Case& c : cases) {
    picture::MemoryPicture pic(101, 101, Geo());
    std::optional<render::SkippedRecord> skipped;
    EXPECT_EQ(render::DrawTrackFile(pic, Write(c.name, c.bytes), c.filled, false, skipped), c.drawn) << c.name;
    EXPECT_EQ(CountNotWhite(pic) > 0, c.drawn) << c.name;
  }
}

// A picture that keeps every position it is asked to place.
class PositionsSeen : public picture::MemoryPicture {
 public:
  using MemoryPicture::MemoryPicture;
  bool LonLatToXY(float lon, float lat, float& x, float& y) const override {
    seen.emplace_back(lat, lon);
    return MemoryPicture::LonLatToXY(lon, lat, x, y);
  }
  mutable std::vector<std::pair<float, float>> seen;
};

// The shared table of track files drawn on the map: every point the file
// holds, whatever its count line and line ends say, and the first data line
// without a position named.
TEST_F(ObjectsTest, TrackFilesOfTheSharedTableDrawEveryPoint) {
  for (const trackheaders::TrackFile& t : trackheaders::Files()) {
    SCOPED_TRACE(t.what);
    PositionsSeen pic(101, 101, Geo());
    std::optional<render::SkippedRecord> skipped;
    EXPECT_TRUE(render::DrawTrackFile(pic, Write("L1table.plt", t.bytes), false, false, skipped));
    EXPECT_EQ(pic.seen.size(), t.points.size());
    for (size_t i = 0; i < t.points.size() && i < pic.seen.size(); ++i) {
      EXPECT_FLOAT_EQ(pic.seen[i].first, static_cast<float>(t.points[i].lat)) << i;
      EXPECT_FLOAT_EQ(pic.seen[i].second, static_cast<float>(t.points[i].lon)) << i;
    }
    EXPECT_EQ(skipped.has_value(), t.noPosition > 0);
  }
}

// A map across the antimeridian has its east edge beyond 180 (or its west
// edge beyond -180): a track written east of 180 (longitudes up to 360)
// draws on it as its copy written west of it, every point.
TEST_F(ObjectsTest, ATrackEastOf180DrawsAsItsCopyWestOfItOnAMapAcrossTheAntimeridian) {
  const std::string east = Write("L1east.plt", trackheaders::TrackAcrossTheAntimeridian(0));
  const std::string west = Write("L1west.plt", trackheaders::TrackAcrossTheAntimeridian(-360));
  for (const picture::PicGeo& geo : {Geo(179.6f, 181.2f), Geo(-180.4f, -178.8f)}) {
    SCOPED_TRACE(geo.lon[0]);
    std::vector<QImage> drawn;
    for (const std::string& path : {east, west}) {
      SCOPED_TRACE(path);
      PositionsSeen pic(161, 101, geo);
      std::optional<render::SkippedRecord> skipped;
      ASSERT_TRUE(render::DrawTrackFile(pic, path, false, false, skipped));
      EXPECT_FALSE(skipped.has_value());
      EXPECT_EQ(pic.seen.size(), 40u);
      EXPECT_GT(CountColour(pic, kRed), 40);
      drawn.push_back(pic.Image());
    }
    EXPECT_TRUE(drawn[0] == drawn[1]);
  }
}

// A track is drawn where the Earth has it on any picture: pixel for pixel as
// its ordinary copy (written -180 .. 180), however its longitudes are written
// - 0..360 across Greenwich, east of 180 or west of -180 across the
// antimeridian - and the ordinary copy of a track across 180 (179.98, 180.00,
// -179.98 ...) draws one line, none to the picture's edges: on north-up
// pictures and on pictures turned a quarter (corner 1 in the south-west).
TEST_F(ObjectsTest, ATrackDrawsAsItsOrdinaryCopyHoweverItsLongitudesAreWritten) {
  // 40 points 0.02 degree apart, 45.10 .. 45.88 N, from `first` (hundredths
  // of a degree) eastwards, each longitude written as `written` has it.
  using Written = int (*)(int);
  const auto track = [](int first, Written written) {
    std::vector<std::string> points;
    for (int i = 0; i < 40; ++i) {
      char line[64];
      std::snprintf(line, sizeof line, "%.2f,%.2f,%d,10", 45.10 + 0.02 * i, written(first + 2 * i) / 100.0, i == 0);
      points.push_back(line);
    }
    return Track(2, kBlue, points);
  };
  const Written ordinary = [](int h) { return h > 18000 ? h - 36000 : h; };
  const Written zeroTo360 = [](int h) { return h < 0 ? h + 36000 : h; };
  const Written westOfMinus180 = [](int h) { return h > 0 ? h - 36000 : h; };
  // (the turned pictures' edges put no point half way between two pixels,
  // where single-precision copies of a longitude might round either way)
  const auto turned = [](float west, float east) {
    picture::PicGeo g;
    g.Pictype = 2;
    g.lon = {west, west, east, east};
    g.lat = {45, 46, 46, 45};
    return g;
  };
  struct Case {
    const char* what;
    picture::PicGeo geo;
    int first;
    std::vector<Written> copies;
  };
  const Case cases[] = {
      {"across Greenwich", Geo(-0.8f, 0.8f), -38, {zeroTo360}},
      {"across Greenwich, turned", turned(-0.81f, 0.79f), -38, {zeroTo360}},
      {"across 180, the east edge beyond it", Geo(179.6f, 181.2f), 17962, {zeroTo360, westOfMinus180}},
      {"across 180, the west edge beyond -180", Geo(-180.4f, -178.8f), 17962, {zeroTo360, westOfMinus180}},
      {"across 180, turned", turned(179.59f, 181.19f), 17962, {zeroTo360, westOfMinus180}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto draw = [&](Written written) {
      PositionsSeen pic(161, 101, c.geo);
      std::optional<render::SkippedRecord> skipped;
      EXPECT_TRUE(render::DrawTrackFile(pic, Write("L1track.plt", track(c.first, written)), false, false, skipped));
      EXPECT_FALSE(skipped.has_value());
      EXPECT_EQ(pic.seen.size(), 40u);
      EXPECT_GT(CountColour(pic, kBlue), 40);
      return pic.Image();
    };
    const QImage copy = draw(ordinary);
    for (Written written : c.copies) EXPECT_TRUE(draw(written) == copy);
  }
}

// A long run of CRs between two points gives the drawing its turn (its busy
// and progress checks) without a point or a line passed over: both points
// are drawn and nothing is said.
TEST_F(ObjectsTest, ALongRunOfCrsInATrackDrawsBothPointsAndSaysNothing) {
  PositionsSeen pic(101, 101, Geo());
  std::optional<render::SkippedRecord> skipped;
  const std::string bytes = trackheaders::OziHeader("Altitude is in metre", "2") + "45.5,5.1,1,0\r" +
                            std::string(100000, '\r') + "45.5,5.9,0,0\r\n";
  ASSERT_TRUE(render::DrawTrackFile(pic, Write("L1run.plt", bytes), false, false, skipped));
  EXPECT_EQ(pic.seen.size(), 2u);
  EXPECT_FALSE(skipped.has_value());
}

// A track of 40 points whose count line says 3, and the same with a count of
// 0, draws its 40 points; a track of more than 9 999 points draws them all.
TEST_F(ObjectsTest, ATrackDrawsThePointsItHoldsWhateverItsCountLine) {
  std::vector<std::string> points;
  for (int i = 0; i < 40; ++i) points.push_back("45.5," + std::to_string(5.1 + i * 0.02) + ",0");
  for (int count : {3, 0, 40}) {
    SCOPED_TRACE(count);
    PositionsSeen pic(101, 101, Geo());
    std::optional<render::SkippedRecord> skipped;
    ASSERT_TRUE(render::DrawTrackFile(pic, Write("L1ozi40.plt", Track(1, kRed, points, count)), false, false, skipped));
    EXPECT_EQ(pic.seen.size(), 40u);
    float x = 0, y = 0;
    pic.LonLatToXY(5.85f, 45.5f, x, y);
    EXPECT_EQ(Pixel(pic, static_cast<int>(x), static_cast<int>(y)), kRed);
  }
  std::vector<std::string> many(10010, "45.5,5.5,0");
  PositionsSeen pic(101, 101, Geo());
  std::optional<render::SkippedRecord> skipped;
  ASSERT_TRUE(render::DrawTrackFile(pic, Write("L1many.plt", Track(1, kRed, many, 0)), false, false, skipped));
  EXPECT_EQ(pic.seen.size(), 10010u);
}

TEST_F(ObjectsTest, BadPointLinesArePassedOverAndTheRestIsDrawn) {
  const std::string path =
      Write("L3bad.plt", Track(1, kRed, {"45.5,5.1,1", "45.5,5.4,0", "north,5.5,0", "45.5,5.9,0"}));
  picture::MemoryPicture pic(101, 101, Geo());
  std::optional<render::SkippedRecord> skipped;
  ASSERT_TRUE(render::DrawTrackFile(pic, path, false, false, skipped));
  ASSERT_TRUE(skipped.has_value());
  EXPECT_EQ(skipped->line, 9);
  float x = 0, y = 0;
  pic.LonLatToXY(5.8f, 45.5f, x, y);
  EXPECT_EQ(Pixel(pic, static_cast<int>(x), static_cast<int>(y)), kRed);

  // A colour beyond 32 bits on line 5 leaves the file undrawn, reported.
  picture::MemoryPicture other(101, 101, Geo());
  std::optional<render::SkippedRecord> header;
  EXPECT_FALSE(render::DrawTrackFile(
      other, Write("L3colour.plt", "Track\n2\n3\n4\n0,1,99999999999\n2\n45.5,5.1,1\n45.5,5.4,0\n"), false, false,
      header));
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->line, 5);
  EXPECT_EQ(CountNotWhite(other), 0);
}

TEST_F(ObjectsTest, MaskModeByTheThirdLetterOfARealTrack) {
  // A real track (its count line promises more points than follow), drawn
  // filled over green: copy leaves its red, mask ANDs red into green: black.
  const std::string track = ReadBytes(std::string(KSV_TEST_DATA) + "/ozi/20070813_short.plt");
  ASSERT_FALSE(track.empty());
  const picture::PicGeo geo = Geo(3.742f, 3.748f, 47.463f, 47.467f);
  struct Case {
    const char* folder;
    const char* name;
    int32_t expected;
  } cases[] = {{"mask", "F1mlakes.plt", 0x000000}, {"copy", "f1Lakes.PLT", kRed}};
  for (const Case& c : cases) {
    Write(std::string(c.folder) + "/" + c.name, track);
    picture::MemoryPicture pic(200, 150, geo);
    pic.FillBox(0, 0, 199, 149, kGreen, true);
    const render::ObjectDrawResult r =
        render::DrawObjects(pic, dir_ + "/" + c.folder + "/F1*.plt", true, false, Inputs());
    EXPECT_EQ(r.filesDrawn, 1) << c.name;
    EXPECT_GT(CountColour(pic, c.expected), 20) << c.name;
    EXPECT_EQ(CountColour(pic, kGreen) + CountColour(pic, c.expected), 200 * 150) << c.name;
  }
}

TEST_F(ObjectsTest, PatternWithAFolderDrawsItsFirstMatchOnly) {
  Write("one/L1a.plt", Track(1, kRed, {"45.5,5.1,1", "45.5,5.4,0"}));
  Write("one/L1b.plt", Track(1, kBlue, {"45.5,5.6,1", "45.5,5.9,0"}));
  picture::MemoryPicture pic(101, 101, Geo());
  const render::ObjectDrawResult r = render::DrawObjects(pic, dir_ + "/one/L1*.plt", false, false, Inputs());
  EXPECT_EQ(r.filesDrawn, 1);
  EXPECT_GT(CountColour(pic, kRed), 0);
  EXPECT_EQ(CountColour(pic, kBlue), 0);
}

TEST_F(ObjectsTest, LibrarySearchDrawsEveryFolderAndReportsBadLinesPerFile) {
  Write("prog/object/L1prog.plt", Track(1, kRed, {"45.5,5.1,1", "45.5,5.4,0"}));
  Write("lib/object/E005/N45/l1TILE.PLT", Track(1, kBlue, {"45.2,5.1,1", "45.2,5.4,0", "x,y,0"}));
  Write("lib/labels.dat", "Kestavo Labels\n0,45.8,5.8,,0,-1\nFFFFFFFFF,1,1,bad\n");
  picture::MemoryPicture pic(101, 101, Geo(5.1f, 5.9f, 45.1f, 45.9f));
  render::ObjectDrawResult lines = render::DrawObjects(pic, "L1*.plt", false, false, Inputs());
  EXPECT_EQ(lines.filesDrawn, 2);
  EXPECT_GT(CountColour(pic, kRed), 0);
  EXPECT_GT(CountColour(pic, kBlue), 0);
  ASSERT_EQ(lines.skipped.size(), 1u);
  EXPECT_EQ(lines.skipped[0].line, 9);
  const render::ObjectDrawResult labels = render::DrawObjects(pic, "*.dat", false, false, Inputs());
  EXPECT_EQ(labels.filesDrawn, 1);
  ASSERT_EQ(labels.skipped.size(), 1u);
  EXPECT_EQ(labels.skipped[0].line, 3);
  EXPECT_EQ(CountColour(pic, 0), 9);

  // A stopped task searches nothing.
  gBusy = 0;
  picture::MemoryPicture stopped(101, 101, Geo(5.1f, 5.9f, 45.1f, 45.9f));
  EXPECT_EQ(render::DrawObjects(stopped, "L1*.plt", false, false, Inputs()).filesDrawn, 0);
}

TEST_F(ObjectsTest, ShowPositionsMarksTheVertices) {
  const std::string path = Write("L1pos.plt", Track(1, kRed, {"45.5,5.2,1", "45.5,5.8,0"}));
  picture::MemoryPicture pic(101, 101, Geo());
  std::optional<render::SkippedRecord> skipped;
  ASSERT_TRUE(render::DrawTrackFile(pic, path, false, true, skipped));
  float x = 0, y = 0;
  pic.LonLatToXY(5.2f, 45.5f, x, y);
  EXPECT_EQ(Pixel(pic, static_cast<int>(x), static_cast<int>(y) - 3), 0);  // black ring of radius 3
}

TEST_F(ObjectsTest, MarkedVerticesKeepTheTrackWidth) {
  // The same wide track with and without its vertices marked: the line
  // between the marks is as wide either way.
  const std::string path = Write("L1wide.plt", Track(5, kRed, {"45.5,5.1,1", "45.5,5.5,0", "45.5,5.9,0"}));
  int widths[2] = {0, 0};
  for (int marked = 0; marked < 2; ++marked) {
    picture::MemoryPicture pic(101, 101, Geo());
    std::optional<render::SkippedRecord> skipped;
    ASSERT_TRUE(render::DrawTrackFile(pic, path, false, marked == 1, skipped));
    float x = 0, y = 0;
    pic.LonLatToXY(5.7f, 45.5f, x, y);
    for (int row = 0; row < 101; ++row) widths[marked] += Pixel(pic, static_cast<int>(x), row) == kRed;
  }
  EXPECT_EQ(widths[0], 5);
  EXPECT_EQ(widths[1], widths[0]);
}

// --- Object text files --------------------------------------------------------------

TEST_F(ObjectsTest, ImportSectionsStyleLinesAndTexts) {
  const std::string path = Write("objects.txt",
                                 "45.5,5.5\n"  // before any section: ignored
                                 "  begin style  \n255,3,1,16777215\nEND\n"
                                 "BEGIN LINE\n45.8,5.1\n45.8,5.4\n"
                                 "Begin Line\n45.8,5.6\n45.8,5.9\nEND\n"
                                 "BEGIN NOTE\n45.3,5.5,WW\nEND\n");
  picture::MemoryPicture pic(101, 101, Geo());
  pic.FillBox(0, 0, 100, 100, kGreen, true);
  forms::Font font;
  font.Name = "DejaVu Sans";
  const render::ImportResult r = render::ImportObjectText(pic, path, font);
  EXPECT_TRUE(r.opened);
  EXPECT_EQ(r.blankLine, 0);
  EXPECT_FALSE(r.skipped.has_value());
  float x = 0, y = 0;
  pic.LonLatToXY(5.25f, 45.8f, x, y);
  // Red and 3 pixels wide.
  for (int dy = -1; dy <= 1; ++dy) EXPECT_EQ(Pixel(pic, static_cast<int>(x), static_cast<int>(y) + dy), kRed);
  // The second line does not join the first.
  pic.LonLatToXY(5.5f, 45.8f, x, y);
  EXPECT_EQ(Pixel(pic, static_cast<int>(x), static_cast<int>(y)), kGreen);
  // The note sits on a white box centred on its position; nothing at 45.5/5.5.
  pic.LonLatToXY(5.5f, 45.3f, x, y);
  const double w = pic.DrawingCanvas().TextWidth("WW"), h = pic.DrawingCanvas().TextHeight("WW");
  EXPECT_EQ(Pixel(pic, static_cast<int>(x - w / 2) + 1, static_cast<int>(y - h / 2) + 1), kWhite);
  EXPECT_GT(CountColour(pic, kRed), 0);
}

TEST_F(ObjectsTest, ABlankLineEndsTheImportAndIsReportedWhenLinesFollow) {
  const std::string path = Write("blank.txt",
                                 "BEGIN LINE\n45.8,5.1\n45.8,5.4\n\nBEGIN LINE\n45.2,5.1\n45.2,5.4\nEND\n");
  picture::MemoryPicture pic(101, 101, Geo());
  const render::ImportResult r = render::ImportObjectText(pic, path, forms::Font{});
  EXPECT_EQ(r.blankLine, 4);
  EXPECT_NE(render::BlankLineText(path, r.blankLine).find(" 4"), std::string::npos);
  float x = 0, y = 0;
  pic.LonLatToXY(5.25f, 45.2f, x, y);
  EXPECT_EQ(Pixel(pic, static_cast<int>(x), static_cast<int>(y)), kWhite);
  pic.LonLatToXY(5.25f, 45.8f, x, y);
  EXPECT_EQ(Pixel(pic, static_cast<int>(x), static_cast<int>(y)), 0);

  // Blank lines at the very end are no early end.
  const render::ImportResult tail =
      render::ImportObjectText(pic, Write("tail.txt", "BEGIN LINE\n45.8,5.1\n45.8,5.4\n\n\r\n"), forms::Font{});
  EXPECT_EQ(tail.blankLine, 0);
  EXPECT_FALSE(render::ImportObjectText(pic, dir_ + "/none.txt", forms::Font{}).opened);
}

// A line longer than the line reader takes ends the reading of a label file,
// a track file or an object text file: what came before it is drawn, and the
// record names the file and the line, before any line passed over earlier.
TEST_F(ObjectsTest, ALineTooLongEndsTheReadingAndIsNamed) {
  const std::string tooLong(kMaxTextLineBytes + 1, '4');
  const std::string labels = Write("long.dat", "Kestavo Labels\nFF,45.25,5.25,,0,-1\nbad\n" + tooLong + "\n");
  picture::MemoryPicture pic(101, 101, Geo());
  const std::optional<render::SkippedRecord> s = render::DrawLabelFile(pic, labels, false, render::LabelStyle{});
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(*s, (render::SkippedRecord{labels, 4, true}));
  EXPECT_EQ(render::SkippedRecordText(*s), LineTooLongText(labels, 4, kMaxTextLineBytes));
  EXPECT_EQ(CountColour(pic, kRed), 9);  // one cross
  EXPECT_EQ(render::DecodeLabelFile("Kestavo Labels\n" + tooLong).tooLongLine, 2);

  const std::string track =
      Write("L3long.plt", Track(1, kRed, {"45.5,5.1,1", "north,5.5,0", "45.5,5.4,0", tooLong, "45.5,5.9,0"}));
  picture::MemoryPicture lines(101, 101, Geo());
  std::optional<render::SkippedRecord> skipped;
  ASSERT_TRUE(render::DrawTrackFile(lines, track, false, false, skipped));
  ASSERT_TRUE(skipped.has_value());
  EXPECT_EQ(*skipped, (render::SkippedRecord{track, 10, true}));
  float x = 0, y = 0;
  lines.LonLatToXY(5.2f, 45.5f, x, y);
  EXPECT_EQ(Pixel(lines, static_cast<int>(x), static_cast<int>(y)), kRed);
  lines.LonLatToXY(5.8f, 45.5f, x, y);
  EXPECT_EQ(Pixel(lines, static_cast<int>(x), static_cast<int>(y)), kWhite);

  const std::string text = Write("long.txt", "BEGIN LINE\n45.8,5.1\n45.8,5.4\n" + tooLong + "\n45.2,5.4\nEND\n");
  picture::MemoryPicture drawn(101, 101, Geo());
  const render::ImportResult r = render::ImportObjectText(drawn, text, forms::Font{});
  ASSERT_TRUE(r.skipped.has_value());
  EXPECT_EQ(*r.skipped, (render::SkippedRecord{text, 4, true}));
  EXPECT_EQ(r.blankLine, 0);
  drawn.LonLatToXY(5.25f, 45.8f, x, y);
  EXPECT_EQ(Pixel(drawn, static_cast<int>(x), static_cast<int>(y)), 0);
}

// The line limit of a label file is the line reader's unless the caller
// lowers it: a line at the limit is read, one byte more ends the reading
// there, drawn from its file and decoded from its bytes alike.
TEST_F(ObjectsTest, ALabelFileTakesALoweredLineLimit) {
  const std::string record = "FF,45.25,5.25,,0,-1";
  const struct {
    const char* what;
    size_t limit;
    int32_t tooLongLine;
    int records;
  } cases[] = {
      {"the reader's limit", kMaxTextLineBytes, 0, 2},
      {"the record's length", record.size(), 0, 2},
      {"one byte less", record.size() - 1, 2, 0},
      {"within the header", 5, 1, 0},
  };
  const std::string text = "Kestavo Labels\r\n" + record + "\r\n" + record + "\r\n";
  const std::string path = Write("limit.dat", text);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    picture::MemoryPicture pic(101, 101, Geo());
    const std::optional<render::SkippedRecord> s =
        render::DrawLabelFile(pic, path, false, render::LabelStyle{}, render::kObjectFileMaxLines, c.limit);
    EXPECT_EQ(s, c.tooLongLine == 0 ? std::nullopt
                                    : std::optional<render::SkippedRecord>(render::SkippedRecord{path, c.tooLongLine, true}));
    EXPECT_EQ(CountColour(pic, kRed), c.records > 0 ? 9 : 0);  // both crosses at one place
    const render::LabelFileContent f = render::DecodeLabelFile(text, false, render::kObjectFileMaxLines, c.limit);
    EXPECT_EQ(f.tooLongLine, c.tooLongLine);
    EXPECT_EQ(f.records.size(), static_cast<size_t>(c.records));
  }
}

TEST_F(ObjectsTest, ImportPassesOverBadLinesAndGoesOn) {
  const std::string path =
      Write("bad.txt", "BEGIN STYLE\n99999999999,1,0,0\nEND\nBEGIN LINE\n45.8,5.1\nfar,5.2\n45.8,5.4\nEND\n");
  picture::MemoryPicture pic(101, 101, Geo());
  const render::ImportResult r = render::ImportObjectText(pic, path, forms::Font{});
  ASSERT_TRUE(r.skipped.has_value());
  EXPECT_EQ(r.skipped->line, 2);
  float x = 0, y = 0;
  pic.LonLatToXY(5.25f, 45.8f, x, y);
  EXPECT_EQ(Pixel(pic, static_cast<int>(x), static_cast<int>(y)), 0);
}

}  // namespace
