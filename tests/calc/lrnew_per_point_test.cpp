// The per-point losses share work between the shortened paths (tables over
// the whole profile, one copy of the heights per thread); every value must
// stay within 1e-9 dB of the separate whole-path call on the profile cut at
// that point, on one thread and on several, over a table of profiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "calc_lib.h"
#include "pool/pool.h"

using calctest::Buffers;
using calctest::DefaultLink;

namespace {

// Checks that the per-point losses from one whole-profile call match separate calls on the profile
// cut at each point, and that they do not change with the thread count or when called from inside
// pool work. Profiles are built from a case table and configured onto shared Buffers. The
// whole-path call with PointsWanted 0 fills loss[3 + i] for every point i. The tolerance applies
// only to the comparison against the separate shortened calls; thread and pool comparisons demand
// exact equality.
constexpr double kTolerance__db = 1e-9;

// Sets KSV_CALC_THREADS for one scope and puts the previous value back.
class ThreadCap {
 public:
  // Saves any existing value before overwriting it so the destructor can restore it. A null value
  // unsets the variable, which leaves the library to choose its own thread count.
  explicit ThreadCap(const char* value) {
    if (const char* old = std::getenv("KSV_CALC_THREADS"); old != nullptr) previous_ = old;
    if (value != nullptr) setenv("KSV_CALC_THREADS", value, 1);
    else unsetenv("KSV_CALC_THREADS");
  }
  ~ThreadCap() {
    if (previous_.has_value()) setenv("KSV_CALC_THREADS", previous_->c_str(), 1);
    else unsetenv("KSV_CALC_THREADS");
  }
  // Copying is deleted so the variable is restored only once, by the single owner.
  ThreadCap(const ThreadCap&) = delete;
  ThreadCap& operator=(const ThreadCap&) = delete;

 private:
  std::optional<std::string> previous_;
};

enum class Terrain { Flat, Rough, Real };

struct ProfileCase {
  const char* name;
  Terrain terrain;
  int n;
  double xi;
  bool clutter;
  int modelMode;
  bool fixedA, fixedB;
  double f__mhz;
};

void PrintTo(const ProfileCase& c, std::ostream* os) { *os << c.name; }

// Reads a big-endian 1201 x 1201 tile and samples its diagonal from cell (50,50) to (1150,1150)
// into n + 1 heights. For n = 4 and j = 1, t = 275, so z[1] = at(275). k is capped at 1099 so that
// at(k + 1) stays at or below cell 1100. At j = n, t = 1100 and k = 1099, so the fraction is 1 and
// the last height is exactly at(1100).
std::vector<double> RealLine(int n) {
  std::ifstream in(std::string(KSV_TEST_DATA) + "/srtm3/N38W114.hgt", std::ios::binary);
  std::vector<unsigned char> raw(1201 * 1201 * 2);
  in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
  std::vector<double> z(n + 1);
  for (int j = 0; j <= n; ++j) {  // a diagonal, linearly resampled
    const double t = 1100.0 * j / n;
    const int k = std::min(static_cast<int>(t), 1099);
    const auto at = [&](int c) {
      const size_t q = 2 * (static_cast<size_t>(50 + c) * 1201 + 50 + c);
      return static_cast<double>(static_cast<int16_t>((raw[q] << 8) | raw[q + 1]));
    };
    z[j] = at(k) + (at(k + 1) - at(k)) * (t - k);
  }
  return z;
}

// Flat profiles sit at 120 m. Rough profiles add three sines on top of 400 m: a slow swell, a
// medium ripple and a short jitter, so every horizon and roughness term varies along the path.
std::vector<double> MakeProfile(const ProfileCase& c) {
  if (c.terrain == Terrain::Real) return RealLine(c.n);
  std::vector<double> z(c.n + 1, 120.0);
  if (c.terrain == Terrain::Rough)
    for (int j = 0; j <= c.n; ++j)
      z[j] = 400.0 + 300.0 * std::sin(j * 0.013) + 80.0 * std::sin(j * 0.31 + 1.0) +
             25.0 * std::sin(j * 2.3);
  return z;
}

// The fixedA and fixedB flags switch an end from a plain antenna height (12 m or 4 m) to the
// 100000.0-offset form. Clutter fills one cover class per point, at index 3 + j, plus a 16-entry
// height and coefficient table. The shortened calls later copy these same arrays.
void Configure(const ProfileCase& c, const std::vector<double>& z, Buffers& b, KsvLinkParams& link) {
  link = DefaultLink(c.f__mhz);
  link.ModelMode = c.modelMode;
  link.HeightA = c.fixedA ? 100000.0 + z[0] + 25.0 : 12.0;
  link.HeightB = c.fixedB ? 100000.0 + 1800.0 : 4.0;
  if (c.clutter) {
    link.Urban = 20.0;
    link.Forest = 10.0;
    for (size_t j = 0; j < z.size(); ++j) b.cover[3 + j] = static_cast<uint8_t>((j / 5 + j % 3) % 17);
    for (int k = 0; k < 16; ++k) {
      b.clutterHeight[k] = (k * 5) % 23;
      b.clutterCoef[k] = (k % 4) * 0.35;
    }
  }
}

// Covers one to three intervals, flat, rough and real terrain, and long profiles. It also varies
// the model mode, the fixed ends, clutter and a range of frequencies.
const ProfileCase kCases[] = {
    {"one interval", Terrain::Rough, 1, 90.0, false, 2, false, false, 150.0},
    {"two intervals, clutter", Terrain::Rough, 2, 30.0, true, 0, false, false, 900.0},
    {"three intervals, fixed ends", Terrain::Flat, 3, 500.0, false, 1, true, true, 450.0},
    {"flat, exact spacing", Terrain::Flat, 400, 25.0, false, 2, false, false, 146.0},
    {"flat, normal two-ray", Terrain::Flat, 300, 33.3, false, 0, false, false, 2400.0},
    {"rough, interference", Terrain::Rough, 700, 71.3, false, 1, false, false, 433.0},
    {"rough, clutter, fixed B", Terrain::Rough, 500, 97.7, true, 0, false, true, 1296.0},
    {"real, clutter, fixed A", Terrain::Real, 900, 118.3, true, 2, true, false, 70.0},
    {"real, every term", Terrain::Real, 600, 150.0, true, 1, true, true, 5760.0},
    {"real, long", Terrain::Real, 5000, 31.1, false, 2, false, false, 446.0},
    {"rough, long, normal two-ray", Terrain::Rough, 3000, 45.0, true, 0, false, false, 27.0},
};

class PerPointLosses : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(PerPointLosses, EqualSeparateCallsOnTheShortenedProfiles) {
  const ProfileCase& c = GetParam();
  const std::vector<double> z = MakeProfile(c);
  Buffers all(z, c.xi);
  KsvLinkParams link{};
  Configure(c, z, all, link);

  // PointsWanted 0 asks for the whole path with per-point losses, on one thread, as the reference.
  KsvLinkParams whole = link;
  whole.PointsWanted = 0;
  {
    const ThreadCap cap("1");
    ASSERT_EQ(all.Call(whole), 0);
  }
  // Several threads give the same values.
  Buffers threaded = all;
  KsvLinkParams wholeThreaded = link;
  wholeThreaded.PointsWanted = 0;
  {
    // Unsetting the cap lets the library use several threads for the same profile.
    const ThreadCap cap(nullptr);
    ASSERT_EQ(threaded.Call(wholeThreaded), 0);
  }

  // Every point below 50 is checked. Above that, long profiles step by 7: n = 3000 checks points 1
  // to 49, then 50, 57, 64 and so on.
  const int step = c.n > 1000 ? 7 : 1;
  for (int i = 1; i <= c.n; i += (i < 50 ? 1 : step)) {
    std::vector<double> sub(z.begin(), z.begin() + i + 1);
    Buffers one(sub, c.xi);
    // Cover and clutter tables keep their whole-profile length, so each cut profile sees the same
    // classes at its points.
    one.cover = all.cover;
    one.clutterHeight = all.clutterHeight;
    one.clutterCoef = all.clutterCoef;
    KsvLinkParams part = link;
    part.PointsWanted = i;
    ASSERT_EQ(one.Call(part), 0) << "point " << i;
    ASSERT_TRUE(std::isfinite(all.loss[3 + i])) << "point " << i;
    ASSERT_NEAR(all.loss[3 + i], part.LossTotal, kTolerance__db) << "point " << i;
    // Threaded values must equal single-thread values bit for bit, not just within tolerance.
    ASSERT_EQ(threaded.loss[3 + i], all.loss[3 + i]) << "point " << i;
  }
  // The last point is the whole path itself, so it must equal LossTotal exactly.
  EXPECT_EQ(all.loss[3 + c.n], whole.LossTotal);
}

// A coverage engine calls the library from the worker pool's bodies, several
// at once; each call then computes its points on its own thread, with the same
// values as a call from outside.
TEST_P(PerPointLosses, SameFromInsideParallelWork) {
  const ProfileCase& c = GetParam();
  const std::vector<double> z = MakeProfile(c);
  Buffers outside(z, c.xi);
  KsvLinkParams link{};
  Configure(c, z, outside, link);
  link.PointsWanted = 0;
  KsvLinkParams outsideLink = link;
  ASSERT_EQ(outside.Call(outsideLink), 0);

  // Each of the six calls gets its own Buffers and link copy, so concurrent bodies share no
  // output. codes starts at -1 so that a body that never ran fails the check.
  constexpr size_t kCalls = 6;
  std::vector<Buffers> inside(kCalls, outside);
  std::vector<KsvLinkParams> links(kCalls, link);
  std::vector<int32_t> codes(kCalls, -1);
  pool::ParallelFor(0, kCalls, [&](size_t k) {
    // Zeroing removes the losses copied from outside, so the equality below can only hold if the
    // call wrote them itself.
    std::fill(inside[k].loss.begin(), inside[k].loss.end(), 0.0);
    codes[k] = inside[k].Call(links[k]);
  });
  for (size_t k = 0; k < kCalls; ++k) {
    ASSERT_EQ(codes[k], 0) << "call " << k;
    EXPECT_EQ(links[k].LossTotal, outsideLink.LossTotal) << "call " << k;
    for (int i = 1; i <= c.n; ++i) ASSERT_EQ(inside[k].loss[3 + i], outside.loss[3 + i]) << "call " << k << " point " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Profiles, PerPointLosses, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ProfileCase>& info) {
                           // Test names must be alphanumeric or underscore, so every other
                           // character becomes '_'. For example, "two intervals, clutter" becomes
                           // "two_intervals__clutter".
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
