// ADRG charts: the distribution headers and the painting of the tiles.
#include "imagery/adrg.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/calcbind.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/pixels.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "imagery/cadrg.h"
#include "imagery/mergeops.h"
#include "picture/georef.h"
#include "platform/appdirs.h"
#include "platform/paths.h"
#include "platform/vbnum.h"

namespace imagery {
namespace {

// Byte 30 ends every field of the chart's text records; FindRecord looks for it before a tag, and
// ReadTileIndex counts fields by it.
constexpr char kFieldTerminator = 30;
constexpr const char* kTransmittalName = "transh01.thf";

// The position just after the first field terminator followed by the tag,
// looking no further than the first byte 0 (the end of the text records).
std::optional<size_t> FindRecord(const std::string& bytes, const char* tag) {
  // The record must lie wholly before the first zero byte, or before the end when there is none. A
  // tag found only past that point counts as absent.
  const size_t end = std::min(bytes.find('\0'), bytes.size());
  const std::string key = std::string(1, kFieldTerminator) + tag;
  const size_t at = bytes.find(key);
  if (at == std::string::npos || at + key.size() > end) return std::nullopt;
  // Skips the terminator, so callers count field offsets from the tag's first character; for
  // example, *v + 245 is 245 bytes past the "V" of VTH01.
  return at + 1;
}

// The characters at [pos, pos + width), when the bytes reach that far.
std::optional<std::string> Field(const std::string& bytes, size_t pos, size_t width) {
  // Tests pos against the size first, so that bytes.size() - pos cannot wrap around as unsigned.
  if (pos > bytes.size() || bytes.size() - pos < width) return std::nullopt;
  return bytes.substr(pos, width);
}

// A whole number or a decimal number written in the field, blanks around it;
// nothing for anything else.
std::optional<double> Number(std::string text) {
  // Blanks at both ends are cut. A sign may come first, then digits with at most one point and at
  // least one digit. "  +12.5 " gives 12.5, while "1.2.3", "+" or "12a" give nothing.
  const size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return std::nullopt;
  text = text.substr(b, text.find_last_not_of(' ') - b + 1);
  size_t i = (text[0] == '+' || text[0] == '-') ? 1 : 0;
  size_t digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      ++digits;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0) return std::nullopt;
  return std::strtod(text.c_str(), nullptr);
}

// An angle written as sign, degrees, minutes and seconds ("+dddmmss.ss" with
// degreeDigits 3, "+ddmmss.ss" with 2).
std::optional<float> Angle(const std::string& text, size_t degreeDigits) {
  // Callers pass fixed-width fields of 11 and 10 characters. The seconds are always the last five
  // characters, whatever the degree width. Example: "+0731530.00" with 3 gives 73 + (30/60 +
  // 15)/60 = 73.258333. Only the first character decides the sign.
  const auto d = Number(text.substr(1, degreeDigits));
  const auto m = Number(text.substr(1 + degreeDigits, 2));
  const auto s = Number(text.substr(text.size() - 5));
  if (!d || !m || !s) return std::nullopt;
  const double v = *d + (*s / 60 + *m) / 60;
  return static_cast<float>(text[0] == '-' ? -v : v);
}

// A name read from a chart file, blanks and zero bytes at its end removed,
// when it is a plain file name.
std::optional<std::string> PlainName(std::string name) {
  while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
  // Refuses empty, ".", any "..", control bytes and path separators. The joined path therefore
  // stays one name inside its folder.
  if (name.empty() || name == "." || name.find("..") != std::string::npos) return std::nullopt;
  for (unsigned char c : name)
    if (c < 32 || c == 127 || c == '/' || c == '\\' || c == ':') return std::nullopt;
  return name;
}

// Appends "/" unless the text already ends in either slash; an empty folder becomes "/".
std::string WithSlash(std::string folder) {
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
  return folder;
}

// The tile index of the general-information file: past the end of the field
// that holds the image name and the field after it, NFL x NFC numbers of five
// characters, row by row. Stops at the first number missing or not converting.
void ReadTileIndex(const std::string& gen, size_t imageNameAt, AdrgHeader& h) {
  // The index begins after the second terminator past imageNameAt. Entries it never reaches keep
  // the 0 that ReadAdrgHeader put there, and LoadAdrg paints no tile for 0. For example, 2 x 3
  // tiles need 6 numbers, which is 30 characters.
  size_t p = gen.find(kFieldTerminator, imageNameAt);
  if (p == std::string::npos) return;
  p = gen.find(kFieldTerminator, p + 1);
  if (p == std::string::npos) return;
  p += 1;
  for (size_t k = 0; k < h.tileMap.size(); ++k, p += 5) {
    const auto text = Field(gen, p, 5);
    if (!text) return;
    const auto v = Number(*text);
    if (!v) return;
    h.tileMap[k] = static_cast<int32_t>(*v);
  }
}

}  // namespace

// CadrgFolder turns a one-letter setting into a subfolder of the program folder and otherwise
// keeps the trimmed setting. An empty result stays empty, so callers can tell that no folder is
// set.
std::string AdrgFolder(const std::string& setting) {
  const std::string folder = CadrgFolder(setting, appdirs::ProgramFolder());
  return folder.empty() ? std::string() : WithSlash(paths::ResolvePath(folder));
}

// Reads the transmittal file in the folder; its VTH01 record names the distribution subfolder.
// Then reads that subfolder's <name>.gen, whose GIN01 record gives the scale, origin, tile counts,
// image file and tile index. Any unreadable or malformed field makes the whole header absent.
std::optional<AdrgHeader> ReadAdrgHeader(const std::string& folderIn) {
  const std::string folder = WithSlash(folderIn);
  std::string thf;
  if (!paths::LogRefusal("ADRG", paths::ReadFileBytes(paths::ResolvePath(folder + kTransmittalName), thf,
                                                     kAdrgTransmittalMaxBytes)))
    return std::nullopt;
  const auto v = FindRecord(thf, "VTH01");
  if (!v) return std::nullopt;
  // The 8 characters at 245 past VTH01 are both the distribution's subfolder and the base name of
  // its .gen file.
  const auto nameField = Field(thf, *v + 245, 8);
  if (!nameField) return std::nullopt;
  const auto name = PlainName(*nameField);
  if (!name) return std::nullopt;
  const std::string dist = folder + *name + "/";
  std::string gen;
  if (!paths::LogRefusal("ADRG", paths::ReadFileBytes(paths::ResolvePath(dist + *name + ".gen"), gen,
                                                     kAdrgGeneralMaxBytes)))
    return std::nullopt;
  const auto g = FindRecord(gen, "GIN01");
  if (!g) return std::nullopt;
  AdrgHeader h;
  const auto arv = Field(gen, *g + 136, 8), brv = Field(gen, *g + 144, 8);
  const auto lso = Field(gen, *g + 152, 11), pso = Field(gen, *g + 163, 10);
  const auto nfl = Field(gen, *g + 262, 3), nfc = Field(gen, *g + 265, 3);
  // The one-character field at 297 may be missing; then the tile index is read as if it were not
  // "N".
  const auto bad = Field(gen, *g + 285, 12), tif = Field(gen, *g + 297, 1);
  if (!arv || !brv || !lso || !pso || !nfl || !nfc || !bad) return std::nullopt;
  const auto arvN = Number(*arv), brvN = Number(*brv), nflN = Number(*nfl), nfcN = Number(*nfc);
  const auto lon = Angle(*lso, 3), lat = Angle(*pso, 2);
  if (!arvN || !brvN || !nflN || !nfcN || !lon || !lat) return std::nullopt;
  const auto image = PlainName(*bad);
  if (!image) return std::nullopt;
  // The two values count pixels over 360 degrees. For example, 3600000 gives 10000 pixels per
  // degree.
  h.pixPerDegLon = *arvN / 360;
  h.pixPerDegLat = *brvN / 360;
  h.originLon = *lon;
  h.originLat = *lat;
  // The counts are kept to 1..kAdrgMaxTiles and truncated to whole numbers, so a count of 0
  // becomes one tile.
  h.tileRows = static_cast<int16_t>(std::clamp(*nflN, 1.0, double{kAdrgMaxTiles}));
  h.tileCols = static_cast<int16_t>(std::clamp(*nfcN, 1.0, double{kAdrgMaxTiles}));
  h.imagePath = paths::ResolvePath(dist + *image);
  h.tileMap.assign(static_cast<size_t>(h.tileRows) * static_cast<size_t>(h.tileCols), 0);
  // "N" means every tile is stored in order, so tile k of the map is number k + 1.
  if (tif && *tif == "N") {
    for (size_t k = 0; k < h.tileMap.size(); ++k) h.tileMap[k] = static_cast<int32_t>(k + 1);
  } else {
    ReadTileIndex(gen, *g + 285, h);
  }
  return h;
}

// Returns the folder itself when it holds a distribution. Otherwise it returns each entry not
// starting with "." whose header reads, in name order, each path ending in "/". A listing error
// ends the search quietly, with what was found so far.
std::vector<std::string> FindAdrgDistributions(const std::string& setting) {
  const std::string folder = AdrgFolder(setting);
  if (folder.empty()) return {};
  if (ReadAdrgHeader(folder)) return {folder};
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (!n.empty() && n[0] != '.') names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> found;
  for (const std::string& n : names)
    if (ReadAdrgHeader(folder + n)) found.push_back(folder + n + "/");
  return found;
}

render::PixelOpOutcome LoadAdrg(const AdrgInputs& in, picture::PictureTarget& target) {
  const picture::PicGeo geo = target.Geo();
  if (geo.Pictype != 1 && geo.Pictype != 2) return {};
  return render::InTaskFrame(kTaskMergePictures, "ADRG charts", [&] {
    render::PixelOpOutcome out;
    DoEvents();
    int32_t pw = 0, ph = 0;
    target.PicSize(pw, ph);
    // Progress is measured in raster rows (ypos). It restarts for each distribution.
    gProgressMax = static_cast<float>(ph);
    const std::vector<std::string> folders = FindAdrgDistributions(in.folder);
    if (folders.empty()) {
      out.status = render::PixelOpStatus::Refused;
      out.message = Translate(kAdrgNotFoundText) + "\n" + in.folder;
      return out;
    }
    PixelArray px;
    if (!target.ReadPixels(px)) return out;
    // The box is the least and greatest of the picture's four corner values, so a turned picture
    // gets the box around it.
    const auto [lonMinIt, lonMaxIt] = std::minmax_element(geo.lon.begin(), geo.lon.end());
    const auto [latMinIt, latMaxIt] = std::minmax_element(geo.lat.begin(), geo.lat.end());
    const double lonMin = *lonMinIt, lonMax = *lonMaxIt, latMin = *latMinIt, latMax = *latMaxIt;
    const double dLon = lonMax - lonMin, dLat = latMax - latMin;
    float x[4], y[4];
    const float lons[4] = {*lonMinIt, *lonMaxIt, *lonMaxIt, *lonMinIt};
    const float lats[4] = {*latMaxIt, *latMaxIt, *latMinIt, *latMinIt};
    for (int k = 0; k < 4; ++k) picture::LonLatToPicXY(geo, pw, ph, lons[k], lats[k], x[k], y[k]);
    // The raster's width is the mean length, in picture pixels, of the box's top and bottom edges.
    // Edges of 400 and 402 give W = 401, so the raster keeps about the picture's resolution.
    const double rw = (std::hypot(x[1] - x[0], y[1] - y[0]) + std::hypot(x[2] - x[3], y[2] - y[3])) / 2;
    const double rh = (std::hypot(x[3] - x[0], y[3] - y[0]) + std::hypot(x[2] - x[1], y[2] - y[1])) / 2;
    const int32_t W = static_cast<int32_t>(vb::RoundHalfEven(rw)), H = static_cast<int32_t>(vb::RoundHalfEven(rh));
    PixelArray raster;
    // The negated tests also refuse NaN extents.
    if (!(dLon > 0) || !(dLat > 0) || W < 1 || H < 1) {
      out.status = render::PixelOpStatus::Refused;
      out.message = Translate(kAdrgEmptyTargetText);
      return out;
    }
    if (!AllocPixelArray(raster, W, H)) return out;
    // Starts the raster white (0x00FFFFFF) over all W*H pixels from Row(1) as one block. Areas no
    // tile covers stay white.
    std::fill(raster.Row(1), raster.Row(1) + static_cast<size_t>(W) * static_cast<size_t>(H), 0x00FFFFFFu);
    // The painters write through dst into the raster's own pixels.
    KsvPixels32 dst{reinterpret_cast<int32_t*>(raster.Row(1)), W, H};
    // A painter given in the inputs takes the place of ksvcalc::getadrg. Both receive the tile
    // number from 0 and the scale with sy before sx.
    const AdrgTilePainter paint =
        in.paintTile ? in.paintTile
                     : AdrgTilePainter([](const std::string& path, KsvPixels32& r, int32_t tile, int32_t tx,
                                          int32_t ty, float sy, float sx) {
                         return ksvcalc::getadrg(path.c_str(), &r, tile, tx, ty, sy, sx);
                       });
    bool painted = false;
    for (const std::string& folder : folders) {
      const auto h = ReadAdrgHeader(folder);
      if (!h) continue;
      // Source pixels per raster pixel on each axis. A distribution whose scale is not positive is
      // skipped.
      const double sx = dLon / W * h->pixPerDegLon, sy = dLat / H * h->pixPerDegLat;
      if (!(sx > 0) || !(sy > 0)) continue;
      // A tile's side in raster pixels; for example, a scale of 2 halves it.
      const double tw = kAdrgTileSide / sx, th = kAdrgTileSide / sy;
      // How many raster pixels the box's west and north edges lie from the distribution's origin.
      // Negative values mean the box starts before the origin.
      const double offX = vb::RoundHalfEven((lonMin - h->originLon) * h->pixPerDegLon / sx);
      const double offY = vb::RoundHalfEven((h->originLat - latMax) * h->pixPerDegLat / sy);
      // Begins at the tile row holding the box's top edge and places that row partly above the
      // raster. For example, th = 100 and offY = 250 give r = 2 and ypos = -50.
      const double t = offY / th;
      double r = std::floor(t);
      double ypos = -vb::RoundHalfEven((t - r) * th);
      while (ypos < H) {
        // Rows and columns outside the distribution paint nothing, but their positions still
        // advance, so later tiles land in place.
        if (r >= 0 && r < h->tileRows) {
          const double s = offX / tw;
          double c = std::floor(s);
          double xpos = -vb::RoundHalfEven((s - c) * tw);
          while (xpos < W) {
            if (c >= 0 && c < h->tileCols) {
              // Tile numbers in the map count from 1; 0 marks a cell without a tile.
              const int32_t tile = h->TileAt(static_cast<int32_t>(c), static_cast<int32_t>(r));
              if (tile > 0) {
                paint(h->imagePath, dst, tile - 1, static_cast<int32_t>(vb::RoundHalfEven(xpos)),
                      static_cast<int32_t>(vb::RoundHalfEven(ypos)), static_cast<float>(sy), static_cast<float>(sx));
                painted = true;
              }
              DoEvents();
              // DoEvents lets the user stop the task, which sets gBusy to 0. The check runs after
              // each cell inside the distribution.
              if (gBusy == 0) {
                out.status = render::PixelOpStatus::Stopped;
                return out;
              }
            }
            xpos += tw;
            c += 1;
          }
        }
        ypos += th;
        r += 1;
        SetProgress(static_cast<float>(ypos));
      }
    }
    // Failed when no distribution painted any tile. Later distributions paint over earlier ones in
    // the same raster.
    if (!painted) {
      out.status = render::PixelOpStatus::Failed;
      return out;
    }
    float cx[4], cy[4];
    for (int k = 0; k < 4; ++k) {
      // Maps each picture corner into raster pixels, taking the raster as linear in longitude and
      // latitude. The west edge gives 0 and the east edge gives W - 1; north gives 0 and south
      // gives H - 1.
      cx[k] = static_cast<float>((geo.lon[k] - lonMin) / dLon * (W - 1));
      cy[k] = static_cast<float>((latMax - geo.lat[k]) / dLat * (H - 1));
    }
    ResampleArray(px, 0, 0, px.Width(), px.Height(), raster, cx[0], cy[0], cx[1], cy[1], cx[2], cy[2], cx[3], cy[3],
                  in.mode, in.contrast, in.brightness, false, false, false);
    // A stop during the resample leaves the picture's pixels unwritten.
    if (gBusy < 1) {
      out.status = render::PixelOpStatus::Stopped;
      return out;
    }
    target.WritePixels(px);
    target.ShowDrawing();
    DoEvents();
    out.status = render::PixelOpStatus::Drawn;
    out.output = target.ChooseOutput(kAdrgOutputName);
    return out;
  });
}

// Takes the chart folder setting from gAdrgDrive and uses the two merge factors as contrast and
// brightness.
render::PixelOpOutcome LoadAdrg(int16_t mode, picture::PictureTarget& target) {
  AdrgInputs in;
  in.folder = gAdrgDrive;
  in.mode = mode;
  in.contrast = gMergeFactor1;
  in.brightness = gMergeFactor2;
  return LoadAdrg(in, target);
}

// Replaces only loadAdrg in a copy of the installed table. All other operations stay as they were.
void InstallAdrgMerge() {
  MergeOperations ops = CurrentMergeOperations();
  ops.loadAdrg = [](int16_t mode, picture::PictureTarget& target) { return LoadAdrg(mode, target); };
  SetMergeOperations(std::move(ops));
}

}  // namespace imagery
