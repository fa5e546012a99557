// The maps the drawing tests look at: n x n nodes around a place in the Great
// Basin, built from the four SRTM3 tiles of the test data, or a map over
// Andorra from the zipped Pyrenees tile (linked into <folder>/srtm), with
// its statistics, colour range and elevation palette.
#pragma once
#include <filesystem>
#include <initializer_list>
#include <string>

#include "core/globals.h"
#include "core/task.h"
#include "render/palette.h"
#include "terrain/grid.h"

namespace rendertest {

// The map of nx x ny nodes from the given SRTM3 files of the test data
// (plain or zipped tiles). True when the map was built. The map record
// starts from its defaults with the given centre, size and the usual
// contrast, brightness and light; the caller sets drawing options (mode,
// contour lines) afterwards.
inline bool BuildSrtmTestMapOf(const std::string& folder, std::initializer_list<const char*> files, float lon,
                               float lat, float sizeKm, int nx, int ny) {
  namespace fs = std::filesystem;
  const std::string tiles = folder + "/srtm";
  fs::create_directories(tiles);
  for (const char* t : files) fs::create_symlink(std::string(KSV_TEST_DATA) + "/srtm3/" + t, tiles + "/" + t);
  gSrtmInternet = 2;
  gSrtmLocalPath.clear();
  gSourceTypes = {1, 0, 0, 0, 0};
  gSourcePaths = {tiles, "", "", "", ""};
  gIgnoreMissing = false;
  gNoDataElev = 0;
  gMap = MapRecord{};
  gMap.lat = lat;
  gMap.lon = lon;
  gMap.sizeKm = sizeKm;
  gMap.con = 30;
  gMap.bri = 70;
  gMap.light = 335;
  gElevGrid.Redim(nx, ny);
  ComputeMapCorners(gMap);
  if (!BuildMapFromSources(nx, ny, false).ok) return false;
  gBusy = 0;
  ComputeMapStatistics();
  gMap.minx = gMap.hmin;
  gMap.maxx = gMap.hmax;
  gElevColors = {};
  gColorFile = folder + "/none.dat";
  render::BuildElevationPalette();
  return true;
}

inline bool BuildSrtmTestMap(const std::string& folder, float lon, float lat, float sizeKm, int n) {
  return BuildSrtmTestMapOf(folder, {"N38W115.hgt", "N38W114.hgt", "N39W115.hgt", "N39W114.hgt"}, lon, lat, sizeKm,
                            n, n);
}

// A map over Andorra from the zipped tile of the Pyrenees, nx x ny nodes.
inline bool BuildAndorraTestMap(const std::string& folder, float sizeKm, int nx, int ny) {
  return BuildSrtmTestMapOf(folder, {"N42E001.hgt.zip"}, 1.55f, 42.55f, sizeKm, nx, ny);
}

}  // namespace rendertest
