// Where the position pickers (the position entry and city list dialogs)
// exchange a position with their caller: the centre longitude and latitude
// of the map being edited (gMapEdit of the terrain). The terrain lies above
// this library, so the program installs the seams at start-up.
#pragma once
#include <functional>

// Access to the centre of the map being edited. Both members are optional;
// without them the pickers keep a position of their own (tests, tools).
struct MapCentreSeams {
  std::function<void(float& lon, float& lat)> get;
  std::function<void(float lon, float lat)> set;
};
// Installs a set and returns the one it replaces.
MapCentreSeams SetMapCentreSeams(MapCentreSeams seams);
// The installed set.
const MapCentreSeams& CurrentMapCentreSeams();

// The centre longitude and latitude of the map being edited.
void GetMapEditCentre(float& lon, float& lat);
void SetMapEditCentre(float lon, float lat);
