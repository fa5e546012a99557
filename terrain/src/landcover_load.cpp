// Building the land-cover grid of the current map from the world image or
// from one-degree tiles (found locally or downloaded as zip archives).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "core/unzip.h"
#include "landcover_internal.h"
#include "web/download.h"
#include "platform/paths.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"

int32_t gLandCoverTilesTotal = 0;
int32_t gLandCoverTilesMissing = 0;

namespace {

using landcover_internal::EndsWithNoCase;
using landcover_internal::RegularFileExists;

// The built-in mirrors. The hosts are the publisher's; these placeholders
// resolve nowhere until real hosts are configured here, so without
// "LCVinternetPath" no request leaves the machine.
constexpr const char* kMirrors[4] = {
    "http://landcover1.kestavo.invalid/Landcover/",
    "http://landcover2.kestavo.invalid/geodata/Landcover/",
    "http://landcover3.kestavo.invalid/Landcover/",
    "http://landcover4.kestavo.invalid/Landcover/",
};

int RandomMirrorNumber() {
  static std::mt19937 rng(std::random_device{}());
  int r = std::uniform_int_distribution<int>(0, 3)(rng);
  return r == 0 ? 4 : r;
}

// Tries to fetch and unpack the tile into the folder of tilePath.
// Returns false when the user stopped the task.
bool DownloadTile(const std::string& tileName, const std::string& tilePath, int32_t number,
                  int32_t tilesInAll) {
  const std::string archive = TempFileName("zip");
  const std::string base = gLcvInternetPath.empty() ? LandCoverMirror(RandomMirrorNumber()) : gLcvInternetPath;
  const std::string caption = tileName + " " + std::to_string(number) + "/" + std::to_string(tilesInAll);
  const int16_t result =
      DownloadFile(LandCoverTileAddress(base, tileName), archive, caption, 0, 1, 0, kLandCoverZipLimits);
  // The download ran as task 19; the build goes on as task 5.
  if (gBusy <= 0) {
    paths::RemoveFile(paths::ResolvePath(archive));
    return false;
  }
  gBusy = kTaskLandCover;
  gProgressMax = static_cast<float>(tilesInAll);
  if (result == kDownloadOk) UnzipFile(archive, PathOf(tilePath));
  paths::RemoveFile(paths::ResolvePath(archive));
  return true;
}

}  // namespace

std::string LandCoverMirror(int number) {
  return number >= 1 && number <= 4 ? kMirrors[number - 1] : std::string();
}

std::string LandCoverTileAddress(const std::string& base, const std::string& tileName) {
  std::string address = base;
  if (address.empty() || address.back() != '/') address += '/';
  return address + tileName + ".zip";
}

void ReadLandCoverTile(int16_t lat, int16_t lon) {
  CloseLandCoverCache();
  const int32_t ux = gElevGrid.UBound1();
  const int32_t uy = gElevGrid.UBound2();
  if (ux <= 0 || uy <= 0) return;
  if (gLandCover.UBound1() != ux || gLandCover.UBound2() != uy) return;
  const double lon1 = gMapCorners.lon1, lon3 = gMapCorners.lon3;
  const double lat1 = gMapCorners.lat1, lat3 = gMapCorners.lat3;
  const double dLon = (lon3 - lon1) / ux;
  const double dLat = (lat1 - lat3) / uy;
  if (!(dLon > 0) || !(dLat > 0)) return;
  const int32_t x0 = static_cast<int32_t>(std::floor(std::max(0.0, (lon - lon1) / dLon)));
  const int32_t x1 = static_cast<int32_t>(std::floor(std::min<double>(ux, (lon + 1 - lon1) / dLon + 1)));
  const int32_t y0 = static_cast<int32_t>(std::floor(std::max(0.0, (lat - lat3) / dLat)));
  const int32_t y1 = static_cast<int32_t>(std::floor(std::min<double>(uy, (lat + 1 - lat3) / dLat + 1)));

  if (!CheckLandCoverFile() || gLandCoverCols <= 0 || gLandCoverRows <= 0) return;
  // The geo-reference of this file, kept apart: window events run after every
  // row, and a cursor read-out (LandCoverAt) then sets the globals to the
  // file of its own point.
  const double north = gLandCoverNorth, west = gLandCoverWest;
  const double scaleX = gLandCoverScaleX, scaleY = gLandCoverScaleY;
  const int32_t cols = gLandCoverCols, rows = gLandCoverRows;
  std::FILE* file = paths::OpenForReading(paths::ResolvePath(gLandCoverFile));
  if (!file) return;
  std::string row(static_cast<size_t>(cols), '\0');
  long long rowInBuffer = -1;
  int32_t tick = 0;
  for (int32_t y = y1; y >= y0; --y) {
    const double latP = lat3 + y * dLat;
    const double r = std::floor((latP - north) * scaleY);
    if (r >= 0 && r < rows) {
      const long long fileRow = static_cast<long long>(r);
      if (fileRow > rowInBuffer) {
        const long long offset = fileRow * cols;
        if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0 ||
            std::fread(row.data(), 1, row.size(), file) != row.size())
          break;  // a short file ends the tile
        rowInBuffer = fileRow;
      }
      for (int32_t x = x0; x <= x1; ++x) {
        double lonP = lon1 + x * dLon;
        if (lonP >= 180) lonP -= 360;
        else if (lonP < -180) lonP += 360;
        const double c = std::floor((lonP - west) * scaleX);
        if (c >= 0 && c < cols) gLandCover(x, y) = static_cast<uint8_t>(row[static_cast<size_t>(c)]);
      }
    }
    if (TaskTick(++tick) == 0) break;
  }
  std::fclose(file);
}

int16_t LoadLandCover() { return BuildLandCover() ? -1 : 0; }

LandCoverLoadResult BuildLandCover() {
  LandCoverLoadResult out;
  // Land cover off, or the blank grid, which is no map: no tile lies under
  // it, and it gets no corners.
  if (!gUseLandCover || !GridIsMap()) {
    gLandCover.Redim(1, 1);
    return out;
  }
  const std::string remembered = gLandCoverFile;
  ComputeMapCorners(gMap);
  const int32_t latTop = std::min(89, static_cast<int32_t>(std::floor(gMapCorners.lat1)));
  const int32_t latBottom = std::max(-90, static_cast<int32_t>(std::floor(gMapCorners.lat3)));
  const int32_t lonLeft = static_cast<int32_t>(std::floor(gMapCorners.lon1));
  const int32_t lonRight = static_cast<int32_t>(std::floor(gMapCorners.lon3));
  const int32_t tilesInAll = std::max(0, latTop - latBottom + 1) * std::max(0, lonRight - lonLeft + 1);
  gLandCoverTilesTotal = tilesInAll;
  gLandCoverTilesMissing = 0;

  // Cells that no land-cover file covers stay "no data", never water. A grid
  // the machine cannot hold leaves the map without land cover (1 x 1), and
  // the status line says why. The old map's classes go first.
  gLandCover.Redim(1, 1);
  if (!gLandCover.TryRedim(gElevGrid.nx(), gElevGrid.ny(), kLandCoverNoData)) {
    out.error = Translate("Onvoldoende geheugen voor de stoffering van") + " " + std::to_string(gElevGrid.nx()) +
                " x " + std::to_string(gElevGrid.ny());
    SetStatus(out.error);
    return out;
  }
  BeginTask(kTaskLandCover);
  gProgressMax = static_cast<float>(std::max(1, tilesInAll));
  bool stopped = false;
  int32_t done = 0;
  try {
    for (int32_t lat = latTop; lat >= latBottom && !stopped; --lat) {
      for (int32_t lon = lonLeft; lon <= lonRight; ++lon) {
        gLandCoverFile = remembered;
        bool found = false;
        if (EndsWithNoCase(gLandCoverFile, "img")) {
          found = RegularFileExists(gLandCoverFile);
        } else {
          const std::string tile = LandCoverTileName(static_cast<float>(lat), static_cast<float>(lon));
          gLandCoverFile = LandCoverTilePath(tile);
          found = RegularFileExists(gLandCoverFile);
          if (!found) {
            std::string local = gLcvLocalPath.empty() ? gTempFolder : gLcvLocalPath;
            if (local.empty() || (local.back() != '\\' && local.back() != '/')) local += '\\';
            gLandCoverFile = local + tile;
            found = RegularFileExists(gLandCoverFile);
          }
          if (!found && gLcvInternet != 2 && CheckUnzipVersion()) {
            // Window events run during the download, and a cursor read-out
            // may then point gLandCoverFile elsewhere: the tile's own path
            // is put back afterwards.
            const std::string tilePath = gLandCoverFile;
            if (!DownloadTile(tile, tilePath, done + 1, tilesInAll)) {
              stopped = true;
              break;
            }
            gLandCoverFile = tilePath;
            found = RegularFileExists(gLandCoverFile);
          }
        }
        if (found) ReadLandCoverTile(static_cast<int16_t>(lat), static_cast<int16_t>(lon));
        else ++gLandCoverTilesMissing;
        if (gBusy <= 0) {
          stopped = true;
          break;
        }
        ++done;
        gDrawCount = done;
        SetProgress(static_cast<float>(done));
      }
    }
  } catch (...) {
    // A failure ends the build; what was read so far stays.
  }
  gLandCoverFile = remembered;
  if (gBusy <= 0) stopped = true;
  EndTask();
  out.stopped = stopped;
  if (gLandCoverTilesMissing > 0) {
    const std::string missing = std::to_string(gLandCoverTilesMissing) + " " + Translate("van") + " " +
                                std::to_string(tilesInAll) + " " + Translate("tegels niet gevonden");
    if (!stopped && gLandCoverTilesMissing >= tilesInAll) {
      // Not one tile: the grid holds no land cover at all.
      out.error = Translate("Geen stoffering: ") + missing;
      SetStatus(out.error);
      return out;
    }
    SetStatus(Translate("Stoffering onvolledig: ") + missing);
  }
  out.ok = !stopped;
  return out;
}

void RefreshLandCover(int16_t force) {
  if (!gUseLandCover) return;
  if (force || gLandCover.UBound1() != gElevGrid.UBound1() || gLandCover.UBound2() != gElevGrid.UBound2())
    LoadLandCover();  // BeginTask clears the overlays of the picture windows
}
