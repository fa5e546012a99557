// The station import: stations read from a station list overwrite units that
// the user chooses (slots). The import works on a copy of the units, which
// goes back into the network only when the user confirms; everything else
// kept per unit index (memberships, systems, antennas, aims at the unit)
// stays with the slot.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "network/model.h"
#include "network/stationlist.h"

// A copy of every unit's record, icon byte and description, and the row
// each shows in the slot list.
struct ImportSlots {
  std::vector<UnitRecord> units;
  std::vector<uint8_t> icons;
  std::vector<std::string> texts;
  std::vector<std::string> rows;
};
ImportSlots SlotsFromModel();

// Whether n selected stations fit into the slots from the selected one
// (0-based) to the last.
bool ImportFits(int selectedCount, int slotCount, int startSlot);

// Copies the selected stations (selected[r] for import row r), in the order
// of the import list, into the slots from startSlot on while slots remain:
// the whole record, the icon byte and the description; the slot's row takes
// the import row's text. Returns the number copied.
int CopyIntoSlots(ImportSlots& slots, const StationImport& imp, const std::vector<bool>& selected, int startSlot);

// Writes the slots back into the network (unit k takes slot k; the name is
// held to its 20 characters). Slots beyond the unit table are ignored.
void ApplySlots(const ImportSlots& slots);

// The choice of another station list: the remembered path (".kml" added when
// it has no "."), split at its first "." into the offered name (which the
// dialog keeps) and the lower-cased extension, and the order of the filters
// (0 KML, 1 TXT, 2 DAT).
StationListOffer StationImportOffer(const std::string& remembered);
