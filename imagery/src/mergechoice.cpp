// The merge dialog's choices as plain values.
#include "imagery/mergechoice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/vbnum.h"

namespace imagery {
namespace {

constexpr double kEarthRadius__km = 6367;
constexpr double kPi = 3.14159265358979323846;

// The integer quotient truncated towards 0 and its remainder.
int32_t Div(int32_t a, int32_t b) { return a / b; }
// Division truncates towards zero, so Mod(-7, 10) is -7, not 3.
int32_t Mod(int32_t a, int32_t b) { return a % b; }

}  // namespace

// The hundreds part of the stored setting picks the source, clamped into the source list. A
// negative setting such as -50 gives 0.
int16_t MainSourceOfSetting(int32_t mergeSource) {
  return static_cast<int16_t>(std::clamp<int32_t>(Div(mergeSource, 100), 0, kMergeSourceCount - 1));
}

int16_t NormaliseSubChoice(int16_t source, int16_t s) {
  switch (source) {
    case kSourceTerraserver:
      // The tens digit is clamped to 0..2 and the units digit kept, so 37 becomes 27.
      return static_cast<int16_t>(10 * std::clamp<int32_t>(Div(s, 10), 0, 2) + Mod(s, 10));
    case kSourceYahoo:
    case kSourceNationalMap:
    case kSourceGoogle:
      return static_cast<int16_t>(std::clamp<int32_t>(s, 1, 2));
    case kSourceToporama:
      return static_cast<int16_t>(std::clamp<int32_t>(s, 0, 4));
    case kSourceVirtualEarth:
      return static_cast<int16_t>(std::clamp<int32_t>(s, 1, 3));
    default:
      return 0;
  }
}

// A positive value maps to source·100 + value. Terraserver drops its units digit, so 27 gives
// source·100 + 20. Values below 1 give -1, meaning no option.
int32_t SubChoiceOptionIndex(int16_t source, int16_t normalised) {
  const int32_t value = source == kSourceTerraserver ? 10 * Div(normalised, 10) : normalised;
  return value >= 1 ? source * 100 + value : -1;
}

int16_t SubChoiceAfterOption(int16_t source, int16_t oldSubChoice, int32_t optionIndex) {
  // This inverts SubChoiceOptionIndex. Terraserver keeps its old units digit: old 27 with option
  // …20 gives 7 + 20 = 27.
  if (source == kSourceTerraserver) return static_cast<int16_t>(Mod(oldSubChoice, 10) + Mod(optionIndex, 100));
  return static_cast<int16_t>(Mod(optionIndex, 100));
}

int16_t SubChoiceAfterResolution(int16_t oldSubChoice, int16_t resolutionIndex) {
  // Only the units digit is replaced: 27 with resolution 3 gives 23.
  return static_cast<int16_t>(Div(oldSubChoice, 10) * 10 + resolutionIndex);
}

std::string ContrastKey(int index) {
  char buf[16];
  // The index is padded to two digits, so 5 gives "MergeCon 05".
  std::snprintf(buf, sizeof buf, "MergeCon %02d", index);
  return buf;
}

std::string BrightnessKey(int index) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "MergeBri %02d", index);
  return buf;
}

int ContrastPosition(float contrast) {
  // The position is rounded half to even and clamped into 0..kContrastMax, so out-of-range
  // settings still land on the slider.
  return static_cast<int>(std::clamp(vb::RoundHalfEven(contrast * kContrastPerStep), 0.0, double{kContrastMax}));
}

int BrightnessPosition(float brightness) {
  return static_cast<int>(
      std::clamp(vb::RoundHalfEven(brightness * kBrightnessPerStep), 0.0, double{kBrightnessMax}));
}

// Metres per pixel comes from the latitude span over the pixel rows between the top and bottom
// latitudes on the middle meridian. Zoom is round(log2(360 / degrees per 256 pixels)) across the
// middle latitude: 1.40625 degrees per 256 pixels gives log2(256) = 8.
TargetScale ScaleOfTarget(const picture::PicGeo& geo, int32_t width, int32_t height) {
  TargetScale out;
  const auto [lonMin, lonMax] = std::minmax_element(geo.lon.begin(), geo.lon.end());
  const auto [latMin, latMax] = std::minmax_element(geo.lat.begin(), geo.lat.end());
  const float lonMid = (*lonMin + *lonMax) / 2;
  float x = 0, yN = 0, yS = 0;
  picture::LonLatToPicXY(geo, width, height, lonMid, *latMax, x, yN);
  picture::LonLatToPicXY(geo, width, height, lonMid, *latMin, x, yS);
  // With equal rows, metresPerPixel keeps its default instead of dividing by zero.
  if (yS != yN)
    out.metresPerPixel = (*latMax - *latMin) / (yS - yN) * kPi / 180 * kEarthRadius__km * 1000;
  const float latMid = (*latMin + *latMax) / 2;
  float xW = 0, yW = 0, xE = 0, yE = 0;
  picture::LonLatToPicXY(geo, width, height, *lonMin, latMid, xW, yW);
  picture::LonLatToPicXY(geo, width, height, *lonMax, latMid, xE, yE);
  const double length = std::hypot(double{xE} - xW, double{yE} - yW);
  const double span = double{*lonMax} - *lonMin;
  if (length > 0 && span > 0) {
    const double degreesPer256 = span / length * 256;
    const double z = vb::RoundHalfEven(std::log2(360 / degreesPer256));
    // The finite check and clamp keep the int cast defined.
    if (std::isfinite(z)) out.zoom = static_cast<int>(std::clamp(z, -1000.0, 1000.0));
  }
  return out;
}

ZoomPositions ZoomPositionsFor(int zoom) {
  ZoomPositions p;
  // Every service starts from the zoom clamped into kZoomMin..kZoomMax, while National Map has its
  // own lower ceiling.
  p.virtualEarth = std::min(kZoomMax, std::max(kZoomMin, zoom));
  p.google = std::min(kZoomMax, p.virtualEarth);
  p.openStreetMap = std::min(kZoomMax, p.virtualEarth);
  p.yahoo = std::min(kZoomMax, p.virtualEarth);
  p.nationalMap = std::min(kNationalMapZoomMax, std::max(kZoomMin, p.virtualEarth));
  return p;
}

int ResolutionOptionFor(double metresPerPixel) {
  // Scanning from the end returns the highest index whose metres do not exceed the given value, or
  // -1 when none do.
  for (int i = static_cast<int>(kResolutionMetres.size()) - 1; i >= 0; --i)
    if (kResolutionMetres[i] <= metresPerPixel) return i;
  return -1;
}

std::string PatternForFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  // The folder is listed again for each extension in the order bmp, png, jpg, matching
  // case-insensitively. A listing error ends only that pass. When nothing matches, the result is
  // "*.*".
  for (const char* ext : {"bmp", "png", "jpg"}) {
    std::error_code ec;
    fs::directory_iterator it(fs::path(folder), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      std::string e = it->path().extension().string();
      std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return std::tolower(c); });
      if (e == std::string(".") + ext) return std::string("*.") + ext;
    }
  }
  return "*.*";
}

// Unlisted sources leave the default dispatch. For Toporama, sub-choices 0..2 select sheet kind 2,
// 1 and 0, and higher values select tile services.
MergeDispatch DispatchFor(int16_t source, int16_t s, bool cadrg) {
  MergeDispatch d;
  auto tiles = [&](int16_t service) {
    d.call = MergeCall::InternetTiles;
    d.service = service;
  };
  switch (source) {
    case kSourceOtherPicture: d.call = MergeCall::OtherPicture; break;
    case kSourceFile: d.call = MergeCall::PictureFiles; break;
    case kSourceTerraserver: tiles(15); break;
    case kSourceYahoo: tiles(static_cast<int16_t>(9 - s)); break;
    case kSourceToporama:
      if (s <= 2) {
        d.call = MergeCall::ToporamaSheets;
        d.kind = static_cast<int16_t>(2 - std::max<int16_t>(0, s));
      } else {
        tiles(s == 3 ? 9 : 4);
      }
      break;
    case kSourceLandCover: d.call = MergeCall::LandCover; break;
    case kSourceAdrg: d.call = cadrg ? MergeCall::Cadrg : MergeCall::Adrg; break;
    case kSourceVirtualEarth: tiles(s); break;
    case kSourceNationalMap: tiles(s == 2 ? 16 : 15); break;
    case kSourceGoogle: tiles(s == 2 ? 5 : 17); break;
    case kSourceOpenStreetMap: tiles(6); break;
    default: break;
  }
  return d;
}

// Sources not listed share slider 3.
int ZoomSliderOf(int16_t source) {
  switch (source) {
    case kSourceYahoo: return 6;
    case kSourceNationalMap: return 7;
    case kSourceGoogle: return 4;
    case kSourceOpenStreetMap: return 5;
    default: return 3;
  }
}

}  // namespace imagery
