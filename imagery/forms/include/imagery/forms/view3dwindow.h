// The 3-D views on picture windows: a 3-D picture window keeps the view it
// was drawn with under its properties amplx .. hmoy, w3, h3 and q3; the
// relief picture and the stereo picture are drawn into new windows; the
// stereo cursor is placed on a stereo picture.
#pragma once
#include <cstdint>

#include "imagery/view3d.h"

class frmPic;

namespace imagery {

// The view a picture window keeps (its type, corners and 3-D properties).
Picture3DView Picture3DViewOf(const frmPic& window);
// Copies the present 3-D view into the window's properties, with the grid it
// is drawn from (w3, h3 = the grid's highest column and row index, q3 =
// g3DHeightScale).
void Store3DView(frmPic& window, float w3, float h3);

// The Source and file name stem of a new 3-D picture window.
inline constexpr const char* k3DPictureSource = "3D afbeelding";
inline constexpr const char* k3DPictureStem = "Afb3D";

}  // namespace imagery

// Restore3DParams for a picture window.
bool Restore3DParams(const frmPic& window, float lon, float lat, float height, float& x, float& y);

// The relief picture of the current grid with the 3-D view state, the
// colours taken from gPic (a 2-D map picture of the map): into a new picture
// window when g3DFromPic, else into the active 3-D picture window. A long
// task (7) with Stop; a source without a picture leaves the picture grey with
// "Ongeldige 2D bronafbeelding" on the status line.
void Draw3DPicture();

// The red/cyan stereo copy of the map picture (EnsureMapPicture) in a new
// picture window, drawn by the calculation library as long task 12.
void DrawStereoView();

// Places the stereo cursor's four squares on a stereo picture (see
// imagery/stereo.h); on any other picture hides them.
void PlaceStereoCursor(frmPic& window, float x, float y, float step, bool relative);
