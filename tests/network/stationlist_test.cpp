// Station lists: each writer's exact lines, the export's rules and each
// reader's edge cases.
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/globals.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/ui.h"
#include "core/helpers.h"
#include "common/colour_values.h"
#include "common/kml_documents.h"
#include "common/label_files.h"
#include "net_fixture.h"
#include "network/model.h"
#include "network/queries.h"
#include "network/stationlist.h"
#include "platform/codepage.h"
#include "platform/strings.h"
#include "platform/vbnum.h"

namespace {

const std::string kDeg = "\xC2\xB0";  // the degree sign

class StationTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    gDegText = kDeg;
    InitNetwork(1, 4, 1);
    UnitRecord& a = gUnits(1);
    a.name = FixedText("Mast A", kUnitNameLen);
    a.lat = 52.1f;
    a.lon = 5.25f;
    a.elev = 12.5f;
    a.foreColor = 0xFF;
    a.backColor = 0xFFFFFF;
    gUnitText(1) = "line1\r\nline2";
    UnitRecord& b = gUnits(2);
    b.name = FixedText("A,B & <c>", kUnitNameLen);
    b.lat = 0.5f;
    b.lon = -0.25f;
    b.labelStyle = 2;
    b.backColor = 0xFF0000;
    b.flags = 0;
    SetUnitIcon(2, 300);
    gUnits(3).lat = 0;  // at 0/0: never written
    gUnits(3).lon = 0;
    gUnits(4).lat = 0;
    gUnits(4).lon = 5;
  }
  std::vector<bool> all = {true, true, true, true};
};

}  // namespace

TEST_F(StationTest, TextFormLines) {
  EXPECT_EQ(StationTextHeader(), "Unit name\tEnabled\tLatitude(" + kDeg + ")\tLongitude(" + kDeg +
                                     ")\tElevation(m)\tIcon\tForecolor\tStyle\tBackcolor\tText");
  EXPECT_EQ(StationTextRow(1), "Mast A\t1\t52.1\t5.25\t12.5\t1\tFF\t0\tFFFFFF\tline1\\nline2");
  EXPECT_EQ(StationTextRow(2), "A,B & <c>\t0\t0.5\t-0.25\t0\t300\tFFFFFF\t2\tFF0000\t");
  vb::SetDecimalSeparator(',');
  EXPECT_EQ(StationTextRow(1), "Mast A\t1\t52,1\t5,25\t12,5\t1\tFF\t0\tFFFFFF\tline1\\nline2");
}

TEST_F(StationTest, LabelFormLines) {
  vb::SetDecimalSeparator(',');
  EXPECT_EQ(StationLabelRow(1), "FF,52.1,5.25,Mast A,0,FFFFFF");
  EXPECT_EQ(StationLabelRow(2), "FFFFFF,.5,-.25,A.B & <c>,0,-1");
  EXPECT_EQ(LabelNumber(-0.25f), "-.25");
  EXPECT_EQ(LabelNumber(0), "0");
  EXPECT_EQ(LabelNumber(123.4567f), "123.4567");
}

// Names leave the program without the padding of their stored field.
TEST_F(StationTest, KmlDocument) {
  const std::string doc = StationKmlDocument({1, 2});
  const std::string want =
      XmlUtf8Header() + "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\r\n" +
      CrlfLines({"<Document>", "<Folder>", "<name>Units</name>", "<Placemark>",
            "<name>Mast A</name>", "<description>line1", "line2</description>",
            "<visibility>1</visibility>", "<Point>", "<extrude>1</extrude>",
            "<altitudeMode>absolute</altitudeMode>", "<coordinates>5.25,52.1,12.5 </coordinates>",
            "</Point>", "</Placemark>", "<Placemark>",
            "<name>A,B &amp; &lt;c&gt;</name>", "<visibility>0</visibility>", "<Point>",
            "<extrude>1</extrude>", "<altitudeMode>absolute</altitudeMode>",
            "<coordinates>-.25,.5,0 </coordinates>", "</Point>", "</Placemark>", "</Folder>",
            "</Document>", "</kml>"});
  EXPECT_EQ(doc, want);
  EXPECT_EQ(doc.substr(0, 3), "\xEF\xBB\xBF");

  // A name is written on one line, byte for byte: white space holding a line
  // break or TAB as one blank, blanks alone as they stand.
  const struct {
    std::string name, line;
  } names[] = {
      {"Zendmast\r\nNoord", "<name>Zendmast Noord</name>"},
      {"Zend  mast\r\n Noord", "<name>Zend  mast Noord</name>"},
      {"A\tB", "<name>A B</name>"},
      {"A\rB\nC", "<name>A B C</name>"},
      {"  x & y", "<name>x &amp; y</name>"},
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n.line);
    gUnits(1).name = FixedText(n.name, kUnitNameLen);
    const std::string one = StationKmlDocument({1});
    const size_t at = one.find("<Placemark>\r\n<name>");
    ASSERT_NE(at, std::string::npos);
    const size_t from = at + std::string("<Placemark>\r\n").size();
    EXPECT_EQ(one.substr(from, one.find("\r\n", from) - from), n.line);
  }
}

TEST_F(StationTest, ExportOfferFollowsTheRememberedPath) {
  StationExportOffer o = StationExportStart();
  EXPECT_EQ(o.fileName, "Stations");
  EXPECT_EQ(o.extension, "kml");
  EXPECT_EQ(o.filterOrder, (std::array<int, 3>{0, 1, 2}));
  SaveSettingValue("UnitFile", "C:\\data.old\\stations.txt");
  o = StationExportStart();
  EXPECT_EQ(o.fileName, "C:\\data");
  EXPECT_EQ(o.extension, "old\\stations.txt");
  EXPECT_EQ(o.filterOrder, (std::array<int, 3>{1, 0, 2}));
  SaveSettingValue("UnitFile", "x.DAT");
  EXPECT_EQ(StationExportStart().filterOrder, (std::array<int, 3>{2, 0, 1}));
}

TEST_F(StationTest, ExportTextTwiceAppendsUnderOneHeader) {
  ASSERT_EQ(ExportStations(dir + "s.txt", all), StationExportResult::Written);
  EXPECT_EQ(GetSettingValue("UnitFile", ""), dir + "s.txt");
  ASSERT_EQ(ExportStations(dir + "s.txt", {false, false, false, true}), StationExportResult::Written);
  const std::string rows = StationTextRow(1) + "\r\n" + StationTextRow(2) + "\r\n" + StationTextRow(4) + "\r\n";
  EXPECT_EQ(ReadBytes(dir + "s.txt"),
            cp::ToCp1252(StationTextHeader() + "\r\n" + rows + StationTextRow(4) + "\r\n"));
  EXPECT_EQ(static_cast<unsigned char>(ReadBytes(dir + "s.txt")[27]), 0xB0);  // "Latitude(" + degree
}

TEST_F(StationTest, ExportLabelAndOtherExtensions) {
  ASSERT_EQ(ExportStations(dir + "l.dat", all), StationExportResult::Written);
  EXPECT_EQ(ReadBytes(dir + "l.dat"), CrlfLines({"Kestavo Labels", "FF,52.1,5.25,Mast A,0,FFFFFF",
                                            "FFFFFF,.5,-.25,A.B & <c>,0,-1", "FFFFFF,0,5,Station    4,0,0"}));
  ASSERT_EQ(ExportStations(dir + "list.csv", {true, false, false, false}), StationExportResult::Written);
  EXPECT_EQ(ReadBytes(dir + "list.csv"), CrlfLines({"Kestavo Labels", "FF,52.1,5.25,Mast A,0,FFFFFF"}));
  WriteBytes(dir + "other.csv", "anything\r\n");
  ASSERT_EQ(ExportStations(dir + "other.csv", {true, false, false, false}), StationExportResult::Written);
  EXPECT_EQ(ReadBytes(dir + "other.csv"), "anything\r\nFF,52.1,5.25,Mast A,0,FFFFFF\r\n");
}

// An existing list is checked by its first line, read as the import reads
// it within the line bound: a first line of exactly the bound is accepted,
// also when it ends in CR alone at the end of the file (a list whose lines
// end in CR alone: the new row ends its line the same way); one byte more,
// or a CR alone followed by more of the line and a CR LF, is a line the
// import does not read and is refused.
TEST_F(StationTest, ExistingFilesAreCheckedFirst) {
  constexpr size_t kProgram = kMaxNetworkLineBytes;
  const std::string atBound = "unit" + std::string(12, 'x');  // 16 bytes
  const std::string labelAtBound = "  Kestavo Labels";       // 16 bytes
  struct Case {
    const char* file;
    std::string first;        // the list: its first line and what ends it
    const char* end;
    size_t lineBound;
    bool accepted;
    const char* completion;   // what the export puts before its rows
    const char* rowEnd = "\r\n";  // CR alone for a list whose lines end so
  } cases[] = {{"a.txt", "Unit name\tx", "\r\n", kProgram, true, ""},
               {"b.txt", "UNIT", "\r\n", kProgram, true, ""},
               {"c.txt", "unitx", "\r\n", kProgram, true, ""},
               {"d.txt", "Kestavo Labels", "\r\n", kProgram, false, ""},
               {"e.dat", "  KESTAVO LABELS  ", "\r\n", kProgram, true, ""},
               {"f.dat", "Unit name", "\r\n", kProgram, false, ""},
               {"g.dat", "FF,1,2,x,0,0", "\r\n", kProgram, false, ""},
               {"h.txt", atBound, "\r\n", 16, true, ""},
               {"i.txt", atBound, "\r", 16, true, "", "\r"},
               {"j.txt", atBound, "\rB\t1\t1\t1\t0\t1\tFF\t0\t0\t\r\n", 16, false, ""},
               {"k.txt", atBound + "x", "\r\n", 16, false, ""},
               {"l.dat", labelAtBound, "\r\n", 16, true, ""},
               {"m.dat", labelAtBound, "\r", 16, true, "", "\r"},
               {"n.dat", labelAtBound + " ", "\r\n", 16, false, ""},
               {"o.txt", "unit" + std::string(kProgram - 4, 'x'), "\r\n", kProgram, true, ""},
               {"p.txt", "unit" + std::string(kProgram - 3, 'x'), "\r\n", kProgram, false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    messages.clear();
    const std::string old = c.first + c.end;
    const std::string path = dir + c.file;
    WriteBytes(path, old);
    StationListLimits limits;
    limits.maxLineBytes = c.lineBound;
    StationExportResult r = ExportStations(path, {true, false, false, false}, limits);
    // The import reads the list within the same bound, its new row (longer
    // than a lowered bound) within the program's.
    StationImport imp;
    LoadUnit(path, imp, c.accepted ? StationListLimits{} : limits);
    if (c.accepted) {
      EXPECT_EQ(r, StationExportResult::Written);
      const std::string row = std::string_view(c.file).ends_with("txt") ? StationTextRow(1) : StationLabelRow(1);
      EXPECT_EQ(ReadBytes(path), old + c.completion + cp::ToCp1252(row) + c.rowEnd);
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(StationExportMessage(r), "");
      EXPECT_EQ(imp.rows, std::vector<std::string>{"Mast A"});
      EXPECT_EQ(imp.error, "");
    } else {
      EXPECT_EQ(r, StationExportResult::Refused);
      EXPECT_EQ(ReadBytes(path), old);
      EXPECT_TRUE(messages.empty());  // the caller shows it
      EXPECT_EQ(StationExportMessage(r), "Ongeldig stationsbestand");
      EXPECT_EQ(GetSettingValue("UnitFile", ""), path);
      EXPECT_TRUE(imp.rows.empty());  // nor does the import read it
    }
  }
}

TEST_F(StationTest, NothingSelectedAndEmptyFiles) {
  const std::vector<bool> none(4, false);
  ASSERT_EQ(ExportStations(dir + "n.txt", none), StationExportResult::Written);
  EXPECT_EQ(ReadBytes(dir + "n.txt"), cp::ToCp1252(StationTextHeader() + "\r\n"));
  ASSERT_EQ(ExportStations(dir + "n.kml", none), StationExportResult::Written);
  EXPECT_NE(ReadBytes(dir + "n.kml").find("<name>Units</name>\r\n</Folder>"), std::string::npos);
  WriteBytes(dir + "empty.dat", "");
  EXPECT_EQ(ExportStations(dir + "empty.dat", all), StationExportResult::Failed);
  EXPECT_EQ(ReadBytes(dir + "empty.dat"), "");
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(ExportStations(dir + "nofolder/x.txt", all), StationExportResult::Failed);
}

// A list whose rows are as long as the import reads them is appended to
// whatever its length: here one larger than the rows of the most stations
// would be at the longest line (the bounds lowered, so that a few kilobytes
// show it, and the list copied in pieces shorter than a row). A list whose
// first line is longer than the import reads is refused, at the lowered
// bound and at the program's.
TEST_F(StationTest, ExportAppendsToListsOfTheLongRowsTheImportReads) {
  StationListLimits limits;
  limits.maxEntries = 4;
  limits.maxLineBytes = 200;
  limits.exportChunkBytes = 7;
  const std::string path = dir + "long.txt";
  const std::string fields = "L\t1\t1\t1\t0\t1\tFF\t0\t0\t";
  const std::string row = fields + std::string(limits.maxLineBytes - fields.size(), 'd') + "\r\n";
  ASSERT_EQ(row.size() - 2, limits.maxLineBytes);
  constexpr int kRows = 30;
  std::string list = "unit\r\n";
  for (int i = 0; i < kRows; ++i) list += row;
  WriteBytes(path, list);
  ASSERT_GT(list.size(), (limits.maxEntries + 1) * (limits.maxLineBytes + 2));
  ASSERT_EQ(ExportStations(path, {true, false, false, false}, limits), StationExportResult::Written);
  const std::string added = cp::ToCp1252(StationTextRow(1) + "\r\n");
  EXPECT_EQ(ReadBytes(path), list + added);
  std::filesystem::remove(path);
  // Rows of that length are rows the import reads.
  WriteBytes(path, "unit\r\n" + row + row);
  ASSERT_EQ(ExportStations(path, {true, false, false, false}, limits), StationExportResult::Written);
  StationImport imp;
  LoadUnit(path, imp, limits);
  EXPECT_EQ(imp.error, "");
  EXPECT_EQ(imp.rows, (std::vector<std::string>{"L", "L", "Mast A"}));

  WriteBytes(dir + "wide.txt", "unit" + std::string(limits.maxLineBytes, 'x') + "\r\n");
  EXPECT_EQ(ExportStations(dir + "wide.txt", all, limits), StationExportResult::Refused);
  EXPECT_EQ(ReadBytes(dir + "wide.txt").size(), limits.maxLineBytes + 6);
  WriteBytes(dir + "wide.txt", "unit" + std::string(kMaxNetworkLineBytes, 'x') + "\r\n");
  EXPECT_EQ(ExportStations(dir + "wide.txt", all), StationExportResult::Refused);
  EXPECT_EQ(ReadBytes(dir + "wide.txt").size(), kMaxNetworkLineBytes + 6);
  EXPECT_EQ(StationExportMessage(StationExportResult::Failed, "x.txt"), "Exporteren mislukt: x.txt");
}

// What the export writes, the import reads back. Rows added to a list whose
// last line has no line end (a list edited by hand or written by another
// tool) begin on a line of their own, in the text and label forms and under
// any extension, and the old rows keep their fields; a label list under an
// extension other than "dat" is read by its header; a name with a line
// break or TAB comes back as one row.
TEST_F(StationTest, ExportThenImportRoundTrips) {
  const std::string old = "Old\t1\t1\t1\t0\t1\tFF\t0\t0\tnote";
  struct Case {
    const char* what;
    const char* file;
    std::optional<std::string> existing;  // the list before the export
    std::string name;                     // unit 1's name (unit 2 is U2)
    std::vector<std::string> rows;        // the import list after it
    std::vector<std::string> texts;
  } cases[] = {
      {"text list without a final line end", "a.txt", "unit\r\n" + old, "U1", {"Old", "U1", "U2"},
       {"note", "line1\r\nline2", ""}},
      {"text list ending in CR alone", "b.txt", "unit\r\n" + old + "\r", "U1", {"Old", "U1", "U2"},
       {"note", "line1\r\nline2", ""}},
      {"text list with LF line ends", "c.txt", "unit\n" + old + "\n", "U1", {"Old", "U1", "U2"},
       {"note", "line1\r\nline2", ""}},
      {"text list of a header without line end", "d.txt", "Unit name", "U1", {"U1", "U2"}, {"line1\r\nline2", ""}},
      {"new text list", "e.txt", std::nullopt, "U1", {"U1", "U2"}, {"line1\r\nline2", ""}},
      {"label list without a final line end", "f.dat", "Kestavo Labels\r\nFF,1,2,Old,0,0", "U1",
       {"Old", "U1", "U2"}, {"", "", ""}},
      {"label header without line end", "g.dat", "Kestavo Labels", "U1", {"U1", "U2"}, {"", ""}},
      {"new label list", "h.dat", std::nullopt, "U1", {"U1", "U2"}, {"", ""}},
      {"new label list under another extension", "list.csv", std::nullopt, "U1", {"U1", "U2"}, {"", ""}},
      {"label list under another extension without a final line end", "x.lst",
       "Kestavo Labels\r\nFF,1,2,Old,0,0", "U1", {"Old", "U1", "U2"}, {"", "", ""}},
      {"label list under another extension ending in CR alone", "y.lst", "KESTAVO LABELS\r", "U1", {"U1", "U2"},
       {"", ""}},
      {"a name with a line break, text form", "i.txt", std::nullopt, "Zendmast\r\nNoord", {"Zendmast Noord", "U2"},
       {"line1\r\nline2", ""}},
      {"a name with a TAB, text form", "j.txt", std::nullopt, "Zendmast\tNoord", {"Zendmast Noord", "U2"},
       {"line1\r\nline2", ""}},
      {"a name with line breaks, label form", "k.dat", std::nullopt, "Zendmast\n  \nNoord", {"Zendmast Noord", "U2"},
       {"", ""}},
      {"a name with a line break and blanks, KML form", "l.kml", std::nullopt, "Zend  mast\r\n Noord",
       {"Zend  mast Noord", "U2"}, {"", ""}},
      // A name holding a double quote comes back whole with its colours and
      // style: the label form quotes it for the list reader.
      {"a name with a double quote, label form", "q.dat", std::nullopt, "Mast 5\" west", {"Mast 5\" west", "U2"},
       {"", ""}},
      {"a name in double quotes, label form", "r.dat", std::nullopt, "\"Q\"", {"\"Q\"", "U2"}, {"", ""}},
      {"a name of a double quote alone, label form", "s.dat", std::nullopt, "\"", {"\"", "U2"}, {"", ""}},
      {"a name with a double quote and a comma, label form", "t.lst", std::nullopt, "5\" mast, west",
       {"5\" mast. west", "U2"}, {"", ""}},
      {"a name with a double quote, text form", "u.txt", std::nullopt, "Mast 5\" west", {"Mast 5\" west", "U2"},
       {"line1\r\nline2", ""}},
      // Lists whose line ends are CR alone, as older tools write them: read
      // line by line, and the new rows end their lines the same way.
      {"text list with CR line ends", "v.txt", "unit\r" + old + "\r", "U1", {"Old", "U1", "U2"},
       {"note", "line1\r\nline2", ""}},
      {"text list with CR line ends, no final line end", "w.txt", "Unit name\r" + old, "U1", {"Old", "U1", "U2"},
       {"note", "line1\r\nline2", ""}},
      {"label list with CR line ends", "x.dat", "Kestavo Labels\rFF,1,2,Old,0,0\r", "U1", {"Old", "U1", "U2"},
       {"", "", ""}},
      {"label list with CR line ends under another extension", "z.lst", "Kestavo Labels\rFF,1,2,Old,0,0", "U1",
       {"Old", "U1", "U2"}, {"", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir + c.file;
    std::filesystem::remove(path);
    if (c.existing) WriteBytes(path, *c.existing);
    gUnits(1).name = FixedText(c.name, kUnitNameLen);
    gUnits(2).name = FixedText("U2", kUnitNameLen);
    ASSERT_EQ(ExportStations(path, {true, true, false, false}), StationExportResult::Written);
    StationImport imp;
    if (std::string_view(c.file).ends_with("kml"))
      LoadUnitKml(path, imp);
    else
      LoadUnit(path, imp);
    EXPECT_EQ(imp.error, "");
    EXPECT_EQ(imp.rows, c.rows);
    EXPECT_EQ(imp.texts, c.texts);
    ASSERT_EQ(imp.units.size(), c.rows.size());
    const UnitRecord& u1 = imp.units[c.rows.size() - 2];
    EXPECT_EQ(u1.lat, 52.1f);
    EXPECT_EQ(u1.lon, 5.25f);
    if (!std::string_view(c.file).ends_with("kml")) {
      EXPECT_EQ(u1.foreColor, gUnits(1).foreColor);
      EXPECT_EQ(u1.backColor, gUnits(1).backColor);
      EXPECT_EQ(u1.labelStyle, gUnits(1).labelStyle);
    }
    // The rows of a list whose line ends are CR alone end the same way.
    if (c.existing && c.existing->find('\n') == std::string::npos && c.existing->find('\r') != std::string::npos)
      EXPECT_EQ(ReadBytes(path).find('\n'), std::string::npos);
    if (c.rows.size() == 3) {
      EXPECT_EQ(imp.units[0].lat, 1);
      EXPECT_EQ(imp.units[0].lon, 1 + (std::string_view(c.file).ends_with("txt") ? 0 : 1));
      EXPECT_EQ(imp.units[0].backColor, 0);
    }
  }

  // A KML name in two lines, as hand-written files hold it, imports as one
  // row and exports as one row of the text and label forms.
  WriteBytes(dir + "hand.kml", "<kml><Placemark><name>Zendmast\r\n      Noord</name><Point><coordinates>5.5, 52.5"
                               "</coordinates></Point></Placemark></kml>");
  StationImport kml;
  LoadUnitKml(dir + "hand.kml", kml);
  ASSERT_EQ(kml.rows, std::vector<std::string>{"Zendmast Noord"});
  gUnits(1) = kml.units[0];
  for (const char* file : {"hand.txt", "hand.dat"}) {
    SCOPED_TRACE(file);
    ASSERT_EQ(ExportStations(dir + file, {true, false, false, false}), StationExportResult::Written);
    StationImport back;
    LoadUnit(dir + file, back);
    EXPECT_EQ(back.rows, std::vector<std::string>{"Zendmast Noord"});
    ASSERT_EQ(back.units.size(), 1u);
    EXPECT_EQ(back.units[0].name, FixedText("Zendmast Noord", kUnitNameLen));
    EXPECT_EQ(back.units[0].lon, 5.5f);
    EXPECT_EQ(back.units[0].lat, 52.5f);
  }
}

// The readers' messages word for word, as the user reads them.
TEST_F(StationTest, ReaderMessagesWordForWord) {
  const struct {
    std::string made, text;
  } cases[] = {
      {KmlCutShortText("x.kml"),
       "Het bestand x.kml eindigt binnen een tag of plaatsmarkering; het laatste deel is niet gelezen"},
      {KmlOffGlobeText("x.kml", 2),
       "2 plaatsmarkeringen van x.kml liggen buiten de aarde (breedte boven 90 of lengte boven 180 graden) en zijn "
       "niet gelezen"},
      {ZippedStationListText("x.kmz"),
       "x.kmz is een gecomprimeerd bestand (zip, zoals KMZ); pak het uit en lees het KML-bestand daarin"},
      {NoStationsFoundText("x.txt"), "Geen stations gevonden in x.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.made, c.text);
}

// --- readers ---------------------------------------------------------------

TEST_F(StationTest, TextExportReadsBack) {
  vb::SetDecimalSeparator(',');
  ASSERT_EQ(ExportStations(dir + "rt.txt", all), StationExportResult::Written);
  StationImport imp;
  LoadUnit(dir + "rt.txt", imp);
  ASSERT_EQ(imp.units.size(), 3u);
  EXPECT_EQ(imp.label, "rt.txt ( 3 regels)");
  for (int i : {0, 1}) {
    const UnitRecord& u = imp.units[static_cast<size_t>(i)];
    const UnitRecord& w = gUnits(i + 1);
    EXPECT_EQ(u.name, w.name);
    EXPECT_EQ(u.lat, w.lat);
    EXPECT_EQ(u.lon, w.lon);
    EXPECT_EQ(u.elev, w.elev);
    EXPECT_EQ(u.flags, w.flags);
    EXPECT_EQ(u.foreColor, w.foreColor);
    EXPECT_EQ(u.backColor, w.backColor);
    EXPECT_EQ(u.labelStyle, w.labelStyle);
    EXPECT_EQ(imp.icons[static_cast<size_t>(i)], gUnitIcon(i + 1));
  }
  EXPECT_EQ(imp.texts[0], "line1\r\nline2");
  EXPECT_EQ(imp.rows[1], "A,B & <c>");
  EXPECT_EQ(imp.units[1].flags, 2);       // not enabled, icon 300: high part 1
  EXPECT_EQ(imp.icons[1], 43);
}

TEST_F(StationTest, TextReaderEdgeCases) {
  StationImport imp;
  WriteBytes(dir + "h.txt", cp::ToCp1252(StationTextHeader() + "\r\n"));
  LoadUnit(dir + "h.txt", imp);
  EXPECT_TRUE(imp.units.empty());
  EXPECT_EQ(imp.label, "h.txt ( 0 regels)");
  EXPECT_EQ(imp.error, NoStationsFoundText(dir + "h.txt"));

  // An empty first line: the header that follows is read as data and passed
  // over (its position reads as 0), the station after it is read.
  WriteBytes(dir + "e.txt", "\r\n" + cp::ToCp1252(StationTextHeader()) +
                                "\r\nX\t1\t1.5\t2\t\t\t\t\t\tline1\\nline2\\\r\n");
  LoadUnit(dir + "e.txt", imp);
  ASSERT_EQ(imp.units.size(), 1u);
  EXPECT_EQ(imp.error, "");
  EXPECT_EQ(imp.texts[0], "line1\r\nline2\\");
  EXPECT_EQ(imp.units[0].flags, 1);
  EXPECT_EQ(imp.icons[0], 0);
  EXPECT_EQ(imp.units[0].elev, 0);

  // A wrong header reads nothing; short rows and rows at 0/0 are passed over.
  WriteBytes(dir + "w.txt", "Name\r\nA\t1\t1\t1\t0\t1\tFF\t0\t0\t\r\n");
  LoadUnit(dir + "w.txt", imp);
  EXPECT_TRUE(imp.units.empty());
  EXPECT_EQ(imp.label, "w.txt ( 0 regels)");
  EXPECT_EQ(imp.error, StationListRefusedText(dir + "w.txt"));
  EXPECT_EQ(StationListRefusedText("w.txt"), "Ongeldig stationsbestand: w.txt");
  WriteBytes(dir + "s.txt", "unit\r\nA\t1\t1\t1\r\nB\t1\t0\t0\t0\t1\tFF\t0\t0\t\r\nC\t1\t0\t3\t0\t300\tFF\t0\t-1\t\r\n");
  LoadUnit(dir + "s.txt", imp);
  ASSERT_EQ(imp.units.size(), 1u);
  EXPECT_EQ(imp.units[0].lon, 3);
  EXPECT_EQ(imp.units[0].backColor, 0xFFFFFF);
  EXPECT_EQ(imp.units[0].flags, 1 + 2);
  EXPECT_EQ(imp.icons[0], 43);

  // A missing file leaves the list as it was.
  LoadUnit(dir + "absent.txt", imp);
  EXPECT_EQ(imp.units.size(), 1u);
  EXPECT_EQ(imp.label, "absent.txt ( 0 regels)");

  // A zipped KMZ file chosen in the import is read as text: it gives no
  // station and says it is a zip archive. An empty file says nothing.
  WriteBytes(dir + "places.kmz", std::string("PK\x03\x04\x14\0\0\0\x08\0", 10) + "doc.kml\x8d\x92<\xc1");
  LoadUnit(dir + "places.kmz", imp);
  EXPECT_TRUE(imp.units.empty());
  EXPECT_EQ(imp.label, "places.kmz ( 0 regels)");
  EXPECT_EQ(imp.error, ZippedStationListText(dir + "places.kmz"));
  WriteBytes(dir + "leeg.txt", "");
  LoadUnit(dir + "leeg.txt", imp);
  EXPECT_EQ(imp.error, "");
}

// A unit text of 32767 line breaks (each written as two characters) reads
// back; a line beyond the network limit ends the read with its message and
// keeps the stations before it.
TEST_F(StationTest, LongUnitTextsReadBackAndLongerLinesEndTheRead) {
  std::string text;
  for (int i = 0; i < 32767 / 2; ++i) text += "\r\n";
  gUnitText(1) = "a" + text + "b";
  ASSERT_EQ(ExportStations(dir + "lang.txt", all), StationExportResult::Written);
  StationImport imp;
  LoadUnit(dir + "lang.txt", imp);
  ASSERT_EQ(imp.units.size(), 3u);
  EXPECT_EQ(imp.texts[0], gUnitText(1));
  EXPECT_TRUE(imp.error.empty());

  const std::string path = dir + "te lang.txt";
  WriteBytes(path, "unit\r\nA\t1\t1\t1\t0\t1\tFF\t0\t0\t\r\nB\t1\t1\t1\t0\t1\tFF\t0\t0\t" +
                       std::string(kMaxNetworkLineBytes, 'x') + "\r\nC\t1\t1\t1\t0\t1\tFF\t0\t0\t\r\n");
  LoadUnit(path, imp);
  ASSERT_EQ(imp.units.size(), 1u);
  EXPECT_EQ(imp.rows[0], "A");
  EXPECT_EQ(imp.error, LineTooLongText(path, 3, kMaxNetworkLineBytes));
}

// A number beyond its field cannot be converted: that field keeps the value
// of a new station, the other fields of the line are still read.
TEST_F(StationTest, TextReaderFieldsBeyondTheirType) {
  struct Case {
    const char* row;
    int16_t flags;
    uint8_t icon;
    float lat, elev;
    uint8_t style;
  } cases[] = {
      {"A\t1\t52\t5\t7\t2\tFF\t3\t0\t", 1, 1, 52, 7, 3},
      {"A\t99999\t52\t5\t7\t\tFF\t3\t0\t", 0, 0, 52, 7, 3},     // Enabled beyond 16 bits
      {"A\t1\t52\t5\t7\t40000\tFF\t3\t0\t", 1, 0, 52, 7, 3},    // icon beyond 16 bits
      {"A\t99999\t52\t5\t7\t300\tFF\t3\t0\t", 2, 43, 52, 7, 3},  // icon bits without enabled
      {"A\t1\t1e39\t5\t1e39\t\tFF\t300\t0\t", 1, 0, 0, 0, 44},  // Single overflow; style low 8 bits
  };
  for (const Case& c : cases) {
    WriteBytes(dir + "o.txt", std::string("unit\r\n") + c.row + "\r\n");
    StationImport imp;
    LoadUnit(dir + "o.txt", imp);
    ASSERT_EQ(imp.units.size(), 1u) << c.row;
    EXPECT_EQ(imp.units[0].flags, c.flags) << c.row;
    EXPECT_EQ(imp.icons[0], c.icon) << c.row;
    EXPECT_EQ(imp.units[0].lat, c.lat) << c.row;
    EXPECT_EQ(imp.units[0].lon, 5) << c.row;
    EXPECT_EQ(imp.units[0].elev, c.elev) << c.row;
    EXPECT_EQ(imp.units[0].labelStyle, c.style) << c.row;
    EXPECT_EQ(imp.units[0].foreColor, 0xFF) << c.row;
  }
}

// The label files every label reader runs: the import reads the record east
// of Greenwich after the header and refuses a file without the header.
TEST_F(StationTest, LabelFilesOfTheSharedTable) {
  for (const labelfiles::LabelFile& c : labelfiles::Files()) {
    SCOPED_TRACE(c.what);
    WriteBytes(dir + "t.dat", c.bytes);
    StationImport imp;
    LoadUnit(dir + "t.dat", imp);
    if (!c.header) {
      EXPECT_TRUE(imp.units.empty());
      EXPECT_EQ(imp.error, StationListRefusedText(dir + "t.dat"));
      continue;
    }
    EXPECT_EQ(imp.error, "");
    ASSERT_EQ(imp.units.size(), 1u);
    EXPECT_EQ(imp.rows[0], labelfiles::kName);
    EXPECT_EQ(imp.units[0].lat, static_cast<float>(labelfiles::kLat));
    EXPECT_EQ(imp.units[0].lon, static_cast<float>(labelfiles::kLon));
    // A label list the import reads takes more rows from the export.
    ASSERT_EQ(ExportStations(dir + "t.dat", all), StationExportResult::Written);
    LoadUnit(dir + "t.dat", imp);
    EXPECT_EQ(imp.units.size(), 4u);
  }
}

// A label beyond 90 latitude or 360 longitude either way is no position, as
// for every label reader: the import passes its row over and names its line;
// one within them is a station.
TEST_F(StationTest, ALabelBeyond90LatitudeOr360LongitudeIsNoStation) {
  for (const labelfiles::LabelPosition& p : labelfiles::Positions()) {
    SCOPED_TRACE(labelfiles::PositionRecord(p));
    WriteBytes(dir + "t.dat", "Kestavo Labels\r\n" + labelfiles::PositionRecord(p) + "\r\nFF,52.1,5.25,Mast A,0,-1\r\n");
    StationImport imp;
    LoadUnit(dir + "t.dat", imp);
    if (p.position) {
      EXPECT_EQ(imp.error, "");
      EXPECT_EQ(imp.rows, (std::vector<std::string>{labelfiles::kName, "Mast A"}));
    } else {
      EXPECT_EQ(imp.error, SkippedLineText(dir + "t.dat", 2));
      EXPECT_EQ(imp.rows, std::vector<std::string>{"Mast A"});
    }
  }
  // Cut at the most stations after such a label: the cut is said first,
  // then the line passed over.
  WriteBytes(dir + "t.dat", "Kestavo Labels\r\nFF,52.1,5100.5,Typo,0,-1\r\nFF,52.1,5.25,Mast A,0,-1\r\n"
                            "FF,52.2,5.35,Mast B,0,-1\r\n");
  StationListLimits one;
  one.maxEntries = 1;
  StationImport imp;
  LoadUnit(dir + "t.dat", imp, one);
  EXPECT_EQ(imp.rows, std::vector<std::string>{"Mast A"});
  EXPECT_EQ(imp.error, TooManyStationsText(dir + "t.dat", 1) + "\r\n" + SkippedLineText(dir + "t.dat", 2));
}

// A label list is read alike whatever its name: its header line tells the
// form, and its lines end as every label reader ends them (a CR never joins
// two records), so no station is lost or given another's fields.
TEST_F(StationTest, ALabelListReadsAlikeWhateverItsName) {
  const std::string alpha = "FF,52.1,4.1,Alpha,0,-1", beta = "FF00,52.2,4.2,Beta,0,-1",
                    gamma = "FF0000,52.3,4.3,Gamma,0,-1";
  const struct {
    const char* what;
    std::string bytes;
  } files[] = {
      {"a lone CR among CR LF", "Kestavo Labels\r\n" + alpha + "\r" + beta + "\r\n" + gamma + "\r\n"},
      {"LF CR", "Kestavo Labels\n\r" + alpha + "\n\r" + beta + "\n\r" + gamma + "\n\r"},
      {"CR CR LF", "Kestavo Labels\r\r\n" + alpha + "\r\r\n" + beta + "\r\r\n" + gamma + "\r\r\n"},
      {"a lone CR among LF", "Kestavo Labels\n" + alpha + "\r" + beta + "\n" + gamma + "\n"},
      {"a lone CR after the header", "Kestavo Labels\r" + alpha + "\r\n" + beta + "\r\n" + gamma + "\r\n"},
  };
  for (const auto& f : files) {
    for (const char* name : {"l.dat", "l.lst", "l.txt", "labels", "l.Dat"}) {
      SCOPED_TRACE(std::string(f.what) + " as " + name);
      WriteBytes(dir + name, f.bytes);
      StationImport imp;
      LoadUnit(dir + name, imp);
      EXPECT_EQ(imp.error, "");
      EXPECT_EQ(imp.rows, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
      ASSERT_EQ(imp.units.size(), 3u);
      EXPECT_FLOAT_EQ(imp.units[1].lat, 52.2f);
      EXPECT_FLOAT_EQ(imp.units[1].lon, 4.2f);
      // Alpha's own background ("-1": white), not one joined with Beta's line.
      EXPECT_EQ(imp.units[0].backColor, 0xFFFFFF);
    }
  }
}

// Every colour the export writes, negative ones (eight digits) included,
// comes back from the import in the text and the label form.
TEST_F(StationTest, ColoursRoundTripInTheTextAndLabelForms) {
  const std::vector<int32_t> colours = colourvalues::Values();
  for (size_t k = 0; k < colours.size(); ++k) {
    const int32_t fore = colours[k], back = colours[colours.size() - 1 - k];
    SCOPED_TRACE(helpers::HexText(static_cast<uint32_t>(fore)) + " on " + helpers::HexText(static_cast<uint32_t>(back)));
    gUnits(1).foreColor = fore;
    gUnits(1).backColor = back;
    gUnits(1).labelStyle = 0;
    for (const char* file : {"c.txt", "c.dat"}) {
      std::filesystem::remove(dir + file);
      ASSERT_EQ(ExportStations(dir + file, {true, false, false, false}), StationExportResult::Written);
      StationImport imp;
      LoadUnit(dir + file, imp);
      ASSERT_EQ(imp.units.size(), 1u) << file;
      EXPECT_EQ(imp.units[0].foreColor, fore) << file;
      EXPECT_EQ(imp.units[0].backColor, back) << file;
    }
  }
}

TEST_F(StationTest, LabelReaderEdgeCases) {
  StationImport imp;
  WriteBytes(dir + "l.dat", CrlfLines({"  KESTAVO LABELS ", "FF,52.1,5.25,Mast A,0,FFFFFF", "FF,1,2,White,0,-1",
                                  "FF,1,2,Styled,3,-1", "FF,3,4,NoBack,0,", "FF,5,6"}));
  LoadUnit(dir + "l.dat", imp);
  ASSERT_EQ(imp.units.size(), 4u);
  const UnitRecord& a = imp.units[0];
  EXPECT_EQ(a.name, FixedText("Mast A", kUnitNameLen));
  EXPECT_EQ(a.foreColor, 0xFF);
  EXPECT_EQ(a.backColor, 0xFFFFFF);
  EXPECT_EQ(a.labelStyle, 0);
  EXPECT_EQ(a.flags, 1);
  EXPECT_EQ(imp.icons[0], 0);  // icon 1
  EXPECT_EQ(a.elev, 0);
  EXPECT_EQ(a.lat, 52.1f);
  EXPECT_EQ(a.lon, 5.25f);
  EXPECT_EQ(imp.units[1].backColor, 0xFFFFFF);
  EXPECT_EQ(imp.units[1].labelStyle, 0);
  EXPECT_EQ(imp.units[2].labelStyle, 1);
  EXPECT_EQ(imp.units[2].backColor, 0xFFFF00);
  EXPECT_EQ(imp.units[3].backColor, 0xFFFF00);
  EXPECT_EQ(imp.label, "l.dat ( 4 regels)");
  // Without the header the first station is taken as the header: refused.
  WriteBytes(dir + "old.dat", CrlfLines({"FF,52.1,5.25,Mast A,0,FFFFFF", "FF,1,2,B,0,0"}));
  LoadUnit(dir + "old.dat", imp);
  EXPECT_TRUE(imp.units.empty());
  // Label export read back: the name's comma became a point, a style other
  // than 0 comes back as style 0 on white.
  ASSERT_EQ(ExportStations(dir + "x.dat", all), StationExportResult::Written);
  LoadUnit(dir + "x.dat", imp);
  ASSERT_EQ(imp.units.size(), 3u);
  EXPECT_EQ(imp.rows[1], "A.B & <c>");
  EXPECT_EQ(imp.units[1].labelStyle, 0);
  EXPECT_EQ(imp.units[1].backColor, 0xFFFFFF);
  EXPECT_EQ(imp.units[0].backColor, 0xFFFFFF);
}

TEST_F(StationTest, KmlExportReadsBack) {
  ASSERT_EQ(ExportStations(dir + "k.kml", all), StationExportResult::Written);
  StationImport imp;
  LoadUnitKml(dir + "k.kml", imp);
  ASSERT_EQ(imp.units.size(), 3u);
  EXPECT_EQ(imp.label, "k.kml ( 3 entries)");
  EXPECT_EQ(imp.units[0].name, gUnits(1).name);
  EXPECT_EQ(imp.rows[0], "Mast A");
  EXPECT_EQ(imp.units[1].name, gUnits(2).name);  // entities decoded
  EXPECT_EQ(imp.units[1].flags, 1);               // enabled whatever the visibility
  EXPECT_EQ(imp.units[1].foreColor, 0xFFFFFF);
  EXPECT_EQ(imp.units[1].backColor, 0);
  EXPECT_EQ(imp.units[0].lat, 52.1f);
  EXPECT_EQ(imp.units[0].elev, 12.5f);
  EXPECT_EQ(imp.texts[0], "");
}

TEST_F(StationTest, KmlScannerEdgeCases) {
  const std::string body =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml><Folder><name>Units</name>"
      "<Placemark><Point><coordinates>5,52</coordinates></Point></Placemark>"
      "<Placemark><Point><coordinates>6,53,1</coordinates></Point></Placemark>"
      "<Placemark><name>Line</name><LineString><coordinates>5.1,52.2,10 5.2,52.3,11</coordinates>"
      "</LineString></Placemark>"
      "<Placemark><name>Zero</name><coordinates>0,0,5</coordinates></Placemark>"
      "<Placemark><name>  &AMP;amp;&amp;lt;x</name><coordinates>1,2</coordinates></Placemark>"
      "<Placemark><name>caf\xC3\xA9</name><coordinates>1,2</coordinates></Placemark>"
      "<Placemark><name attr=\"1\">Attr</name><coordinates>1,2</coordinates></Placemark>"
      "</Folder></kml>";
  WriteBytes(dir + "e.kml", body);
  StationImport imp;
  LoadUnitKml(dir + "e.kml", imp);
  ASSERT_EQ(imp.rows.size(), 6u);
  EXPECT_EQ(imp.rows[0], "");  // the folder's name is not the placemark's
  EXPECT_EQ(imp.units[0].lon, 5);
  EXPECT_EQ(imp.units[0].lat, 52);
  EXPECT_EQ(imp.rows[1], "");
  EXPECT_EQ(imp.units[1].elev, 1);
  EXPECT_EQ(imp.rows[2], "Line");
  EXPECT_EQ(imp.units[2].elev, 10);  // the first tuple ends at the blank
  EXPECT_EQ(imp.rows[3], "&<x");
  EXPECT_EQ(imp.rows[4], "caf\xC3\xA9");  // decoded as UTF-8 after the declaration
  EXPECT_EQ(imp.rows[5], "Attr");  // the end tag carries no attribute
  // The same name in a file without any UTF-8 mark, whose bytes are no UTF-8,
  // is code-page text.
  WriteBytes(dir + "c.kml", "<Placemark><name>caf\xE9</name><coordinates>1,2</coordinates></Placemark>");
  LoadUnitKml(dir + "c.kml", imp);
  ASSERT_EQ(imp.rows.size(), 1u);
  EXPECT_EQ(imp.rows[0], "caf\xC3\xA9");
  // Empty and missing files read nothing.
  WriteBytes(dir + "z.kml", "");
  LoadUnitKml(dir + "z.kml", imp);
  EXPECT_TRUE(imp.units.empty());
  EXPECT_EQ(imp.label, "z.kml ( 0 entries)");
  EXPECT_EQ(imp.error, "");
  imp.rows = {"kept"};
  LoadUnitKml(dir + "absent.kml", imp);
  EXPECT_EQ(imp.rows, (std::vector<std::string>{"kept"}));
}

// KML as other tools and people write it (the documents shared with the
// object editor's import): CDATA names, files without declaration in UTF-8,
// a declared 8-bit encoding, tuples without altitude or with blanks beside
// their commas, names of folders and documents, namespace prefixes, gx:
// elements, comments, places with their areas, character references, names
// in two lines, markup left bare in descriptions, and files that end early
// or are no KML text. Each gives its named points with their exact names and
// positions, and says what it passed over or why it gave none.
TEST_F(StationTest, KmlInTheStylesOfOtherTools) {
  using kmldocs::StationNote;
  for (const kmldocs::Document& c : kmldocs::Documents()) {
    const std::string path = dir + "other.kml";
    WriteBytes(path, c.bytes);
    for (size_t chunk : {size_t{1}, kStationKmlChunkBytes}) {
      SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(chunk));
      StationListLimits limits;
      limits.kmlChunkBytes = chunk;
      StationImport imp;
      LoadUnitKml(path, imp, limits);
      ASSERT_EQ(imp.units.size(), c.stations.size());
      EXPECT_EQ(imp.label, "other.kml ( " + std::to_string(c.stations.size()) + " entries)");
      for (size_t i = 0; i < c.stations.size(); ++i) {
        const kmldocs::Station& p = c.stations[i];
        EXPECT_EQ(imp.rows[i], p.name) << i;
        EXPECT_EQ(imp.units[i].name, FixedText(p.name, kUnitNameLen)) << i;
        EXPECT_EQ(imp.units[i].lon, p.lon) << i;
        EXPECT_EQ(imp.units[i].lat, p.lat) << i;
        EXPECT_EQ(imp.units[i].elev, p.elev) << i;
      }
      switch (c.stationNote) {
        case StationNote::None: EXPECT_EQ(imp.error, ""); break;
        case StationNote::CutShort: EXPECT_EQ(imp.error, KmlCutShortText(path)); break;
        case StationNote::OffGlobe: EXPECT_EQ(imp.error, KmlOffGlobeText(path, 2)); break;
        case StationNote::Zipped: EXPECT_EQ(imp.error, ZippedStationListText(path)); break;
        case StationNote::NoStations: EXPECT_EQ(imp.error, NoStationsFoundText(path)); break;
      }
    }
  }
}

namespace {

// The entity decoding as the reader first did it, one entity after the other,
// each searched again from the start without regard to case until none is
// left: slow on long names, but plainly right. The one-pass decoding must
// give the same names.
std::string EntitiesOneByOne(std::string s) {
  for (const auto& [entity, by] : std::vector<std::pair<std::string, std::string>>{
           {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&apos;", "'"}, {"&quot;", "\""}}) {
    for (;;) {
      const size_t p = cp::Lower(s).find(entity);
      if (p == std::string::npos) break;
      s.replace(p, entity.size(), by);
    }
  }
  return s;
}

}  // namespace

// Entities in names are decoded in one pass, with the names the decoding one
// entity at a time gave: "&amp;" again and again where it stands, then the
// four others, without regard to case; numeric character references as XML
// reads them (once, at an "&" of the file); other "&"s stay.
TEST_F(StationTest, KmlNameEntitiesDecodedInOnePass) {
  std::string many;
  for (int i = 0; i < 819; ++i) many += "&amp;";
  const struct {
    std::string name, want;
  } cases[] = {
      {"A &amp; B", "A & B"},
      {"&amp;amp;", "&"},
      {"&amp;amp;amp;lt;", "<"},
      {"&AMP;Amp;&amp;lt;x", "&<x"},
      {"&lt;c&gt; &apos;q&apos; &quot;d&quot;", "<c> 'q' \"d\""},
      {"&LT;&Gt;&aPoS;&QUOT;", "<>'\""},
      {"&amp;quot;&amp;apos;", "\"'"},
      {"&nbsp; &#38; &eacute;", "&nbsp; & &eacute;"},  // unknown entities stay, a reference is read
      {"a & b", "a & b"},                                  // a lone "&"
      {"R&D", "R&D"},
      {"&&lt;&&amp;&", "&<&&&"},
      {"end &", "end &"},                                  // at the end
      {"end &amp", "end &amp"},                            // cut short
      {"end &amp;", "end &"},
      {"end &lt;", "end <"},
      {"&am&amp;p;", "&am&p;"},                            // a decoded "&" does not join text before it
      {"  &amp;lead", "&lead"},                            // blanks before the name dropped first
      {"&amp; ", "&"},                                     // white space at both ends trimmed
      {many, std::string(819, '&')},
      {"caf\xC3\xA9 &amp; \xC3\x89&lt;", "caf\xC3\xA9 & \xC3\x89<"},
      // Numeric character references.
      {"Caf&#233;", "Caf\xC3\xA9"},
      {"&#x41;&#65;&#0000066;", "AAB"},
      {"&#xe9;&#xE9;&#x1F600;", "\xC3\xA9\xC3\xA9\xF0\x9F\x98\x80"},
      {"&#X41; &#x; &#; &#65 &#6a;", "&#X41; &#x; &#; &#65 &#6a;"},        // no references
      {"&#0; &#xD800; &#xFFFE; &#1114112; &#99999999999;", "&#0; &#xD800; &#xFFFE; &#1114112; &#99999999999;"},
      {"&amp;#233;", "&#233;"},                            // escaped once more: its text
      {"&#38;lt;", "&lt;"},                                // a referenced "&" begins nothing
      {"&#38;amp;", "&amp;"},
      {"A&#10;&#9;B&#32;&#32;C&#xD;", "A B  C"},           // a name is one line
  };
  std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml>";
  std::vector<std::string> names;
  for (const auto& c : cases) names.push_back(c.name);
  // Names built from the letters of the entities, as a second table.
  uint32_t seed = 12345;
  const std::string letters = "&&&ampAMP;;ltgGTaposquotQx ";
  for (int n = 0; n < 400; ++n) {
    std::string name = "x";
    const int len = 1 + static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16) % 24;
    for (int k = 0; k < len; ++k) name += letters[((seed = seed * 1103515245u + 12345u) >> 16) % letters.size()];
    names.push_back(name);
  }
  for (size_t i = 0; i < names.size(); ++i)
    body += "<Placemark><name>" + names[i] + "</name><coordinates>1," + std::to_string(1 + i % 89) + "</coordinates></Placemark>";
  WriteBytes(dir + "ent.kml", body + "</kml>");
  StationImport imp;
  LoadUnitKml(dir + "ent.kml", imp);
  ASSERT_EQ(imp.rows.size(), names.size());
  EXPECT_EQ(imp.error, "");
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    // The one-by-one decoding knows no character references.
    if (names[i].find("&#") == std::string::npos) {
      EXPECT_EQ(imp.rows[i], EntitiesOneByOne(str::Trim(names[i])));
    }
    if (i < std::size(cases)) {
      EXPECT_EQ(imp.rows[i], cases[i].want);
    }
  }
  EXPECT_EQ(imp.units[0].name, FixedText("A & B", kUnitNameLen));
}

// The text and label forms take the line limit of their bounds: a line at
// it is read, one byte more ends the read with the message naming the file
// and the line.
TEST_F(StationTest, TextFormsTakeALoweredLineLimit) {
  const std::string row = "A\t1\t1\t1\t0\t1\tFF\t0\t0\t";
  const std::string path = dir + "limit.txt";
  WriteBytes(path, CrlfLines({"unit", row, "B" + row.substr(1), row + "x"}));
  for (const size_t limit : {row.size(), row.size() + 1, kMaxNetworkLineBytes}) {
    SCOPED_TRACE(limit);
    StationListLimits limits;
    limits.maxLineBytes = limit;
    StationImport imp;
    LoadUnit(path, imp, limits);
    if (limit == row.size()) {
      EXPECT_EQ(imp.rows, (std::vector<std::string>{"A", "B"}));
      EXPECT_EQ(imp.error, LineTooLongText(path, 4, limit));
    } else {
      EXPECT_EQ(imp.rows, (std::vector<std::string>{"A", "B", "A"}));
      EXPECT_EQ(imp.error, "");
    }
  }
}

// Hostile station lists made here: the KML reader keeps a bounded buffer (a
// name text beyond its limit ends the read and names the file and the
// element, the text of elements it does not read is passed over, a long
// coordinates text gives its first point), and every form stops at the
// station limit with its message. Each KML case is read in pieces of 1, 3
// and 64 KiB bytes with the same outcome.
TEST_F(StationTest, HostileListsEndWithinTheirBounds) {
  const auto placemark = [](const std::string& name, const std::string& coordinates) {
    return "<Placemark><name>" + name + "</name><Point><coordinates>" + coordinates +
           "</coordinates></Point></Placemark>";
  };
  const auto placemarks = [&](int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += placemark("P" + std::to_string(i), "5," + std::to_string(i));
    return s;
  };
  std::string path;
  std::string track;
  for (int i = 0; i < 400; ++i) track += " 5." + std::to_string(i) + ",52.3,11";
  const std::string longTag = "<?xml version=\"1.0\" " + std::string(5000, 'x') + " encoding=\"UTF-8\"?>";
  enum class Message { None, Name, Entries, CutShort };
  struct Case {
    const char* what;
    const char* file;
    std::string bytes;
    size_t maxEntries, maxText;
    std::vector<std::string> rows;
    Message message;
  } cases[] = {
      {"a name at the program's limit", "a.kml",
       placemark("A", "1,2") + placemark(std::string(kStationKmlMaxTextBytes, 'n'), "3,4"), kMaxStationListEntries,
       kStationKmlMaxTextBytes, {"A", std::string(kStationKmlMaxTextBytes, 'n')}, Message::None},
      {"a name one byte beyond it", "b.kml",
       placemark("A", "1,2") + placemark(std::string(kStationKmlMaxTextBytes + 1, 'n'), "3,4") + placemark("C", "5,6"),
       kMaxStationListEntries, kStationKmlMaxTextBytes, {"A"}, Message::Name},
      {"a name that never ends", "c.kml", placemark("A", "1,2") + "<Placemark><name>" + std::string(5000, 'n'),
       kMaxStationListEntries, 64, {"A"}, Message::Name},
      {"a name with attributes that never ends", "d.kml", "<Placemark><name lang=\"nl\">" + std::string(65, 'n'),
       kMaxStationListEntries, 64, {}, Message::Name},
      {"a long text of an element not read", "e.kml",
       "<Placemark><description>" + std::string(5000, 'd') + "</description><name>A</name>"
       "<coordinates>1,2</coordinates></Placemark>",
       kMaxStationListEntries, 64, {"A"}, Message::None},
      {"a path's coordinates give their first point", "f.kml", placemark("T", "5.1,52.2,10" + track),
       kMaxStationListEntries, 64, {"T"}, Message::None},
      {"a tag that never ends", "g.kml", placemark("A", "1,2") + "<" + std::string(10000, 't'),
       kMaxStationListEntries, 64, {"A"}, Message::CutShort},
      {"utf-8 named late in a long declaration", "h.kml", longTag + placemark("caf\xC3\xA9", "1,2"),
       kMaxStationListEntries, 64, {"caf\xC3\xA9"}, Message::None},
      {"placemarks at the station limit", "i.kml", placemarks(3) + placemark("Zero", "0,0"), 3, 64,
       {"P1", "P2", "P3"}, Message::None},
      {"placemarks beyond it", "j.kml", placemarks(5), 3, 64, {"P1", "P2", "P3"}, Message::Entries},
      {"text rows beyond it", "k.txt",
       CrlfLines({"unit", "A\t1\t1\t1\t0\t1\tFF\t0\t0\t", "Z\t1\t0\t0\t0\t1\tFF\t0\t0\t",
                  "B\t1\t1\t1\t0\t1\tFF\t0\t0\t", "C\t1\t1\t1\t0\t1\tFF\t0\t0\t"}),
       2, 64, {"A", "B"}, Message::Entries},
      {"label rows beyond it", "l.dat", CrlfLines({kLabelFileHeader, "FF,1,2,A,0,0", "FF,1,2,B,0,0", "FF,1,2,C,0,0"}),
       2, 64, {"A", "B"}, Message::Entries},
      {"label rows at it", "m.dat", CrlfLines({kLabelFileHeader, "FF,1,2,A,0,0", "FF,1,2,B,0,0"}), 2, 64,
       {"A", "B"}, Message::None},
  };
  for (const Case& c : cases) {
    path = dir + c.file;
    WriteBytes(path, c.bytes);
    const bool kml = std::string_view(c.file).ends_with("kml");
    for (size_t chunk : {size_t{1}, size_t{3}, kStationKmlChunkBytes}) {
      if (!kml && chunk != kStationKmlChunkBytes) continue;
      SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(chunk));
      StationListLimits limits;
      limits.maxEntries = c.maxEntries;
      limits.maxKmlTextBytes = c.maxText;
      limits.kmlChunkBytes = chunk;
      StationImport imp;
      imp.rows = {"old"};
      kml ? LoadUnitKml(path, imp, limits) : LoadUnit(path, imp, limits);
      EXPECT_EQ(imp.rows, c.rows);
      ASSERT_EQ(imp.units.size(), c.rows.size());
      EXPECT_EQ(imp.icons.size(), c.rows.size());
      EXPECT_EQ(imp.texts.size(), c.rows.size());
      EXPECT_EQ(imp.label, std::string(c.file) + " ( " + std::to_string(c.rows.size()) +
                               (kml ? " entries)" : " regels)"));
      switch (c.message) {
        case Message::None: EXPECT_EQ(imp.error, ""); break;
        case Message::Name: EXPECT_EQ(imp.error, KmlElementTooLongText(path, "name", c.maxText)); break;
        case Message::Entries: EXPECT_EQ(imp.error, TooManyStationsText(path, c.maxEntries)); break;
        case Message::CutShort: EXPECT_EQ(imp.error, KmlCutShortText(path)); break;
      }
    }
  }
  // The path's first point: its tuple ends at the blank after its altitude.
  WriteBytes(path = dir + "f.kml", placemark("T", "5.1,52.2,10" + track));
  StationImport imp;
  StationListLimits limits;
  limits.maxKmlTextBytes = 64;
  LoadUnitKml(path, imp, limits);
  ASSERT_EQ(imp.units.size(), 1u);
  EXPECT_EQ(imp.units[0].lon, 5.1f);
  EXPECT_EQ(imp.units[0].lat, 52.2f);
  EXPECT_EQ(imp.units[0].elev, 10.0f);
  EXPECT_EQ(KmlElementTooLongText("x.kml", "name", 4096),
            "Element name van x.kml is langer dan 4096 bytes; het bestand is niet verder gelezen");
  EXPECT_EQ(TooManyStationsText("x.kml", 32767), "Meer dan 32767 stations in x.kml; het bestand is niet verder gelezen");
}
