// Station lists: units carried out of one network into another or into other
// programs, in three forms chosen by the extension.
//  - text (".txt"): TAB-separated, a header of ten titles, then per unit its
//    name, enabled, latitude, longitude, elevation (user's number format),
//    icon, foreground (hex), style, background (hex), description ("\n" for
//    line breaks); 8-bit, CR LF.
//  - label (".dat" and any other extension): the label file, header
//    "Kestavo Labels", then "fore,lat,lon,name,0,back" per unit (numbers with
//    "." and no zero before the point, commas in the name made points, a name
//    holding a double quote written in quotes with its quotes doubled, back
//    "-1" unless the label style is 0); 8-bit, CR LF. The reader knows it by
//    its extension ".dat" or by that header, whatever the extension.
// A name is one line in every form: the writers put a blank for white space
// that holds a line end or TAB, the KML reader likewise.
//  - KML (".kml"): a UTF-8 KML 2.2 document, one point placemark per unit.
// The export appends to an existing text or label file of the same form; the
// readers fill an import list that the import dialog copies into units. A
// text or label list whose first kMaxTextLineBytes + 2 bytes hold a CR and
// no LF has lines ended by CR alone (as the route reader takes them): the
// reader reads it so, and the export gives its rows that line end.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/helpers.h"
#include "core/labelfile.h"
#include "network/model.h"

inline constexpr const char* kLabelFileHeader = labelfile::kHeader;

// The fields a line of a station list is read into (ReadFields).
inline constexpr size_t kStationListFields = 10;
// One row of a station list as the import reads it: the ten fields of the
// text form (a label row mapped onto them) and the position.
struct StationListRow {
  std::string name, enabled, lat, lon, elev, icon, fore, style, back, desc;
  double latV = 0, lonV = 0;  // lat and lon read with "." (a "," of the text form made ".")
};
// The fields a line of the form needs to be a row: 4 for the label form, 9
// for the text form.
int16_t StationListRowFields(bool label);
// The row of a line whose fields ReadFields gave (kStationListFields of
// them; comma mode for the label form, TAB mode for the text form): the
// label form's colour, latitude, longitude, name, placement and background
// mapped onto the text form's fields (background the complement of the
// colour, or field 6 when the placement is 0); the text form's numbers read
// with a point or a comma as the decimal separator. Nothing for a position
// of latitude and longitude 0 (or too few fields given). The longitude is
// as the file holds it.
std::optional<StationListRow> ReadStationListRow(const std::vector<std::string>& fields, bool label);

// A station name as one line: each run of white space that holds a TAB, CR
// or LF becomes one blank (runs of blanks alone stay as they are).
std::string OneLineName(std::string_view name);

// Writers of one line (without the line end) and of the KML document.
std::string StationTextHeader();
std::string StationTextRow(int16_t unit);
std::string StationLabelRow(int16_t unit);
// A Single as the label form writes it: "." separator, seven significant
// digits, no zero before the point of a value between -1 and 1.
std::string LabelNumber(float v);
// The whole KML file (UTF-8 bytes) for the units, in the given order.
std::string StationKmlDocument(const std::vector<int16_t>& units);

// True when a station list is read and written as KML: its last three
// characters, in any letter case, are "kml" (STATIONS.KML among them). The
// import dialog, for a remembered path and for one just chosen, and the
// export ask it.
bool IsKmlStationList(std::string_view path);

// The export dialog's start: the remembered path (setting "UnitFile",
// default "Stations") gives the offered name and extension (split at the
// first "."; ".kml" added when there is none) and the order of the three
// filters (0 KML, 1 TXT, 2 DAT).
struct StationListOffer {
  std::string fileName;
  std::string extension;
  std::array<int, 3> filterOrder{};
};
using StationExportOffer = StationListOffer;
StationExportOffer StationExportStart();
// The same offer for a given remembered path (the import dialog keeps its own).
StationListOffer OfferStationList(std::string remembered);

enum class StationExportResult { Written, Refused, Failed };
struct StationListLimits;
// Exports the selected units (selected[k - 1] for unit k; units at latitude
// and longitude 0 are never written) to the chosen path and remembers it as
// "UnitFile". A text or label file that exists is appended to after its
// first line was checked (Refused when it is of another form, or longer than
// limits.maxLineBytes, the line the import reads); the list is copied piece
// by piece (limits.exportChunkBytes), so a list of any length is appended
// to. The new rows begin on a line of their own: a list whose last line has
// no line end gets one first (a lone CR is completed to CR LF), and a list
// whose lines end in CR alone gets rows ended by CR alone. Failed when
// the file cannot be read (an existing empty file among them) or written.
// Each write replaces the file as a whole, so a failure never leaves half a
// file.
StationExportResult ExportStations(const std::string& path, const std::vector<bool>& selected,
                                   const StationListLimits& limits);
StationExportResult ExportStations(const std::string& path, const std::vector<bool>& selected);
// The message the caller shows for a result (exclamation style): "Ongeldig
// stationsbestand" for Refused, "Exporteren mislukt: <path>" for Failed, with
// the system's reason after it when one is known (`error`, read right after
// the export: paths::LastWriteError), empty for Written.
std::string StationExportMessage(StationExportResult result, std::string_view path = {}, int error = 0);

// The import list of the station import dialog: station r + 1 and list row r
// belong together.
struct StationImport {
  std::vector<UnitRecord> units;
  std::vector<uint8_t> icons;
  std::vector<std::string> texts;
  std::vector<std::string> rows;   // the list's rows: the whole names
  std::string label;               // "<file> ( <n> regels)" / " entries)"
  // What the user is told about the read (names the file): why it ended
  // early (the rows before it stay), why it gave no station, or which
  // placemarks it passed over. Lines separated by CR LF.
  std::string error;
};

// The most stations one station list gives the import list, in every form:
// as many as the list box addresses. The network holds kMaxUnits units, and a
// text or label file grows by one export after another.
inline constexpr size_t kMaxStationListEntries = 32767;
// The longest text of a KML element that the import takes: a name fills the
// 20-character record name and the list row, coordinates three numbers. Of a
// longer coordinates text (a path's points) only the first this many bytes
// are read, which hold the first point the import takes.
inline constexpr size_t kStationKmlMaxTextBytes = 4096;
// The pieces a KML station list is read in.
inline constexpr size_t kStationKmlChunkBytes = size_t{64} << 10;

// The pieces an existing list is copied in when the export adds rows to it.
inline constexpr size_t kStationExportChunkBytes = size_t{64} << 10;

// The bounds of one read or export; the defaults are the program's, tests
// lower them.
struct StationListLimits {
  size_t maxEntries = kMaxStationListEntries;
  size_t maxKmlTextBytes = kStationKmlMaxTextBytes;
  size_t kmlChunkBytes = kStationKmlChunkBytes;
  size_t maxLineBytes = kMaxNetworkLineBytes;  // of the text and label forms
  size_t exportChunkBytes = kStationExportChunkBytes;
};

// "Meer dan <limit> stations in <file>; het bestand is niet verder gelezen",
// translated.
std::string TooManyStationsText(std::string_view file, size_t limit);
// "Element <element> van <file> is langer dan <limit> bytes; het bestand is
// niet verder gelezen", translated.
std::string KmlElementTooLongText(std::string_view file, std::string_view element, size_t limit);

// "Het bestand <file> eindigt binnen een tag of plaatsmarkering; het laatste
// deel is niet gelezen", translated.
std::string KmlCutShortText(std::string_view file);
// "<count> plaatsmarkeringen van <file> liggen buiten de aarde (...) en zijn
// niet gelezen", translated.
std::string KmlOffGlobeText(std::string_view file, size_t count);
// "Ongeldig stationsbestand: <file>", translated.
std::string StationListRefusedText(std::string_view file);
// "Geen stations gevonden in <file>", translated.
std::string NoStationsFoundText(std::string_view file);
// "<file> is een gecomprimeerd bestand (zip, zoals KMZ); ...", translated.
std::string ZippedStationListText(std::string_view file);

// Reads the text form, or the label form for a path ending in "dat" or a
// file whose first line is the label header (a text list never begins with
// it). The label form takes the header on its first non-blank line
// (core/labelfile.h) and refuses a file without it; its rows and those of
// the text form are read by ReadStationListRow. A missing file leaves the
// list as it was (label with 0). A line longer than
// limits.maxLineBytes, or a station beyond limits.maxEntries, ends the read
// with `error` set. A file that is not empty and gives no station says why
// in `error`: a zip archive, a first line that is no header of the form, or
// no station line.
void LoadUnit(const std::string& path, StationImport& imp, const StationListLimits& limits = {});
// Reads the placemarks of a KML (or any XML) text with a byte-level scanner,
// in pieces of limits.kmlChunkBytes, so memory stays bounded whatever the
// file holds. The text is UTF-8 unless its XML declaration names another
// encoding (then Windows-1252); a file whose bytes are no well-formed UTF-8
// is read as Windows-1252 throughout. Tags are taken by their local name
// (kml:Placemark), CDATA sections as their text, comments passed over; an
// end tag closes the elements left open inside its own (a "<br>" or a bare
// "a<b c>d" in a description). A station is a Placemark with a position on
// the globe: its own name (a direct child; outside CDATA the five entities of
// XML decoded, "&amp;" again and again where it stands, and numeric
// character references; white space at both ends trimmed, a run of white
// space inside that holds a line end or TAB made one blank) and the first
// tuple of its coordinates: those of a Point when it has one (a MultiGeometry
// of a place and its area), else those of its last geometry; tuples as
// kml::TupleReader (network/kmlscan.h) reads them, the scanner being the one
// the object editor's import and the paste use. A name text
// longer than limits.maxKmlTextBytes, or a station beyond limits.maxEntries,
// ends the read with `error` set; the text of elements the import does not
// read is passed over whatever its length, and of a coordinates text only
// its first limits.maxKmlTextBytes bytes are read. A file that ends inside a tag or
// a placemark, has placemarks off the globe, or is not empty and gives no
// station, says so in `error`.
void LoadUnitKml(const std::string& path, StationImport& imp, const StationListLimits& limits = {});
