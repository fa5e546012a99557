// The map history: every map built or loaded while the program runs, so the
// user can step back and forth through earlier map areas ("Vorige kaart",
// "Volgende kaart"). Only the parameters are kept, never the data; stepping
// opens the map properties dialog on the entry, and the user rebuilds it.
#pragma once
#include <cstdint>
#include <functional>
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

// What the main window and the map properties dialog do for the history.
struct MapHistoryUi {
  // The first entry enables the two commands (they stay enabled).
  std::function<void()> enableCommands;
  // Pictures of toolbar buttons 9 and 10: indexes into the button images
  // (button 9: 0 when the position is 2 or more, else 2; button 10: 3 when
  // the position is at or beyond the last entry, else 1).
  std::function<void(int previousImage, int nextImage)> setButtons;
  // Loads the map properties dialog with the caption and the entry's values
  // and shows it modeless.
  std::function<void(const std::string& caption, const MapHistoryEntry& entry)> openMapDialog;
};
void SetMapHistoryUi(MapHistoryUi ui);

// 0: add the map in memory (gMap, gElevGrid, gMapFile) as a new last entry;
// 1: step back and open the dialog; 2: step forward and open the dialog;
// other values: refresh the buttons only.
void UpdateMapHistory(int16_t mode);
// "Kaart#<pos> ..\<file name> Eigenschappen".
std::string MapHistoryCaption(int pos, const std::string& fileName);
// Empties the history (tests).
void ResetMapHistory();
