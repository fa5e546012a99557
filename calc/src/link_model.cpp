// Inputs of one link and the loss to any point of its profile.
#include "link_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "terms.h"

namespace ksvcalc {

namespace {

double ClampWarn(double v, double lo, double hi, int& warnings) {
  if (v < lo) {
    warnings |= kWarnInputClamped;
    return lo;
  }
  if (v > hi) {
    warnings |= kWarnInputClamped;
    return hi;
  }
  return v;
}

// A percentage must lie strictly between 0 and 100; values outside are moved
// just inside, valid ones pass unchanged.
double Percentage(double v, int& warnings) {
  if (!std::isfinite(v)) v = 50.0;
  if (v <= 0.0 || v >= 100.0) {
    warnings |= kWarnInputClamped;
    return v <= 0.0 ? 0.01 : 99.99;
  }
  return v;
}

double Finite(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

bool SameParams(const itm::ItmParams& a, const itm::ItmParams& b) {
  return a.f__mhz == b.f__mhz && a.N_0__n == b.N_0__n && a.epsilon == b.epsilon &&
         a.sigma__s_per_m == b.sigma__s_per_m && a.pol == b.pol && a.climate == b.climate &&
         a.mdvar == b.mdvar && a.time__pct == b.time__pct && a.location__pct == b.location__pct &&
         a.situation__pct == b.situation__pct;
}

int VariabilityMode(int32_t statMode, int& warnings) {
  int md = ((statMode % 100) + 100) % 100;
  int units = md % 10;
  int tens = md / 10;
  if (units > 3 || tens > 3) {
    warnings |= kWarnInputClamped;
    units = std::min(units, 3);
    tens = std::min(tens, 3);
  }
  return tens * 10 + units;
}

}  // namespace

int32_t LinkModel::Prepare(const double* profile, const double* clutterHeight,
                           const double* clutterCoef, const uint8_t* profileCover,
                           const KsvLinkParams& link) {
  n_ = 0;
  receiverClutterKnown_ = false;
  if (profile == nullptr) return kLinkBadProfile;
  const double nD = profile[1];
  const double xi = profile[2];
  if (!std::isfinite(nD) || nD < 1.0 || nD > kMaxIntervals) return kLinkBadProfile;
  // From here on the caller's buffers have n + 1 points, so a failure below
  // still reports 1000 dB at every point.
  n_ = static_cast<int>(std::trunc(nD));
  // A spacing below a millimetre, or a path longer than the earth's
  // circumference, gives no usable loss (the free-space term alone runs off).
  if (!std::isfinite(xi) || !(xi >= kMinSpacing__meter) || n_ * xi > kMaxPathLength__meter)
    return kLinkBadProfile;
  xi_ = xi;
  bare_.assign(profile + 3, profile + 3 + n_ + 1);
  for (double z : bare_)
    if (!std::isfinite(z) || std::fabs(z) > 1e5) return kLinkBadProfile;

  int warn = 0;
  const double f = link.FreqMHz;
  if (!std::isfinite(f) || !(f > 0.0)) return kLinkBadInput;
  itm::ItmParams p;
  p.f__mhz = ClampWarn(f, 20.0, 20000.0, warn);
  p.N_0__n = ClampWarn(Finite(link.Refractivity, 301.0), 250.0, 400.0, warn);
  p.pol = link.Polarization == 0 ? 0 : 1;
  if (link.Polarization != 0 && link.Polarization != 1) warn |= kWarnInputClamped;
  p.epsilon = std::max(Finite(link.Permittivity, 15.0), 1.0);
  if (p.epsilon != link.Permittivity) warn |= kWarnInputClamped;
  if (p.epsilon == 1.0 && p.pol == 0) {
    p.epsilon = 1.001;  // a lossless horizontal ground has no usable impedance
    warn |= kWarnInputClamped;
  }
  p.sigma__s_per_m = Finite(link.Conductivity, 0.005);
  if (!(p.sigma__s_per_m > 0.0)) {
    p.sigma__s_per_m = 1e-6;
    warn |= kWarnInputClamped;
  }
  p.climate = link.Climate;
  if (p.climate < 1 || p.climate > 7) {
    p.climate = 5;
    warn |= kWarnInputClamped;
  }
  p.mdvar = VariabilityMode(link.StatMode, warn);
  p.time__pct = Percentage(link.PctTime, warn);
  p.location__pct = Percentage(link.PctLocations, warn);
  p.situation__pct = Percentage(link.PctSituations, warn);
  // The set-up depends on these inputs alone: a model used for call after
  // call with the same radio inputs keeps it.
  if (!SameParams(setup_.p, p) || !setupReady_) {
    setupReady_ = false;
    setup_ = itm::PrepareSetup(p);
    setup_.clampSurfaceRefractivity = true;
    setupReady_ = true;
  }
  if (setup_.error != 0) return kLinkBadInput;

  // Antenna heights; a fixed elevation is taken above the end's ground.
  const double hA = link.HeightA;
  const double hB = link.HeightB;
  if (!std::isfinite(hA) || !std::isfinite(hB)) return kLinkBadInput;
  double h1 = hA;
  if (hA > kFixedElevationTest__meter) h1 = hA - kFixedElevationMark__meter - bare_[0];
  h1_ = ClampWarn(h1, 0.5, 3000.0, warn);
  fixedB_ = hB > kFixedElevationTest__meter;
  heightB_ = fixedB_ ? hB - kFixedElevationMark__meter : hB;

  modelMode_ = (link.ModelMode == 0 || link.ModelMode == 1) ? link.ModelMode : 2;
  urbanPct_ = std::clamp(Finite(link.Urban, 0.0), 0.0, 100.0);
  forestPct_ = std::clamp(Finite(link.Forest, 0.0), 0.0, 100.0);
  if (urbanPct_ > 0.0 || forestPct_ > 0.0) shareFactors_ = PathShareFactors(p.f__mhz);

  // Clutter: per-class tables (16 entries) and the class of every point.
  classHeight_.fill(0.0);
  classDensity_.fill(0.0);
  for (int c = 0; c < 16; ++c) {
    if (clutterHeight != nullptr) {
      const double h = std::max(Finite(clutterHeight[c], 0.0), 0.0);
      classHeight_[c] = ClampWarn(h, 0.0, kMaxClutterHeight__meter, warn);
    }
    if (clutterCoef != nullptr) classDensity_[c] = std::max(Finite(clutterCoef[c], 0.0), 0.0);
  }
  double raise[16];
  for (int c = 0; c < 16; ++c) raise[c] = PathClutterHeight(classHeight_[c], classDensity_[c]);
  class_.resize(n_ + 1);
  raised_.resize(n_ + 1);
  for (int j = 0; j <= n_; ++j) {
    const int c = profileCover != nullptr ? std::min<int>(profileCover[3 + j], 15) : 0;
    class_[j] = c;
    raised_[j] = j > 0 ? bare_[j] + raise[c] : bare_[j];
  }
  raised_[n_] = bare_[n_];  // the receiver of the whole path stands on the bare ground
  terminalA__db_ = TerminalClutterLoss(class_[0], classHeight_[class_[0]], classDensity_[class_[0]],
                                       h1_, p.f__mhz);
  terminalAUrban_ = IsUrbanClass(class_[0]);
  inputWarnings_ = warn;
  tables_.Build(itm::ItmTerrain{raised_.data(), n_, xi_});
  return kLinkOk;
}

PathOutcome LinkModel::ComputeWhole() const { return Compute(n_, raised_.data(), true); }

void LinkModel::PrepareShortened() {
  tables_.BuildTransmitterAngles(itm::ItmTerrain{raised_.data(), n_, xi_}, raised_[0] + h1_);
  if (!fixedB_) {
    int unused = 0;
    const double h2 = ClampWarn(heightB_, 0.5, 3000.0, unused);
    for (int c = 0; c < 16; ++c)
      receiverClutter__db_[c] =
          TerminalClutterLoss(c, classHeight_[c], classDensity_[c], h2, setup_.p.f__mhz);
    receiverClutterKnown_ = true;
  }
}

void LinkModel::PointLosses(int first, int last, PointScratch& scratch, double* loss) const {
  struct Path {
    itm::ItmResult r;
    double h2 = 0.0;
    int warnings = 0;
    bool going = false;  // PathStart found the inputs usable
  };
  std::array<Path, kPathsPerStep> paths;
  std::array<itm::DeltaHWork, kPathsPerStep> deltaH;
  std::array<double, kPathsPerStep * itm::kDeltaHRoom> samples;  // not filled: written before read
  // Runs `step` on the profile cut at point i, whose receiver stands on the
  // bare ground of its point (for this step only: the heights are put back).
  const auto onProfile = [&](int i, auto&& step) {
    struct Restore {
      double& slot;
      double value;
      ~Restore() { slot = value; }
    } restore{scratch.z[i], scratch.z[i]};
    scratch.z[i] = bare_[i];
    step(itm::ItmTerrain{scratch.z.data(), i, xi_});
  };
  itm::PathHints& hints = scratch.hints;
  for (int start = first; start <= last; start += kPathsPerStep) {
    const int count = std::min(kPathsPerStep, last - start + 1);
    for (int k = 0; k < count; ++k) {
      Path& p = paths[k];
      const int i = start + k;
      p.warnings = inputWarnings_;
      p.h2 = ClampWarn(fixedB_ ? heightB_ - bare_[i] : heightB_, 0.5, 3000.0, p.warnings);
      onProfile(i, [&](const itm::ItmTerrain& t) {
        p.going = itm::PathStart(setup_, t, h1_, p.h2, tables_, p.r);
      });
    }
    for (int k = 0; k < count; ++k) {
      Path& p = paths[k];
      if (!p.going) continue;
      onProfile(start + k, [&](const itm::ItmTerrain& t) {
        itm::PathHorizons(t, h1_, p.h2, tables_, &hints, p.r);
      });
    }
    // Delta-h in its three parts, each over all the paths before the next
    // (only the samples read the heights); the samples packed one path after
    // the other.
    std::size_t used = 0;
    for (int k = 0; k < count; ++k) {
      Path& p = paths[k];
      if (!p.going) continue;
      itm::PathIrregularityStart(itm::ItmTerrain{scratch.z.data(), start + k, xi_}, h1_, p.h2, p.r,
                                 deltaH[k]);
    }
    for (int k = 0; k < count; ++k) {
      if (!paths[k].going) continue;
      onProfile(start + k, [&](const itm::ItmTerrain& t) {
        itm::DeltaHSample(t, deltaH[k], samples.data() + used);
      });
      used += 3 * static_cast<std::size_t>(deltaH[k].n);
    }
    for (int k = 0; k < count; ++k) {
      Path& p = paths[k];
      if (p.going) p.r.delta_h__meter = itm::DeltaHEnd(deltaH[k]);
    }
    for (int k = 0; k < count; ++k) {
      Path& p = paths[k];
      if (!p.going) continue;
      onProfile(start + k, [&](const itm::ItmTerrain& t) {
        itm::PathHeights(t, h1_, p.h2, tables_, &hints, p.r);
      });
    }
    for (int k = 0; k < count; ++k) {
      Path& p = paths[k];
      if (p.going) itm::ReferenceAttenuation(setup_, h1_, p.h2, p.r, &hints.transmitter);
    }
    for (int k = 0; k < count; ++k) {
      Path& p = paths[k];
      if (p.going && p.r.error == 0) itm::PathVariability(setup_, p.r);
    }
    for (int k = 0; k < count; ++k) {
      const Path& p = paths[k];
      loss[start + k] = Finish(start + k, scratch.z.data(), false, p.h2, p.warnings, p.r).loss__db;
    }
  }
}

PathOutcome LinkModel::Compute(int i, const double* z, bool allResults,
                               itm::PathHints* hints) const {
  int warn = inputWarnings_;
  double h2 = fixedB_ ? heightB_ - bare_[i] : heightB_;
  h2 = ClampWarn(h2, 0.5, 3000.0, warn);

  const itm::ItmTerrain terrain{z, i, xi_};
  const itm::ItmResult r = itm::PointToPoint(setup_, terrain, h1_, h2, &tables_, hints);
  return Finish(i, z, allResults, h2, warn, r);
}

// z[i] may be a raised height here: the receiver's ground is bare_[i].
PathOutcome LinkModel::Finish(int i, const double* z, bool allResults, double h2, int warn,
                              const itm::ItmResult& r) const {
  PathOutcome out;
  out.itm = r;
  out.warnings = warn | r.warnings | (r.nsClamped ? kWarnRefractivityClamped : 0);
  if (r.error != 0) {
    out.warnings |= kWarnModelFailed;
    return out;
  }

  // Deepest obstruction of the direct ray (Fresnel-Kirchhoff parameter).
  const double d = r.d__meter;
  const double f = setup_.p.f__mhz;
  const double lambda = kSpeedOfLight__m_mhz / f;
  double nuMax = 0.0;  // in line of sight unless a point rises above the ray
  if (allResults || modelMode_ != 2) {
    const double zTx = z[0] + h1_;
    const double zRx = bare_[i] + h2;
    const double rise = (zRx - zTx) / d;
    const double curvature = 0.5 / r.a_e__meter;
    // nu = h sqrt(2 d / (lambda x (d - x))) grows with h |h| / (x (d - x)):
    // the largest nu is found without a square root per point, and without a
    // division for the points under the ray, which any point above it beats.
    double qMax = 0.0;
    for (int j = 1; j < i; ++j) {
      const double x = j * xi_;
      const double h = z[j] + x * (d - x) * curvature - (zTx + rise * x);
      if (h > 0.0) qMax = std::max(qMax, h * h / (x * (d - x)));
    }
    if (qMax > 0.0) nuMax = std::sqrt(qMax * 2.0 * d / lambda);
  }
  out.lineOfSight = nuMax <= 0.0;

  double A_ref = r.A_ref__db;
  double loss = r.A__db;
  if (modelMode_ != 2 && nuMax < kTwoRayBlendNu) {
    const double sigmaH = itm::SigmaH(itm::TerrainDeltaH(r.delta_h__meter, d));
    const double twoRay =
        TwoRayLoss(r.he1__meter, r.he2__meter, d, f, setup_.p.epsilon, setup_.p.sigma__s_per_m,
                   setup_.p.pol, sigmaH, modelMode_ == 1);
    const double w = out.lineOfSight ? 0.0 : nuMax / kTwoRayBlendNu;
    A_ref = (1.0 - w) * twoRay + w * r.A_ref__db;
    loss = r.A_fs__db + itm::SoftLimit(A_ref - r.V_med__db - r.Y_R__db - r.Y_S__db);
  }
  out.obstruction__db = A_ref;

  const int clsB = class_[i];
  const double terminalB =
      receiverClutterKnown_
          ? receiverClutter__db_[clsB]
          : TerminalClutterLoss(clsB, classHeight_[clsB], classDensity_[clsB], h2, f);
  out.urban__db = UrbanLoss(urbanPct_, shareFactors_, d) + (terminalAUrban_ ? terminalA__db_ : 0.0) +
                  (IsUrbanClass(clsB) ? terminalB : 0.0);
  out.forest__db = ForestLoss(forestPct_, shareFactors_, d) + (terminalAUrban_ ? 0.0 : terminalA__db_) +
                   (IsUrbanClass(clsB) ? 0.0 : terminalB);
  loss += out.urban__db + out.forest__db;
  if (!std::isfinite(loss)) {
    out.warnings |= kWarnModelFailed;
    out.loss__db = kFailLoss__db;
    return out;
  }
  out.loss__db = loss;
  return out;
}

}  // namespace ksvcalc
