/*
 * Draws a UTM grid over a geographic map picture. DrawUtmGrid takes the picture centre into UTM,
 * then builds a rotated scale from grid metres to pixels. It measures the picture's east-west and
 * north-south extents both in pixels and in metres. It then draws easting and northing lines over
 * a square that covers the picture's half-diagonal. LatLonToUtm leaves its result in gUtmEasting
 * and gUtmNorthing, so each result must be read before the next call. UtmGridSpacing chooses the
 * line spacing. UtmGridWidestPicture and UtmGridMostLines set the limits that refuse a drawing.
 */
#include "render/utmgrid.h"

#include <algorithm>
#include <cmath>

#include "core/grids.h"
#include "core/text.h"
#include "core/ui.h"
#include "draw/canvas.h"
#include "draw/constants.h"
#include "network/queries.h"
#include "overlay_internal.h"
#include "picture/target.h"
#include "platform/constants.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"
#include "terrain/profile.h"

namespace render {

namespace {
constexpr double kEarthRadius__m = kEarthRadius__km * 1000.0;
constexpr double kSmallestOther__m = 1;
constexpr double kLargestOther__m = 1000000;
constexpr double kFinestSpacing__m = 100;
constexpr double kMilsPerCircle = 6400;

float Distance(float x1, float y1, float x2, float y2) {
  return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

// Zones are 6 degrees wide from -180: longitude 5 gives floor(185 / 6) + 1 = 31.
int ZoneOf(double lon) { return static_cast<int>(std::floor((lon + 180) / 6)) + 1; }

// The grid values from the first multiple of s at or below from up to `to`,
// counted (the repeated addition in double stays exact enough for these).
int64_t LineCount(double first, double to, double s) {
  // For first 0, to 950 and s 100: floor(9.5) + 1 = 10 lines, at 0 through 900.
  return to < first ? 0 : static_cast<int64_t>(std::floor((to - first) / s)) + 1;
}
}  // namespace

double UtmGridSpacing(int16_t index, float other) {
  // Indexes 0 to 2 are fixed spacings. Any other index uses other, with NaN taken as 1 m and the
  // value clamped to 1 m .. 1000 km.
  switch (index) {
    case 0: return 100;
    case 1: return 1000;
    case 2: return 10000;
    default: {
      const double o = std::isnan(other) ? kSmallestOther__m : static_cast<double>(other);
      return std::clamp(o, kSmallestOther__m, kLargestOther__m);
    }
  }
}

// The widest allowed east-west span in degrees: index 0 allows 1, 1 allows 3, 2 allows 5 and 3
// allows 7.
double UtmGridWidestPicture(int16_t index) { return 2.0 * index + 1; }

int64_t UtmGridMostLines() {
  // Half the diagonal of a square one degree wide on the equator, as the
  // grid's range is measured, twice over and in 100 m lines.
  const double halfDiagonal = std::sqrt(2.0) / 2 * kEarthRadius__m * kDegToRad * UtmGridWidestPicture(0);
  // This bounds the line count of a custom spacing by the count of the finest fixed grid on the
  // narrowest allowed picture.
  return static_cast<int64_t>(std::ceil(2 * halfDiagonal / kFinestSpacing__m)) + 1;
}

std::optional<float> UtmOtherSpacingFromText(std::string_view text) {
  // Text that does not parse after trimming gives nullopt; a parsed value is narrowed to single
  // precision.
  const std::optional<double> v = vb::ParseLocaleNumber(str::Trim(text));
  if (!v) return std::nullopt;
  return vb::ToSingle(*v);
}

UtmGridOutcome DrawUtmGrid(const UtmGridInputs& in, picture::PictureTarget& target) {
  UtmGridOutcome out;
  const picture::PicGeo geo = target.Geo();
  // Only picture types 1 and 2 are drawn; any other returns an empty outcome before the drawing is
  // cleared.
  if (geo.Pictype != 1 && geo.Pictype != 2) return out;
  target.ClearDrawing();
  int32_t W = 0, H = 0;
  target.PicSize(W, H);
  const float cx = W / 2.0f, cy = H / 2.0f;
  float clon = 0, clat = 0;
  if (!target.XYToLonLat(cx, cy, clon, clat)) return out;
  if (!LatLonToUtm(clon, clat, -1)) return out;
  // The centre's UTM values are taken now, because the south and north conversions below overwrite
  // the same globals.
  const double E0 = gUtmEasting, N0 = gUtmNorthing;

  const double west = *std::min_element(geo.lon.begin(), geo.lon.end());
  const double east = *std::max_element(geo.lon.begin(), geo.lon.end());
  const double south = *std::min_element(geo.lat.begin(), geo.lat.end());
  const double north = *std::max_element(geo.lat.begin(), geo.lat.end());
  const double s = UtmGridSpacing(in.index, in.other);
  // The negated test also refuses a NaN span; the span must be strictly below the limit.
  if (!(east - west < UtmGridWidestPicture(in.index))) {
    out.failure = Translate("Zone te groot om een raster te tekenen");
    MsgBoxU(out.failure, vbExclamation);
    return out;
  }

  // The mapping from grid metres to pixels, measured around the centre.
  float xw = 0, yw = 0, xe = 0, ye = 0;
  target.LonLatToXY(static_cast<float>(west), clat, xw, yw);
  target.LonLatToXY(static_cast<float>(east), clat, xe, ye);
  // Metres along the centre's parallel; kx then gives pixels per metre east-west. Along, from the
  // UTM points, gives the north-south scale ky.
  const double across = (east - west) * std::cos(clat * kDegToRad) * kDegToRad * kEarthRadius__m;
  float xs = 0, ys = 0, xn = 0, yn = 0;
  target.LonLatToXY(clon, static_cast<float>(south), xs, ys);
  target.LonLatToXY(clon, static_cast<float>(north), xn, yn);
  if (!LatLonToUtm(clon, south, -1)) return out;
  const double Es = gUtmEasting, Ns = gUtmNorthing;
  if (!LatLonToUtm(clon, north, -1)) return out;
  const double En = gUtmEasting, Nn = gUtmNorthing;
  const double along = std::hypot(Es - En, Ns - Nn);
  if (!(across > 0) || !(along > 0)) return out;
  const double kx = Distance(xw, yw, xe, ye) / across;
  const double ky = Distance(xs, ys, xn, yn) / along;
  if (!(kx > 0) || !(ky > 0)) return out;
  const double gamma = AngleDeg(Nn - Ns, Es - En) * kDegToRad;
  const double theta = AngleDeg(ys - yn, xs - xn) * kDegToRad - gamma;
  // The grid-north azimuth reported in the outcome and the message is gamma in degrees.
  out.azimuthDeg = gamma / kDegToRad;
  const float a = static_cast<float>(kx * std::cos(theta)), b = static_cast<float>(ky * std::sin(theta));
  const float c = static_cast<float>(kx * std::sin(theta)), d = static_cast<float>(ky * std::cos(theta));
  // Grid point (E0, N0) maps to the picture centre (cx, cy). The minus signs in Y make a larger
  // northing give a smaller y.
  auto X = [&](double E, double N) { return cx + a * (E - E0) - b * (N - N0); };
  auto Y = [&](double E, double N) { return cy - c * (E - E0) - d * (N - N0); };

  // Half the picture diagonal in metres: an 800 x 600 picture gives 500 px / ky.
  const double r = std::sqrt(static_cast<double>(W) * W + static_cast<double>(H) * H) / 2 / ky;
  // The first lines snap down to a multiple of the spacing: E0 - r = 431250 with s = 1000 starts
  // at 431000.
  const double eFirst = std::floor((E0 - r) / s) * s, nFirst = std::floor((N0 - r) / s) * s;
  const int64_t nE = LineCount(eFirst, E0 + r, s), nN = LineCount(nFirst, N0 + r, s);
  // The line limit applies to the custom spacing (index 3) only.
  if (in.index == 3 && std::max(nE, nN) > UtmGridMostLines()) {
    out.failure = Translate("Te veel rasterlijnen: kies een grotere spatiëring");
    MsgBoxU(out.failure, vbExclamation);
    return out;
  }
  // An edge-to-edge zone change only warns; the grid is still drawn from the centre's zone.
  out.adjacentZone = ZoneOf(west) != ZoneOf(east);
  if (out.adjacentZone) MsgBoxU(Translate("Raster breidt uit op een aangrenzende zone"), vbExclamation);
  const double eLast = eFirst + (nE - 1) * s, nLast = nFirst + (nN - 1) * s;

  forms::Canvas& canvas = target.DrawingCanvas();
  forms::Surface& surface = canvas.CanvasSurface();
  surface.drawStyle = forms::vbSolid;
  surface.drawMode = forms::vbCopyPen;
  surface.drawWidth = 1;
  overlay::TaskFrame task(kTaskDraw2D);
  double E = eFirst;
  for (int64_t i = 0; i < nE; ++i, E += s) {
    canvas.Line(X(E, nFirst), Y(E, nFirst), X(E, nLast), Y(E, nLast), in.colour);
    ++out.eastings;
    // A stop leaves the lines drawn so far, skips ShowDrawing and returns with stopped set.
    if (overlay::StopRequested()) return out.stopped = true, out;
  }
  double N = nFirst;
  for (int64_t i = 0; i < nN; ++i, N += s) {
    canvas.Line(X(eFirst, N), Y(eFirst, N), X(eLast, N), Y(eLast, N), in.colour);
    ++out.northings;
    if (overlay::StopRequested()) return out.stopped = true, out;
  }
  target.ShowDrawing();
  out.message = Translate("UTM raster") + "\r\n" + Translate("Azimuth noorden = ") + FormatAzimuth(out.azimuthDeg) +
                " " + vb::Format(out.azimuthDeg * kMilsPerCircle / 360, "(0 mils)") + "\r\n" + gGridSystem + "\r\n";
  MsgBoxU(out.message);
  target.ChooseOutput(Translate("UTM raster"));
  out.offered = true;
  return out;
}

}  // namespace render
