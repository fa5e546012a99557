/*
 * Converts received levels to S-units and manages the S-meter settings held in gSU1 to gSU4. gSU1
 * and gSU3 hold the S9 voltage in microvolts below and from 30 MHz, or 0 for a scale relative to
 * the receiver threshold. gSU2 and gSU4 hold the dB per S-unit. Presets and user choices go
 * through SMeterChoice, and ApplySMeterChoice writes them back to the globals.
 */
#include "link/sunits.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/pixels.h"
#include "platform/constants.h"
#include "platform/vbnum.h"

namespace {

constexpr float kDefaultStepLow = 6;   // dB per S-unit below 30 MHz
constexpr float kDefaultStepHigh = 3;  // at and above 30 MHz
constexpr float kIaruS9Low = 50.06f;   // uV, -73 dBm at 50 ohm
constexpr float kIaruS9High = 5.01f;   // uV, -93 dBm
constexpr float kIaruStep = 6;
constexpr double kBandEdge__mhz = 30;
// S9 lies this many S-units above S1; a level within 5 dB of S9 stays S9.
constexpr double kS9Units = 8;
constexpr double kS9PlusStart__db = 5;
// Above S9 the scale counts in steps of 10 dB up to S9+60; the meter has a
// segment per S-unit up to S9, then one per step up to S9+30.
constexpr double kS9PlusStep__db = 10;
constexpr double kS9PlusMax__db = 60;
constexpr int kMeterUnitSegments = 9;
constexpr int kMeterSegments = 12;

}  // namespace

// Returns 0 to 9 for S0 to S9, and 10 to 60 for dB above S9. A zero step global is replaced by its
// default here. For example, IARU HF at -85 dBm gives d = -12, -2 + 9 = 7, so S7. At -60 dBm, d =
// 13 gives 10, so S9+10.
int16_t LevelToSUnits(float levelDbm, float levelAboveThreshold, float freqMHz) {
  float ref, step;
  if (freqMHz >= kBandEdge__mhz) {
    if (gSU4 == 0) gSU4 = kDefaultStepHigh;
    ref = gSU3;
    step = gSU4;
  } else {
    if (gSU2 == 0) gSU2 = kDefaultStepLow;
    ref = gSU1;
    step = gSU2;
  }
  // The level relative to S9, dB.
  const float d = ref != 0
                      ? static_cast<float>(levelDbm - 20 * std::log10(static_cast<double>(ref)) - kMicrovolt__dbm)
                      : static_cast<float>(levelAboveThreshold - kS9Units * step);
  if (!std::isfinite(d)) return 0;
  if (d >= kS9PlusStart__db)
    return static_cast<int16_t>(
        std::clamp(kS9PlusStep__db * vb::RoundHalfEven(d / kS9PlusStep__db), kS9PlusStep__db, kS9PlusMax__db));
  return static_cast<int16_t>(std::clamp(vb::RoundHalfEven(d / step + 9.0), 0.0, 9.0));
}

// Segments 1 to 9 light up to s. Segments 10 to 12 light once s reaches 10, 20 and 30 dB over S9.
// Values above 9 are captioned "S9+".
SMeterFace SMeterFaceOf(double sUnits) {
  SMeterFace face;
  const int s = static_cast<int>(vb::RoundHalfEven(sUnits));
  for (int k = 1; k <= kMeterSegments; ++k)
    face.lit[static_cast<size_t>(k)] =
        k <= kMeterUnitSegments ? k <= s : s >= kS9PlusStep__db * (k - kMeterUnitSegments);
  face.belowScale = s == 0;
  face.caption = s <= kMeterUnitSegments ? "S" + FormatSigned(s, "0") : "S9+" + FormatSigned(s, "0");
  return face;
}

SMeterPreset DetectSMeterPreset() {
  // Compares the floats exactly, so a setting is recognised as a preset only when it holds exactly
  // the preset's values.
  if (gSU2 == kDefaultStepLow && gSU1 == 0 && gSU3 == 0 && gSU4 == kDefaultStepHigh) return kSMeterDefault;
  if (gSU2 == kIaruStep && gSU1 == kIaruS9Low && gSU3 == kIaruS9High && gSU4 == kIaruStep) return kSMeterIaru;
  return kSMeterPersonal;
}

SMeterChoice SMeterPresetChoice(SMeterPreset preset) {
  SMeterChoice c;
  switch (preset) {
    case kSMeterDefault:
      c.relative = true;
      c.su = {0, kDefaultStepLow, 0, kDefaultStepHigh};
      break;
    case kSMeterIaru:
      c.relative = false;
      c.su = {kIaruS9Low, kIaruStep, kIaruS9High, kIaruStep};
      break;
    default:
      // A personal setting stays absolute only when both S9 voltages are set. Otherwise it is
      // relative, and the IARU voltages are filled in for display. Steps are kept only when both
      // are positive.
      if (gSU1 != 0 && gSU3 != 0) {
        c.relative = false;
        c.su[0] = gSU1;
        c.su[2] = gSU3;
      } else {
        c.relative = true;
        c.su[0] = kIaruS9Low;
        c.su[2] = kIaruS9High;
      }
      const bool steps = gSU2 > 0 && gSU4 > 0;
      c.su[1] = steps ? gSU2 : kDefaultStepLow;
      c.su[3] = steps ? gSU4 : kDefaultStepHigh;
      break;
  }
  return c;
}

void SMeterBoxRange(int box, double& min, double& max) {
  if (box == 1 || box == 3) {
    // Boxes 1 and 3 allow 0.005 to 50000; every other box allows 0.1 to 20.
    min = 0.005;
    max = 50000;
  } else {
    min = 0.1;
    max = 20;
  }
}

void ApplySMeterChoice(const SMeterChoice& choice) {
  // A relative choice is stored as zero S9 voltages, which LevelToSUnits reads as threshold-based.
  gSU1 = choice.relative ? 0 : choice.su[0];
  gSU3 = choice.relative ? 0 : choice.su[2];
  gSU2 = choice.su[1];
  gSU4 = choice.su[3];
}

SMeterLabels SMeterLevelLabels(const SMeterChoice& choice) {
  SMeterLabels l;
  // A relative scale gets no voltage labels.
  if (choice.relative) return l;
  const auto text = [](double v, int decimals) { return vb::CStrDouble(vb::RoundHalfEven(v, decimals)); };
  for (int a = 1; a <= 13; ++a) {
    if (a == 13) {
      l.below[a] = "< 30MHz";
      l.above[a] = ">= 30MHz";
    } else if (a >= 9) {
      // Each position above S9 is 10 dB, a voltage factor of √10.
      const double f = std::pow(10.0, (a - 9) / 2.0);
      l.below[a] = text(choice.su[0] * f, 1);
      l.above[a] = text(choice.su[2] * f, 1);
    } else {
      // Below S9, each S-unit divides the voltage by 10^(step/20). For example, 50.06 µV with 6 dB
      // steps gives about 25.09 µV at S8.
      l.below[a] = text(choice.su[0] / std::pow(std::pow(10.0, choice.su[1] / 20.0), 9 - a), 2);
      l.above[a] = text(choice.su[2] / std::pow(std::pow(10.0, choice.su[3] / 20.0), 9 - a), 2);
    }
  }
  return l;
}
