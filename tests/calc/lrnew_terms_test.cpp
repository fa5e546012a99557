// The terms the library adds to the terrain model (clutter, urban and forest
// shares, two-ray line of sight), the fixed-elevation mark, and inputs
// outside the model's range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "calc_lib.h"

using calctest::Buffers;
using calctest::DefaultLink;

namespace {

// Builds n + 1 deterministic heights from two sines, so every profile lies within base ± 85 m. Two
// Buffers built from the same call therefore hold identical terrain and can be compared exactly.
std::vector<double> Hills(int n, double base = 100.0) {
  std::vector<double> z(n + 1);
  for (int j = 0; j <= n; ++j) z[j] = base + 60.0 * std::sin(j * 0.05) + 25.0 * std::sin(j * 0.31);
  return z;
}

// Takes link by value, so the caller's copy keeps its inputs. The loss is taken to the profile's
// last point, whose index is the count held in profile[1]. The call must succeed (return 0) before
// LossTotal is read.
double Loss(Buffers& b, KsvLinkParams link) {
  link.PointsWanted = static_cast<int32_t>(b.profile[1]);
  EXPECT_EQ(b.Call(link), 0);
  return link.LossTotal;
}

// Zero must add exactly nothing: with heights but no densities, and then densities but no heights,
// the loss equals the bare profile's bit for bit, not just within rounding.
TEST(LRnewTerms, AllTermsVanishWhenTheirInputsAreZero) {
  Buffers plain(Hills(400), 50.0);
  Buffers zeroClutter(Hills(400), 50.0);
  // Cycling j % 15 puts classes 0 to 14 along the whole profile, ends included, so both the path
  // term and the terminal terms are exercised.
  for (size_t j = 0; j < zeroClutter.cover.size(); ++j) zeroClutter.cover[j] = static_cast<uint8_t>(j % 15);
  // Heights set but densities 0, and densities set but heights 0.
  for (int c = 0; c < 16; ++c) zeroClutter.clutterHeight[c] = 20.0;
  KsvLinkParams link = DefaultLink(900.0);
  const double ref = Loss(plain, link);
  EXPECT_EQ(Loss(zeroClutter, link), ref);
  for (int c = 0; c < 16; ++c) {
    zeroClutter.clutterHeight[c] = 0.0;
    zeroClutter.clutterCoef[c] = 1.0;
  }
  EXPECT_EQ(Loss(zeroClutter, link), ref);
  // Urban and Forest are written back by the call, so a fresh copy aimed at the last point (400)
  // reads the terms the bare profile produced.
  KsvLinkParams out = link;
  out.PointsWanted = 400;
  plain.Call(out);
  EXPECT_EQ(out.Urban, 0.0);
  EXPECT_EQ(out.Forest, 0.0);
}

TEST(LRnewTerms, PathClutterRaisesTheLoss) {
  Buffers bare(Hills(300), 50.0);
  Buffers forest(Hills(300), 50.0);
  // Cover uses the profile's layout, with point j at index 3 + j. Setting points 1 to 299 leaves
  // both ends (0 and 300) bare, so only the path clutter acts and no terminal correction is added.
  for (int j = 1; j < 300; ++j) forest.cover[3 + j] = 1;  // evergreen needleleaf, ends bare
  forest.clutterHeight[1] = 15.0;
  forest.clutterCoef[1] = 1.0;
  KsvLinkParams link = DefaultLink(450.0);
  const double l0 = Loss(bare, link);
  const double l1 = Loss(forest, link);
  EXPECT_GT(l1, l0 + 0.5);
  EXPECT_LT(l1, l0 + 40.0);
  // Half the density raises the ground by half the height: less than full.
  forest.clutterCoef[1] = 0.5;
  const double lHalf = Loss(forest, link);
  EXPECT_GT(lHalf, l0);
  EXPECT_LT(lHalf, l1);
}

TEST(LRnewTerms, TerminalInClutterLosesHeightGain) {
  struct Case {
    uint8_t cls;
    double height, density, antenna, minDb, maxDb;
    bool urban;
  };
  // ITU-R P.2108 terminal correction at 900 MHz.
  const Case cases[] = {
      {13, 10.0, 1.0, 2.0, 8.0, 25.0, true},    // built-up, 10 m
      {14, 30.0, 2.0, 2.0, 20.0, 40.0, true},   // dense built-up, 30 m
      {1, 15.0, 1.0, 2.0, 12.0, 30.0, false},   // forest, 15 m
      {10, 1.0, 0.05, 0.5, 0.05, 2.0, false},   // grassland around a low antenna
      {13, 10.0, 1.0, 12.0, 0.0, 0.0, true},    // antenna above the roofs: nothing
      {13, 10.0, 0.0, 2.0, 0.0, 0.0, true},     // no density: nothing
  };
  // Only the far end (index 3 + 200) carries clutter. Each case's term must land in its dB window
  // and appear in exactly one of Urban or Forest, with the other left at 0.
  for (const Case& c : cases) {
    SCOPED_TRACE("class " + std::to_string(c.cls) + " antenna " + std::to_string(c.antenna));
    Buffers b(Hills(200), 50.0);
    b.cover[3 + 200] = c.cls;
    b.clutterHeight[c.cls] = c.height;
    b.clutterCoef[c.cls] = c.density;
    KsvLinkParams base = DefaultLink(900.0);
    base.HeightB = c.antenna;
    // The bare reference uses the same antenna height, so the difference below isolates the
    // terminal term. The 1e-9 check requires that term to be purely additive to LossTotal.
    Buffers bare(Hills(200), 50.0);
    const double l0 = Loss(bare, base);
    KsvLinkParams link = base;
    link.PointsWanted = 200;
    ASSERT_EQ(b.Call(link), 0);
    const double term = c.urban ? link.Urban : link.Forest;
    EXPECT_EQ(c.urban ? link.Forest : link.Urban, 0.0);
    EXPECT_GE(term, c.minDb);
    EXPECT_LE(term, c.maxDb);
    EXPECT_NEAR(link.LossTotal - l0, term, 1e-9);
  }
}

TEST(LRnewTerms, UrbanShareFollowsTheUrbanFactor) {
  Buffers b(Hills(200), 50.0);  // 10 km
  KsvLinkParams link = DefaultLink(900.0);
  const double l0 = Loss(b, link);
  double previous = 0.0;
  for (double pct : {10.0, 50.0, 100.0}) {
    KsvLinkParams u = link;
    // The hundreds digit 1 here, like 2 in the forest test, goes with a share given in Urban or
    // Forest. The units keep variability mode 1.
    u.StatMode = 101;
    u.Urban = pct;
    u.PointsWanted = 200;
    ASSERT_EQ(b.Call(u), 0);
    // 16.5 + 15 log10(900 / 100) - 0.12 * 10 km, times the share.
    const double expected = pct / 100.0 * (16.5 + 15.0 * std::log10(9.0) - 1.2);
    EXPECT_NEAR(u.Urban, expected, 1e-9);
    EXPECT_NEAR(u.LossTotal - l0, u.Urban, 1e-9);
    EXPECT_GT(u.Urban, previous);
    previous = u.Urban;
  }
  // Higher frequency, more urban loss.
  KsvLinkParams lo = DefaultLink(150.0), hi = DefaultLink(1800.0);
  lo.Urban = hi.Urban = 50.0;
  lo.PointsWanted = hi.PointsWanted = 200;
  b.Call(lo);
  b.Call(hi);
  EXPECT_GT(hi.Urban, lo.Urban);
}

TEST(LRnewTerms, ForestShareSaturatesAtTheWoodlandMaximum) {
  Buffers b(Hills(200), 50.0);  // 10 km
  KsvLinkParams link = DefaultLink(900.0);
  const double l0 = Loss(b, link);
  double previous = 0.0;
  // The ceiling is 0.18 × 900^0.752 ≈ 0.18 × 166.6 ≈ 30.0 dB. Every share, from 0.01 % up, must
  // raise the term without exceeding it.
  const double maximum = 0.18 * std::pow(900.0, 0.752);
  for (double pct : {0.01, 0.1, 1.0, 20.0, 100.0}) {
    KsvLinkParams f = link;
    f.StatMode = 201;
    f.Forest = pct;
    f.PointsWanted = 200;
    ASSERT_EQ(b.Call(f), 0);
    EXPECT_GT(f.Forest, previous);
    EXPECT_LE(f.Forest, maximum + 1e-9);
    EXPECT_NEAR(f.LossTotal - l0, f.Forest, 1e-9);
    previous = f.Forest;
  }
  EXPECT_NEAR(previous, maximum, 0.01);  // 10 km of forest: saturated
}

// Flat ground, both antennas 10 m: line of sight everywhere.
Buffers FlatPath(int n, double xi) { return Buffers(std::vector<double>(n + 1, 0.0), xi); }

TEST(LRnewTerms, TwoRayNormalFollowsThePlaneEarthLawBeyondTheBreakpoint) {
  KsvLinkParams link = DefaultLink(900.0);
  link.HeightA = 10.0;
  link.HeightB = 10.0;
  link.ModelMode = 0;
  // 100 and 200 steps of 100 m on flat ground, with both antennas at 10 m, keep the direct ray
  // clear over the whole path.
  Buffers b10 = FlatPath(100, 100.0), b20 = FlatPath(200, 100.0);  // 10 km and 20 km
  KsvLinkParams l10 = link, l20 = link;
  l10.PointsWanted = 100;
  l20.PointsWanted = 200;
  b10.Call(l10);
  b20.Call(l20);
  EXPECT_EQ(l10.LosFlag, 1);
  EXPECT_EQ(l20.LosFlag, 1);
  // 40 dB per decade of distance in all: 12 dB for twice the distance.
  EXPECT_NEAR((l20.LossFreeSpace + l20.LossObstruction) - (l10.LossFreeSpace + l10.LossObstruction), 12.0, 0.6);
  // Mode 0 never reports a gain over free space; the interference test relies on the same floor.
  EXPECT_GE(l10.LossObstruction, 0.0);
}

TEST(LRnewTerms, TwoRayInterferenceShowsGainsAndNullsNormalDoesNot) {
  KsvLinkParams link = DefaultLink(900.0);
  link.HeightA = 30.0;
  link.HeightB = 10.0;
  Buffers b = FlatPath(400, 10.0);  // 4 km at 10 m spacing
  double minNormal = 1e9, minInterf = 1e9, maxInterf = -1e9;
  for (int mode : {0, 1}) {
    KsvLinkParams l = link;
    l.ModelMode = mode;
    // Path lengths run from 100 m to 4 km in 50 m steps. Each length gets its own flat profile
    // ending at point i, so PointsWanted is always the last point.
    for (int i = 10; i <= 400; i += 5) {
      std::vector<double> z(i + 1, 0.0);
      Buffers s(z, 10.0);
      l.PointsWanted = i;
      ASSERT_EQ(s.Call(l), 0);
      ASSERT_TRUE(std::isfinite(l.LossObstruction));
      if (mode == 0) minNormal = std::min(minNormal, l.LossObstruction);
      else {
        minInterf = std::min(minInterf, l.LossObstruction);
        maxInterf = std::max(maxInterf, l.LossObstruction);
      }
    }
  }
  EXPECT_GE(minNormal, 0.0);
  // Two rays summed in phase at most double the field, a gain of 20 log10(2) ≈ 6.02 dB. Hence the
  // floor of −6.1, while the lobes must reach at least 3 dB of gain.
  EXPECT_LT(minInterf, -3.0);  // close to +6 dB over free space at the lobes
  EXPECT_GE(minInterf, -6.1);
  EXPECT_GT(maxInterf, 10.0);  // nulls between the lobes
}

TEST(LRnewTerms, TwoRayLeavesObstructedPathsToTheTerrainModel) {
  std::vector<double> z(301, 0.0);
  // Points 140 to 160 of a 30 km path rise 400 m, blocking the ray between antennas near ground
  // level. Mode 0 must then give exactly the loss of DefaultLink's own mode.
  for (int j = 140; j <= 160; ++j) z[j] = 400.0;  // a ridge far above the ray
  Buffers b(z, 100.0);
  KsvLinkParams itm = DefaultLink(300.0), tr = DefaultLink(300.0);
  tr.ModelMode = 0;
  itm.PointsWanted = tr.PointsWanted = 300;
  b.Call(itm);
  b.Call(tr);
  EXPECT_EQ(itm.LosFlag, 0);
  EXPECT_EQ(tr.LossTotal, itm.LossTotal);
}

TEST(LRnewTerms, FixedElevationIsTakenAboveTheEndsGround) {
  const auto z = Hills(300, 400.0);
  Buffers b(z, 50.0);
  KsvLinkParams rel = DefaultLink(160.0);
  rel.HeightA = 25.0;
  rel.HeightB = 3.0;
  rel.PointsWanted = 300;
  b.Call(rel);
  KsvLinkParams fixedA = rel;
  // 100000 plus an elevation gives a height above sea level. z[0] + 25 places A 25 m above its
  // ground, matching the relative case, and the field itself must come back unchanged.
  fixedA.HeightA = 100000.0 + z[0] + 25.0;
  b.Call(fixedA);
  EXPECT_NEAR(fixedA.LossTotal, rel.LossTotal, 1e-9);
  EXPECT_EQ(fixedA.HeightA, 100000.0 + z[0] + 25.0);  // unchanged

  // A receiver at a fixed elevation along the path: each point uses its own ground.
  const double elevB = 700.0;
  KsvLinkParams fixedB = rel;
  // The receiver stays at 700 m above sea level. Because Hills(300, 400) spans about 315 to 485 m,
  // the height above ground at each point varies between roughly 215 and 385 m.
  fixedB.HeightB = 100000.0 + elevB;
  fixedB.PointsWanted = 0;
  ASSERT_EQ(b.Call(fixedB), 0);
  for (int i : {5, 77, 150, 299}) {
    // Each per-point loss of the whole-path call must equal a separate call on the profile cut at
    // point i, with B's relative height set to 700 − z[i].
    std::vector<double> sub(z.begin(), z.begin() + i + 1);
    Buffers s(sub, 50.0);
    KsvLinkParams one = rel;
    one.HeightB = elevB - z[i];
    one.PointsWanted = i;
    s.Call(one);
    EXPECT_NEAR(b.loss[3 + i], one.LossTotal, 1e-9) << "point " << i;
  }
}

TEST(LRnewTerms, InputsOutsideTheModelGiveWarningsNotFailures) {
  struct Case {
    const char* what;
    void (*change)(KsvLinkParams&);
  };
  // Each case moves one input out of range. The call must still return 0 with finite per-point and
  // total losses below the 1000 dB failure value. Every case except the urban share must also set
  // bit 0x8000 of WarningCode.
  const Case cases[] = {
      {"frequency above 20 GHz", [](KsvLinkParams& l) { l.FreqMHz = 30000.0; }},
      {"frequency below 20 MHz", [](KsvLinkParams& l) { l.FreqMHz = 5.0; }},
      {"refractivity 200", [](KsvLinkParams& l) { l.Refractivity = 200.0; }},
      {"antenna 0.1 m", [](KsvLinkParams& l) { l.HeightA = 0.1; }},
      {"antenna 5000 m", [](KsvLinkParams& l) { l.HeightB = 5000.0; }},
      {"fixed elevation below ground", [](KsvLinkParams& l) { l.HeightB = 100000.0 - 50.0; }},
      {"climate 9", [](KsvLinkParams& l) { l.Climate = 9; }},
      {"polarization 3", [](KsvLinkParams& l) { l.Polarization = 3; }},
      {"time 0 %", [](KsvLinkParams& l) { l.PctTime = 0.0; }},
      {"situations 100 %", [](KsvLinkParams& l) { l.PctSituations = 100.0; }},
      {"permittivity 0.5", [](KsvLinkParams& l) { l.Permittivity = 0.5; }},
      {"permittivity 1, horizontal", [](KsvLinkParams& l) { l.Permittivity = 1.0; l.Polarization = 0; }},
      {"conductivity 0", [](KsvLinkParams& l) { l.Conductivity = 0.0; }},
      {"variability 57", [](KsvLinkParams& l) { l.StatMode = 57; }},
      {"urban 250 %", [](KsvLinkParams& l) { l.Urban = 250.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Buffers b(Hills(300), 50.0);
    KsvLinkParams link = DefaultLink(300.0);
    c.change(link);
    ASSERT_EQ(b.Call(link), 0);
    EXPECT_TRUE(std::isfinite(link.LossTotal));
    EXPECT_LT(link.LossTotal, 1000.0);
    for (int i = 1; i <= 300; ++i) ASSERT_TRUE(std::isfinite(b.loss[3 + i]) && b.loss[3 + i] < 1000.0);
    if (std::string(c.what) != "urban 250 %") {
      EXPECT_NE(link.WarningCode & 0x8000, 0);
    }
  }
}

// Clutter tables out of all proportion (a damaged height file): heights are
// taken at most 1000 m and flagged; the losses stay finite.
TEST(LRnewTerms, AbsurdClutterHeightsAreClampedAndFlagged) {
  const double inf = std::numeric_limits<double>::infinity();
  // Clutter covers every point, ends included, so both path and terminal terms see the height. An
  // infinite height must still give finite losses, but only finite heights are required to raise
  // the warning bit.
  for (double height : {1e300, 1e7, inf}) {
    SCOPED_TRACE(height);
    Buffers b(Hills(100), 50.0);
    for (int j = 0; j <= 100; ++j) b.cover[3 + j] = 13;
    b.clutterHeight[13] = height;
    b.clutterCoef[13] = 1.0;
    KsvLinkParams link = DefaultLink(450.0);
    link.ModelMode = 1;
    ASSERT_EQ(b.Call(link), 0);
    EXPECT_TRUE(std::isfinite(link.LossTotal) && std::isfinite(link.LossObstruction));
    EXPECT_TRUE(std::isfinite(link.Urban) && std::isfinite(link.Forest));
    for (int i = 1; i <= 100; ++i) ASSERT_TRUE(std::isfinite(b.loss[3 + i])) << i;
    if (std::isfinite(height)) {
      EXPECT_NE(link.WarningCode & 0x8000, 0);
    }
  }
}

TEST(LRnewTerms, HighTerrainKeepsTheRefractivityInRange) {
  // Heights of about 7915 to 8085 m must still give a finite loss, with bit 0x10000 of WarningCode
  // reporting the range problem.
  Buffers b(Hills(300, 8000.0), 50.0);  // mean elevation far above the model's range
  KsvLinkParams link = DefaultLink(300.0);
  ASSERT_EQ(b.Call(link), 0);
  EXPECT_TRUE(std::isfinite(link.LossTotal));
  EXPECT_NE(link.WarningCode & 0x10000, 0);
}

TEST(LRnewTerms, UnusableProfilesFailWithA1000dBLoss) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double n, spacing, height;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // The failing inputs cover a bad point count (0, negative, NaN) and a bad spacing (zero,
  // negative, NaN, subnormal, tiny, huge, infinite). They also include a NaN or 1e300 height
  // placed at point 5 (profile[3 + 5]).
  for (const Case& c : {Case{0, 50, 0}, Case{-3, 50, 0}, Case{10, 0, 0}, Case{10, -5, 0},
                        Case{10, nan, 0}, Case{nan, 50, 0}, Case{10, 50, nan}, Case{10, 5e-324, 0},
                        Case{10, 1e-4, 0}, Case{10, 1e300, 0}, Case{10, inf, 0}, Case{10, 50, 1e300}}) {
    SCOPED_TRACE("n " + std::to_string(c.n) + " spacing " + std::to_string(c.spacing));
    Buffers b(std::vector<double>(11, 0.0), 50.0);
    b.profile[1] = c.n;
    b.profile[2] = c.spacing;
    b.profile[3 + 5] = c.height;
    // Presetting the loss array to −1 and LossTotal to 1 shows that the failing call really writes
    // 1000. Stale values would otherwise pass.
    b.loss.assign(b.loss.size(), -1.0);
    KsvLinkParams link = DefaultLink();
    link.LossTotal = 1.0;
    EXPECT_NE(b.Call(link), 0);
    EXPECT_EQ(link.LossTotal, 1000.0);
    EXPECT_TRUE(std::isfinite(link.LossFreeSpace) && std::isfinite(link.LossObstruction));
    // Per-point losses were asked: every point of a profile whose length is
    // known reads 1000 dB.
    if (c.n == 10) {
      for (int i = 1; i <= 10; ++i) EXPECT_EQ(b.loss[3 + i], 1000.0) << i;
    }
  }
  KsvLinkParams link = DefaultLink();
  link.FreqMHz = nan;
  Buffers b(std::vector<double>(11, 0.0), 50.0);
  EXPECT_NE(b.Call(link), 0);
  EXPECT_EQ(link.LossTotal, 1000.0);
  EXPECT_EQ(b.loss[3 + 4], 1000.0);
  // Null buffers, and then a null link pointer with valid buffers, must also return nonzero.
  EXPECT_NE(calctest::Lib().LRnew(nullptr, nullptr, nullptr, nullptr, nullptr, &link), 0);
  EXPECT_NE(calctest::Lib().LRnew(b.profile.data(), b.loss.data(), nullptr, nullptr, nullptr, nullptr), 0);
}

TEST(LRnewTerms, VariabilityModesAndHundredsOfTheStatisticsMode) {
  Buffers b(Hills(300), 50.0);
  for (int mode = 0; mode < 4; ++mode) {
    KsvLinkParams l = DefaultLink(300.0), urbanMarked = DefaultLink(300.0);
    l.StatMode = mode;
    l.PctTime = l.PctLocations = l.PctSituations = 90.0;
    // Copying after the percentages are set gives both links the same inputs. Only the hundreds of
    // StatMode differ, and with the 0 % urban share the losses must match exactly.
    urbanMarked = l;
    urbanMarked.StatMode = 100 + mode;  // with a 0 % share: the same loss
    l.PointsWanted = urbanMarked.PointsWanted = 300;
    b.Call(l);
    b.Call(urbanMarked);
    EXPECT_EQ(l.LossTotal, urbanMarked.LossTotal);
    KsvLinkParams median = l;
    median.PctTime = median.PctLocations = median.PctSituations = 50.0;
    b.Call(median);
    // Raising time, locations and situations from 50 % to 90 % must raise the loss in each
    // variability mode 0 to 3.
    EXPECT_GT(l.LossTotal, median.LossTotal) << "mode " << mode;  // 90 % reliable: more loss
  }
}

}  // namespace
