// The link line on the map picture windows: a line from unit A to unit B
// with an arrowhead halfway pointing to B, made of the window's six line
// controls Line4 (0 to 2 in the link's colour, 3 to 5 a wider black border
// beneath them when the network draws lines on a black background), so that
// it lies over the picture and goes without redrawing the map.
#pragma once
#include <cstdint>

#include "forms/form.h"

// Hides the six segments of a map picture window; any other window is left
// alone.
void HideLinkLines(forms::Form& window);
// Draws the line from unit a to unit b on one window in the RGB colour.
// A window that is not a map picture, or on which a unit lies outside the
// picture, keeps no line.
void DrawLinkLine(forms::Form& window, int16_t a, int16_t b, int32_t colour);
// Draws the line on every loaded window, then redraws the two units'
// symbols over it (the network seams' drawUnits with mode 3).
void DrawLinkOnPictures(int16_t a, int16_t b, int32_t colour);
// Hides the link line on every loaded window but the main window.
void HideLinkLinesEverywhere(const forms::Form* mainWindow);
