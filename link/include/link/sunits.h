// S-units: a received level on the S-meter scale of its band, and the values
// the S-meter options window edits (presets, ranges, the sample's level
// labels). The scale is held in gSU1 .. gSU4 (core/globals.h): the S9 level
// in microvolts below 30 MHz (0: relative to the receiver's threshold), the dB
// per S-unit below 30 MHz (0 reads 6), and the same two at and above 30 MHz
// (0 step reads 3). Start-up reads them from the settings SU1 .. SU4 and the
// program writes them back when it ends.
#pragma once
#include <array>
#include <cstdint>
#include <string>

// The S value of a level: 0 .. 9 for S0 .. S9, then 10, 20, .. 60 for S9 plus
// that many dB. levelDbm is the level in dBm, levelAboveThreshold the same
// level in dB above the receiver's threshold; the band's S9 reference decides
// which one counts. A step of 0 in the band is replaced by its default in
// gSU2 or gSU4 itself.
int16_t LevelToSUnits(float levelDbm, float levelAboveThreshold, float freqMHz);

// What the radio link window's S-meter shows for an S value as
// LevelToSUnits gives it (rounded to whole first, halves to even): the caption
// ("S0" .. "S9", then "S9+10" .. "S9+60"), which of its twelve segments are
// lit (lit[1] .. lit[9] up to the S-unit, lit[10] .. lit[12] from S9+10,
// S9+20 and S9+30 on), and whether the level lies below the scale (S0, shown
// in red). A negative value, which blanks the meter, lights nothing.
struct SMeterFace {
  std::string caption;
  std::array<bool, 13> lit{};  // index 0 unused
  bool belowScale = false;
};
SMeterFace SMeterFaceOf(double sUnits);

// The S-meter options: the four values in the order of the window's boxes
// (S9 level below 30 MHz in microvolts, its step in dB, S9 level at and above
// 30 MHz, its step) and whether the levels are relative to the receiver's
// threshold.
struct SMeterChoice {
  std::array<float, 4> su{};
  bool relative = true;
};

// The presets: 0 the program's own values, 1 IARU region 1, 2 the stored
// personal values.
enum SMeterPreset : int16_t { kSMeterDefault = 0, kSMeterIaru = 1, kSMeterPersonal = 2 };

// The preset the current gSU1 .. gSU4 match exactly, else kSMeterPersonal.
SMeterPreset DetectSMeterPreset();
// What choosing a preset puts in the boxes. The personal preset takes the
// stored S9 levels when both are set (absolute), else relative with 50.06 and
// 5.01 in the (hidden) level boxes; the stored steps when both are above 0,
// else 6 and 3. Only the personal preset lets the boxes be edited.
SMeterChoice SMeterPresetChoice(SMeterPreset preset);
// The range a box's value is kept in: 0.005 .. 50000 microvolts for the S9
// levels (boxes 1 and 3), 0.1 .. 20 dB for the steps (boxes 2 and 4).
void SMeterBoxRange(int box, double& min, double& max);
// "OK": gSU1 .. gSU4 from the choice; the S9 levels become 0 in relative mode.
void ApplySMeterChoice(const SMeterChoice& choice);

// The captions of the sample's level labels: below[a] and above[a] for
// a = 1 .. 13 (index 0 unused), the voltage of S-unit a (1 .. 8, two
// decimals), of S9, S9+10, S9+20 and S9+30 dB (9 .. 12, one decimal) and the
// band names (13); all empty in relative mode. Numbers in their shortest form
// with the user's decimal separator.
struct SMeterLabels {
  std::array<std::string, 14> below;
  std::array<std::string, 14> above;
};
SMeterLabels SMeterLevelLabels(const SMeterChoice& choice);
