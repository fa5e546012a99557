// What the station editor stores into a unit: the label style bits, the
// enabled flag, the name, the elevation, the one-level undo snapshot, "Wissen"
// (reset) and "Opmaak toepassen" (copy the drawing style), and the search of
// the unit list. The window only reads its controls and calls these.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "network/model.h"

// Label position codes of the style byte (bits 1-6).
enum LabelPosition : int { kLabelCentre = 0, kLabelRight = 1, kLabelLeft = 2 };

// The position code of a label style byte: bits 1-6 only (bit 7, no label,
// never takes part); a code above 2 counts as 2 (to the left). The station
// editor and the label preview both read the code through this.
int LabelPositionOf(uint8_t style);
// The style with the position code set to `position` (0..2); bits 0 and 7 kept.
uint8_t WithLabelPosition(uint8_t style, int position);
// The style with bit 0 (transparent background) set or cleared.
uint8_t WithTransparent(uint8_t style, bool on);
// The style with bit 7 (no label) set or cleared.
uint8_t WithNoLabel(uint8_t style, bool on);
// The flags with bit 0 (enabled) set, or cleared together with the bits above
// the icon number (flags And 4094).
int16_t WithEnabled(int16_t flags, bool on);

// Stores a typed unit name: blanks at both ends removed, the first 20
// characters kept, padded. Returns the stored name trimmed (the list entry).
std::string StoreUnitName(int16_t unit, const std::string& typed);
// Trims a unit's stored name in place (padded again) and returns it trimmed.
std::string TrimUnitName(int16_t unit);
// Ground elevation range of the station editor, m.
inline constexpr double kUnitElevMin = -999;
inline constexpr double kUnitElevMax = 9999;

// Everything the undo of the station editor puts back.
struct UnitSnapshot {
  UnitRecord record;
  uint8_t icon = 0;
  std::string text;
};
UnitSnapshot TakeUnitSnapshot(int16_t unit);
void RestoreUnitSnapshot(int16_t unit, const UnitSnapshot& snapshot);

// "Wissen": the unit back to an empty one (blank name, colours white on black,
// enabled, position and elevation 0, style 0, free, no description, no icon)
// and a non-member of every net. Its per-net system, height and direction stay.
void ResetUnit(int16_t unit);
// "Opmaak toepassen": copies the fore and back colour, the flags word, the
// style byte and the icon byte of `from` to every unit whose selected[u - 1]
// is true (all units when `selected` is empty), `from` itself excepted.
// Nothing happens when `from` is not a unit.
void ApplyUnitStyle(int16_t from, const std::vector<bool>& selected);

// The search of the unit list: entry i matches when its lower-cased text
// contains the lower-cased search text (an empty search text matches all).
std::vector<bool> SearchUnitList(const std::vector<std::string>& entries, const std::string& search);
