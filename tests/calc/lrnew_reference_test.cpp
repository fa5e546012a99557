// The propagation call against the Longley-Rice reference: the public example
// cases with their intermediate values, the per-point losses along example 1,
// and per-point losses equal to whole-path calls on shortened profiles (real
// terrain and constructed profiles).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>

#include "calc_lib.h"

using calctest::Buffers;
using calctest::DefaultLink;

namespace {

// Checks the propagation call against the public example results: losses, horizons, angles, mode
// and warnings for five cases, and per-point losses along example 1. It also checks per-point
// losses against whole-path calls on shortened profiles, built from the examples, a constructed
// horizon-jump profile, SRTM3 lines and random inputs. Profiles come from CSV rows or SRTM tiles
// and go into Buffers, which put point i at index 3 + i. Shortened calls take the same link with
// PointsWanted set to the cut length and must match the whole-profile call exactly, not within a
// tolerance.
struct ExampleCase {
  KsvLinkParams link;
  std::vector<double> z;
  double xi;
};

std::vector<ExampleCase> LoadExamples() {
  const std::string dir = std::string(KSV_TEST_DATA) + "/itm/";
  const auto params = calctest::ReadCsvRows(dir + "p2p.csv", true);
  const auto profiles = calctest::ReadCsvRows(dir + "pfls.csv", false);
  std::vector<ExampleCase> cases;
  for (size_t c = 0; c < params.size(); ++c) {
    const auto& p = params[c];
    ExampleCase e;
    e.link = DefaultLink();
    e.link.HeightA = p[0];
    e.link.HeightB = p[1];
    e.link.Permittivity = p[2];
    e.link.Conductivity = p[3];
    e.link.Refractivity = p[4];
    e.link.FreqMHz = p[5];
    e.link.Polarization = static_cast<int32_t>(p[6]);
    e.link.Climate = static_cast<int32_t>(p[7]);
    e.link.PctTime = p[8];
    e.link.PctLocations = p[9];
    e.link.PctSituations = p[10];
    e.link.StatMode = static_cast<int32_t>(p[11]);
    e.link.ModelMode = 2;
    const auto& pf = profiles[c];
    const int np = static_cast<int>(pf[0]);
    e.xi = pf[1];
    e.z.assign(pf.begin() + 2, pf.begin() + 2 + np + 1);
    e.link.PointsWanted = np;
    cases.push_back(e);
  }
  return cases;
}

struct Expected {
  double A, Ns, d, dL1, dL2, theta1, theta2, deltaH, Aref, Afs;
  int mode, warnings;
};

// Full-precision reference values of the five examples.
const Expected kExpected[5] = {
    {207.654789, 298.859624, 367819.246, 54288.081, 4099.100, -0.00447877, -0.00048625, 96.969711,
     82.141636, 130.997246, 3, 0},
    {157.103735, 277.330622, 7777.301, 2991.270, 598.254, 0.11256923, 0.06372136, 815.222654,
     59.261078, 103.891403, 1, 0x0400},
    {178.529293, 295.690738, 27988.887, 15393.888, 9696.150, 0.02031348, 0.01451955, 379.994464,
     58.325898, 121.302417, 1, 0},
    {183.255581, 299.196436, 28606.354, 23705.265, 4901.089, 0.00289758, -0.00130699, 33.324733,
     35.659035, 136.543011, 2, 0},
    {218.907670, 298.599127, 25465.637, 99.865, 99.865, 0.02275472, 0.11383800, 109.279788,
     85.926625, 139.458744, 2, 0x0200 | 0x0400},
};

TEST(LRnewReference, PublicExamplesMatchTheReference) {
  auto cases = LoadExamples();
  ASSERT_EQ(cases.size(), 5u);
  for (size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE("example " + std::to_string(c + 1));
    Buffers b(cases[c].z, cases[c].xi);
    KsvLinkParams link = cases[c].link;
    ASSERT_EQ(b.Call(link), 0);
    const Expected& e = kExpected[c];
    // Tolerances follow the precision of each reference value: 1e-4 dB for the loss, 1e-3 m for
    // the horizon distances and 1e-8 for the angles.
    EXPECT_NEAR(link.LossTotal, e.A, 1e-4);
    EXPECT_NEAR(link.ModelResult3, e.Ns, 1e-5);
    EXPECT_NEAR(link.ModelResult2, e.deltaH, 1e-5);
    EXPECT_NEAR(link.HorizonDistA, e.dL1, 1e-3);
    EXPECT_NEAR(link.HorizonDistB, e.dL2, 1e-3);
    EXPECT_NEAR(link.HorizonAngleA, e.theta1, 1e-8);
    EXPECT_NEAR(link.HorizonAngleB, e.theta2, 1e-8);
    EXPECT_NEAR(link.LossObstruction, e.Aref, 1e-5);
    EXPECT_NEAR(link.LossFreeSpace, e.Afs, 1e-5);
    EXPECT_EQ(static_cast<int>(link.ModelResult1), e.mode);
    EXPECT_EQ(link.WarningCode, e.warnings);
    // The scatter flag is set exactly when the mode is 3.
    EXPECT_EQ(link.ScatterFlag, e.mode == 3 ? 1 : 0);
    EXPECT_EQ(link.Urban, 0.0);
    EXPECT_EQ(link.Forest, 0.0);
    // Heights come back unchanged.
    EXPECT_EQ(link.HeightA, cases[c].link.HeightA);
    EXPECT_EQ(link.HeightB, cases[c].link.HeightB);
    // Earth curvature: 157e-9 (1 - 0.04665 exp(Ns / 179.3)).
    EXPECT_NEAR(link.EarthCurvature, 157e-9 * (1 - 0.04665 * std::exp(e.Ns / 179.3)), 1e-14);
  }
}

TEST(LRnewReference, Example1PerPointLossesMatchTheReference) {
  auto cases = LoadExamples();
  ExampleCase& e = cases[0];
  Buffers b(e.z, e.xi);
  KsvLinkParams link = e.link;
  // PointsWanted 0 makes the call fill b.loss for every point. Example 1 has 3679 intervals.
  link.PointsWanted = 0;
  ASSERT_EQ(b.Call(link), 0);
  struct Row {
    int i;
    double A;
  };
  const Row rows[] = {{1, 57.736477},    {2, 64.513055},    {10, 77.961300},   {100, 126.271311},
                      {500, 135.812763}, {1000, 171.251405}, {2000, 209.971721}, {3679, 207.654789}};
  for (const Row& r : rows) EXPECT_NEAR(b.loss[3 + r.i], r.A, 1e-4) << "point " << r.i;
  // The last row equals the whole-path loss A of example 1, and the per-point value there must
  // match LossTotal bit for bit.
  EXPECT_EQ(b.loss[3 + 3679], link.LossTotal);
}

// Per-point losses equal separate whole-path calls on the shortened profiles.
void ExpectPerPointEqualsShortenedCalls(const std::vector<double>& z, double xi, KsvLinkParams link,
                                        int stride) {
  // Checks every point below 40, then every stride-th point; the last point is checked against the
  // whole call. Equality is exact here, stricter than the 1e-9 dB tolerance used in the other test
  // file.
  const int n = static_cast<int>(z.size()) - 1;
  Buffers all(z, xi);
  KsvLinkParams whole = link;
  whole.PointsWanted = 0;
  ASSERT_EQ(all.Call(whole), 0);
  for (int i = 1; i <= n; i += (i < 40 ? 1 : stride)) {
    std::vector<double> sub(z.begin(), z.begin() + i + 1);
    Buffers one(sub, xi);
    one.cover.assign(all.cover.begin(), all.cover.end());
    one.clutterHeight = all.clutterHeight;
    one.clutterCoef = all.clutterCoef;
    KsvLinkParams part = link;
    part.PointsWanted = i;
    one.Call(part);
    ASSERT_TRUE(std::isfinite(all.loss[3 + i]));
    ASSERT_EQ(all.loss[3 + i], part.LossTotal) << "point " << i << " of " << n;
  }
  EXPECT_EQ(all.loss[3 + n], whole.LossTotal);
}

TEST(LRnewReference, PerPointEqualsShortenedProfilesOnTheExamples) {
  for (const ExampleCase& e : LoadExamples()) ExpectPerPointEqualsShortenedCalls(e.z, e.xi, e.link, 7);
}

// A constructed profile on which a carried-over transmitter horizon goes
// wrong: the horizon jumps from a bump at 1 km to a spike at 30 km as the
// shortened profile lowers the mean elevation.
TEST(LRnewReference, PerPointFollowsHorizonJumps) {
  // The profile sits on a 2000 m plateau for the first 1 km (j up to 10), falls linearly to 0 at
  // 26 km (j = 260), then stays at 0. The bump at j = 10 and the spike at j = 300 compete to be
  // the transmitter horizon.
  std::vector<double> z(2501, 0.0);
  for (int j = 0; j <= 2500; ++j) {
    const double x = j * 100.0;
    if (x <= 1000.0) z[j] = 2000.0;
    else if (x <= 26000.0) z[j] = 2000.0 * (26000.0 - x) / 25000.0;
    else z[j] = 0.0;
  }
  z[10] = 2003.0;
  z[300] = 1852.0;
  KsvLinkParams link = DefaultLink(150.0);
  link.HeightA = 10.0;
  link.HeightB = 10.0;
  // A stride of 97 checks points 1 to 39, then 40, 137, 234 and onward, reaching past the spike at
  // 300.
  ExpectPerPointEqualsShortenedCalls(z, 100.0, link, 97);
}

// Real terrain: profiles across SRTM3 tiles (big-endian 1201 x 1201).
std::vector<int16_t> ReadSrtm3(const std::string& name) {
  std::ifstream in(std::string(KSV_TEST_DATA) + "/srtm3/" + name, std::ios::binary);
  std::vector<unsigned char> raw(1201 * 1201 * 2);
  in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
  std::vector<int16_t> v(1201 * 1201);
  // Each height is two bytes, high byte first: bytes 0x01 0x2C give 300.
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int16_t>((raw[2 * i] << 8) | raw[2 * i + 1]);
  return v;
}

// Bilinearly interpolates n + 1 heights along a straight line between two fractional cells.
// Indices are capped at 1199 so that the +1 neighbours stay inside the 1201-cell tile. Cells
// holding -32768 read as 0 m.
std::vector<double> SampleLine(const std::vector<int16_t>& tile, double r0, double c0, double r1,
                               double c1, int n) {
  std::vector<double> z(n + 1);
  for (int j = 0; j <= n; ++j) {
    const double t = static_cast<double>(j) / n;
    const double r = r0 + (r1 - r0) * t, c = c0 + (c1 - c0) * t;
    const int ri = std::min(1199, static_cast<int>(r)), ci = std::min(1199, static_cast<int>(c));
    const double fr = r - ri, fc = c - ci;
    auto at = [&](int rr, int cc) {
      const int16_t v = tile[rr * 1201 + cc];
      return v == -32768 ? 0.0 : static_cast<double>(v);
    };
    z[j] = (1 - fr) * ((1 - fc) * at(ri, ci) + fc * at(ri, ci + 1)) +
           fr * ((1 - fc) * at(ri + 1, ci) + fc * at(ri + 1, ci + 1));
  }
  return z;
}

TEST(LRnewReference, PerPointEqualsShortenedProfilesOnRealTerrain) {
  const auto tile = ReadSrtm3("N39W115.hgt");
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> pos(0.0, 1200.0);
  const double freqs[] = {20.5, 45.0, 146.0, 433.0, 1296.0, 5760.0, 19999.0};
  for (int k = 0; k < 14; ++k) {
    SCOPED_TRACE("profile " + std::to_string(k));
    // n runs from 50 to 1999: k = 0 gives 50, k = 1 gives 201 and k = 13 gives 63. The spacing 90
    // x 1200 / n keeps every path about 108 km long whatever n is.
    const int n = 50 + (k * 151) % 1950;
    const auto z = SampleLine(tile, pos(rng), pos(rng), pos(rng), pos(rng), n);
    KsvLinkParams link = DefaultLink(freqs[k % 7]);
    // Every third profile puts end A at 0.5 m, and every fifth puts end B at 3000 m. The
    // percentages stay inside (0, 100): at k = 13, time is 88, locations 25 and situations 89.
    link.HeightA = (k % 3 == 0) ? 0.5 : 30.0 * (k % 4 + 1);
    link.HeightB = (k % 5 == 0) ? 3000.0 : 1.5 + k;
    link.Climate = 1 + k % 7;
    link.Polarization = k % 2;
    link.StatMode = k % 4;
    link.PctTime = 10.0 + 6 * k;
    link.PctLocations = 90.0 - 5 * k;
    link.PctSituations = 50.0 + 3 * k;
    ExpectPerPointEqualsShortenedCalls(z, 90.0 * 1200.0 / n, link, 13);
  }
  // The longest profile the program makes, every point checked.
  const auto basin = ReadSrtm3("N38W115.hgt");
  // The corner-to-corner diagonal from cell 5 to cell 1195 with 2002 intervals, at about 75 m
  // spacing, is checked with stride 1.
  const auto z = SampleLine(basin, 5, 5, 1195, 1195, 2002);
  ExpectPerPointEqualsShortenedCalls(z, 90.0 * 1190.0 * 1.41 / 2002, DefaultLink(146.0), 1);
}

// The same with every added term switched on: clutter classes along the
// path, urban and forest shares, both two-ray modes, a fixed-elevation end.
void ExpectPerPointEqualsShortenedCallsWithClutter(const std::vector<double>& z, double xi,
                                                   KsvLinkParams link) {
  const int n = static_cast<int>(z.size()) - 1;
  Buffers all(z, xi);
  // Cover classes 0 to 15 change every 7 points, so shortened profiles end inside different
  // classes.
  for (int j = 0; j <= n; ++j) all.cover[3 + j] = static_cast<uint8_t>((j / 7) % 16);
  for (int c = 0; c < 16; ++c) {
    all.clutterHeight[c] = (c * 7) % 31;
    all.clutterCoef[c] = (c % 5) * 0.3;
  }
  // The whole call keeps the link's own PointsWanted. The shortened calls override it with i.
  KsvLinkParams wholeLink = link;  // Urban and Forest come back as losses
  ASSERT_EQ(all.Call(wholeLink), 0);
  const double whole = wholeLink.LossTotal;
  // Checks every point below 30, then every 11th point.
  for (int i = 1; i <= n; i += (i < 30 ? 1 : 11)) {
    std::vector<double> sub(z.begin(), z.begin() + i + 1);
    Buffers one(sub, xi);
    one.cover = all.cover;
    one.clutterHeight = all.clutterHeight;
    one.clutterCoef = all.clutterCoef;
    KsvLinkParams part = link;
    part.PointsWanted = i;
    ASSERT_EQ(one.Call(part), 0);
    ASSERT_EQ(all.loss[3 + i], part.LossTotal) << "point " << i;
  }
  EXPECT_EQ(all.loss[3 + n], whole);
}

TEST(LRnewReference, PerPointEqualsShortenedProfilesWithEveryTerm) {
  const auto tile = ReadSrtm3("N38W114.hgt");
  const auto z = SampleLine(tile, 100, 100, 1100, 900, 600);
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE("model mode " + std::to_string(mode));
    KsvLinkParams link = DefaultLink(900.0);
    link.ModelMode = mode;
    link.Urban = 30.0;
    link.Forest = 20.0;
    link.HeightA = 100000.0 + z[0] + 15.0;
    // Only mode 1 puts end B in the 100000.0-offset form; the other modes use a 3 m antenna.
    link.HeightB = mode == 1 ? 100000.0 + 2500.0 : 3.0;
    ExpectPerPointEqualsShortenedCallsWithClutter(z, 150.0, link);
  }
}

// Valid inputs across the whole range: no clamping, finite losses at every
// point, and per-point losses equal to shortened whole-path calls.
TEST(LRnewReference, ValidInputsAcrossTheRange) {
  std::mt19937 rng(1234);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  // Samples evenly in the logarithm. For lo = 10, hi = 2000 and u = 0.5, the result is 10 x
  // sqrt(200), about 141.
  const auto logUniform = [&](double lo, double hi) { return lo * std::pow(hi / lo, u(rng)); };
  const int modes[] = {0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33};
  for (int k = 0; k < 120; ++k) {
    SCOPED_TRACE("case " + std::to_string(k));
    // The first six cases cover 1 to 6 intervals. The rest draw 1 to 2001, since u stays below 1.
    const int n = k < 6 ? k + 1 : 1 + static_cast<int>(u(rng) * 2001);
    const double xi = logUniform(10.0, 2000.0);
    // Every fifth case is perfectly flat at 0 m.
    const double base = k % 5 == 0 ? 0.0 : -400.0 + u(rng) * 4000.0;
    const double relief = k % 5 == 0 ? 0.0 : logUniform(1.0, 1500.0);
    std::vector<double> z(n + 1);
    const double a = u(rng) * 6.0, b = u(rng) * 40.0;
    for (int j = 0; j <= n; ++j) z[j] = base + relief * (0.5 * std::sin(a * j / n * 6.28) + 0.3 * std::sin(b * j / n * 6.28 + 1.0));
    KsvLinkParams link = DefaultLink(logUniform(20.0, 20000.0));
    link.HeightA = logUniform(0.5, 3000.0);
    link.HeightB = logUniform(0.5, 3000.0);
    link.Climate = 1 + k % 7;
    link.Polarization = (k / 7) % 2;
    // Cycles through all 16 listed statistics modes, one per case modulo 16.
    link.StatMode = modes[k % 16];
    link.Refractivity = 250.0 + u(rng) * 150.0;
    link.Permittivity = 1.0 + u(rng) * 80.0;
    if (link.Polarization == 0 && link.Permittivity == 1.0) link.Permittivity = 2.0;
    link.Conductivity = logUniform(1e-5, 5.0);
    link.PctTime = 0.1 + u(rng) * 99.8;
    link.PctLocations = 0.1 + u(rng) * 99.8;
    link.PctSituations = 0.1 + u(rng) * 99.8;
    Buffers b1(z, xi);
    KsvLinkParams whole = link;
    ASSERT_EQ(b1.Call(whole), 0);
    ASSERT_TRUE(std::isfinite(whole.LossTotal));
    // No input needed clamping (0x10000, a surface refractivity outside the
    // model's range for very high terrain, is where the model itself gives up).
    EXPECT_EQ(whole.WarningCode & ~0x17FFF, 0);
    EXPECT_GE(whole.LossTotal, whole.LossFreeSpace - 60.0);
    // Every per-point loss must be finite and below 1000 dB, not just the ones checked against
    // shortened calls.
    for (int i = 1; i <= n; ++i) ASSERT_TRUE(std::isfinite(b1.loss[3 + i]) && b1.loss[3 + i] < 1000.0) << i;
    // Checks four points spread along the path. For n = 1 they all collapse to point 1.
    for (int i : {1, std::max(1, n / 3), std::max(1, n - 1), n}) {
      std::vector<double> sub(z.begin(), z.begin() + i + 1);
      Buffers one(sub, xi);
      KsvLinkParams part = link;
      part.PointsWanted = i;
      ASSERT_EQ(one.Call(part), 0);
      ASSERT_EQ(b1.loss[3 + i], part.LossTotal) << "point " << i;
    }
  }
}

}  // namespace
