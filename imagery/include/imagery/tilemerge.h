// The internet map tile merge: paints a map picture with the tiles of one
// source at one zoom level. Each tile covering the picture's box is taken from
// the source's tile cache or downloaded through DownloadFile, kept in the
// cache when the save mode asks for it, and resampled into a pixel copy of
// the picture; the picture shows the copy after every row of tiles and the
// result is offered under the source's name. Long task 10.
#pragma once
#include <cstdint>
#include <string>

#include "imagery/tiles.h"
#include "picture/target.h"
#include "render/pixelops.h"

namespace imagery {

// The hosts no file names: settings, with these defaults.
inline constexpr const char* kWmsHostSetting = "ToporamaWmsHost";
inline constexpr const char* kWmsHostDefault = "wms.ess-ws.nrcan.gc.ca";
inline constexpr const char* kNationalMapHostSetting = "NationalMapHost";
inline constexpr const char* kNationalMapHostDefault = "basemap.nationalmap.gov";

struct TileMergeInputs {
  int16_t mode = 0;      // 0 copy, 1 blend, 2 multiply, 3 bits (ResampleArray)
  int16_t selector = 6;  // the source (tiles.h)
  int16_t zoom = 2;
  std::string cacheFolder;  // the source's cache folder setting; empty: no cache
  int16_t saveMode = 0;     // 0 download what is missing, 1 and keep it, 2 cache only
  TileHosts hosts;
  float factor1 = 1, factor2 = 1;  // gMergeFactor1, gMergeFactor2
};

// The zoom levels a merge accepts; the dialog offers 2 to 18.
inline constexpr int16_t kMaxTileZoom = 30;

// The tile hosts file's hosts (gOsmHost, gMapLink2, gMapLink4) and the
// settings' hosts.
TileHosts TileHostsFromSettings();
// The inputs of a merge with the program's settings for the source: its
// cache folder and save mode (0..2), the hosts, the merge factors.
TileMergeInputs TileMergeInputsFromGlobals(int16_t mode, int16_t selector, int16_t zoom);

// The merge. Failed, doing nothing, for a picture of Pictype above 2 or one
// whose pixels cannot be read, and after a download that fails outright
// (result 0: the rows painted so far stay shown, nothing is asked). Refused
// (kMergeSourceMissingText) for a selector without a source (7, 8, ...) or a
// zoom outside 0..kMaxTileZoom. Stopped when the user stops. Otherwise Drawn
// with the user's choice of the source's label. A tile that is missing,
// refused or does not decode stays unpainted, and so does every tile of a
// source whose host is not set (nothing is fetched then).
render::PixelOpOutcome MergeInternetTiles(const TileMergeInputs& in, picture::PictureTarget& target);

// The merge dialog's call: the inputs from the settings.
render::PixelOpOutcome MergeInternetTiles(int16_t mode, int16_t selector, picture::PictureTarget& target,
                                          int16_t zoom);

}  // namespace imagery
