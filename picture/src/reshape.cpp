/*
 * Works out the new pixel size and corner coordinates for rotating, reprojecting or
 * orthogonalising a picture, before any pixels are moved. Each producer computes corners and then
 * goes through Framed, which refuses a side outside 1..kMaxPixelArraySide with a translated
 * message instead of a frame. An empty FrameResult, with no frame and no message, means the
 * operation does not apply. It also parses the rotation and stretch inputs and computes a
 * fit-to-window factor.
 */
#include "picture/reshape.h"

#include <algorithm>
#include <cmath>

#include "core/pixels.h"
#include "core/text.h"
#include "platform/constants.h"
#include "platform/vbnum.h"

namespace picture {

namespace {

// An all-zero longitude set means the picture has no geo-reference.
bool Calibrated(const PicGeo& g) { return !(g.lon[0] == 0 && g.lon[1] == 0 && g.lon[2] == 0 && g.lon[3] == 0); }

// Clamps before the cast, so huge or infinite sizes cannot overflow int32 and are refused by
// SizeRefusal instead.
int32_t RoundPixels(double v) { return static_cast<int32_t>(std::clamp(vb::RoundHalfEven(v), -1e9, 1e9)); }

// A side outside the pixel arrays' range is said, never handed on.
std::string SizeRefusal(int32_t w, int32_t h) {
  if (w >= 1 && h >= 1 && w <= kMaxPixelArraySide && h <= kMaxPixelArraySide) return "";
  const std::string most = std::to_string(kMaxPixelArraySide);
  return Translate("Nieuwe afbeelding van ") + std::to_string(w) + " x " + std::to_string(h) +
         Translate(" beeldpunten kan niet: elke zijde moet 1 tot ") + most + Translate(" beeldpunten zijn");
}

FrameResult Framed(int32_t w, int32_t h, const PicGeo& geo) {
  FrameResult r;
  r.message = SizeRefusal(w, h);
  if (r.message.empty()) r.frame = NewFrame{w, h, geo};
  return r;
}

struct Extremes {
  float lonMin, lonMax, latMin, latMax;
};

Extremes ExtremesOf(const PicGeo& g) {
  const auto [lo0, lo1] = std::minmax_element(g.lon.begin(), g.lon.end());
  const auto [la0, la1] = std::minmax_element(g.lat.begin(), g.lat.end());
  return {*lo0, *lo1, *la0, *la1};
}

std::string SpanRefusal() {
  return Translate("De afbeelding beslaat meer dan 180 graden lengte en kan niet geprojekteerd worden");
}

}  // namespace

// Pictype 0 is handled as 2, and only 1 and 2 can rotate. An uncalibrated picture gets a unit
// square with lon {0,1,1,0} and lat {1,1,0,0}, so the rotation still has coordinates to carry.
std::optional<PicGeo> RotationSourceGeo(const PicGeo& geo) {
  PicGeo g = geo;
  if (g.Pictype == 0) g.Pictype = 2;
  if (g.Pictype < 1 || g.Pictype > 2) return std::nullopt;
  if (!Calibrated(g)) {
    g = PicGeo{};
    g.Pictype = 2;
    g.lon[1] = g.lon[2] = 1;
    g.lat[0] = g.lat[1] = 1;
  }
  return g;
}

FrameResult RotateFrame(const PicGeo& geo, int32_t w, int32_t h, float angle, float scale) {
  const double a = static_cast<double>(angle) * kDegToRad;
  const double ca = std::cos(a), sa = std::sin(a);
  // Bounding box of the turned picture. At 90° the width becomes h and the height w.
  const double fw = std::fabs(sa) * h + std::fabs(ca) * w;
  const double fh = std::fabs(ca) * h + std::fabs(sa) * w;
  const int32_t nw = RoundPixels(fw * scale), nh = RoundPixels(fh * scale);
  if (std::string refusal = SizeRefusal(nw, nh); !refusal.empty()) return {std::nullopt, refusal};
  // Corners are pixel centres: the outer pixels of the turned frame lie half
  // a pixel inside its edges, as those of the source do.
  const double hw = (fw - 1) / 2, hh = (fh - 1) / 2;
  const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
  const double dx[4] = {-hw, hw, hw, -hw}, dy[4] = {-hh, -hh, hh, hh};
  PicGeo out;
  out.Pictype = 2;
  for (int k = 0; k < 4; ++k) {
    // Each corner offset of the new frame is turned back into source pixel space around the source
    // centre. PicXYToLonLat then extrapolates its coordinates, and the inside flag it returns does
    // not matter here.
    const double x = cx + dx[k] * ca + dy[k] * sa;
    const double y = cy - dx[k] * sa + dy[k] * ca;
    PicXYToLonLat(geo, w, h, static_cast<float>(x), static_cast<float>(y), out.lon[k], out.lat[k]);
  }
  return Framed(nw, nh, out);
}

FrameResult ReprojectFrame(const PicGeo& geo, int32_t w, int32_t h) {
  if ((geo.Pictype != 1 && geo.Pictype != 2) || !Calibrated(geo)) return {};
  const Extremes e = ExtremesOf(geo);
  const double span = static_cast<double>(e.lonMax) - e.lonMin;
  // A span of more than 180° is refused with a message. Zero span means an uncalibrated-looking
  // box, so nothing is done.
  if (span > 180) return {std::nullopt, SpanRefusal()};
  if (span <= 0) return {};
  // d widens one side by half the span times the change in cosine between the extreme latitudes.
  const double d = std::fabs(span * 0.5 * (std::cos(e.latMax * kDegToRad) - std::cos(e.latMin * kDegToRad)));
  PicGeo out;
  out.Pictype = 2;
  out.lat = {e.latMax, e.latMax, e.latMin, e.latMin};
  const float lonMin = e.lonMin, lonMax = e.lonMax, fd = static_cast<float>(d);
  // With a positive mean latitude, the top (latMax) corners are widened. Otherwise the bottom
  // corners are.
  if ((static_cast<double>(e.latMax) + e.latMin) / 2 > 0)
    out.lon = {lonMin - fd, lonMax + fd, lonMax, lonMin};
  else
    out.lon = {lonMin, lonMax, lonMax + fd, lonMin - fd};
  // Only the width grows, in proportion. For example, w 1000, span 10 and d 0.5 give 1050.
  return Framed(RoundPixels(w / span * (span + d)), h, out);
}

FrameResult OrthoFrame(const PicGeo& geo, int32_t w, int32_t h) {
  if (geo.Pictype != 2 || !Calibrated(geo)) return {};
  const Extremes e = ExtremesOf(geo);
  const double dLon = static_cast<double>(e.lonMax) - e.lonMin;
  const double dLat = static_cast<double>(e.latMax) - e.latMin;
  if (dLon > 180 || dLon <= 0 || dLat <= 0) return {};
  const double phi = (static_cast<double>(e.latMax) + e.latMin) / 2;
  const double lambda = (static_cast<double>(e.lonMax) + e.lonMin) / 2;
  const double k = std::cos(phi * kDegToRad);
  // The width follows from the height with longitude shrunk by cos(mid-latitude). If that is
  // narrower than w, the width is kept and the height grows instead. For example, dLon 10, dLat 5
  // at 60° with 500 × 800 gives 800 × 800.
  int32_t nw = RoundPixels(dLon / dLat * k * (h - 1)) + 1, nh = h;
  if (nw < w) {
    nw = w;
    nh = RoundPixels(dLat / k / dLon * (w - 1)) + 1;
  }
  PicGeo out;
  out.Pictype = 1;
  out.lat = {e.latMax, e.latMax, e.latMin, e.latMin};
  // The result is an axis-aligned type 1 box around the extremes.
  const float west = static_cast<float>(lambda - dLon / 2), east = static_cast<float>(lambda + dLon / 2);
  out.lon = {west, east, east, west};
  return Framed(nw, nh, out);
}

float RotationAngleOf(std::string_view text) {
  // Unparseable text means no rotation. Values are clamped to ±kRotateMaxAngle.
  const double v = vb::ParseLocaleNumber(text).value_or(0);
  return static_cast<float>(std::clamp<double>(v, -kRotateMaxAngle, kRotateMaxAngle));
}

float StretchFactorOf(std::string_view text) {
  const double v = vb::ParseLocaleNumber(text).value_or(1);
  return static_cast<float>(std::clamp<double>(v, kStretchMin, kStretchMax));
}

float FitToWindowFactor(int32_t innerW, int32_t innerH, int32_t picW, int32_t picH) {
  if (picW <= 0 || picH <= 0) return 0;
  // One pixel of the window is kept free on each axis. A picture with no size gives 0.
  return static_cast<float>(std::min((innerW - 1.0) / picW, (innerH - 1.0) / picH));
}

}  // namespace picture
