#include "linkdraw/rangeplot.h"

#include <cmath>

#include "core/text.h"
#include "link/pathloss.h"
#include "network/model.h"
#include "platform/vbnum.h"
#include "terrain/profile.h"

namespace {

// The plot's extent: points beyond both ends, margins below 0 dB, as
// fractions of the path and of the nominal gain.
constexpr double kPointMargin = 0.05;
constexpr double kBelowZero = 0.25;
constexpr int kCurveWidth__px = 2;

}  // namespace

int32_t MarginColour(MarginClass c) {
  switch (c) {
    case MarginClass::kGood: return kRangeGoodColour;
    case MarginClass::kMarginal: return kRangeMarginalColour;
    case MarginClass::kFailed: return kRangeFailedColour;
  }
  return kRangeFailedColour;
}

RangePlot DrawRangePlot(forms::ImageCanvas& picture, int16_t net, int16_t unitA, int16_t unitB) {
  RangePlot plot;
  picture.Cls();
  if (!gLinkBudget.ok) {
    // No margins from gains that are not known: why, instead of the plot.
    picture.Print(NoLinkBudgetText(gLinkBudget));
    return plot;
  }
  const int16_t n = vb::CInt(gProfile[1]);
  // The loss of point 2 stays 0 when the last computation asked for the
  // loss of the whole path alone.
  if (gProfileLoss[5] == 0 || n < 1 || 3 + n >= kProfileSize) return plot;
  const MarginThresholds t = LinkMarginThresholds(gLinkThresholds);
  const RangeTrace trace = TraceRange(PathMargins(net, unitA, unitB, n), t);
  plot.drawn = true;
  plot.range = trace.range;

  const double G = gNominalGainAB;
  picture.Scale(-kPointMargin * n, G, (1 + kPointMargin) * n, -kBelowZero * G);
  plot.point0__px = picture.ToPixelX(0);
  plot.pointStep__px = picture.ToPixelX(1) - plot.point0__px;
  if (!std::isfinite(G) || G == 0) return plot;  // no height to draw the margins on

  picture.Line(0, t.high__db, n, t.low__db, kRangeBandColour, "BF");
  picture.Line(n, 0, 0, 0, kRangeZeroLineColour);
  picture.Print(Translate("Ontvanger gevoeligheid"));

  picture.SetDrawWidth(kCurveWidth__px);
  picture.SetCurrentX(0);
  picture.SetCurrentY(G);
  for (const RangeSegment& p : trace.segments) picture.LineTo(p.point, p.margin__db, MarginColour(p.cls));
  picture.SetDrawWidth(1);
  return plot;
}
