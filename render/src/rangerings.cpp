/*
 * Draws range rings around one or more centres on a picture. RangeRingCentres picks the centres
 * from the cursor, one unit or the selected units. DrawRangeRings accepts only picture types 1 and
 * 2 and rejects a zero step. For each centre it draws a dot, optional radials, and rings every
 * step out to a reach from RangeRingReach, limited by the maximum and the longest ring. Curve
 * joins the points and breaks at the meridian opposite the picture's centre. The drawing runs
 * inside a task frame that polls for a stop after each radial and each ring.
 */
#include "render/rangerings.h"

#include <algorithm>
#include <cmath>

#include "core/longitude.h"
#include "core/text.h"
#include "draw/canvas.h"
#include "draw/constants.h"
#include "network/model.h"
#include "overlay_internal.h"
#include "picture/georef.h"
#include "picture/target.h"
#include "platform/constants.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"
#include "terrain/profile.h"

namespace render {

namespace {

constexpr double kRingEarthRadius__m = kEarthRadius__km * 1000.0;
// The longest ring: half the earth's circumference, rounded.
constexpr double kLongestRing__m = 20000000.0;
// Radials every 22.5 degrees, 0 to 360 included.
constexpr double kRadialSpacing__deg = 22.5;
// A radial is walked in at most this many segments: finer segments than a
// ten-thousandth of the reach fall within one pixel of any picture.
constexpr double kMaxRadialSteps = 10000.0;
// Added to the largest ring so that a maximum on a whole step is drawn.
constexpr double kMaximumSlack__m = 0.01;
constexpr int kCentreDotRadius = 3;

// The points of one curve joined in order: a first point, a point after a
// gap and a point that the picture places on its far side (the curve crosses
// the meridian opposite the picture's centre) are set as a single pixel,
// every other one joined to the previous by a line. A curve across 180 on a
// map across 180 stays whole.
class Curve {
 public:
  // The placing longitude is taken once from the picture, so every point of the curve is judged
  // against the same centre.
  Curve(picture::PictureTarget& t, int32_t colour)
      : t_(t), colour_(colour), placing_(picture::PlacingLongitude(t.Geo().lon, t.Geo().Pictype)) {}
  void Add(double lat, double lon, double km, double bearing) {
    float la = 0, lo = 0;
    // A point with no destination breaks the curve, so the next point starts fresh as a single
    // pixel.
    if (!DestinationPoint(lat, lon, km, bearing, la, lo)) {
      has_ = false;
      return;
    }
    float x = 0, y = 0;
    t_.LonLatToXY(lo, la, x, y);
    const picture::PicPoint p{static_cast<int32_t>(vb::RoundHalfEven(x)),
                              static_cast<int32_t>(vb::RoundHalfEven(y))};
    // Where the picture has the point: its copy within 180 of the centre.
    const double placed = lonrule::LongitudeNear(lo, placing_);
    // Example: with placing 0, a point at 179.9 followed by one at -179.9 differs by 359.8 > 180.
    // It is set as a pixel instead of a line being drawn across the whole picture.
    if (!has_ || std::fabs(placed - lastPlaced_) > 180)
      t_.DrawingCanvas().PSet(p.x, p.y, colour_);
    else
      t_.DrawLine(last_, p, colour_, 1);
    has_ = true;
    last_ = p;
    lastPlaced_ = placed;
  }

 private:
  picture::PictureTarget& t_;
  int32_t colour_;
  double placing_;
  bool has_ = false;
  picture::PicPoint last_;
  double lastPlaced_ = 0;
};

// Pen and fill both take the ring colour, so the centre dot is filled solid.
void SetRingSurface(forms::Canvas& c, const RangeRingInputs& in, int32_t colour) {
  forms::Surface& s = c.CanvasSurface();
  s.drawMode = forms::vbCopyPen;
  s.drawStyle = forms::vbSolid;
  s.drawWidth = 1;
  s.foreColor = colour;
  s.fillStyle = forms::vbFSSolid;
  s.fillColor = colour;
  overlay::SetSmallFont(c, in.fontName, in.fontSize, in.charset);
}

// Centres the label text on the point at the given distance and bearing. It draws nothing when
// that point has no destination or LonLatToXY returns false. The pen colour and font transparency
// are restored afterwards so the following rings keep the ring colour.
void DrawLabel(picture::PictureTarget& t, const RingCentre& c, bool transparent, double lat,
               double lon, double km, double bearing, const std::string& label) {
  float la = 0, lo = 0;
  if (!DestinationPoint(lat, lon, km, bearing, la, lo)) return;
  float x = 0, y = 0;
  if (!t.LonLatToXY(lo, la, x, y)) return;
  forms::Canvas& canvas = t.DrawingCanvas();
  const int w = static_cast<int>(vb::RoundHalfEven(canvas.TextWidth(label)));
  const int h = static_cast<int>(vb::RoundHalfEven(canvas.TextHeight(label)));
  const int x0 = static_cast<int>(vb::RoundHalfEven(x - w / 2.0));
  const int y0 = static_cast<int>(vb::RoundHalfEven(y - h / 2.0));
  // An opaque label gets a box in the ring colour behind the text.
  if (!transparent) t.FillBox(x0, y0, x0 + w, y0 + h, c.ringColour, true);
  forms::Surface& s = canvas.CanvasSurface();
  const int32_t fore = s.foreColor;
  const bool fontTransparent = s.fontTransparent;
  s.foreColor = c.labelColour;
  s.fontTransparent = true;
  canvas.SetCurrentX(x0);
  canvas.SetCurrentY(y0);
  canvas.Print(label, false);
  s.foreColor = fore;
  s.fontTransparent = fontTransparent;
}

}  // namespace

// Maps a unit code to metres per unit and a suffix. Unknown codes count as metres with an empty
// suffix.
DistanceUnit DistanceUnitOf(int16_t code) {
  switch (code) {
    case 1: return {1, "m"};
    case 2: return {1000, "km"};
    case 3: return {1852, "NM"};
    case 4: return {0.3048, "'"};
    case 5: return {1609, "mi"};
    default: return {1, ""};
  }
}

// Each channel below 128 becomes 255 and the others become 0. Example: 0xFF0040 has low byte 0x40,
// middle 0x00 and high 0xFF, giving 0x00FFFF.
int32_t ContrastColour(int32_t rgb) {
  int32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8)
    if (((rgb >> shift) & 255) < 128) out |= 255 << shift;
  return out;
}

// curUnit 0 uses the cursor, a positive value uses that unit if it is in range, and -1 uses every
// selected unit. Other negative values give no centres. With the transparent option, a unit's
// label colour is its back colour.
std::vector<RingCentre> RangeRingCentres(int16_t curUnit, float cursorLon, float cursorLat,
                                         int32_t colour, int16_t options) {
  std::vector<RingCentre> out;
  const bool transparent = (options & kRingTransparent) != 0;
  auto unitCentre = [&](int16_t u) {
    const UnitRecord& r = gUnits(u);
    out.push_back({r.lon, r.lat, r.backColor, transparent ? r.backColor : r.foreColor});
  };
  if (curUnit == 0) {
    out.push_back({cursorLon, cursorLat, colour, ContrastColour(colour)});
  } else if (curUnit > 0) {
    if (gUnits.InRange(curUnit)) unitCentre(curUnit);
  } else if (curUnit == -1) {
    for (int16_t u = 1; u <= gUnits.UBound(); ++u)
      if (gUnitFlags.InRange(u) && (gUnitFlags(u) & kUnitFlagSelected) != 0) unitCentre(u);
  }
  return out;
}

// The NaN test is needed because NaN == 0 is false. An empty string means the step is usable.
std::string RangeRingStepProblem(float step) {
  if (step == 0 || std::isnan(step)) return Translate("De stap moet verschillen van 0");
  return {};
}

// Approximates, on a flat grid, the distance from the centre to the farthest picture edge. The
// longitude spread is shrunk by the cosine of the picture's middle latitude. Example: centre (0,
// 0) with a picture spanning lon -10..10 and lat -5..5 gives √(10² + 5²) ≈ 11.2 degrees, which is
// then turned into metres.
double RangeRingReach(const picture::PictureTarget& target, double lon, double lat) {
  const picture::PicGeo g = target.Geo();
  const auto [lonMin, lonMax] = std::minmax_element(g.lon.begin(), g.lon.end());
  const auto [latMin, latMax] = std::minmax_element(g.lat.begin(), g.lat.end());
  const double phiM = (static_cast<double>(*latMin) + *latMax) / 2;
  // The centre as the picture places it: -179.95 beside a picture's 180.5.
  lon = lonrule::LongitudeNear(lon, picture::PlacingLongitude(g.lon, g.Pictype));
  const double dLon = std::max(std::fabs(lon - *lonMin), std::fabs(lon - *lonMax)) *
                      std::cos(phiM * kDegToRad);
  const double dLat = std::max(std::fabs(lat - *latMin), std::fabs(lat - *latMax));
  return kRingEarthRadius__m * kDegToRad * std::sqrt(dLon * dLon + dLat * dLat);
}

RangeRingOutcome DrawRangeRings(const RangeRingInputs& in, picture::PictureTarget& target) {
  RangeRingOutcome out;
  const picture::PicGeo geo = target.Geo();
  // Any other picture type returns an empty outcome with no failure text.
  if (geo.Pictype != 1 && geo.Pictype != 2) return out;
  out.failure = RangeRingStepProblem(in.step);
  if (!out.failure.empty()) return out;

  overlay::TaskFrame task(kTaskDraw2D);
  const DistanceUnit unit = DistanceUnitOf(in.unitCode);
  const double stepM = static_cast<double>(in.step) * unit.metres;
  forms::Canvas& canvas = target.DrawingCanvas();
  for (const RingCentre& c : in.centres) {
    float cx = 0, cy = 0;
    // A centre that does not map onto the picture is skipped and not counted.
    if (!target.LonLatToXY(c.lon, c.lat, cx, cy)) continue;
    double reach = RangeRingReach(target, c.lon, c.lat);
    SetRingSurface(canvas, in, c.ringColour);
    canvas.Circle(vb::RoundHalfEven(cx), vb::RoundHalfEven(cy), kCentreDotRadius, c.ringColour);
    ++out.centresDrawn;
    // A negative step has no rings and no radial segments: the dot alone.
    if (stepM < 0) continue;
    if (in.maximum > 0)
      reach = std::min(reach, std::max(stepM, in.maximum * unit.metres + kMaximumSlack__m));
    reach = std::min(reach, kLongestRing__m);

    if ((in.options & kRingRadials) != 0 && reach > 0) {
      // The increment is the smaller of half a step and a hundredth of the reach, but never below
      // reach/10000. Example: reach 50 km and step 1 km give min(500, 500) = 500 m, so 100
      // segments.
      const double inc = std::max(std::min(stepM / 2, reach / 100), reach / kMaxRadialSteps);
      const auto segments = static_cast<int64_t>(std::floor(reach / inc + 1e-9));
      // Bearings 0 to 360 inclusive give 17 radials, the last one retracing the first.
      for (double bearing = 0; bearing <= 360; bearing += kRadialSpacing__deg) {
        Curve radial(target, c.ringColour);
        for (int64_t i = 0; i <= segments; ++i) radial.Add(c.lat, c.lon, i * inc / 1000, bearing);
        if (overlay::StopRequested()) {
          out.stopped = true;
          break;
        }
      }
    }
    // Only the first centre drawn fills ringMetres and labels.
    const bool first = out.centresDrawn == 1;
    for (int64_t k = 1; !out.stopped && k * stepM <= reach; ++k) {
      const double d = k * stepM;
      const std::string label =
          str::Trim(vb::CStrSingle(static_cast<float>(k * static_cast<double>(in.step)))) + unit.suffix;
      if (first) {
        out.ringMetres.push_back(d);
        out.labels.push_back(label);
      }
      if ((in.options & kRingCircles) != 0) {
        Curve ring(target, c.ringColour);
        // Bearing 360 repeats 0, which closes the circle.
        for (int bearing = 0; bearing <= 360; ++bearing) ring.Add(c.lat, c.lon, d / 1000, bearing);
      }
      if ((in.options & kRingLabels) != 0)
        for (int bearing = 0; bearing < 360; bearing += 90)
          DrawLabel(target, c, (in.options & kRingTransparent) != 0, c.lat, c.lon, d / 1000, bearing,
                    label);
      if (overlay::StopRequested()) out.stopped = true;
    }
    // A stop ends the whole drawing, not just this centre.
    if (out.stopped) break;
  }
  // The partial drawing is shown even after a stop, but output is offered only when the drawing
  // ran to the end.
  target.ShowDrawing();
  if (!out.stopped) {
    target.ChooseOutput(Translate("ringen"));
    out.offered = true;
  }
  return out;
}

}  // namespace render
