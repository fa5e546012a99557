/*
 * Prepares the values the colour editor opens with and stores the user's choices back into the
 * global palettes: mode 0 edits the elevation colours and steps, modes 1 and 2 the signal colours.
 * ColorEditorOpening copies the globals into a ColorEditorValues, ApplyColorEditor writes a
 * ColorEditorChoice back into the same globals, and ColorEditorFileContent turns a choice into
 * colour file content. The save and open start paths come from the colour file remembered for the
 * mode.
 */
#include "render/coloreditor.h"

#include <algorithm>
#include <optional>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/text.h"
#include "network/model.h"
#include "platform/appdirs.h"
#include "platform/vbnum.h"
#include "render/palette.h"

namespace render {

namespace {
// The threshold unit of the coverage settings that shows levels to 3
// decimals (microvolt).
constexpr int16_t kMicroVoltUnit = 2;

// Rounds halves to even at the given number of decimals before turning the number into text.
std::string Decimals(double v, int decimals) { return vb::CStrDouble(vb::RoundHalfEven(v, decimals)); }

// Keeps a rainbow count within 3..12, so 0 or a negative count becomes 3 and 20 becomes 12.
int16_t CountOf(int16_t count) { return std::clamp<int16_t>(count, 3, 12); }
}  // namespace

// Returns a reference, so callers can both read and assign the position; mode 0 uses the elevation
// legend, every other mode the coverage legend.
int16_t& LegendPositionOf(int16_t mode) { return mode == 0 ? gStratLegend : gStratLegendCov; }

StepTexts ScaleStepTexts(int16_t scale, float minx, float maxx) {
  StepTexts t;
  for (int i = 0; i <= 10; ++i) {
    // Scale 0 spreads the 11 steps evenly from minx to maxx, e.g. 0 to 1000 gives 0, 100, ...,
    // 1000 after CLng; any other scale gives the fixed texts 1, 100, 200, ..., 1000.
    if (scale == 0) {
      const float v = minx + (maxx - minx) * static_cast<float>(i) / 10.0f;
      t[i] = std::to_string(vb::CLng(v));
    } else {
      t[i] = std::to_string(i == 0 ? 1 : i * 100);
    }
  }
  return t;
}

StepTexts SignalStepTexts(int n) {
  StepTexts t;
  const float l0 = gRainbowLevels[0], l10 = gRainbowLevels[10];
  for (int i = 0; i <= 10; ++i) {
    // The divisor is the count minus 2, at least 1; with a count of 12 it is 10, so step 10 lands
    // exactly on rainbow level 10.
    const float v = l0 + (l10 - l0) * static_cast<float>(i) / static_cast<float>(std::max(1, n - 2));
    t[i] = Decimals(v, 3);
  }
  return t;
}

StepTexts RainbowLevelTexts() {
  StepTexts t;
  // Microvolt thresholds show 3 decimals, every other threshold unit 1.
  const int decimals = gStyle.thresholdMode == kMicroVoltUnit ? 3 : 1;
  for (int i = 0; i <= 10; ++i) t[i] = Decimals(gRainbowLevels[i], decimals);
  return t;
}

ColorEditorValues ColorEditorOpening(int16_t mode) {
  ColorEditorValues v;
  if (mode == 0) {
    v.colors = gElevColors;
    for (int i = 0; i <= 10; ++i) v.steps[i] = std::to_string(gElevSteps[i]);
    v.columnTitle = "Hoogte (m)";
    // A relative setting other than 0 or 1, such as the -1 LoadColorFile sets before reading,
    // leaves the scale at its default.
    if (gElevColorRelative == 0 || gElevColorRelative == 1) v.scale = gElevColorRelative;
    v.file = gColorFile;
  } else {
    v.colors = gSignalColors;
    v.columnTitle = mode == 2 ? "%" : "Signaal";
    // Mode 1 derives its steps from the rainbow levels over the count; mode 2 shows the rainbow
    // levels themselves.
    if (mode == 1) {
      v.count = CountOf(gRainbowCount);
      v.steps = SignalStepTexts(v.count);
    } else {
      v.steps = RainbowLevelTexts();
    }
    v.file = gColorFile2;
  }
  v.layered = gElevLayered > 0;
  const int16_t p = LegendPositionOf(mode);
  v.legendShown = p > 0;
  // The corner is clamped even when the legend is hidden, so position 0 still opens with corner 1.
  v.legendCorner = std::clamp<int16_t>(p, 1, 4);
  return v;
}

void ApplyColorEditor(int16_t mode, const ColorEditorChoice& c) {
  if (mode == 0) gElevColorRelative = c.scale;
  gElevLayered = c.layered ? 1 : 0;
  // A hidden legend is stored as position 0; a shown one as its corner clamped to 1..4.
  LegendPositionOf(mode) = c.legendShown ? std::clamp<int16_t>(c.legendCorner, 1, 4) : int16_t{0};
  if (mode == 0) {
    gElevColors = c.colors;
    for (int i = 0; i <= 10; ++i) {
      // A step text that is not a number, or whose value does not fit 16 bits, leaves that step
      // unchanged while the other steps are still stored.
      const std::optional<double> v = vb::ParseLocaleNumber(c.steps[i]);
      if (!v) continue;
      if (const auto s = vb::ToInt16(*v)) gElevSteps[i] = *s;
    }
  } else if (mode == 1 || mode == 2) {
    if (mode == 1) gRainbowCount = CountOf(c.count);
    gSignalColors = c.colors;
  }
}

// Unlike ApplyColorEditor, one unreadable step text fails the whole content with an error naming
// that text, and the steps keep their full double value.
ColorEditorFile ColorEditorFileContent(const ColorEditorChoice& c) {
  ColorEditorFile f;
  f.content.scale = c.scale;
  f.content.layered = c.layered ? 1 : 0;
  for (int i = 0; i <= 10; ++i) {
    const std::optional<double> v = vb::ParseLocaleNumber(c.steps[i]);
    if (!v) {
      f.error = Translate("Geen geldig getal: ") + c.steps[i];
      return f;
    }
    f.content.steps[i] = *v;
  }
  f.content.colors = c.colors;
  f.content.legend = c.legendShown ? std::clamp<int16_t>(c.legendCorner, 1, 4) : int16_t{0};
  return f;
}

std::string ColorEditorSaveStart(int16_t mode) { return mode == 0 ? gColorFile : gColorFile2; }

std::string ColorEditorOpenStart(int16_t mode) {
  const std::string file = ColorEditorSaveStart(mode);
  // Without an existing remembered file the dialog starts at a "*.dat" pattern in the program
  // folder.
  if (!file.empty() && FileExists(file)) return file;
  return JoinPath(appdirs::ProgramFolder(), "*.dat");
}

}  // namespace render
