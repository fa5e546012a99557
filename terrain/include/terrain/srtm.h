// SRTM import: fills gElevGrid from the 1-degree .hgt tiles of one source
// folder (plain, in a latitude subfolder, zipped, or downloaded), with their
// finer P (1/3 degree) and T (1/9 degree) sub-tiles placed after the tile.
#pragma once
#include <cstdint>
#include <string>

// Tile name of the 1-degree tile whose south-west corner is (lat, lon):
// N45W073, S01E010; a longitude above 179 is reduced by 360, below -180
// raised by 360.
std::string SrtmTileName(int lat, int lon);
// Number of tiles an import of the corners of gMapCorners walks:
// (Min(89, Int(lat1)) - Max(-90, Int(lat3)) + 1) * (Int(lon3) - Int(lon1) + 1).
int32_t SrtmTileCount(double lat1, double lat3, double lon1, double lon3);

// Placement parameters of one file in grid units (rows counted from the north).
struct HgtPlacement {
  float x0 = 0, y0 = 0;  // grid column of the tile's west edge, row of its north edge
  float xs = 0, ys = 0;  // 3" sample steps per grid column / row
};
// Placement of the tile (lat, lon) on the current map (gMapCorners, gElevGrid).
HgtPlacement SrtmPlacement(int lat, int lon);

// What an SRTM import came to. A failure to unpack ends the import with the
// message the caller shows (error, in the given message-box style), naming
// the archive and the reason; a stop leaves error empty.
struct SrtmImportResult {
  bool ok = false;
  std::string error;
  int style = 0;
  explicit operator bool() const { return ok; }
};
// Imports one SRTM source folder; ok unless stopped, or unless an archive
// could not be unpacked. The questions about missing tiles are asked on the
// way, as the tiles come.
SrtmImportResult ImportSrtm(const std::string& folder, bool downloadAllowed);
// Places the tile and its sub-tiles found in folder; True when any file was found.
bool FindHgtTiles(const std::string& folder, const std::string& name, float x0, float y0,
                  float xs, float ys);
// Resamples one .hgt file into the grid.
void PlaceHgtTile(const std::string& path, float x0, float y0, float xs, float ys, bool isT,
                  bool isP);

// The four built-in download mirrors (base addresses ending in "/").
extern const char* const kSrtmMirrors[4];
