/*
 * Maps directions on a 3D antenna pattern to picture coordinates, and converts the pattern's own
 * angle pair into an azimuth and elevation. Both functions work in degrees, and
 * ProjectPatternPoint needs gPatternPicWidth to be set first.
 */
#include "link/pattern3d.h"

#include <cmath>

#include "link/constants.h"
#include "platform/vbnum.h"
#include "terrain/profile.h"

float gPatternPicWidth = 0;

// The radius r is scaled to 91% of half the picture width around its centre. The return value is
// the depth along the view axis, k*sin(b).
float ProjectPatternPoint(float a, float b, float r, int32_t& x, int32_t& y) {
  const float rad = static_cast<float>(kDegToRad);
  const float A = (90 - a) * rad, B = b * rad;
  const float m = gPatternPicWidth * 0.5f;
  const float k = m * r * 0.91f;
  x = static_cast<int32_t>(vb::RoundHalfEven(m + k * std::cos(A) * std::cos(B)));
  y = static_cast<int32_t>(vb::RoundHalfEven(m - k * std::sin(A) * std::cos(B)));
  return k * std::sin(B);
}

void ConvertToAzimuthElevation(float a, float b, float& azimuth, float& elevation) {
  const double A = a * kDegToRad, B = b * kDegToRad;
  // Converts to a unit vector and reads the angles back off its axes.
  const double x = -std::sin(A) * std::cos(B), y = std::cos(A) * std::cos(B), z = std::sin(B);
  double az = 90 - AngleDeg(-z, -x);
  double el = AngleDeg(std::sqrt(x * x + z * z), y);
  while (el < -180) el += 360;
  while (el > 180) el -= 360;
  // An elevation past ±90 is folded back, and the azimuth is turned by 180 to point to the same
  // direction.
  if (std::fabs(el) > 90) {
    el = el > 90 ? 180 - el : -180 - el;
    az += 180;
  }
  while (az < 0) az += 360;
  while (az > 359) az -= 360;
  azimuth = static_cast<float>(az);
  elevation = static_cast<float>(el);
}
