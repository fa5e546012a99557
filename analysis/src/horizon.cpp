/*
 * Computes and shows the terrain horizon around an observer on the loaded elevation grid.
 * ComputeHorizon walks outward along each of kHorizonAzimuths rays in half-cell steps and keeps
 * the steepest tangent after clutter and curvature drop. It also records where a target of the
 * given height was last seen above that tangent. A scale, chosen automatically or from typed
 * limits, maps angles to plot rows for DrawHorizonGraph, which draws the grid, labels, red dip
 * marks and a blue curve on a Canvas. HorizonAzimuthAt and HorizonReadout turn a plot x into a
 * text readout, and HorizonExportText writes the whole profile as a tab-separated table.
 */
#include "analysis/horizon.h"

#include <algorithm>
#include <cmath>

#include "core/helpers.h"
#include "core/pixels.h"
#include "core/postext.h"
#include "core/text.h"
#include "draw/canvas.h"
#include "draw/constants.h"
#include "network/model.h"
#include "network/queries.h"
#include "platform/constants.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"

namespace analysis {
namespace {

constexpr double kRadToDeg = 1.0 / kDegToRad;
constexpr int kPlotWidth = 360;
constexpr int32_t kGridGrey = forms::RGB(160, 160, 160);
constexpr int32_t kBelowHorizonRed = forms::RGB(255, 0, 0);
constexpr int32_t kCurveBlue = forms::RGB(0, 0, 255);
constexpr double kTitleCentreX = 264;
constexpr double kTitleTop = 240;
constexpr double kAzimuthLabelTop = 225;
constexpr int kAzimuthGridStep = 20;
constexpr double kRightLabelEnd = kHorizonGraphLeft + 395;
constexpr double kLeftLabelGap = 15;
constexpr double kBelowDipTolerance = 0.005;

// s.min maps to the bottom of the plot and s.max to the top: with min -2 and range 10, a value of
// 3 falls halfway down.
double YOf(const HorizonScale& s, double v) {
  return kHorizonGraphTop + (1 - (v - s.min) / s.range) * kHorizonPlotHeight;
}

}  // namespace

// NaN is the one value not equal to itself, so an unparsable entry becomes the minimum height;
// anything else is clamped into the allowed range.
float HoldHorizonHeight(double typed) {
  if (!(typed == typed)) return kHorizonMinHeight__m;
  return static_cast<float>(MaxV(static_cast<double>(kHorizonMinHeight__m),
                                 MinV(static_cast<double>(kHorizonMaxHeight__m), typed)));
}

HorizonInputs HorizonInputsFromGlobals(int16_t observer, const MapCursor& cursor) {
  HorizonInputs in;
  // A valid unit index takes that unit's position and ground height; any other index, such as 0,
  // uses the map cursor instead.
  if (gUnits.InRange(observer)) {
    const UnitRecord& u = gUnits(observer);
    in.lon = u.lon;
    in.lat = u.lat;
    in.ground = u.elev;
  } else {
    in.lon = cursor.lon;
    in.lat = cursor.lat;
    in.ground = cursor.elev;
  }
  in.sensorH = HoldHorizonHeight(gStyle.sensorH);
  in.targetH = HoldHorizonHeight(gStyle.targetH);
  // One clutter height is stored for each land-cover class, indexed by class number.
  for (size_t c = 0; c < in.clutter.size(); ++c) in.clutter[c] = GetLandCoverHeight(static_cast<int16_t>(c));
  return in;
}

// Dip to the geometric horizon, -atan(sqrt(k*k - 1)) with k = 1 + eye / radius; the radius is in
// km, hence the /1000. The MaxV keeps a negative eye height from taking a square root of a
// negative number.
double HorizonDip(double eye__m) {
  const double k = eye__m / kHorizonEarthRadius__km / 1000 + 1;
  return -std::atan(std::sqrt(MaxV(0.0, k * k - 1))) * kRadToDeg;
}

HorizonResult ComputeHorizon(const HorizonInputs& in) {
  HorizonResult r;  // every azimuth starts cleared
  float x0 = 0, y0 = 0, h0 = 0;
  uint8_t cls0 = 0;
  // Off the grid, the result keeps onGrid false and every azimuth at its default.
  if (!ElevationAt(in.lon, in.lat, x0, y0, h0, true, cls0)) return r;
  const int32_t U1 = gElevGrid.UBound1();
  const int32_t U2 = gElevGrid.UBound2();
  if (U1 < 1 || U2 < 1) return r;
  r.onGrid = true;
  const float eye = in.ground + in.sensorH;
  // s is metres per grid cell. R is the grid diagonal in cells, so a ray from any start point
  // reaches past the far edge.
  const float s = 1000.0f * gMap.sizeKm / static_cast<float>(U2);
  const float R = std::sqrt(static_cast<float>(U1) * U1 + static_cast<float>(U2) * U2);
  const MapCorners& mc = gMapCorners;
  for (int a = 0; a < kHorizonAzimuths; ++a) {
    const double sa = std::sin(a * kDegToRad);
    const double ca = std::cos(a * kDegToRad);
    float T = kHorizonNoTangent;
    // Positions are rounded to whole cells, so with half-cell steps the same cell can be sampled
    // twice; cells off the grid are skipped.
    for (float rr = 0.5f; rr <= R; rr += 0.5f) {
      const float d = s * rr;
      const float drop = d * d * kHorizonCurvature;
      // Azimuth 0 runs along +y through the cosine, and azimuth 90 runs along +x through the sine.
      const float x = static_cast<float>(std::nearbyint(x0 + rr * sa));
      const float y = static_cast<float>(std::nearbyint(y0 + rr * ca));
      float e = 0;
      uint8_t c = 0;
      if (!GridElevationAt(x, y, e, c)) continue;
      // Height relative to the eye after clutter and curvature drop; a class beyond the clutter
      // table uses its last entry.
      const double h = e + in.clutter[std::min<size_t>(c, in.clutter.size() - 1)] - drop - eye;
      if (h / d > T) T = static_cast<float>(h / d);
      // T already includes this sample, so the location is the farthest sample whose target top
      // still rises above every tangent up to that sample. Grid x and y are mapped linearly
      // between the map corners.
      if ((h + in.targetH) / d > T) {
        r.lon[a] = mc.lon1 + x / U1 * (mc.lon2 - mc.lon1);
        r.lat[a] = mc.lat4 + y / U2 * (mc.lat2 - mc.lat4);
        r.distance[a] = d;
      }
    }
    // When no sample on the ray was valid, T stays kHorizonNoTangent and the angle follows from
    // it.
    r.angle[a] = static_cast<float>(std::atan(static_cast<double>(T)) * kRadToDeg);
    if (r.angle[a] > r.largest) r.largest = r.angle[a];
    if (r.angle[a] < r.smallest) r.smallest = r.angle[a];
  }
  r.dip = HorizonDip(eye);
  return r;
}

// Range is span + 1 rounded up to a multiple of 10 (capped at 90) with the data centred in it. For
// example, smallest 3 and largest 6.5 give span 4.5, range 10, margin 2.75, min 0 and max 10.
HorizonScale AutoHorizonScale(const HorizonResult& r) {
  HorizonScale s;
  double mn = r.smallest;
  // The dip is included at the top so the red dip marks stay on the plot.
  const double mx = MaxV(static_cast<double>(r.largest), r.dip);
  const double span = mx - mn + 1;
  s.range = MinV(90.0, vb::Int((span + 10) / 10) * 10);
  const double margin = (s.range - span) / 2;
  s.min = vb::Int(mn - margin);
  s.max = s.min + s.range;
  return s;
}

HorizonScale ManualHorizonScale(const HorizonResult& r, std::optional<double> lo, std::optional<double> hi) {
  HorizonScale s;
  // A missing bound falls back to the data extreme. min is kept within [-90, 89] and max within
  // (min, 90], so the range is never zero.
  s.min = MaxV(-90.0, MinV(89.0, lo.value_or(r.smallest)));
  s.max = MaxV(s.min + 0.001, MinV(90.0, hi.value_or(r.largest)));
  s.range = s.max - s.min;
  return s;
}

void DrawHorizonGraph(const HorizonResult& r, const HorizonScale& s, forms::Canvas& c) {
  const double left = kHorizonGraphLeft;
  const double bottom = kHorizonGraphTop + kHorizonPlotHeight;
  c.SetDrawWidth(1);
  // Eleven gridlines from min to max; the 0.001 slack lets float accumulation still reach the top
  // line. Each value is printed right-aligned both left and right of the plot.
  for (float v = static_cast<float>(s.min); v <= s.max + 0.001; v += static_cast<float>(s.range / 10)) {
    const double y = YOf(s, v);
    c.Line(left, y, left + kPlotWidth, y, kGridGrey);
    const std::string label = FormatSigned(v, "0.00");
    const double w = c.TextWidth(label);
    const double top = y - c.TextHeight(label) / 2;
    c.SetCurrentX(left - kLeftLabelGap - w);
    c.SetCurrentY(top);
    c.Print(label);
    c.SetCurrentX(kRightLabelEnd - w);
    c.SetCurrentY(top);
    c.Print(label);
  }
  const std::string title = Translate("Hoogtehoek (graden) versus Azimuth werkelijke Noorden (graden)");
  c.SetCurrentX(kTitleCentreX - c.TextWidth(title) / 2);
  c.SetCurrentY(kTitleTop);
  c.Print(title);
  for (int a = 0; a <= kPlotWidth; a += kAzimuthGridStep)
    c.Line(left + a, kHorizonGraphTop, left + a, bottom, kGridGrey);
  // Labels that would run into the one before are left out; a blank's width
  // keeps the written ones apart.
  const auto width = [&c](const std::string& t) { return c.TextWidth(t); };
  for (int a : HorizonAzimuthLabels(width, c.TextWidth(" "))) {
    const std::string label = FormatSigned(a, "0");
    c.SetCurrentX(left + a - c.TextWidth(label) / 2);
    c.SetCurrentY(kAzimuthLabelTop);
    c.Print(label);
  }
  c.SetDrawWidth(2);
  bool below = false;
  // Azimuths lying more than kBelowDipTolerance below the dip get a red dot on the dip line, and
  // the note above the plot is printed only if any exist.
  for (int a = 0; a < kHorizonAzimuths; ++a) {
    if (static_cast<double>(r.angle[a]) + kBelowDipTolerance < r.dip) {
      c.PSet(left + a, YOf(s, r.dip), kBelowHorizonRed);
      below = true;
    }
  }
  if (below) {
    const std::string note = Translate("Kaartgrenzen onder de theoretische horizon (Rood)");
    c.SetCurrentX(kTitleCentreX - c.TextWidth(note) / 2);
    c.SetCurrentY(0);
    c.Print(note);
  }
  // x is left plus the azimuth in degrees, so each azimuth is one pixel column of the blue
  // polyline.
  c.PSet(left, YOf(s, r.angle[0]), kCurveBlue);
  for (int a = 1; a < kHorizonAzimuths; ++a) c.LineTo(left + a, YOf(s, r.angle[a]), kCurveBlue);
  c.SetDrawWidth(1);
}

// Greedy left-to-right pass: each label is centred on its azimuth and kept only if its left edge
// is at least gap past the right edge of the last kept label. The first label is always kept.
std::vector<int> HorizonAzimuthLabels(const std::function<double(const std::string&)>& textWidth, double gap) {
  std::vector<int> out;
  double lastRight = 0;
  for (int a = 0; a <= kPlotWidth; a += kAzimuthGridStep) {
    const double w = textWidth(FormatSigned(a, "0"));
    const double l = a - w / 2;
    if (!out.empty() && l < lastRight + gap) continue;
    out.push_back(a);
    lastRight = l + w;
  }
  return out;
}

// Inverse of the plot's x mapping, rounded and clamped to a valid azimuth index.
int HorizonAzimuthAt(double x) {
  const double az = std::nearbyint(x - kHorizonGraphLeft);
  return static_cast<int>(MaxV(0.0, MinV(static_cast<double>(kHorizonAzimuths - 1), az)));
}

std::string HorizonReadout(const HorizonResult& r, int az) {
  az = MaxV(0, MinV(kHorizonAzimuths - 1, az));
  // Angles below the dip are shown as the dip itself.
  const double v = MaxV(static_cast<double>(r.angle[az]), r.dip);
  return Translate(" Azimuth= ") + FormatAzimuth(az) + Translate("  Hoogtehoek aan horizon= ") +
         FormatSigned(v, "0.0") + gDegText + Translate("  Afstand= ") +
         vb::Format(r.distance[az] / 1000.0, "0.00 km");
}

// Writes two header rows with the observer data, then one row per azimuth with angle, distance,
// recorded position and its ground height.
std::string HorizonExportText(const HorizonResult& r, const HorizonExportHead& head) {
  const std::string tab = "\t", crlf = "\r\n";
  const std::string deg = "(" + gDegText + ")";
  std::string out;
  out += Translate("Observeer vanaf") + tab + "Latitude" + deg + tab + "Longitude" + deg + tab +
         Translate("Hoogte (m)") + tab + Translate("Sensorhoogte (m)") + tab + Translate("Doelhoogte (m)") + crlf;
  out += head.observer + tab + FormatLatDms(head.lat) + tab + FormatLonDms(head.lon) + tab +
         FormatSigned(head.ground, "0000.0") + tab + FormatSigned(head.sensorH, "0000.0") + tab +
         FormatSigned(head.targetH, "0000.0") + crlf;
  out += Translate("Azimuthh") + " " + deg + tab + Translate("Hoogtehoek ") + " " + deg + tab +
         Translate("Afstand (km)") + tab + "Latitude" + tab + "Longitude" + tab + Translate("Hoogte (m)") + crlf;
  for (int a = 0; a < kHorizonAzimuths - 1; ++a) {
    const double shown = MaxV(static_cast<double>(r.angle[a]), r.dip);
    float e = 0;
    // A failed lookup leaves the height column at 0.
    ElevationAt(r.lon[a], r.lat[a], e);
    out += vb::Format(a, "000") + tab + (r.angle[a] >= 0 ? "+" : "-") + vb::Format(std::fabs(shown), "00.000") +
           tab + FormatSigned(r.distance[a] / 1000.0, "000.000") + tab + FormatLatDms(r.lat[a]) + tab +
           FormatLonDms(r.lon[a]) + tab + FormatSigned(e, "0000.0") + crlf;
  }
  return out;
}

}  // namespace analysis
