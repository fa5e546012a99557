/*
 * Computes magnetic declination from World Magnetic Model coefficient files. GeoMagGetDecNow lists
 * the .cof files in the program folder and decodes each with DecodeWmmCoefficients. It keeps the
 * newest epoch among the models covering the current decimal year and evaluates it with
 * ComputeMagneticField. The date comes from a replaceable function held in gSeams and set through
 * SetGeoMagSeams, with the local calendar date as the default. Every failure yields kNoDeclination
 * instead of an error.
 */
#include "link/geomag.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <iostream>
#include <vector>

#include "core/helpers.h"
#include "link/constants.h"
#include "platform/appdirs.h"

namespace {

// WGS 84 ellipsoid and the model's reference radius, km.
constexpr double kSemiMajor__km = 6378.137;
constexpr double kFlattening = 1 / 298.257223563;
constexpr double kReferenceRadius__km = 6371.2;
// Returned for bad input or when no model is usable; no real declination reaches 1000 degrees.
constexpr double kNoDeclination = 1000;
// Keeps the east component finite at the geographic poles.
constexpr double kPoleGuard = 1e-10;

GeoMagSeams gSeams;

// Splits on spaces, tabs and carriage returns, so CRLF files split like LF files, and runs of
// separators give no empty tokens.
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> t;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) t.push_back(line.substr(start, i - start));
  }
  return t;
}

bool Number(std::string_view s, double& v) {
  // from_chars rejects a leading plus sign, so it is stripped here; the whole token must be
  // consumed and the value must be finite.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

// Unlike Number, this fails on a leading plus sign.
bool Whole(std::string_view s, int& v) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

double TodayDefault() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r is the POSIX reentrant form.
  localtime_r(&now, &local);
  return DecimalYear(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace

// The first non-blank line must give an epoch in 1900..2200 and a model name. Later lines give n,
// m, g, h and their yearly rates, until a line starting with 9999 stops the reading. Every (n, m)
// with 1 <= n <= kWmmDegree and 0 <= m <= n must appear exactly once. Line numbers in messages
// count blank lines too.
WmmDecodeResult DecodeWmmCoefficients(std::string_view bytes) {
  WmmDecodeResult r;
  std::array<std::array<bool, kWmmDegree + 1>, kWmmDegree + 1> seen{};
  bool header = false, closed = false;
  int lineNo = 0;
  size_t start = 0;
  while (start < bytes.size() && !closed) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view line = bytes.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    const std::vector<std::string_view> t = Tokens(line);
    if (t.empty()) continue;
    const std::string at = "line " + std::to_string(lineNo) + ": ";
    if (!header) {
      double epoch = 0;
      if (t.size() < 2 || !Number(t[0], epoch) || epoch < 1900 || epoch > 2200) {
        r.error = at + "no epoch and model name";
        return r;
      }
      r.model.epoch = epoch;
      r.model.name = std::string(t[1]);
      header = true;
      continue;
    }
    if (t[0].substr(0, 4) == "9999") {
      closed = true;
      continue;
    }
    int n = 0, m = 0;
    double v[4] = {};
    if (t.size() != 6 || !Whole(t[0], n) || !Whole(t[1], m) || !Number(t[2], v[0]) || !Number(t[3], v[1]) ||
        !Number(t[4], v[2]) || !Number(t[5], v[3])) {
      r.error = at + "not a coefficient line";
      return r;
    }
    if (n < 1 || n > kWmmDegree || m < 0 || m > n) {
      r.error = at + "degree or order out of range";
      return r;
    }
    if (seen[n][m]) {
      r.error = at + "coefficient given twice";
      return r;
    }
    seen[n][m] = true;
    r.model.g[n][m] = v[0];
    r.model.h[n][m] = v[1];
    r.model.gDot[n][m] = v[2];
    r.model.hDot[n][m] = v[3];
  }
  if (!header) {
    r.error = "empty";
    return r;
  }
  for (int n = 1; n <= kWmmDegree; ++n)
    for (int m = 0; m <= n; ++m)
      if (!seen[n][m]) {
        r.error = "coefficient " + std::to_string(n) + " " + std::to_string(m) + " missing";
        return r;
      }
  // A missing closing line still returns the fully decoded model, with the error set.
  if (!closed) r.error = "no closing line";
  return r;
}

// Evaluates the spherical-harmonic expansion at a geodetic position, height in km and decimal
// year, giving north, east and down components in nanotesla.
MagneticField ComputeMagneticField(const WmmModel& model, double lat, double lon, double height__km,
                                   double year) {
  // Geodetic to geocentric spherical coordinates.
  const double e2 = kFlattening * (2 - kFlattening);
  const double phi = lat * kDegToRad, lambda = lon * kDegToRad;
  const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
  // rc is the prime-vertical radius; p and z are the distances from the axis and above the
  // equator, and phiC is the geocentric latitude.
  const double rc = kSemiMajor__km / std::sqrt(1 - e2 * sinPhi * sinPhi);
  const double p = (rc + height__km) * cosPhi;
  const double z = (rc * (1 - e2) + height__km) * sinPhi;
  const double r = std::hypot(p, z);
  const double phiC = std::asin(z / r);

  // Schmidt semi-normalised associated Legendre functions of the colatitude
  // and their derivatives by it, from the Gauss-normalised recursion.
  const double cosT = std::sin(phiC);
  // The colatitude's cosine and sine are the sine and cosine of the geocentric latitude; the guard
  // keeps sinT away from zero at the poles.
  double sinT = std::cos(phiC);
  if (sinT < kPoleGuard) sinT = kPoleGuard;
  double P[kWmmDegree + 1][kWmmDegree + 1] = {}, dP[kWmmDegree + 1][kWmmDegree + 1] = {};
  double S[kWmmDegree + 1][kWmmDegree + 1] = {};
  P[0][0] = 1;
  S[0][0] = 1;
  for (int n = 1; n <= kWmmDegree; ++n) {
    for (int m = 0; m <= n; ++m) {
      if (n == m) {
        P[n][m] = sinT * P[n - 1][m - 1];
        dP[n][m] = sinT * dP[n - 1][m - 1] + cosT * P[n - 1][m - 1];
      } else if (n == 1) {
        P[n][m] = cosT * P[0][0];
        dP[n][m] = cosT * dP[0][0] - sinT * P[0][0];
      } else {
        // For m = n - 1 the second term falls away, since k is zero and P[n - 2][m] lies outside
        // the triangle.
        const double k = m <= n - 2 ? ((n - 1.0) * (n - 1.0) - m * m) / ((2.0 * n - 1) * (2.0 * n - 3)) : 0;
        const double p2 = m <= n - 2 ? P[n - 2][m] : 0, d2 = m <= n - 2 ? dP[n - 2][m] : 0;
        P[n][m] = cosT * P[n - 1][m] - k * p2;
        dP[n][m] = cosT * dP[n - 1][m] - sinT * P[n - 1][m] - k * d2;
      }
      // S turns Gauss-normalised values into Schmidt semi-normalised ones: S[1][1] = 1, S[2][0] =
      // 1.5, and S[2][1] = 1.5 * sqrt(4 / 3), which is the square root of 3.
      S[n][m] = m == 0 ? S[n - 1][0] * (2.0 * n - 1) / n
                       : S[n][m - 1] * std::sqrt((n - m + 1.0) * (m == 1 ? 2 : 1) / (n + m));
    }
  }

  const double dt = year - model.epoch;
  double X = 0, Y = 0, Z = 0;
  double ratio = kReferenceRadius__km / r;
  double power = ratio * ratio;  // (a / r)^(n + 2), from n = 1
  for (int n = 1; n <= kWmmDegree; ++n) {
    power *= ratio;
    for (int m = 0; m <= n; ++m) {
      // Coefficients move linearly from the epoch: g of 100 nT with gDot of 2 nT per year and dt
      // of 2.5 uses 105.
      const double g = model.g[n][m] + dt * model.gDot[n][m];
      const double h = model.h[n][m] + dt * model.hDot[n][m];
      const double c = std::cos(m * lambda), s = std::sin(m * lambda);
      const double pnm = S[n][m] * P[n][m], dpnm = S[n][m] * dP[n][m];
      X += power * (g * c + h * s) * dpnm;
      Y += power * m * (g * s - h * c) * pnm;
      Z -= power * (n + 1) * (g * c + h * s) * pnm;
    }
  }
  // The east component carries a 1 / sin(colatitude) factor, applied once after the sum.
  Y /= sinT;

  // Back to the geodetic frame.
  const double psi = phiC - phi;
  MagneticField f;
  // psi = phiC - phi rotates north and down from the geocentric to the geodetic frame; east is
  // unchanged.
  f.north__nt = X * std::cos(psi) - Z * std::sin(psi);
  f.east__nt = Y;
  f.down__nt = X * std::sin(psi) + Z * std::cos(psi);
  f.declination__deg = std::atan2(f.east__nt, f.north__nt) / kDegToRad;
  f.inclination__deg = std::atan2(f.down__nt, std::hypot(f.north__nt, f.east__nt)) / kDegToRad;
  return f;
}

// 1 March 2024 falls in a leap year, so dayOfYear is 59 + 1 + 1 = 61 and the result is 2024 + 60 /
// 366 ≈ 2024.164. Months are clamped to 1..12; the day is not checked.
double DecimalYear(int year, int month, int day) {
  static const int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month < 1) month = 1;
  if (month > 12) month = 12;
  const int dayOfYear = kBefore[month - 1] + day + (leap && month > 2 ? 1 : 0);
  return year + (dayOfYear - 1.0) / (leap ? 366 : 365);
}

// Returns the seams it replaces so a caller can put them back.
GeoMagSeams SetGeoMagSeams(GeoMagSeams seams) {
  GeoMagSeams previous = std::move(gSeams);
  gSeams = std::move(seams);
  return previous;
}

const GeoMagSeams& CurrentGeoMagSeams() { return gSeams; }

double GeoMagGetDecNow(double lat, double lon, double height__m) {
  if (!std::isfinite(lat) || !std::isfinite(lon) || !std::isfinite(height__m) || std::fabs(lat) > 90)
    return kNoDeclination;
  // The date is read afresh on each call.
  const double year = gSeams.today ? gSeams.today() : TodayDefault();
  std::vector<std::string> files;
  ListFiles(appdirs::ProgramFolder(), "*.cof", files, true);
  bool found = false;
  WmmModel best;
  for (const std::string& path : files) {
    std::string refusal;
    const WmmDecodeResult r = DecodeWmmCoefficients(ReadWholeFile(path, kWmmFileMaxBytes, &refusal));
    if (!refusal.empty()) std::cerr << "geomag: " << refusal << '\n';
    if (!r.ok() || !r.model.Covers(year)) continue;
    // Only a strictly newer epoch replaces the best model, so on equal epochs the first file
    // listed wins.
    if (!found || r.model.epoch > best.epoch) best = r.model;
    found = true;
  }
  if (!found) return kNoDeclination;
  // Height arrives in metres and the model takes kilometres.
  const double d = ComputeMagneticField(best, lat, lon, height__m / 1000, year).declination__deg;
  return std::isfinite(d) ? d : kNoDeclination;
}
