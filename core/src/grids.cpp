// Grid systems: UTM, MGRS and user grids.
#include "core/grids.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <vector>

#include "core/helpers.h"
#include "platform/appdirs.h"
#include "platform/codepage.h"
#include "platform/constants.h"
#include "platform/vbnum.h"

namespace {
constexpr double kDefaultA = 6378137.0;
constexpr double kDefaultB = 6356752.314;
constexpr int16_t kDefaultRowOffset = 10;
constexpr double kK0 = 0.9996;
}  // namespace

std::string gGridSystem;
double gEllipsoidA = kDefaultA;
double gEllipsoidB = kDefaultB;
int16_t gMgrsRowOffset = kDefaultRowOffset;
double gGridOffsetE = 0;
double gGridOffsetN = 0;
double gEccentricity2 = 0;
double gSecondEccentricity2 = 0;
double gEllipsoidN = 0;
double gArcA = 0, gArcB = 0, gArcC = 0, gArcD = 0, gArcE = 0;
int32_t gUtmZone = 0;
int32_t gUtmEasting = 0;
int32_t gUtmNorthing = 0;

namespace {

// The derived constants follow the default axes from the start, so a
// projection made before the first SetGridSystem is still on WGS84.
struct InitialConstants {
  InitialConstants() { grids::ComputeDerivedConstants(); }
} gInitialConstants;

// x Mod y as the program computes it: the sign follows x.
int32_t ModV(int64_t x, int64_t y) { return static_cast<int32_t>(x % y); }

// Int(v) as a 32-bit whole number; empty when v is not a number or its floor
// lies beyond the 32-bit range (a damaged position or grid definition).
std::optional<int32_t> FloorInt32(double v) {
  const double f = std::floor(v);
  if (!(f >= -2147483648.0 && f <= 2147483647.0)) return std::nullopt;
  return static_cast<int32_t>(f);
}

// A whole text read as a number with "." as decimal point (blanks around it
// allowed); empty when it is not one.
std::optional<double> WholeNumber(std::string_view text) {
  std::string s(text);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  s.erase(0, i);
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string cur;
  bool any = false;
  for (char c : bytes) {
    any = true;
    if (c == '\n') {
      lines.push_back(cur);
      cur.clear();
      any = false;
    } else if (c != '\r') {
      cur += c;
    }
  }
  if (any) lines.push_back(cur);
  return lines;
}

char LetterAt(int64_t position) {  // 1-based position in the MGRS alphabet
  if (position < 1) position = 1;
  if (position > static_cast<int64_t>(kMgrsLetters.size())) position = static_cast<int64_t>(kMgrsLetters.size());
  return kMgrsLetters[static_cast<size_t>(position - 1)];
}

int LetterPosition(char c) {  // 0 when the letter is not in the alphabet
  size_t p = kMgrsLetters.find(c);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

std::string Digits(int64_t v, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*lld", width, static_cast<long long>(v));
  return buf;
}

// The MGRS row-letter shift of a zone: 5 for even zones, 0 for odd ones.
int RowShift(int32_t zone) { return zone % 2 == 0 ? 5 : 0; }

}  // namespace

namespace grids {

void ComputeDerivedConstants() {
  const double a = gEllipsoidA, b = gEllipsoidB;
  gEccentricity2 = (a * a - b * b) / (a * a);
  gSecondEccentricity2 = gEccentricity2 / (1 - gEccentricity2);
  const double n = (a - b) / (a + b);
  gEllipsoidN = n;
  const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n;
  gArcA = a * (1 - n + 5.0 / 4.0 * (n2 - n3) + 81.0 / 64.0 * (n4 - n5));
  gArcB = 3.0 / 2.0 * a * (n - n2 + 7.0 / 8.0 * (n3 - n4) + 55.0 / 64.0 * n5);
  gArcC = 15.0 / 16.0 * a * (n2 - n3 + 3.0 / 4.0 * (n4 - n5));
  gArcD = 35.0 / 48.0 * a * (n3 - n4 + 11.0 / 16.0 * n5);
  gArcE = 315.0 / 512.0 * a * (n4 - n5);
}

bool ReadGridDefinition(std::string_view fileBytes) {
  const std::vector<std::string> lines = SplitLines(fileBytes);
  if (lines.empty()) return false;
  gGridSystem = cp::FromCp1252(lines[0]);
  if (lines.size() < 2) return false;
  std::string t = lines[1];
  CommaToPoint(t);
  gEllipsoidA = vb::Val(t);
  if (lines.size() < 3) return false;
  t = lines[2];
  CommaToPoint(t);
  gEllipsoidB = vb::Val(t);
  if (lines.size() < 4) return false;
  t = lines[3];
  CommaToPoint(t);
  const size_t tab = t.find('\t');
  auto offset = WholeNumber(tab == std::string::npos ? std::string_view(t)
                                                     : std::string_view(t).substr(0, tab));
  if (!offset) return false;
  auto row = vb::ToInt16(*offset);
  if (!row) return false;
  gMgrsRowOffset = *row;
  if (tab != std::string::npos) {
    const std::string rest = t.substr(tab + 1);
    const size_t tab2 = rest.find('\t');
    if (tab2 != std::string::npos) {
      gGridOffsetE = vb::Val(rest.substr(0, tab2));
      gGridOffsetN = vb::Val(rest.substr(tab2 + 1));
    }
  }
  return true;
}

}  // namespace grids

void SetGridSystem(std::string& name) {
  if (name.empty()) name = "QRA";
  gEllipsoidA = kDefaultA;
  gEllipsoidB = kDefaultB;
  gMgrsRowOffset = kDefaultRowOffset;
  gGridOffsetE = 0;
  gGridOffsetN = 0;
  if (name == "QRA" || name == "UTM" || name == "MGRS") {
    gGridSystem = name;
  } else {
    const std::string path = JoinPath(appdirs::ProgramFolder(), name);
    bool ok = FileExists(path);
    if (ok) {
      std::string refusal;
      std::string bytes = ReadWholeFile(path, kGridDefinitionMaxBytes, &refusal);
      if (!refusal.empty()) std::cerr << "grid: " << refusal << '\n';
      ok = grids::ReadGridDefinition(bytes);
    }
    if (!ok) gGridSystem = "QRA";
  }
  grids::ComputeDerivedConstants();
}

void SetGridSystem(const std::string& name) {
  std::string n = name;
  SetGridSystem(n);
}

bool LatLonToUtm(double lon, double lat, double zone) {
  gUtmZone = 0;
  gUtmEasting = 0;
  gUtmNorthing = 0;
  if (!std::isfinite(lon) || !std::isfinite(lat)) return false;
  std::optional<int32_t> z = zone == -1 ? FloorInt32((lon + 186) / 6) : vb::ToInt32(zone);
  if (!z) return false;
  // 180 E is the east edge of zone 60 (and the west edge of zone 1 as
  // 180 W); there is no zone 61.
  if (zone == -1 && lon == 180) z = 60;
  const double p = (6.0 * *z - 183 - lon) * 0.36;
  const double phi = lat * kDegToRad;
  const double s = std::sin(phi), c = std::cos(phi), t = std::tan(phi);
  const double eta2 = gSecondEccentricity2 * c * c;
  const double S = gArcA * (lat * 60 * 0.000290888208666) - gArcB * std::sin(2 * phi) +
                   gArcC * std::sin(4 * phi) - gArcD * std::sin(6 * phi) + gArcE * std::sin(8 * phi);
  const double nu = gEllipsoidA / std::sqrt(1 - gEccentricity2 * s * s);
  const double k1 = S * kK0;
  const double k2 = nu * s * c * 0.00117475143827;
  const double k3 = nu * s * c * c * c * 2.30098863164e-7 * (5 - t * t + 9 * eta2 + 4 * eta2 * eta2);
  const double p2 = p * p;
  const double k4 = nu * c * 0.048461975;
  const double k5 = nu * c * c * c * 1.898451897e-5 * (1 - t * t + eta2);
  // Easting and northing must be whole 32-bit numbers; a position or an
  // ellipsoid that gives none (not a number, or far beyond the range) has no
  // grid reference.
  const std::optional<int32_t> northing = vb::ToInt32(k1 + k2 * p2 + k3 * p2 * p2 + gGridOffsetN);
  const std::optional<int32_t> easting = vb::ToInt32(500000 - k4 * p - k5 * p2 * p + gGridOffsetE);
  if (!northing || !easting) return false;
  gUtmZone = *z;
  gUtmNorthing = *northing;
  gUtmEasting = *easting;
  return true;
}

std::string FormatUtmRef(double lon, double lat) {
  if (!LatLonToUtm(lon, lat, -1)) return {};
  const std::optional<int32_t> latBand = FloorInt32(lat / 8);
  if (!latBand) return {};
  int64_t north = gUtmNorthing;
  const char* hem = "N";
  if (north < 0) {
    north += 10000000;
    hem = "S";
  }
  const std::string east6 = Digits(gUtmEasting, 6);
  const std::string north7 = Digits(north, 7);
  if (gGridSystem == "UTM") {
    return Digits(gUtmZone, 2) + " E" + east6 + " " + hem + north7;
  }
  // In 64 bits: the zone, easting and northing can lie anywhere in the
  // 32-bit range (a forced or far zone), and the sums must not overflow.
  const int64_t zone = gUtmZone;
  const int64_t band = std::min<int64_t>(int64_t{*latBand} + 13, 22);
  const int64_t column = ModV(zone - 1, 3) * int64_t{8} +
                         static_cast<int64_t>(std::floor((int64_t{gUtmEasting} - 500000) / 100000.0)) + 5;
  const int64_t row = std::abs(ModV(static_cast<int64_t>(std::floor(north / 100000.0)) + 200 +
                                        RowShift(gUtmZone) + gMgrsRowOffset,
                                    20)) + 1;
  std::string text = Digits(gUtmZone, 2);
  text += LetterAt(band);
  text += ' ';
  text += LetterAt(column);
  text += LetterAt(row);
  text += ' ';
  text += east6.substr(east6.size() - 5);
  text += ' ';
  text += north7.substr(north7.size() - 5);
  return text;
}

namespace {

// How far beyond its zone's edge meridians a reference may reach: the
// reference of a position on an edge is rounded to whole metres, and the
// reader adds its own 0.00001 degree. Half a metre is 4.3e-5 degree of
// longitude at 84 N, the zones' northern edge.
constexpr double kZoneEdgeSlack__deg = 1e-4;

// The inverse projection of a zone, easting and northing; false when the
// point lies outside its zone or outside the globe.
bool UtmToLatLon(int32_t zone, double easting, double northing, float& lon, float& lat) {
  double phi = 0;
  for (int i = 0; i < 8; ++i) {
    phi = (northing / kK0 + gArcB * std::sin(2 * phi) - gArcC * std::sin(4 * phi) +
           gArcD * std::sin(6 * phi) - gArcE * std::sin(8 * phi)) /
          gArcA;
  }
  const double s = std::sin(phi), c = std::cos(phi), t = std::tan(phi);
  const double eta2 = gSecondEccentricity2 * c * c;
  const double w = gSecondEccentricity2 * s * s;
  const double nu = gEllipsoidA / std::sqrt(1 - gEccentricity2 * s * s);
  const double vii = (1 + eta2) * 1.0321495857937e17 / (nu * nu) * t;
  const double viii = (5 + 3 * t * t + 6 * eta2 - 6 * w - 3 * eta2 * eta2 - 9 * eta2 * w) *
                      8.60813167632e27 / (nu * nu * nu * nu) * t;
  const double ix = 2.063473452e11 / (nu * c);
  const double x10 = 3.441875369e22 / (nu * nu * nu * c) * (1 + 2 * t * t + eta2);
  const double q = (easting - 500000) * 1e-6;
  const double q2 = q * q;
  const double latitude = phi / kDegToRad - (q2 * vii - q2 * q2 * viii) / 3600 + 0.00001;
  // x: degrees west of the zone's east edge, 0 to 6 inside the zone, plus
  // the reader's own 0.00001.
  const double x = 3.00001 - (q * ix - q2 * q * x10) / 3600;
  if (!(x <= 6 + kZoneEdgeSlack__deg) || !(x >= -kZoneEdgeSlack__deg)) return false;
  double longitude = 6.0 * zone - 180 - x;
  // Within the slack of 180 E / 180 W the position lies on the other side.
  if (longitude >= 180) longitude -= 360;
  if (longitude < -180) longitude += 360;
  if (!(latitude > -90 && latitude < 90 && longitude >= -180 && longitude < 180)) return false;
  // A longitude a hair west of 180 E rounds to 180 as a Single: that is 180 W.
  const float single = static_cast<float>(longitude);
  lon = single >= 180.0f ? -180.0f : single;
  lat = static_cast<float>(latitude);
  return true;
}

// The latitudes the UTM zones cover, which are those of the MGRS bands C to
// X: a reference beyond them names no place. The slack takes up the rounding
// to whole metres (and the reader's own 0.00001 degree) of a reference made
// for a position on the edge.
constexpr double kUtmSouthEdge__deg = -80;
constexpr double kUtmNorthEdge__deg = 84;
constexpr double kUtmEdgeSlack__deg = 5e-5;

// The MGRS band X (72 N to 84 N) and how many 100 km rows above its
// estimated base row a band's references reach.
constexpr int kBandX = 22;
constexpr int kBandRowsAboveBase = 9;
constexpr int kBandXRowsAboveBase = 15;

bool WithinUtmLatitudes(double lat) {
  return lat >= kUtmSouthEdge__deg - kUtmEdgeSlack__deg && lat <= kUtmNorthEdge__deg + kUtmEdgeSlack__deg;
}

// The number of digits from position i on.
size_t DigitsFrom(const std::string& s, size_t i) {
  size_t n = 0;
  while (i + n < s.size() && s[i + n] >= '0' && s[i + n] <= '9') ++n;
  return n;
}

// A UTM reference (letters upper case, only letters and digits left): the
// zone's digits, optionally its latitude band letter (C to X), "E", the
// easting's digits, "N" or "S", the northing's digits, and nothing more.
// Easting and northing are plain digits: no sign, point or exponent.
bool ParseUtm(const std::string& s, float& lon, float& lat) {
  size_t i = DigitsFrom(s, 0);
  if (i == 0) return false;
  const auto zone = vb::ToInt16(vb::Val(s.substr(0, i)));
  if (!zone || *zone < 1 || *zone > 60) return false;
  if (i + 1 < s.size() && s[i + 1] == 'E') {
    const int band = LetterPosition(s[i]);
    if (band < 3 || band > 22) return false;
    ++i;
  }
  if (i >= s.size() || s[i] != 'E') return false;
  const size_t e = i + 1, eDigits = DigitsFrom(s, e);
  const size_t h = e + eDigits;
  if (eDigits == 0 || h >= s.size() || (s[h] != 'N' && s[h] != 'S')) return false;
  const size_t n = h + 1, nDigits = DigitsFrom(s, n);
  if (nDigits == 0 || n + nDigits != s.size()) return false;
  const double easting = vb::Val(s.substr(e, eDigits));
  double northing = vb::Val(s.substr(n, nDigits));
  if (s[h] == 'S') northing -= 10000000;
  return UtmToLatLon(*zone, easting, northing, lon, lat);
}

bool ParseMgrs(const std::string& s, float& lon, float& lat) {
  const int len = static_cast<int>(s.size());
  int d = 0;
  while (d < len && s[static_cast<size_t>(d)] >= '0' && s[static_cast<size_t>(d)] <= '9') ++d;
  if (d + 3 > len) return false;
  auto mm = vb::ToInt16((len - d - 3) / 2.0);
  if (!mm || *mm < 1 || *mm > 5) return false;
  const int m = *mm;
  const std::string zoneBand = s.substr(0, static_cast<size_t>(d + 1));
  const std::string square = s.substr(static_cast<size_t>(d + 1), 2);
  const int eStart = len - 2 * m;
  std::string eDigits = eStart >= 0 ? s.substr(static_cast<size_t>(eStart), static_cast<size_t>(m)) : "";
  std::string nDigits = s.substr(static_cast<size_t>(len - m));
  auto zone16 = vb::ToInt16(vb::Val(zoneBand.substr(0, zoneBand.size() - 1)));
  if (!zone16) return false;
  const int32_t zone = *zone16;
  const int band = LetterPosition(zoneBand.back());
  const int column = LetterPosition(square[0]);
  const int row = LetterPosition(square[1]);
  if (band > 22 || band < 3 || zone < 1 || zone > 60) return false;
  while (eDigits.size() < 5) eDigits += '0';
  while (nDigits.size() < 5) nDigits += '0';
  const double easting = (column - ModV(zone - 1, 3) * 8) * 100000.0 + vb::Val(eDigits) - gGridOffsetE;
  // The 100 km row of the band's south edge; an ellipsoid from a grid
  // definition file that gives none (infinite or far beyond any earth) makes
  // the text invalid.
  const std::optional<int32_t> baseRow = FloorInt32((band - 13) * 8 * kDegToRad * gEllipsoidB / 100000);
  if (!baseRow) return false;
  const int64_t base = *baseRow;
  const int q = std::abs(ModV(base + 200 + RowShift(zone) + gMgrsRowOffset, 20)) + 1;
  // The rows a band spans from its estimated base: the bands C to W are 8
  // degrees tall (9 rows and the part of one), the band X 12 degrees (13
  // rows and the part of one, and its northern edge lies past its 14th row
  // off the central meridian). The estimate leaves out the scale of the
  // central meridian, so north of the equator a band's southern edge can lie
  // in the row below it. The row letters repeat after 20 rows, so no row of
  // a band is mistaken for another.
  int k = ModV(row - q + 20, 20);
  if (k == 19) k = -1;
  if (k > (band == kBandX ? kBandXRowsAboveBase : kBandRowsAboveBase)) return false;
  const double northing = static_cast<double>(base + k) * 100000 + vb::Val(nDigits) - gGridOffsetN;
  return UtmToLatLon(zone, easting, northing, lon, lat);
}

}  // namespace

bool ParseGridRef(std::string_view text, float& lon, float& lat) {
  std::string s;
  for (char c : text) {
    char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z')) s += u;
  }
  // No grid set up yet: read the text as UTM.
  if (gEllipsoidA == 0 || gEllipsoidB == 0 || gGridSystem.empty()) SetGridSystem("UTM");
  float plon = 0, plat = 0;
  const bool read = gGridSystem == "UTM" ? ParseUtm(s, plon, plat) : ParseMgrs(s, plon, plat);
  if (!read || !WithinUtmLatitudes(plat)) return false;
  lon = plon;
  lat = plat;
  return true;
}
