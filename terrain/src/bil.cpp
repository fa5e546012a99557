#include "terrain/bil.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "core/filesearch.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "ksvcalc32/tiles/rasterheader.h"
#include "ksvcalc32/tiles/voids.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"
#include "terrain_internal.h"
#include "voidfill.h"

using terrain_detail::IntFloor;
using terrain_detail::RoundEven;

namespace {

// The most of an unknown byte order word a refusal shows.
constexpr size_t kByteOrderShownChars = 16;

std::string WithExtension(const std::string& path, const char* ext) {
  return path.substr(0, path.size() - 3) + ext;
}

}  // namespace

BilHeader ParseBilHeader(std::string_view text) {
  BilHeader h;
  bool otherRejection = false;  // layout or band count
  // Keys and values as the GTOPO30 header reader takes them: split at any
  // white space, the last line counted without a line end after it.
  for (const ksvtiles::header::Entry& e : ksvtiles::header::Entries(text)) {
    const std::string& key = e.key;
    const std::string value = cp::Upper(e.value);
    if (key == "NROWS") h.nrows = vb::Val(value);
    else if (key == "NCOLS") h.ncols = vb::Val(value);
    else if (key == "CELLSIZE") h.cellsize = vb::Val(value);
    else if (key == "XLLCENTER") h.xllcenter = vb::Val(value);
    else if (key == "YLLCENTER") h.yllcenter = vb::Val(value);
    else if (ksvtiles::header::IsByteOrderKey(key)) {
      // Samples are read little-endian only: a raster in any other byte
      // order is refused, and the order it states is kept to say why.
      if (ksvtiles::header::ByteOrderOf(value) != ksvtiles::header::ByteOrder::Little) {
        h.rejected = true;
        h.unreadByteOrder = value;
      }
    }
    else if (key == "LAYOUT") { if (value != "BIL") otherRejection = true; }
    else if (key == "NBITS") h.nbits = vb::CInt(vb::Val(value));
    else if (key == "NBANDS") { if (value != "1") otherRejection = true; }
  }
  // The byte order is said only when it alone stands in the way.
  if (otherRejection) {
    h.rejected = true;
    h.unreadByteOrder.clear();
  }
  return h;
}

bool BilHeaderIncomplete(const BilHeader& h) {
  return h.cellsize == 0 || (h.xllcenter == 0 && h.yllcenter == 0) || h.ncols == 1 ||
         h.nrows == 1 || h.ncols == 0 || h.nrows == 0;
}

bool ParseBilWorldFile(std::string_view text, BilGeo& geo) {
  // The sixth line counts without a line end after it, as tools write it.
  const std::vector<std::string> lines = ksvtiles::header::Lines(text, 33, true);
  auto line = [&](size_t i) { return i < lines.size() ? vb::Val(lines[i]) : 0.0; };
  geo.xStep = line(0);
  geo.yStep = line(3);
  geo.x0 = line(4);
  geo.y0 = line(5);
  return lines.size() >= 6;
}

std::string BilByteOrderText(const std::string& path, const std::string& byteOrder) {
  const bool big = ksvtiles::header::ByteOrderOf(byteOrder) == ksvtiles::header::ByteOrder::Big;
  // The word as the header has it: printable ASCII only, cut short.
  std::string word;
  for (char c : std::string_view(byteOrder).substr(0, kByteOrderShownChars)) word += c >= ' ' && c <= '~' ? c : '?';
  if (byteOrder.size() > kByteOrderShownChars) word += "...";
  return path + ": " + Translate("bytevolgorde") + " " + word + (big ? " (big-endian)" : "") + " " +
         Translate("wordt niet gelezen");
}

std::string PlaceBilFile(const std::string& path) {
  const std::string hdrPath = WithExtension(path, "hdr");
  if (!FileExists(path) || !FileExists(hdrPath)) return {};
  std::string text;
  if (!paths::LogRefusal("BIL", paths::ReadFileBytes(hdrPath, text, kBilHeaderMaxBytes))) return {};
  const BilHeader h = ParseBilHeader(text);
  if (h.rejected) return h.unreadByteOrder.empty() ? std::string() : BilByteOrderText(path, h.unreadByteOrder);
  const long long len = paths::FileLength(path);
  BilGeo geo;
  if (BilHeaderIncomplete(h)) {
    std::string world;
    if (!paths::LogRefusal("BIL", paths::ReadFileBytes(WithExtension(path, "blw"), world, kBilWorldFileMaxBytes)))
      return {};
    ParseBilWorldFile(world, geo);
    geo.bits = h.nbits;
  } else {
    geo.xStep = h.cellsize;
    geo.yStep = -h.cellsize;
    geo.x0 = h.xllcenter;
    geo.y0 = h.yllcenter + h.cellsize * (h.nrows - 1);
    // Bytes per sample from the file's length (a shape of tiny or absurd
    // numbers gives no usable width, never an undefined conversion).
    const double perSample = std::floor(len / (h.ncols * h.nrows));
    geo.bits = perSample >= 1 && perSample <= 4 ? 8 * static_cast<int>(perSample) : 0;
  }
  if (geo.xStep == 0 || geo.yStep == 0 || h.nrows <= 1 || h.ncols <= 1) return {};
  if (geo.bits != 8 && geo.bits != 16 && geo.bits != 32) return {};
  // The raster must hold every sample its header or world file announces;
  // the size is worked out in floating point, so that no claimed size can
  // overflow into a small one.
  const double needBytes = std::floor(h.ncols) * std::floor(h.nrows) * (geo.bits / 8);
  if (!(needBytes <= static_cast<double>(len))) return {};  // a short raster is skipped
  const long long ncols = static_cast<long long>(h.ncols), nrows = static_cast<long long>(h.nrows);
  const long long need = ncols * nrows * (geo.bits / 8);
  // The raster holds what its shape says: ncols x nrows samples of the width
  // found (from the header's shape the width is the length's whole multiple
  // of the sample count, so less than one more sample each may follow).
  const unsigned long long cells = static_cast<unsigned long long>(ncols) * static_cast<unsigned long long>(nrows);
  const unsigned long long rasterMax = static_cast<unsigned long long>(need) + cells - 1;
  std::string raw;
  if (!paths::LogRefusal("BIL", paths::ReadFileBytes(path, raw, rasterMax)) || static_cast<long long>(raw.size()) < need)
    return {};
  auto sample = [&](long long k, long long r) -> double {
    const long long idx = k + r * ncols;
    if (geo.bits == 8) return static_cast<unsigned char>(raw[idx]);
    if (geo.bits == 16) {
      int16_t v;
      std::memcpy(&v, raw.data() + 2 * idx, 2);
      return v;
    }
    float v;
    std::memcpy(&v, raw.data() + 4 * idx, 4);
    return v;
  };
  // The raster's samples with their voids filled, in the raster's own type,
  // made at the first void that carries weight (8-bit rasters have none).
  std::vector<int16_t> filled16;
  std::vector<float> filled32;
  bool filledMade = false;
  const auto filledSample = [&](long long k, long long r) -> double {
    const size_t idx = static_cast<size_t>(k + r * ncols);
    if (!filledMade) {
      filledMade = true;
      if (geo.bits == 16) {
        filled16.resize(static_cast<size_t>(ncols * nrows));
        std::memcpy(filled16.data(), raw.data(), 2 * filled16.size());
        ksvtiles::FillVoids(filled16.data(), nrows, ncols);
      } else {
        filled32.resize(static_cast<size_t>(ncols * nrows));
        for (size_t i = 0; i < filled32.size(); ++i)
          filled32[i] = static_cast<float>(sample(static_cast<long long>(i % ncols), static_cast<long long>(i / ncols)));
        ksvtiles::FillVoids(filled32.data(), nrows, ncols);
      }
    }
    return geo.bits == 16 ? filled16[idx] : filled32[idx];
  };
  const MapCorners& m = gMapCorners;
  const int32_t u1 = gElevGrid.UBound1(), u2 = gElevGrid.UBound2();
  const double dx = (static_cast<double>(m.lon3) - m.lon1) / u1;
  const double dy = (static_cast<double>(m.lat1) - m.lat3) / u2;
  double lat = m.lat3;
  for (int32_t gy = 0; gy <= u2; ++gy, lat += dy) {
    // Positions are compared before they become whole numbers: a world file
    // with an absurd step gives huge, infinite or NaN positions, outside.
    const float fr = static_cast<float>((lat - geo.y0) / geo.yStep);
    if (fr >= 0 && static_cast<double>(fr) < static_cast<double>(nrows - 1)) {
      const long long r = static_cast<long long>(std::floor(fr));
      const double wr = fr - r;
      double lon = m.lon1;
      for (int32_t gx = 0; gx <= u1; ++gx, lon += dx) {
        const float fc = static_cast<float>((lon - geo.x0) / geo.xStep);
        if (!(fc >= 0 && static_cast<double>(fc) < static_cast<double>(ncols - 1))) continue;
        const long long k = static_cast<long long>(std::floor(fc));
        const double wk = fc - k;
        // The shared void rule: NaN samples of float rasters are voids too.
        auto v = ksvtiles::BlendSamples(sample(k, r), sample(k + 1, r), sample(k, r + 1),
                                        sample(k + 1, r + 1), wr, wk);
        const bool filled = !v;
        if (filled)
          v = ksvtiles::BlendSamples(filledSample(k, r), filledSample(k + 1, r), filledSample(k, r + 1),
                                     filledSample(k + 1, r + 1), wr, wk);
        if (!v) continue;
        // A height a 16-bit cell cannot take is a bad number: it ends the
        // raster, the cells written so far stay.
        const std::optional<int16_t> cell = vb::ToInt16(*v);
        if (!cell) return {};
        terrain_detail::PutNode(gx, gy, *cell, filled);
      }
    }
    DoEvents();
    if (gBusy == 0) return {};
    SetProgress(static_cast<float>(gy));
  }
  return {};
}

bool ImportBil(const std::string& folder) {
  BeginTask(kTaskImportBil);
  ComputeMapCorners(gMap);
  std::vector<std::string> files;
  FindFilesRecursive(folder, files);
  std::vector<std::string> refused;
  for (const std::string& f : files) {
    if (f.size() >= 4 && f.compare(f.size() - 4, 4, ".bil") == 0) {
      std::string why = PlaceBilFile(f);
      if (!why.empty()) refused.push_back(std::move(why));
    }
    if (gBusy == 0) break;
  }
  const bool ok = gBusy > 0;
  EndTask();
  // The rasters that gave no heights for a reason the user can mend are
  // said once, after the import.
  if (ok && !refused.empty()) MsgBoxU(BilRefusalsText(refused), vbOKOnly | vbExclamation);
  return ok;
}

std::string BilRefusalsText(const std::vector<std::string>& refused) {
  std::string t;
  const size_t shown = std::min(refused.size(), kBilRefusalsShown);
  for (size_t i = 0; i < shown; ++i) t += refused[i] + "\n";
  if (refused.size() > shown)
    t += "... (" + std::to_string(refused.size() - shown) + " " + Translate("meer") + ")\n";
  return t + Translate("Alleen BIL-rasters in little-endian bytevolgorde (BYTEORDER I) geven hoogten.");
}
