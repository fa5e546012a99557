// Calibrating a user image by hand.
#include "imagery/calibration.h"

#include <algorithm>
#include <cmath>

#include "core/longitude.h"
#include "core/text.h"
#include "core/trackfile.h"
#include "picture/geofile.h"

namespace imagery {

// Corners 0 and 1 must share a latitude, as must 2 and 3, while 0 and 3 share a longitude, as do 1
// and 2. The tolerance is 1/200 of the latitude span, with a floor of 0.00002 degrees; a 1-degree
// span allows 0.005 degrees.
bool IsNorthOriented(const picture::PicGeo& g) {
  const auto [lo, hi] = std::minmax_element(g.lat.begin(), g.lat.end());
  const double tol = std::max(0.00002, (double{*hi} - *lo) / 200);
  auto near = [&](float a, float b) { return std::abs(double{a} - b) <= tol; };
  return near(g.lat[0], g.lat[1]) && near(g.lat[2], g.lat[3]) && near(g.lon[0], g.lon[3]) &&
         near(g.lon[1], g.lon[2]);
}

// Corner 0 minus corner 3 latitude, turned into km along a meridian; it is negative when corner 0
// lies south of corner 3.
double VerticalSizeKm(const picture::PicGeo& g) {
  return (double{g.lat[0]} - g.lat[3]) * kCalDegToRad * kCalEarthRadius__km;
}

std::string ShapeLabel(bool rectangular, int32_t width, int32_t height) {
  return (rectangular ? std::string("r") : Translate("niet r")) + Translate("echthoekig - Breedte=") +
         std::to_string(width) + " Pixels" + Translate(" Hoogte=") + std::to_string(height) + " Pixels";
}

// Method 0 overwrites only the corners the user typed, clamped to valid ranges. Any other method
// builds a north-oriented box from centre, size and the pixel aspect. A failure returns ok false
// with a message.
CalibrationResult Calibrate(const picture::PicGeo& old, const CalibrationInput& in) {
  CalibrationResult r;
  if (in.width < 2 || in.height < 2) {
    r.message = kCalBoxTooSmallText;
    return r;
  }
  r.geo = old;
  r.geo.Pictype = 2;
  if (in.method == 0) {
    for (size_t i = 0; i < 4; ++i) {
      if (in.lon[i]) r.geo.lon[i] = static_cast<float>(std::clamp(*in.lon[i], -180.0, 180.0));
      if (in.lat[i]) r.geo.lat[i] = static_cast<float>(std::clamp(*in.lat[i], -90.0, 90.0));
    }
    r.ok = true;
    return r;
  }
  // A centre longitude written 0..360 is that place (359.95 is 0.05 W).
  const double lonC = lonrule::TypedLongitude(in.centreLon.value_or(0), trackfile::kMostLongitude);
  const double latC = std::clamp(in.centreLat.value_or(0), -90.0, 90.0);
  // A missing size reads as 0 and fails the span check below, and the negated test also rejects
  // NaN.
  const double size = std::min(kCalMaxSize__km, in.sizeKm.value_or(0));
  const double dLat = size / kCalEarthRadius__km / kCalDegToRad;
  if (!(dLat >= kCalMinSpan__deg)) {
    r.message = kCalSizeTooSmallText;
    return r;
  }
  const double c = std::cos(latC * kCalDegToRad);
  // After the clamp, only a centre at ±90 (or NaN) leaves no usable cosine.
  if (!(c > 1e-9)) {
    r.message = kCalCentreAtPoleText;
    return r;
  }
  // The longitude span grows by the pixel-interval aspect and by 1/cos(lat), so pixels cover
  // square ground. For a 101×51 image with dLat 1 at latitude 60, dLon = 1·100/50/0.5 = 4 degrees.
  const double dLon = dLat * (in.width - 1) / (in.height - 1) / c;
  const float latN = static_cast<float>(latC + dLat / 2), latS = static_cast<float>(latC - dLat / 2);
  const float lonW = static_cast<float>(lonC - dLon / 2), lonE = static_cast<float>(lonC + dLon / 2);
  r.geo.lat = {latN, latN, latS, latS};
  // Corner order is NW, NE, SE, SW, the order IsNorthOriented checks.
  r.geo.lon = {lonW, lonE, lonE, lonW};
  r.ok = true;
  return r;
}

std::string ProposedCalibrationPath(const std::string& imagePath) {
  return picture::CompanionBase(imagePath) + "dat";
}

}  // namespace imagery
