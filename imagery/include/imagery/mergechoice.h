// The choices of the merge dialog as plain values: the main sources and their
// sub-choices, the factors of the two sliders, the zoom and resolution the
// target's scale suggests, the setting keys, and which merge operation
// "Tekenen" runs for a source. The dialog (imagery/forms/frmMerge.h) keeps
// its controls in step with these and calls nothing else to decide.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "picture/georef.h"

namespace imagery {

// Main sources (the index of the option and of its panel).
inline constexpr int16_t kSourceOtherPicture = 0;
inline constexpr int16_t kSourceFile = 1;
inline constexpr int16_t kSourceTerraserver = 2;
inline constexpr int16_t kSourceYahoo = 3;
inline constexpr int16_t kSourceToporama = 4;
inline constexpr int16_t kSourceLandCover = 5;
inline constexpr int16_t kSourceAdrg = 6;
inline constexpr int16_t kSourceVirtualEarth = 8;
inline constexpr int16_t kSourceNationalMap = 9;
inline constexpr int16_t kSourceGoogle = 10;
inline constexpr int16_t kSourceOpenStreetMap = 11;
inline constexpr int16_t kMergeSourceCount = 12;  // indices 0..11 (7 unused)

// Setting defaults.
inline constexpr int16_t kDefaultMergeSource = 500;
// Slider ranges: contrast = position / 10, brightness = position / 20.
inline constexpr int kContrastMax = 100;
inline constexpr int kBrightnessMax = 50;
inline constexpr double kContrastPerStep = 10;
inline constexpr double kBrightnessPerStep = 20;
// Zoom sliders: 2..18, the National Map one 2..15.
inline constexpr int kZoomMin = 2;
inline constexpr int kZoomMax = 18;
inline constexpr int kNationalMapZoomMax = 15;
// The resolution options "1m" .. "32m" of the Terraserver panel.
inline constexpr std::array<int, 6> kResolutionMetres = {1, 2, 4, 8, 16, 32};

// The main source a stored MergeSource opens on: value div 100 within 0..11.
int16_t MainSourceOfSetting(int32_t mergeSource);

// A source's sub-choice brought into its range (Terraserver: the map kind
// 0/10/20 plus the resolution digit kept).
int16_t NormaliseSubChoice(int16_t source, int16_t subChoice);
// The sub-choice option to select for a normalised value (for Terraserver the
// kind), or -1 when the source's lowest option is meant (value 0).
int32_t SubChoiceOptionIndex(int16_t source, int16_t normalised);
// A sub-choice option (index 100 or more) chosen for the current source;
// returns the new sub-choice (Terraserver keeps the resolution digit).
int16_t SubChoiceAfterOption(int16_t source, int16_t oldSubChoice, int32_t optionIndex);
// The Terraserver resolution option chosen: the kind kept.
int16_t SubChoiceAfterResolution(int16_t oldSubChoice, int16_t resolutionIndex);

// The setting keys of a source's factors: "MergeCon 05", "MergeBri 11".
std::string ContrastKey(int index);
std::string BrightnessKey(int index);

// Slider positions of the factors, limited to the slider and rounded.
int ContrastPosition(float contrast);
int BrightnessPosition(float brightness);

// The target's scale, from its corners and pixel size.
struct TargetScale {
  // Zoom level of a web tile pyramid that matches the picture's longitude
  // scale (round(log2(360 / degrees per 256 pixels)), halves to even); 0 when
  // the picture has no usable scale.
  int zoom = 0;
  // Metres per pixel north-south on a 6367 km Earth; 0 when unknown.
  double metresPerPixel = 0;
};
TargetScale ScaleOfTarget(const picture::PicGeo& geo, int32_t width, int32_t height);

// The zoom sliders' positions for a suggested zoom.
struct ZoomPositions {
  int virtualEarth = kZoomMin;  // HScroll3 (also Terraserver, Toporama V2)
  int google = kZoomMin;        // HScroll4
  int openStreetMap = kZoomMin; // HScroll5
  int yahoo = kZoomMin;         // HScroll6
  int nationalMap = kZoomMin;   // HScroll7
};
ZoomPositions ZoomPositionsFor(int zoom);

// The resolution option ("32m" down to "1m") the first whose metres are at
// most the picture's; -1 below 1 m per pixel (the choice stays as it was).
int ResolutionOptionFor(double metresPerPixel);

// The picture-file pattern of the source "Bestand" for a folder: the first of
// "*.bmp", "*.png", "*.jpg" matching a file there, else "*.*".
std::string PatternForFolder(const std::string& folder);

// What "Tekenen" runs for a source with its normalised sub-choice.
enum class MergeCall {
  Nothing,        // the source has no operation
  OtherPicture,   // MergeIntoPicture with the chosen list window
  PictureFiles,   // MergePictures
  InternetTiles,  // MergeInternetTiles(service, zoom)
  ToporamaSheets, // MergeToporamaSheets(kind)
  LandCover,      // MergeLandCover(legend)
  Adrg,           // LoadAdrg
  Cadrg,          // LoadCadrg
};
struct MergeDispatch {
  MergeCall call = MergeCall::Nothing;
  int16_t service = 0;  // tile service for InternetTiles
  int16_t kind = 0;     // sheet kind for ToporamaSheets
};
MergeDispatch DispatchFor(int16_t source, int16_t subChoice, bool cadrg);
// Which zoom slider a source's tiles take: 3 (HScroll3) .. 7 (HScroll7).
int ZoomSliderOf(int16_t source);

}  // namespace imagery
