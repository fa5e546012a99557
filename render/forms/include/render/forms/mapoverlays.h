// The network on the picture windows: every unit's icon and name label
// (DrawUnits) and the link lines with the units (DrawNetworks), on all open
// picture windows at once.
#pragma once
#include <QImage>
#include <cstdint>
#include <functional>

#include "render/netdraw.h"

class frmPic;

// What the map overlays reach in the main window. Empty members take the
// default written beside them.
struct MapOverlaySeams {
  // The picture of unit icon number n (n >= 1): entry n - 1 of the main
  // window's icon list, its last entry for a number beyond the list.
  // Default: no icon pictures (units show the position cross).
  std::function<QImage(int16_t icon)> unitIcon;
  // Unchecks the automatic network redraw (default: nothing).
  std::function<void()> autoRedrawOff;
};
MapOverlaySeams SetMapOverlaySeams(MapOverlaySeams seams);
const MapOverlaySeams& CurrentMapOverlaySeams();

// The overlays are hidden and the pictures restored by ClearMapOverlays
// (render/forms/mapdraw.h).

// Places or refreshes the icon and label of one unit (an index inside the
// unit table) or of all units (any other index) on every map picture window
// (type 1 or 2, not a stereo picture). Mode 1 restores each picture first;
// see render/unitmarks.h for what each mode paints.
void DrawUnits(int16_t unit, int16_t mode);
// The networks on every picture window (see render/netdraw.h for the modes).
render::NetDrawResult DrawNetworks(int16_t mode);

// The unit is the only selected one: its number, else 0.
int32_t SoleSelectedUnit();

// Fills the network seams (drawUnits, drawNetworks, clearMapOverlays), the
// picture windows' overlay hooks (Escape clears the unit selection and the
// overlays; the sole selected unit and its position; the presses on unit
// labels, render/forms/unitpress.h) with the above, and the map drawing's
// object and cities seams (render/forms/objectoverlays.h).
void InstallMapOverlays();
