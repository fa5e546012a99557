// The legend box in a corner of a picture: a title row, a row of labels and
// a row of colour swatches, for the elevation palette (kind 0), the signal
// colours (1), the coverage percentages (2) or the three link-status colours
// (3). The kind is gColorMode at the call.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "picture/target.h"

namespace forms {
class Canvas;
}

namespace render {

// The labels of a legend kind in column order, left-out entries included:
// "<", then the thresholds (kind 0) or the signal levels (kinds 1 and 2);
// kind 3: "<" and the first link threshold, "", ">=" and the second.
std::vector<std::string> LegendLabels(int kind);
// Whether entry i of the kind has a column (kinds 1 and 2 leave out the
// entries from 1 up whose signal colour is white).
bool LegendEntryShown(int kind, int i);
// The title: "Hoogte (m)", "Signaal (dBm)" and the other units, "dekking (%)",
// "Signaal (dB)".
std::string LegendTitle(int kind);
// The swatch colour at column offset j (3..w) of entry i for a column width w;
// bri is the window's brightness for the blended elevation palette.
int32_t LegendSwatchColor(int kind, int i, int j, int w, float bri);

// Where the legend box went (pixels), for callers and tests.
struct LegendBox {
  int x0 = 0, y0 = 0;       // top left
  int columns = 0;          // columns in a band (m when the legend fits in one)
  int columnWidth = 0;      // w
  int rowHeight = 0;        // h
  int bands = 1;            // bands of labels and swatches under the title
  // The box drawn, both corners inside: (x0, y0) to (x0 + columns * w + 3,
  // y0 + (1 + 2 * bands) * h).
  picture::PicRect Area() const;
};

// The place of a legend of `count` columns of w pixels, rows of h pixels, on
// a picture of width x height pixels at a corner (1 top left, 2 top right,
// 3 bottom left, 4 bottom right, anything else top left): 3 pixels in from a
// left or top edge, 6 from the right and 3 from the bottom. A legend wider
// than the picture wraps its columns into bands as even as they can be, each
// a row of labels over a row of swatches, so that no column is cut. A box that would cover one of
// the legends already on the picture (taken) moves down past it from a top
// corner, up past it from a bottom corner, while it stays on the picture. A
// box that is one of them, at its corner or where it moved to, is that
// legend drawn again and stays over it.
LegendBox PlaceLegend(int width, int height, int count, int w, int h, int position,
                      const std::vector<picture::PicRect>& taken = {});

// Draws the legend of kind gColorMode on a canvas in pixel scale, at the
// corner of the position setting of the kind (StratLegend for kind 0,
// StratLegendCov otherwise), placed by PlaceLegend clear of the legends
// already taken. windowBri is the picture's brightness: a blended elevation
// legend sets it to the map's first when it is 0. Afterwards gLastLegendKind
// is the kind + 1 and gColorMode is 0.
LegendBox DrawLegendOn(forms::Canvas& surface, float& windowBri, const std::vector<picture::PicRect>& taken = {});

// The land-cover legend: one row per class with a name, in class order, each
// a swatch of the class colour with the name centred on it.
struct LandCoverLegendBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // outer frame
  int rowHeight = 0;                   // text height of "Fj" + 4
  int innerWidth = 0;                  // widest name
  int rows = 0;
};
// How many of `rows` swatches of rowHeight pixels fit whole, frame and
// margins included, on a picture `height` pixels high. A legend taller than
// its picture keeps its first rows and leaves the others out, so that no
// swatch is cut and the frame always closes.
int LandCoverLegendRowsThatFit(int height, int rowHeight, int rows);
// The frame's top-left corner for a box of boxWidth x boxHeight on a picture
// of width x height pixels: 1 top left, 2 top right, 3 bottom right, any
// other value bottom left, 4 pixels from a right or bottom edge and 2 from
// a left or top edge.
void PlaceLandCoverLegend(int width, int height, int boxWidth, int boxHeight, int position, int& x0, int& y0);
// The colour of a class name on its swatch: white when red, green and blue
// are all below 161, else black.
int32_t LandCoverLegendTextColor(int32_t classColor);
// Draws the legend on a canvas in pixel scale at the corner given (1..4, see
// PlaceLandCoverLegend) in the interface font; the fill style is solid
// afterwards.
LandCoverLegendBox DrawLandCoverLegend(forms::Canvas& surface, int position);

}  // namespace render
