// Opening and saving a network.
#include "network/netio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "bridge.h"
#include "core/longitude.h"
#include "core/task.h"
#include "network/csvset.h"
#include "network/model.h"
#include "network/netfile.h"
#include "network/seams.h"
#include "platform/codepage.h"
#include "platform/constants.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "terrain/grid.h"
#include "terrain/mapfile.h"

namespace {

void BusyPointer(bool on) {
  if (CurrentNetworkSeams().busyPointer) CurrentNetworkSeams().busyPointer(on);
}

// The terrain side of an opened network: a blank grid of one cell per screen
// pixel (no map held until one is loaded or built; the blank grid has no
// corners, so no link, coverage or report value is computed on it, not even
// within the corners of a map held before), the map area over the units,
// and the network's folder made current.
void PrepareTerrain() {
  ScreenGeometry sg = CurrentNetworkSeams().screen ? CurrentNetworkSeams().screen() : ScreenGeometry{};
  const double tx = sg.twipsPerPixelX > 0 ? sg.twipsPerPixelX : 15;
  const double ty = sg.twipsPerPixelY > 0 ? sg.twipsPerPixelY : 15;
  const int32_t nx = static_cast<int32_t>(std::floor((sg.width - 1) / tx));
  const int32_t ny = static_cast<int32_t>(std::floor((sg.height - 1) / ty));
  gElevGrid.Redim(std::max(nx, 0) + 1, std::max(ny, 0) + 1);
  gMapCorners = MapCorners{};
  gMapInMemory = false;
  gMapUnsaved = 0;
  MapProposal mp;
  if (sg.width > 0 && ProposeMapArea(sg.height / sg.width, mp)) {
    gMap.lon = static_cast<float>(mp.lon);
    gMap.lat = static_cast<float>(mp.lat);
    gMap.sizeKm = static_cast<float>(mp.sizeKm);
  }
  // gNetFile names its folder (OpenNetwork takes a relative path from the
  // working folder), so bare map and picture names are found beside it.
  const std::string folder = PathOf(gNetFile);
  std::error_code ec;
  if (!folder.empty()) std::filesystem::current_path(paths::ResolvePath(folder), ec);
}

void LoadMapAndPictures(const std::vector<std::string>& pictures) {
  SetStatus(gStatusText + " " + FileNameOf(gMapFile));
  std::string landCoverError;
  if (!gMapFile.empty()) {
    const MapFileResult map = LoadMapFile(gMapFile);
    if (!map.error.empty()) MsgBoxU(map.error, vbCritical);
    if (!map.lookedIn.empty()) MsgBoxU(MapNotFoundText(gMapFile, map.lookedIn), vbExclamation);
    landCoverError = map.landCoverError;
  }
  for (const std::string& p : pictures) {
    BeginTask(kTaskDraw2D);
    SetStatus(gStatusText + " " + FileNameOf(p));
    if (!str::Trim(p).empty() && CurrentNetworkSeams().openPicture) CurrentNetworkSeams().openPicture(p);
  }
  if (CurrentNetworkSeams().drawNetworks) CurrentNetworkSeams().drawNetworks();
  if (gBusy != 0) EndTask();
  // The pictures and networks had their own status texts: a map without land
  // cover is what the status line says last.
  if (!landCoverError.empty()) SetStatus(landCoverError);
}

}  // namespace

std::string MapNotFoundText(const std::string& mapName, const std::vector<std::string>& lookedIn) {
  std::string text = Translate("Kaart niet gevonden: ") + mapName + "\r\n" + Translate("Gezocht als:");
  for (const std::string& place : lookedIn) text += "\r\n" + place;
  return text + "\r\n" + NoMapText();
}

bool ProposeMapArea(double screenAspect, MapProposal& out) {
  double latMin = 90, latMax = -90;
  std::vector<double> lons;
  for (const UnitRecord& u : gUnits.data()) {
    if (u.lon == 0 || u.lat == 0) continue;
    lons.push_back(u.lon);
    latMin = std::min<double>(latMin, u.lat);
    latMax = std::max<double>(latMax, u.lat);
  }
  // The smallest span of longitude holding the units, taken around the
  // Earth: a network across 180 or Greenwich gets the small map over it.
  const auto span = lonrule::SmallestLongitudeSpan(lons);
  if (!span) return false;
  const double lonMin = span->west, lonMax = span->east;
  out.lon = lonrule::LongitudeWithin180((lonMin + lonMax) / 2);
  out.lat = (latMin + latMax) / 2;
  const double lonSpan = (lonMax - lonMin) * std::cos(out.lat * kDegToRad) * screenAspect;
  out.sizeKm = 120 * std::max(latMax - latMin, lonSpan);
  return true;
}

NetworkFileResult OpenNetwork(const std::string& quotedPath) {
  // A path from the command line may come in double quotes.
  std::string path = quotedPath;
  if (!path.empty() && path.front() == '"') path.erase(0, 1);
  if (!path.empty() && path.back() == '"') path.pop_back();
  // Named from the working folder of this moment, once: the network keeps
  // its folder when another folder is made current (its own, at the end).
  path = paths::FromWorkingFolder(str::Trim(path));
  std::string error;
  bool opened = false;
  auto closing = [&] {
    gNetChanged = 0;
    BusyPointer(false);
    NetworkFileResult out;
    out.ok = opened;
    if (!error.empty()) out.messages.push_back({error, vbCritical});
    return out;
  };
  if (!FileExists(path) || path.size() < 5 || path[path.size() - 4] != '.') return closing();
  BusyPointer(true);
  // The network keeps its name as the file system spells it (it is shown in
  // the captions and questions); the type is told without regard to case.
  const std::string p = paths::SpelledAsOnDisk(str::Trim(path));
  const std::string ext = p.size() >= 3 ? cp::Lower(p.substr(p.size() - 3)) : std::string();
  std::vector<std::string> pictures;
  try {
    if (ext == "net") {
      NetFileResult r = ReadNetFile(p, pictures);
      opened = r.status == NetFileStatus::Read;
      if (!opened) error = r.error;
    } else if (ext == "csv") {
      CsvReadResult r = ReadNetCsvSet(p, pictures);
      opened = r.status == CsvReadStatus::Complete;
      if (!opened) error = r.error;
    } else {
      error = Translate("Geen netwerkbestand (.net of .csv), niet geopend") + ": " + p;
    }
    if (opened) {
      gNetFile = p;
      SetDerivedNetNames();
      SaveSettingValue("LastProject", gNetFile);
      AddNetToRecentFiles();
      // The map name stays as the file gives it, whatever its extension: the
      // network file keeps it, and only a name ending in ".map" is ever
      // loaded or written (LoadMapFile, SaveMapFile).
      BeginTask(kTaskOpenMapFile);
      PrepareTerrain();
      LoadMapAndPictures(pictures);
    }
    DoEvents();
    if (CurrentNetworkSeams().focusFirstPicture) CurrentNetworkSeams().focusFirstPicture();
  } catch (const std::exception& e) {
    error = e.what();
    if (gBusy != 0) EndTask();
  }
  return closing();
}

NetworkFileResult SaveNetwork(const std::string& path) {
  NetworkFileResult out;
  std::string error;
  bool ok = false;
  const std::string ext = path.size() >= 4 ? cp::Lower(path.substr(path.size() - 4)) : std::string();
  if (ext == ".net") {
    BusyPointer(true);
    DoEvents();
    if (WriteNetFile(path, error)) {
      gNetFile = path;
      ok = true;
    }
  } else if (ext == ".csv") {
    CsvWriteResult r = WriteNetCsvSet(path, error);
    if (r == CsvWriteResult::Cancelled) return out;
    ok = r == CsvWriteResult::Written;
  }
  if (ok) {
    SaveSettingValue("LastProject", gNetFile);
    SetDerivedNetNames();
  }
  if (!error.empty()) out.messages.push_back({error, vbCritical});
  BusyPointer(false);
  if (ok) {
    gNetChanged = 0;
    AddNetToRecentFiles();
    SetStatus(FileNameOf(gNetFile) + Translate(" werd opgeslagen"));
  } else {
    out.messages.push_back({Translate("Onmogelijk om op te slagen ") + path, vbExclamation});
  }
  out.ok = ok;
  return out;
}
