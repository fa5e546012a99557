// The 3-D view state and the picture windows: a 3-D picture window keeps the
// view it was drawn with under its properties amplx .. hmoy, w3, h3 and q3.
#pragma once
#include "imagery/view3d.h"

class frmPic;

namespace imagery {

// The view a picture window keeps (its type, corners and 3-D properties).
Picture3DView Picture3DViewOf(const frmPic& window);
// Copies the present 3-D view into the window's properties, with the grid it
// is drawn from (w3, h3 = the grid's highest column and row index, q3 =
// g3DHeightScale).
void Store3DView(frmPic& window, float w3, float h3);

}  // namespace imagery

// Restore3DParams for a picture window.
bool Restore3DParams(const frmPic& window, float lon, float lat, float height, float& x, float& y);
