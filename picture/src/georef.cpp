/*
 * Converts between longitude/latitude and pixel positions of a picture described by four corner
 * coordinates. Corners run 0 to 3 clockwise from top-left. Type 1 is an axis-aligned map, where x
 * and y follow longitude and latitude linearly. Type 2 is any quadrilateral, solved by
 * intersecting interpolated side lines one way and blended bilinearly the other way. Longitudes
 * are first moved to the copy nearest the picture's centre, so a picture across the 180th meridian
 * still maps correctly. PictureScaleKm gives the product of the picture's two mid-lines in
 * kilometres.
 */
#include "picture/georef.h"

#include <cmath>

#include "core/longitude.h"
#include "platform/constants.h"
#include "platform/vbnum.h"

namespace picture {

namespace {

// Maps a 0..1 fraction to a pixel index 0..size-1 with round-half-even. For example, 0.5 on a side
// of 101 gives 50, and non-finite values give -1.
float RoundedPixel(float f, int32_t size) {
  const double v = static_cast<double>(f) * (size - 1);
  if (!std::isfinite(v)) return -1.0f;
  return static_cast<float>(vb::RoundHalfEven(v));
}

}  // namespace

double PlacingLongitude(const std::array<float, 4>& lon, int16_t pictype) {
  // A type 2 picture is centred on the mean of all four corners. Other types use the mean of
  // corners 0 and 1.
  return pictype == 2 ? (static_cast<double>(lon[0]) + lon[1] + lon[2] + lon[3]) / 4
                      : (static_cast<double>(lon[0]) + lon[1]) / 2;
}

bool CornerLonLatToXY(const std::array<float, 4>& lat, const std::array<float, 4>& lon,
                      int16_t pictype, int32_t W, int32_t H, float latitude, float longitude,
                      float& x, float& y) {
  x = -1;
  y = -1;
  // The copy of the longitude within 180 degrees of the picture's centre:
  // a position is placed where the Earth has it, however it is written.
  const double lo = lonrule::LongitudeNear(longitude, PlacingLongitude(lon, pictype));
  const double la = latitude;
  float fx = -1, fy = -1;
  // Pictypes other than 1 and 2 leave both fractions at -1, so the point is reported outside.
  if (pictype == 1) {
    fx = static_cast<float>((lo - lon[0]) / (static_cast<double>(lon[1]) - lon[0]));
    fy = static_cast<float>((la - lat[0]) / (static_cast<double>(lat[3]) - lat[0]));
  } else if (pictype == 2) {
    const double a = (static_cast<double>(lat[0]) - lat[3]) + (static_cast<double>(lat[1]) - lat[2]);
    const double b = (static_cast<double>(lat[0]) - lat[1]) + (static_cast<double>(lat[3]) - lat[2]);
    double yL, xT, yR, xB;
    // a measures the latitude change down the left and right sides, and b the change across the
    // top and bottom. When b is the smaller one, latitude drives y. Otherwise the picture is
    // turned more than halfway to sideways and the roles of latitude and longitude swap.
    if (std::fabs(b) <= std::fabs(a)) {
      yL = (la - lat[0]) / (static_cast<double>(lat[3]) - lat[0]);
      xT = (lo - lon[0]) / (static_cast<double>(lon[1]) - lon[0]);
      yR = (la - lat[1]) / (static_cast<double>(lat[2]) - lat[1]);
      xB = (lo - lon[3]) / (static_cast<double>(lon[2]) - lon[3]);
    } else {
      yL = (lo - lon[0]) / (static_cast<double>(lon[3]) - lon[0]);
      xT = (la - lat[0]) / (static_cast<double>(lat[1]) - lat[0]);
      yR = (lo - lon[1]) / (static_cast<double>(lon[2]) - lon[1]);
      xB = (la - lat[3]) / (static_cast<double>(lat[2]) - lat[3]);
    }
    // Solves the crossing of the line from left to right side (yL to yR) with the line from top to
    // bottom (xT to xB). For an undistorted rectangle, yR equals yL and k is 1.
    const double k = 1.0 / (1.0 - (yR - yL) * (xB - xT));
    fx = static_cast<float>((xT + (xB - xT) * yL) * k);
    fy = static_cast<float>((yL + (yR - yL) * xT) * k);
  }
  // Degenerate corners, such as equal longitudes on one side, divide by zero. The result is false
  // with x and y left at -1.
  if (std::isnan(fx) || std::isnan(fy) || std::isinf(fx) || std::isinf(fy)) return false;
  // The small margin counts points exactly on an edge as inside, despite float rounding.
  const float lowEdge = -0.0001f, highEdge = 1.0001f;
  const bool inside = fx > lowEdge && fx < highEdge && fy > lowEdge && fy < highEdge;
  // The pixel is set even for points outside, so callers can place them beyond the picture.
  x = RoundedPixel(fx, W);
  y = RoundedPixel(fy, H);
  return inside;
}

bool LonLatToPicXY(const PicGeo& geo, int32_t W, int32_t H, float longitude, float latitude,
                   float& x, float& y) {
  return CornerLonLatToXY(geo.lat, geo.lon, geo.Pictype, W, H, latitude, longitude, x, y);
}

bool PicXYToLonLat(const PicGeo& geo, int32_t W, int32_t H, float x, float y, float& longitude,
                   float& latitude) {
  if (geo.Pictype != 1 && geo.Pictype != 2) return false;
  // A side of one pixel would divide by zero.
  if (W <= 1 || H <= 1) return false;
  const double fx = x / static_cast<double>(W - 1);
  const double fy = y / static_cast<double>(H - 1);
  const bool inside = fx >= 0 && fx <= 1 && fy >= 0 && fy <= 1;
  // Bilinear blend of the four corners. For example, x=0 and y=0 give corner 0, and the picture's
  // centre gives the mean of all four.
  auto mix = [&](const std::array<float, 4>& c) {
    return c[0] * (1 - fx) * (1 - fy) + c[1] * fx * (1 - fy) + c[2] * fx * fy + c[3] * (1 - fx) * fy;
  };
  longitude = static_cast<float>(mix(geo.lon));
  latitude = static_cast<float>(mix(geo.lat));
  return inside;
}

double PictureScaleKm(const PicGeo& g) {
  auto length = [&](double lonA, double latA, double lonB, double latB) {
    const double dLat = latB - latA;
    double dLon = lonB - lonA;
    if (dLon >= 360) dLon -= 360;
    const double c = std::cos((latA + latB) / 2 * kPi / 180);
    // Flat-earth distance with longitude shrunk by the cosine of the mean latitude, on a 6367 km
    // radius. One degree at the equator is about 111.1 km.
    return std::sqrt(dLat * dLat + dLon * c * dLon * c) * 6367.0 * kPi / 180;
  };
  const double vertical = length((g.lon[0] + g.lon[1]) / 2.0, (g.lat[0] + g.lat[1]) / 2.0,
                                 (g.lon[3] + g.lon[2]) / 2.0, (g.lat[3] + g.lat[2]) / 2.0);
  const double horizontal = length((g.lon[0] + g.lon[3]) / 2.0, (g.lat[0] + g.lat[3]) / 2.0,
                                   (g.lon[1] + g.lon[2]) / 2.0, (g.lat[1] + g.lat[2]) / 2.0);
  // A 1° by 1° picture on the equator gives about 111.1 × 111.1, or about 12,350.
  return vertical * horizontal;
}

}  // namespace picture
