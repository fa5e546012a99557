// The polar coverage dialog's reading and storing, without its window.
#include "coverage/polardialog.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/pixels.h"
#include "core/settings.h"
#include "core/text.h"
#include "coverage/combinedsetup.h"
#include "coverage/engines.h"
#include "link/antenna.h"
#include "link/pathloss.h"
#include "network/model.h"
#include "network/netedit.h"
#include "network/queries.h"
#include "platform/codepage.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "render/palette.h"
#include "terrain/profile.h"

// Autoset is on by default, matching the "CovAutoset" setting default of 1.
int16_t gCovAutoset = 1;
int16_t gCovIndex = 0;

namespace {

// Reads a number in the user's format into a variable of type T; a text
// that is no number, or one the type cannot hold, leaves it as it was.
double Clamp(double lo, double hi, double v) { return MaxV(lo, MinV(hi, v)); }

// A typed number (user's format); empty when the text is none.
std::optional<double> Typed(const std::string& text) { return vb::ParseLocaleNumber(text); }

// Mode 1 shows one decimal, mode 2 (microvolts) four, and every other mode whole numbers.
const char* FormatOf(int16_t mode) {
  switch (mode) {
    case 1:
      return "0.0";
    case 2:
      return "0.0000";
    default:
      return "0";
  }
}

}  // namespace

void SetCombSavBit(int16_t bit, bool on) {
  gCombSav = static_cast<int16_t>(on ? (gCombSav | bit) : (gCombSav & ~bit));
}

// With no stored values, the thresholds start at −107 and −67.
void ReadPolarDialogSettings() {
  ReadSettingNumber("CovLow", "-107", gCovThresholdFrom);
  ReadSettingNumber("CovHigh", "-67", gCovThresholdTo);
  ReadSettingNumber("CovDir", "2", gCovDir);
  ReadSettingNumber("CovAntDraw", "0", gCovDir2);
  ReadSettingNumber("CovIndex", "0", gCovIndex);
  ReadSettingNumber("CovAutoset", "1", gCovAutoset);
}

// Thresholds are written with the single-precision text conversion; the rest are written as
// integers.
void SavePolarDialogSettings() {
  SaveSettingValue("CovLow", vb::CStrSingle(gCovThresholdFrom));
  SaveSettingValue("CovHigh", vb::CStrSingle(gCovThresholdTo));
  SaveSettingValue("CovDir", std::to_string(gCovDir));
  SaveSettingValue("CovAntDraw", std::to_string(gCovDir2));
  SaveSettingValue("CovIndex", std::to_string(gCovIndex));
  SaveSettingValue("CovAutoset", std::to_string(gCovAutoset));
}

PolarUnits PolarOpeningUnits(int16_t centre, int16_t mobile, int16_t unitCount) {
  const auto within = [unitCount](int16_t u) { return u >= 1 && u <= unitCount; };
  const auto firstOther = [unitCount](int16_t taken) {
    for (int16_t u = 1; u <= unitCount; ++u)
      if (u != taken) return u;
    return int16_t{1};
  };
  // Below 1 is entry 0 of the list, as it always was.
  PolarUnits out{std::max<int16_t>(centre, 1), std::max<int16_t>(mobile, 1)};
  // A centre out of range takes the first unit other than a valid mobile. For example, with 3
  // units, centre 5 and mobile 1 become centre 2 and mobile 1. With one unit or none, both end up
  // at 1.
  if (!within(out.centre)) out.centre = firstOther(within(out.mobile) ? out.mobile : 0);
  if (!within(out.mobile)) out.mobile = firstOther(out.centre);
  return out;
}

// Returns, in ascending order, the nets that both enabled, distinct units belong to. Invalid or
// equal units give an empty list.
std::vector<int16_t> CommonNets(int16_t centre, int16_t mobile) {
  std::vector<int16_t> nets;
  if (centre < 1 || mobile < 1 || centre == mobile) return nets;
  if (!gUnits.InRange(centre) || !gUnits.InRange(mobile)) return nets;
  if ((gUnits(centre).flags & kUnitEnabled) == 0 || (gUnits(mobile).flags & kUnitEnabled) == 0) return nets;
  for (int16_t i = 1; i <= gNets.UBound(); ++i) {
    if (!gNetMember.InRange(i, centre) || !gNetMember.InRange(i, mobile)) continue;
    if ((gNetMember(i, centre) & kMemberBit) != 0 && (gNetMember(i, mobile) & kMemberBit) != 0)
      nets.push_back(i);
  }
  return nets;
}

std::optional<NetAntenna> NetAntennaOf(int16_t unit, int16_t net) {
  if (!gUnits.InRange(unit) || !gNets.InRange(net) || !gNetSystem.InRange(net, unit)) return std::nullopt;
  NetAntenna a;
  const int16_t k = gNetSystem(net, unit);
  // A system index out of range leaves the file and gain at their defaults.
  if (gSystems.InRange(k)) {
    a.file = gSystemAntenna.InRange(k) ? gSystemAntenna(k) : std::string();
    a.gain__dbi = gSystems(k).antGain;
  }
  const int16_t az = gNetAntAzimuth(net, unit);
  // Values from kAimedAtUnit up mean the antenna points at unit az − kAimedAtUnit. Azimuth is then
  // the bearing to it rounded to 0.1°, and tilt is the elevation angle, both left at defaults when
  // that unit is invalid.
  if (az >= kAimedAtUnit) {
    const int16_t other = static_cast<int16_t>(az - kAimedAtUnit);
    if (gUnits.InRange(other)) {
      double ab = -1, ba = -1;
      UnitBearings(unit, other, ab, ba);
      a.azimuth__deg = static_cast<float>(vb::RoundHalfEven(ab, 1));
      a.tilt__deg = static_cast<float>(UnitElevationAngle(net, unit, other));
    }
  } else {
    // Otherwise azimuth and tilt are stored in tenths of a degree, so 1234 becomes 123.4°.
    a.azimuth__deg = static_cast<float>(az / 10.0);
    a.tilt__deg = static_cast<float>(gNetAntTilt(net, unit) / 10.0);
  }
  return a;
}

// Returns the mode's floor, high less one step, low plus one step and the mode's ceiling, so the
// two boxes stay at least a step apart. The step is 0.1, or 0.0001 in microvolt mode 2.
ThresholdLimits ThresholdBoxLimits(int16_t mode, double low, double high) {
  ThresholdLimits l;
  switch (mode) {
    case 0:
      l = {1, high - 0.1, low + 0.1, 60};
      break;
    case 1:
      l = {-200, high - 0.1, low + 0.1, -10};
      break;
    case 2:
      l = {1E-20, high - 0.0001, low + 0.0001, 1E+20};
      break;
    default:
      l = {-9, high - 0.1, low + 0.1, 200};
      break;
  }
  return l;
}

std::string ThresholdText(int16_t mode, double value) { return FormatSigned(value, FormatOf(mode)); }

std::array<std::string, 2> ThresholdBoxTexts(int16_t mode, float storedLow, float storedHigh) {
  double low = 0, high = 0;
  // Modes 1 and 2 show stored dBm. A stored low of 0 or more is taken as not dBm and gives
  // −107/−67. High is held at or above low.
  if (mode > 0) {
    if (storedLow >= 0) {
      low = -107;
      high = -67;
    } else {
      low = MaxV(-200.0, MinV(-10.0, static_cast<double>(storedLow)));
      high = MaxV(low, MinV(-10.0, static_cast<double>(storedHigh)));
    }
  }
  switch (mode) {
    case 1:
      break;
    case 2:
      // Mode 2 shows the same dBm thresholds in microvolts.
      low = MicrovoltsOfDbm(low);
      high = MicrovoltsOfDbm(high);
      break;
    case 3:
      // Mode 3 overrides the dBm values set above. A stored low above −10 is clamped into −9..200;
      // otherwise it falls back to 50..200.
      if (storedLow > -10) {
        low = MaxV(-9.0, MinV(200.0, static_cast<double>(storedLow)));
        high = MaxV(low, MinV(200.0, static_cast<double>(storedHigh)));
      } else {
        low = 50;
        high = 200;
      }
      break;
    default:
      if (storedLow > 0) {
        low = MaxV(1.0, MinV(60.0, static_cast<double>(storedLow)));
        high = MaxV(low, MinV(60.0, static_cast<double>(storedHigh)));
      } else {
        low = 1;
        high = 40;
      }
      break;
  }
  return {ThresholdText(mode, low), ThresholdText(mode, high)};
}

// Box values keep what was typed, while the stored pair is clamped to the mode's range. Mode 2 is
// clamped in microvolts, converted to dBm, then clamped again.
StoredThresholds StoreThresholds(int16_t mode, double low, double high, bool autoset, float rx__dbm) {
  StoredThresholds s;
  s.boxLow = low;
  s.boxHigh = high;
  switch (mode) {
    case 0:
      s.low = static_cast<float>(Clamp(1, 60, low));
      s.high = static_cast<float>(Clamp(1, 60, high));
      break;
    case 1:
      s.low = static_cast<float>(Clamp(-200, -10, low));
      s.high = static_cast<float>(Clamp(-200, -10, high));
      break;
    case 2:
      s.low = static_cast<float>(Clamp(-200, -10, DbmOfMicrovolts(Clamp(1E-20, 1E+20, low))));
      s.high = static_cast<float>(Clamp(-200, -10, DbmOfMicrovolts(Clamp(1E-20, 1E+20, high))));
      break;
    default:
      s.low = static_cast<float>(Clamp(-9, 200, low));
      s.high = static_cast<float>(Clamp(-9, 200, high));
      break;
  }
  // Autoset keeps the span but starts it at the receiver threshold. For example, −100/−60 with rx
  // −110 becomes −110/−70, and the boxes show that pair (in microvolts for mode 2).
  if ((mode == 1 || mode == 2) && autoset) {
    const float span = s.high - s.low;
    s.low = rx__dbm;
    s.high = rx__dbm + span;
    s.boxLow = mode == 2 ? MicrovoltsOfDbm(s.low) : s.low;
    s.boxHigh = mode == 2 ? MicrovoltsOfDbm(s.high) : s.high;
  }
  return s;
}

void StorePlotRainbowLevels(int16_t mode, double low, double high) {
  if (mode == 2) {
    MakeRainbowLevels(low, high, mode, gRainbowLevels);
    return;
  }
  // Fills 11 levels from low to high in tenths, rounded to 0.1. For example, −107 to −67 gives −87
  // at i = 5. A value the single type cannot hold leaves its entry unchanged.
  for (int i = 0; i <= 10; ++i) {
    const double v = vb::RoundHalfEven(low + (high - low) * i / 10, 1);
    if (auto f = vb::ToSingle(v)) gRainbowLevels[static_cast<size_t>(i)] = *f;
  }
}

bool CentreIsReceiver(int direction, double gainAB, double gainBA) {
  // Direction 1 always makes the centre the receiver. Direction 2 does so unless B-to-A gain is
  // strictly higher, so a tie goes to the centre. Any other direction gives false.
  return direction == 1 || (direction == 2 && !(gainBA > gainAB));
}

PolarStoreResult StorePolarChoice(const PolarDialogChoice& c) {
  PolarStoreResult r;
  // Rejected choices return the default result before any global is written.
  if (!c.netSelected || c.centre <= 0 || c.mobile <= 0 || c.centre == c.mobile) return r;
  gCovUnitA = c.centre;
  gCovUnitB = c.mobile;
  gCovNet = c.net;
  // Units and net are stored before this check, so they persist even when the net is not positive.
  if (gCovNet <= 0) return r;
  const std::optional<double> typedLow = Typed(c.lowText), typedHigh = Typed(c.highText);
  gCovDir = static_cast<uint8_t>(c.direction);

  // Link parameters must be set for the chosen units and net before the receiver is picked from
  // gGainAB and gGainBA.
  SetLinkParameters(gCovUnitA, gCovUnitB, gCovNet);
  const int16_t rxUnit = CentreIsReceiver(gCovDir, gGainAB, gGainBA) ? gCovUnitA : gCovUnitB;
  gCovFlag = rxUnit == gCovUnitA ? 1 : 0;
  float rx = 0;
  if (gNetSystem.InRange(gCovNet, rxUnit) && gSystems.InRange(gNetSystem(gCovNet, rxUnit)))
    rx = gSystems(gNetSystem(gCovNet, rxUnit)).rxThreshold;

  gCovDir2 = c.drawPattern ? 1 : 0;
  gCovIndex = c.antennaIndex;
  gStyle.contour = static_cast<int16_t>(!c.contour ? 0 : c.contourBold ? 2 : 1);
  gStyle.colorContour = c.contourColor;
  gStyle.area = static_cast<int16_t>((gStyle.area & ~(kStyleAreaFill | kStyleAreaSolid | kStyleAreaBlend)) |
                                     (c.fill ? kStyleAreaFill : 0) | (c.solid ? kStyleAreaSolid : 0) |
                                     (c.fade ? kStyleAreaBlend : 0));
  gStyle.thresholdMode = c.thresholdMode;
  if (c.rainbow) {
    gStyle.colorArea = 0;
    gColorMode = 1;
  } else {
    gStyle.colorArea = gCovColor = c.areaColor;
    gColorMode = 0;
  }
  r.what = PolarStore::NothingToDraw;
  // Style, colours and direction are already stored when nothing is to be drawn.
  if (!c.fill && !c.contour) return r;

  // The thresholds as they will be stored, checked before anything more is.
  std::optional<StoredThresholds> t;
  // Thresholds are recomputed only when at least one box parses; otherwise the stored pair is used
  // unchanged.
  if (typedLow || typedHigh) {
    // A box that holds no number keeps its stored threshold.
    auto shown = [&](float stored) { return c.thresholdMode == 2 ? MicrovoltsOfDbm(stored) : double{stored}; };
    const double low = typedLow ? *typedLow : shown(gCovThresholdFrom);
    const double high = typedHigh ? *typedHigh : shown(gCovThresholdTo);
    const bool autoset = gCovAutoset != 0 && (c.thresholdMode == 1 || c.thresholdMode == 2);
    t = StoreThresholds(c.thresholdMode, low, high, autoset, rx);
    // Without autoset, an empty box keeps its stored dBm value exactly instead of one sent through
    // the microvolt conversion and clamping.
    if (!autoset && !typedLow) t->low = gCovThresholdFrom;
    if (!autoset && !typedHigh) t->high = gCovThresholdTo;
  }
  const float low = t ? t->low : gCovThresholdFrom, high = t ? t->high : gCovThresholdTo;
  // Equal thresholds are refused for a rainbow fill before ranges or thresholds are stored.
  if (c.rainbow && c.fill && !c.networkStyle && low == high) {
    r.what = PolarStore::Refused;
    r.message = {EqualThresholdsMessage(), vbExclamation};
    return r;
  }

  StoreStyleRanges(c.aztMinText, c.aztMaxText, c.aztIncText, c.dMaxText, c.dMinText);

  gCovThresholdFrom = low;
  gCovThresholdTo = high;
  // Rainbow levels take the box values, in the units shown, and only when thresholds were typed.
  if (gStyle.colorArea == 0 && t) StorePlotRainbowLevels(c.thresholdMode, t->boxLow, t->boxHigh);

  // gAntViewFile keeps the lower-cased text as typed, while the per-unit copy is trimmed. Azimuth
  // and tilt are saved with it for the centre unit.
  gAntViewFile = cp::Lower(c.antennaText);
  if (gUnitCovAntenna.InRange(gCovUnitA)) gUnitCovAntenna(gCovUnitA) = str::Trim(gAntViewFile);
  if (gUnitCovAzimuth.InRange(gCovUnitA)) gUnitCovAzimuth(gCovUnitA) = gStyle.antAzt;
  if (gUnitCovTilt.InRange(gCovUnitA)) gUnitCovTilt(gCovUnitA) = gAntViewTilt;
  r.what = PolarStore::Plot;
  return r;
}

void StoreStyleRanges(const std::string& aztMin, const std::string& aztMax, const std::string& aztInc,
                      const std::string& dMax, const std::string& dMin) {
  // Each range changes only when its text parses, and is clamped into its allowed interval.
  if (auto v = Typed(aztMin)) gStyle.aztMin = static_cast<float>(Clamp(0, 360, *v));
  if (auto v = Typed(aztMax)) gStyle.aztMax = static_cast<float>(Clamp(0, 360, *v));
  if (auto v = Typed(aztInc)) gStyle.aztInc = static_cast<float>(Clamp(0.01, 45, *v));
  if (auto v = Typed(dMax)) gStyle.dMax = static_cast<float>(Clamp(0.01, 1000, *v));
  // dMin is capped by dMax after any new dMax is stored. For example, dMax 5 with dMin 8 gives
  // dMin 5.
  if (auto v = Typed(dMin)) gStyle.dMin = static_cast<float>(Clamp(0.001, gStyle.dMax, *v));
}
