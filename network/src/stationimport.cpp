// The station import's slots.
#include "network/stationimport.h"

#include "bridge.h"

// Slot i holds unit i+1; an icon or text array shorter than the units gives 0 or an empty text.
ImportSlots SlotsFromModel() {
  ImportSlots s;
  for (int32_t k = 1; k <= gUnits.UBound(); ++k) {
    s.units.push_back(gUnits(k));
    s.icons.push_back(gUnitIcon.InRange(k) ? gUnitIcon(k) : uint8_t{0});
    s.texts.push_back(gUnitText.InRange(k) ? gUnitText(k) : std::string());
    s.rows.push_back(gUnits(k).name);
  }
  return s;
}

// Example: 5 selected with 10 slots from slot 6 does not fit, since only 4 slots remain.
bool ImportFits(int selectedCount, int slotCount, int startSlot) { return selectedCount <= slotCount - startSlot; }

// Selected import rows overwrite consecutive slots from startSlot, stopping at the last slot;
// returns how many were copied.
int CopyIntoSlots(ImportSlots& slots, const StationImport& imp, const std::vector<bool>& selected, int startSlot) {
  if (startSlot < 0) return 0;
  size_t s = static_cast<size_t>(startSlot);
  int copied = 0;
  for (size_t r = 0; r < selected.size() && r < imp.units.size(); ++r) {
    if (!selected[r]) continue;
    if (s >= slots.units.size()) break;
    slots.units[s] = imp.units[r];
    slots.icons[s] = r < imp.icons.size() ? imp.icons[r] : uint8_t{0};
    slots.texts[s] = r < imp.texts.size() ? imp.texts[r] : std::string();
    // Without a row text, the unit's name stands in.
    slots.rows[s] = r < imp.rows.size() ? imp.rows[r] : imp.units[r].name;
    ++s;
    ++copied;
  }
  return copied;
}

// Stops at the first unit index gUnits does not hold; names are cut to kUnitNameLen.
void ApplySlots(const ImportSlots& slots) {
  for (size_t i = 0; i < slots.units.size(); ++i) {
    const int32_t k = static_cast<int32_t>(i + 1);
    if (!gUnits.InRange(k)) break;
    UnitRecord u = slots.units[i];
    u.name = FixedText(u.name, kUnitNameLen);
    gUnits(k) = u;
    if (gUnitIcon.InRange(k)) gUnitIcon(k) = slots.icons[i];
    if (gUnitText.InRange(k)) gUnitText(k) = slots.texts[i];
  }
}

StationListOffer StationImportOffer(const std::string& remembered) { return OfferStationList(remembered); }
