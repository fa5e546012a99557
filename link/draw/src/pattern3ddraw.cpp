/*
 * Renders a whole antenna pattern as a shaded mesh. Each vertex at elevation b and azimuth a gets
 * a gain from AntennaGain, which becomes a radius. ProjectPatternPoint turns it into pixels and
 * returns a depth that sets the facet's shade. Rows run from elevation -90 to 90. Each facet is
 * filled between a vertex, its left neighbour and their two counterparts from the row before,
 * which previous keeps. After row 0, DrawPlane draws the grid and labels, and the later rows paint
 * over it.
 */
#include "linkdraw/pattern3ddraw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "core/globals.h"
#include "core/text.h"
#include "draw/gdi.h"
#include "link/antenna.h"
#include "link/pattern3d.h"
#include "platform/passover.h"
#include "platform/vbnum.h"

namespace {

// A statement that fails is passed over and the drawing goes on.
template <typename F>
void Skip(F&& f) {
  ksv::PassOver("antenna pattern 3-D view", f);
}

constexpr int kCopyPen = 13;
constexpr int kSolidPen = 0;
constexpr int kInvisiblePen = 5;
constexpr int kSolidFill = 0;

// The rings, spokes and direction labels in the plane through the centre.
void DrawPlane(forms::Canvas& picture, const PatternView3D& view) {
  // The pen settings are written straight into the canvas surface's fields.
  gdi::HDC dc = &picture.CanvasSurface();
  Skip([&] {
    dc->drawStyle = kSolidPen;
    dc->drawWidth = 1;
    dc->foreColor = view.gridColor;
  });
  int32_t x = 0, y = 0;
  if (view.grid) {
    Skip([&] {
      // Eleven rings at radius 0, 0.1 .. 1.0. The bound of 1.01 lets the last float step, which
      // may come out just above 1.0, still pass.
      for (float r = 0; r < 1.01f; r += 0.1f) {
        ProjectPatternPoint(0, 0, r, x, y);
        gdi::MoveToEx(dc, x, y);
        for (int a = 1; a <= 360; ++a) {
          ProjectPatternPoint(static_cast<float>(a), 0, r, x, y);
          gdi::LineTo(dc, x, y);
        }
      }
    });
    Skip([&] {
      int32_t cx = 0, cy = 0;
      ProjectPatternPoint(0, 0, 0, cx, cy);
      // Thirty-six spokes, one every 10 degrees, run from the centre to just past the outer ring.
      for (int a = 0; a <= 350; a += 10) {
        ProjectPatternPoint(static_cast<float>(a), 0, 1.02f, x, y);
        gdi::MoveToEx(dc, cx, cy);
        gdi::LineTo(dc, x, y);
      }
    });
  }
  if (view.labels) {
    Skip([&] {
      const std::array<std::string, 4> texts =
          view.sideView ? std::array<std::string, 4>{"90" + gDegText, "0" + gDegText, "-90" + gDegText,
                                                     "180" + gDegText}
                        : std::array<std::string, 4>{gHemNorth, gHemEast, gHemSouth, gHemWest};
      const forms::ScaleSystem& scale = picture.CanvasScale();
      for (int i = 0; i < 4; ++i) {
        // Each label is centred on a point just outside the rings at 0, 90, 180 and 270 degrees.
        // The pixel point is converted back through the picture's scale because CurrentX and
        // CurrentY use scale units.
        ProjectPatternPoint(static_cast<float>(90 * i), 0, 1.04f, x, y);
        picture.SetCurrentX(scale.FromPixelX(x) - picture.TextWidth(texts[i]) / 2);
        picture.SetCurrentY(scale.FromPixelY(y) - picture.TextHeight(texts[i]) / 2);
        picture.Print(texts[i], false);
      }
    });
  }
  // The pen is made invisible again so the rows drawn after the plane are filled without edges.
  Skip([&] { dc->drawStyle = kInvisiblePen; });
}

}  // namespace

void DrawPattern3D(forms::Canvas& picture, const PatternView3D& view) {
  gdi::HDC dc = &picture.CanvasSurface();
  Skip([&] {
    picture.Cls();
    gPatternPicWidth = static_cast<float>(dc->Width());
    dc->drawWidth = 1;
    dc->fillStyle = kSolidFill;
    dc->drawMode = kCopyPen;
    dc->drawStyle = kInvisiblePen;  // facets without an edge
  });
  // The plot colour's three bytes as factors of a shade 0 .. 255.
  const float red = static_cast<float>(view.plotColor & 255) / 256;
  // Shade 128 on RGB(200,100,0) gives a red of 200/256·128 = 100.
  const float green = static_cast<float>((view.plotColor / 256) & 255) / 256;
  const float blue = static_cast<float>((view.plotColor / 65536) & 255) / 256;
  // The side view turns the antenna by the marked direction.
  float gainAzimuth = view.antAzimuth;
  // Only the side view uses gainAzimuth. With a marked direction, it is the mark minus the antenna
  // azimuth folded into -180..180; for example, mark 30 and antenna 300 give -270, which folds to
  // 90.
  if (view.markAzimuth >= 0) {
    gainAzimuth = view.markAzimuth - view.antAzimuth;
    if (gainAzimuth > 180) gainAzimuth -= 360;
    if (gainAzimuth < -180) gainAzimuth += 360;
  }
  // For nominal 12.4 dB, top is 13 and lift is 0.6. A relative gain of 0 then gives r = 1 - 0.6/20
  // = 0.97, and r is never less than 0.
  const float top = std::ceil(view.nominalGain);
  const float lift = top - view.nominalGain;

  std::array<gdi::POINTAPI, kPatternMeshColumns> previous{};
  std::array<gdi::POINTAPI, 4> quad{};
  for (int b = -90; b <= 90; ++b) {
    for (int a = 0; a <= 360; ++a) {
      Skip([&] {
        // quad[2] takes this column's vertex from the row before, before previous[a] is
        // overwritten. quad[0] and quad[1] still hold the left neighbour in this row and in the
        // row before.
        quad[2] = previous[a];
        double g;
        if (view.sideView) {
          float az = 0, el = 0;
          ConvertToAzimuthElevation(static_cast<float>(a), static_cast<float>(b), az, el);
          g = AntennaGain(az, el, gainAzimuth, view.antTilt, view.slot);
        } else {
          g = AntennaGain(static_cast<float>(a), static_cast<float>(b), view.antAzimuth, view.antTilt, view.slot);
        }
        const float r = std::max(0.0f, static_cast<float>(1 - (lift - g) / view.scaleDb));
        const float d = ProjectPatternPoint(static_cast<float>(a), static_cast<float>(b), r, quad[3].x, quad[3].y);
        // Column 0 and the row at -90 have no left neighbour or row before, so they only fill the
        // buffers.
        if (a > 0 && b > -90) {
          // The shade is 128 at depth 0 and changes by 240 per picture width of depth, clamped to
          // 0..255. For example, a quarter-width depth gives 188.
          const double shade =
              std::clamp(vb::RoundHalfEven(static_cast<double>(d / gPatternPicWidth * 240 + 128)), 0.0, 255.0);
          dc->fillColor = forms::RGB(static_cast<int>(vb::RoundHalfEven(red * shade)),
                                     static_cast<int>(vb::RoundHalfEven(green * shade)),
                                     static_cast<int>(vb::RoundHalfEven(blue * shade)));
          gdi::Polygon(dc, quad.data(), 4);
        }
        quad[0] = quad[3];
        quad[1] = quad[2];
        previous[a] = quad[3];
      });
    }
    // The plane through the centre separates the far half from the near one.
    if (b == 0) DrawPlane(picture, view);
  }
  Skip([&] { dc->drawStyle = kSolidPen; });
}
