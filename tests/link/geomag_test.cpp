// The World Magnetic Model: coefficient files, the field at a place and date,
// and the declination for today from the program folder.
#include "link/geomag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <random>

#include "common/test_files.h"
#include "core/helpers.h"
#include "link_fixture.h"
#include "platform/seams.h"

namespace {

// The coefficient files shipped with the program: the 2025 model and the 2020 model.
const std::string kWmm2025 = std::string(KSV_SHIPPED_DIR) + "/WMM2025.COF";
const std::string kWmm2020 = std::string(KSV_SHIPPED_DIR) + "/WMM.COF";

// A decoding error is reported with the file's name, but the model is still returned so the test
// goes on to its own checks.
WmmModel Load(const std::string& path) {
  const WmmDecodeResult r = DecodeWmmCoefficients(ReadBytes(path));
  EXPECT_TRUE(r.ok()) << path << ": " << r.error;
  return r.model;
}

TEST(WmmCoefficients, ShippedFilesAreTheModels) {
  const WmmModel m25 = Load(kWmm2025), m20 = Load(kWmm2020);
  EXPECT_EQ(m25.epoch, 2025.0);
  EXPECT_EQ(m25.name, "WMM-2025");
  EXPECT_EQ(m25.g[1][0], -29351.8);
  EXPECT_EQ(m25.hDot[1][1], -21.5);
  EXPECT_EQ(m20.epoch, 2020.0);
  EXPECT_EQ(m20.name, "WMM-2020");
  EXPECT_EQ(m20.g[1][1], -1450.7);
  // Covers is half-open over five years: 2025.0 up to, but not including, 2030.0.
  EXPECT_TRUE(m25.Covers(2025.0));
  EXPECT_TRUE(m25.Covers(2029.999));
  EXPECT_FALSE(m25.Covers(2030.0));
  EXPECT_FALSE(m25.Covers(2024.999));
  // The program's copies are the published files.
  EXPECT_EQ(ReadBytes(kWmm2025), ReadBytes(std::string(KSV_TEST_DATA) + "/wmm/WMM2025.COF"));
  EXPECT_EQ(ReadBytes(kWmm2020), ReadBytes(std::string(KSV_TEST_DATA) + "/wmm/WMM.COF"));
}

// The test values published with WMM-2020 (its technical report): field
// components in nT at 0 and 100 km, at the epoch and 2.5 years on.
TEST(WmmField, PublishedTestValuesOfWmm2020) {
  // The printed values are rounded to 0.1 nT and 0.01 degree, so the tolerances are just over half
  // of those steps.
  const WmmModel m = Load(kWmm2020);
  const struct {
    double year, h, lat, lon, X, Y, Z, D, I;
  } cases[] = {
      {2020.0, 0, 80, 0, 6570.4, -146.3, 54606.0, -1.28, 83.14},
      {2020.0, 0, 0, 120, 39624.3, 109.9, -10932.5, 0.16, -15.42},
      {2020.0, 0, -80, 240, 5940.6, 15772.1, -52480.8, 69.36, -72.20},
      {2020.0, 100, 80, 0, 6261.8, -185.5, 52429.1, -1.70, 83.19},
      {2020.0, 100, 0, 120, 37636.7, 104.9, -10474.8, 0.16, -15.55},
      {2020.0, 100, -80, 240, 5744.9, 14799.5, -49969.4, 68.78, -72.37},
      {2022.5, 0, 80, 0, 6529.9, 1.1, 54713.4, 0.01, 83.19},
      {2022.5, 0, 0, 120, 39684.7, -42.2, -10809.5, -0.06, -15.24},
      {2022.5, 0, -80, 240, 6016.5, 15776.7, -52251.6, 69.13, -72.09},
      {2022.5, 100, 80, 0, 6224.0, -44.5, 52527.0, -0.41, 83.24},
      {2022.5, 100, 0, 120, 37694.0, -35.3, -10362.0, -0.05, -15.37},
      {2022.5, 100, -80, 240, 5815.0, 14803.0, -49755.3, 68.55, -72.27},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << " " << c.h << " km " << c.lat << " " << c.lon);
    // Latitude and longitude are in degrees, height in km and the date as a decimal year.
    const MagneticField f = ComputeMagneticField(m, c.lat, c.lon, c.h, c.year);
    EXPECT_NEAR(f.north__nt, c.X, 0.051);
    EXPECT_NEAR(f.east__nt, c.Y, 0.051);
    EXPECT_NEAR(f.down__nt, c.Z, 0.051);
    EXPECT_NEAR(f.declination__deg, c.D, 0.0051);
    EXPECT_NEAR(f.inclination__deg, c.I, 0.0051);
  }
}

// Check values of WMM-2025 at its epoch and sea level, as the data folder
// records them (from an implementation tested against the model's published
// test values).
TEST(WmmField, CheckValuesOfWmm2025) {
  const WmmModel m = Load(kWmm2025);
  EXPECT_NEAR(ComputeMagneticField(m, 80, 0, 0, 2025.0).declination__deg, 1.28, 0.0051);
  EXPECT_NEAR(ComputeMagneticField(m, 0, 120, 0, 2025.0).declination__deg, -0.16, 0.0051);
  EXPECT_NEAR(ComputeMagneticField(m, -80, -120, 0, 2025.0).declination__deg, 68.78, 0.0051);
}

// The field against the gradient of the model's potential, summed with the
// standard library's associated Legendre functions and differentiated
// numerically, at places all over the globe.
TEST(WmmField, AgreesWithTheGradientOfThePotential) {
  // The potential used for the check is V = a sum over n=1..12 and k=0..n of (a/r)^(n+1) (g cos k
  // lambda + h sin k lambda) times the Schmidt factor times P_n^k(cos theta). The Schmidt factor
  // is sqrt(2 (n-k)!/(n+k)!) for k > 0, computed with tgamma(m+1) = m!.
  const WmmModel m = Load(kWmm2025);
  const double year = 2027.3;
  const double a = 6371.2, rad = 0.017453292519943278;
  const auto potential = [&](double r, double theta, double lambda) {
    double v = 0;
    for (int n = 1; n <= 12; ++n)
      for (int k = 0; k <= n; ++k) {
        double schmidt = 1;
        if (k > 0) schmidt = std::sqrt(2 * std::tgamma(n - k + 1.0) / std::tgamma(n + k + 1.0));
        // Coefficients move linearly from the epoch at their yearly rates; here that is 2.3 years
        // past 2025.
        const double g = m.g[n][k] + (year - m.epoch) * m.gDot[n][k];
        const double h = m.h[n][k] + (year - m.epoch) * m.hDot[n][k];
        v += a * std::pow(a / r, n + 1) * (g * std::cos(k * lambda) + h * std::sin(k * lambda)) * schmidt *
             std::assoc_legendre(n, k, std::cos(theta));
      }
    return v;
  };
  std::mt19937 rng(7);
  // Latitudes stop at 85 degrees because the east component divides by sin theta, which vanishes
  // at the poles.
  std::uniform_real_distribution<double> lat(-85, 85), lon(-180, 180), height(0, 50);
  for (int i = 0; i < 40; ++i) {
    const double la = lat(rng), lo = lon(rng), hk = height(rng);
    // Geocentric position of the geodetic point on WGS 84.
    const double f = 1 / 298.257223563, e2 = f * (2 - f), phi = la * rad;
    const double rc = 6378.137 / std::sqrt(1 - e2 * std::sin(phi) * std::sin(phi));
    const double p = (rc + hk) * std::cos(phi), z = (rc * (1 - e2) + hk) * std::sin(phi);
    const double r = std::hypot(p, z), phiC = std::atan2(z, p), theta = M_PI / 2 - phiC, lambda = lo * rad;
    // Central differences with a step of 1 m in radius and 1e-6 rad in angle.
    const double dr = 1e-3, da = 1e-6;
    // The components are X = (1/r) dV/dtheta, Y = -(1/(r sin theta)) dV/dlambda and Z = dV/dr, all
    // in the geocentric frame.
    const double Xc = (potential(r, theta + da, lambda) - potential(r, theta - da, lambda)) / (2 * da) / r;
    const double Yc = -(potential(r, theta, lambda + da) - potential(r, theta, lambda - da)) / (2 * da) /
                      (r * std::sin(theta));
    const double Zc = (potential(r + dr, theta, lambda) - potential(r - dr, theta, lambda)) / (2 * dr);
    // The geocentric X and Z are turned by the gap between the geocentric and geodetic latitudes
    // into the local geodetic north and down.
    const double psi = phiC - phi;
    const double X = Xc * std::cos(psi) - Zc * std::sin(psi), Z = Xc * std::sin(psi) + Zc * std::cos(psi);
    const MagneticField fld = ComputeMagneticField(m, la, lo, hk, year);
    SCOPED_TRACE(testing::Message() << la << " " << lo << " " << hk);
    EXPECT_NEAR(fld.north__nt, X, 0.05);
    EXPECT_NEAR(fld.east__nt, Yc, 0.05);
    EXPECT_NEAR(fld.down__nt, Z, 0.05);
    EXPECT_NEAR(fld.declination__deg, std::atan2(Yc, X) / rad, 1e-4);
  }
}

// The result is year + (day of year - 1) / days in the year. 2 July 2025 is day 183, giving
// 182/365. 31 December 2024 is day 366 of a leap year, giving 365/366. 2100 is not a leap year, so
// 1 March is day 60, giving 59/365.
TEST(WmmField, DecimalYears) {
  EXPECT_EQ(DecimalYear(2025, 1, 1), 2025.0);
  EXPECT_NEAR(DecimalYear(2025, 7, 2), 2025 + 182.0 / 365, 1e-12);
  EXPECT_NEAR(DecimalYear(2024, 12, 31), 2024 + 365.0 / 366, 1e-12);
  EXPECT_NEAR(DecimalYear(2024, 3, 1), 2024 + 60.0 / 366, 1e-12);
  EXPECT_NEAR(DecimalYear(2100, 3, 1), 2100 + 59.0 / 365, 1e-12);  // not a leap year
}

TEST(WmmCoefficients, MalformedFilesAreRefused) {
  const std::string good = ReadBytes(kWmm2025);
  ASSERT_FALSE(good.empty()) << kWmm2025;
  // firstLine is the offset just past the header line and secondLine the offset just past the
  // first coefficient line.
  const size_t firstLine = good.find('\n') + 1;
  const size_t secondLine = good.find('\n', firstLine) + 1;
  std::string duplicate = good;
  // Repeats the first coefficient line directly after itself.
  duplicate.insert(secondLine, good.substr(firstLine, secondLine - firstLine));
  std::string missing = good;
  missing.erase(firstLine, secondLine - firstLine);
  // Keeps everything up to the newline before the closing " 9999" line.
  const std::string noClosing = good.substr(0, good.find("\n 9999") + 1);
  const std::string header = good.substr(0, firstLine);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"blank lines", "\n \n\r\n"},
      {"header only", header},
      {"epoch not a number", "abc WMM-2025 11/13/2024\n"},
      {"epoch far off", "   25.0 WMM 1/1/2024\n" + good.substr(firstLine)},
      {"no model name", "2025.0\n" + good.substr(firstLine)},
      {"five fields", header + "  1  0  -29351.8       0.0      12.0\n"},
      {"a word", header + "  1  0  -29351.8       x      12.0       0.0\n"},
      {"degree 13", header + " 13  0  1 0 0 0\n"},
      {"order above degree", header + "  2  3  1 0 0 0\n"},
      {"order below 0", header + "  2 -1  1 0 0 0\n"},
      {"degree 0", header + "  0  0  1 0 0 0\n"},
      {"a coefficient twice", duplicate},
      {"a coefficient missing", missing},
      {"no closing line", noClosing},
      {"a value too large", header + "  1  0  1e999 0 0 0\n"},
  };
  for (const auto& c : cases) {
    const WmmDecodeResult r = DecodeWmmCoefficients(c.bytes);
    EXPECT_FALSE(r.ok()) << c.what;
  }
  // The undamaged bytes decode, so each refusal above comes from its own damage.
  ASSERT_TRUE(DecodeWmmCoefficients(good).ok());
  // Windows line ends read the same.
  std::string crlf;
  // Puts '\r' before each '\n'.
  for (char ch : good) {
    if (ch == '\n') crlf += '\r';
    crlf += ch;
  }
  EXPECT_TRUE(DecodeWmmCoefficients(crlf).ok());
}

// Every prefix that stops before the last 9 of the closing line must be refused. Longer prefixes
// only have to return.
TEST(WmmCoefficients, EveryTruncationAndRandomDamageEndsInAnAnswer) {
  const std::string good = ReadBytes(kWmm2025);
  ASSERT_FALSE(good.empty()) << kWmm2025;
  const size_t closing = good.find("\n 9999") + 5;
  for (size_t len = 0; len < good.size(); ++len) {
    const WmmDecodeResult r = DecodeWmmCoefficients(std::string_view(good).substr(0, len));
    if (len < closing) {
      ASSERT_FALSE(r.ok()) << len;
    }
  }
  std::mt19937 rng(99);
  int refused = 0;
  for (int round = 0; round < 2000; ++round) {
    std::string b = good;
    // Up to four edits per round, each either overwriting one byte with a random value or erasing
    // 1 to 20 bytes. The loop stops when the text is empty, since the next offset would take a
    // remainder by zero.
    for (int e = 0; e < 4; ++e) {
      const size_t at = rng() % b.size();
      if (rng() % 2)
        b[at] = static_cast<char>(rng() % 256);
      else
        b.erase(at, 1 + rng() % 20);
      if (b.empty()) break;
    }
    const WmmDecodeResult r = DecodeWmmCoefficients(b);
    refused += !r.ok();
    // A damaged file that is still accepted must at least give a finite declination.
    if (r.ok()) {
      ASSERT_TRUE(std::isfinite(ComputeMagneticField(r.model, 45, 5, 0, 2026).declination__deg));
    }
  }
  EXPECT_GT(refused, 1000);
}

// Today puts in a seam whose clock reports the given decimal year. emplace destroys the previous
// guard first, so seams from earlier calls are put back before the new one goes in.
class DeclinationToday : public LinkTest {
 protected:
  void Today(double year) {
    GeoMagSeams s;
    s.today = [year] { return year; };
    guard_.emplace(SetGeoMagSeams, s);
  }
  std::optional<ksv::SeamGuard<GeoMagSeams>> guard_;
};

TEST_F(DeclinationToday, TheModelThatCoversToday) {
  // The older model is written under a lowercase name, and the cases for 2022.5 and 2024.99 show
  // it is still found.
  WriteBytes(dir + "WMM2025.COF", ReadBytes(kWmm2025));
  WriteBytes(dir + "wmm.cof", ReadBytes(kWmm2020));
  const WmmModel m25 = Load(kWmm2025), m20 = Load(kWmm2020);
  const struct {
    double year;
    const WmmModel* model;
  } cases[] = {{2026.95, &m25}, {2025.0, &m25}, {2029.99, &m25}, {2022.5, &m20}, {2024.99, &m20},
               {2019.9, nullptr}, {2030.0, nullptr}};
  for (const auto& c : cases) {
    Today(c.year);
    // The height is given in metres here; the matching field is computed at 0.035 km. 1000 is the
    // answer when no model covers the date.
    const double d = GeoMagGetDecNow(51.5, -0.1, 35);
    if (c.model) {
      EXPECT_EQ(d, ComputeMagneticField(*c.model, 51.5, -0.1, 0.035, c.year).declination__deg) << c.year;
      EXPECT_LT(std::fabs(d), 5) << c.year;
    } else {
      EXPECT_EQ(d, 1000) << c.year;
    }
  }
  // A coefficient file over its bound is passed over unread (and said on
  // standard error); at the bound it is read. The padding is blank lines.
  Today(2026.95);
  std::filesystem::remove(dir + "wmm.cof");
  const std::string wmm25 = ReadBytes(kWmm2025);
  for (const unsigned long long size : {kWmmFileMaxBytes + 1, kWmmFileMaxBytes}) {
    SCOPED_TRACE(size);
    WriteBytes(dir + "WMM2025.COF", std::string(size - wmm25.size(), '\n') + wmm25);
    testing::internal::CaptureStderr();
    const double d = GeoMagGetDecNow(51.5, -0.1, 35);
    const std::string said = testing::internal::GetCapturedStderr();
    if (size > kWmmFileMaxBytes) {
      EXPECT_EQ(d, 1000);
      EXPECT_NE(said.find("Bestand te groot: "), std::string::npos) << said;
    } else {
      EXPECT_EQ(d, ComputeMagneticField(m25, 51.5, -0.1, 0.035, 2026.95).declination__deg);
      EXPECT_EQ(said, "");
    }
  }
  // A place that is not a number, or beyond a pole.
  Today(2026);
  // A latitude that is not a number, a latitude beyond the pole and an infinite longitude each
  // give 1000.
  EXPECT_EQ(GeoMagGetDecNow(NAN, 5, 0), 1000);
  EXPECT_EQ(GeoMagGetDecNow(91, 5, 0), 1000);
  EXPECT_EQ(GeoMagGetDecNow(45, INFINITY, 0), 1000);
}

// When the file that covers today is damaged, no declination is given, even though an older,
// readable model is present.
TEST_F(DeclinationToday, NoUsableFileMeansNoDeclination) {
  Today(2026.5);
  EXPECT_EQ(GeoMagGetDecNow(45, 5, 0), 1000);  // no file at all
  // A damaged current model is not replaced by an out-of-date one.
  std::string damaged = ReadBytes(kWmm2025);
  damaged.resize(damaged.size() / 2);
  WriteBytes(dir + "WMM2025.COF", damaged);
  WriteBytes(dir + "WMM.COF", ReadBytes(kWmm2020));
  EXPECT_EQ(GeoMagGetDecNow(45, 5, 0), 1000);
  WriteBytes(dir + "WMM2025.COF", ReadBytes(kWmm2025));
  EXPECT_NE(GeoMagGetDecNow(45, 5, 0), 1000);
}

}  // namespace
