// KML documents as other tools and people write them, read on every KML path
// of the program: the station import (each placemark a station: its name and
// one position), the object editor's import (every tuple of every
// coordinates element a track point, as the row "lat,lon,code,alt") and the
// unit paste (the first placemark: its name and position). One table of
// documents, with a column of expectations for each path.
#pragma once
#include <string>
#include <vector>

namespace kmldocs {

// A station the station import makes of a placemark.
struct Station {
  std::string name;
  float lon, lat, elev;
};
// What the station import tells the user besides its stations (OffGlobe:
// two placemarks lay off the globe).
enum class StationNote { None, CutShort, OffGlobe, Zipped, NoStations };
// What the object editor's import tells the user besides its points.
enum class TrackNote { None, CutShort, Zipped, NoPoints };
// What the unit paste takes of the document as clipboard text: the first
// placemark as the station import takes it (FirstStation), a placemark of
// its own (Own: the name as the text holds it; no position at 0,0), or no
// placemark at all (Nothing).
enum class PasteNote { FirstStation, Own, Nothing };

struct Document {
  const char* what;
  std::string bytes;
  std::vector<Station> stations;
  StationNote stationNote;
  std::vector<std::string> track;  // rows of the object editor, no terrain
  TrackNote trackNote;
  PasteNote paste = PasteNote::FirstStation;
  Station pasted{};  // PasteNote::Own
};

inline std::vector<Document> Documents() {
  const auto pm = [](const std::string& inner) { return "<Placemark>" + inner + "</Placemark>"; };
  const auto point = [](const std::string& c) { return "<Point><coordinates>" + c + "</coordinates></Point>"; };
  const auto ring = [](const std::string& c) {
    return "<LinearRing><coordinates>" + c + "</coordinates></LinearRing>";
  };
  const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  const std::string kml =
      "<kml xmlns=\"http://www.opengis.net/kml/2.2\" xmlns:gx=\"http://www.google.com/kml/ext/2.2\">";
  using SN = StationNote;
  using TN = TrackNote;
  using PN = PasteNote;
  return {
      {"a CDATA name", decl + kml + pm("<name><![CDATA[Relay A & B]]></name>" + point("5.1,52.1,3")) + "</kml>",
       {{"Relay A & B", 5.1f, 52.1f, 3}}, SN::None, {"52.1,5.1,1,3"}, TN::None},
      {"CDATA between line breaks, markup and entities in it kept",
       decl + kml + pm("<name>\n    <![CDATA[<b>Mast</b> &amp; ]]]]>\n  </name>\n" + point("5,52")) +
           pm("<name>&lt;x&gt; <![CDATA[&]]></name>" + point("6,53")) + "</kml>",
       {{"<b>Mast</b> &amp; ]]", 5, 52, 0}, {"<x> &", 6, 53, 0}}, SN::None, {"52,5,1,0", "53,6,1,0"}, TN::None},
      {"no declaration, UTF-8 names",
       kml + pm("<name>Cin\xC3\xA9 Rex</name>" + point("4.9,52.37,0")) +
           pm("<name>32\xC2\xB0" "F</name>" + point("5,52")) + "</kml>",
       {{"Cin\xC3\xA9 Rex", 4.9f, 52.37f, 0}, {"32\xC2\xB0" "F", 5, 52, 0}}, SN::None,
       {"52.37,4.9,1,0", "52,5,1,0"}, TN::None},
      {"byte-order mark, no declaration", "\xEF\xBB\xBF" + kml + pm("<name>Z\xC3\xBCrich</name>" + point("8.5,47.4")),
       {{"Z\xC3\xBCrich", 8.5f, 47.4f, 0}}, SN::None, {"47.4,8.5,1,0"}, TN::None},
      {"declared windows-1252",
       "<?xml version='1.0' encoding='windows-1252'?>" + kml + pm("<name>Cin\xE9 Rex</name>" + point("4.9,52.37")) +
           pm("<name>\xC3\xA9</name>" + point("5,52")) + "</kml>",
       {{"Cin\xC3\xA9 Rex", 4.9f, 52.37f, 0}, {"\xC3\x83\xC2\xA9", 5, 52, 0}}, SN::None,
       {"52.37,4.9,1,0", "52,5,1,0"}, TN::None, PN::Own, {"Cin\xE9 Rex", 4.9f, 52.37f, 0}},
      {"declared ISO-8859-1",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>" + pm("<name>\xC9tang</name>" + point("1,2")),
       {{"\xC3\x89tang", 1, 2, 0}}, SN::None, {"2,1,1,0"}, TN::None, PN::Own, {"\xC9tang", 1, 2, 0}},
      {"no declaration, bytes that are no UTF-8: Windows-1252 for the whole file",
       kml + pm("<name>Caf\xC3\xA9</name>" + point("1,2")) + pm("<name>Cin\xE9</name>" + point("3,4")) + "</kml>",
       {{"Caf\xC3\x83\xC2\xA9", 1, 2, 0}, {"Cin\xC3\xA9", 3, 4, 0}}, SN::None, {"2,1,1,0", "4,3,1,0"}, TN::None,
       PN::Own, {"Caf\xC3\xA9", 1, 2, 0}},
      {"UTF-8 declared but broken: Windows-1252", decl + pm("<name>Cin\xE9</name>" + point("3,4")),
       {{"Cin\xC3\xA9", 3, 4, 0}}, SN::None, {"4,3,1,0"}, TN::None, PN::Own, {"Cin\xE9", 3, 4, 0}},
      {"tuples of two values",
       kml + pm("<name>P</name>" + point("2,49 3,50")) +
           pm("<name>L</name><LineString><coordinates>\n  2.5,48.5\n  3.5,49.5\n</coordinates></LineString>") +
           "</kml>",
       {{"P", 2, 49, 0}, {"L", 2.5f, 48.5f, 0}}, SN::None, {"49,2,1,0", "50,3,0,0", "48.5,2.5,1,0", "49.5,3.5,0,0"},
       TN::None},
      {"names of the document and folders stay theirs",
       kml + "<Document><name>Parking</name><Folder><name>Lots</name>" + pm(point("4,51")) + pm(point("4.1,51.1")) +
           pm(point("4.2,51.2") + "<name>Own</name>") + "</Folder><name>Late</name>" + pm(point("4.3,51.3")) +
           "</Document></kml>",
       {{"", 4, 51, 0}, {"", 4.1f, 51.1f, 0}, {"Own", 4.2f, 51.2f, 0}, {"", 4.3f, 51.3f, 0}}, SN::None,
       {"51,4,1,0", "51.1,4.1,1,0", "51.2,4.2,1,0", "51.3,4.3,1,0"}, TN::None},
      {"names deeper in a placemark are not its name",
       kml + pm("<atom:author><atom:name>Ann</atom:name></atom:author><ExtendedData><Data name=\"name\">"
                "<value>x</value></Data></ExtendedData>" + point("5,52")) + "</kml>",
       {{"", 5, 52, 0}}, SN::None, {"52,5,1,0"}, TN::None},
      {"kml: prefixes",
       decl + "<kml:kml xmlns:kml=\"http://www.opengis.net/kml/2.2\"><kml:Document><kml:name>D</kml:name>"
              "<kml:Placemark id=\"p1\"><kml:name>Pref</kml:name><kml:Point><kml:coordinates>4.5,51.5,7"
              "</kml:coordinates></kml:Point></kml:Placemark></kml:Document></kml:kml>",
       {{"Pref", 4.5f, 51.5f, 7}}, SN::None, {"51.5,4.5,1,7"}, TN::None},
      {"kml: prefixes on a line",
       decl + "<kml:kml xmlns:kml=\"http://www.opengis.net/kml/2.2\"><kml:Placemark><kml:LineString>"
              "<kml:coordinates>\n 4.5,51.5,7\n 4.6,51.6,8\n</kml:coordinates></kml:LineString></kml:Placemark>"
              "</kml:kml>",
       {{"", 4.5f, 51.5f, 7}}, SN::None, {"51.5,4.5,1,7", "51.6,4.6,0,8"}, TN::None},
      {"gx: elements mixed in",
       decl + kml + pm("<name>G</name><gx:balloonVisibility>1</gx:balloonVisibility><Point>"
                       "<gx:altitudeMode>relativeToSeaFloor</gx:altitudeMode><coordinates>4.5,51.5,3</coordinates>"
                       "</Point>") +
           pm("<name>Track</name><gx:Track><when>2020-01-01T00:00:00Z</when><gx:coord>4 51 0</gx:coord>"
              "</gx:Track>") + "</kml>",
       {{"G", 4.5f, 51.5f, 3}}, SN::None, {"51.5,4.5,1,3"}, TN::None},
      {"comments, quoted \">\" and empty names",
       kml + "<!-- <Placemark><name>Old</name>" + point("1,1") + "</Placemark> -> -->" +
           "<Placemark id=\"a>b\"><name/>" + point("7,50") + "</Placemark>" +
           pm("<name>N</name><description>x &gt; y</description>" + point("8,51")) + "</kml>",
       {{"", 7, 50, 0}, {"N", 8, 51, 0}}, SN::None, {"50,7,1,0", "51,8,1,0"}, TN::None},
      {"a bare \"<\" in a description",
       kml + pm("<description>a < b</description><name>Lt</name>" + point("9,52")) + "</kml>", {{"Lt", 9, 52, 0}},
       SN::None, {"52,9,1,0"}, TN::None},
      {"a position off the globe is never taken",
       kml + pm("<name>Far</name>" + point("2,493")) + pm("<name>Wide</name>" + point("-181,10")) +
           pm("<name>Ok</name>" + point("-180,-90")) + "</kml>",
       {{"Ok", -180, -90, 0}}, SN::OffGlobe, {"-90,-180,1,0"}, TN::None, PN::Own, {"Far", 0, 0, 0}},
      {"positions off the globe on a line",
       kml + "<LineString><coordinates>2,493 3,50 200,1</coordinates></LineString></kml>", {}, SN::NoStations,
       {"50,3,1,0"}, TN::None, PN::Nothing},
      {"an unclosed tag at the end", kml + pm("<name>A</name>" + point("1,2")) + "<Placem", {{"A", 1, 2, 0}},
       SN::CutShort, {"2,1,1,0"}, TN::CutShort},
      {"a placemark open at the end",
       kml + pm("<name>A</name>" + point("1,2")) + "<Placemark><name>B</name>" + point("3,4"), {{"A", 1, 2, 0}},
       SN::CutShort, {"2,1,1,0", "4,3,1,0"}, TN::None},
      {"KMZ bytes", std::string("PK\x03\x04\x14\0\0\0\x08\0", 10) + "doc.kml\x8d<\x92\xc1>\xff", {}, SN::Zipped, {},
       TN::Zipped, PN::Nothing},
      {"a document without placemarks", decl + kml + "<Document><name>x</name></Document></kml>", {},
       SN::NoStations, {}, TN::NoPoints, PN::Nothing},
      // A blank beside a comma stays inside the tuple, as several tools and
      // hand-written files have it; other white space ends the tuple.
      {"blanks beside the commas of a tuple",
       kml + pm("<name>A</name>" + point("5.1, 52.1")) + pm("<name>B</name>" + point("5.1,52.1, 100")) +
           pm("<name>C</name>" + point("5.1 ,52.1 ,\t7 6,53")) +
           pm("<name>D</name><LineString><coordinates>4,\t51\n4.5 , 51.5</coordinates></LineString>") + "</kml>",
       {{"A", 5.1f, 52.1f, 0}, {"B", 5.1f, 52.1f, 100}, {"C", 5.1f, 52.1f, 7}, {"D", 4, 51, 0}}, SN::None,
       {"52.1,5.1,1,0", "52.1,5.1,1,100", "52.1,5.1,1,7", "53,6,0,0", "51,4,1,0", "51.5,4.5,0,0"}, TN::None},
      // A place and its area: the station stands at the Point, wherever the
      // rings are; an area without a Point keeps its last ring's first vertex.
      {"a MultiGeometry holding a Point",
       kml + pm("<name>Alabama</name><MultiGeometry>" + point("-86.83,32.79") + "<Polygon><outerBoundaryIs>" +
                ring("-85.07,31.98 -88.47,31.89 -85.07,31.98") + "</outerBoundaryIs></Polygon></MultiGeometry>") +
           pm("<name>Adelaide</name><MultiGeometry><Polygon><outerBoundaryIs>" +
              ring("138.4,-35.1 138.8,-35.1 138.4,-35.1") + "</outerBoundaryIs></Polygon>" +
              point("138.6,-34.93,50") + "</MultiGeometry>") +
           pm("<name>Lake</name><Polygon><outerBoundaryIs>" + ring("5,52 5.2,52 5,52") +
              "</outerBoundaryIs><innerBoundaryIs>" + ring("5.05,52.01 5.1,52.01 5.05,52.01") +
              "</innerBoundaryIs></Polygon>") +
           "</kml>",
       {{"Alabama", -86.83f, 32.79f, 0}, {"Adelaide", 138.6f, -34.93f, 50}, {"Lake", 5.05f, 52.01f, 0}}, SN::None,
       {"32.79,-86.83,1,0", "31.98,-85.07,1,0", "31.89,-88.47,0,0", "31.98,-85.07,0,0", "-35.1,138.4,1,0",
        "-35.1,138.8,0,0", "-35.1,138.4,0,0", "-34.93,138.6,1,50", "52,5,1,0", "52,5.2,0,0", "52,5,0,0",
        "52.01,5.05,1,0", "52.01,5.1,0,0", "52.01,5.05,0,0"},
       TN::None},
      // Numeric character references read as XML reads them; a name escaped
      // twice by its tool still reads with its named entities decoded again.
      {"character references in names",
       decl + kml + pm("<name>Caf&#233;</name>" + point("1,2")) + pm("<name>&#x41;&#66;</name>" + point("3,4")) +
           pm("<name>Andy&amp;apos;s</name>" + point("5,6")) + "</kml>",
       {{"Caf\xC3\xA9", 1, 2, 0}, {"AB", 3, 4, 0}, {"Andy's", 5, 6, 0}}, SN::None,
       {"2,1,1,0", "4,3,1,0", "6,5,1,0"}, TN::None},
      // A station name is one line: white space holding a line break or TAB
      // becomes one blank; blanks alone stay.
      {"a name in two lines",
       kml + pm("<name>Zendmast\r\n      Noord</name>" + point("5,52")) + pm("<name>A\tB  C</name>" + point("6,53")) +
           "</kml>",
       {{"Zendmast Noord", 5, 52, 0}, {"A B  C", 6, 53, 0}}, SN::None, {"52,5,1,0", "53,6,1,0"}, TN::None},
      {"comments holding coordinates",
       kml + "<Document><!--<coordinates>1,1</coordinates>--><!-- <Point><coordinates>2,2</coordinates></Point> -->" +
           pm("<name>A</name>" + point("5,52")) + "<!---->" + "</Document></kml>",
       {{"A", 5, 52, 0}}, SN::None, {"52,5,1,0"}, TN::None},
      {"a comment open at the end", kml + pm("<name>A</name>" + point("1,2")) + "<!-- <coordinates>3,4</coordinates>",
       {{"A", 1, 2, 0}}, SN::CutShort, {"2,1,1,0"}, TN::CutShort},
      // Markup left bare in a description does not cost the next name.
      {"a \"<\" or an element left open in a description",
       kml + pm("<description>if a<b and c>d</description><name>Next</name>" + point("7,51")) +
           pm("<description>line<br>next</description><name>Br</name>" + point("8,52")) + "</kml>",
       {{"Next", 7, 51, 0}, {"Br", 8, 52, 0}}, SN::None, {"51,7,1,0", "52,8,1,0"}, TN::None},
      // Tuples with a blank after the comma between them, as real files and
      // tools write them: each tuple a point, whether it has an altitude or
      // not; a group of two or three values is one tuple whatever its commas.
      {"a blank after the comma between tuples",
       kml + pm("<name>Route</name><LineString><coordinates>-122.68335,45.52864,0, -122.68344,45.528637,0, "
                "-122.68427,45.528625,0</coordinates></LineString>") +
           pm("<name>Route2D</name><LineString><coordinates>5.1,52.1, 6.1,52.2, 7.1,52.3</coordinates>"
              "</LineString>") +
           pm("<name>Spaced</name><LineString><coordinates>5.1, 52.1, 0, 6.1, 52.2, 0</coordinates></LineString>") +
           pm("<name>Lines</name><LineString><coordinates>\n  4.1, 51.1, 0,\n  4.2, 51.2, 0,\n</coordinates>"
              "</LineString>") +
           "</kml>",
       {{"Route", -122.68335f, 45.52864f, 0}, {"Route2D", 5.1f, 52.1f, 0}, {"Spaced", 5.1f, 52.1f, 0},
        {"Lines", 4.1f, 51.1f, 0}},
       SN::None,
       {"45.52864,-122.68335,1,0", "45.528637,-122.68344,0,0", "45.528625,-122.68427,0,0", "52.1,5.1,1,0",
        "52.2,6.1,0,0", "52.3,7.1,0,0", "52.1,5.1,1,0", "52.2,6.1,0,0", "51.1,4.1,1,0", "51.2,4.2,0,0"},
       TN::None},
      {"groups of two or three values",
       kml + pm("<name>Pair</name><LineString><coordinates>19, 37 19, 41</coordinates></LineString>") +
           pm("<name>Three</name><LineString><coordinates>5.1, 52.1, 0 6.1, 52.2, 0</coordinates></LineString>") +
           pm("<name>Alt</name>" + point("5.1,52.1, 100")) + "</kml>",
       {{"Pair", 19, 37, 0}, {"Three", 5.1f, 52.1f, 0}, {"Alt", 5.1f, 52.1f, 100}}, SN::None,
       {"37,19,1,0", "41,19,0,0", "52.1,5.1,1,0", "52.2,6.1,0,0", "52.1,5.1,1,100"}, TN::None},
      // The coordinates element found whatever its attributes and however
      // its text is held.
      {"coordinates with attributes, in CDATA, on a line of their own",
       kml + pm("<name>Attr</name><LineString><coordinates id=\"c1\">5,52 6,53 7,54</coordinates></LineString>") +
           pm("<name>Cdata</name><LineString><coordinates><![CDATA[4,51 4.5,51.5]]></coordinates></LineString>") +
           pm("<name>Own line</name><Point>\n<coordinates>\n5.5,52.5,3\n</coordinates>\n</Point>") + "</kml>",
       {{"Attr", 5, 52, 0}, {"Cdata", 4, 51, 0}, {"Own line", 5.5f, 52.5f, 3}}, SN::None,
       {"52,5,1,0", "53,6,0,0", "54,7,0,0", "51,4,1,0", "51.5,4.5,0,0", "52.5,5.5,1,3"}, TN::None},
      {"an area before its Point",
       kml + pm("<name>Adelaide</name><MultiGeometry><Polygon><outerBoundaryIs>" +
                ring("138.4,-35.1 138.8,-35.1 138.4,-35.1") + "</outerBoundaryIs></Polygon>" +
                point("138.6,-34.93,50") + "</MultiGeometry>") + "</kml>",
       {{"Adelaide", 138.6f, -34.93f, 50}}, SN::None,
       {"-35.1,138.4,1,0", "-35.1,138.8,0,0", "-35.1,138.4,0,0", "-34.93,138.6,1,50"}, TN::None},
      {"a placemark with a namespace prefix and a line of two tuples",
       "<kml:Placemark><kml:name>Pref</kml:name><kml:LineString><kml:coordinates>5.1,52.1 6.1,53.1"
       "</kml:coordinates></kml:LineString></kml:Placemark>",
       {{"Pref", 5.1f, 52.1f, 0}}, SN::None, {"52.1,5.1,1,0", "53.1,6.1,0,0"}, TN::None},
      {"a placemark without a position",
       kml + pm("<name>Nowhere</name><description>5,52</description>") + pm("<Point/>") + "</kml>", {},
       SN::NoStations, {}, TN::NoPoints, PN::Own, {"Nowhere", 0, 0, 0}},
  };
}

}  // namespace kmldocs
