/*
 * Computes where a radio path profile falls on a canvas and draws it there through GDI calls. The
 * drawing covers the ground, land-cover bars, a dotted height grid, the ray with its Fresnel
 * zones, the masts and a distance scale. DrawPathProfile first calls ComputeLayout, which turns
 * the profile into scales, earth bulge, Fresnel radii and clearance per point. It then draws with
 * the layout's mappings and returns the layout. CursorAt, the label texts and CursorPointAtColumn
 * take that returned layout later, so it must come from the same profile and options. Points are
 * indexed from 1 to N.
 */
#include "pathview/drawing.h"

#include <algorithm>
#include <cmath>

#include "core/text.h"
#include "draw/gdi.h"
#include "platform/vbnum.h"

namespace pathview {

namespace {

// 1 / (17.3 * sqrt(1000)): the first Fresnel radius constant.
constexpr double kFresnelConstant = 0.001827906;
constexpr double kNoClearance = 1E+20;
// The canvas DrawStyle value for a dotted line; the grid restores 0 (solid) when it is done.
constexpr int kDotted = 2;

// A coordinate kept within the canvas's reach: a profile's extreme numbers
// can put a point millions of pixels off the picture (NaN gives 0).
double Coord(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, -kMaxPixel, kMaxPixel); }
// Rounds half up after clamping: 2.5 gives 3 and -2.5 gives -2.
int Pix(double v) { return static_cast<int>(std::floor(Coord(v) + 0.5)); }

// Fills a four-cornered polygon without an outline, since NULL_PEN is selected. The old pen and
// brush go back into the DC before the brush is deleted, so a selected object is never deleted.
void Quad(gdi::HDC dc, int32_t colour, const std::array<gdi::POINTAPI, 4>& pts) {
  gdi::HBRUSH brush = gdi::CreateSolidBrush(colour);
  gdi::HGDIOBJ oldBrush = gdi::SelectObject(dc, brush);
  gdi::HGDIOBJ oldPen = gdi::SelectObject(dc, gdi::GetStockObject(gdi::NULL_PEN));
  gdi::Polygon(dc, pts.data(), 4);
  gdi::SelectObject(dc, oldPen);
  gdi::SelectObject(dc, oldBrush);
  gdi::DeleteObject(brush);
}

}  // namespace

// Maps distMin..distMax onto columns 2..width-4. With width 406 and a 10 km range, 10 km lands at
// 10*400/10+2 = 402.
double ProfileLayout::DistanceToX(double d) const { return (d - distMin) * (width - 6) / (distMax - distMin) + 2; }
// Maps heightMax to row 2 and heightMin to row height-16, leaving the bottom band for the distance
// scale; rows grow downward.
double ProfileLayout::HeightToY(double h) const {
  return (heightMax - h) * (height - 18) / (heightMax - heightMin) + 2;
}

// Bulge in metres for distances in km. With d1 = d2 = 10 and k = 4/3: 100/(12.75*4/3) = 100/17,
// about 5.9 m.
double EarthBulge(double d1, double d2, double k) { return d1 * d2 * (1 / 12.75 / k); }
// Because 1/c² = 17.3² * 1000, this works out to 17.3*sqrt(d1*d2/(D*f)). For d1 = d2 = 5 km at 10
// GHz that is 17.3*0.5, about 8.65 m. It is zero at either end of the path.
double FresnelRadius(double d1, double d2, double fGHz) {
  const double D = d1 + d2;
  return std::sqrt(d1 * d2 * ((1 / D / fGHz / 1000) / (kFresnelConstant * kFresnelConstant)));
}
// At 10 GHz over 10 km: 92.4 + 20 + 20 = 132.4 dB.
double FreeSpaceLoss(double fGHz, double dKm) { return 92.4 + 20 * std::log10(fGHz) + 20 * std::log10(dKm); }

// Tries 5000, 2000, 1000, 500 … down to 1 and returns the first step giving more than L lines over
// R, compared in float. For R = 300 and L = 5, 100 gives 3 lines and 50 gives 6, so the result is
// 50.
double GridStep(double R, double L) {
  for (int e = 3; e >= 0; --e)
    for (double m : {5.0, 2.0, 1.0}) {
      const double s = m * std::pow(10.0, e);
      if (static_cast<float>(R / s) > static_cast<float>(L)) return s;
    }
  return 1;
}

// A chosen tick of 1, 5 or 10 km is kept only if it gives at most one tick per pixel. Otherwise t
// is the kilometres one label spans, and the smallest listed step reaching about t is taken. For D
// = 50, W = 500 and a 30-pixel label, t = 3 and the step is 5.
double TickStep(int tickChoice, double D, double W, double labelWidth) {
  const double chosen = tickChoice == 1 ? 1 : tickChoice == 2 ? 5 : tickChoice == 3 ? 10 : 0;
  if (chosen > 0 && D / chosen <= W) return chosen;
  const double t = D / W * labelWidth;
  for (double s : {0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0})
    if (t < 1.01 * s) return s;
  return 500;
}

int32_t LandCoverBarColour(int cls) {
  static constexpr std::array<int32_t, 15> kBars = {
      forms::RGB(0, 0, 0),       forms::RGB(1, 100, 0),     forms::RGB(1, 130, 0),     forms::RGB(151, 191, 71),
      forms::RGB(2, 220, 0),     forms::RGB(0, 255, 0),     forms::RGB(146, 174, 47),  forms::RGB(220, 206, 0),
      forms::RGB(255, 173, 0),   forms::RGB(255, 251, 195), forms::RGB(140, 72, 9),    forms::RGB(247, 165, 255),
      forms::RGB(255, 199, 174), forms::RGB(0, 255, 255),   forms::RGB(255, 0, 0)};
  // Classes 0..14 index the table and any other class is grey. The drawing skips class 0
  // altogether.
  return cls >= 0 && cls < static_cast<int>(kBars.size()) ? kBars[cls] : forms::RGB(128, 128, 128);
}

ProfileLayout ComputeLayout(const ViewerProfile& p, const ViewOptions& o, int W, int H) {
  ProfileLayout l;
  l.width = W;
  l.height = H;
  l.curvatureOnGround = o.curvatureOnGround;
  l.n = PointCount(p);
  // With fewer than three points, n is set to 0 and nothing else is computed.
  if (l.n < 3) {
    l.n = 0;
    return l;
  }
  const int N = l.n;
  const double D = p.dist[N], f = p.freqGHz, K = p.kFactor;
  l.D = D;
  l.endElev = {p.elev[1], p.elev[N]};
  // Antenna tops: ground height at each end plus that end's antenna height.
  l.hA = p.elev[1] + p.antennaHeights[0];
  l.hB = p.elev[N] + p.antennaHeights[1];
  // The grid range starts at the two antenna tops. It widens downward to bare ground and upward to
  // ground plus clutter.
  l.gridLo = std::min(l.hA, l.hB);
  l.gridHi = std::max(l.hA, l.hB);
  l.heightMin = p.elev[1];
  l.heightMax = static_cast<float>(l.hB > l.hA ? l.hB : l.hA);
  // Only inner points get a bulge, radius and clearance; the end points have zero Fresnel radius,
  // which would divide by zero.
  for (int i = 2; i < N; ++i) {
    const double d = p.dist[i], e = D - d;
    l.bulge[i] = static_cast<float>(EarthBulge(d, e, K));
    double g = p.elev[i];
    if (static_cast<float>(l.gridLo) > static_cast<float>(g)) l.gridLo = g;
    g += p.clutter[i];
    if (l.gridHi < g) l.gridHi = g;
    // Height of the straight line between the antenna tops above distance d.
    const double ray = l.hA * e / D + l.hB * d / D;
    // When curvature is drawn on the ground, the ground is the lowest thing shown. Otherwise the
    // ray is drawn bent down by the bulge, so it may go lower than the ground.
    const double v = o.curvatureOnGround ? g : std::min(g, ray - l.bulge[i]);
    if (v < l.heightMin) l.heightMin = static_cast<float>(v);
    const double w = o.curvatureOnGround ? g + l.bulge[i] : g;
    if (w > l.heightMax) l.heightMax = static_cast<float>(w);
    const double obstacle = l.bulge[i] + p.elev[i] + (o.clutter ? p.clutter[i] : 0.0f);
    l.fresnelRadius[i] = static_cast<float>(FresnelRadius(d, e, f));
    // Clearance in first-Fresnel radii. For a ray at 120 m, an obstacle at 110 m and r = 8.65 m,
    // it is about 1.16. The strict float comparison keeps the earliest point of equal minima.
    l.clearance[i] = static_cast<float>((ray - obstacle) / l.fresnelRadius[i]);
    if (l.clearance[i] < static_cast<float>(l.minClearance)) {
      l.minClearance = l.clearance[i];
      l.minClearanceDist = d;
    }
  }
  const double mid = (l.hA + l.hB) / 2;
  // Half the plot height in metres at a 1:1 scale, from D*1000/W metres per pixel times H/2. With
  // W = 800, H = 400 and D = 20, it is 5000 m.
  double half = static_cast<double>(H) / W * D * 500;
  if (o.verticalScale == kScaleAuto) {
    // Never less than the half height of the 50:1 scale, so a flat path
    // keeps a plot.
    const double s = std::max(static_cast<double>(l.heightMax - l.heightMin), half / 50);
    // heightMin drops by 0.2·s and heightMax is set from the lowered minimum. For a span from 100
    // to 300 m (s = 200), the range becomes 60..410 m.
    l.heightMin = static_cast<float>(l.heightMin - 0.2 * s);
    l.heightMax = static_cast<float>(l.heightMin + 1.75 * s);
  } else {
    // Fixed exaggerations; 1:1 (and no item ticked) keeps the full half.
    switch (o.verticalScale) {
      case kScale10: half /= 10; break;
      case kScale20: half /= 20; break;
      case kScale50: half /= 50; break;
      case kScale100: half /= 100; break;
      default: break;
    }
    // Fixed scales centre the plot on the midpoint of the two antenna tops.
    l.heightMax = static_cast<float>(mid + half);
    l.heightMin = static_cast<float>(mid - half);
  }
  l.distMin = 0;
  l.distMax = static_cast<float>(D);
  return l;
}

ProfileLayout DrawPathProfile(forms::ImageCanvas& c, const ViewerProfile& p, const ViewOptions& o) {
  c.SetScaleMode(forms::vbPixels);
  c.Cls();
  c.SetFontName("Small Fonts");
  c.SetFontSize(6.75);
  const int W = c.PixelWidth(), H = c.PixelHeight();
  ProfileLayout l = ComputeLayout(p, o, W, H);
  // With too few points the canvas stays cleared and the empty layout goes back to the caller.
  if (!l.Drawn()) return l;
  const int N = l.n;
  const double D = l.D;
  // Every drawn coordinate passes through Coord, so extreme profiles cannot overflow the canvas
  // calls.
  const auto x = [&](double d) { return Coord(l.DistanceToX(d)); };
  const auto y = [&](double h) { return Coord(l.HeightToY(h)); };
  // The bulge is added to the ground only when curvature is drawn on the ground. Otherwise it is 0
  // here, and the ray is lowered instead.
  const auto b = [&](int k) { return o.curvatureOnGround ? static_cast<double>(l.bulge[k]) : 0.0; };
  c.SetFillStyle(forms::vbFSSolid);
  gdi::HDC dc = c.hDC();

  // Sky, earth and ground, column by column.
  {
    int px = 0, pEarth = Pix(y(l.heightMin)), pGround = Pix(y(p.elev[1]));
    const int base = Pix(y(l.heightMin)), roof = Pix(y(l.heightMax) - 1);
    // Each slice between consecutive points gets three quads: sky from the terrain to the top,
    // earth from the base up to heightMin plus bulge, and ground between those two. The extra pass
    // k = N+1 repeats point N's heights out to the right edge.
    for (int k = 1; k <= N + 1; ++k) {
      const int kk = std::min(k, N);
      const int cx = k <= N ? Pix(x(p.dist[k])) : W - 1;
      const int earth = Pix(y(l.heightMin + b(kk))), ground = Pix(y(p.elev[kk] + b(kk)));
      Quad(dc, o.colours[kSky], {{{px, pGround}, {cx, ground}, {cx, roof}, {px, roof}}});
      Quad(dc, o.colours[kEarth], {{{px, base}, {cx, base}, {cx, earth}, {px, pEarth}}});
      Quad(dc, o.colours[kGround], {{{cx, earth}, {px, pEarth}, {px, pGround}, {cx, ground}}});
      px = cx;
      pEarth = earth;
      pGround = ground;
    }
  }
  // Land-cover bars.
  for (int i = 2; i < N; ++i) {
    if (p.cls[i] == 0) continue;
    // A bar 2 pixels wide around the point's column, starting one pixel below the ground line and
    // reaching the top of the clutter.
    const int x0 = Pix(x(p.dist[i]) - 1);
    const double h = p.elev[i] + b(i);
    const int y0 = Pix(y(h) + 1), y1 = Pix(y(h + p.clutter[i]));
    Quad(dc, LandCoverBarColour(p.cls[i]), {{{x0, y0}, {x0 + 2, y0}, {x0 + 2, y1}, {x0, y1}}});
  }
  // Height grid.
  if (o.heightGrid) {
    const double R = l.heightMax - l.heightMin;
    // L is the plot height in text lines divided by 4, so GridStep yields a labelled line at least
    // every four text heights.
    const double L = std::abs(y(l.heightMax) - y(l.heightMin)) / c.TextHeight("0") / 4;
    const double s = GridStep(R, L);
    // vb::Int rounds down, and the 0.99 rounds gridHi up without adding a step for near multiples.
    // With gridLo 123, gridHi 456 and s = 50, the lines run from 100 to 500.
    const double first = vb::Int(l.gridLo / s) * s, last = vb::Int(l.gridHi / s + 0.99) * s;
    // Lines first, first + s, ... up to last; only those that can reach the
    // picture are drawn (raised by the bulge, with a text line's height of
    // room above the top), and never more than kMaxGridLines.
    double topBulge = 0;
    for (int k = 1; k <= N; ++k) topBulge = std::max(topBulge, b(k));
    // Metres per pixel, matching the height-18 rows that HeightToY uses.
    const double perPixel = (l.heightMax - l.heightMin) / std::max(1, H - 18);
    const double low = l.heightMin - topBulge - s, high = l.heightMax + (c.TextHeight("0") + 2) * perPixel + s;
    const double kFrom = std::max(0.0, std::ceil((low - first) / s));
    const double kTo = std::min(std::floor((last - first) / s + 1e-9), std::floor((high - first) / s));
    c.SetDrawStyle(kDotted);
    // Non-finite heights would make the index range infinite or NaN, so no lines are drawn then.
    if (std::isfinite(kFrom) && std::isfinite(kTo)) {
      for (double k = kFrom; k <= kTo && l.gridLines < kMaxGridLines; ++k) {
        const double v = first + k * s;
        const std::string label = " " + vb::Format(v, "0") + " ";
        c.SetCurrentX(x(0));
        c.SetCurrentY(y(v));
        c.Print(label, false);
        c.SetCurrentX(x(0));
        c.SetCurrentY(y(v));
        // Each grid line follows the bulge from point to point, with its label printed at both the
        // left and right ends.
        for (int k2 = 1; k2 <= N; ++k2) c.LineTo(x(p.dist[k2]), y(v + b(k2)), o.colours[kGrid]);
        c.SetCurrentX(x(p.dist[N]) - c.TextWidth(label));
        c.SetCurrentY(y(v + b(N)));
        c.Print(label, false);
        ++l.gridLines;
      }
    }
    c.SetDrawStyle(0);
  }
  // Ray and zones.
  {
    const int x0 = Pix(x(0)), y0 = Pix(y(l.hA));
    // One last pixel per line. Slot 0 is the ray, slots 1–6 are the lower and upper edges of the
    // 0.6, 1 and √2 Fresnel zones, and slot 7 is the minimum-clearance line. All slots start at
    // antenna A's top.
    std::array<std::array<int, 2>, 8> prev;
    prev.fill({x0, y0});
    constexpr std::array<double, 3> kFractions = {0.6, 1.0, 1.414213562};
    for (int i = 2; i <= N; ++i) {
      const double d = p.dist[i];
      double ray = l.hB * d / D + l.hA * (D - d) / D;
      if (!o.curvatureOnGround) ray -= l.bulge[i];
      const int cx = Pix(x(d));
      const double r1 = l.fresnelRadius[i];
      const auto seg = [&](int slot, double h, int32_t colour) {
        const int cy = Pix(y(h));
        c.Line(prev[slot][0], prev[slot][1], cx, cy, colour);
        prev[slot] = {cx, cy};
      };
      seg(0, ray, kRayColour);
      for (int q = 0; q < 3; ++q) {
        if (!o.fresnel[q]) continue;
        seg(1 + 2 * q, ray - kFractions[q] * r1, forms::vbBlack);
        seg(2 + 2 * q, ray + kFractions[q] * r1, forms::vbBlack);
      }
      // Runs at minClearance radii below the ray, so it touches the worst obstacle. Alternating
      // black and white per point makes it look dashed.
      if (o.fresnel[3]) seg(7, ray - l.minClearance * r1, i % 2 ? forms::vbBlack : forms::vbWhite);
    }
  }
  // Masts.
  c.Line(x(0) - 1, y(p.elev[1]), x(0), y(l.hA), kRayColour, "BF");
  c.Line(x(D), y(l.hB), x(D) + 1, y(p.elev[N]), kRayColour, "BF");
  // Distance scale.
  c.Line(0, H - kScaleBand, W, H, kScaleBandColour, "BF");
  const double step = TickStep(o.tickChoice, D, W, c.TextWidth(vb::Format(D, " 0.0 ")));
  // Ticks accumulate in float and stop past D or at kMaxTicks.
  float v = static_cast<float>(step);
  std::string label;
  while (v <= D && l.ticks < kMaxTicks) {
    c.Line(x(v), H - kScaleBand, x(v), H - 10, forms::vbBlack);
    // Labels get one decimal only when the step is under 1 km.
    label = vb::FormatSingle(v, step < 1 ? "0.0" : "0");
    c.SetCurrentX(x(v) - c.TextWidth(label) / 2);
    c.SetCurrentY(H - 10);
    c.Print(label, false);
    v = static_cast<float>(v + step);
    ++l.ticks;
  }
  // Printed at the position where the last label ended.
  c.Print(" km", false);
  return l;
}

std::string EndLabelText(const ViewerProfile& p, const ProfileLayout& l, int end) {
  std::string name = p.names[end];
  while (!name.empty() && name.back() == ' ') name.pop_back();
  // Capping at size turns npos, from an all-blank name, into erasing everything.
  name.erase(0, std::min(name.size(), name.find_first_not_of(' ')));
  return name + kLineBreak + "Alt" + vb::FormatSingle(l.endElev[end], " 0000.0 m") + kLineBreak + "Ant" +
         vb::FormatSingle(p.antennaHeights[end], " 0000.0 m");
}

std::string PropagationLabelText(const ViewerProfile& p, const ProfileLayout& l) {
  // Distance, k-factor, frequency and the free-space loss over the whole path, one per line.
  return vb::Format(l.D, "0.000 km") + kLineBreak + "K=" + vb::FormatSingle(p.kFactor, "0.000") + kLineBreak +
         vb::Format(p.freqGHz, "0.000 GHz") + kLineBreak + Translate("Vrije ruimte ") +
         vb::Format(FreeSpaceLoss(p.freqGHz, l.D), "0.0 dB");
}

CursorView CursorAt(const ViewerProfile& p, const ProfileLayout& l, const ViewOptions& o, int index) {
  CursorView v;
  // An unshown view is returned when the layout has no distance range (including NaN) or the index
  // lies outside 1..kMaxPoints.
  if (!(l.distMax > 0) || index < 1 || index > kMaxPoints) return v;
  v.x = Pix(l.DistanceToX(p.dist[index]));
  v.height = p.elev[index] + (o.clutter ? p.clutter[index] : 0.0f);
  // The label top is raised by the bulge only when curvature was drawn on the ground for this
  // layout.
  v.labelTop = Coord(l.HeightToY(l.curvatureOnGround ? v.height + l.bulge[index] : v.height));
  v.text = vb::Format(p.dist[index], "0.0 km") + kLineBreak + vb::Format(v.height, "0.0 m") + kLineBreak +
           vb::Format(l.clearance[index], "0.0F1");
  // A point in the left half of the picture (x ≤ 400 at width 800) puts its label to the right of
  // the line.
  v.rightOfLine = l.width / 2.0 >= v.x;
  v.shown = true;
  return v;
}

int CursorPointAtColumn(const ViewerProfile& p, const ProfileLayout& l, double x) {
  // Column 1 maps to distance 0 and column width-3 to the full range. The distance is then passed
  // to CursorPointAt.
  return CursorPointAt(p, (x - 1) / (l.width - 4) * (l.distMax - l.distMin));
}

}  // namespace pathview
