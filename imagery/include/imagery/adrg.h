// ADRG charts (ARC digitized raster graphics, ISO/IEC 8211 records): the
// headers of a distribution folder and the painting of the chart tiles that
// cover a map picture into a work raster that is then merged into the
// picture. The tile pixels are decoded by the calculation library's getadrg;
// this reader only works out where each tile goes and at what scale.
//
// A distribution folder F holds F/transh01.thf (the transmittal header, which
// names the distribution NAME), F/NAME/NAME.gen (the general information:
// scale, origin, tile grid, image file name, tile index) and F/NAME/<image>.
// Names read from the files are used only when they are plain names (no
// separator, no "..", no control character): a chart file never points the
// reader outside its folder.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ksvcalc32/ksvcalc32.h"
#include "picture/target.h"
#include "render/pixelops.h"

namespace imagery {

inline constexpr const char* kAdrgNotFoundText = "Geen ADRG bestand gevonden in";
// A target without pixels or without an extent on the ground has no chart
// scale.
inline constexpr const char* kAdrgEmptyTargetText = "De afbeelding heeft geen afmeting of geen gebied";
// The name the merged result is offered under.
inline constexpr const char* kAdrgOutputName = "ADRG";
// Chart pixels per tile side, fixed by the format.
inline constexpr int32_t kAdrgTileSide = 128;
inline constexpr int32_t kAdrgMaxTiles = 999;  // rows and columns each
// The largest header files read. The transmittal header holds a few records
// of fixed fields per distribution (some kB); 1 MB is far beyond it. The
// general-information file holds the same kind of records and the tile index
// of up to kAdrgMaxTiles x kAdrgMaxTiles numbers of five characters.
inline constexpr unsigned long long kAdrgTransmittalMaxBytes = 1ULL << 20;
inline constexpr unsigned long long kAdrgGeneralMaxBytes =
    (1ULL << 20) + 5ULL * kAdrgMaxTiles * kAdrgMaxTiles;

// The header of one distribution.
struct AdrgHeader {
  float originLon = 0, originLat = 0;         // LSO, PSO: the chart's north-west corner
  double pixPerDegLon = 0, pixPerDegLat = 0;  // ARV / 360, BRV / 360
  int16_t tileRows = 1, tileCols = 1;         // NFL, NFC within 1..999
  // 1-based tile number in the image file per tile place, row by row
  // (index row * tileCols + col); 0 or less: no tile there.
  std::vector<int32_t> tileMap;
  std::string imagePath;  // the image file, as a native path

  int32_t TileAt(int32_t col, int32_t row) const {
    return tileMap[static_cast<size_t>(row) * static_cast<size_t>(tileCols) + static_cast<size_t>(col)];
  }
};

// The chart folder of the setting AdrgDrive as a native folder with a closing
// "/": a one-letter value (the old drive letter, default "C") stands for the
// folder of that name in the program's data folder, as for CADRG
// (CadrgFolder). Empty for an empty setting.
std::string AdrgFolder(const std::string& setting);

// Reads the headers of the distribution in folder; nothing when the folder
// holds no readable distribution (no transmittal header, a name that is not a
// plain name, a general-information file missing, a field that does not
// convert). A tile index that ends early keeps the places read so far.
std::optional<AdrgHeader> ReadAdrgHeader(const std::string& folder);

// The distribution folders of the setting: the folder itself when it is one,
// else each entry of it (not starting with ".") that is one, in name order.
std::vector<std::string> FindAdrgDistributions(const std::string& setting);

// Paints one tile into the raster as getadrg does: image file, raster, tile
// number from 0, raster offset of the tile's top-left corner, chart pixels
// per raster pixel vertically and horizontally. Returns 1 when painted.
using AdrgTilePainter = std::function<int32_t(const std::string& imagePath, KsvPixels32& raster, int32_t tile,
                                              int32_t x, int32_t y, float sy, float sx)>;

struct AdrgInputs {
  std::string folder = "C";  // gAdrgDrive
  int16_t mode = 0;          // merge mode 0..3
  float contrast = 1, brightness = 1;
  AdrgTilePainter paintTile;  // empty: the calculation library's getadrg
};

// Paints the charts of the folder over the target's area and merges them into
// it as long task 10, offering the result under "ADRG". Refused (with the
// message) when no distribution is found or the target has no size or no
// extent; Drawn only when a tile was painted; Stopped on a stop (nothing
// merged).
render::PixelOpOutcome LoadAdrg(const AdrgInputs& in, picture::PictureTarget& target);
// The same with gAdrgDrive, gMergeFactor1 and gMergeFactor2.
render::PixelOpOutcome LoadAdrg(int16_t mode, picture::PictureTarget& target);

// Fills the merge operations' loadAdrg member.
void InstallAdrgMerge();

}  // namespace imagery
