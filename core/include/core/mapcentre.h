// Where the position pickers (the position entry and city list dialogs)
// exchange a position with their caller: the centre longitude and latitude
// of the map being edited (gMapEdit of the terrain). The terrain lies above
// this library, so the program installs the access at start-up; without it
// the pickers use a position of their own (tests, tools).
#pragma once
#include <functional>

struct MapEditCentreAccess {
  std::function<void(float& lon, float& lat)> get;
  std::function<void(float lon, float lat)> set;
};
// Installs the access; returns the previous one.
MapEditCentreAccess SetMapEditCentreAccess(MapEditCentreAccess access);

// The centre longitude and latitude of the map being edited.
void GetMapEditCentre(float& lon, float& lat);
void SetMapEditCentre(float lon, float lat);
