// The picture operations on the current picture window gPic: contour lines,
// flood, shadow relief, grey scale and strata on the map picture, and the
// merging of picture files or of one window into another. Each copies what
// the program keeps (gElevGrid, the map cursor, the window's light, the
// display style, the merge settings) into the operation's inputs and runs it
// on the window (render/contours.h, flood.h, shading.h, strata.h, merge.h).
// A refused input comes back as the outcome's message for the caller to show.
#pragma once
#include <cstdint>

#include "render/contours.h"
#include "render/flood.h"
#include "render/merge.h"
#include "render/shading.h"
#include "render/strata.h"

class frmPic;

// Contours on gPic at the interval; mode non-zero blends ("Optelling"),
// thick non-zero doubles the lines.
render::PixelOpOutcome DrawContours(float interval, int32_t colour, int16_t mode, int16_t thick);
// The flood from the map cursor (gCursorX, gCursorY) on the map picture that
// EnsureMapPicture makes current; nothing when there is none.
render::PixelOpOutcome DrawFlood(int32_t colour, float height, int16_t action);
// Shadow relief on the map picture EnsureMapPicture makes current, for the
// window's light azimuth and gMap's size.
render::PixelOpOutcome DrawShadowRelief(double elevation, double reduction);
// gPic turned grey; when the result stays, its drawing mode becomes 0.
void GreyScalePicture();
// Strata on gPic, solid when the display style's solid bit is set.
render::PixelOpOutcome DrawStrata(float minimum, float maximum, int32_t colour);
// The picture files of gMergePath (gMergeFilter) that overlap the target,
// merged into it with gMergeFactor1/gMergeFactor2 and gPngWhiteTrans.
render::PixelOpOutcome MergePictures(frmPic& target, int16_t mode);
// One window into another; a target without a bitmap gets one from what it
// shows first. useFactors takes gMergeFactor1/gMergeFactor2 instead of 1.
render::PixelOpOutcome MergeIntoPicture(frmPic& source, frmPic& target, int16_t mode, bool useFactors,
                                        bool nearestAndWhite);

// Shows the message of a refused operation (nothing for the others).
void ShowPixelOpMessage(const render::PixelOpOutcome& outcome);
