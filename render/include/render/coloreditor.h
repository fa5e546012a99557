// What the colour editor "Regenboogkleuren" shows and stores, apart from its
// window: the colour set of a mode (0 the elevation palette, 1 the signal
// colours with their count, 2 the signal colours of coverage percentages,
// 3 only the link-status legend), the threshold texts of its rows, the
// legend position, the colour file it loads and saves.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "render/colorfile.h"

namespace render {

// The texts of the eleven threshold boxes.
using StepTexts = std::array<std::string, 11>;

// The rows and choices the editor opens with in a mode, from the globals.
struct ColorEditorValues {
  std::array<int32_t, 12> colors{};  // elevation (mode 0) or signal colours
  StepTexts steps;                   // thresholds (mode 0) or signal levels
  std::string columnTitle;           // "Hoogte (m)", "Signaal" or "%"
  int16_t scale = -1;                // mode 0: the scale choice to select (0, 1); -1 none
  int16_t count = 0;                 // mode 1: the colour count 3..12; 0 in other modes
  bool layered = false;
  bool legendShown = false;
  int16_t legendCorner = 1;          // 1 top left .. 4 bottom right
  std::string file;                  // the colour file of the mode
};
ColorEditorValues ColorEditorOpening(int16_t mode);

// The legend position setting a mode edits: gStratLegend for mode 0,
// gStratLegendCov for the others.
int16_t& LegendPositionOf(int16_t mode);

// The thresholds a scale choice fills in: 0 eleven whole heights from minx
// to maxx, 1 the fixed heights 1, 100, 200, ..., 1000.
StepTexts ScaleStepTexts(int16_t scale, float minx, float maxx);
// The signal levels of the rows for a count of n colours (3..12): from the
// lowest to the highest level of gRainbowLevels over n - 2 steps, to 3
// decimals in the user's number format.
StepTexts SignalStepTexts(int n);
// The levels of gRainbowLevels as they stand, to 3 decimals for microvolt
// thresholds and to 1 decimal otherwise.
StepTexts RainbowLevelTexts();

// What the editor holds when OK or "Bewaar" takes it.
struct ColorEditorChoice {
  int16_t scale = 0;        // the scale choice last clicked (0 when none)
  bool layered = false;
  bool legendShown = false;
  int16_t legendCorner = 1;  // the selected position button 1..4
  std::array<int32_t, 12> colors{};
  StepTexts steps;           // as typed, in the user's number format
  int16_t count = 0;         // the selected colour count (mode 1)
};

// OK: stores the choice into the globals of the mode. Mode 0 takes the
// scale, the elevation colours and the thresholds (a text that is no number
// or beyond 16 bits leaves its threshold as it was); mode 1 the colour count
// (3..12) and the signal colours; mode 2 the signal colours; every mode the
// layering and the legend position of its kind (0 when the legend is off).
void ApplyColorEditor(int16_t mode, const ColorEditorChoice& choice);

// "Bewaar": the colour file of the choice, or a message naming a threshold
// that is no number (then nothing is to be written).
struct ColorEditorFile {
  ColorFileContent content;
  std::string error;
};
ColorEditorFile ColorEditorFileContent(const ColorEditorChoice& choice);

// The file the open and save dialogs start from: gColorFile in mode 0,
// gColorFile2 otherwise. The open dialog starts from "*.dat" in the program
// folder when that file does not exist.
std::string ColorEditorSaveStart(int16_t mode);
std::string ColorEditorOpenStart(int16_t mode);

}  // namespace render
