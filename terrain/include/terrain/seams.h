// What the terrain calls in the windows and the map drawing above it, so that
// it needs no link to them. The main window and the drawing install their
// members at start-up; every member is optional and an empty one is passed
// over.
#pragma once
#include <functional>
#include <string>

struct MapHistoryEntry;

struct TerrainSeams {
  // BuildElevationPalette of the map drawing, called after every map load.
  std::function<void()> buildElevationPalette;
  // The map history's first entry enables its two commands ("Vorige kaart",
  // "Volgende kaart"); they stay enabled.
  std::function<void()> enableMapHistoryCommands;
  // Pictures of toolbar buttons 9 and 10: indexes into the button images
  // (button 9: 0 when the history position is 2 or more, else 2; button 10:
  // 3 when the position is at or beyond the last entry, else 1).
  std::function<void(int previousImage, int nextImage)> setMapHistoryButtons;
  // Loads the map properties dialog with the caption and the history entry's
  // values and shows it modeless.
  std::function<void(const std::string& caption, const MapHistoryEntry& entry)> openMapDialog;
};
// Installs a set and returns the one it replaces.
TerrainSeams SetTerrainSeams(TerrainSeams seams);
// The installed set.
const TerrainSeams& CurrentTerrainSeams();
