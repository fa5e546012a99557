/*
 * Draws a link's profile. DrawLinkProfile clears through the clear seam and runs
 * ComputeLinkProfile. It then fits the plot area to the picture so ProfileX and ProfileY map
 * points and heights to pixels. Layers paint over one another in order: terrain strips, land-cover
 * diamonds, Fresnel zones, the antennas and the margin-coloured path, the horizon rays, then the
 * direct ray. Last, the final path colour goes to the drawLinkOnPictures seam. Filled shapes go
 * straight to the device context with a temporary brush and no pen; lines go through the canvas.
 */
#include "linkdraw/profiledraw.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "core/globals.h"
#include "draw/gdi.h"
#include "link/profile.h"
#include "terrain/landcover.h"
#include "terrain/profile.h"

namespace {

// The one module-wide set of seams. Both members start empty, and each is tested before it is
// called.
ProfileDrawSeams gSeams;

constexpr int16_t kPaletteBlack = 0;

// A filled quadrilateral without outline, corners in pixels.
void Quad(gdi::HDC dc, int32_t colour, double x1, double y1a, double y1b, double x2, double y2b, double y2a) {
  const gdi::POINTAPI pts[4] = {
      {static_cast<int32_t>(std::lround(x1)), static_cast<int32_t>(std::lround(y1a))},
      {static_cast<int32_t>(std::lround(x1)), static_cast<int32_t>(std::lround(y1b))},
      {static_cast<int32_t>(std::lround(x2)), static_cast<int32_t>(std::lround(y2b))},
      {static_cast<int32_t>(std::lround(x2)), static_cast<int32_t>(std::lround(y2a))},
  };
  gdi::HBRUSH brush = gdi::CreateSolidBrush(colour);
  gdi::HGDIOBJ oldBrush = gdi::SelectObject(dc, brush);
  gdi::HGDIOBJ oldPen = gdi::SelectObject(dc, gdi::GetStockObject(gdi::NULL_PEN));
  gdi::Polygon(dc, pts, 4);
  gdi::SelectObject(dc, oldPen);
  gdi::SelectObject(dc, oldBrush);
  gdi::DeleteObject(brush);
}

// The heights of the strip edges at a point: bottom, curved base, ground,
// clutter top (the sky runs from there to the top edge).
struct Edge {
  double x, bottom, base, ground, clutter;
};

}  // namespace

// Returns the set that was in place, so a caller can restore it.
ProfileDrawSeams SetProfileDrawSeams(ProfileDrawSeams seams) {
  ProfileDrawSeams previous = std::move(gSeams);
  gSeams = std::move(seams);
  return previous;
}

const ProfileDrawSeams& CurrentProfileDrawSeams() { return gSeams; }

// Any index other than 5, 10, 12 or 14, including kPaletteBlack, gives black.
int32_t PaletteColour(int16_t index) {
  switch (index) {
    case 5: return forms::RGB(128, 0, 128);
    case 10: return forms::RGB(0, 255, 0);
    case 12: return forms::RGB(255, 0, 0);
    case 14: return forms::RGB(255, 255, 0);
    default: return forms::RGB(0, 0, 0);
  }
}

LinkProfileResult DrawLinkProfile(forms::ImageCanvas& picture, int16_t unitA, int16_t unitB, int16_t net) {
  if (gSeams.clear)
    gSeams.clear(picture);
  else
    picture.Cls();
  const LinkProfileResult r = ComputeLinkProfile(unitA, unitB, net);
  // With n <= 1, the picture's scale and the plot area are left as they were.
  if (r.n <= 1) return r;
  const int16_t n = r.n;

  picture.SetScaleMode(forms::vbPixels);
  picture.SetFillStyle(forms::vbFSSolid);
  SetProfilePlotArea(static_cast<float>(picture.ScaleWidth()), static_cast<float>(picture.ScaleHeight()));
  gdi::HDC dc = picture.hDC();

  // Terrain strips, each edge shared with the next strip.
  const double beta = EarthBulgeFactor(gLink.Refractivity);
  const auto y = [](double h) { return static_cast<double>(ProfileY(static_cast<float>(h))); };
  const double bottom = y(gPlotYMin);
  // Profile point i is at index 3 + i of gProfileCurved. The first strip edge starts its base at
  // the bottom and its ground and clutter at point 0's ground height.
  Edge left{ProfileX(0), bottom, bottom, y(gProfileCurved[3]), y(gProfileCurved[3])};
  std::vector<double> clutterTop(static_cast<size_t>(n) + 1, gProfileCurved[3]);
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n;
    const double ground = gProfileCurved[3 + i];
    // The last point gets no clutter on top of its ground.
    const double top = i < n ? ground + GetLandCoverHeight(gProfileCover[3 + i]) : ground;
    clutterTop[static_cast<size_t>(i)] = top;
    // The curved base rises above the plot bottom by the earth bulge at fraction t of the
    // distance, with beta from the refractivity.
    const Edge right{ProfileX(static_cast<float>(i)), bottom, y(gPlotYMin + EarthBulge(t, gLinkDistance, beta)),
                     y(ground), y(top)};
    Quad(dc, kProfileEarthColour, left.x, left.bottom, left.base, right.x, right.base, right.bottom);
    Quad(dc, kProfileGroundColour, left.x, left.base, left.ground, right.x, right.ground, right.base);
    Quad(dc, kProfileClutterColour, left.x, left.ground, left.clutter, right.x, right.clutter, right.ground);
    // The sky fills from the clutter top up to y 0, the picture's top edge.
    Quad(dc, kProfileSkyColour, left.x, left.clutter, 0, right.x, 0, right.clutter);
    left = right;
  }
  // Land-cover markers: a diamond from the ground to the clutter top.
  if (gUseLandCover) {
    for (int i = 1; i < n; ++i) {
      const double top = y(clutterTop[static_cast<size_t>(i)]), foot = y(gProfileCurved[3 + i]);
      // A point gets no marker unless its clutter top lies above the ground in pixels, where y
      // grows downward.
      if (!(top < foot)) continue;
      const double x = ProfileX(static_cast<float>(i));
      const double cell = static_cast<double>(ProfileX(i + 0.5f)) - ProfileX(i - 0.5f);
      // The half-width is the smaller of one cell and a third of the clutter height, halved, and
      // never under 2. For example, a 10 px cell and 30 px of clutter give 5.
      const double w = std::max(2.0, std::min(cell, (foot - top) / 3) / 2);
      const double mid = (top + foot) / 2;
      const gdi::POINTAPI pts[4] = {{static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(top))},
                                    {static_cast<int32_t>(std::lround(x - w)), static_cast<int32_t>(std::lround(mid))},
                                    {static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(foot))},
                                    {static_cast<int32_t>(std::lround(x + w)), static_cast<int32_t>(std::lround(mid))}};
      gdi::HBRUSH brush = gdi::CreateSolidBrush(LandCoverColor(gProfileCover[3 + i]));
      gdi::HGDIOBJ oldBrush = gdi::SelectObject(dc, brush);
      gdi::HGDIOBJ oldPen = gdi::SelectObject(dc, gdi::GetStockObject(gdi::NULL_PEN));
      gdi::Polygon(dc, pts, 4);
      gdi::SelectObject(dc, oldPen);
      gdi::SelectObject(dc, oldBrush);
      gdi::DeleteObject(brush);
    }
  }
  picture.SetDrawStyle(forms::vbSolid);
  picture.SetDrawWidth(1);

  // The first three Fresnel zones around the ray.
  const double D = gLinkDistance;
  if (net > 0) {
    // The zones lie at ±r1, √2·r1 and √3·r1 around the straight ray. r1 is 0 at point 0 and at
    // point n, so every zone closes on both antennas.
    double prevRay = gRayHeightA, prevR1 = 0;
    for (int i = 1; i <= n; ++i) {
      const double t = static_cast<double>(i) / n;
      const double ray = gRayHeightA * (1 - t) + gRayHeightB * t;
      const double r1 = i < n ? FirstFresnelRadius(t, D, gLink.FreqMHz) : 0;
      for (double k : {1.0, std::sqrt(2.0), std::sqrt(3.0)}) {
        for (double side : {-1.0, 1.0}) {
          picture.Line(ProfileX(static_cast<float>(i - 1)), y(prevRay + side * k * prevR1), ProfileX(static_cast<float>(i)),
                       y(ray + side * k * r1), kProfileFresnelColour);
        }
      }
      prevRay = ray;
      prevR1 = r1;
    }
  }

  // Antenna A, the path coloured by the margin toward each point, antenna B.
  picture.SetDrawWidth(2);
  // Antenna A runs from its ray height down to the ground at point 0.
  picture.Line(ProfileX(0), y(gRayHeightA), ProfileX(0), y(gProfileCurved[3]), kProfileAntennaColour);
  int32_t colour = PaletteColour(kPaletteBlack), previous = colour;
  double prevY = y(gProfileCurved[3]);
  for (int16_t i = 1; i <= n; ++i) {
    // Without a net or a known budget, the whole path stays black. A point whose margin lookup
    // throws out_of_range keeps the colour of the point before it.
    if (net > 0 && gLinkBudget.ok) {
      try {
        colour = PaletteColour(PathColourIndex(PointMargin(net, unitA, unitB, i)));
      } catch (const std::out_of_range& e) {
        std::cerr << "profile drawing: point colour passed over: " << e.what() << '\n';
      }
    }
    // The path is drawn one pixel below the ground edge.
    const double yi = y(gProfileCurved[3 + i]) + 1;
    // Each interval changes colour at its midpoint: the first half takes the previous point's
    // colour, the second half this point's.
    if (i > 1) picture.LineTo(ProfileX(i - 0.5f), (prevY + yi) / 2, previous);
    picture.LineTo(ProfileX(i), yi, colour);
    prevY = yi;
    previous = colour;
  }
  // Antenna B runs from the end of the path up to its ray height.
  picture.LineTo(ProfileX(n), y(gRayHeightB), kProfileAntennaColour);
  picture.SetDrawWidth(1);

  // Beyond the horizon: the two horizon rays, solid black, then dotted in
  // the colour of the last point.
  const double xA = ProfileX(0), yA = y(gRayHeightA), xB = ProfileX(n), yB = y(gRayHeightB);
  if (net > 0) {
    const DiffractionCrossing c = HorizonRaysCrossing();
    if (c.exists && D > 0) {
      // The crossing's distance in km becomes a profile point as n·distance/D. The check D > 0
      // above keeps this division defined.
      const double xc = ProfileX(static_cast<float>(n * c.distance__km / D)), yc = y(c.height__m);
      // Each ray is drawn solid black and then dotted in the last colour over it, so the gaps
      // between the dots show black.
      for (const auto& [style, lineColour] : {std::pair{forms::vbSolid, forms::vbBlack}, std::pair{forms::vbDot, colour}}) {
        picture.SetDrawStyle(style);
        picture.Line(xA, yA, xc, yc, lineColour);
        picture.LineTo(xB, yB, lineColour);
      }
      picture.SetDrawStyle(forms::vbSolid);
    }
  }
  // The direct ray: black from B to A, then dotted back in the last colour.
  picture.Line(xB, yB, xA, yA, forms::vbBlack);
  picture.SetDrawStyle(forms::vbDot);
  picture.LineTo(xB, yB, colour);
  picture.SetDrawStyle(forms::vbSolid);

  // The colour passed on is the last path point's colour, black when no margin was known.
  if (gSeams.drawLinkOnPictures) gSeams.drawLinkOnPictures(unitA, unitB, colour);
  picture.SetForeColor(forms::vbBlack);
  return r;
}
