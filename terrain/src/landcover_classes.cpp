// Land-cover classes: names, colours, clutter heights and densities, and the
// land-height file that overrides the defaults.
#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/text.h"
#include "platform/paths.h"
#include "platform/vbnum.h"
#include "terrain/landcover.h"
#include "landcover_internal.h"
#include "platform/strings.h"

// Per-class clutter height in metres and density as a fraction (percent / 100), filled by
// PutDefaults and the land-height file.
std::array<double, kLandCoverClasses> gClutterHeight{};
std::array<double, kLandCoverClasses> gClutterCoef{};
std::array<int32_t, kLandCoverClasses> gLandCoverColors{};
std::array<std::string, kLandCoverClasses> gLandCoverNames{};
// Parameters from the land-height file's sixteenth line: M as an integer, and K, X and Y clamped
// to 0..5.
int32_t gClutterParamM = 0;
double gClutterParamK = 0, gClutterParamX = 0, gClutterParamY = 0;

namespace {

// Built-in defaults per class, with the density in percent.
struct ClassDefault {
  const char* name;   // empty for class 0 ("Water", not translated) and 13, 14
  uint8_t r, g, b;
  double height__m;
  double density__pct;
};

// Classes 0..13 follow the 1-km global land-cover classification of the
// University of Maryland; 14 is a second, denser built-up class.
constexpr ClassDefault kClasses[15] = {
    {"Water", 0, 30, 70, 0, 0},
    {"Naaldbos groenblijvend", 1, 100, 0, 15, 100},
    {"Loofbos groenblijvend", 1, 130, 0, 25, 60},
    {"Naaldbos zomergroen", 151, 191, 71, 15, 100},
    {"Loofbos zomergroen", 2, 220, 0, 15, 60},
    {"Gemengd bos", 0, 255, 0, 15, 70},
    {"Houtland", 146, 174, 47, 10, 70},
    {"Grasland met hout", 220, 206, 0, 5, 10},
    {"Dichte bosjes", 255, 173, 0, 1, 10},
    {"Open bosjes", 255, 251, 195, 1, 10},
    {"Weiland", 140, 72, 9, 1, 5},
    {"Akkerland", 247, 165, 255, 1, 0},
    {"Onbegroeide grond", 255, 199, 174, 0, 0},
    {"Stedelijk en bebouwd", 0, 255, 255, 10, 100},
    {"Stedelijk en bebouwd", 255, 0, 0, 30, 200},
};

// Packs red into the low byte and blue into bits 16-23, so Rgb(0, 30, 70) = 30*256 + 70*65536 =
// 4595200.
constexpr int32_t Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }
constexpr int32_t kWhite = Rgb(255, 255, 255);

// The lines of a text file: LF ends a line, a CR before it is dropped; a
// last line without LF counts, an empty segment after the last LF does not.
std::vector<std::string> SplitLines(const std::string& text) {
  // Empty lines inside the text are kept, so a blank class line in the land-height file leaves
  // that class's values as they are.
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> SplitCommas(const std::string& line) {
  // Always yields at least one field: "" gives {""} and "1,,2" gives {"1", "", "2"}, so fields[0]
  // always exists for the caller.
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return fields;
}

// Resets only the heights, the coefficients and the M, K, X, Y parameters; names and colours are
// left alone.
void PutDefaults() {
  for (int i = 0; i < 15; ++i) {
    gClutterHeight[i] = kClasses[i].height__m;
    gClutterCoef[i] = kClasses[i].density__pct / 100.0;
  }
  gClutterParamM = 0;
  gClutterParamK = gClutterParamX = gClutterParamY = 0;
}

}  // namespace

using landcover_internal::EndsWithNoCase;

// Classes outside 0..14 have no default and give 0.
double DefaultClutterHeight(int cls) { return cls >= 0 && cls < 15 ? kClasses[cls].height__m : 0; }
double DefaultClutterDensityPercent(int cls) { return cls >= 0 && cls < 15 ? kClasses[cls].density__pct : 0; }

// Line i sets class i. The text before the first comma is the height and the rest is the density
// in percent; an empty part keeps the current value. Values are not clamped here, only when they
// are formatted.
void ParseLandHeightText(const std::string& text) {
  std::vector<std::string> lines = SplitLines(text);
  size_t next = 0;
  for (int i = 0; i < 15 && next < lines.size(); ++i, ++next) {
    const std::string& line = lines[next];
    size_t comma = line.find(',');
    std::string height = str::TrimAny(std::string_view(line).substr(0, comma), " \t");
    std::string density =
        comma == std::string::npos ? std::string() : str::TrimAny(std::string_view(line).substr(comma + 1), " \t");
    if (!height.empty()) gClutterHeight[i] = vb::Val(height);
    if (!density.empty()) gClutterCoef[i] = vb::Val(density) / 100.0;
  }
  // The parameter line is read only when all fifteen class lines were present and a sixteenth line
  // follows.
  if (next < 15 || next >= lines.size()) return;
  std::vector<std::string> fields = SplitCommas(lines[next]);
  gClutterParamM = vb::CLng(vb::Val(fields[0]));
  // With fewer than four fields only M changes, and K, X and Y keep their values.
  if (fields.size() >= 4) {
    gClutterParamK = std::clamp(vb::Val(fields[1]), 0.0, 5.0);
    gClutterParamX = std::clamp(vb::Val(fields[2]), 0.0, 5.0);
    gClutterParamY = std::clamp(vb::Val(fields[3]), 0.0, 5.0);
  }
}

// Writes fifteen "height,density" lines and then the parameter line, each ending in CR LF. Heights
// are clamped to 0..kMaxClutterHeight. The density is turned back into a percent, clamped and
// rounded half to even, so a coefficient of 0.125 gives 12. The parameters always come from the
// globals, even when the arrays are passed in.
std::string FormatLandHeightText(const std::array<double, kLandCoverClasses>& heights,
                                 const std::array<double, kLandCoverClasses>& coefs) {
  std::string out;
  for (int i = 0; i < 15; ++i) {
    double height = std::clamp(heights[i], 0.0, kMaxClutterHeight);
    double density = vb::RoundHalfEven(std::clamp(coefs[i] * 100.0, 0.0, kMaxClutterDensityPercent));
    out += vb::StrDouble(height) + "," + vb::StrDouble(density) + "\r\n";
  }
  out += std::to_string(gClutterParamM) + "," + vb::StrDouble(gClutterParamK) + "," +
         vb::StrDouble(gClutterParamX) + "," + vb::StrDouble(gClutterParamY) + "\r\n";
  return out;
}

std::string FormatLandHeightText() { return FormatLandHeightText(gClutterHeight, gClutterCoef); }

bool SaveLandHeightFile(const std::string& path, const std::array<double, kLandCoverClasses>& heights,
                        const std::array<double, kLandCoverClasses>& coefs) {
  return paths::WriteFileAtomic(paths::ResolvePath(path), FormatLandHeightText(heights, coefs));
}

bool SaveLandHeightFile(const std::string& path) { return SaveLandHeightFile(path, gClutterHeight, gClutterCoef); }

// The file is read on the first call and again on any call with a negative cls; cls -1 skips the
// file. Only a name ending in "dat", in any case, is read. The index is clamped to 0..15, so a
// negative class reads class 0, and 15 and above read entry 15, which PutDefaults and the parser
// leave untouched.
double GetLandCoverHeight(int16_t cls) {
  static bool loaded = false;
  if (!loaded || cls < 0) {
    std::string text;
    paths::ReadResult read;
    if (cls != -1 && EndsWithNoCase(gLandHeightFile, "dat") && FileExists(gLandHeightFile))
      read = paths::LogRefusal("land cover",
                               paths::ReadFileBytes(paths::ResolvePath(gLandHeightFile), text, kLandHeightFileMaxBytes));
    // A file over its bound changes nothing (but the first call's defaults).
    if (!read.TooLarge() || !loaded) {
      PutDefaults();
      if (read) ParseLandHeightText(text);
    }
    loaded = true;
  }
  return gClutterHeight[std::clamp<int>(cls, 0, 15)];
}

// Names are reassigned before the " LO" and " HI" suffixes are added, so a repeated call does not
// stack them. Entry 15 gets no name and colour 0.
void InitLandCoverTables() {
  gLandCoverColors.fill(0);
  for (int i = 0; i < 15; ++i) {
    gLandCoverColors[i] = Rgb(kClasses[i].r, kClasses[i].g, kClasses[i].b);
    if (i == 0) gLandCoverNames[i] = kClasses[i].name;  // stored plain, not translated
    else gLandCoverNames[i] = Translate(kClasses[i].name);
  }
  gLandCoverNames[13] += " LO";
  gLandCoverNames[14] += " HI";
  gLandCoverNames[15].clear();
}

int32_t LandCoverColor(uint8_t cls) {
  // A zero colour for class 0 means the tables were never built, because its built colour is
  // nonzero. Classes 15 and above are drawn white.
  if (gLandCoverColors[0] == 0) InitLandCoverTables();
  return cls < 15 ? gLandCoverColors[cls] : kWhite;
}
