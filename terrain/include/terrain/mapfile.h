// The map file (".map"): the whole terrain state in one little-endian binary
// file. Layout:
//   0   Int32 magic 0x459C4000 (the bits of the Single 5000.0)
//   4   Int32 nx, 8 Int32 ny
//   12  map record, 50 bytes packed: lon lat sizeKm (Single) Mapmode (Int16)
//       con bri minx maxx light (Single) c1 adjust (Byte) hmin hmax hmoy
//       (Single) spareByte (Byte) spareChar (one 8-bit character)
//   62  corners, 34 bytes: lon1..lon4 lat1..lat4 (Single) city (Int16)
//   96  nx * ny Int16 elevations, row 0 (south) first, column 0 first
//   then Int32 lx, Int32 ly and lx * ly land-cover bytes (optional block;
//   taken only when lx = nx and ly = ny).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terrain/grid.h"

inline constexpr int32_t kMapFileMagic = 0x459C4000;
inline constexpr size_t kMapRecordFileBytes = 50;
inline constexpr size_t kMapCornersFileBytes = 34;
inline constexpr size_t kMapHeaderBytes = 96;
// Largest grid a map file may bring (the map builder's limits).
inline constexpr int32_t kMapMaxColumns = 12000;
inline constexpr int32_t kMapMaxRows = 9000;

// Everything a map file holds.
struct MapFileData {
  MapRecord rec{};
  MapCorners corners{};
  ElevGrid elev;
  LandCoverGrid cover;      // empty when the file has no block or it does not match
  bool hasCoverBlock = false;  // the land-cover block was present and matched nx x ny
};

// Codec. EncodeMapFile writes the map file bytes of the given state.
std::string EncodeMapFile(const MapRecord& rec, const MapCorners& corners, const ElevGrid& elev,
                          const LandCoverGrid& cover);
// DecodeMapFile checks the magic, nx and ny against the limits and the
// length before it allocates anything; on failure it returns False and puts a
// user-readable reason into error (empty error with False: wrong magic).
bool DecodeMapFile(std::string_view bytes, MapFileData& out, std::string& error);

// The 50-byte record and 34-byte corner forms, used also by other files that
// embed a map record.
std::string EncodeMapRecord(const MapRecord& rec);
bool DecodeMapRecord(std::string_view bytes, MapRecord& rec);
std::string EncodeMapCorners(const MapCorners& c);
bool DecodeMapCorners(std::string_view bytes, MapCorners& c);

// What a map file load or save came to. error is the user's message when it
// failed (shown by the caller as a critical message box); it stays empty for
// a failure that is passed over in silence (a name that is no map file).
struct MapFileResult {
  bool ok = false;
  std::string error;
  // After a load: why the land cover of the map could not be built
  // (BuildLandCover's error); the map itself is loaded. Empty otherwise.
  std::string landCoverError;
  // After a load of a map file found nowhere: the places it was looked for,
  // as full paths in the order tried (each place once). Empty otherwise.
  std::vector<std::string> lookedIn;
  explicit operator bool() const { return ok; }
};

// Reads a map file into gElevGrid, gMap, gMapCorners (and gLandCover when the
// file holds a matching block). The path is stripped of one trailing and one
// leading double quote, trimmed and lower-cased; only a name ending in "map"
// is read; a missing file is looked for beside the network file and in the
// program folder (found nowhere: lookedIn names the places). A damaged file gives the error (path, line break, reason)
// and leaves the map in memory as it was. A loaded map is held
// (gMapInMemory), joins the map history and the drawing rebuilds its
// elevation palette (TerrainSeams); after a failed load gMapUnsaved is True
// only when a map is held (a blank grid is nothing to save).
MapFileResult LoadMapFile(const std::string& path);
// Writes the map in memory to path (beside it first, then renamed over, so the
// old file survives a failure); on success gMapFile = path, gMapUnsaved =
// False and the status line says so. A path that is not a map file's
// (IsMapFilePath) is never written: a network may name any file as its map,
// and a save must not write over it. Nor is anything written while no map is
// held (the grid empty, or blank: GridIsMap). Errors: "Er is geen kaart in
// het geheugen", "Kan het kaartbestand niet schrijven: <path>".
MapFileResult SaveMapFile(const std::string& path);
// Why there is nothing to save: "Er is geen kaart in het geheugen" while no
// map is held (the grid empty, or blank: GridIsMap); "" when there is a map.
std::string NoMapToSaveText();
// True for a path a map may be written to: after trimming blanks it ends in
// ".map" (any case).
bool IsMapFilePath(const std::string& path);
