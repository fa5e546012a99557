// Drawing on the picture windows: the elevation map into a picture window,
// the clearing of every overlay, and the legend on a window.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

class frmPic;
namespace forms {
class Form;
}

// True while a caller builds a new picture: DrawMapPicture then opens a new
// window instead of drawing into the one it is given. Callers reset it.
extern bool gPicBuilding;

// What the map drawing calls in the overlays drawn by other parts of the
// rendering. Empty members draw nothing.
struct MapDrawingSeams {
  // DrawObjects(window, pattern, mode, show positions): the object files of
  // a pattern of the object folder; mode 1 filled, 0 lines.
  std::function<void(frmPic& window, const std::string& pattern, int16_t mode, bool showPositions)> drawObjects;
  // DrawCitiesFile(window, path): a label file.
  std::function<void(frmPic& window, const std::string& path)> drawCitiesFile;
};
MapDrawingSeams SetMapDrawingSeams(MapDrawingSeams seams);
const MapDrawingSeams& CurrentMapDrawingSeams();

// What DrawMapPicture gives: drawn unless stopped or no picture was
// produced; error is the message for the user when the picture of the map's
// size could not be had ("Onvoldoende geheugen voor een afbeelding van <w> x
// <h>"), empty otherwise. The caller decides how to show it.
struct MapPictureResult {
  bool drawn = false;
  std::string error;
  explicit operator bool() const { return drawn; }
};

// Draws the elevation map in memory into the window when it is a picture
// window and no picture is being built, else into a new picture window
// (gPicBuilding becomes True). The window becomes gPic and gets the map's
// geo-reference and display record; the object files, the cities and, for
// palette maps, the elevation legend follow. Runs as long task 1. A window
// left without a picture of the grid's size (its memory could not be had)
// is a failure with the message to show.
MapPictureResult DrawMapPicture(forms::Form* window);

// Whether the window is a 2-D map picture (Pictype 1, neither stereo nor the
// world map) of the current map: its corners 1 and 3 within 0.0001 degree of
// gMapCorners (computed beforehand) and a picture of width x height pixels
// within one pixel of the grid's highest column and row index.
bool ShowsCurrentMap(const frmPic& window, int32_t width, int32_t height);

// True when a map is held (GridIsMap); while none is, says NoMapText in a box
// and gives False: a command that computes on the map then does nothing.
bool MapHeldOrSaid();

// Makes gPic the picture window that shows the current map: the active child
// first, then the other windows in the order of the forms collection. When
// none qualifies, asks "Geen geldige 2D afbeelding gevonden" / "Er een
// tekenen?" and, on Yes, draws the map into a new window. True when gPic is
// now such a picture; False when declined or when the drawing was stopped.
// While no map is held, nothing is searched or drawn (MapHeldOrSaid).
bool EnsureMapPicture();

// On every picture window: hides the overlay lines and shapes, the unit
// labels and icons and the radio link's lines, and shows the window's
// picture without what was drawn on it.
void ClearMapOverlays();

// The legend of kind gColorMode on the window's picture (see
// render/legend.h); the caller makes it part of the picture.
void DrawLegend(frmPic& window);
