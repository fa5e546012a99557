// The trigonometry of the antenna pattern's 3-D picture: a mesh point given
// by two view angles and a radius projected onto the picture (seen straight
// along the line of sight, in parallel projection), and the true direction that a
// mesh point stands for when the pattern is seen from the side.
#pragma once
#include <cstdint>

// Width in pixels of the pattern viewer's picture; set before every 3-D
// drawing. Half of it is the centre (x and y alike) and the radius unit.
extern float gPatternPicWidth;

// Projects the mesh point at view angles a (around the line of sight, 0 up,
// 90 right) and b (0 in the picture plane, +90 toward the viewer), degrees,
// and radius r (1 = 91 % of the half width) into the pixel (x, y), y down,
// each rounded to a whole pixel (halves to even). Returns the depth toward
// the viewer in pixels. Computed in 4-byte floats.
float ProjectPatternPoint(float a, float b, float r, int32_t& x, int32_t& y);

// The true azimuth and elevation angle (degrees) of the mesh point (a, b) of
// the side view: zenith up, azimuth 0 to the right, 90 away from the viewer,
// 270 toward the viewer. The elevation angle lies within -90 .. 90; the
// azimuth is brought into 0 .. 359 (one between 359 and 360 ends slightly
// below 0).
void ConvertToAzimuthElevation(float a, float b, float& azimuth, float& elevation);
