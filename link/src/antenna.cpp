#include "link/antenna.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/text.h"
#include "link/constants.h"
#include "network/model.h"
#include "network/queries.h"
#include "platform/appdirs.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "terrain/profile.h"

namespace {

constexpr int kHorizontalLines = 360;
constexpr int kVerticalLines = 360;
const char* const kIsotropicName = "omni.ant";
// The most of an offending line the fault keeps for the message.
constexpr size_t kFaultTextChars = 24;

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

// The offending line as the message shows it: printable ASCII only, cut short.
std::string FaultLineText(std::string_view t) {
  std::string s;
  for (char c : t.substr(0, kFaultTextChars)) s += c >= ' ' && c <= '~' ? c : '?';
  if (t.size() > kFaultTextChars) s += "...";
  return s;
}

struct Slot {
  std::string name;
  std::string folder;  // the antenna folder it was read from
  std::string path;    // where it was read from
  AntennaPattern pattern;
  AntennaDecodeResult fault;  // its pattern is not kept here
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
  const auto fail = [&r](AntennaFault f, int32_t line, std::string_view text) {
    r.pattern = AntennaPattern{};
    r.fault = f;
    r.line = line;
    r.text = FaultLineText(text);
    return r;
  };
  if (const size_t nul = bytes.find('\0'); nul != std::string_view::npos)
    return fail(AntennaFault::NotText, static_cast<int32_t>(SplitLines(bytes.substr(0, nul + 1)).size()), {});
  const std::vector<std::string_view> lines = SplitLines(bytes);
  // The value of line `index` (from 0): 0 for a line that is empty or missing
  // at the end of the file, a fault for anything but a number that a pattern
  // can hold. Values past +/-100 dB are held to it; one past the absurd limit
  // or beyond the number range is refused.
  bool faulty = false;
  const auto value = [&](int index, float& out, bool& empty) {
    std::string t = index < static_cast<int>(lines.size()) ? str::TrimAny(lines[index], " \t") : std::string();
    CommaToPoint(t);
    empty = t.empty();
    out = 0;
    if (empty) return;
    if (!StartsWithNumber(t)) {
      fail(AntennaFault::NoNumber, index + 1, t);
      faulty = true;
      return;
    }
    const double v = vb::Val(t);
    if (!std::isfinite(v) || std::fabs(v) > linkc::kAbsurdPatternGain__db) {
      fail(AntennaFault::BadValue, index + 1, t);
      faulty = true;
      return;
    }
    out = static_cast<float>(std::clamp(v, -linkc::kPatternGainLimit__db, linkc::kPatternGainLimit__db));
  };
  bool empty = false;
  for (int k = 0; k < kHorizontalLines; ++k) {
    value(k, r.pattern.h[k], empty);
    if (faulty) return r;
  }
  for (int k = 0; k < kVerticalLines; ++k) {
    value(kHorizontalLines + k, r.pattern.v[k], empty);
    if (faulty) return r;
    // An empty angle of the back half mirrors the front half.
    if (empty && k > 180) r.pattern.v[k] = r.pattern.v[360 - k];
  }
  r.pattern.h[360] = r.pattern.h[0];
  r.pattern.v[360] = r.pattern.v[0];
  return r;
}

std::string AntennaFaultText(const AntennaDecodeResult& r, const std::string& path) {
  switch (r.fault) {
    case AntennaFault::None:
      return {};
    case AntennaFault::Missing:
      return Translate("Antennediagram niet gevonden: ") + path;
    case AntennaFault::TooLarge:
      return paths::TooLargeText(path, r.size, static_cast<unsigned long long>(linkc::kMaxPatternFile__bytes));
    case AntennaFault::Unreadable:
    case AntennaFault::NotText:
    case AntennaFault::NoNumber:
    case AntennaFault::BadValue:
      break;
  }
  std::string t = Translate("Ongeldig antennebestand: ") + path;
  if (r.line > 0) {
    t += " (" + Translate("regel") + " " + std::to_string(r.line);
    if (!r.text.empty()) t += ": " + r.text;
    t += ")";
  }
  return t;
}

int16_t LoadAntennaPattern(const std::string& fileName) {
  const std::string s = cp::Lower(fileName);
  if (s.empty() || s == kIsotropicName) return 0;
  if (gAntennaFolder.empty()) gAntennaFolder = appdirs::ProgramFolder() + "/";
  // A slot holds the file of its name in the folder it was read from: the
  // same name in another folder is another file, read anew.
  for (int16_t k = 1; k <= kPatternSlots; ++k)
    if (gSlots[k].name == s && gSlots[k].folder == gAntennaFolder) return k;
  gNextSlot = static_cast<int16_t>(gNextSlot >= kPatternSlots ? 1 : gNextSlot + 1);
  Slot& slot = gSlots[gNextSlot];
  slot = Slot{};
  slot.name = s;
  slot.folder = gAntennaFolder;
  slot.path = paths::ResolvePath(gAntennaFolder + s);  // as the file is named on disk
  AntennaDecodeResult r;
  std::string bytes;
  const long long length = paths::FileLength(slot.path);
  if (!FileExists(slot.path) || length < 0) {
    r.fault = AntennaFault::Missing;
  } else if (const paths::ReadResult read = paths::ReadFileBytes(slot.path, bytes, linkc::kMaxPatternFile__bytes);
             read.TooLarge()) {
    r.fault = AntennaFault::TooLarge;
    r.size = read.size;
  } else if (!read) {
    r.fault = AntennaFault::Unreadable;
  } else {
    r = DecodeAntennaPattern(bytes);
  }
  slot.pattern = r.pattern;
  slot.fault = r;
  slot.fault.pattern = AntennaPattern{};
  return gNextSlot;
}

std::string AntennaSlotName(int16_t slot) {
  return slot >= 1 && slot <= kPatternSlots ? gSlots[slot].name : std::string();
}

AntennaPattern AntennaSlotPattern(int16_t slot) {
  return slot >= 1 && slot <= kPatternSlots ? gSlots[slot].pattern : AntennaPattern{};
}

AntennaDecodeResult AntennaSlotFault(int16_t slot) {
  return slot >= 1 && slot <= kPatternSlots ? gSlots[slot].fault : AntennaDecodeResult{};
}

std::string AntennaSlotFaultText(int16_t slot) {
  if (slot < 1 || slot > kPatternSlots) return {};
  return AntennaFaultText(gSlots[slot].fault, gSlots[slot].path);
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
    const double A = (90 - static_cast<double>(antAz)) * kDegToRad;
    const double T = static_cast<double>(antTilt) * kDegToRad;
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
  const double a = (90 - static_cast<double>(az)) * kDegToRad;
  const double e = static_cast<double>(el) * kDegToRad;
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

namespace {

std::string UnitPatternFile(int16_t net, int16_t unit) {
  return cp::Lower(str::Trim(gSystemAntenna(gNetSystem(net, unit))));
}

}  // namespace

double UnitAntennaGain(int16_t net, int16_t unit, float az, float el) {
  const std::string file = UnitPatternFile(net, unit);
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

std::string UnitAntennaFileFault(int16_t net, int16_t unit) {
  const int16_t slot = LoadAntennaPattern(UnitPatternFile(net, unit));
  return AntennaSlotFault(slot).invalid() ? AntennaSlotFaultText(slot) : std::string();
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
