/*
 * Keeps up to kFoxRows direction-finding rows in parallel arrays and draws each active row as a
 * tinted wedge from its unit's position onto a picture. A row's unit index is stored plus
 * kFoxInactive when the row is unticked, so one value holds both the unit and the tick.
 * DrawFoxRows derives one distance step from the picture's latitude span. DrawFoxWedge then walks
 * outward by that step, filling one band per step between the two edge bearings.
 */
#include "live/foxhunt.h"

#include <algorithm>
#include <cmath>

#include "picture/target.h"
#include "platform/vbnum.h"
#include "terrain/profile.h"

namespace live {

// Index 0 of each row array is unused; rows run from 1 to kFoxRows.
std::array<int16_t, kFoxRows + 1> gFoxUnit{};
std::array<float, kFoxRows + 1> gFoxAzimuth{};
std::array<float, kFoxRows + 1> gFoxWidth{};
std::array<float, kFoxRows + 1> gFoxRange{};

namespace {

// Red is packed in the low byte and blue in the third byte.
constexpr int32_t Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// Index 0 is never a row's colour; FoxRowColour gives white for any row out of range.
constexpr std::array<int32_t, kFoxRows + 1> kRowColours = {
    Rgb(255, 255, 255), Rgb(255, 255, 192), Rgb(192, 255, 255), Rgb(192, 255, 192),
    Rgb(255, 224, 192), Rgb(255, 192, 192), Rgb(208, 208, 255)};

constexpr int32_t kWhite = Rgb(255, 255, 255);
constexpr int32_t kBlack = 0;
constexpr double kEarthRadius__km = 6367;
constexpr double kPi = 3.14159265358979;

bool ValidRow(int row) { return row >= 1 && row <= kFoxRows; }

// The box's number clamped into its range; the stored value when the text
// holds no number.
float StoredNumber(const std::string& text, double lo, double hi, float stored) {
  const std::optional<double> v = vb::ParseLocaleNumber(text);
  // A non-finite number, like text with no number, keeps the stored value.
  if (!v || !std::isfinite(*v)) return stored;
  return static_cast<float>(std::clamp(*v, lo, hi));
}

// An edge point of a wedge at distance d.
struct EdgePoint {
  float lat = 0, lon = 0;
  float x = 0, y = 0;
  bool shown = false;
};

// x and y are used by Rounded even for an unshown edge, because a band is drawn when either of its
// two edges is shown.
EdgePoint Edge(const FoxWedge& w, double d, double bearing, const picture::PictureTarget& target) {
  EdgePoint p;
  const bool found = DestinationPoint(w.lat, w.lon, d, bearing, p.lat, p.lon);
  const bool inside = target.LonLatToXY(p.lon, p.lat, p.x, p.y);
  p.shown = found && inside;
  return p;
}

picture::PicPoint Rounded(const EdgePoint& p) {
  // Halves to even, as the default rounding mode does.
  return {static_cast<int32_t>(std::nearbyint(p.x)), static_cast<int32_t>(std::nearbyint(p.y))};
}

// A band is filled only when all four corner longitudes lie within 180 degrees of the left edge,
// so a band whose corners wrap across ±180 is not drawn.
bool Near(double a, double b) { return std::fabs(a - b) < 180; }

}  // namespace

int32_t FoxRowColour(int row) { return ValidRow(row) ? kRowColours[row] : kWhite; }

void ResetFoxRows() {
  gFoxUnit.fill(0);
  gFoxAzimuth.fill(0);
  gFoxWidth.fill(0);
  gFoxRange.fill(0);
}

FoxRowView FoxRowOnOpening(int row, int16_t unitCount) {
  FoxRowView v;
  // k drops the inactive offset: a stored kFoxInactive+3 opens at list index 3, unticked. A k of 0
  // or past unitCount opens with azimuth 0, width 5 and range 100.
  const int k = ValidRow(row) ? gFoxUnit[row] % kFoxInactive : 0;
  if (k >= 1 && k <= unitCount) {
    v.listIndex = static_cast<int16_t>(k);
    v.azimuth = vb::CStrSingle(gFoxAzimuth[row]);
    v.width = vb::CStrSingle(gFoxWidth[row]);
    v.range = vb::CStrSingle(gFoxRange[row]);
    v.ticked = gFoxUnit[row] < kFoxInactive;
    return v;
  }
  v.azimuth = "0";
  v.width = "5";
  v.range = "100";
  return v;
}

void StoreFoxRow(int row, const FoxRowForm& form) {
  if (!ValidRow(row)) return;
  // A negative list index is stored as 0, meaning no unit. The offset is added afterwards, so an
  // unticked row with no unit holds exactly kFoxInactive, which DrawFoxRows skips.
  gFoxUnit[row] = std::max<int16_t>(0, form.listIndex);
  gFoxAzimuth[row] = StoredNumber(form.azimuth, kFoxAzimuthMin, kFoxAzimuthMax, gFoxAzimuth[row]);
  gFoxWidth[row] = StoredNumber(form.width, kFoxWidthMin, kFoxWidthMax, gFoxWidth[row]);
  gFoxRange[row] = StoredNumber(form.range, kFoxRangeMin__km, kFoxRangeMax__km, gFoxRange[row]);
  if (!form.ticked) gFoxUnit[row] = static_cast<int16_t>(gFoxUnit[row] + kFoxInactive);
}

std::optional<double> FoxDistanceStep(const picture::PictureTarget& target) {
  int32_t w = 0, h = 0;
  if (!target.PicSize(w, h)) return std::nullopt;
  const picture::PicGeo g = target.Geo();
  const auto [lo, hi] = std::minmax_element(g.lat.begin(), g.lat.end());
  const double span__km = (*hi - *lo) * kPi / 180 * kEarthRadius__km;
  // The step is kFoxStepPixels picture rows in km, never below kFoxStepMin__km. For example, a 1°
  // latitude span is about 111 km, and over 555 rows that gives 0.2 km per row before the
  // multiplication.
  return std::max(kFoxStepMin__km, kFoxStepPixels * span__km / h);
}

FoxWedgeOutcome DrawFoxWedge(const FoxWedge& wedge, double step__km, picture::PictureTarget& target,
                             bool& sideWhite) {
  FoxWedgeOutcome out;
  // A step that is zero, negative or NaN would never advance the loop, so nothing is drawn.
  if (!(step__km > 0)) return out;
  const double left = static_cast<double>(wedge.azimuth) - wedge.width / 2.0;
  const double right = static_cast<double>(wedge.azimuth) + wedge.width / 2.0;
  picture::PicPoint prevLeft, prevRight;
  bool prevDrawn = false;
  double prevLeftLon = wedge.lon, prevRightLon = wedge.lon;
  // Slices start one step out and stop before the range, so a range not above one step draws
  // nothing.
  for (double d = step__km; d < wedge.range; d += step__km) {
    ++out.steps;
    const EdgePoint l = Edge(wedge, d, left, target);
    const EdgePoint r = Edge(wedge, d, right, target);
    if (l.shown || r.shown) {
      const picture::PicPoint curLeft = Rounded(l), curRight = Rounded(r);
      // The first shown slice only sets the near corners; each later one fills the band back to
      // the previous corners.
      if (prevDrawn && Near(l.lon, r.lon) && Near(l.lon, prevLeftLon) && Near(l.lon, prevRightLon)) {
        target.FillPolygon({prevLeft, curLeft, curRight, prevRight}, wedge.tint, false);
        // sideWhite is shared by every wedge in one DrawFoxRows call, so the side lines keep
        // alternating white and black across wedges.
        sideWhite = !sideWhite;
        const int32_t side = sideWhite ? kWhite : kBlack;
        target.DrawLine(prevLeft, curLeft, side, 1);
        target.DrawLine(curRight, prevRight, side, 1);
        ++out.quads;
      }
      prevLeft = curLeft;
      prevRight = curRight;
      prevDrawn = true;
    } else if (prevDrawn) {
      // The wedge has left the picture: it ends here, open.
      return out;
    }
    // Longitudes are kept even for unshown slices, so the wrap check always compares against the
    // step just before.
    prevLeftLon = l.lon;
    prevRightLon = r.lon;
  }
  // Only a wedge that runs out to its range gets the inverted line across its far end.
  if (prevDrawn) {
    target.InvertLine(prevLeft, prevRight, 1);
    out.farEndLine = true;
  }
  return out;
}

FoxOutcome DrawFoxRows(const FoxInputs& in, picture::PictureTarget& target) {
  FoxOutcome out;
  const std::optional<double> step = FoxDistanceStep(target);
  if (!step) return out;
  bool sideWhite = false;
  for (int i = 1; i <= kFoxRows; ++i) {
    const int16_t unit = gFoxUnit[i];
    // Not activated, or activated without a unit: nothing to start from.
    if (unit <= 0 || unit >= kFoxInactive) continue;
    // A row is skipped, and left out of rowsDrawn, when there is no unitPosition callback or the
    // unit has no position.
    const std::optional<std::array<float, 2>> at = in.unitPosition ? in.unitPosition(unit) : std::nullopt;
    if (!at) continue;
    FoxWedge w;
    w.lon = (*at)[0];
    w.lat = (*at)[1];
    w.azimuth = gFoxAzimuth[i];
    w.width = gFoxWidth[i];
    w.range = gFoxRange[i];
    w.tint = FoxRowColour(i);
    out.wedges.push_back(DrawFoxWedge(w, *step, target, sideWhite));
    out.rowsDrawn.push_back(i);
    if (in.drawUnit) in.drawUnit(unit);
  }
  // The drawing is shown once after all rows. drawn is true whenever a step exists, even if no row
  // qualified.
  target.ShowDrawing();
  out.drawn = true;
  return out;
}

}  // namespace live
