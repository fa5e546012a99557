// Position texts: QRA locator and degrees-minutes-seconds.
#include "core/postext.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "core/globals.h"
#include "core/grids.h"
#include "core/text.h"
#include "platform/strings.h"
#include "platform/vbnum.h"

std::string gLatText;
std::string gLonText;

namespace {

float WrapLongitude(float lon) {
  if (lon < -180) lon += 360;
  if (lon >= 180) lon -= 360;
  return lon;
}

// Int(v) of a quotient; empty when it is not a number or too large for a
// whole number (a damaged position), never an undefined conversion.
std::optional<int64_t> FloorInt(float v) {
  const double f = std::floor(static_cast<double>(v));
  if (!(f >= -2147483648.0 && f <= 2147483647.0)) return std::nullopt;
  return static_cast<int64_t>(f);
}

// The two texts of an angle; degreeDigits 2 (latitude) or 3 (longitude). An
// angle whose seconds are no whole 32-bit number (not a number, infinite,
// far beyond a turn) is the trapped error of the formatters: both texts
// stay empty.
std::string FormatDms(float angle, int degreeDigits, const std::string& positive,
                      const std::string& negative, std::string& tenthsText,
                      char decimal = vb::DecimalSeparator(), const std::string* degree = nullptr) {
  const std::string& deg = degree ? *degree : gDegText;
  const double b = static_cast<double>(angle) * 3600;
  const std::optional<int32_t> seconds = vb::ToInt32(b), tenths = vb::ToInt32(b * 10);
  if (!seconds || !tenths) {
    tenthsText.clear();
    return {};
  }
  std::string result;
  {
    int64_t n = *seconds;
    const std::string& hem = n < 0 ? negative : positive;
    n = std::llabs(n);
    result = str::Pad(n / 3600, degreeDigits) + gDegText + str::Pad((n / 60) % 60, 2) + "'" + str::Pad(n % 60, 2) +
             "\"" + hem;
  }
  {
    int64_t n = *tenths;
    const std::string& hem = n < 0 ? negative : positive;
    n = std::llabs(n);
    tenthsText = str::Pad(n / 36000, degreeDigits) + deg + str::Pad((n / 600) % 60, 2) + "'" +
                 str::Pad((n / 10) % 60, 2) + decimal + str::Pad(n % 10, 1) + "\"" + hem;
  }
  return result;
}

int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

std::string FormatLocator(float lon, float lat) {
  if (gGridSystem != "QRA") return FormatUtmRef(lon, lat);
  lon = WrapLongitude(lon);
  if (lat < -89) lat = -89;
  if (lat > 89) lat = 89;
  // Every quotient is held as a Single. A position that is not a number,
  // or a longitude still beyond a whole number after the one wrap, has no
  // locator: the text is empty.
  float x = (lon + 180.0f) / 20.0f;
  float y = (lat + 90.0f) / 10.0f;
  const std::optional<int64_t> f1 = FloorInt(x), f2 = FloorInt(y);
  if (!f1 || !f2) return {};
  x = (x - static_cast<float>(*f1)) * 10.0f;
  y = (y - static_cast<float>(*f2)) * 10.0f;
  const std::optional<int64_t> d1 = FloorInt(x), d2 = FloorInt(y);
  if (!d1 || !d2) return {};
  const std::optional<int64_t> s1 = FloorInt((x - static_cast<float>(*d1)) * 24.0f);
  const std::optional<int64_t> s2 = FloorInt((y - static_cast<float>(*d2)) * 24.0f);
  if (!s1 || !s2) return {};
  std::string t(6, ' ');
  t[0] = static_cast<char>(65 + *f1);
  t[1] = static_cast<char>(65 + *f2);
  t[2] = static_cast<char>(48 + *d1);
  t[3] = static_cast<char>(48 + *d2);
  t[4] = static_cast<char>(65 + *s1);
  t[5] = static_cast<char>(65 + *s2);
  return t;
}

std::string FormatLatDms(float lat) {
  if (lat < -90) lat = -90;
  if (lat > 90) lat = 90;
  return FormatDms(lat, 2, gHemNorth, gHemSouth, gLatText);
}

std::string FormatLonDms(float lon) {
  return FormatDms(WrapLongitude(lon), 3, gHemEast, gHemWest, gLonText);
}

void DecodeLocator(std::string_view text, float& lon, float& lat) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  std::string t(text.substr(b, e - b));
  for (char& c : t)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  auto code = [&t](size_t i) -> int {
    return i < t.size() ? static_cast<unsigned char>(t[i]) : 0;
  };
  const int a1 = ClampInt(code(0) - 65, 0, 17), a2 = ClampInt(code(1) - 65, 0, 17);
  const int d1 = ClampInt(code(2) - 48, 0, 9), d2 = ClampInt(code(3) - 48, 0, 9);
  const int s1 = ClampInt(code(4) - 65, 0, 23), s2 = ClampInt(code(5) - 65, 0, 23);
  lon = static_cast<float>(((s1 + 0.5) / 24 + a1 * 10 + d1) * 2 - 180);
  lat = static_cast<float>((s2 + 0.5) / 24 + a2 * 10 + d2 - 90);
}

namespace postext {
std::string LonDmsTenthsFixed(float lon, const std::string& east, const std::string& west) {
  std::string tenths;
  const std::string degree = "\xC2\xB0";
  FormatDms(WrapLongitude(lon), 3, east, west, tenths, '.', &degree);
  return tenths;
}

std::string LatDmsTenthsFixed(float lat, const std::string& north, const std::string& south) {
  std::string tenths;
  const std::string degree = "\xC2\xB0";
  FormatDms(lat < -90 ? -90.0f : (lat > 90 ? 90.0f : lat), 2, north, south, tenths, '.', &degree);
  return tenths;
}


size_t CharCount(std::string_view text) {
  size_t n = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

std::string MidChars(std::string_view text, size_t start, size_t n) {
  std::string out;
  size_t index = 0;  // 1-based index of the character being read
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) != 0x80) ++index;
    if (index >= start && index < start + n) out += text[i];
    if (index >= start + n) break;
  }
  return out;
}

}  // namespace postext
