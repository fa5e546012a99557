// The maps the drawing tests look at: n x n nodes around a place in the Great
// Basin, built from the four SRTM3 tiles of the test data, or a map over
// Andorra from the zipped Pyrenees tile (linked into <folder>/srtm), or a map
// across the antimeridian or across Greenwich from tiles the test writes
// there, with its statistics, colour range and elevation palette; a track
// over the map across Greenwich.
#pragma once
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "common/hgt_tiles.h"
#include "common/track_headers.h"
#include "core/globals.h"
#include "core/task.h"
#include "render/palette.h"
#include "terrain/grid.h"

namespace rendertest {

// The map of nx x ny nodes from the SRTM3 tiles in <folder>/srtm. True when
// the map was built. The map record starts from its defaults with the given
// centre, size and the usual contrast, brightness and light; the caller sets
// drawing options (mode, contour lines) afterwards.
inline bool BuildMapOfTheTilesIn(const std::string& folder, float lon, float lat, float sizeKm, int nx, int ny) {
  const std::string tiles = folder + "/srtm";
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

// The map of nx x ny nodes from the given SRTM3 files of the test data
// (plain or zipped tiles), linked into <folder>/srtm.
inline bool BuildSrtmTestMapOf(const std::string& folder, std::initializer_list<const char*> files, float lon,
                               float lat, float sizeKm, int nx, int ny) {
  namespace fs = std::filesystem;
  const std::string tiles = folder + "/srtm";
  fs::create_directories(tiles);
  for (const char* t : files) fs::create_symlink(std::string(KSV_TEST_DATA) + "/srtm3/" + t, tiles + "/" + t);
  return BuildMapOfTheTilesIn(folder, lon, lat, sizeKm, nx, ny);
}

inline bool BuildSrtmTestMap(const std::string& folder, float lon, float lat, float sizeKm, int n) {
  return BuildSrtmTestMapOf(folder, {"N38W115.hgt", "N38W114.hgt", "N39W115.hgt", "N39W114.hgt"}, lon, lat, sizeKm,
                            n, n);
}

// A map over Andorra from the zipped tile of the Pyrenees, nx x ny nodes.
inline bool BuildAndorraTestMap(const std::string& folder, float sizeKm, int nx, int ny) {
  return BuildSrtmTestMapOf(folder, {"N42E001.hgt.zip"}, 1.55f, 42.55f, sizeKm, nx, ny);
}

// The hills either side of the antimeridian, in metres, at a latitude and a
// longitude counted on east of 180 (180.5 for -179.5): the same height at
// the seam of two tiles, rising and falling within a few kilometres.
inline double AntimeridianHeight(double lat, double lonEast) {
  return 600 + 400 * std::sin(5 * lonEast) * std::cos(7 * lat) + 150 * std::sin(17 * (lonEast + lat));
}

// SRTM3 tiles of the hills above written into <folder>/srtm (1201 x 1201
// samples, big-endian, rows from the north), each named with the longitude
// of its west edge as the hills count it.
struct HillTile {
  const char* name;
  int west;
};
inline bool WriteHillTiles(const std::string& folder, std::initializer_list<HillTile> tiles) {
  namespace fs = std::filesystem;
  fs::create_directories(folder + "/srtm");
  constexpr int kSamples = 1201;
  for (const HillTile& t : tiles) {
    const std::string bytes = hgttiles::Encode(kSamples, [&](int r, int c) {
      return std::lround(AntimeridianHeight(46 - r / 1200.0, t.west + c / 1200.0));
    });
    std::ofstream out(folder + "/srtm/" + t.name, std::ios::binary);
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
  }
  return true;
}

// A map across the antimeridian, nx x ny nodes around lon (beyond 179.5,
// e.g. 180.2) and lat, between 45 and 46 N and 179 E and 178 W, from the
// tiles N45E179, N45W180 and N45W179 of the hills above (counted on east of
// 180).
inline bool BuildAntimeridianTestMap(const std::string& folder, float lon, float lat, float sizeKm, int nx,
                                     int ny) {
  return WriteHillTiles(folder, {{"N45E179.hgt", 179}, {"N45W180.hgt", 180}, {"N45W179.hgt", 181}}) &&
         BuildMapOfTheTilesIn(folder, lon, lat, sizeKm, nx, ny);
}

// A map across Greenwich, nx x ny nodes around lon (within half a degree of
// 0) and lat, between 45 and 46 N and 1 W and 1 E, from the tiles N45W001
// and N45E000 of the same hills.
inline bool BuildGreenwichTestMap(const std::string& folder, float lon, float lat, float sizeKm, int nx, int ny) {
  return WriteHillTiles(folder, {{"N45W001.hgt", -1}, {"N45E000.hgt", 0}}) &&
         BuildMapOfTheTilesIn(folder, lon, lat, sizeKm, nx, ny);
}

// A track of 40 points 0.02 degree apart over the map across Greenwich,
// 45.10 .. 45.88 N, 0.38 W .. 0.40 E: written the ordinary way (-0.38 ..
// 0.40) or 0..360 (359.62 .. 359.98, 0.00 .. 0.40); altitude 10 m.
inline std::string TrackAcrossGreenwich(bool written0To360) {
  std::string s = trackheaders::OziHeader("Altitude is in metre", "40");
  for (int i = 0; i < 40; ++i) {
    int hundredths = -38 + 2 * i;
    if (written0To360 && hundredths < 0) hundredths += 36000;
    char line[64];
    std::snprintf(line, sizeof line, "%.2f,%.2f,%d,10\r\n", 45.10 + 0.02 * i, hundredths / 100.0, i == 0);
    s += line;
  }
  return s;
}

}  // namespace rendertest
