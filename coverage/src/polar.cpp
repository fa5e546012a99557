// The polar coverage engine and its computing half.
#include "coverage/polar.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "coverage/engines.h"
#include "cov_internal.h"
#include "link/antenna.h"
#include "link/constants.h"
#include "link/pathloss.h"
#include "link/profile.h"
#include "link/sunits.h"
#include "network/model.h"
#include "picture/sigfile.h"
#include "platform/constants.h"
#include "platform/paths.h"
#include "platform/vbnum.h"
#include "pool/pool.h"
#include "render/palette.h"
#include "terrain/grid.h"
#include "terrain/profile.h"

int32_t gCoverageThreads = 0;

// A positive gCoverageThreads overrides the worker count; zero or a negative value falls back to
// the pool's own thread count.
int32_t CoverageThreadCount() {
  if (gCoverageThreads > 0) return gCoverageThreads;
  return pool::ThreadCount();
}

namespace {


// Under the default rounding mode, std::nearbyint sends ties to the even neighbour, so 2.5 becomes
// 2 and 3.5 becomes 4.
float RoundHalfEven(double v) { return static_cast<float>(std::nearbyint(v)); }

}  // namespace

// Counts azimuth steps, not radials, and wraps through north when the end is below the start. For
// example, min 350, max 10 and inc 5 give a span of 10 + 360 − 350 = 20, so the result is 4.
int32_t PolarRadialCount(float aztMin, float aztMax, float aztInc) {
  const float span = aztMax >= aztMin ? aztMax - aztMin : aztMax + 360 - aztMin;
  return static_cast<int32_t>(std::nearbyint(span / aztInc));
}

// ex and ey are the distances in pixels from the centre to the farther edge on each axis, so R
// reaches the farthest corner. For example, W = H = 1000 with the centre at (500, 500) gives R =
// 707; with mapKm 100 that is 70.7 km, capped by a dMax of 50. Then want = 500 pixels; with
// maxPoints 400 this gives 400 points at a step of 1.25 pixels.
PolarSampling PolarSamplingFor(float x, float y, int32_t W, int32_t H, float mapKm, float dMaxKm,
                               int32_t maxPoints) {
  PolarSampling p;
  const double hw = W / 2.0, hh = H / 2.0;
  const double ex = std::fabs(x - hw) + hw, ey = std::fabs(y - hh) + hh;
  const int32_t R = static_cast<int32_t>(std::nearbyint(std::sqrt(ex * ex + ey * ey)));
  p.rangeKm = std::min(dMaxKm, static_cast<float>(R) * mapKm / static_cast<float>(H));
  const double want = static_cast<double>(p.rangeKm) * H / mapKm;
  p.points = static_cast<int16_t>(std::nearbyint(std::max(2.0, std::min<double>(maxPoints, want))));
  p.step = static_cast<float>(static_cast<double>(p.rangeKm) * H / mapKm / p.points);
  return p;
}

// Returns n + 1 azimuths, one per radial, built by repeated addition. Values are not wrapped into
// 0..360, and a negative n below −1 yields an empty vector.
std::vector<float> PolarAzimuths(float aztMin, float aztInc, int32_t n) {
  std::vector<float> az(static_cast<size_t>(std::max(0, n + 1)));
  float a = aztMin;
  for (auto& v : az) {
    v = a;
    a += aztInc;
  }
  return az;
}

// Azimuth 0 points up the picture (dy negative) and 90 points right. Grid rows are read as H − py
// because the grid counts up from the bottom.
PolarRadial ComputePolarRadial(const PolarPlan& plan, float azimuth) {
  PolarRadial r;
  r.azimuth = azimuth;
  std::vector<double> profile(kProfileSize, 0.0), loss(kProfileSize, 0.0);
  std::vector<uint8_t> cover(kProfileSize, 0);
  const double theta = (static_cast<double>(azimuth) - 90) * kDegToRad;
  const float dx = static_cast<float>(plan.step * std::cos(theta));
  const float dy = static_cast<float>(plan.step * std::sin(theta));
  // Samples start at k = 1, one step out from the centre. The loop ends at the first point the
  // grid cannot supply, so J is the count of consecutive samples from the centre.
  const int32_t P = std::min<int32_t>(plan.points, kMaxProfileIntervals);
  int32_t J = 0;
  for (int32_t k = 1; k <= P; ++k) {
    const float px = RoundHalfEven(static_cast<float>(k) * dx + plan.x);
    const float py = RoundHalfEven(static_cast<float>(k) * dy + plan.y);
    float h = 0;
    uint8_t cls = 0;
    if (!GridElevationAt(px, static_cast<float>(plan.H) - py, h, cls)) break;
    // Profile slots 1 to 3 hold the header (sample count, spacing in metres, centre elevation), so
    // sample k lives at index k + 3 in the profile, cover and loss arrays.
    profile[static_cast<size_t>(k + 3)] = h;
    cover[static_cast<size_t>(k + 3)] = cls;
    J = k;
  }
  r.J = J;
  profile[1] = J;
  profile[2] = plan.spacingM;
  profile[3] = plan.centreElev;
  // Each radial works on its own copy of the link parameters; the plan shared by all workers is
  // const.
  KsvLinkParams link = plan.link;
  const PathLossResult pl =
      CalcPathLossOn(link, profile.data(), loss.data(), cover.data(), plan.net, 0);
  if (pl.failed) {
    r.failed = true;
    r.error = pl.error;
    return r;
  }
  // Index 0 of ground and level stays unused, so ring k sits at index k, matching the drawing
  // loop.
  r.ground.assign(static_cast<size_t>(J + 1), 0.f);
  r.level.assign(static_cast<size_t>(J + 1), 0.f);
  for (int32_t k = 1; k <= J; ++k) {
    // Only an antenna pattern looks at the point's elevation angle; without
    // one (slot 0) the antenna gains nothing in any direction.
    const float e = plan.slot == 0 ? 0.f : static_cast<float>(covinternal::ElevationAngleOn(profile.data(), link, k));
    const double g = AntennaGain(azimuth, e, plan.antAzt, plan.antTilt, plan.slot);
    r.ground[static_cast<size_t>(k)] = static_cast<float>(profile[static_cast<size_t>(k + 3)]);
    // Level is the plan's gain less the path loss plus the antenna gain for this direction and
    // elevation.
    r.level[static_cast<size_t>(k)] =
        static_cast<float>(plan.gain - loss[static_cast<size_t>(k + 3)] + g);
  }
  return r;
}

// Radial 0 is computed here on the calling thread, so Take never waits for it. The remaining
// indices, from 1 up to az.size(), go to ahead_ with the thread count and a limit of threads ×
// kPolarRadialsAheadPerThread.
PolarRadialRun::PolarRadialRun(const PolarPlan& plan, const std::vector<float>& az)
    : plan_(plan), az_(az), radials_(az.size()) {
  if (az.empty()) return;
  radials_[0] = ComputePolarRadial(plan, az[0]);
  const int32_t threads = CoverageThreadCount();
  ahead_.emplace(1, az.size(), Compute{this}, threads,
                 static_cast<size_t>(threads) * kPolarRadialsAheadPerThread);
}

// Each index writes only its own slot of radials_.
void PolarRadialRun::Compute::operator()(size_t i) const {
  run->radials_[i] = ComputePolarRadial(run->plan_, run->az_[i]);
}

// Moves radials out in ascending index order, clamping first at 0 and stopping at the end of the
// list. Each index above 0 is awaited first. A radial taken twice comes back moved-from.
std::vector<PolarRadial> PolarRadialRun::Take(int32_t first, int32_t last) {
  std::vector<PolarRadial> out;
  for (int32_t i = std::max(0, first); i <= last && static_cast<size_t>(i) < radials_.size(); ++i) {
    if (i > 0) ahead_->Await(static_cast<size_t>(i));
    out.push_back(std::move(radials_[static_cast<size_t>(i)]));
  }
  return out;
}

SectorFill PolarSectorFill(const PolarColours& c, float v) {
  SectorFill f;
  // Link mode sorts v into three bands by U and L. Each band is drawn only when its threshold
  // carries kLinkThresholdOn, and only the two upper bands count toward the area.
  if (c.linkMode) {
    if (v >= c.U) {
      f = {(c.linkThresholds[2] & kLinkThresholdOn) != 0, 0x00FF00, true};
    } else if (v >= c.L) {
      f = {(c.linkThresholds[1] & kLinkThresholdOn) != 0, 0x00FFFF, true};
    } else {
      f = {(c.linkThresholds[0] & kLinkThresholdOn) != 0, 0x0000FF, false};
    }
    return f;
  }
  if (c.colorArea != 0) {
    // Single-colour fill shows from L upward; in band mode it stops short of U.
    const bool show = v >= c.L && !(c.bandMode && v >= c.U);
    return {show, c.colorArea, show};
  }
  float t = 0;
  if (c.thresholdMode != 0) {
    // Maps L to 1 and U to rainbowCount − 1. For example, with rainbowCount 12, L −107, U −67 and
    // v −87, t = 20/40 × 10 + 1 = 6.
    t = (v - c.L) / (c.U - c.L) * static_cast<float>(c.rainbowCount - 2) + 1;
    f.rgb = picture::LevelColor(t, c.colors, c.rainbowCount, c.blend);
    f.counts = t > 0;
  } else {
    // In S-unit mode, t is the S-unit value of the received level. Zero takes the first colour and
    // is left out of the area.
    t = LevelToSUnits(v + c.rxThreshold, v, c.freqMHz);
    if (t == 0) {
      f.rgb = c.colors[0];
    } else {
      f.rgb = picture::LevelColor(
          (t - c.fromS) / (c.toS - c.fromS) * static_cast<float>(c.rainbowCount - 2) + 1, c.colors,
          c.rainbowCount, c.blend);
      f.counts = true;
    }
  }
  // Below the first colour step, a cell is drawn only when the fill is not opaque.
  f.draw = t >= 1 || !c.opaque;
  return f;
}

// Only the rainbow scalings divide by the threshold span, so only they are checked for equal ends.
std::string PolarColourProblem(const PolarColours& c) {
  if (c.linkMode || c.colorArea != 0) return "";
  if (c.thresholdMode != 0 ? c.U == c.L : c.toS == c.fromS)
    return EqualThresholdsMessage();
  return "";
}

double PolarAreaKm2(float aztInc, double weightSum, double spacingM) {
  const double d = spacingM / 1000;
  return aztInc * weightSum * kDegToRad * d * d;
}
