/*
 * Draws a computed route on the map picture and as a signal graph, coloured by level against two
 * thresholds taken from settings bytes. DrawRouteOnMap converts each point to pixels and draws the
 * route in black first when outlined, then in level colours. It can also mark the positions and
 * draw the centre's antenna pattern as a polar curve over a disc. DrawRouteGraph plots relative
 * signal by point index over a grid from -30 to 70 dB, with an optional height line coloured by
 * line of sight on its own scale.
 */
#include "analysis/routedraw.h"

#include <algorithm>
#include <cmath>

#include "link/antenna.h"
#include "platform/vbnum.h"

namespace analysis {

namespace {

constexpr double kDegToRad = 0.017453292519943278;
constexpr int kMapLineWidth = 2;
constexpr int kOutlineWidth = 4;
constexpr double kPositionRadius = 3;
constexpr double kPatternRadius = 60;   // pixels at 0 dB
constexpr double kPatternPixelsPerDb = 3;

}  // namespace

// The same byte-to-dB rule as RouteLevelStyle, so the map and graph colours match the KML styles.
float RouteThreshold1(const std::array<uint8_t, 3>& t) { return static_cast<float>((t[0] & 127) - 50); }
float RouteThreshold2(const std::array<uint8_t, 3>& t) { return static_cast<float>((t[1] & 127) - 50); }

int32_t RouteLevelColour(float level, const std::array<uint8_t, 3>& t) {
  if (level >= RouteThreshold2(t)) return kRouteGreen;
  if (level > RouteThreshold1(t)) return kRouteYellow;
  return kRouteRed;
}

// Finds the range of heights above kRouteNoHeight and returns false when there are none; the range
// is widened to span at least 50, so 100..120 becomes 100..150.
bool RouteHeightScale(const std::vector<float>& height, double& lowest, double& highest) {
  lowest = 10000;
  highest = -10000;
  for (float h : height) {
    if (h > kRouteNoHeight) {
      lowest = std::min<double>(lowest, h);
      highest = std::max<double>(highest, h);
    }
  }
  if (!(highest > kRouteNoHeight)) return false;
  highest = std::max(highest, lowest + 50);
  return true;
}

void DrawRouteOnMap(const RouteResult& r, const RouteDrawInputs& in, picture::PictureTarget& target) {
  // n is capped by the signal array, which stays empty when the second pass did not run; nothing
  // is then drawn.
  const int32_t n = std::min<int32_t>(r.size(), static_cast<int32_t>(r.signal.size()));
  target.ClearDrawing();
  forms::Canvas& map = target.DrawingCanvas();
  map.SetDrawMode(forms::vbCopyPen);
  map.SetDrawStyle(forms::vbSolid);
  map.SetFillStyle(forms::vbFSTransparent);
  map.SetDrawWidth(kMapLineWidth);
  map.CanvasSurface().foreColor = forms::vbBlack;
  std::vector<float> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
  std::vector<uint8_t> inside(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    inside[i] = target.LonLatToXY(r.points.lon[i], r.points.lat[i], xs[i], ys[i]) ? 1 : 0;
  }
  // A pass starts a new stroke at each segment start and otherwise draws on from the last pen
  // position; points off the picture are skipped.
  auto pass = [&](auto colourOf) {
    for (int32_t i = 0; i < n; ++i) {
      if (!inside[i]) continue;
      if (r.points.segStart[i] == 1) {
        map.PSet(xs[i], ys[i], colourOf(i));
      } else {
        map.LineTo(xs[i], ys[i], colourOf(i));
      }
    }
  };
  // The wider black stroke goes down first, so the coloured line drawn over it leaves a black
  // edge.
  if (in.outline) {
    map.SetDrawWidth(kOutlineWidth);
    pass([](int32_t) { return forms::vbBlack; });
  }
  map.SetDrawWidth(kMapLineWidth);
  pass([&](int32_t i) { return RouteLevelColour(r.signal[i], in.thresholds); });
  if (in.showPositions) {
    map.SetFillStyle(forms::vbFSTransparent);
    map.SetDrawWidth(1);
    for (int32_t i = 0; i < n; ++i) {
      if (inside[i]) map.Circle(xs[i], ys[i], kPositionRadius, kRoutePositionColour);
    }
  }
  if (in.drawPattern) {
    float cx = 0, cy = 0;
    target.LonLatToXY(in.centreLon, in.centreLat, cx, cy);
    map.SetFillStyle(forms::vbFSSolid);
    map.SetDrawMode(forms::vbMaskPen);
    map.SetDrawStyle(forms::vbInvisible);
    map.SetFillColor(kRouteDiscColour);
    map.Circle(cx, cy, kPatternRadius);
    map.SetDrawStyle(forms::vbSolid);
    map.SetDrawMode(forms::vbCopyPen);
    map.SetFillColor(forms::vbBlack);
    map.SetDrawWidth(1);
    map.CanvasSurface().foreColor = kRouteYellow;
    const int16_t slot = LoadAntennaPattern(in.antennaFile);
    // The radius is 60 pixels at 0 dB plus 3 pixels per dB, never below 0, and angle 0 points up.
    // So -5 dB at azimuth 90 lands 45 pixels right of the centre.
    for (int a = 0; a <= 360; ++a) {
      const double g = AntennaGain(static_cast<float>(a), 0, in.antAzimuth, 0, slot);
      const double rad = std::max(0.0, kPatternPixelsPerDb * g + kPatternRadius);
      const double x = cx + rad * std::cos((a - 90) * kDegToRad);
      const double y = cy + rad * std::sin((a - 90) * kDegToRad);
      if (a == 0) {
        map.PSet(x, y);
      } else {
        map.LineTo(x, y);
      }
    }
  }
  map.SetDrawMode(forms::vbCopyPen);
  map.SetDrawStyle(forms::vbSolid);
  target.ShowDrawing();
}

void DrawRouteGraph(const RouteResult& r, const RouteDrawInputs& in, forms::Canvas& graph,
                    forms::ScaleSystem& scale) {
  const int32_t n = std::min<int32_t>(r.size(), static_cast<int32_t>(r.signal.size()));
  const float t1 = RouteThreshold1(in.thresholds);
  const float t2 = RouteThreshold2(in.thresholds);
  graph.Cls();
  // The first scale only measures the label width in user units; the second leaves that width to
  // the left of x = 0 for the labels.
  scale.Scale(1, kRouteGraphTop, n + 1, kRouteGraphBottom);
  const double w = vb::RoundHalfEven(graph.TextWidth(" -80dB"));
  scale.Scale(-w, kRouteGraphTop, n + 1, kRouteGraphBottom);
  graph.SetDrawWidth(1);
  for (int level = -30; level <= 70; level += 10) {
    graph.Line(1, level, n, level, kRouteGridColour);
    const std::string label = std::to_string(level) + "dB";
    graph.SetCurrentX(-graph.TextWidth(label));
    graph.SetCurrentY(level - graph.TextHeight(label) / 2);
    graph.Print(label);
  }
  graph.Line(1, 0, n, 0, kRouteYellow);
  graph.SetDrawWidth(2);
  // Point i of the graph is index i - 1 of the arrays.
  if (in.showHeight) {
    double lowest = 0, highest = 0;
    if (RouteHeightScale(r.height, lowest, highest)) {
      // Heights get their own scale with 10 m of margin, and the signal scale is restored
      // afterwards.
      scale.Scale(-w, highest + 10, n + 1, lowest - 10);
      int32_t colour = kRouteLosColour;
      for (int32_t k = 0; k < n; ++k) {
        const double x = k + 1;
        if (r.points.segStart[k] == 1) {
          graph.PSet(x, r.height[k], colour);
        } else {
          // Each step changes colour halfway: the first half keeps the previous colour and the
          // second half takes this point's line-of-sight colour.
          graph.LineTo(x - 0.5, (r.height[k - 1] + r.height[k]) / 2.0, colour);
          colour = r.los[k] != 0 ? kRouteLosColour : kRouteNoLosColour;
          graph.LineTo(x, r.height[k], colour);
        }
      }
      scale.Scale(-w, kRouteGraphTop, n + 1, kRouteGraphBottom);
    }
  }
  for (int32_t k = 0; k < n; ++k) {
    const double x = k + 1;
    const float s = r.signal[k];
    const int32_t colour = RouteLevelColour(s, in.thresholds);
    // A segment start, or the first point, gets a vertical marker and starts a new line.
    if (r.points.segStart[k] == 1 || k == 0) {
      graph.Line(x, kRouteGraphTop, x, kRouteGraphBottom, kRouteSegmentColour);
      graph.PSet(x, s, colour);
      continue;
    }
    const float p = r.signal[k - 1];
    // Where the signal crosses a threshold, the line first runs to the threshold at the half step
    // in the colour of the band it leaves, then on to the point. From 12 down to 3 with thresholds
    // -10 and 10, it runs green to 10, then yellow.
    if (p >= t2 && s < t2) graph.LineTo(x - 0.5, t2, kRouteGreen);
    if (p > t1 && s < t1) graph.LineTo(x - 0.5, t1, kRouteYellow);
    if (p <= t1 && s >= t1) graph.LineTo(x - 0.5, t1, kRouteRed);
    if (p < t2 && s >= t2) graph.LineTo(x - 0.5, t2, kRouteYellow);
    graph.LineTo(x, s, colour);
  }
}

}  // namespace analysis
