/*
 * Prepares and stores the settings that the combined coverage run reads from the globals: start
 * values, the allowed threshold range per level unit, the eleven rainbow levels, and the checks
 * that a plot can start and that its rainbow ends differ. It also loads each net's antennas,
 * azimuths and tilts into the per-unit coverage arrays. The cov settings file is built from the
 * selected units and applied back by matching the net, the mobile and the units by name. Nothing
 * is computed here; everything goes through shared globals such as gComb*, gUnitFlags and
 * gUnitCov*.
 */
#include "coverage/combinedsetup.h"

#include <cmath>

#include "core/globals.h"
#include "core/text.h"
#include "coverage/engines.h"
#include "coverage/interference.h"
#include "coverage/interferencesetup.h"
#include "coverage/visual.h"
#include "link/antenna.h"
#include "network/seams.h"
#include "link/pathloss.h"
#include "network/model.h"
#include "network/queries.h"
#include "platform/constants.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "core/helpers.h"

int16_t gCombRainbow = 0;

namespace {

bool Member(int16_t net, int16_t unit) {
  // Unlike a plain bit test, this checks the range first, so an unknown net or unit is simply not
  // a member.
  return gNetMember.InRange(net, unit) && (gNetMember(net, unit) & kMemberBit) != 0;
}

// The threshold of a unit of measure as a level in tenths of a dB, the way
// the engine compares the two ends of its colour range (S-units as they are).
double TenthsOf(int16_t levelUnit, float value) {
  double level = value;
  // A non-positive microvolt value maps to -1e9, so two such values compare equal. 10 µV gives 20
  // dB above the 1 µV level, times ten.
  if (levelUnit == 2) level = value > 0 ? 20 * std::log10(value) + kMicrovoltSingle__dbm : -1e9;
  return std::nearbyint(level * 10);
}

}  // namespace

CombinedRange CombinedThresholdRange(int16_t levelUnit) {
  // Unit 0 allows 1..60, 2 an almost unbounded positive range, and 3 -9..200. Unit 1 and any other
  // value fall to -200..-10.
  switch (levelUnit) {
    case 0:
      return {1, 60};
    case 2:
      return {1e-20, 1e20};
    case 3:
      return {-9, 200};
    default:
      return {-200, -10};
  }
}

void MakeRainbowLevels(double lower, double upper, int16_t levelUnit, std::array<float, 11>& levels) {
  // Linear units step a tenth of the span: -107 to -67 gives -107, -103, …, -67. Unit 2 steps
  // geometrically and rounds to 0.01: 1 to 100 gives 10^(i/5), so level 5 is 10. Any level that
  // can't be computed, or doesn't fit a float, keeps its old value.
  for (int i = 0; i <= 10; ++i) {
    double v = 0;
    if (levelUnit == 2) {
      const double ratio = upper / lower;
      if (!(lower > 0) || !(ratio > 0) || !std::isfinite(ratio)) continue;
      v = std::nearbyint(lower * std::pow(10.0, i * std::log10(ratio) / 10) * 100) / 100;
    } else {
      v = lower + i * (upper - lower) / 10;
    }
    if (!std::isfinite(v) || std::fabs(v) > 3.4e38) continue;
    levels[static_cast<size_t>(i)] = static_cast<float>(v);
  }
}

// checked[i] stands for unit i + 1. A plot needs a mobile in the net and at least one other
// checked unit of that net.
bool CombinedPlotReady(int16_t mobile, int16_t net, const std::vector<bool>& checked) {
  if (mobile < 1 || net < 1 || !Member(net, mobile)) return false;
  for (size_t i = 0; i < checked.size(); ++i) {
    const int16_t unit = static_cast<int16_t>(i + 1);
    if (checked[i] && unit != mobile && Member(net, unit)) return true;
  }
  return false;
}

std::string CombinedRainbowRefusal(bool rainbow, bool networkStyle) {
  // Refuses only a rainbow outside network style with a valid level unit whose two ends round to
  // the same tenth of a dB.
  if (!rainbow || networkStyle) return "";
  if (gCombLevelUnit < 0 || gCombLevelUnit > 3) return "";
  const auto& t = gCombThresholds[static_cast<size_t>(gCombLevelUnit)];
  if (TenthsOf(gCombLevelUnit, t[0]) != TenthsOf(gCombLevelUnit, t[1])) return "";
  return EqualThresholdsMessage();
}

void LoadCombinedNetAntennas(int16_t net) {
  if (net < 1 || net > gNets.UBound()) return;
  // Each in-range unit with a system overwrites gAntGainA, so the last such unit decides its
  // value.
  for (int16_t i = 1; i <= gUnits.UBound(); ++i) {
    if (!gNetSystem.InRange(net, i) || !gUnitCovAntenna.InRange(i)) continue;
    const int16_t s = gNetSystem(net, i);
    if (gSystems.InRange(s)) gAntGainA = gSystems(s).antGain;
  }
  LoadNetCoverageAntennas(net);
}

void LoadNetCoverageAntennas(int16_t net) {
  if (net < 1 || net > gNets.UBound()) return;
  for (int16_t i = 1; i <= gUnits.UBound(); ++i) {
    if (!gNetSystem.InRange(net, i) || !gUnitCovAntenna.InRange(i)) continue;
    const int16_t s = gNetSystem(net, i);
    if (gSystems.InRange(s) && gSystemAntenna.InRange(s)) gUnitCovAntenna(i) = gSystemAntenna(s);
    const int32_t a = gNetAntAzimuth(net, i);
    // Above 9999 the value names a unit to aim at (the value minus kAimedAtUnit), and azimuth and
    // tilt come from the bearing and elevation angle to it. Otherwise both are stored in tenths of
    // a degree: 1234 gives 123.4°.
    if (a > 9999) {
      const int16_t k = static_cast<int16_t>(a - kAimedAtUnit);
      if (!gUnits.InRange(k)) continue;
      double ab = 0, ba = 0;
      UnitBearings(i, k, ab, ba);
      gUnitCovAzimuth(i) = static_cast<float>(ab);
      gUnitCovTilt(i) = static_cast<float>(UnitElevationAngle(net, i, k));
    } else {
      gUnitCovAzimuth(i) = static_cast<float>(a / 10.0);
      gUnitCovTilt(i) = static_cast<float>(gNetAntTilt(net, i) / 10.0);
    }
  }
}

void SetUnitFlag(int16_t unit, int16_t flag, bool on) {
  if (!gUnitFlags.InRange(unit)) return;
  // Sets or clears the given bits; an out-of-range unit is ignored.
  gUnitFlags(unit) = static_cast<int16_t>(on ? (gUnitFlags(unit) | flag) : (gUnitFlags(unit) & ~flag));
}

void SetCombinedStartValues() {
  // One row of low and high ends per level unit, in the order of the level unit index.
  gCombThresholds = {{{1, 40}, {-107, -67}, {1, 100}, {50, 200}}};
  gCombSize = 5;
  gCovColor = gStyle.colorArea;
}

void SetCoverageStartValues() {
  gCovUnitA = 1;
  gCovUnitB = 2;
  gCovNet = 1;
  gAntViewTilt = 0;
  gVisualMinAngle = -89;
  gVisualMaxAngle = 89;
  gVisualOption = -1;
  SetCombinedStartValues();
}

void RenumberCoverageUnits(const std::vector<int16_t>& newIndex) {
  for (int16_t* unit : {&gCovUnitA, &gCovUnitB, &gCombMobile}) RenumberUnit(*unit, newIndex);
  RenumberInterferenceUnit(newIndex);
}

CovSettings CombinedCovSettings(int16_t net, int16_t mobile) {
  CovSettings s;
  if (gNets.InRange(net)) s.netName = gNets(net).name;
  if (gUnits.InRange(mobile)) s.mobileName = gUnits(mobile).name;
  s.levelUnit = gCombLevelUnit;
  s.cellSize = gCombSize;
  // Four rows of thresholds are flattened into eight values, low at u * 2 and high at u * 2 + 1.
  for (size_t u = 0; u < 4; ++u) {
    s.thresholds[u * 2] = gCombThresholds[u][0];
    s.thresholds[u * 2 + 1] = gCombThresholds[u][1];
  }
  s.color = gCovColor;
  for (int16_t i = 1; i <= gUnitFlags.UBound() && i <= gUnits.UBound(); ++i) {
    if ((gUnitFlags(i) & kUnitFlagSelected) == 0) continue;
    CovUnitLine line;
    line.name = gUnits(i).name;
    // Only selected units are written, and their flags are reduced to the selected bit plus the
    // pattern bit.
    line.flags = static_cast<int16_t>(kUnitFlagSelected | (gUnitFlags(i) & kUnitFlagPattern));
    if (gUnitCovAzimuth.InRange(i)) line.azimuth = gUnitCovAzimuth(i);
    if (gUnitCovAntenna.InRange(i)) line.antenna = gUnitCovAntenna(i);
    if (gUnitCovTilt.InRange(i)) line.tilt = gUnitCovTilt(i);
    s.units.push_back(std::move(line));
  }
  s.unitCount = static_cast<int16_t>(s.units.size());
  s.linkDir = gCombDir;
  return s;
}

std::string SaveCombinedCovFile(const std::string& path, const CovSettings& settings) {
  // An empty string means the file was written.
  if (paths::WriteFileAtomic(path, EncodeCovSettings(settings))) return "";
  return WithWriteReason(Translate("Kan niet schrijven naar ") + path, paths::LastWriteError());
}

CovApplyResult ApplyCovSettingsFile(const std::string& path, unsigned long long maxBytes) {
  std::string bytes;
  const paths::ReadResult read = paths::ReadFileBytes(path, bytes, maxBytes);
  // An oversized file is reported with its size and bound before the general read failure.
  if (read.TooLarge()) {
    CovApplyResult out;
    out.readFailure = paths::TooLargeText(path, read.size, read.bound);
    return out;
  }
  if (!read) {
    CovApplyResult out;
    out.readFailure = Translate("Kan niet lezen van ") + path;
    return out;
  }
  return ApplyCovSettingsBytes(bytes);
}

CovApplyResult ApplyCovSettingsBytes(std::string_view bytes) {
  CovApplyResult out;
  const CovReadResult read = DecodeCovSettings(bytes);
  // A file that is not a cov file only asks for a refresh, with no message.
  if (read.status == CovReadStatus::NotCovFile) {
    out.refresh = true;
    return out;
  }
  if (read.status != CovReadStatus::Ok) {
    out.messages.push_back(read.error);
    return out;
  }
  const CovSettings& s = read.settings;
  std::vector<std::string> nets, units;
  for (int16_t n = 1; n <= gNets.UBound(); ++n) nets.push_back(gNets(n).name);
  for (int16_t u = 1; u <= gUnits.UBound(); ++u) units.push_back(gUnits(u).name);
  const CovMatch m = MatchCovSettings(s, nets, units);
  out.refresh = true;
  // An unknown net stops before anything changes. An unknown mobile stops after the net has
  // already been set.
  if (m.net == 0) {
    out.messages.push_back(Translate("Netwerk ") + s.netName + Translate(" niet gevonden"));
    return out;
  }
  gCombNet = static_cast<int16_t>(m.net);
  if (m.mobile == 0) {
    out.messages.push_back(Translate("Mobiel ") + s.mobileName + Translate(" niet gevonden"));
    return out;
  }
  gCombMobile = static_cast<int16_t>(m.mobile);
  gCombLevelUnit = s.levelUnit;
  gCombSize = s.cellSize;
  for (size_t u = 0; u < 4; ++u) gCombThresholds[u] = {s.thresholds[u * 2], s.thresholds[u * 2 + 1]};
  gCovColor = s.color;
  for (size_t k = 0; k < s.units.size(); ++k) {
    const CovUnitLine& line = s.units[k];
    // Each line's values go to every unit matched to it, and its flags replace the unit's flags
    // whole.
    for (int unit : m.unitsOf[k]) {
      const int16_t i = static_cast<int16_t>(unit);
      if (gUnitFlags.InRange(i)) gUnitFlags(i) = line.flags;
      if (gUnitCovAzimuth.InRange(i)) gUnitCovAzimuth(i) = line.azimuth;
      if (gUnitCovAntenna.InRange(i)) gUnitCovAntenna(i) = line.antenna;
      if (gUnitCovTilt.InRange(i)) gUnitCovTilt(i) = line.tilt;
    }
  }
  if (m.missing > 0) out.messages.push_back(std::to_string(m.missing) + Translate(" stations ontbreken"));
  gCombDir = s.linkDir;
  return out;
}
