// The elevation palette of palette maps (drawing mode 5) and the colour
// state the legend and the colour dialog share. The signal palette itself
// (gSignalColors) belongs to start-up's globals.
#pragma once
#include <array>
#include <cstdint>

// Colour i (1..11) is for heights from threshold i - 1 upward, colour 0 for
// heights below threshold 0. RGB Longs, red in the lowest byte.
extern std::array<int32_t, 12> gElevColors;
// The thresholds in metres, in the order entered (nothing sorts them).
extern std::array<int16_t, 11> gElevSteps;
// 0 the thresholds follow the map's colour range, 1 fixed heights; -1 while
// an elevation colour file is being read (counts as not relative).
extern int16_t gElevColorRelative;
// > 0: flat bands; otherwise the colours blend from band to band.
extern int16_t gElevLayered;
// The colour set the colour dialog edits and the legend kind DrawLegend
// draws: 0 elevation, 1 signal levels, 2 coverage percentages, 3 link status.
extern int16_t gColorMode;
// The kind of the legend drawn last plus one; 0 while none was drawn.
extern int16_t gLastLegendKind;
// The signal levels between the signal colours (the coverage settings fill
// them; the signal legend labels its columns with them).
extern std::array<float, 11> gRainbowLevels;
// The free contour interval in metres (setting "Contour").
extern float gContourStep;

namespace render {

// The default elevation palette: sea blue, ten colours from blue over green
// and yellow to red, white; every component at least 100 (colours 1..10).
std::array<int32_t, 12> DefaultElevationColors();

// Fills the palette at the first map (colour 10 still black): from
// gColorFile, or the defaults with the relative scale when that cannot be
// read. Then, with the relative scale and maxx > minx in gMap, the
// thresholds become minx + (maxx - minx) * i / 10 (a value beyond 16 bits
// leaves its threshold as it was).
void BuildElevationPalette();

// The thresholds spread evenly over a colour range: threshold i becomes
// minx + (maxx - minx) * i / 10 in single precision, rounded to the nearest
// whole metre (halves to even); a value beyond 16 bits leaves its threshold
// as it was.
void SpreadElevationSteps(float minx, float maxx);

}  // namespace render
