// The internet map tile merge.
#include "imagery/tilemerge.h"

#include "core/globals.h"
#include "core/helpers.h"
#include "core/picfiles.h"
#include "core/pixels.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "imagery/mergeops.h"
#include "picture/georef.h"
#include "platform/paths.h"
#include "web/download.h"

namespace imagery {

// The download engine stops a tile at the size the tile cache keeps, and
// refuses one whose header declares more pixels than the sources' tiles have.
static_assert(kMapTileLimits.maxBytes == imagery::kMaxTileBytes);
static_assert(kMapTileLimits.maxPictureSide == imagery::kTileSide__px);

namespace {

// The last pixel index of a 256-pixel tile: corner positions run 0..255
// whatever the size of the image that arrived.
constexpr float kTileLast__px = 255;
// The pause before each download in slow mode.
constexpr double kSlowModeWait__s = 0.5;
// What the status line adds to a tile fetched in slow mode.
constexpr const char* kSlowSuffix = "[S]";

// The cache folder and save mode settings of a source, as start-up read them.
void CacheSettingsOf(int16_t selector, std::string& folder, int16_t& save) {
  switch (selector) {
    case 1:
    case 2:
    case 3:
      folder = gVirtualEarthPath;
      save = gVirtualEarthSave;
      break;
    case 4:
    case 9:
      folder = gToporamaPath;
      save = gToporamaSave;
      break;
    case 5:
    case 17:
      folder = gGoogleMapPath;
      save = gGoogleMapSave;
      break;
    case 6:
      folder = gOpenStreetMapPath;
      save = gOpenStreetMapSave;
      break;
    case 15:
    case 16:
      folder = gNationalMapPath;
      save = gNationalMapSave;
      break;
    default:
      break;
  }
}

// The folder part of a path without its closing separator.
std::string FolderOf(const std::string& path) {
  std::string f = PathOf(path);
  while (f.size() > 1 && (f.back() == '/' || f.back() == '\\')) f.pop_back();
  return f;
}

// A cached file above the tile limit is refused and removed, so it is
// neither read whole nor kept; true when one was.
bool RemoveOversizedTile(const std::string& path) {
  if (paths::FileLength(path) <= kMaxTileBytes) return false;
  paths::RemoveFile(path);
  return true;
}

// A tile whose header declares more pixels than its source's tiles have: it
// is refused, so it is not kept either.
bool TileDeclaredTooLarge(const std::string& path, const TileSource& source) {
  const std::optional<DeclaredPictureSize> size = DeclaredPictureFileSize(path);
  return size && (size->width > source.tileSide || size->height > source.tileSide);
}

// A tile of the old flat layout moves into the tree: copied, and the flat
// file deleted once the copy is there; otherwise the flat file is used.
void MoveFlatTile(TileCachePaths& cache) {
  if (!cache.tree || !FileExists(cache.flat) || RemoveOversizedTile(cache.flat)) return;
  CopyIntoStore(cache.flat, cache.path, kMaxTileBytes);
  if (FileExists(cache.path))
    paths::RemoveFile(cache.flat);
  else
    cache.path = cache.flat;
}

// Paints one tile into the picture's pixel array.
void PaintTile(PixelArray& px, const PixelArray& tile, const picture::PicGeo& geo, const TileBounds& b,
               const TileMergeInputs& in) {
  const int32_t w = px.Width(), h = px.Height();
  if (geo.Pictype == 1) {
    // An elevation map: only the tile's own rectangle.
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    picture::LonLatToPicXY(geo, w, h, b.west, b.south + b.height, x1, y1);
    picture::LonLatToPicXY(geo, w, h, b.west + b.width, b.south, x2, y2);
    const auto ix1 = static_cast<int32_t>(x1), iy1 = static_cast<int32_t>(y1);
    const auto ix2 = static_cast<int32_t>(x2), iy2 = static_cast<int32_t>(y2);
    ResampleArray(px, ix1, iy1, ix2 - ix1 + 1, iy2 - iy1 + 1, tile, 0, 0, kTileLast__px, 0, kTileLast__px,
                  kTileLast__px, 0, kTileLast__px, in.mode, in.factor1, in.factor2, true, false, false);
    return;
  }
  // Any other picture: its corners placed in the tile, latitude linear inside it.
  float tx[4], ty[4];
  for (int k = 0; k < 4; ++k) {
    tx[k] = (geo.lon[k] - b.west) / b.width * kTileLast__px;
    ty[k] = (1 - (geo.lat[k] - b.south) / b.height) * kTileLast__px;
  }
  ResampleArray(px, 0, 0, w, h, tile, tx[0], ty[0], tx[1], ty[1], tx[2], ty[2], tx[3], ty[3], in.mode, in.factor1,
                in.factor2, true, false, false);
}

}  // namespace

TileHosts TileHostsFromSettings() {
  TileHosts h;
  h.osmHost = gOsmHost;
  h.mapLink2 = gMapLink2;
  h.mapLink4 = gMapLink4;
  h.wmsHost = GetSettingValue(kWmsHostSetting, kWmsHostDefault);
  h.nationalMapHost = GetSettingValue(kNationalMapHostSetting, kNationalMapHostDefault);
  return h;
}

TileMergeInputs TileMergeInputsFromGlobals(int16_t mode, int16_t selector, int16_t zoom) {
  TileMergeInputs in;
  in.mode = mode;
  in.selector = selector;
  in.zoom = zoom;
  CacheSettingsOf(selector, in.cacheFolder, in.saveMode);
  in.saveMode = MaxV(int16_t{0}, MinV(int16_t{2}, in.saveMode));
  in.hosts = TileHostsFromSettings();
  in.factor1 = gMergeFactor1;
  in.factor2 = gMergeFactor2;
  return in;
}

render::PixelOpOutcome MergeInternetTiles(const TileMergeInputs& in, picture::PictureTarget& target) {
  using render::PixelOpOutcome;
  using render::PixelOpStatus;
  DoEvents();
  const picture::PicGeo geo = target.Geo();
  if (geo.Pictype > 2) return PixelOpOutcome{};
  const TileSource* source = FindTileSource(in.selector);
  if (!source || in.zoom < 0 || in.zoom > kMaxTileZoom) {
    PixelOpOutcome refused;
    refused.status = PixelOpStatus::Refused;
    refused.message = Translate(kMergeSourceMissingText);
    return refused;
  }
  target.BringForward();
  const std::string temp = TempFileName(source->extension);
  DownloadLimits tileLimits = kMapTileLimits;
  tileLimits.maxPictureSide = source->tileSide;
  PixelOpOutcome out = render::InTaskFrame(kTaskMergePictures, "tile merge", [&] {
    PixelOpOutcome o;
    const std::string head = gStatusText;
    PixelArray px;
    if (!target.ReadPixels(px)) return o;
    const TileRange range = TileRangeOf(TileBoxOf(geo), in.zoom);
    gProgressMax = static_cast<float>(range.Count());
    for (int32_t y = range.firstRow; y <= range.lastRow; ++y) {
      const bool rowInGrid = TileRowInGrid(y, in.zoom);
      for (int32_t j = range.firstColumn; j <= range.lastColumn; ++j) {
        if (!rowInGrid) continue;
        const int32_t x = WrapTileColumn(j, in.zoom);
        const TileBounds bounds = TileBoundsOf(y, j, in.zoom);
        const std::string key = TileKey(*source, y, x, in.zoom);
        if (!key.empty()) {
          const std::string name = TileFileName(*source, key);
          const std::string address = TileAddress(*source, in.hosts, y, j, x, in.zoom, bounds, name);
          TileCachePaths cache = TileCachePathOf(*source, in.cacheFolder, in.zoom, x, name);
          MoveFlatTile(cache);
          if (cache.any) RemoveOversizedTile(cache.path);
          int16_t status = cache.any && FileExists(cache.path) ? kDownloadOk : kDownloadRefused;
          std::string tileFile = cache.path;
          if (status != kDownloadOk) {
            std::string suffix;
            if (gSlowMode) {
              WaitSeconds(kSlowModeWait__s);
              suffix = kSlowSuffix;
            }
            SetStatus(FetchingText() + name + suffix);
            if ((in.saveMode == 0 || in.saveMode == 1) && !address.empty())
              status = DownloadFile(address, temp, name, 0, 0, 1, tileLimits);
            if (cache.any && status == kDownloadOk && in.saveMode == 1 && FileExists(FolderOf(cache.path)) &&
                TileWorthKeeping(in.selector, paths::FileLength(temp), gContentType.IsPng != 0,
                                 gContentType.IsJpeg != 0) &&
                !TileDeclaredTooLarge(temp, *source))
              CopyIntoStore(temp, cache.path, kMaxTileBytes);
            tileFile = temp;
          }
          if (status == kDownloadFailed) return o;  // the status line already tells why
          if (status == kDownloadOk) {
            const std::string shown = in.selector == 6 ? std::to_string(in.zoom) + "/" + std::to_string(x) + "/" + name
                                                       : name;
            SetStatus(head + shown);
            // A tile above the byte limit or declaring more pixels than the
            // source's tiles have is refused before it is decoded.
            PixelArray tile;
            if (TileFileWithinLimit(tileFile) && LoadImageFile(tileFile, tile, source->tileSide))
              PaintTile(px, tile, geo, bounds, in);
          }
        }
        DoEvents();
        if (gBusy == 0) {
          o.status = PixelOpStatus::Stopped;
          return o;
        }
        ++gDrawCount;
        SetProgress(static_cast<float>(gDrawCount));
        DoEvents();
      }
      if (rowInGrid) {
        target.WritePixels(px);
        target.ShowDrawing();
      }
    }
    o.status = PixelOpStatus::Drawn;
    o.output = target.ChooseOutput(source->label);
    return o;
  });
  paths::RemoveFile(temp);
  return out;
}

render::PixelOpOutcome MergeInternetTiles(int16_t mode, int16_t selector, picture::PictureTarget& target,
                                          int16_t zoom) {
  return MergeInternetTiles(TileMergeInputsFromGlobals(mode, selector, zoom), target);
}

}  // namespace imagery
