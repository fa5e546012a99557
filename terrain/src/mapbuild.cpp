// The window-free steps of building a map from the five elevation-source slots.
#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "core/calcbind.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "terrain/bil.h"
#include "terrain/globe.h"
#include "terrain/grid.h"
#include "terrain/gtopo_dted.h"
#include "terrain/srtm.h"
#include "platform/codepage.h"
#include "terrain_internal.h"
#include "voidfill.h"

MapBuildResult AllocateMapGrid(ElevGrid& grid, int32_t nx, int32_t ny) {
  MapBuildResult out;
  out.ok = grid.TryRedim(nx, ny);
  if (!out.ok) {
    out.error = MapMemoryMessage(nx, ny);
    out.style = vbExclamation;
  }
  return out;
}

std::string MapMemoryMessage(int32_t nx, int32_t ny) {
  return Translate("Onvoldoende geheugen voor een kaart van") + " " + std::to_string(nx) + " x " + std::to_string(ny);
}

MapBuildResult BuildMapFromSources(int32_t nx, int32_t ny, bool srtmDownloadAllowed) {
  ElevGrid grid;
  MapBuildResult taken = AllocateMapGrid(grid, nx, ny);
  if (!taken) return taken;
  return BuildMapFromSources(std::move(grid), srtmDownloadAllowed);
}

MapBuildResult BuildMapFromSources(ElevGrid grid, bool srtmDownloadAllowed) {
  MapBuildResult out;
  gBusy = kBusyMark;
  gMapUnsaved = -1;
  gMapInMemory = true;
  gElevGrid.swap(grid);
  grid = ElevGrid();  // the old map's memory goes before the sources are read
  ComputeMapCorners(gMap);  // a map held from here on, with its corners
  if (gNoDataElev != 0 && !FillElevation(gNoDataElev)) {
    gBusy = 0;
    return out;
  }
  const terrain_detail::NodeRecord record(gElevGrid.nx(), gElevGrid.ny());
  for (int i = 0; i < 5; ++i) {
    bool ok = true;
    const std::string& folder = gSourcePaths[i];
    switch (gSourceTypes[i]) {
      case 1: {
        SrtmImportResult r = ImportSrtm(folder, srtmDownloadAllowed);
        ok = r.ok;
        out.error = std::move(r.error);
        out.style = r.style;
        break;
      }
      case 2: ok = ImportDted(folder); break;
      case 3: ok = ImportGtopo30(folder); break;
      case 4: ok = ImportGlobe(folder); break;
      case 5: ok = ImportBil(folder); break;
      default: break;
    }
    if (!ok) {
      gBusy = 0;
      return out;
    }
  }
  out.ok = true;
  out.voidsFilled = record.FilledNodes();
  return out;
}

std::string VoidsFilledStatus(long long voidsFilled) {
  return Translate("Gaten in de hoogtegegevens opgevuld:") + " " + std::to_string(voidsFilled);
}

bool AdjustGroundToMap(float lon, float lat, float& ground) {
  float x = 0, y = 0, h = 0;
  uint8_t cls = 0;
  if (!ElevationAt(lon, lat, x, y, h, false, cls)) return false;
  // Where a node around the position holds the no-data preset, no source
  // covered it: the height there says nothing about the ground.
  if (gNoDataElev != 0) {
    const int32_t c0 = std::clamp(static_cast<int32_t>(std::floor(x)), 0, gElevGrid.UBound1());
    const int32_t r0 = std::clamp(static_cast<int32_t>(std::floor(y)), 0, gElevGrid.UBound2());
    const int32_t c1 = std::min(c0 + 1, gElevGrid.UBound1());
    const int32_t r1 = std::min(r0 + 1, gElevGrid.UBound2());
    for (int32_t c : {c0, c1})
      for (int32_t r : {r0, r1})
        if (gElevGrid(c, r) == gNoDataElev) return false;
  }
  if (h < 0 && ground == 0) ground = h;
  ground = std::max(ground, h);
  return true;
}

void ComputeMapStatistics() {
  BeginTask(kTaskMapStatistics);
  gMap.hmin = 9999;
  gMap.hmax = -999;
  try {
    KsvGrid16 g = AsKsvGrid(gElevGrid);
    ksvcalc::getmapstat(&gMap, &g, gNoDataElev);
  } catch (const std::exception&) {
    // without the library the statistics stay unset
  }
  if (gMap.hmin > gMap.hmax) {
    gMap.hmin = gNoDataElev;
    gMap.hmax = gNoDataElev;
  }
  gMap.minx = gMap.hmin;
  gMap.maxx = gMap.hmax;
}

bool SrtmFolderCheck::Warn() const { return srtmSource && gSrtmInternet != 2 && !downloadFolderUsed; }

std::string SrtmFolderCheck::Message(const std::string& head) const {
  std::string m = head;
  for (const std::string& f : otherFolders) m += f + "\r\n";
  return m + "<>\r\n" + downloadFolder;
}

SrtmFolderCheck CheckSrtmFolders() {
  SrtmFolderCheck c;
  // The folders are the ones the user chose (a folder browser gives them
  // without a trailing separator), shown as they are spelled and compared
  // without regard to case.
  c.downloadFolder = terrain_detail::FolderNamed(gSrtmLocalPath);
  for (int i = 0; i < 5; ++i) {
    if (gSourceTypes[i] != 1) continue;
    c.srtmSource = true;
    const std::string folder = terrain_detail::FolderNamed(gSourcePaths[i]);
    if (!terrain_detail::SameFolder(folder, c.downloadFolder))
      c.otherFolders.push_back(folder);
    else
      c.downloadFolderUsed = true;
  }
  if (c.downloadFolder.empty() && gSrtmInternet == 0) c.downloadFolderUsed = true;
  return c;
}
