// The Canadian map sheet merge: covers a map picture with National
// Topographic System sheets of one kind (0: 1:250 000 sheet images, 1:
// Toporama 1:50 000 topographic sheets, 2: CanImage 1:50 000 orthoimages).
// Each sheet comes from the local sheet library or is downloaded as a zip
// holding a GeoTIFF, converted to JPEG, filed in the library when asked, and
// resampled into a pixel copy of the picture; on request every sheet cell is
// labelled with its name. Long task 10, offered as "Toporama".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "imagery/ntssheets.h"
#include "picture/target.h"
#include "render/pixelops.h"

namespace imagery {

// The map-sheet server (the scheme and paths are fixed): a setting.
inline constexpr const char* kSheetHostSetting = "ToporamaSheetHost";
inline constexpr const char* kSheetHostDefault = "ftp.maps.canada.ca";
// The label the result is offered under.
inline constexpr const char* kSheetMergeTitle = "Toporama";

struct SheetMergeInputs {
  int16_t mode = 0;  // 0 copy, 1 blend, 2 multiply, 3 bits (ResampleArray)
  int16_t kind = 1;  // 0, 1 or 2 as above
  std::string libraryRoot;  // gToporamaPath; empty: no library at all
  int16_t saveMode = 0;     // gToporamaSave: 0 download, 1 and file it, 2 library only
  bool labels = false;      // gToporamaGrid
  std::string sheetHost = kSheetHostDefault;
  float factor1 = 1, factor2 = 1;  // gMergeFactor1, gMergeFactor2
  std::string fontName;            // gUiFontName, for the labels
  int16_t fontSize = 0;            // gUiFontSize
};

// The zip of a 1:50 000 sheet: "toporama_031g05_geo.zip" (kind 1) or
// "canimage_031g05_tif.zip" (kind 2); "" for kind 0, which is never fetched.
std::string SheetZipName(int16_t kind, const std::string& sheetFileName);
// Its address: http:// + host + the kind's path + series / letter / zip.
std::string SheetAddress(const std::string& host, int16_t kind, const std::string& sheetFileName);
// The sheet's file in the library: root / folder / subfolder / series / name,
// the GIF name for kind 0 and for kinds 1 and 2 in library-only mode when the
// GIF is there, else the name ending in "jpg". "" without a library root.
std::string SheetLibraryFile(const std::string& root, const NtsFolders& folders, const std::string& sheetFileName,
                             int16_t kind, int16_t saveMode);

// One sheet cell of the walk: its south-west corner and size in degrees.
struct SheetCell {
  double lat = 0, lon = 0, latStep = 0, lonStep = 0;
};
// The cells that hold the picture's least and greatest corner values and
// all between, row by row from the south, west to east: 1 by 2 degrees for
// kind 0, else 0.25 by 0.5; the longitude step doubled from 68 N and again
// from 80 N.
std::vector<SheetCell> SheetCells(const picture::PicGeo& geo, int16_t kind);

// The inputs from the program's settings and globals.
SheetMergeInputs SheetMergeInputsFromGlobals(int16_t mode, int16_t kind);

// The merge. Failed, doing nothing, for a picture of Pictype above 2 or one
// whose pixels cannot be read; Refused (kMergeSourceMissingText) for a kind
// outside 0..2; Stopped when the user stops (after the current cell of either
// pass); otherwise Drawn with the user's choice. A sheet that is missing,
// fails to download, unzip, convert or load stays unpainted.
render::PixelOpOutcome MergeToporamaSheets(const SheetMergeInputs& in, picture::PictureTarget& target);

// The merge dialog's call: the inputs from the settings.
render::PixelOpOutcome MergeToporamaSheets(int16_t mode, int16_t kind, picture::PictureTarget& target);

}  // namespace imagery
