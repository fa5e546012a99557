// The object editor's files: track and label files read and written against
// golden files, a real OziExplorer track, the line limit, the KML import, and
// the rows the editor builds from clicks and typed fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "common/kml_documents.h"
#include "common/label_files.h"
#include "common/track_headers.h"
#include "core/helpers.h"
#include "core/temp_dir.h"
#include "core/trackfile.h"
#include "imagery/objectfiles.h"
#include "imagery/objectrows.h"
#include "platform/codepage.h"
#include "platform/strings.h"

namespace fs = std::filesystem;
using imagery::ObjectKind;

namespace {

const std::string kGolden = std::string(KSV_IMAGERY_GOLDEN) + "/objects/";

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines = SplitText(bytes, "\r\n");
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// --- Track and label files ---------------------------------------------------------

TEST(ObjectFiles, TrackGoldenKeepsFourFieldsRecountsAndReadsFeet) {
  const imagery::ObjectFileContent c = imagery::ReadObjectFile(kGolden + "track_in.plt", ObjectKind::Track);
  ASSERT_TRUE(c.opened);
  EXPECT_FALSE(c.truncated);
  EXPECT_FALSE(c.metric);  // "Altitude is in FEET  "
  EXPECT_EQ(c.firstDataRow, 6);
  ASSERT_EQ(c.rows.size(), 9u);  // the blank line is no row
  EXPECT_EQ(c.rows[4], "0,2,255,Route \xc3\xa9t\xc3\xa9");
  EXPECT_EQ(c.rows[5], "12");
  EXPECT_EQ(c.rows[6], "52.100000,5.100000,1,328.1");  // seven fields read as four
  EXPECT_EQ(imagery::EncodeObjectFile(c.rows, ObjectKind::Track), Bytes(kGolden + "track_out.plt"));
}

TEST(ObjectFiles, LabelGoldenCompletesShortLinesAndKeepsQuotedCommasInTheirField) {
  const imagery::ObjectFileContent c = imagery::ReadObjectFile(kGolden + "labels_in.dat", ObjectKind::Labels);
  ASSERT_TRUE(c.opened);
  EXPECT_FALSE(c.refused);
  EXPECT_EQ(c.firstDataRow, 1);
  ASSERT_EQ(c.rows.size(), 6u);
  EXPECT_EQ(c.rows[1], "FF,45.5,-73.5,Town ,0 ,-1");
  EXPECT_EQ(c.rows[2], "FF0000,41.90000,12.50000,Rome. Italy,2,FFFFFF");
  EXPECT_EQ(imagery::GetField(c.rows[2], 5), "2");  // the text did not push the position away
  const std::string saved = imagery::EncodeObjectFile(c.rows, ObjectKind::Labels);
  EXPECT_EQ(saved, Bytes(kGolden + "labels_out.dat"));
  // What was saved reads back with the same fields.
  const std::vector<std::string> again = imagery::DecodeObjectFile(saved, ObjectKind::Labels).rows;
  ASSERT_EQ(again.size(), c.rows.size());
  for (size_t r = 0; r < again.size(); ++r)
    for (int n = 1; n <= 6; ++n)
      EXPECT_EQ(imagery::GetField(again[r], n), str::Trim(imagery::GetField(c.rows[r], n))) << r << " " << n;
}

TEST(ObjectFiles, LabelHeaderRules) {
  struct Case {
    const char* bytes;
    bool refused;
    int firstDataRow;
  };
  const Case cases[] = {
      {"Kestavo Labels\r\nFF,1,2,a,0,-1\r\n", false, 1},
      {"KESTAVO LABELS\r\n", false, -1},                  // header only: no data row
      // The header is the first field of the first non-blank line, trimmed,
      // beginning with the first five letters of "Kestavo Labels".
      {"Kestavo Labels \r\nFF,1,2,a,0,-1\r\n", false, 1},  // a blank after the header
      {" Kestavo Labels\r\nFF,1,2,a,0,-1\r\n", false, 1},  // a blank before it
      {"Kestavo Labels,x\r\nFF,1,2,a,0,-1\r\n", false, 1}, // a second field: still the header row
      {"Kestavo Labels v2\r\nFF,1,2,a,0,-1\r\n", false, 1},
      {"\r\n \r\nKestavo Labels\r\nFF,1,2,a,0,-1\r\n", false, 1},  // after blank lines
      {"FF,1,2,a,0,-1\r\n", true, -1},
      {"\r\nFF,1,2,a,0,-1\r\nKestavo Labels\r\n", true, -1},
      {"kestaXYZ\r\n", false, -1},  // five letters decide
      {"Kest\r\nFF,1,2,a,0,-1\r\n", true, -1},
      {"", false, -1},
      {"\r\nKestavo Labels\r\n", false, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.bytes);
    const imagery::ObjectFileContent c = imagery::DecodeObjectFile(k.bytes, ObjectKind::Labels);
    EXPECT_EQ(c.refused, k.refused);
    EXPECT_EQ(c.firstDataRow, k.firstDataRow);
    if (k.refused) {
      EXPECT_TRUE(c.rows.empty());
    }
  }
}

// The label files every label reader runs: the editor opens those with the
// header (the record its first data row) and refuses the others.
TEST(ObjectFiles, LabelFilesOfTheSharedTable) {
  for (const labelfiles::LabelFile& k : labelfiles::Files()) {
    SCOPED_TRACE(k.what);
    const imagery::ObjectFileContent c = imagery::DecodeObjectFile(k.bytes, ObjectKind::Labels);
    EXPECT_EQ(c.refused, !k.header);
    if (!k.header) {
      EXPECT_TRUE(c.rows.empty());
      continue;
    }
    ASSERT_EQ(c.firstDataRow, 1);
    ASSERT_EQ(c.rows.size(), 2u);
    EXPECT_EQ(c.rows[1], labelfiles::kRecord);
  }
}

TEST(ObjectFiles, FeetLine) {
  for (const char* line : {"Altitude is in Feet", "altitude is in feet   ", "  FEET"})
    EXPECT_TRUE(TrackAltitudeInFeet(line)) << line;
  for (const char* line : {"Altitude is in metre", "feet first", "", "Feet."})
    EXPECT_FALSE(TrackAltitudeInFeet(line)) << line;
}

// The one table of track unit lines that every track reader runs: the
// editor shows the track in feet (Metric False) or metres.
TEST(ObjectFiles, TrackUnitLinesAsEveryTrackReaderTakesThem) {
  for (const trackheaders::UnitLine& u : trackheaders::UnitLines()) {
    SCOPED_TRACE(u.what);
    const imagery::ObjectFileContent c = imagery::DecodeObjectFile(trackheaders::TrackWith(u.line3), ObjectKind::Track);
    EXPECT_EQ(c.metric, !u.feet);
    ASSERT_FALSE(c.rows.empty());
    EXPECT_EQ(c.rows.back(), "52.50000,4.50000,0,1000");
  }
}

// The track files every track reader runs: the editor opens each whole, a
// row for every data line after its six header rows, and its save reads back
// the same rows.
TEST(ObjectFiles, TrackFilesAsRealToolsWriteThem) {
  for (const trackheaders::TrackFile& t : trackheaders::Files()) {
    SCOPED_TRACE(t.what);
    const imagery::ObjectFileContent c = imagery::DecodeObjectFile(t.bytes, ObjectKind::Track);
    EXPECT_FALSE(c.refused);
    EXPECT_TRUE(c.error.empty());
    EXPECT_EQ(c.rows.size(), static_cast<size_t>(imagery::kTrackFirstDataRow + t.dataLines));
    EXPECT_TRUE(c.rows[0].find("\xEF") == std::string::npos && c.rows[0].find("\xC3") == std::string::npos) << c.rows[0];
    // The data rows give the points of the table, as every track reader.
    std::vector<trackheaders::TrackPoint> points;
    std::vector<bool> starts;
    for (size_t i = imagery::kTrackFirstDataRow; i < c.rows.size(); ++i) {
      std::vector<std::string> fields = SplitText(c.rows[i], ",");
      const auto n = static_cast<int16_t>(fields.size());
      fields.resize(trackfile::kFields);
      if (const auto p = trackfile::PointOf(fields, n, c.metric ? 1 : trackheaders::kFeet)) {
        points.push_back({p->lat, p->lon, p->height});
        starts.push_back(p->segmentStart);
      }
    }
    if (!t.segmentStarts.empty()) EXPECT_EQ(starts, t.segmentStarts);
    EXPECT_EQ(points.size(), t.points.size());
    for (size_t i = 0; i < points.size() && i < t.points.size(); ++i) {
      EXPECT_DOUBLE_EQ(points[i].lat, t.points[i].lat) << i;
      EXPECT_DOUBLE_EQ(points[i].lon, t.points[i].lon) << i;
      EXPECT_EQ(points[i].height.has_value(), t.points[i].height.has_value()) << i;
    }
    const imagery::ObjectFileContent back =
        imagery::DecodeObjectFile(imagery::EncodeObjectFile(c.rows, ObjectKind::Track), ObjectKind::Track);
    // The save writes the number of points on the count row.
    if (c.rows.size() <= static_cast<size_t>(imagery::kTrackCountRow)) continue;
    std::vector<std::string> rows = c.rows;
    rows[imagery::kTrackCountRow] = std::to_string(t.dataLines);
    EXPECT_EQ(back.rows, rows);
    EXPECT_EQ(back.metric, c.metric);
  }
}

// A label file is opened whole or refused, never as fewer rows than it
// holds: CR-only line ends give a row per line, and the save reads back the
// same labels in every label reader.
TEST(ObjectFiles, ACrOnlyLabelFileKeepsEveryLabelThroughASave) {
  const std::string file = "Kestavo Labels\rFF,52.1,5.25,Mast A,0,FFFFFF\rFF,52.2,5.35,Mast B,0,-1\r";
  const imagery::ObjectFileContent c = imagery::DecodeObjectFile(file, ObjectKind::Labels);
  ASSERT_FALSE(c.refused);
  const std::vector<std::string> rows = {"Kestavo Labels", "FF,52.1,5.25,Mast A,0,FFFFFF", "FF,52.2,5.35,Mast B,0,-1"};
  EXPECT_EQ(c.rows, rows);
  const std::string saved = imagery::EncodeObjectFile(c.rows, ObjectKind::Labels);
  EXPECT_EQ(imagery::DecodeObjectFile(saved, ObjectKind::Labels).rows, rows);
  const render::LabelFileContent drawn = render::DecodeLabelFile(saved, false);
  EXPECT_EQ(drawn.badLine, 0);
  EXPECT_EQ(drawn.records.size(), 2u);
  // A file whose first lines end in LF and a later one in CR alone is
  // opened whole: a CR never joins two records.
  const imagery::ObjectFileContent mixed =
      imagery::DecodeObjectFile("Kestavo Labels\nFF,52.1,5.25,Mast A,0,-1\rFF,52.2,5.35,Mast B,0,-1\n", ObjectKind::Labels);
  EXPECT_FALSE(mixed.refused);
  EXPECT_EQ(mixed.rows,
            (std::vector<std::string>{"Kestavo Labels", "FF,52.1,5.25,Mast A,0,-1", "FF,52.2,5.35,Mast B,0,-1"}));
  EXPECT_TRUE(mixed.error.empty());
}

TEST(ObjectFiles, RealOziTrackWithWrongCount) {
  const imagery::ObjectFileContent c =
      imagery::ReadObjectFile(std::string(KSV_TEST_DATA) + "/ozi/20070813_short.plt", ObjectKind::Track);
  ASSERT_TRUE(c.opened);
  EXPECT_FALSE(c.metric);
  ASSERT_EQ(c.rows.size(), 6u + 44u);
  EXPECT_EQ(c.rows[4], "0,2,255,V\xc3\xa9zelay / Cuncy-l\xc3\xa8s-Varzy");
  EXPECT_EQ(c.rows[5], "2390");
  EXPECT_EQ(c.rows[6], "47.466222,3.747318,0,1258.8");
  EXPECT_EQ(c.rows.back(), "47.463833,3.743018,0,1072.5");
  const std::vector<std::string> saved = Lines(imagery::EncodeObjectFile(c.rows, ObjectKind::Track));
  ASSERT_EQ(saved.size(), 50u);
  EXPECT_EQ(saved[2], "Altitude is in Feet");
  EXPECT_EQ(saved[4], "0,2,255,V\xe9zelay / Cuncy-l\xe8s-Varzy");  // Windows-1252 again
  EXPECT_EQ(saved[5], "44");
}

TEST(ObjectFiles, NewTrackAndCountRow) {
  std::vector<std::string> rows = imagery::NewTrackRows("13-12-2026 14:00:00");
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[4], "0,1,0,13-12-2026 14:00:00");
  std::vector<std::string> saved = Lines(imagery::EncodeObjectFile(rows, ObjectKind::Track));
  ASSERT_EQ(saved.size(), 6u);
  EXPECT_EQ(saved[2], "Altitude is in metre");
  EXPECT_EQ(saved[5], "0");
  rows[5] = "12";
  for (int i = 0; i < 3; ++i) rows.push_back("1.00000,2.00000,0,3");
  saved = Lines(imagery::EncodeObjectFile(rows, ObjectKind::Track));
  EXPECT_EQ(saved[5], "3");
  EXPECT_EQ(imagery::NewLabelRows(), std::vector<std::string>{"Kestavo Labels"});
}

TEST(ObjectFiles, LineLimitKeepsWhatWasReadAndSaysSo) {
  const auto file = [](int lines) {
    std::string s = "Kestavo Labels\r\n";
    for (int i = 1; i < lines; ++i) s += "FF,1,2,L" + std::to_string(i) + ",0,-1\r\n";
    return s;
  };
  imagery::ObjectFileContent c = imagery::DecodeObjectFile(file(imagery::kObjectFileMaxLines), ObjectKind::Labels);
  EXPECT_TRUE(c.truncated);
  EXPECT_EQ(c.rows.size(), static_cast<size_t>(imagery::kObjectFileMaxLines));
  c = imagery::DecodeObjectFile(file(imagery::kObjectFileMaxLines + 5), ObjectKind::Labels);
  EXPECT_TRUE(c.truncated);
  EXPECT_EQ(c.rows.size(), static_cast<size_t>(imagery::kObjectFileMaxLines));
  EXPECT_EQ(imagery::GetField(c.rows.back(), 4), "L32767");
  c = imagery::DecodeObjectFile(file(imagery::kObjectFileMaxLines - 1), ObjectKind::Labels);
  EXPECT_FALSE(c.truncated);
  EXPECT_EQ(imagery::TooManyLinesText("x.dat"), "Bestand te lang: alleen de eerste 32768 regels zijn gelezen: x.dat");
}

// A track beyond the editor's line bound: the rows up to the bound, and the
// cut is said (truncated) so that the editor tells the user before a save
// writes the cut file; a track of the bound exactly, or with only empty
// lines after it, is whole. A line too long to read after the bound is cut
// there too, not refused.
TEST(ObjectFiles, ATrackCutAtTheLineBoundSaysSo) {
  const auto track = [](int dataLines, const std::string& tail) {
    std::string s = trackheaders::OziHeader("Altitude is in metre", std::to_string(dataLines));
    for (int i = 0; i < dataLines; ++i) s += "52.1,5.1,0,10\r\n";
    return s + tail;
  };
  const int bound = imagery::kObjectFileMaxLines - imagery::kTrackFirstDataRow;
  const struct {
    const char* what;
    std::string bytes;
    bool truncated;
  } cases[] = {
      {"one line beyond the bound", track(bound + 1, ""), true},
      {"many lines beyond the bound", track(bound + 100, ""), true},
      {"the bound exactly", track(bound, ""), false},
      {"empty lines after the bound", track(bound, "\r\n\r\n"), false},
      {"a line too long after the bound", track(bound, std::string(kMaxTextLineBytes + 1, '5') + "\r\n"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const imagery::ObjectFileContent k = imagery::DecodeObjectFile(c.bytes, ObjectKind::Track);
    EXPECT_EQ(k.truncated, c.truncated);
    EXPECT_EQ(k.rows.size(), static_cast<size_t>(imagery::kObjectFileMaxLines));
    EXPECT_EQ(k.error, "");
  }
}

// A long run of CRs between two points gives no rows of its own.
TEST(ObjectFiles, ALongRunOfCrsInATrackGivesNoRows) {
  const std::string bytes = trackheaders::OziHeader("Altitude is in metre", "2") + "45.5,5.1,1,0\r" +
                            std::string(100000, '\r') + "45.5,5.9,0,0\r\n";
  const imagery::ObjectFileContent c = imagery::DecodeObjectFile(bytes, ObjectKind::Track);
  ASSERT_EQ(c.rows.size(), static_cast<size_t>(imagery::kTrackFirstDataRow + 2));
  EXPECT_EQ(c.rows.back(), "45.5,5.9,0,0");
  EXPECT_FALSE(c.truncated);
}

// A line longer than the line reader takes ends the reading: the rows before
// it stay and the message names the file and the line; a label file whose
// header line is too long is refused with the message.
TEST(ObjectFiles, ALineTooLongEndsTheReadingAndIsNamed) {
  TempDir dir;
  const std::string tooLong(kMaxTextLineBytes + 1, '1');
  dir.write("long.plt", "OziExplorer\r\nWGS 84\r\nAltitude is in Feet\r\nR\r\n0,2,255,x\r\n2\r\n1,2,1,0\r\n" +
                            tooLong + "\r\n3,4,0,0\r\n");
  const std::string track = dir.file("long.plt");
  imagery::ObjectFileContent c = imagery::ReadObjectFile(track, ObjectKind::Track);
  EXPECT_TRUE(c.opened);
  EXPECT_EQ(c.rows.size(), 7u);
  EXPECT_EQ(c.rows.back(), "1,2,1,0");
  EXPECT_EQ(c.error, LineTooLongText(track, 8, kMaxTextLineBytes));
  EXPECT_FALSE(c.truncated);

  dir.write("long.dat", tooLong);
  c = imagery::ReadObjectFile(dir.file("long.dat"), ObjectKind::Labels);
  EXPECT_TRUE(c.refused);
  EXPECT_EQ(c.error, LineTooLongText(dir.file("long.dat"), 1, kMaxTextLineBytes));
  EXPECT_TRUE(imagery::ReadObjectFile(dir.file("long.dat"), ObjectKind::Track).rows.empty());
  // A line of exactly the limit is kept.
  c = imagery::DecodeObjectFile("Kestavo Labels\r\n" + std::string(kMaxTextLineBytes, 'a') + "\r\n",
                                ObjectKind::Labels, "x.dat");
  EXPECT_TRUE(c.error.empty());
  EXPECT_EQ(c.rows.size(), 2u);
}

TEST(ObjectFiles, MissingAndMalformedFiles) {
  TempDir dir;
  EXPECT_FALSE(imagery::ReadObjectFile(dir.file("none.plt"), ObjectKind::Track).opened);
  EXPECT_FALSE(imagery::ReadObjectFile(dir.path(), ObjectKind::Labels).opened);  // a folder
  // Bytes of any kind never crash the reader.
  static constexpr char kJunk[] = "\0\xff,\"\"\",,\r\r\n\"a,b\n,,,,,,,,,,,,,,\n";
  const std::string junk(kJunk, sizeof kJunk - 1);
  for (size_t n = 0; n <= junk.size(); ++n) {
    imagery::DecodeObjectFile(junk.substr(0, n), ObjectKind::Track);
    imagery::DecodeObjectFile(junk.substr(0, n), ObjectKind::Labels);
    imagery::DecodeKmlCoordinates(junk.substr(0, n), {});
  }
}

TEST(ObjectFiles, SaveReplacesWholeOrReportsAndKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.file("labels.dat");
  dir.write("labels.dat", "old");
  const imagery::ObjectSaveResult ok =
      imagery::SaveObjectFile(path, {"Kestavo Labels", "FF,1.00000,2.00000,a,0,-1"}, ObjectKind::Labels);
  EXPECT_TRUE(ok.ok);
  EXPECT_EQ(Bytes(path), "Kestavo Labels\r\nFF,1.00000,2.00000,a,0,-1\r\n");
  const imagery::ObjectSaveResult bad =
      imagery::SaveObjectFile(dir.file("missing/labels.dat"), {"Kestavo Labels"}, ObjectKind::Labels);
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.error.find("missing/labels.dat"), std::string::npos);
  // A folder in the target's place is not replaced.
  fs::create_directory(dir.file("taken.plt"));
  fs::create_directory(dir.file("taken.plt/inside"));
  EXPECT_FALSE(imagery::SaveObjectFile(dir.file("taken.plt"), imagery::NewTrackRows("x"), ObjectKind::Track).ok);
  EXPECT_TRUE(fs::is_directory(dir.file("taken.plt/inside")));
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// --- KML import ------------------------------------------------------------------

TEST(ObjectFiles, KmlGoldenTuplesWithAndWithoutAltitude) {
  const std::string kml = Bytes(kGolden + "route.kml");
  const std::vector<std::string> none = imagery::DecodeKmlCoordinates(kml, {});
  EXPECT_EQ(none, (std::vector<std::string>{"52.1,5.1,1,0", "52.2,5.2,0,10", "52.3,5.3,1,0", "52.4,5.4,0,7.5"}));
  std::vector<std::pair<double, double>> asked;
  const imagery::ElevationAt terrain = [&](double lat, double lon) -> std::optional<float> {
    asked.push_back({lat, lon});
    return 3.5f;
  };
  const std::vector<std::string> filled = imagery::DecodeKmlCoordinates(kml, terrain);
  EXPECT_EQ(filled, (std::vector<std::string>{"52.1,5.1,1,3.5", "52.2,5.2,0,10", "52.3,5.3,1,3.5", "52.4,5.4,0,7.5"}));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_DOUBLE_EQ(asked[0].first, 52.1);
  EXPECT_DOUBLE_EQ(asked[0].second, 5.1);
  EXPECT_EQ(imagery::KmlTrackPath("/tmp/route.kml"), "/tmp/route.plt");
}

TEST(ObjectFiles, KmlTupleCases) {
  struct Case {
    const char* kml;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"<coordinates>5.1,52.1,0 5.2,52.2,10 </coordinates>", {"52.1,5.1,1,0", "52.2,5.2,0,10"}},
      {"<coordinates>1,2\t3,4\r\n5,6</coordinates>", {"2,1,1,0", "4,3,0,0", "6,5,0,0"}},
      {"<coordinates>1,1,1 0,0,0 2,2,2</coordinates>", {"1,1,1,1", "2,2,0,2"}},
      {"<coordinates>0,0,5 1,1,1</coordinates>", {"1,1,1,1"}},  // the code waits for the first point
      {"<name>1,2,3 4,5,6</name>", {}},
      {"<kml:coordinates>1,2,3</kml:coordinates>", {"2,1,1,3"}},  // taken by its local name
      {"<coordinates>1,91 181,1 -180,-90 2,-90.5</coordinates>", {"-90,-180,1,0"}},  // off the globe: passed over
      {"<coordinates>7</coordinates>", {}},
      {"<coordinates>1E1,2.5,3,9 4,5</coordinates>", {"2.5,1e1,1,3", "5,4,0,0"}},
      {"<coordinates>1,2,3", {"2,1,1,3"}},
      // A blank before the comma between 2-D tuples.
      {"<coordinates>5.1,52.1 ,6.1,52.2 ,7.1,52.3</coordinates>", {"52.1,5.1,1,0", "52.2,6.1,0,0", "52.3,7.1,0,0"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kml);
    EXPECT_EQ(imagery::DecodeKmlCoordinates(k.kml, {}), k.rows);
  }
}

// KML files as other tools and people write them (the documents shared with
// the station import), read from a file in pieces of one byte and in the
// program's pieces: the points of every coordinates element with their exact
// positions, whatever the names, the encoding, the prefixes, the gx:
// elements, the comments and the blanks beside a tuple's commas around them;
// and what the user is told when a file ends inside a tag or gives no point.
TEST(ObjectFiles, KmlInTheStylesOfOtherTools) {
  using kmldocs::TrackNote;
  TempDir dir;
  const std::string path = dir.file("other.kml");
  for (const kmldocs::Document& c : kmldocs::Documents()) {
    dir.write("other.kml", c.bytes);
    for (size_t pieces : {size_t{1}, imagery::kKmlReadChunkBytes}) {
      SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(pieces));
      const imagery::KmlImport k = imagery::ReadKmlCoordinates(path, {}, imagery::kKmlMaxPoints, pieces);
      EXPECT_TRUE(k.opened);
      EXPECT_FALSE(k.truncated);
      EXPECT_EQ(k.rows, c.track);
      switch (c.trackNote) {
        case TrackNote::None: EXPECT_EQ(k.error, ""); break;
        case TrackNote::CutShort: EXPECT_EQ(k.error, imagery::KmlCutShortText(path)); break;
        case TrackNote::Zipped: EXPECT_EQ(k.error, imagery::KmlZippedText(path)); break;
        case TrackNote::NoPoints: EXPECT_EQ(k.error, imagery::KmlNoPointsText(path)); break;
      }
    }
  }
  // An empty file says nothing.
  dir.write("empty.kml", "");
  EXPECT_EQ(imagery::ReadKmlCoordinates(dir.file("empty.kml"), {}).error, "");
}

// The import's messages word for word, as the user reads them.
TEST(ObjectFiles, KmlMessagesWordForWord) {
  const struct {
    std::string made, text;
  } cases[] = {
      {imagery::KmlCutShortText("x.kml"), "Het bestand x.kml eindigt binnen een tag; het laatste deel is niet gelezen"},
      {imagery::KmlZippedText("x.kmz"),
       "x.kmz is een gecomprimeerd bestand (zip, zoals KMZ); pak het uit en lees het KML-bestand daarin"},
      {imagery::KmlNoPointsText("x.kml"), "Geen punten gevonden in x.kml"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.made, c.text);
}

// A KML file takes at most the points a track file holds when read back; the
// reading stops at the next point (no more than one piece past it is read).
// A tuple keeps three values; a value longer than a number makes it bad.
TEST(ObjectFiles, KmlImportStopsAtThePointLimit) {
  TempDir dir;
  const auto kml = [](size_t points) {
    std::string s = "<kml><coordinates>";
    for (size_t i = 0; i < points; ++i) s += "5.123456,52.123456,1.5 ";
    return s + "</coordinates></kml>";
  };
  const size_t tuple = std::string("5.123456,52.123456,1.5 ").size();
  dir.write("full.kml", kml(imagery::kKmlMaxPoints));
  imagery::KmlImport k = imagery::ReadKmlCoordinates(dir.file("full.kml"), {});
  EXPECT_TRUE(k.opened);
  EXPECT_FALSE(k.truncated);
  EXPECT_EQ(k.rows.size(), imagery::kKmlMaxPoints);
  EXPECT_EQ(k.rows.front(), "52.123456,5.123456,1,1.5");
  EXPECT_EQ(k.rows.back(), "52.123456,5.123456,0,1.5");

  dir.write("many.kml", kml(200000));
  k = imagery::ReadKmlCoordinates(dir.file("many.kml"), {});
  EXPECT_TRUE(k.truncated);
  EXPECT_EQ(k.rows.size(), imagery::kKmlMaxPoints);
  EXPECT_LE(k.bytesRead, 18 + (imagery::kKmlMaxPoints + 1) * tuple + imagery::kKmlReadChunkBytes);
  EXPECT_EQ(imagery::KmlTooManyPointsText("a.kml"),
            "Bestand te lang: alleen de eerste " + std::to_string(imagery::kKmlMaxPoints) +
                " punten zijn gelezen: a.kml");
  EXPECT_EQ(imagery::kKmlMaxPoints + imagery::kTrackFirstDataRow, static_cast<size_t>(imagery::kObjectFileMaxLines));

  const std::vector<std::string> rows = imagery::DecodeKmlCoordinates(
      "<coordinates>" + std::string(size_t{3} << 20, '1') + ",2 3,4," + std::string(100000, ',') + "5</coordinates>",
      {});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], "4,3,1,5");
  EXPECT_FALSE(imagery::ReadKmlCoordinates(dir.file("none.kml"), {}).opened);
  EXPECT_FALSE(imagery::ReadKmlCoordinates(dir.path(), {}).opened);

  // A lowered point cap, in pieces of any size: the first points of the
  // read without it, and the cut said only when more followed.
  dir.write("five.kml", "<kml><coordinates>1,2 3,4</coordinates><Coordinates>5,6 7,8 9,10</Coordinates></kml>");
  const std::vector<std::string> all = imagery::DecodeKmlCoordinates(
      "<kml><coordinates>1,2 3,4</coordinates><Coordinates>5,6 7,8 9,10</Coordinates></kml>", {});
  ASSERT_EQ(all.size(), 5u);
  for (size_t cap : {size_t{1}, size_t{3}, size_t{5}, size_t{6}}) {
    for (size_t pieces : {size_t{1}, size_t{7}, imagery::kKmlReadChunkBytes}) {
      SCOPED_TRACE("cap " + std::to_string(cap) + ", pieces of " + std::to_string(pieces));
      k = imagery::ReadKmlCoordinates(dir.file("five.kml"), {}, cap, pieces);
      EXPECT_EQ(k.rows, std::vector<std::string>(all.begin(), all.begin() + static_cast<long>(std::min(cap, all.size()))));
      EXPECT_EQ(k.truncated, cap < all.size());
    }
  }
  // The point past the cap is the file's last, with nothing after it: the
  // cut is still said.
  dir.write("open.kml", "<coordinates>1,2 3,4");
  for (size_t pieces : {size_t{1}, imagery::kKmlReadChunkBytes}) {
    k = imagery::ReadKmlCoordinates(dir.file("open.kml"), {}, 1, pieces);
    EXPECT_EQ(k.rows, std::vector<std::string>{"2,1,1,0"});
    EXPECT_TRUE(k.truncated) << "pieces of " << pieces;
  }
}

// A coordinate value longer than a number can be makes its tuple bad: the
// tuple is passed over whole (the next point starts the element), and no
// more of the value is held than it takes to see it. What the import holds
// is thus bounded by the point limit alone: the hostile file of points whose
// three values are a line's length each gives no row, and rows of the
// longest values stay within their bound (the point limit lowered here).
TEST(ObjectFiles, KmlValuesLongerThanANumberMakeTheTupleBad) {
  const std::string longest = "5." + std::string(imagery::kKmlMaxValueChars - 2, '1');
  const std::string tooLong = longest + "1";
  struct Case {
    const char* what;
    std::string kml;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"the longest value", "<coordinates>" + longest + ",52 6,53</coordinates>", {"52," + longest + ",1,0", "53,6,0,0"}},
      {"a longitude too long", "<coordinates>" + tooLong + ",52 6,53</coordinates>", {"53,6,1,0"}},
      {"a latitude too long", "<coordinates>6,53 5," + tooLong + " 7,54</coordinates>", {"53,6,1,0", "54,7,0,0"}},
      {"an altitude too long", "<coordinates>5,52," + tooLong + " 6,53,1</coordinates>", {"53,6,1,1"}},
      // Four values with commas all alike are split into tuples of three:
      // the fourth is a tuple of its own, and no tuple.
      {"a fourth value too long", "<coordinates>5,52,1," + tooLong + "</coordinates>", {"52,5,1,1"}},
      {"a long value closed by the tag", "<coordinates>5," + tooLong + "</coordinates><coordinates>6,53</coordinates>",
       {"53,6,1,0"}},
      {"long text outside the coordinates", "<name>" + std::string(5000, 'x') + "</name><coordinates>5,52</coordinates>",
       {"52,5,1,0"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(imagery::DecodeKmlCoordinates(k.kml, {}), k.rows);
  }

  // Points whose three values are a line's length each: none is taken.
  const std::string value(kMaxTextLineBytes, '7');
  std::string hostile = "<coordinates>";
  for (int i = 0; i < 100; ++i) hostile += value + "," + value + "," + value + " ";
  imagery::KmlCoordinateReader reader({}, 10);
  EXPECT_TRUE(reader.Feed(hostile + "</coordinates>"));
  EXPECT_TRUE(reader.Finish().empty());
  // The longest values fill the lowered point limit and no row is longer
  // than three of them and a code.
  std::string longestPoints = "<coordinates>";
  for (int i = 0; i < 100; ++i) longestPoints += longest + "," + longest + "," + longest + " ";
  imagery::KmlCoordinateReader capped({}, 10);
  EXPECT_FALSE(capped.Feed(longestPoints + "</coordinates>"));
  EXPECT_TRUE(capped.Truncated());
  const std::vector<std::string> rows = capped.Finish();
  EXPECT_EQ(rows.size(), 10u);
  for (const std::string& row : rows) EXPECT_LE(row.size(), 3 * imagery::kKmlMaxValueChars + 5);
}

// --- Rows of the editor ------------------------------------------------------------

TEST(ObjectRows, FixNbrAndFields) {
  EXPECT_EQ(imagery::FixNbr(-73.5674f), "-73.56740");
  EXPECT_EQ(imagery::FixNbr(0.0f), "0.00000");
  EXPECT_EQ(imagery::FixNbr(52.1f), "52.10000");
  EXPECT_EQ(imagery::FixNbr(-0.000001f), "-0.00000");
  EXPECT_EQ(imagery::GetField("FF,\"1\",2,,x", 2), "1");
  EXPECT_EQ(imagery::GetField("FF,1,2,,x", 4), "");
  EXPECT_EQ(imagery::GetField("FF,1,2,,x", 5), "x");
  EXPECT_EQ(imagery::GetField("FF,1", 3), "");
  EXPECT_EQ(imagery::GetField("FF,1", 0), "");
  EXPECT_EQ(imagery::GetField(" a , b", 2), " b");
}

TEST(ObjectRows, WaypointRows) {
  const std::vector<std::string> track = imagery::NewTrackRows("x");
  EXPECT_EQ(imagery::WaypointRow(ObjectKind::Track, track, 52.1f, 5.1f, 100, false, true), "52.10000,5.10000,0,100");
  EXPECT_EQ(imagery::WaypointRow(ObjectKind::Track, track, 52.1f, 5.1f, 100, true, false), "52.10000,5.10000,1,328");
  EXPECT_EQ(imagery::WaypointRow(ObjectKind::Track, track, -1, -2, 2.5f, false, true), "-1.00000,-2.00000,0,2");
  EXPECT_EQ(imagery::WaypointRow(ObjectKind::Track, track, 0, 0, 3.5f, false, true), "0.00000,0.00000,0,4");
  const std::vector<std::string> empty = imagery::NewLabelRows();
  EXPECT_EQ(imagery::WaypointRow(ObjectKind::Labels, empty, 52.1f, 5.1f, 0, false, true), "FF,52.10000,5.10000,,0,-1");
  const std::vector<std::string> labels = {"Kestavo Labels", "FF00,1.00000,2.00000,Town ,3,FFFFFF", "0,9,9,x,0,-1"};
  EXPECT_EQ(imagery::WaypointRow(ObjectKind::Labels, labels, 52.1f, 5.1f, 0, false, true),
            "FF00,52.10000,5.10000,Town ,3,FFFFFF");
}

TEST(ObjectRows, WaypointGoesAfterTheSelectedRowUnlessItIsTheLast) {
  struct Case {
    int lastSelected, count, index;
  };
  for (const Case& k : {Case{2, 5, 3}, Case{-1, 5, 5}, Case{4, 5, 5}, Case{0, 1, 1}, Case{-1, 0, 0}, Case{0, 5, 1}}) {
    EXPECT_EQ(imagery::WaypointIndex(k.lastSelected, k.count), k.index) << k.lastSelected << " of " << k.count;
  }
}

// The longitude field takes every longitude the track readers take (within
// 360 either way), written as it was typed to five decimals.
TEST(ObjectRows, RowsFromTheFields) {
  EXPECT_EQ(imagery::TrackPointRow(95, -361, 3, 30000), "90.00000,-360.00000,1,29999");
  EXPECT_EQ(imagery::TrackPointRow(52.5, 5.25, 0, 12.5), "52.50000,5.25000,0,12.5");
  EXPECT_EQ(imagery::TrackPointRow(0, 0, -1, -1000), "0.00000,0.00000,0,-777");
  EXPECT_EQ(imagery::TrackPointRow(45.12, 180.12, 0, 11), "45.12000,180.12000,0,11");
  EXPECT_EQ(imagery::TrackPointRow(-45.12, 359.9, 0, 11), "-45.12000,359.90000,0,11");
  EXPECT_EQ(imagery::TrackPointRow(0, -359.99999, 0, 0), "0.00000,-359.99999,0,0");
  EXPECT_EQ(imagery::TrackPointRow(0, 400, 0, 0), "0.00000,360.00000,0,0");
  EXPECT_EQ(imagery::LabelRow(0xFF, 41.9, 12.5, "  Rome, Italy ", 2, false, 0xFFFFFF),
            "FF,41.90000,12.50000,Rome. Italy,2,FFFFFF");
  EXPECT_EQ(imagery::LabelRow(0, 91, 12.5, "", 0, true, 0xFFFFFF), "0,90.00000,12.50000,,0,-1");
  EXPECT_EQ(imagery::LabelRow(0, 45, -359.9, "", 0, true, 0), "0,45.00000,-359.90000,,0,-1");
  EXPECT_DOUBLE_EQ(imagery::kLonMax, trackfile::kMostLongitude);
  EXPECT_DOUBLE_EQ(imagery::kLonMin, -trackfile::kMostLongitude);
}

// A row rebuilt from the boxes keeps the row's own text in every field whose
// box still holds the text it was shown with.
TEST(ObjectRows, FieldsTheUserDidNotEditKeepTheirText) {
  const imagery::ShownRow track{6, "45.12,180.12,0,10", {"45.12", "180.12", "0", "10"}};
  const imagery::ShownRow label{1, "FF,45.12,180.12,\"Haven\",0,-1", {"45.12", "180.12", "Haven", ""}};
  const struct {
    const char* what;
    std::string rebuilt;
    ObjectKind kind;
    int index;
    imagery::ShownRow shown;
    imagery::FieldBoxTexts boxes;
    std::string row;
  } cases[] = {
      {"the height typed", "45.12000,180.00000,0,11", ObjectKind::Track, 6, track, {"45.12", "180.12", "0", "11"},
       "45.12,180.12,0,11"},
      {"the longitude typed", "45.12000,180.50000,0,10", ObjectKind::Track, 6, track, {"45.12", "180.5", "0", "10"},
       "45.12,180.50000,0,10"},
      {"every field typed", "1.00000,2.00000,1,3", ObjectKind::Track, 6, track, {"1", "2", "1", "3"},
       "1.00000,2.00000,1,3"},
      {"another row shown", "45.12000,180.00000,0,11", ObjectKind::Track, 7, track, {"45.12", "180.12", "0", "11"},
       "45.12000,180.00000,0,11"},
      {"no row shown", "45.12000,180.00000,0,11", ObjectKind::Track, 6, imagery::ShownRow{}, {"", "", "", ""},
       "45.12000,180.00000,0,11"},
      {"a shorter row", "45.12000,180.12000,0,0", ObjectKind::Track, 6,
       imagery::ShownRow{6, "45.12,180.12", {"45.12", "180.12", "0", "0"}}, {"45.12", "180.12", "0", "0"},
       "45.12,180.12,0,0"},
      {"a no number and an empty altitude", "0.00000,0.00000,1,0", ObjectKind::Track, 6,
       imagery::ShownRow{6, "x45,abc,0,", {"0", "0", "0", ""}}, {"0", "0", "1", ""}, "x45,abc,1,"},
      {"the label's text typed", "FF,45.12000,180.00000,Kaai,0,-1", ObjectKind::Labels, 1, label,
       {"45.12", "180.12", "Kaai", ""}, "FF,45.12,180.12,Kaai,0,-1"},
      {"the label's colour chosen", "FF00,45.12000,180.00000,Haven,0,-1", ObjectKind::Labels, 1, label,
       {"45.12", "180.12", "Haven", "x"}, "FF00,45.12,180.12,\"Haven\",0,-1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(imagery::KeepUneditedFields(c.rebuilt, c.kind, c.index, c.shown, c.boxes), c.row) << c.what;
  EXPECT_EQ(imagery::FieldOfBox(ObjectKind::Track, 3), 4);
  EXPECT_EQ(imagery::FieldOfBox(ObjectKind::Labels, 2), 4);
  EXPECT_EQ(imagery::FieldOfBox(ObjectKind::Labels, 3), 0);
}

TEST(ObjectRows, StyleRowChangesOnlyWhileItsFirstFieldIsZero) {
  EXPECT_EQ(imagery::StyleRowWithColour("0,2,255,desc", 65280), "0,2,65280,desc");
  EXPECT_EQ(imagery::StyleRowWithColour("1,2,255,desc", 65280), "1,2,255,desc");
  EXPECT_EQ(imagery::StyleRowWithWidth("0,2,255,desc", 9), "0,9,255,desc");
  EXPECT_EQ(imagery::StyleRowWithWidth("0,2,255,desc", 12), "0,2,255,desc");
  EXPECT_EQ(imagery::StyleRowWithWidth("2,2,255,desc", 3), "2,2,255,desc");
}

TEST(ObjectRows, DeleteKeepsHeaderRowsAndNextSeriesSkipsThem) {
  std::vector<std::string> rows = imagery::NewTrackRows("x");
  rows.insert(rows.end(), {"1,1,1,0", "2,2,0,0", "3,3,1,0", "4,4,0,0"});
  const std::vector<bool> selected = {true, false, false, false, true, true, false, true, true};
  const std::vector<std::string> kept = imagery::WithoutSelectedRows(rows, selected, ObjectKind::Track);
  ASSERT_EQ(kept.size(), 8u);
  EXPECT_EQ(kept[6], "1,1,1,0");
  EXPECT_EQ(kept[7], "4,4,0,0");
  const std::vector<std::string> labels =
      imagery::WithoutSelectedRows({"Kestavo Labels", "a,1,1", "b,2,2"}, {true, true, false}, ObjectKind::Labels);
  EXPECT_EQ(labels, (std::vector<std::string>{"Kestavo Labels", "b,2,2"}));
  EXPECT_EQ(imagery::NextSeriesRow(rows, 0), 6);  // from a header row: from row 6
  EXPECT_EQ(imagery::NextSeriesRow(rows, 6), 8);
  EXPECT_EQ(imagery::NextSeriesRow(rows, 8), -1);
  EXPECT_EQ(imagery::NextSeriesRow(rows, -1), 6);
}

TEST(ObjectRows, StartFolder) {
  const auto exists = [](const std::string& f) { return f == "/data/objects/"; };
  EXPECT_EQ(imagery::ObjectStartFolder("C", "/home/u/ksv", exists), "/home/u/ksv/object/");
  EXPECT_EQ(imagery::ObjectStartFolder("  ", "/home/u/ksv", exists), "/home/u/ksv/object/");
  EXPECT_EQ(imagery::ObjectStartFolder("/data/objects", "/home/u/ksv", exists), "/data/objects/");
  EXPECT_EQ(imagery::ObjectStartFolder("/data/objects/", "/home/u/ksv", exists), "/data/objects/");
  EXPECT_EQ(imagery::ObjectStartFolder("/nowhere", "/home/u/ksv", exists), "/home/u/ksv/object/");
}

}  // namespace
