// The terrain model step by step against the intermediate values of the
// model's mathematical description: the five public examples (validation,
// mean elevation, refractivity, horizons, line fits, delta-h, effective
// heights, diffraction line, troposcatter with its carried frequency gain,
// variability), the per-point runs along example 1 with the smooth-earth
// override for paths well within line of sight, the validation table, the
// variability modes and the undefined smooth-earth case. Built from the
// model's sources directly, since these steps are not visible through the
// library's C interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "calc_lib.h"
#include "itm/cube_root.h"
#include "itm/exp_log.h"
#include "itm/itm.h"
#include "itm/log10.h"

using namespace ksvcalc::itm;

namespace {

struct Example {
  ItmParams p;
  double h1, h2;
  std::vector<double> z;
  double xi;
  ItmTerrain terrain() const { return ItmTerrain{z.data(), static_cast<int>(z.size()) - 1, xi}; }
};

std::vector<Example> LoadExamples() {
  const std::string dir = std::string(KSV_TEST_DATA) + "/itm/";
  const auto params = calctest::ReadCsvRows(dir + "p2p.csv", true);
  const auto profiles = calctest::ReadCsvRows(dir + "pfls.csv", false);
  std::vector<Example> out;
  for (size_t c = 0; c < params.size(); ++c) {
    const auto& r = params[c];
    Example e;
    e.h1 = r[0];
    e.h2 = r[1];
    e.p.epsilon = r[2];
    e.p.sigma__s_per_m = r[3];
    e.p.N_0__n = r[4];
    e.p.f__mhz = r[5];
    e.p.pol = static_cast<int>(r[6]);
    e.p.climate = static_cast<int>(r[7]);
    e.p.time__pct = r[8];
    e.p.location__pct = r[9];
    e.p.situation__pct = r[10];
    e.p.mdvar = static_cast<int>(r[11]);
    const auto& pf = profiles[c];
    const int np = static_cast<int>(pf[0]);
    e.xi = pf[1];
    e.z.assign(pf.begin() + 2, pf.begin() + 3 + np);
    out.push_back(e);
  }
  return out;
}

// Relative tolerance for values the description rounds to a number of
// significant digits.
void ExpectClose(double actual, double expected, double relTol, const char* what) {
  EXPECT_NEAR(actual, expected, std::max(std::fabs(expected) * relTol, 1e-9)) << what;
}

// The diffraction inputs of a finished run.
DiffractionContext ContextOf(const ItmResult& r, const ItmParams& p, double h1, double h2) {
  DiffractionContext c{};
  c.f__mhz = p.f__mhz;
  c.k__per_meter = p.f__mhz / 47.7;
  c.a_e__meter = r.a_e__meter;
  c.theta_e = r.theta_e;
  c.dL1__meter = r.dL1__meter;
  c.dL2__meter = r.dL2__meter;
  c.dL__meter = r.dL__meter;
  c.he1__meter = r.he1__meter;
  c.he2__meter = r.he2__meter;
  c.h1__meter = h1;
  c.h2__meter = h2;
  c.dLs__meter = r.dLs__meter;
  c.delta_h__meter = r.delta_h__meter;
  c.absZ_g = std::abs(GroundImpedance(p.f__mhz, p.epsilon, p.sigma__s_per_m, p.pol));
  c.fCbrt = std::cbrt(p.f__mhz);
  c.fInvCbrt = std::pow(p.f__mhz, -1.0 / 3.0);
  PrepareDiffraction(c);
  return c;
}

// The troposcatter loss of a finished run at x, with the carried gain H.
double ScatterOf(const ItmResult& r, const ItmParams& p, double x, double& H) {
  return ScatterLoss(x, p.f__mhz / 47.7, r.N_s__n, r.theta1, r.theta2, r.theta_e, r.a_e__meter,
                     r.dL1__meter, r.dL2__meter, r.he1__meter, r.he2__meter, H);
}

TEST(ItmSteps, Example1StepByStep) {
  const Example e = LoadExamples().at(0);
  const ItmSetup s = PrepareSetup(e.p);
  ASSERT_EQ(s.error, 0);
  const ItmTerrain t = e.terrain();

  // Preliminaries: mean elevation of the central part, refractivity, earth radius,
  // ground impedance (vertical).
  EXPECT_NEAR(MeanElevation(t), 67.5092826, 6e-7);
  const ItmResult r = PointToPoint(s, t, e.h1, e.h2);
  ASSERT_EQ(r.error, 0);
  EXPECT_NEAR(r.N_s__n, 298.8596236, 6e-7);
  EXPECT_NEAR(r.a_e__meter, 8459005.68, 0.005);
  EXPECT_NEAR(s.Z_g.real(), 0.249304565, 6e-10);
  EXPECT_NEAR(s.Z_g.imag(), -0.004829523, 6e-10);

  // Horizon search: horizons at points 543 and 3638.
  double th1, th2, dL1, dL2;
  FindHorizons(t, e.h1, e.h2, r.a_e__meter, nullptr, th1, th2, dL1, dL2);
  EXPECT_NEAR(th1, -0.004478765, 6e-10);
  EXPECT_NEAR(th2, -0.000486248, 6e-10);
  EXPECT_NEAR(dL1, 54288.0812, 6e-5);
  EXPECT_NEAR(dL2, 4099.1000, 6e-5);
  EXPECT_NEAR(dL1 / e.xi, 543.0, 1e-6);
  EXPECT_NEAR((r.d__meter - dL2) / e.xi, 3638.0, 1e-6);

  // Terrain irregularity: the analysed stretch and delta-h.
  const double d_a = std::min(15.0 * e.h1, 0.1 * dL1);
  const double d_b = r.d__meter - std::min(15.0 * e.h2, 0.1 * dL2);
  EXPECT_NEAR(d_a, 150.0, 1e-9);
  EXPECT_NEAR(d_b, 367804.2460, 6e-5);
  EXPECT_NEAR(TerrainIrregularity(t, d_a, d_b), 96.969711, 6e-7);
  EXPECT_NEAR(r.delta_h__meter, 96.969711, 6e-7);

  // Effective heights, obstructed path: the two separate line fits.
  double yStart, yEnd, unused;
  LineFit(t.z, t.np, t.xi__meter, d_a, 0.9 * dL1, yStart, unused);
  LineFit(t.z, t.np, t.xi__meter, r.d__meter - 0.9 * dL2, d_b, unused, yEnd);
  EXPECT_NEAR(yStart, 285.153501, 6e-7);
  EXPECT_NEAR(yEnd, 0.0, 6e-7);
  EXPECT_FALSE(r.caseA);
  EXPECT_NEAR(r.he1__meter, 43.750430, 6e-7);
  EXPECT_NEAR(r.he2__meter, 1.000000, 6e-7);

  // Derived geometry: the smooth-earth horizon distances come with the
  // effective heights.
  EXPECT_EQ(r.dLs1__meter, std::sqrt(2.0 * r.he1__meter * r.a_e__meter));
  EXPECT_EQ(r.dLs2__meter, std::sqrt(2.0 * r.he2__meter * r.a_e__meter));
  EXPECT_EQ(r.dLs__meter, r.dLs1__meter + r.dLs2__meter);
  EXPECT_NEAR(r.dLs__meter, 31319.2214, 6e-5);
  EXPECT_NEAR(r.dL__meter, 58387.1812, 6e-5);
  EXPECT_NEAR(r.theta_e, -0.004965013, 6e-10);

  // The diffraction line through d_3 and d_4.
  const DiffractionContext c = ContextOf(r, e.p, e.h1, e.h2);
  double A_3 = 0.0, A_4 = 0.0;
  ASSERT_TRUE(DiffractionLoss(c, 92266.9369, A_3));
  ASSERT_TRUE(DiffractionLoss(c, 160026.4483, A_4));
  EXPECT_NEAR(A_3, 41.224806, 6e-6);
  EXPECT_NEAR(A_4, 62.688939, 6e-6);
  ExpectClose(r.M_d__db_per_meter, 3.167693e-4, 6e-7, "M_d");
  EXPECT_NEAR(r.A_d0__db, 11.997473, 6e-6);

  // Troposcatter, d_6 first; its frequency gain is above 15 dB and is used again at d_5.
  double H = -1.0;
  const double A_6 = ScatterOf(r, e.p, r.dL__meter + 400000.0, H);
  EXPECT_NEAR(H, 17.838957, 6e-6);
  const double A_5 = ScatterOf(r, e.p, r.dL__meter + 200000.0, H);
  EXPECT_NEAR(H, 17.838957, 6e-6);
  EXPECT_NEAR(A_5, 75.346822, 6e-6);
  EXPECT_NEAR(A_6, 87.765145, 6e-6);
  EXPECT_NEAR(r.A_ref__db, 82.141636, 6e-6);
  EXPECT_EQ(r.mode, 3);
  EXPECT_NEAR(r.A_fs__db, 130.997246, 6e-6);

  // Variability: deviates after the mobile-mode substitution, variability terms.
  EXPECT_NEAR(s.z_T, 2.378e-7, 6e-10);
  EXPECT_EQ(s.z_L, s.z_T);
  EXPECT_NEAR(s.z_S, 0.738597, 6e-7);
  EXPECT_NEAR(r.V_med__db, 1.756617, 6e-6);
  EXPECT_NEAR(r.Y_R__db, 1.47e-6, 6e-9);
  EXPECT_NEAR(r.Y_S__db, 3.727474, 6e-6);
  EXPECT_NEAR(r.A__db - r.A_fs__db, 76.657543, 6e-6);
  EXPECT_NEAR(r.A__db, 207.654789, 6e-6);
  EXPECT_EQ(r.warnings, 0);
}

TEST(ItmSteps, AllFiveExamples) {
  struct Row {
    double Ns, d, dL1, dL2, th1, th2, dh, he1, he2, Md, Ad0;
    int mode;
    double Aref, Afs, Vmed, YR, YS, A;
    int warnings;
  };
  const Row rows[5] = {
      {298.859624, 367819.246, 54288.081, 4099.100, -0.00447877, -0.00048625, 96.969711, 43.750430,
       1.000000, 3.167693e-4, 11.997473, 3, 82.141636, 130.997246, 1.756617, 0.000001, 3.727474,
       207.654789, 0},
      {277.330622, 7777.301, 2991.270, 598.254, 0.11256923, 0.06372136, 815.222654, 23.121079,
       15.578091, 2.358301e-4, 61.728764, 1, 59.261078, 103.891403, 0.009099, 0.153365, 5.886282,
       157.103735, 0x0400},
      {295.690738, 27988.887, 15393.888, 9696.150, 0.02031348, 0.01451955, 379.994464, 37.736171,
       12.531573, 2.983570e-4, 52.284548, 1, 58.325898, 121.302417, -0.542331, 1.641351, 0.000002,
       178.529293, 0},
      {299.196436, 28606.354, 23705.265, 4901.089, 0.00289758, -0.00130699, 33.324733, 9.925859,
       14.434656, 6.758912e-4, 16.324253, 2, 35.659035, 136.543011, 0.501115, -3.940531, -7.614120,
       183.255581, 0},
      {298.599127, 25465.637, 99.865, 99.865, 0.02275472, 0.11383800, 109.279788, 1.500000, 10.000000,
       8.522847e-4, 64.222652, 2, 85.926625, 139.458744, -0.310193, 1.627179, 5.160713, 218.907670,
       0x0200 | 0x0400},
  };
  const auto examples = LoadExamples();
  ASSERT_EQ(examples.size(), 5u);
  for (int c = 0; c < 5; ++c) {
    SCOPED_TRACE("example " + std::to_string(c + 1));
    const Example& e = examples[c];
    const Row& w = rows[c];
    const ItmResult r = PointToPoint(PrepareSetup(e.p), e.terrain(), e.h1, e.h2);
    ASSERT_EQ(r.error, 0);
    EXPECT_NEAR(r.N_s__n, w.Ns, 6e-7);
    EXPECT_NEAR(r.d__meter, w.d, 6e-4);
    EXPECT_NEAR(r.dL1__meter, w.dL1, 6e-4);
    EXPECT_NEAR(r.dL2__meter, w.dL2, 6e-4);
    EXPECT_NEAR(r.theta1, w.th1, 6e-9);
    EXPECT_NEAR(r.theta2, w.th2, 6e-9);
    EXPECT_NEAR(r.delta_h__meter, w.dh, 6e-7);
    EXPECT_FALSE(r.caseA);
    EXPECT_NEAR(r.he1__meter, w.he1, 6e-7);
    EXPECT_NEAR(r.he2__meter, w.he2, 6e-7);
    ExpectClose(r.M_d__db_per_meter, w.Md, 6e-7, "M_d");
    EXPECT_NEAR(r.A_d0__db, w.Ad0, 6e-6);
    EXPECT_EQ(r.mode, w.mode);
    EXPECT_NEAR(r.A_ref__db, w.Aref, 6e-6);
    EXPECT_NEAR(r.A_fs__db, w.Afs, 6e-6);
    EXPECT_NEAR(r.V_med__db, w.Vmed, 6e-6);
    EXPECT_NEAR(r.Y_R__db, w.YR, 6e-6);
    EXPECT_NEAR(r.Y_S__db, w.YS, 6e-6);
    EXPECT_NEAR(r.A__db, w.A, 6e-6);
    EXPECT_EQ(r.warnings, w.warnings);
  }
}

// Example 4 reaches the troposcatter function with frequency gains below
// 15 dB: both distances are computed, the d_6 value is not carried over.
TEST(ItmSteps, Example4TroposcatterDetails) {
  const Example e = LoadExamples().at(3);
  const ItmSetup s = PrepareSetup(e.p);
  const ItmResult r = PointToPoint(s, e.terrain(), e.h1, e.h2);
  ASSERT_EQ(r.error, 0);
  double H = -1.0;
  const double A_6 = ScatterOf(r, e.p, r.dL__meter + 400000.0, H);
  EXPECT_NEAR(H, 0.005922, 6e-7);
  EXPECT_NEAR(A_6, 84.777759, 6e-6);
  const double A_5 = ScatterOf(r, e.p, r.dL__meter + 200000.0, H);
  EXPECT_NEAR(H, 0.051217, 6e-7);
  EXPECT_NEAR(A_5, 73.356555, 6e-6);
  EXPECT_EQ(r.mode, 2);  // d_x = 71 km lies beyond the path
}

// Per-point runs along example 1: the values of the description, and the
// points where the smooth-earth override (case A) applies.
TEST(ItmSteps, Example1PerPointRuns) {
  const Example e = LoadExamples().at(0);
  const ItmSetup s = PrepareSetup(e.p);
  struct Row {
    int i;
    double A, Aref;
    int mode;
    double dh, Ns;
    int warnings;
  };
  const Row rows[] = {
      {1, 57.736477, 1.775092, 1, 0.0, 291.153686, 0x0040},
      {2, 64.513055, 4.076228, 1, 0.0, 291.269630, 0x0040},
      {10, 77.961300, 2.565726, 1, 39.983201, 292.190560, 0x0040},
      {100, 126.271311, 32.181237, 1, 126.255300, 292.331931, 0},
      {500, 135.812763, 27.306994, 2, 78.965532, 294.394013, 0},
      {1000, 171.251405, 57.933174, 2, 87.402671, 295.263972, 0x0400},
      {2000, 209.971721, 92.368329, 3, 109.508448, 297.204252, 0x0400},
      {3679, 207.654789, 82.141636, 3, 96.969711, 298.859624, 0},
  };
  for (const Row& w : rows) {
    SCOPED_TRACE("point " + std::to_string(w.i));
    const ItmResult r = PointToPoint(s, ItmTerrain{e.z.data(), w.i, e.xi}, e.h1, e.h2);
    ASSERT_EQ(r.error, 0);
    EXPECT_NEAR(r.A__db, w.A, 6e-6);
    EXPECT_NEAR(r.A_ref__db, w.Aref, 6e-6);
    EXPECT_EQ(r.mode, w.mode);
    EXPECT_NEAR(r.delta_h__meter, w.dh, 6e-7);
    EXPECT_NEAR(r.N_s__n, w.Ns, 6e-7);
    EXPECT_EQ(r.warnings, w.warnings);
  }

  // Case A worked example, i = 10.
  const ItmTerrain t10{e.z.data(), 10, e.xi};
  EXPECT_NEAR(MeanElevation(t10), 281.000526, 6e-7);
  const ItmResult r = PointToPoint(s, t10, e.h1, e.h2);
  EXPECT_NEAR(r.a_e__meter, 8358881.40, 0.005);
  double th1, th2, dL1, dL2;
  FindHorizons(t10, e.h1, e.h2, r.a_e__meter, nullptr, th1, th2, dL1, dL2);
  EXPECT_EQ(dL1, r.d__meter);  // no interior horizon
  EXPECT_EQ(dL2, r.d__meter);
  EXPECT_NEAR(th1, -0.06937336, 6e-9);
  EXPECT_NEAR(th2, 0.06925375, 6e-9);
  EXPECT_NEAR(TerrainIrregularity(t10, 99.97805, 984.7805), 39.983201, 6e-7);
  EXPECT_TRUE(r.caseA);
  EXPECT_NEAR(r.he1__meter, 16.837234, 6e-7);
  EXPECT_NEAR(r.he2__meter, 9.250200, 6e-7);
  EXPECT_NEAR(r.dL1__meter, 15061.805, 6e-4);
  EXPECT_NEAR(r.dL2__meter, 10751.288, 6e-4);
  EXPECT_NEAR(r.theta1, -0.00183069, 6e-9);
  EXPECT_NEAR(r.theta2, -0.00116031, 6e-9);
  EXPECT_NEAR(r.dLs__meter, 29212.932, 6e-4);
  ExpectClose(r.M_d__db_per_meter, 3.220971e-4, 6e-7, "M_d");
  EXPECT_NEAR(r.A_d0__db, 15.354845, 6e-6);
  EXPECT_EQ(r.mode, 1);
  EXPECT_NEAR(r.A_ref__db, 2.565726, 6e-6);
  EXPECT_NEAR(r.A__db, 77.961300, 6e-6);

  // Case A occurs at exactly 36 of the 3679 points.
  std::set<int> expected;
  for (auto [a, b] : {std::pair{1, 19}, {31, 35}, {70, 74}, {193, 196}, {541, 543}})
    for (int i = a; i <= b; ++i) expected.insert(i);
  std::set<int> found;
  ProfileTables cache;
  cache.Build(e.terrain());
  for (int i = 1; i <= 3679; ++i) {
    const ItmResult ri = PointToPoint(s, ItmTerrain{e.z.data(), i, e.xi}, e.h1, e.h2, &cache);
    ASSERT_EQ(ri.error, 0) << i;
    if (ri.caseA) found.insert(i);
  }
  EXPECT_EQ(found, expected);
}

// The standard normal deviate is the rational approximation, not the exact
// inverse.
TEST(ItmSteps, DeviatesAreTheRationalApproximation) {
  EXPECT_NEAR(InverseComplementaryNormal(0.5), 2.378e-7, 6e-10);
  EXPECT_NEAR(InverseComplementaryNormal(0.1), 1.281729, 6e-7);
  EXPECT_NEAR(InverseComplementaryNormal(0.9), -1.281729, 6e-7);
}

// Validation in the model's order: warnings collected, the first error ends.
TEST(ItmSteps, ValidationTable) {
  struct Case {
    const char* what;
    double h1, h2;
    int climate;
    double N0, f;
    int pol;
    double eps, sigma;
    int mdvar;
    double time, loc, sit;
    int error, warnings;
  };
  const Case cases[] = {
      {"all usable", 10, 10, 5, 301, 300, 1, 15, 0.005, 1, 50, 50, 50, 0, 0},
      {"tx low warn", 0.9, 10, 5, 301, 300, 1, 15, 0.005, 1, 50, 50, 50, 0, 0x0001},
      {"tx 0.5 passes", 0.5, 10, 5, 301, 300, 1, 15, 0.005, 1, 50, 50, 50, 0, 0x0001},
      {"tx below 0.5", 0.49, 10, 5, 301, 300, 1, 15, 0.005, 1, 50, 50, 50, 1000, 0x0001},
      {"tx high warn", 1001, 10, 5, 301, 300, 1, 15, 0.005, 1, 50, 50, 50, 0, 0x0001},
      {"tx above 3000", 3001, 10, 5, 301, 300, 1, 15, 0.005, 1, 50, 50, 50, 1000, 0x0001},
      {"rx 3000 passes", 10, 3000, 5, 301, 300, 1, 15, 0.005, 1, 50, 50, 50, 0, 0x0002},
      {"rx below 0.5", 10, 0.4, 5, 301, 300, 1, 15, 0.005, 1, 50, 50, 50, 1001, 0x0002},
      {"climate 0", 10, 10, 0, 301, 300, 1, 15, 0.005, 1, 50, 50, 50, 1002, 0},
      {"climate 8", 10, 10, 8, 301, 300, 1, 15, 0.005, 1, 50, 50, 50, 1002, 0},
      {"N0 249", 10, 10, 5, 249, 300, 1, 15, 0.005, 1, 50, 50, 50, 1008, 0},
      {"N0 401", 10, 10, 5, 401, 300, 1, 15, 0.005, 1, 50, 50, 50, 1008, 0},
      {"f 39 warn", 10, 10, 5, 301, 39, 1, 15, 0.005, 1, 50, 50, 50, 0, 0x0004},
      {"f 20 passes", 10, 10, 5, 301, 20, 1, 15, 0.005, 1, 50, 50, 50, 0, 0x0004},
      {"f 20001", 10, 10, 5, 301, 20001, 1, 15, 0.005, 1, 50, 50, 50, 1009, 0x0004},
      {"pol 2", 10, 10, 5, 301, 300, 2, 15, 0.005, 1, 50, 50, 50, 1010, 0},
      {"eps below 1", 10, 10, 5, 301, 300, 1, 0.99, 0.005, 1, 50, 50, 50, 1011, 0},
      {"eps 1 vertical", 10, 10, 5, 301, 300, 1, 1, 0.005, 1, 50, 50, 50, 0, 0},
      {"eps 1 horizontal", 10, 10, 5, 301, 300, 0, 1, 0.005, 1, 50, 50, 50, 1013, 0},
      {"sigma 0", 10, 10, 5, 301, 300, 1, 15, 0, 1, 50, 50, 50, 1012, 0},
      {"mdvar 4", 10, 10, 5, 301, 300, 1, 15, 0.005, 4, 50, 50, 50, 1014, 0},
      {"mdvar 33", 10, 10, 5, 301, 300, 1, 15, 0.005, 33, 50, 50, 50, 0, 0},
      {"mdvar 34", 10, 10, 5, 301, 300, 1, 15, 0.005, 34, 50, 50, 50, 1014, 0},
      {"mdvar 40", 10, 10, 5, 301, 300, 1, 15, 0.005, 40, 50, 50, 50, 1014, 0},
      {"mdvar -1", 10, 10, 5, 301, 300, 1, 15, 0.005, -1, 50, 50, 50, 1014, 0},
      {"situation 0", 10, 10, 5, 301, 300, 1, 15, 0.005, 1, 50, 50, 0, 1005, 0},
      {"time 100", 10, 10, 5, 301, 300, 1, 15, 0.005, 1, 100, 50, 50, 1003, 0},
      {"location 0", 10, 10, 5, 301, 300, 1, 15, 0.005, 1, 50, 0, 50, 1004, 0},
      {"situation before time", 10, 10, 5, 301, 300, 1, 15, 0.005, 1, 0, 50, 100, 1005, 0},
      {"deviate beyond 3.1", 10, 10, 5, 301, 300, 1, 15, 0.005, 1, 0.05, 50, 50, 0, 0x2000},
  };
  std::vector<double> z(11, 100.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ItmParams p;
    p.climate = c.climate;
    p.N_0__n = c.N0;
    p.f__mhz = c.f;
    p.pol = c.pol;
    p.epsilon = c.eps;
    p.sigma__s_per_m = c.sigma;
    p.mdvar = c.mdvar;
    p.time__pct = c.time;
    p.location__pct = c.loc;
    p.situation__pct = c.sit;
    const ItmResult r = PointToPoint(PrepareSetup(p), ItmTerrain{z.data(), 10, 1000.0}, c.h1, c.h2);
    EXPECT_EQ(r.error, c.error);
    // Only the validation bits; the path itself adds its own.
    EXPECT_EQ(r.warnings & (0x0001 | 0x0002 | 0x0004 | 0x2000), c.warnings);
    if (c.error == 0) {
      EXPECT_TRUE(std::isfinite(r.A__db));
    }
  }
}

// Surface refractivity from the path's own mean elevation: a warning below
// 250, errors outside 150..400 (the model alone; the library clamps instead).
TEST(ItmSteps, SurfaceRefractivityFromThePathsElevation) {
  struct Case {
    double elevation;
    int error, warnBit;
  };
  // N_s = 301 exp(-h / 9460): 250 at 1757 m, 150 at 6591 m, 400 at -2690 m.
  const Case cases[] = {{0.0, 0, 0}, {1800.0, 0, 0x4000}, {6700.0, 1021, 0}, {-2700.0, 1022, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elevation);
    std::vector<double> z(21, c.elevation);
    ItmParams p;
    p.mdvar = 1;
    const ItmResult r = PointToPoint(PrepareSetup(p), ItmTerrain{z.data(), 20, 500.0}, 10.0, 10.0);
    EXPECT_EQ(r.error, c.error);
    if (c.error == 0) {
      EXPECT_EQ(r.warnings & 0x4000, c.warnBit);
    }
  }
}

// The four modes of variability, with and without the eliminations, against
// the combination rules written out from the description, on example 1's
// geometry (continental temperate climate).
TEST(ItmSteps, VariabilityModesCombine) {
  const Example e = LoadExamples().at(0);
  const ItmResult geometry = PointToPoint(PrepareSetup(e.p), e.terrain(), e.h1, e.h2);
  ASSERT_EQ(geometry.error, 0);
  // From the description's step values for this path: sigma_S, sigma_T+
  // (z_T between 0 and z_D = 1.282 takes sigma_T+), V_med.
  const double sigmaS = 5.046695, sigmaTp = 6.189552, Vmed = 1.756617;
  const double k = e.p.f__mhz / 47.7;
  const double kdh = k * geometry.delta_h__meter * (1 - 0.8 * std::exp(-geometry.d__meter / 50000.0));
  const double sigmaL = 10 * kdh / (kdh + 13);
  const double pTime = 30, pLoc = 20, pSit = 40;  // deviates 0.52 .. 0.84, all below z_D
  for (int mdvar : {0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33}) {
    SCOPED_TRACE("mode " + std::to_string(mdvar));
    ItmParams p = e.p;
    p.mdvar = mdvar;
    p.time__pct = pTime;
    p.location__pct = pLoc;
    p.situation__pct = pSit;
    const ItmSetup s = PrepareSetup(p);
    ASSERT_EQ(s.error, 0);
    ItmResult r = geometry;
    Variability(s, r);

    const int md = mdvar % 10;
    const bool elimS = mdvar >= 20, elimL = (mdvar % 20) >= 10;
    const double zS = InverseComplementaryNormal(pSit / 100);
    double zT = InverseComplementaryNormal(pTime / 100), zL = InverseComplementaryNormal(pLoc / 100);
    if (md == 0) zT = zL = zS;
    if (md == 1) zL = zS;
    if (md == 2) zL = zT;
    const double sS = elimS ? 0 : sigmaS, sL = elimL ? 0 : sigmaL, sT = sigmaTp;
    const double YT = sT * zT, YL = sL * zL;
    const double Yst = sS * sS + YT * YT / (7.8 + zS * zS) + YL * YL / (24 + zS * zS);
    double YR = 0, YS = 0;
    switch (md) {
      case 0: YR = 0; YS = std::sqrt(sT * sT + sL * sL + Yst) * zS; break;
      case 1: YR = YT; YS = std::sqrt(sL * sL + Yst) * zS; break;
      case 2: YR = std::sqrt(sT * sT + sL * sL) * zT; YS = std::sqrt(Yst) * zS; break;
      default: YR = YT + YL; YS = std::sqrt(Yst) * zS; break;
    }
    EXPECT_NEAR(r.V_med__db, Vmed, 6e-6);
    EXPECT_NEAR(r.Y_R__db, YR, 2e-5);
    EXPECT_NEAR(r.Y_S__db, YS, 2e-5);
  }
}

// The climate curves of all seven climates (median, time variability below
// and above the median, the ducting tail beyond z_D), written out from the
// model's tables, against the variability of one path in accidental mode
// (Y_R = sigma_T z_T), at three percentages of time.
TEST(ItmSteps, ClimateCurvesOfAllSevenClimates) {
  struct Curve {
    double c1, c2, x1, x2, x3;
  };
  // Columns 1 equatorial .. 7 maritime temperate over sea.
  const Curve V[7] = {{-9.67, 12.7, 144900, 190300, 133800}, {-0.62, 9.19, 228900, 205200, 143600},
                      {1.26, 15.5, 262600, 185200, 99800},   {-9.21, 9.05, 84100, 101100, 98600},
                      {-0.62, 9.19, 228900, 205200, 143600}, {-0.39, 2.86, 141700, 315900, 167400},
                      {3.15, 857.9, 2222000, 164800, 116300}};
  const Curve TM[7] = {{2.13, 159.5, 762200, 123600, 94500},  {2.66, 7.67, 100400, 172500, 136400},
                       {6.11, 6.65, 138200, 242200, 178600},  {1.98, 13.11, 139100, 132700, 193500},
                       {2.68, 7.16, 93700, 186800, 133500},   {6.86, 10.38, 187800, 169600, 108900},
                       {8.51, 169.8, 609800, 119900, 106600}};
  const Curve TP[7] = {{2.11, 102.3, 636900, 134800, 95600},  {6.87, 15.53, 138700, 143700, 98600},
                       {10.08, 9.60, 165300, 225700, 129700}, {3.68, 159.3, 464400, 93100, 94200},
                       {4.75, 8.12, 93200, 135900, 113400},   {8.58, 13.97, 216000, 152000, 122700},
                       {8.43, 8.19, 136200, 188500, 122900}};
  const double gm[7][3] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0.92, 0.25, 1.77}, {1, 0, 0}, {1, 0, 0}};
  const double gp[7][3] = {{1, 0, 0}, {0.93, 0.31, 2.00}, {1, 0, 0}, {0.93, 0.19, 1.79},
                           {0.93, 0.31, 2.00}, {1, 0, 0}, {1, 0, 0}};
  const double CD[7] = {1.224, 0.801, 1.380, 1.000, 1.224, 1.518, 1.518};
  const double zD[7] = {1.282, 2.161, 1.282, 20.0, 1.282, 1.282, 1.282};
  const auto Cv = [](const Curve& c, double de) {
    const double u = (de - c.x2) / c.x3, v = de / c.x1;
    return (c.c1 + c.c2 / (1 + u * u)) * v * v / (1 + v * v);
  };

  const Example e = LoadExamples().at(1);  // 7.8 km, line of sight
  for (double f : {100.0, 2000.0}) {
    for (int climate = 1; climate <= 7; ++climate) {
      for (double time : {90.0, 30.0, 0.5}) {  // z_T < 0, between 0 and z_D, above z_D (but climate 4)
        SCOPED_TRACE("f " + std::to_string(f) + " climate " + std::to_string(climate) + " time " +
                     std::to_string(time));
        ItmParams p = e.p;
        p.f__mhz = f;
        p.climate = climate;
        p.mdvar = 21;  // accidental, situation variability eliminated
        p.time__pct = time;
        const ItmSetup s = PrepareSetup(p);
        const ItmResult r = PointToPoint(s, e.terrain(), e.h1, e.h2);
        ASSERT_EQ(r.error, 0);
        const int c = climate - 1;
        const double k = f / 47.7;
        const double dex = std::sqrt(18e6 * r.he1__meter) + std::sqrt(18e6 * r.he2__meter) + std::cbrt(575.7e12 / k);
        const double de = r.d__meter < dex ? 130000 * r.d__meter / dex : 130000 + r.d__meter - dex;
        const double qf = std::log(0.133 * k);
        const double gMinus = gm[c][0] + gm[c][1] / ((gm[c][2] * qf) * (gm[c][2] * qf) + 1);
        const double gPlus = gp[c][0] + gp[c][1] / ((gp[c][2] * qf) * (gp[c][2] * qf) + 1);
        const double sTm = Cv(TM[c], de) * gMinus, sTp = Cv(TP[c], de) * gPlus;
        const double sTD = CD[c] * sTp, tD = (sTp - sTD) * zD[c];
        const double zT = InverseComplementaryNormal(time / 100);
        const double sigmaT = zT < 0 ? sTm : zT <= zD[c] ? sTp : sTD + tD / zT;
        EXPECT_NEAR(r.V_med__db, Cv(V[c], de), 1e-9);
        EXPECT_NEAR(r.Y_R__db, sigmaT * zT, 1e-9);
      }
    }
  }
}

// Low frequency and low antennas: the troposcatter function has no value
// (1001, its gain left unchanged) and the path beyond the horizon stays in
// diffraction along the diffraction line, however long.
TEST(ItmSteps, TroposcatterWithoutAValueKeepsTheDiffractionLine) {
  ItmParams p;
  p.f__mhz = 20.0;
  p.pol = 0;
  p.mdvar = 1;
  std::vector<double> z(801, 10.0);
  const ItmResult r = PointToPoint(PrepareSetup(p), ItmTerrain{z.data(), 800, 1000.0}, 1.0, 1.0);
  ASSERT_EQ(r.error, 0);
  double H = -1.0;
  EXPECT_EQ(ScatterOf(r, p, r.dL__meter + 400000.0, H), 1001.0);
  EXPECT_EQ(H, -1.0);
  EXPECT_EQ(ScatterOf(r, p, r.dL__meter + 200000.0, H), 1001.0);
  EXPECT_GT(r.d__meter, r.dLs__meter);
  EXPECT_EQ(r.mode, 2);
  EXPECT_NEAR(r.A_ref__db, std::max(0.0, r.M_d__db_per_meter * r.d__meter + r.A_d0__db), 1e-9);
  EXPECT_NE(r.warnings & 0x0004, 0);  // 20 MHz is below the model's 40 MHz
}

// Low frequency, vertical polarization over sea water and a high antenna
// with a short horizon: the smooth-earth term is undefined (X_0 < 0). The
// model then takes A_ref = 0 and goes on; the loss is finite.
TEST(ItmSteps, UndefinedSmoothEarthTermGivesZeroReferenceAttenuation) {
  ItmParams p;
  p.f__mhz = 71.793611729943166;
  p.pol = 1;
  p.epsilon = 80;
  p.sigma__s_per_m = 5;
  p.climate = 7;
  p.mdvar = 1;
  std::vector<double> z(18, 0.0);
  z[1] = 383.0;
  const ItmResult r = PointToPoint(PrepareSetup(p), ItmTerrain{z.data(), 17, 347.0}, 352.5, 50.4);
  ASSERT_EQ(r.error, 0);
  const DiffractionContext c = ContextOf(r, p, 352.5, 50.4);
  const double d_3 = std::max(r.dLs__meter, r.dL__meter + 5 * std::cbrt(r.a_e__meter * r.a_e__meter / p.f__mhz));
  double A_3 = 0.0;
  ASSERT_FALSE(DiffractionLoss(c, d_3, A_3));
  EXPECT_LT(r.d__meter, r.dLs__meter);
  EXPECT_EQ(r.A_ref__db, 0.0);
  EXPECT_EQ(r.mode, 1);
  EXPECT_TRUE(std::isfinite(r.A__db));
  EXPECT_NE(r.warnings & 0x0200, 0);  // the warnings of the geometry are still set
}

}  // namespace

namespace {

// The horizon search as one plain scan from the transmitter, strict
// comparisons, running distances by repeated addition and subtraction.
void PlainHorizons(const ItmTerrain& t, double h1, double h2, double a_e, double& theta1,
                   double& theta2, double& dL1, double& dL2) {
  const double d = t.np * t.xi__meter;
  const double z_tx = t.z[0] + h1, z_rx = t.z[t.np] + h2;
  theta1 = (z_rx - z_tx) / d - d / (2.0 * a_e);
  theta2 = (z_tx - z_rx) / d - d / (2.0 * a_e);
  dL1 = dL2 = d;
  double s = 0.0, tr = d;
  for (int j = 1; j < t.np; ++j) {
    s += t.xi__meter;
    tr -= t.xi__meter;
    const double elTx = (t.z[j] - z_tx) / s - s / (2.0 * a_e);
    const double elRx = (t.z[j] - z_rx) / tr - tr / (2.0 * a_e);
    if (elTx > theta1) {
      theta1 = elTx;
      dL1 = s;
    }
    if (elRx > theta2) {
      theta2 = elRx;
      dL2 = tr;
    }
  }
}

}  // namespace

// The model's cube root is the library's: within rounding over the whole
// range of normal numbers (to the bit with the GNU C library), and the
// library's own value for zero, negative, subnormal, infinite and NaN
// arguments.
TEST(ItmSteps, CubeRootIsTheLibraryCubeRoot) {
  std::mt19937_64 rng(17);
  std::uniform_real_distribution<double> mantissa(1.0, 2.0);
  for (int c = 0; c < 200000; ++c) {
    const double x = std::ldexp(mantissa(rng), static_cast<int>(rng() % 2040) - 1020);
    const double expected = std::cbrt(x);
    ASSERT_NEAR(CubeRoot(x), expected, 4e-16 * expected) << x;
  }
  for (double x : {1.0, 8.0, 27.0, 0.125, 1e-300, 1e300, 6371000.0, 1.1754943508222875e-38}) {
    EXPECT_NEAR(CubeRoot(x), std::cbrt(x), 4e-16 * std::cbrt(x)) << x;
  }
  for (double x : {0.0, -0.0, -8.0, 4.9406564584124654e-324, 2.2250738585072009e-308,
                   std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(CubeRoot(x), std::cbrt(x)) << x;
  }
  EXPECT_TRUE(std::isnan(CubeRoot(std::numeric_limits<double>::quiet_NaN())));
}

// Running sums written in runs of equal rounding are the additions one by one,
// to the bit: spacings with few and with many significant bits, across
// binades, rounding ties included.
// The model's common logarithm differs from the library's by rounding only,
// over the range of its arguments (distances, frequencies, gains), and is
// exact at 1.
TEST(ItmSteps, CommonLogarithmIsTheLibrarysWithinRounding) {
  EXPECT_EQ(Log10(1.0), 0.0);
  const double values[] = {1e-12, 3.7e-5, 0.02, 0.5, 0.999999, 1.000001, 2.0, 10.0, 47.7,
                           1000.0, 5.76, 31319.2214, 4.0e5, 1e7, 6.37e6, 1e300};
  for (double x : values)
    EXPECT_NEAR(Log10(x), std::log10(x), 8e-16 * std::fabs(std::log10(x))) << x;
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> exponent(-20.0, 20.0);
  for (int k = 0; k < 2000; ++k) {
    const double x = std::pow(10.0, exponent(rng));
    EXPECT_NEAR(Log10(x), std::log10(x), 8e-16 * std::fabs(std::log10(x))) << x;
  }
}

TEST(ItmSteps, RepeatedAdditionIsTheRunningSum) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int c = 0; c < 3000; ++c) {
    double xi = 0.001 * std::pow(2e6, u(rng));
    if (c % 3 == 0) xi = std::ldexp(1.0 + static_cast<double>(rng() % 1024) / 1024.0, -3 + static_cast<int>(rng() % 10));
    if (c % 5 == 0) xi = 90.0 * 1200.0 / static_cast<double>(1 + rng() % 3000);
    const int n = 1 + static_cast<int>(rng() % 4000);
    const bool down = c % 2 == 0;
    const double start = down ? n * xi : 0.0;
    const double step = down ? -xi : xi;
    const int count = down ? n - 1 : n;
    if (count < 1) continue;
    std::vector<double> out(count);
    RepeatedAddition(start, step, count, out.data());
    double v = start;
    for (int k = 0; k < count; ++k) {
      v += step;
      ASSERT_EQ(out[k], v) << "spacing " << xi << ", addition " << k + 1;
    }
  }
}

// The block-skipping horizon search finds the plain scan's horizons to the
// bit, with and without the shared tables of a longer profile (and their
// transmitter angles), with and without hinted points (another path's
// horizons, arbitrary points, points out of range), on rough, flat and
// stepped terrain (equal angles) and at block boundaries.
TEST(ItmSteps, HorizonSearchMatchesThePlainScan) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int c = 0; c < 200; ++c) {
    const int n = (c % 4 == 0) ? 1 + c % 40 : 2 + static_cast<int>(u(rng) * 1500);
    const double xi = (c % 3 == 0) ? 25.0 : 10.0 + u(rng) * 500.0;
    std::vector<double> z(n + 1);
    for (int j = 0; j <= n; ++j) {
      switch (c % 3) {
        case 0: z[j] = 100.0; break;                             // flat
        case 1: z[j] = 50.0 * std::floor(j / 20.0) + 3.0; break;  // steps
        default: z[j] = 300.0 * std::sin(j * 0.02 * u(rng)) + 200.0 * u(rng); break;
      }
    }
    const double h1 = 0.5 + u(rng) * 100.0, h2 = 0.5 + u(rng) * 100.0;
    ProfileTables tables;
    tables.Build(ItmTerrain{z.data(), n, xi});
    ProfileTables withAngles = tables;
    withAngles.BuildTransmitterAngles(ItmTerrain{z.data(), n, xi}, z[0] + h1);
    HorizonHints previous;  // the last search's horizon points
    for (int i : {n, std::max(1, n / 2), std::max(1, n - 17), std::max(1, n - 18)}) {
      const ItmTerrain t{z.data(), i, xi};
      const double a_e = 6.0e6 + u(rng) * 6.0e6;
      double e1, e2, eL1, eL2;
      PlainHorizons(t, h1, h2, a_e, e1, e2, eL1, eL2);
      const HorizonHints arbitrary{static_cast<int>(u(rng) * (i + 3)) - 1,
                                   static_cast<int>(u(rng) * (i + 3)) - 1};
      const ProfileTables* tableChoices[] = {nullptr, &tables, &withAngles};
      const HorizonHints* hintChoices[] = {nullptr, &previous, &arbitrary};
      HorizonHints found;
      // Every table, hint and vector width (the four-lane candidate masks and
      // the plain loops).
      for (int v = 0; v < 18; ++v) {
        HorizonHints hints = hintChoices[v % 3] != nullptr ? *hintChoices[v % 3] : HorizonHints{};
        double g1, g2, gL1, gL2;
        FindHorizons(t, h1, h2, a_e, tableChoices[v / 3 % 3], g1, g2, gL1, gL2,
                     hintChoices[v % 3] != nullptr ? &hints : nullptr,
                     v < 9 ? VectorWidth::kWidest : VectorWidth::kNarrow);
        SCOPED_TRACE("case " + std::to_string(c) + ", " + std::to_string(i) + " intervals, variant " +
                     std::to_string(v));
        EXPECT_EQ(g1, e1);
        EXPECT_EQ(g2, e2);
        EXPECT_EQ(gL1, eL1);
        EXPECT_EQ(gL2, eL2);
        if (hintChoices[v % 3] != nullptr) found = hints;
      }
      // The hints handed back are this path's horizon points (-1: none).
      EXPECT_EQ(found.tx >= 1, eL1 < i * xi);
      EXPECT_EQ(found.rx >= 1, eL2 < i * xi);
      previous = found;
    }
  }
}

// Delta-h against a plain computation: samples by linear interpolation,
// detrended by the least-squares line, quantiles from a full sort.
TEST(ItmSteps, TerrainIrregularityMatchesAPlainComputation) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int c = 0; c < 300; ++c) {
    const int np = 3 + static_cast<int>(u(rng) * 3000);
    const double xi = 5.0 + u(rng) * 300.0;
    std::vector<double> z(np + 1);
    const double trend = (u(rng) - 0.5) * 2.0;
    for (int j = 0; j <= np; ++j)
      z[j] = trend * j + 200.0 * std::sin(j * 0.05) + 60.0 * u(rng) + (c % 7 == 0 ? 5.0 * j : 0.0);
    const double d = np * xi;
    const double d_a = u(rng) * 0.2 * d, d_b = d - u(rng) * 0.2 * d;
    const double x_a = d_a / xi, x_b = d_b / xi;
    double expected = 0.0;
    if (x_b - x_a >= 2.0) {
      const int p = std::min(std::max(4, static_cast<int>(0.1 * (x_b - x_a + 8.0))), 25);
      const int n = 10 * p - 5;
      std::vector<double> S(n);
      for (int j = 0; j < n; ++j) {
        const double x = x_a + (x_b - x_a) * j / (n - 1);
        const int i = std::min(static_cast<int>(x), np - 1);
        S[j] = z[i] + (z[i + 1] - z[i]) * (x - i);
      }
      double sx = 0, sy = 0, sxx = 0, sxy = 0, sw = 0;
      for (int j = 0; j < n; ++j) {
        const double w = (j == 0 || j == n - 1) ? 0.5 : 1.0;
        sw += w;
        sx += w * j;
        sy += w * S[j];
        sxx += w * j * j;
        sxy += w * j * S[j];
      }
      const double slope = (sw * sxy - sx * sy) / (sw * sxx - sx * sx);
      const double icpt = (sy - slope * sx) / sw;
      for (int j = 0; j < n; ++j) S[j] -= icpt + slope * j;
      std::sort(S.begin(), S.end(), std::greater<double>());
      expected = (S[p - 1] - S[n - p]) / (1.0 - 0.8 * std::exp(-(d_b - d_a) / 50000.0));
    }
    EXPECT_NEAR(TerrainIrregularity(ItmTerrain{z.data(), np, xi}, d_a, d_b), expected,
                1e-9 * std::max(1.0, std::fabs(expected)))
        << "case " << c;
  }
}

// The model's exponential and logarithm are the C library's values, bit for
// bit. The test is compiled as the library is, so Exp and Log are what the
// model calls (without the errno wrapper where the build found that path);
// the C library's exp and log, the portable path, are called through a
// pointer the compiler cannot see through, never folded or replaced. Each
// row is a stretch of arguments: the ones the model takes, the edges of the
// double range (overflow, underflow into subnormal results, subnormal and
// zero arguments, infinities, NaN) and random bit patterns of every
// magnitude and sign.
TEST(ItmSteps, ExpAndLogAreTheLibrarysValues) {
  if (!kFiniteExpLog) GTEST_LOG_(INFO) << "this build takes std::exp and std::log itself";
  using Fn = double (*)(double);
  Fn volatile libraryExp = static_cast<Fn>(&std::exp);
  Fn volatile libraryLog = static_cast<Fn>(&std::log);
  const auto same = [](double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) ||
           (std::isnan(a) && std::isnan(b));
  };
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kMin = std::numeric_limits<double>::min();         // smallest normal
  constexpr double kDenorm = std::numeric_limits<double>::denorm_min();
  constexpr double kMax = std::numeric_limits<double>::max();
  // `count` arguments from `from` to `to`, evenly spaced or (both of one
  // sign) in geometric steps, taken through the base-2 logarithms so that
  // steps across the whole double range neither overflow nor underflow.
  struct Stretch {
    const char* what;
    double from, to;
    int count;
    bool geometric;
  };
  const auto arguments = [](const Stretch& s) {
    std::vector<double> x(s.count);
    const double lo = std::min(std::fabs(s.from), std::fabs(s.to));
    const double hi = std::max(std::fabs(s.from), std::fabs(s.to));
    const double l2From = std::log2(std::fabs(s.from)), l2To = std::log2(std::fabs(s.to));
    for (int k = 0; k < s.count; ++k) {
      const double t = static_cast<double>(k) / (s.count - 1);
      const double size = std::clamp(std::exp2(l2From + (l2To - l2From) * t), lo, hi);
      x[k] = s.geometric ? std::copysign(size, s.from) : s.from + (s.to - s.from) * t;
    }
    return x;
  };
  const Stretch expStretches[] = {
      {"decays of the model (heights, distances, roughness)", -60.0, 0.0, 400001, false},
      {"growth of the model (refractivity), at most a few", 0.0, 4.0, 100001, false},
      {"results underflowing into subnormals and to zero", -746.0, -700.0, 50001, false},
      {"results overflowing to infinity", 700.0, 710.0, 50001, false},
      {"the whole finite range", -750.0, 750.0, 100001, false},
      {"tiny negative arguments", -1e-5, -kDenorm, 20001, true},
      {"tiny positive arguments", kDenorm, 1e-5, 20001, true},
      {"huge negative arguments", -kMax, -1e3, 2001, true},
      {"huge positive arguments", 1e3, kMax, 2001, true},
  };
  const Stretch logStretches[] = {
      {"fractions and ratios of the model", 1e-6, 1.0, 200001, true},
      {"frequencies, distances and ratios above 1", 1.0, 1e8, 200001, true},
      {"around 1", 0.5, 2.0, 100001, false},
      {"subnormal arguments", kDenorm, kMin, 20001, true},
      {"the whole positive range", kDenorm, kMax, 100001, true},
      {"negative arguments", -kMax, -kDenorm, 2001, true},
  };
  const double edges[] = {0.0, -0.0, 1.0, -1.0, kDenorm, -kDenorm, kMin, -kMin, kMax, -kMax,
                          709.782712893384, 709.7827128933841, -745.1332191019411,
                          -745.1332191019412, -708.3964185322641, kInf, -kInf,
                          std::numeric_limits<double>::quiet_NaN()};
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> model(-50.0, 50.0);
  std::vector<double> randomBits(200000), randomModel;
  for (double& x : randomBits) x = std::bit_cast<double>(rng());
  for (int k = 0; k < 200000; ++k) {
    randomModel.push_back(model(rng));
    randomModel.push_back(std::fabs(model(rng)) * 1e3 + 1e-6);
  }

  const auto check = [&](const char* what, const std::vector<double>& args) {
    int expDiffer = 0, logDiffer = 0;
    for (const double x : args) {
      if (!same(Exp(x), libraryExp(x)) && expDiffer++ == 0)
        ADD_FAILURE() << what << ": Exp(" << x << ") = " << Exp(x) << ", exp gives " << libraryExp(x);
      if (!same(Log(x), libraryLog(x)) && logDiffer++ == 0)
        ADD_FAILURE() << what << ": Log(" << x << ") = " << Log(x) << ", log gives " << libraryLog(x);
    }
    EXPECT_EQ(expDiffer, 0) << what;
    EXPECT_EQ(logDiffer, 0) << what;
  };
  for (const Stretch& s : expStretches) check(s.what, arguments(s));
  for (const Stretch& s : logStretches) check(s.what, arguments(s));
  check("edges", std::vector<double>(std::begin(edges), std::end(edges)));
  check("random bit patterns", randomBits);
  check("random arguments of the model's ranges", randomModel);
}

// The four-lane loops (on processors with AVX2) give the two-lane loops'
// doubles exactly: random, stepped (many equal residuals) and flat terrain,
// every sample count and every stretch start within an interval.
TEST(ItmSteps, TerrainIrregularityIsTheSameForEveryVectorWidth) {
  if (!HasFourLanes()) GTEST_LOG_(INFO) << "no AVX2 here: both widths run the two-lane loops";
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int c = 0; c < 2000; ++c) {
    const int np = 3 + static_cast<int>(u(rng) * (c % 2 == 0 ? 300 : 4000));
    const double xi = 1.0 + u(rng) * 500.0;
    std::vector<double> z(np + 1);
    for (int j = 0; j <= np; ++j) {
      switch (c % 4) {
        case 0: z[j] = 250.0; break;                              // flat
        case 1: z[j] = 10.0 * std::floor(j / 7.0); break;          // steps
        case 2: z[j] = std::round(40.0 * u(rng)); break;           // whole metres, many ties
        default: z[j] = 500.0 * std::sin(j * 0.013) + 90.0 * u(rng); break;
      }
    }
    const double d = np * xi;
    const double d_a = u(rng) * 0.3 * d, d_b = d - u(rng) * 0.3 * d;
    const ItmTerrain t{z.data(), np, xi};
    const double widest = TerrainIrregularity(t, d_a, d_b, VectorWidth::kWidest);
    const double two = TerrainIrregularity(t, d_a, d_b, VectorWidth::kNarrow);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(widest), std::bit_cast<std::uint64_t>(two))
        << "case " << c << ": " << widest << " against " << two;
  }
}

// Line fits over the profile from the running sums of a longer profile's
// tables agree with the direct sums (the end point of the shortened profile
// differing from the longer one's), near the start and far from it.
TEST(ItmSteps, ProfileLineFitMatchesTheDirectSums) {
  std::mt19937 rng(21);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int c = 0; c < 200; ++c) {
    const int n = 20 + static_cast<int>(u(rng) * 20000);
    const double xi = 1.0 + u(rng) * 200.0;
    std::vector<double> z(n + 1);
    const double base = -300.0 + u(rng) * 5000.0;
    for (int j = 0; j <= n; ++j) z[j] = base + 400.0 * std::sin(j * 0.003) + 40.0 * u(rng);
    ProfileTables tables;
    tables.Build(ItmTerrain{z.data(), n, xi});
    const int i = 10 + static_cast<int>(u(rng) * (n - 10));
    std::vector<double> sub(z.begin(), z.begin() + i + 1);
    sub[i] -= 7.5;  // the shortened profile ends on other ground
    const ItmTerrain t{sub.data(), i, xi};
    const double d = i * xi;
    for (int w = 0; w < 4; ++w) {
      double xa = u(rng) * d, xb = u(rng) * d;
      if (xa > xb) std::swap(xa, xb);
      if (w == 0) xa = u(rng) * 0.05 * d;  // a window from near the start
      if (w == 1) xb = d;                    // one reaching the end point
      double s0 = 0, s1 = 0, p0 = 0, p1 = 0;
      LineFit(t.z, t.np, xi, xa, xb, s0, s1);
      ProfileLineFit(t, tables, xa, xb, p0, p1);
      EXPECT_NEAR(p0, s0, 1e-8) << "case " << c << ", window " << w;
      EXPECT_NEAR(p1, s1, 1e-8) << "case " << c << ", window " << w;
    }
  }
}
