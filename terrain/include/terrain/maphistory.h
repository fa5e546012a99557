// The map history: every map built or loaded while the program runs, so the
// user can step back and forth through earlier map areas ("Vorige kaart",
// "Volgende kaart"). Only the parameters are kept, never the data; stepping
// opens the map properties dialog on the entry, and the user rebuilds it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct MapHistoryEntry {
  float lat = 0;
  float lon = 0;
  float sizeKm = 0;
  int32_t cols = 0;
  int32_t rows = 0;
  std::string fileName;  // file-name part of the map file name
};

// Entries 1..n are gMapHistory[0..n-1]; gMapHistoryPos is 0 while empty,
// else 1..n.
extern std::vector<MapHistoryEntry> gMapHistory;
extern int16_t gMapHistoryPos;

// The commands, the buttons and the dialog are reached through TerrainSeams
// (terrain/seams.h).
// 0: add the map in memory (gMap, gElevGrid, gMapFile) as a new last entry;
// 1: step back and open the dialog; 2: step forward and open the dialog;
// other values: refresh the buttons only.
void UpdateMapHistory(int16_t mode);
// "Kaart#<pos> ..\<file name> Eigenschappen".
std::string MapHistoryCaption(int pos, const std::string& fileName);
// Empties the history (tests).
void ResetMapHistory();
