// A unit's position as clipboard text, and the three forms that paste reads:
// the program's own TAB text (latitude, longitude, elevation in the user's
// number format), a comma text of latitude and longitude (and elevation)
// with decimal points, and a KML placemark (whose name is taken over), found
// and read by the program's one KML scanner (network/kmlscan.h) as the
// station import reads it.
#pragma once
#include <string>

// Latitude TAB longitude TAB elevation CR LF, each the plain text of the
// Single in the user's number format.
std::string UnitClipboardText(float lat, float lon, float elev);

enum class PasteForm { None, Placemark, Comma, Tab };
struct UnitPaste {
  PasteForm form = PasteForm::None;
  int count = 0;         // above 0 when a position (or a placemark name) was found
  std::string lat, lon, elev;  // texts as found (placemark: rounded numbers; empty without a position)
  std::string name;      // placemark name, "" when none
};
// Reads a clipboard text; nothing found gives count 0.
UnitPaste ParseUnitPaste(const std::string& text);

// Copy: the current unit's position as the station editor shows it (the
// centre of gMapEdit) with its ground elevation, to the clipboard.
void CopyUnitToClipboard();
// Applies a paste to the current unit: its position (SetUnitPosition, which
// looks up the ground elevation), the placemark name, and the elevation as
// the station editor stores typed input (clamped to -999..9999). A field
// that cannot be converted skips only its own step; a placemark without a
// position keeps the unit's position and elevation. False when nothing was
// found in the text.
bool ApplyUnitPaste(const UnitPaste& paste);
// Paste from the clipboard; nothing happens for a locked unit.
bool PasteUnitFromClipboard();
