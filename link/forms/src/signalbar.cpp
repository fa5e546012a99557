// The signal distribution bar graph.
#include "linkforms/signalbar.h"

#include <algorithm>
#include <cmath>

#include "core/pixels.h"
#include "core/text.h"
#include "link/details.h"
#include "terrain/profile.h"

namespace {

// Puts the statistics percentages of gLink back when it goes out of scope.
class KeepPercentages {
 public:
  // Captures the percentages in force; the destructor writes them back, so the caller's statistics
  // settings survive the probes below, even when a call throws.
  KeepPercentages() : time_(gLink.PctTime), locations_(gLink.PctLocations), situations_(gLink.PctSituations) {}
  ~KeepPercentages() { Set(time_, locations_, situations_); }
  static void Set(double t, double l, double s) {
    gLink.PctTime = t;
    gLink.PctLocations = l;
    gLink.PctSituations = s;
  }

 private:
  double time_, locations_, situations_;
};

// The loss with all three percentages at p.
double LossAt(int16_t net, double p, SignalDistribution& d) {
  // All three percentages are set to p. A failed call leaves LossTotal at the 1000 dB failure
  // loss.
  KeepPercentages::Set(p, p, p);
  const PathLossResult r = CalcPathLoss(net, 0);
  // Only the first failure is kept, so the caller reports a single message.
  if (r.failed && !d.failure.failed) d.failure = r;
  return gLink.LossTotal;
}

}  // namespace

SignalDistribution ComputeSignalDistribution(int16_t net) {
  SignalDistribution d;
  d.gain = static_cast<float>(gGainAB);
  // This is read before the probes: the total of the last computation, at the user's own
  // percentages, is the threshold the verdict is measured against.
  d.lossReq = gLink.LossTotal;
  {
    KeepPercentages keep;
    d.loss50 = static_cast<float>(LossAt(net, 50, d));
    // 84.1 % lies about one standard deviation above the median of a normal spread, so loss84 -
    // loss50 serves as sigma below.
    d.loss84 = static_cast<float>(LossAt(net, 84.1, d));
  }
  // Once the percentages are restored, this recomputes so that gLink and the per-point losses
  // match the user's settings again, not the 84.1 % probe.
  const PathLossResult last = CalcPathLoss(net, 0);
  if (last.failed && !d.failure.failed) d.failure = last;
  const double lo = std::min({d.gain, d.lossReq, d.loss50, d.loss84});
  const double hi = std::max({d.gain, d.lossReq, d.loss50, d.loss84});
  // The axis ends leave room beyond the four values, and loss grows leftward. For example, gain
  // 140, lossReq 130, loss50 120 and loss84 128 give lo 120 and hi 140, so right = 120 -
  // 0.5*max(20,256) = -8 and left = 140 + 0.5*max(148,128) = 214.
  d.right = static_cast<float>(lo - 0.5 * std::max(hi - lo, 2 * d.loss84));
  d.left = static_cast<float>(hi + 0.5 * std::max(hi - d.right, d.loss84));
  // The 1 dB floor keeps the Gaussian exponent's divisor from being zero; the example gives sigma
  // 8.
  d.sigma = std::max(1.0, d.loss84 - d.loss50);
  // The margin is positive when the system gain covers the required loss: 140 - 130 = 10 dB is a
  // success.
  d.margin = static_cast<float>(d.gain - d.lossReq);
  return d;
}

std::string SignalVerdict(double margin) { return Translate(margin >= 0 ? " Sukses" : " Mislukking"); }

std::string SignalMarginText(double margin) {
  return Translate(" (Marge = ") + FormatSigned(margin, "0.00 dB") + ")";
}

PathLossResult DrawSignalBar(forms::PictureBox& p, int16_t net, int16_t unitA, int16_t unitB) {
  (void)unitA;
  (void)unitB;
  // With no link text or no common net, nothing is drawn, and the empty result carries no failure.
  if (gLinkLines[2].empty() || net == 0) return {};
  p.Cls();
  if (!gLinkBudget.ok) {
    // No verdict on gains that are not known: why, instead of the graph.
    p.SetCurrentX(p.ScaleLeft());
    p.SetCurrentY(p.ScaleTop());
    p.Print(NoLinkBudgetText(gLinkBudget));
    return {};
  }
  const SignalDistribution d = ComputeSignalDistribution(net);
  const double L = d.left, Rt = d.right, G = d.gain;
  // The left edge is the largest loss (weak signal) and the right edge the smallest; y runs from
  // -0.1 at the bottom to 2 at the top.
  p.Scale(L, 2, Rt, -0.1);
  p.SetDrawMode(13);
  p.SetDrawStyle(0);
  const int32_t green = forms::RGB(0, 160, 0);
  p.SetForeColor(green);
  p.SetDrawWidth(1);
  for (double x = L - 1; x >= Rt; x -= 10) p.Line(x, 0, x, 1, green);
  const double k = -0.5 / (d.sigma * d.sigma);
  // One 1 dB wide bar is drawn per dB, with height exp(-(x-loss50)^2/(2 sigma^2)): 1 at the median
  // and about 0.61 one sigma away. Bars up to the gain are green, those beyond it red.
  for (double x = Rt; x <= static_cast<float>(G); x += 1)
    p.Line(x + 0.5, 0, x - 0.5, std::exp(k * (x - d.loss50) * (x - d.loss50)), forms::RGB(0, 255, 0), "BF");
  for (double x = G + 1; x <= L; x += 1)
    p.Line(x + 0.5, 0, x - 0.5, std::exp(k * (x - d.loss50) * (x - d.loss50)), forms::RGB(255, 0, 0), "BF");
  const auto printAt = [&](double x, double y, const std::string& text) {
    p.SetCurrentX(x);
    p.SetCurrentY(y);
    p.Print(text, false);
  };
  printAt(L - 1, 1.45, Translate("Ontvangen signaal"));
  printAt(Rt + 1 - p.TextWidth("10 dB/div"), 1.45, "10 dB/div");
  printAt(L - 1, 1.2, Translate("Zwak"));
  const std::string strong = Translate("Sterk");
  printAt(Rt + 1 - p.TextWidth(strong), 1.2, strong);
  p.SetForeColor(forms::RGB(0, 0, 0));
  const int32_t white = forms::RGB(255, 255, 255), blue = forms::RGB(0, 0, 255);
  // The gain and required-loss markers stop at different heights, so their labels do not overlap.
  p.Line(G, -0.1, G, 1.9, white);
  p.Line(d.lossReq, -0.1, d.lossReq, 1.7, white);
  const auto tick = [&](double x, double top, int32_t colour, const std::string& label) {
    p.Line(x, top, x - 5, top, colour);
    printAt(x - 5, top + 0.1, label);
  };
  tick(G, 1.9, white, Translate("Ontvanger gevoeligheid"));
  tick(d.lossReq, 1.7, white, Translate("Vereiste statistische drempel"));
  p.Line(d.loss50, -0.1, d.loss50, 1.2, blue);
  tick(d.loss50, 1.2, blue, Translate("Gemiddeld signaal"));
  p.SetDrawWidth(3);
  // The margin bar spans the two markers, green for a success and red otherwise.
  if (d.margin >= 0)
    p.Line(std::max(G, d.lossReq), 1.45, std::min(G, d.lossReq), 1.45, forms::RGB(0, 255, 0));
  else
    p.Line(d.lossReq, 1.45, G, 1.45, forms::RGB(255, 0, 0));
  p.SetCurrentY(1.55);
  p.Print(SignalVerdict(d.margin), false);
  p.Print(SignalMarginText(d.margin));
  // The draw width goes back to 1, so later drawing on the picture is not 3 wide.
  p.SetDrawWidth(1);
  // Returns the first propagation failure of the three calls, for the caller to show once.
  return d.failure;
}
