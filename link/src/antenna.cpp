#include "link/antenna.h"

#include <cmath>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/text.h"
#include "link/constants.h"
#include "network/model.h"
#include "network/queries.h"
#include "platform/appdirs.h"
#include "platform/codepage.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "terrain/profile.h"

namespace {

constexpr int kHorizontalLines = 360;
constexpr int kVerticalLines = 360;
// The vertical cut must reach the nadir (angle 180) when it is given at all.
constexpr int kSymmetricLines = kHorizontalLines + 181;
constexpr float kGainLimit__db = 100;
const char* const kIsotropicName = "omni.ant";

// The text lines of the bytes: LF, CR LF and a lone CR each end a line.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n' && bytes[i] != '\r') continue;
    lines.push_back(bytes.substr(start, i - start));
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

// True when the trimmed text starts with a number: an optional sign, then a
// digit, or a point followed by a digit.
bool StartsWithNumber(std::string_view t) {
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i < t.size() && t[i] == '.') ++i;
  return i < t.size() && t[i] >= '0' && t[i] <= '9';
}

struct Slot {
  std::string name;
  AntennaPattern pattern;
  AntennaFault fault = AntennaFault::None;
  int32_t line = 0;
};
std::array<Slot, kPatternSlots + 1> gSlots;  // element 0 unused
int16_t gNextSlot = 0;

// The rotation of the antenna last asked for: pointing azimuth and tilt, and
// the rows of the rotation into the antenna's frame.
struct Orientation {
  bool valid = false;
  float antAz = 0, antTilt = 0;
  double m1 = 0, m2 = 0, m3 = 0, m4 = 0, m5 = 0, m6 = 0, m7 = 0, m8 = 0;
};
// One per thread: the coverage engines ask for gains on several threads at once.
thread_local Orientation gOrientation;

double Interpolate(const std::array<float, 361>& cut, double x) {
  if (!std::isfinite(x)) return 0;
  const double i = std::floor(x);
  if (i < 0 || i + 1 > 360) return 0;
  const double f = x - i;
  const size_t k = static_cast<size_t>(i);
  return cut[k] * (1 - f) + cut[k + 1] * f;
}

}  // namespace

AntennaDecodeResult DecodeAntennaPattern(std::string_view bytes) {
  AntennaDecodeResult r;
  const auto fail = [&r](AntennaFault f, int32_t line) {
    r.pattern = AntennaPattern{};
    r.fault = f;
    r.line = line;
    return r;
  };
  if (bytes.find('\0') != std::string_view::npos) return fail(AntennaFault::NotText, 0);
  const std::vector<std::string_view> lines = SplitLines(bytes);
  std::vector<std::string> texts;
  texts.reserve(kHorizontalLines + kVerticalLines);
  int32_t used = 0;  // lines up to the last one that holds anything
  for (size_t i = 0; i < lines.size() && i < static_cast<size_t>(kHorizontalLines + kVerticalLines); ++i) {
    std::string t = str::TrimAny(lines[i], " \t");
    CommaToPoint(t);
    if (!t.empty()) used = static_cast<int32_t>(i) + 1;
    texts.push_back(std::move(t));
  }
  if (used < kHorizontalLines || (used > kHorizontalLines && used < kSymmetricLines))
    return fail(AntennaFault::Truncated, used);
  texts.resize(kHorizontalLines + kVerticalLines);

  const auto value = [](const std::string& t) {
    const double v = vb::Val(t);
    return static_cast<float>(v < -kGainLimit__db ? -kGainLimit__db : v > kGainLimit__db ? kGainLimit__db : v);
  };
  for (int k = 0; k < kHorizontalLines; ++k) {
    const std::string& t = texts[k];
    if (!StartsWithNumber(t)) return fail(AntennaFault::NoNumber, k + 1);
    r.pattern.h[k] = value(t);
  }
  const bool vertical = used > kHorizontalLines;
  for (int k = 0; k < kVerticalLines; ++k) {
    const std::string& t = texts[kHorizontalLines + k];
    if (t.empty() && (k > 180 || !vertical)) {
      r.pattern.v[k] = k > 180 ? r.pattern.v[360 - k] : 0;
      continue;
    }
    if (!StartsWithNumber(t)) return fail(AntennaFault::NoNumber, kHorizontalLines + k + 1);
    r.pattern.v[k] = value(t);
  }
  r.pattern.h[360] = r.pattern.h[0];
  r.pattern.v[360] = r.pattern.v[0];
  return r;
}

std::string AntennaFaultText(AntennaFault fault, int32_t line, const std::string& fileName) {
  switch (fault) {
    case AntennaFault::None:
      return {};
    case AntennaFault::Missing:
      return Translate("Antennediagram niet gevonden: ") + fileName;
    case AntennaFault::NotText:
      return Translate("Geen antennediagram: ") + fileName;
    case AntennaFault::Truncated:
      return Translate("Antennediagram onvolledig") + " (" + std::to_string(line) + "): " + fileName;
    case AntennaFault::NoNumber:
      return Translate("Geen getal op lijn ") + std::to_string(line) + ": " + fileName;
  }
  return {};
}

int16_t LoadAntennaPattern(const std::string& fileName) {
  const std::string s = cp::Lower(fileName);
  if (s.empty() || s == kIsotropicName) return 0;
  for (int16_t k = 1; k <= kPatternSlots; ++k)
    if (gSlots[k].name == s) return k;
  gNextSlot = static_cast<int16_t>(gNextSlot >= kPatternSlots ? 1 : gNextSlot + 1);
  Slot& slot = gSlots[gNextSlot];
  slot = Slot{};
  slot.name = s;
  if (gAntennaFolder.empty()) gAntennaFolder = appdirs::ProgramFolder() + "/";
  const std::string path = gAntennaFolder + s;
  AntennaDecodeResult r;
  if (!FileExists(path)) {
    r.fault = AntennaFault::Missing;
  } else {
    // An empty, unreadable or oversized file reads as no lines at all.
    r = DecodeAntennaPattern(ReadWholeFile(path));
  }
  slot.pattern = r.pattern;
  slot.fault = r.fault;
  slot.line = r.line;
  return gNextSlot;
}

std::string AntennaSlotName(int16_t slot) {
  return slot >= 1 && slot <= kPatternSlots ? gSlots[slot].name : std::string();
}

AntennaPattern AntennaSlotPattern(int16_t slot) {
  return slot >= 1 && slot <= kPatternSlots ? gSlots[slot].pattern : AntennaPattern{};
}

AntennaDecodeResult AntennaSlotFault(int16_t slot) {
  AntennaDecodeResult r;
  if (slot >= 1 && slot <= kPatternSlots) {
    r.fault = gSlots[slot].fault;
    r.line = gSlots[slot].line;
  }
  return r;
}

void ResetAntennaCache() {
  gSlots = {};
  gNextSlot = 0;
  gOrientation = Orientation{};
}

double PatternGainH(double angle, int16_t slot) {
  if (slot < 1 || slot > kPatternSlots) return 0;
  return Interpolate(gSlots[slot].pattern.h, angle);
}

double PatternGainV(double angle, int16_t slot) {
  if (slot < 1 || slot > kPatternSlots) return 0;
  return Interpolate(gSlots[slot].pattern.v, angle);
}

double AntennaGain(float az, float el, float antAz, float antTilt, int16_t slot) {
  if (slot == 0) return 0;
  Orientation& o = gOrientation;
  if (!o.valid || o.antAz != antAz || o.antTilt != antTilt) {
    const double A = (90 - static_cast<double>(antAz)) * linkc::kDegToRad;
    const double T = static_cast<double>(antTilt) * linkc::kDegToRad;
    o.m1 = std::cos(A);
    o.m2 = std::sin(A);
    o.m3 = -std::cos(T) * std::sin(A);
    o.m4 = std::cos(T) * std::cos(A);
    o.m5 = std::sin(T);
    o.m6 = std::sin(T) * std::sin(A);
    o.m7 = -std::sin(T) * std::cos(A);
    o.m8 = std::cos(T);
    o.antAz = antAz;
    o.antTilt = antTilt;
    o.valid = true;
  }
  const double a = (90 - static_cast<double>(az)) * linkc::kDegToRad;
  const double e = static_cast<double>(el) * linkc::kDegToRad;
  const double x = -std::sin(a) * std::cos(e), y = std::cos(a) * std::cos(e), z = std::sin(e);
  const double u = x * o.m1 + y * o.m2;
  const double v = x * o.m3 + y * o.m4 + z * o.m5;
  const double w = x * o.m6 + y * o.m7 + z * o.m8;
  double phi = vb::RoundHalfEven(90 - AngleDeg(u, v), 1);
  double eps = vb::RoundHalfEven(AngleDeg(std::sqrt(u * u + v * v), w), 1);
  if (!std::isfinite(phi) || !std::isfinite(eps)) return 0;
  while (phi < 0) phi += 360;
  while (phi >= 360) phi -= 360;
  if (eps > 180) eps -= 360;
  if (eps == 90) return vb::RoundHalfEven(PatternGainV(0, slot), 2);
  const double h = phi > 180 ? 360 - phi : phi;
  const double f = h / 180, g = 1 - f;
  float G = static_cast<float>((PatternGainH(phi, slot) - PatternGainV(90, slot) * g - PatternGainV(270, slot) * f) *
                               (1 - std::fabs(eps) / 90));
  G = static_cast<float>(G + PatternGainV(90 - eps, slot) * g + PatternGainV(270 + eps, slot) * f);
  return vb::RoundHalfEven(G, 2);
}

double UnitAntennaGain(int16_t net, int16_t unit, float az, float el) {
  const int16_t sys = gNetSystem(net, unit);
  const std::string file = cp::Lower(str::Trim(gSystemAntenna(sys)));
  const int16_t code = gNetAntAzimuth(net, unit);
  double azimuth = 0, tilt = 0;
  if (code >= kAimedAtUnit) {
    const int16_t k = static_cast<int16_t>(code - kAimedAtUnit);
    double back = 0;
    UnitBearings(unit, k, azimuth, back);
    tilt = UnitElevationAngle(net, unit, k);
  } else {
    azimuth = code / 10.0;
    tilt = gNetAntTilt(net, unit) / 10.0;
  }
  return AntennaGain(az, el, static_cast<float>(azimuth), static_cast<float>(tilt), LoadAntennaPattern(file));
}

std::vector<std::string> AntennaFileNames() {
  std::vector<std::string> names{kIsotropicName};
  std::vector<std::string> found;
  ListFiles(gAntennaFolder, "*.ant", found, false);
  for (const std::string& n : found) {
    std::string t = str::Trim(n);
    if (t != kIsotropicName) names.push_back(std::move(t));
  }
  return names;
}

std::string gAntViewFile;
float gAntViewAz = -1;
float gAntViewEl = 0;
float gAntViewTilt = 0;
