#include "terrain/srtm.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "core/unzip.h"
#include "ksvcalc32/tiles/hgt.h"
#include "ksvcalc32/tiles/voids.h"
#include "web/download.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "terrain/grid.h"
#include "terrain/pointreaders.h"
#include "terrain_internal.h"
#include "voidfill.h"

using terrain_detail::DeleteMatching;
using terrain_detail::FolderWithSlash;
using terrain_detail::IntFloor;
using terrain_detail::RoundEven;
namespace hgt = ksvtiles::hgt;

// Base addresses of folders holding the tiles as name + ".hgt.zip". The hosts
// are the publisher's; these placeholders resolve nowhere, so without
// "SRTMinternetPath" no request leaves the machine.
const char* const kSrtmMirrors[4] = {
    "http://srtm1.kestavo.invalid/srtm3/",
    "http://srtm2.kestavo.invalid/srtm3/",
    "http://srtm3.kestavo.invalid/srtm3/",
    "http://data.kestavo.invalid/geodata/srtm3/",
};

std::string SrtmTileName(int lat, int lon) {
  if (lon > 179) lon -= 360;
  if (lon < -180) lon += 360;
  return std::string(lat >= 0 ? "N" : "S") + str::Pad(std::abs(lat), 2) + (lon >= 0 ? "E" : "W") +
         str::Pad(std::abs(lon), 3);
}

int32_t SrtmTileCount(double lat1, double lat3, double lon1, double lon3) {
  const int32_t rows = std::min(89, IntFloor(lat1)) - std::max(-90, IntFloor(lat3)) + 1;
  const int32_t cols = IntFloor(lon3) - IntFloor(lon1) + 1;
  return rows * cols;
}

HgtPlacement SrtmPlacement(int lat, int lon) {
  const MapCorners& m = gMapCorners;
  const double w = static_cast<double>(m.lon3) - m.lon1;
  const double h = static_cast<double>(m.lat1) - m.lat3;
  const int32_t u1 = gElevGrid.UBound1(), u2 = gElevGrid.UBound2();
  HgtPlacement p;
  p.xs = static_cast<float>(w * 1200 / u1);
  p.ys = static_cast<float>(h * 1200 / u2);
  // The tile's edges at their exact (fractional) grid positions: every
  // sample position is measured from them, so a node takes the tile's height
  // at its own longitude and latitude.
  p.x0 = static_cast<float>((lon - static_cast<double>(m.lon1)) / w * u1);
  p.y0 = static_cast<float>((static_cast<double>(m.lat1) - lat - 1) / h * u2);
  return p;
}

namespace {

// Sample positions within this distance (in samples) outside a file's edge
// count as on the edge: they absorb the single-precision rounding of the
// placement, so that a node on the seam of two tiles is not lost to both.
constexpr double kHgtEdgeSlack = 1e-3;

// Place of a grid line along one axis of a file of n sample steps: the
// sample index (0 .. n - 1) and the weight of the next sample.
struct HgtAxis {
  long long index = 0;
  double weight = 0;
  bool before = false;  // ahead of the file's first sample line: skipped
  bool beyond = false;  // past its last sample line: the lines end here
};
HgtAxis HgtAxisAt(double pos, long long n) {
  HgtAxis a;
  if (pos < -kHgtEdgeSlack) {
    a.before = true;
    return a;
  }
  if (pos > n + kHgtEdgeSlack) {
    a.beyond = true;
    return a;
  }
  pos = std::clamp(pos, 0.0, static_cast<double>(n));
  a.index = std::min(static_cast<long long>(std::floor(pos)), n - 1);
  a.weight = pos - a.index;
  return a;
}

}  // namespace

void PlaceHgtTile(const std::string& path, float x0, float y0, float xs, float ys, bool isT,
                  bool isP) {
  // A placement that is not a number (a map without extent) places nothing.
  if (!std::isfinite(x0) || !std::isfinite(y0) || !(xs > 0) || !(ys > 0) || !std::isfinite(xs) ||
      !std::isfinite(ys))
    return;
  const long long N = hgt::SamplesPerSide(paths::FileLength(path));
  if (N == 0) return;  // a short file (or one of another size) places nothing
  const long long n = N - 1;
  // Sample steps per grid column and row: the placement is in 3" steps.
  const double perStep = static_cast<double>(n) / 1200 * (isT ? 9 : 1) * (isP ? 3 : 1);
  const double sx = xs * perStep, sy = ys * perStep;
  TileCache file(false);  // not closed by the idle timer while events run
  if (!file.Open(paths::ResolvePath(path))) return;
  const int32_t u1 = gElevGrid.UBound1(), u2 = gElevGrid.UBound2();
  std::vector<unsigned char> row0(2 * N), row1(2 * N);
  // The tile's filled samples, read at the first void that carries weight.
  terrain_detail::FilledSamples filledTile;
  bool filledRead = false;
  long long lastD = -1;
  auto sample = [](const std::vector<unsigned char>& row, long long k) { return hgt::Sample(&row[2 * k]); };
  // The loops start at the rounded edges (at most one past the grid); lines
  // ahead of the exact edge are skipped by their negative sample position.
  const auto firstLine = [](float edge, int32_t last) {
    return static_cast<int32_t>(std::min<double>(RoundEven(std::max(0.0f, edge)), last + 1.0));
  };
  for (int32_t i = firstLine(y0, u2); i <= u2; ++i) {
    const HgtAxis row = HgtAxisAt((i - static_cast<double>(y0)) * sy, n);
    if (!row.before && !row.beyond) {
      const long long d = row.index;
      const double fy = row.weight;
      if (d > lastD) {
        // Two sample rows at a time, read only when the row index grows.
        if (!file.ReadAt(hgt::SampleOffset(N, d, 0), row0.data(), 2 * N) ||
            !file.ReadAt(hgt::SampleOffset(N, d + 1, 0), row1.data(), 2 * N))
          return;  // a damaged file ends silently; cells written so far stay
        lastD = d;
      }
      for (int32_t j = firstLine(x0, u1); j <= u1; ++j) {
        const HgtAxis col = HgtAxisAt((j - static_cast<double>(x0)) * sx, n);
        if (col.beyond) break;
        if (col.before) continue;
        const long long f = col.index;
        auto v = ksvtiles::BlendSamples(sample(row0, f), sample(row0, f + 1), sample(row1, f),
                                        sample(row1, f + 1), fy, col.weight, hgt::kVoid);
        bool filled = false;
        if (!v) {
          // A void carries weight: the tile's filled samples.
          if (!filledRead) filledTile = terrain_detail::FilledHgtSamples(file, N);
          filledRead = true;
          if (filledTile) {
            const int16_t* a = &(*filledTile)[static_cast<size_t>(d * N + f)];
            v = ksvtiles::BlendSamples(a[0], a[1], a[N], a[N + 1], fy, col.weight, hgt::kVoid);
            filled = true;
          }
        }
        if (v) terrain_detail::PutNode(j, u2 - i, static_cast<int16_t>(RoundEven(*v)), filled);
      }
    }
    if (TaskTick(i + 1) == 0) break;
    if (row.beyond) break;
  }
}

bool FindHgtTiles(const std::string& folder, const std::string& name, float x0, float y0,
                  float xs, float ys) {
  const std::string d = FolderWithSlash(folder);
  const std::string sub = name.substr(0, 3) + "\\";
  bool found = false;
  auto place = [&](const std::string& file, float px, float py, bool isT, bool isP) {
    DoEvents();
    BusyCheckpoint();
    if (gBusy == 0) return false;
    std::string path = d + file;
    if (!FileExists(path)) path = d + sub + file;
    if (FileExists(path)) {
      found = true;
      PlaceHgtTile(path, px, py, xs, ys, isT, isP);
    }
    return true;
  };
  if (!place(name + ".hgt", x0, y0, false, false)) return false;
  for (int r = 1; r <= 3; ++r)
    for (int k = 1; k <= 3; ++k) {
      const std::string f = name + "P" + std::to_string(r) + std::to_string(k) + ".hgt";
      if (!place(f, x0 + (k - 1) * 1200.0f / xs / 3, y0 + (3 - r) * 1200.0f / ys / 3, false, true))
        return false;
    }
  for (int r = 1; r <= 9; ++r)
    for (int k = 1; k <= 9; ++k) {
      const std::string f = name + "T" + std::to_string(r) + std::to_string(k) + ".hgt";
      if (!place(f, x0 + (k - 1) * 1200.0f / xs / 9, y0 + (9 - r) * 1200.0f / ys / 9, true, false))
        return false;
    }
  return found;
}

namespace {

std::string RandomMirror() {
  static std::mt19937 gen{std::random_device{}()};
  return kSrtmMirrors[std::uniform_int_distribution<int>(0, 3)(gen)];
}

// Deletes the files an unpack wrote into a folder.
void DeleteWritten(const std::string& folder, const UnzipResult& r) {
  for (const std::string& f : r.written) paths::RemoveFile(FolderWithSlash(folder) + f);
}

enum class TileOutcome { kPlaced, kMissing, kEnd, kFailed };

// The message that ends an import, and its message-box style.
struct ImportError {
  std::string text;
  int style = 0;
};

// Local archive of a tile. kFailed after a failed unpack, with the reason.
TileOutcome TryLocalArchive(const std::string& search, const std::string& name,
                            const HgtPlacement& p, ImportError& error) {
  std::string zip = search + name + ".hgt.zip";
  if (!FileExists(zip)) zip = search + name.substr(0, 3) + "\\" + name + ".hgt.zip";
  if (!FileExists(zip)) return TileOutcome::kMissing;
  const UnzipResult r = UnzipArchive(zip, gTempFolder);
  if (!r.ok) {
    // Say what failed: the archive and the reason, not a missing library.
    error = {Translate("SRTM archief kan niet uitgepakt worden") + "\r\n" + zip + "\r\n" + r.error,
             vbOKOnly | vbCritical};
    return TileOutcome::kFailed;
  }
  FindHgtTiles(gTempFolder, name, p.x0, p.y0, p.xs, p.ys);
  DeleteMatching(gTempFolder, name + "*.hgt");
  DeleteWritten(gTempFolder, r);
  return TileOutcome::kPlaced;
}

// Download of a tile. kMissing when nothing usable arrived.
TileOutcome TryDownload(const std::string& name, const HgtPlacement& p, ImportError& error) {
  std::string l = FolderWithSlash(gSrtmLocalPath.empty() ? gTempFolder : gSrtmLocalPath);
  std::string base = l + name;
  const std::string sub = name.substr(0, 3);
  bool found = false;
  bool temporary = false;
  if (paths::MatchFiles(l, name + "*.hgt").empty() && gSrtmInternet < 2) {
    if (gSrtmInternet == 0) {
      l = FolderWithSlash(gTempFolder);
      base = l + name;
    }
    std::string dl = TempFileName("hgt");
    if (cp::Lower(dl).size() < 4 || cp::Lower(dl).compare(dl.size() - 4, 4, ".zip") != 0) dl += ".zip";
    std::string address = gSrtmInternetPath.empty() ? RandomMirror() : gSrtmInternetPath;
    if (address.back() != '/') address += "/";
    address += name + ".hgt.zip";
    if (!CheckUnzipVersion()) {
      error = {Translate("UNZIP32.DLL ontbreekt"), vbOKOnly};
      return TileOutcome::kEnd;
    }
    const std::string caption = name + ".hgt" + " " + std::to_string(gDrawCount + 1) + "/" +
                                std::to_string(gTileTotal);
    const int16_t res = DownloadFile(address, dl, caption, 0, -1, 0, kElevationZipLimits);
    DoEvents();
    if (gBusy == 0) {
      paths::RemoveFile(dl);
      return TileOutcome::kEnd;
    }
    if (res == kDownloadOk) {
      const std::string target = FileExists(l + sub) ? l + sub + "\\" : l;
      const UnzipResult r = UnzipArchive(dl, target);
      found = r.ok;
      temporary = found && gSrtmInternet == 0;
    }
    paths::RemoveFile(dl);
  } else {
    found = !paths::MatchFiles(l, name + "*.hgt").empty();
  }
  if (gBusy == 0) return TileOutcome::kEnd;
  if (!found) return TileOutcome::kMissing;
  FindHgtTiles(l, name, p.x0, p.y0, p.xs, p.ys);
  if (temporary) {
    DeleteMatching(l, name + "*.hgt");
    DeleteMatching(l + sub, name + "*.hgt");
  }
  return TileOutcome::kPlaced;
}

}  // namespace

SrtmImportResult ImportSrtm(const std::string& sourceFolder, bool downloadAllowed) {
  if (downloadAllowed && gSrtmInternet != 0)
    downloadAllowed = terrain_detail::SameFolder(sourceFolder, gSrtmLocalPath);
  const MapCorners m = terrain_detail::StartTileImport(kTaskImportSrtm);
  gHgtCache.Close();
  const std::string folder = FolderWithSlash(sourceFolder);
  std::string search = folder;
  if (!paths::MatchFiles(folder + "srtm", "*.*").empty()) search = folder + "srtm\\";
  const std::string prefix = gStatusText;

  const int latFrom = std::max(-90, IntFloor(m.lat3)), latTo = std::min(89, IntFloor(m.lat1));
  const int lonFrom = IntFloor(m.lon1), lonTo = IntFloor(m.lon3);
  bool end = false;
  bool failed = false;  // an archive that could not be unpacked
  ImportError error;
  for (int lat = latFrom; lat <= latTo && !end; ++lat) {
    for (int lon = lonFrom; lon <= lonTo && !end; ++lon) {
      SetStatus(prefix + " " + std::to_string(gDrawCount + 1) + "/" + std::to_string(gTileTotal));
      DoEvents();
      const HgtPlacement p = SrtmPlacement(lat, lon);
      const std::string name = SrtmTileName(lat, lon);
      for (;;) {  // Retry comes back here
        const bool local = FindHgtTiles(search, name, p.x0, p.y0, p.xs, p.ys);
        if (gBusy == 0) {
          end = true;
          break;
        }
        if (local) break;
        TileOutcome o = TryLocalArchive(search, name, p, error);
        if (o == TileOutcome::kMissing && downloadAllowed) o = TryDownload(name, p, error);
        if (o == TileOutcome::kFailed) failed = true;
        if (o == TileOutcome::kEnd || o == TileOutcome::kFailed || gBusy == 0) {
          end = true;
          break;
        }
        if (o == TileOutcome::kPlaced) break;
        if (gIgnoreMissing) break;
        // The folder as it is spelled: another case would name another one.
        const auto answer =
            terrain_detail::AskMissingFile(Translate("SRTM bestand niet gevonden") + "\r\n" + folder + name);
        if (answer == terrain_detail::MissingAnswer::kAbort) {
          end = true;
          break;
        }
        if (answer == terrain_detail::MissingAnswer::kRetry) continue;
        DoEvents();
        break;
      }
      if (end || gBusy == 0) {
        end = true;
        break;
      }
      gDrawCount += 1;
    }
  }
  SrtmImportResult out;
  out.ok = gBusy != 0 && !failed;
  out.error = std::move(error.text);
  out.style = error.style;
  EndTask();
  return out;
}
