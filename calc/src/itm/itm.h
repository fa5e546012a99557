// The Irregular Terrain Model, point-to-point mode with time, location and
// situation variability. One model step per source file; this header joins
// them. Distances and heights in metres, frequency in MHz, losses in dB,
// angles in radians.
#pragma once
#include <complex>
#include <limits>
#include <vector>

namespace ksvcalc::itm {

// Inputs that do not depend on the profile or the antenna heights.
struct ItmParams {
  double f__mhz = 100.0;
  double N_0__n = 301.0;       // minimum monthly mean surface refractivity at sea level
  double epsilon = 15.0;       // relative permittivity of the ground
  double sigma__s_per_m = 0.005;
  int pol = 0;                 // 0 horizontal, 1 vertical
  int climate = 5;             // 1..7
  int mdvar = 0;               // mode of variability (0..3, +10, +20)
  double time__pct = 50.0;
  double location__pct = 50.0;
  double situation__pct = 50.0;
};

// What one computation can share with the next (validation, ground impedance,
// deviates and frequency factors of the variability).
struct ItmSetup {
  ItmParams p;
  int error = 0;     // first validation error, 0 when the inputs are usable
  int warnings = 0;  // frequency and deviate warnings
  double k__per_meter = 0.0;
  std::complex<double> Z_g;
  double absZ_g = 0.0;
  // Variability, after the mode substitution.
  int md = 0;
  bool elimSituation = false;
  bool elimLocation = false;
  double z_T = 0.0, z_L = 0.0, z_S = 0.0;
  double gMinus = 1.0, gPlus = 1.0;
  double dexFreqTerm__meter = 0.0;  // (575.7e12 / k)^(1/3)
  // Frequency terms of the path loss: f^(1/3), f^(-1/3), ln f and the
  // free-space constant 32.45 + 20 log10 f.
  double fCbrt = 0.0, fInvCbrt = 0.0, fLog = 0.0, freeSpaceBase__db = 0.0;
  // When set, a surface refractivity outside the model's range is clamped into
  // it (and flagged in ItmResult::nsClamped) instead of ending in an error.
  bool clampSurfaceRefractivity = false;
};

// A profile: z[0 .. np] at spacing xi; z[0] under the transmitter.
struct ItmTerrain {
  const double* z = nullptr;
  int np = 0;
  double xi__meter = 0.0;
};

// Tables over the longest profile that every shortened profile z[0 .. i] of
// it can use: they involve only the points before the end, which the shortened
// profiles share (the end point itself may differ, e.g. bare ground under the
// receiver). Built once per profile; a profile and any of its shortened ones
// give the same values with or without them. They hold
// - the running sums of the heights in index order (mean elevation, line
//   fits),
// - the running distances s_j of the transmitter side of the horizon search,
// - the highest ground per block of points, which lets the horizon search
//   pass over stretches that cannot hold a horizon.
struct ProfileTables {
  static constexpr int kBlock = 16;
  std::vector<double> sum;        // sum[k] = z_0 + ... + z_(k-1), k = 0 .. np
  // For the line fits, compensated running sums (the rounding errors of sum
  // in sumLo), and those of j z_j (weighted, weightedLo).
  std::vector<double> sumLo, weighted, weightedLo;
  std::vector<double> s__meter;   // s_j, accumulated by repeated addition, j = 1 .. np - 1
  std::vector<double> invDist;    // 1 / (k xi), k = 1 .. np
  std::vector<double> blockMaxZ;  // block b: the points j = b kBlock .. b kBlock + kBlock - 1
  // Every k xi (k <= np) is a double exactly, so the distances s_j and
  // d - xi - ... - xi are exactly j xi and (np - j) xi.
  bool exactSteps = false;
  // For the shortened profiles, which share the transmitter and its height
  // z_tx = z_0 + h1: the elevation angles without the earth's curvature,
  // txRise[j] = (z_j - z_tx) / s_j (j = 1 .. np - 1), and their highest per
  // block. Empty until BuildTransmitterAngles; Build empties them.
  double txHeight = 0.0;
  std::vector<double> txRise, blockMaxTxRise;
  void Build(const ItmTerrain& terrain);
  void BuildTransmitterAngles(const ItmTerrain& terrain, double z_tx__meter);
};

// out[k - 1] = start + step + ... + step (k additions, each rounded as the
// running sum does it), k = 1 .. count. Long runs where the rounding repeats
// itself are written without waiting for each addition.
void RepeatedAddition(double start, double step, int count, double* out);

struct ItmResult {
  int error = 0;
  int warnings = 0;
  bool nsClamped = false;
  double h_sys__meter = 0.0, N_s__n = 0.0, gamma_e__per_meter = 0.0, a_e__meter = 0.0;
  double d__meter = 0.0;
  double theta1 = 0.0, theta2 = 0.0, dL1__meter = 0.0, dL2__meter = 0.0;
  double he1__meter = 0.0, he2__meter = 0.0, delta_h__meter = 0.0;
  // The terminals' smooth-earth horizon distances sqrt(2 h_e a_e), made with
  // the effective heights.
  double dLs1__meter = 0.0, dLs2__meter = 0.0;
  bool caseA = false;
  double dLs__meter = 0.0, dL__meter = 0.0, theta_e = 0.0;
  double M_d__db_per_meter = 0.0, A_d0__db = 0.0;
  double A_ref__db = 0.0;
  int mode = 0;  // 1 line of sight, 2 diffraction, 3 troposcatter
  double A_fs__db = 0.0;
  double V_med__db = 0.0, Y_R__db = 0.0, Y_S__db = 0.0;
  double A__db = 0.0;  // basic transmission loss
};

// validate_inputs.cpp
ItmSetup PrepareSetup(const ItmParams& params);
int ValidateHeights(double h1__meter, double h2__meter, int& warnings);

// initialize.cpp
// Without tables, the ones needed are built for the call.
double MeanElevation(const ItmTerrain& terrain, const ProfileTables* tables = nullptr);
double SurfaceRefractivity(double N_0__n, double h_sys__meter);
double EffectiveCurvature(double N_s__n);
std::complex<double> GroundImpedance(double f__mhz, double epsilon, double sigma, int pol);

// The width of the vector loops of the horizon search and delta-h: the widest
// the processor has (four lanes with AVX2), or two lanes or one (on every
// x86-64 processor). The four-lane loops do a scalar computation's operations
// in its order in every lane, or only pick out candidates that the scalar
// code then judges, so the values are the same for every width; tests
// compare them.
enum class VectorWidth { kWidest, kNarrow };
// True when the processor runs the four-lane loops.
bool HasFourLanes();

// horizons.cpp
// The horizon points of one path, as a hint for the search on a path that
// shares most of its points (the next shortened profile): the hinted points
// are judged first, which lets the search pass over more of the profile; the
// result is the same with or without them. -1: no point (the horizon is the
// other end).
struct HorizonHints {
  int tx = -1;
  int rx = -1;
};
// With `hints`, its points are tried first and then replaced by this path's.
void FindHorizons(const ItmTerrain& terrain, double h1__meter, double h2__meter, double a_e__meter,
                  const ProfileTables* tables, double& theta1, double& theta2, double& dL1__meter,
                  double& dL2__meter, HorizonHints* hints = nullptr,
                  VectorWidth width = VectorWidth::kWidest);

// line_fit.cpp
void LineFit(const double* y, int N, double delta, double xa, double xb, double& yStart,
             double& yEnd);
// The same fit over the profile; windows that start within their own length
// of the profile's start take their sums from the tables' running sums.
void ProfileLineFit(const ItmTerrain& terrain, const ProfileTables& tables, double xa, double xb,
                    double& yStart, double& yEnd);
// The start value of a fit over a window that ends before the profile's end,
// kept for the next shortened profile whose window has the same whole-index
// ends (its value depends on nothing else).
struct FitStart {
  double ia = -1.0, ib = -1.0;  // -1: nothing kept
  double yStart = 0.0;
};
// ProfileLineFit's yStart, taken from `kept` when it holds this window.
double ProfileLineFitStart(const ItmTerrain& terrain, const ProfileTables& tables, double xa,
                           double xb, FitStart* kept);

// terrain_irregularity.cpp
double TerrainIrregularity(const ItmTerrain& terrain, double d_a__meter, double d_b__meter,
                           VectorWidth width = VectorWidth::kWidest);
// The same in three parts, which the per-point losses run over several
// paths, each part over all of them before the next: the stretch, its sample
// count and step (DeltaHStart); the samples and their line fit's sums, the
// only part that reads the heights (DeltaHSample, into `room`, which has
// space for kDeltaHRoom doubles and is used again by DeltaHEnd); the fit, the
// residuals' quantiles and delta-h (DeltaHEnd).
inline constexpr int kMaxQuantileRank = 25;  // p <= 25, so at most 10 p - 5 = 245 samples
// The samples, then twice their number for the quantiles' candidate lists.
inline constexpr int kDeltaHRoom = 3 * (10 * kMaxQuantileRank - 5);
struct DeltaHWork {
  double x_a = 0.0, step = 0.0, asymptote = 1.0;
  int p = 0, n = 0;  // n = 0: no stretch, delta-h is 0
  bool fourLanes = false;
  double a = 0.0, b = 0.0;  // the line fit's sums
  double* S = nullptr;      // the samples
};
void DeltaHStart(const ItmTerrain& terrain, double d_a__meter, double d_b__meter,
                 VectorWidth width, DeltaHWork& work);
void DeltaHSample(const ItmTerrain& terrain, DeltaHWork& work, double* room);
double DeltaHEnd(DeltaHWork& work);

// effective_heights.cpp
// Also gives the smooth-earth horizon distances of the effective heights.
// With `transmitterFit`, the transmitter's fit beyond line of sight is kept
// there for the next shortened profile.
void EffectiveHeights(const ItmTerrain& terrain, const ProfileTables& tables, double h1__meter,
                      double h2__meter, double a_e__meter, double d_a__meter, double d_b__meter,
                      ItmResult& r, FitStart* transmitterFit = nullptr);

// diffraction.cpp
struct DiffractionContext {
  double f__mhz, k__per_meter, a_e__meter, theta_e, dL1__meter, dL2__meter, dL__meter;
  double he1__meter, he2__meter, h1__meter, h2__meter, dLs__meter, delta_h__meter;
  double absZ_g;
  double fCbrt, fInvCbrt;  // f^(1/3), f^(-1/3)
  // The terms that do not depend on the distance (PrepareDiffraction): the
  // terminals' radii, height-gain arguments and values, the clutter term.
  double K1, K2, X1, X2, Fh1, Fh2, A_fo, heightFactor;
};
// The transmitter's terms of the three-radii method, kept for the next path
// whose transmitter horizon distance and effective height are the same
// doubles (the other inputs are the call's own: frequency, ground).
struct TerminalTerms {
  double dL__meter = std::numeric_limits<double>::quiet_NaN();  // never equal: nothing kept
  double he__meter = std::numeric_limits<double>::quiet_NaN();
  double K = 0.0, X = 0.0, Fh = 0.0;
};
// Fills in the distance-independent terms of the context; with `transmitter`,
// takes the transmitter's terms from it when they are for the same inputs,
// else computes them and keeps them there.
void PrepareDiffraction(DiffractionContext& c, TerminalTerms* transmitter = nullptr);
double TerrainDeltaH(double delta_h__meter, double x__meter);  // dh(x)
double SigmaH(double dh__meter);                                // sigma_h(v)
// Returns false when the smooth-earth term is undefined (X_0 <= 0).
bool DiffractionLoss(const DiffractionContext& c, double x__meter, double& A__db);

// line_of_sight.cpp
double LineOfSightReference(const DiffractionContext& c, const std::complex<double>& Z_g,
                            double M_d, double A_d0, double d__meter);

// troposcatter.cpp
double ScatterLoss(double x__meter, double k__per_meter, double N_s__n, double theta1, double theta2,
                   double theta_e, double a_e__meter, double dL1__meter, double dL2__meter,
                   double he1__meter, double he2__meter, double& H__db);

// reference_attenuation.cpp
// Takes the effective heights and their smooth-earth horizon distances from r.
void ReferenceAttenuation(const ItmSetup& s, double h1__meter, double h2__meter, ItmResult& r,
                          TerminalTerms* transmitter = nullptr);

// variability.cpp
double InverseComplementaryNormal(double q);
void FrequencyFactors(int climate, double k__per_meter, double& gMinus, double& gPlus);
void Variability(const ItmSetup& s, ItmResult& r);

// point_to_point.cpp: the whole computation for one path.
double SoftLimit(double x);  // x for x >= 0, else x (29 - x) / (29 - 10 x)
// What a path hands to the next path computed on the same thread, a shortened
// profile of the same link with the same set-up: its horizon points, the
// transmitter's fit and its diffraction terms. The next path uses them only to find its
// own values sooner or where its inputs are the same doubles, so its results
// are the same as without them.
struct PathHints {
  HorizonHints horizons;
  TerminalTerms transmitter;
  FitStart transmitterFit;
};
ItmResult PointToPoint(const ItmSetup& s, const ItmTerrain& terrain, double h1__meter,
                       double h2__meter, const ProfileTables* tables = nullptr,
                       PathHints* hints = nullptr);
// PointToPoint in its steps, for a caller that computes several paths and
// takes each step over all of them before the next: the paths are
// independent, so the processor overlaps one path's step with the next
// path's, where within one path the exponentials, logarithms and divisions
// wait on each other. Each step takes what the steps before it wrote into r;
// the steps after PathStart run only when it returned true, PathVariability
// only while r.error is 0 after ReferenceAttenuation. The hints pass from path
// to path within each step.
// Validation, mean elevation, refractivity, curvature and the distance.
bool PathStart(const ItmSetup& s, const ItmTerrain& terrain, double h1__meter, double h2__meter,
               const ProfileTables& tables, ItmResult& r);
void PathHorizons(const ItmTerrain& terrain, double h1__meter, double h2__meter,
                  const ProfileTables& tables, PathHints* hints, ItmResult& r);
void PathIrregularity(const ItmTerrain& terrain, double h1__meter, double h2__meter, ItmResult& r);
// PathIrregularity's first part (DeltaHStart over the path's analysed
// stretch); DeltaHSample and DeltaHEnd follow, the last giving delta-h.
void PathIrregularityStart(const ItmTerrain& terrain, double h1__meter, double h2__meter,
                           const ItmResult& r, DeltaHWork& work);
void PathHeights(const ItmTerrain& terrain, double h1__meter, double h2__meter,
                 const ProfileTables& tables, PathHints* hints, ItmResult& r);
// (ReferenceAttenuation between these two.) Free space, variability and the
// basic transmission loss.
void PathVariability(const ItmSetup& s, ItmResult& r);

}  // namespace ksvcalc::itm
