// Station lists: units carried out of one network into another or into other
// programs, in three forms chosen by the extension.
//  - text (".txt"): TAB-separated, a header of ten titles, then per unit its
//    name, enabled, latitude, longitude, elevation (user's number format),
//    icon, foreground (hex), style, background (hex), description ("\n" for
//    line breaks); 8-bit, CR LF.
//  - label (".dat" and any other extension): the label file, header
//    "Kestavo Labels", then "fore,lat,lon,name,0,back" per unit (numbers with
//    "." and no zero before the point, commas in the name made points, back
//    "-1" unless the label style is 0); 8-bit, CR LF.
//  - KML (".kml"): a UTF-8 KML 2.2 document, one point placemark per unit.
// The export appends to an existing text or label file of the same form; the
// readers fill an import list that the import dialog copies into units.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "network/model.h"

inline constexpr const char* kLabelFileHeader = "Kestavo Labels";

// Writers of one line (without the line end) and of the KML document.
std::string StationTextHeader();
std::string StationTextRow(int16_t unit);
std::string StationLabelRow(int16_t unit);
// A Single as the label form writes it: "." separator, seven significant
// digits, no zero before the point of a value between -1 and 1.
std::string LabelNumber(float v);
// The whole KML file (UTF-8 bytes) for the units, in the given order.
std::string StationKmlDocument(const std::vector<int16_t>& units);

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
// Exports the selected units (selected[k - 1] for unit k; units at latitude
// and longitude 0 are never written) to the chosen path and remembers it as
// "UnitFile". A text or label file that exists is appended to after its
// first line was checked (Refused when it is of another form); every other
// failure ends the export without a message. Each write replaces the file as
// a whole, so a failure never leaves half a file.
StationExportResult ExportStations(const std::string& path, const std::vector<bool>& selected);
// The message the caller shows for a result (exclamation style): "Ongeldig
// stationsbestand" for Refused, empty for the others.
std::string StationExportMessage(StationExportResult result);

// The import list of the station import dialog: station r + 1 and list row r
// belong together.
struct StationImport {
  std::vector<UnitRecord> units;
  std::vector<uint8_t> icons;
  std::vector<std::string> texts;
  std::vector<std::string> rows;   // the list's rows: the whole names
  std::string label;               // "<file> ( <n> regels)" / " entries)"
  std::string error;               // a line too long (file and line); the rows before it stay
};
// Reads the text form, or the label form for a path ending in "dat". A
// missing file leaves the list as it was (label with 0). A line longer than
// kMaxNetworkLineBytes ends the read with `error` set.
void LoadUnit(const std::string& path, StationImport& imp);
// Reads the placemarks of a KML (or any XML) text with a byte-level tag
// scanner.
void LoadUnitKml(const std::string& path, StationImport& imp);
