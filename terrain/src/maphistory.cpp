/*
 * Keeps a list of visited maps with a 1-based position into it, 0 meaning empty. Mode 0 records
 * the current map, modes 1 and 2 step back or forward and reopen the map dialog for that entry;
 * each user-interface call goes through a seam callback and is skipped when none is installed.
 */
#include "terrain/maphistory.h"

#include "core/helpers.h"
#include "core/text.h"
#include "terrain/grid.h"
#include "terrain/seams.h"

std::vector<MapHistoryEntry> gMapHistory;
int16_t gMapHistoryPos = 0;

void ResetMapHistory() {
  gMapHistory.clear();
  gMapHistoryPos = 0;
}

std::string MapHistoryCaption(int pos, const std::string& fileName) {
  return Translate("Kaart#") + std::to_string(pos) + " ..\\" + fileName + Translate(" Eigenschappen");
}

void UpdateMapHistory(int16_t mode) {
  const TerrainSeams& ui = CurrentTerrainSeams();
  const int count = static_cast<int>(gMapHistory.size());
  if (mode == 0) {
    if (gMapHistoryPos == 0) {
      gMapHistoryPos = 1;
      if (ui.enableMapHistoryCommands) ui.enableMapHistoryCommands();
    } else {
      // Appends after the last entry even when the position was stepped back: with three entries
      // and position 1, the new map becomes entry 4 and entries 2 and 3 remain.
      gMapHistoryPos = static_cast<int16_t>(count + 1);
    }
    gMapHistory.resize(gMapHistoryPos);
    MapHistoryEntry& e = gMapHistory[gMapHistoryPos - 1];
    e.lat = gMap.lat;
    e.lon = gMap.lon;
    e.sizeKm = gMap.sizeKm;
    e.cols = gElevGrid.UBound1() + 1;
    e.rows = gElevGrid.UBound2() + 1;
    e.fileName = FileNameOf(gMapFile);
  } else if (mode == 1) {
    if (gMapHistoryPos > 1) --gMapHistoryPos;
  } else if (mode == 2) {
    if (gMapHistoryPos < count) ++gMapHistoryPos;
  }
  if (ui.setMapHistoryButtons) {
    // The back code is 0 from the second entry on, else 2; the forward code is 3 at the last
    // entry, else 1.
    ui.setMapHistoryButtons(gMapHistoryPos >= 2 ? 0 : 2,
                  gMapHistoryPos >= static_cast<int>(gMapHistory.size()) ? 3 : 1);
  }
  if ((mode == 1 || mode == 2) && gMapHistoryPos >= 1 && ui.openMapDialog) {
    const MapHistoryEntry& e = gMapHistory[gMapHistoryPos - 1];
    ui.openMapDialog(MapHistoryCaption(gMapHistoryPos, e.fileName), e);
  }
}
