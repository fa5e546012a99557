#include "terrain/mapfile.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <utility>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "terrain/landcover.h"
#include "terrain/maphistory.h"
#include "platform/appdirs.h"
#include "platform/bytes.h"
#include "platform/codepage.h"
#include "platform/memory.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "terrain/seams.h"
#include "terrain_internal.h"

namespace {
TerrainSeams& InstalledTerrain() {
  static TerrainSeams seams;
  return seams;
}
}  // namespace

TerrainSeams SetTerrainSeams(TerrainSeams seams) {
  return std::exchange(InstalledTerrain(), std::move(seams));
}

const TerrainSeams& CurrentTerrainSeams() { return InstalledTerrain(); }

std::string EncodeMapRecord(const MapRecord& r) {
  bytes::Writer w;
  w.f32(r.lon);
  w.f32(r.lat);
  w.f32(r.sizeKm);
  w.i16(r.Mapmode);
  w.f32(r.con);
  w.f32(r.bri);
  w.f32(r.minx);
  w.f32(r.maxx);
  w.f32(r.light);
  w.u8(r.c1);
  w.u8(r.adjust);
  w.f32(r.hmin);
  w.f32(r.hmax);
  w.f32(r.hmoy);
  w.u8(r.spareByte);
  w.u8(static_cast<uint8_t>(r.spareChar));
  return w.take();
}

bool DecodeMapRecord(std::string_view b, MapRecord& r) {
  bytes::Reader rd(b);
  MapRecord m{};
  m.lon = rd.f32();
  m.lat = rd.f32();
  m.sizeKm = rd.f32();
  m.Mapmode = rd.i16();
  m.con = rd.f32();
  m.bri = rd.f32();
  m.minx = rd.f32();
  m.maxx = rd.f32();
  m.light = rd.f32();
  m.c1 = rd.u8();
  m.adjust = rd.u8();
  m.hmin = rd.f32();
  m.hmax = rd.f32();
  m.hmoy = rd.f32();
  m.spareByte = rd.u8();
  m.spareChar = static_cast<char>(rd.u8());
  if (!rd.ok() || rd.pos() != kMapRecordFileBytes) return false;
  r = m;
  return true;
}

std::string EncodeMapCorners(const MapCorners& c) {
  bytes::Writer w;
  for (float v : {c.lon1, c.lon2, c.lon3, c.lon4, c.lat1, c.lat2, c.lat3, c.lat4}) w.f32(v);
  w.i16(c.city);
  return w.take();
}

bool DecodeMapCorners(std::string_view b, MapCorners& c) {
  bytes::Reader rd(b);
  MapCorners m;
  for (float* v : {&m.lon1, &m.lon2, &m.lon3, &m.lon4, &m.lat1, &m.lat2, &m.lat3, &m.lat4})
    *v = rd.f32();
  m.city = rd.i16();
  if (!rd.ok() || rd.pos() != kMapCornersFileBytes) return false;
  c = m;
  return true;
}

std::string EncodeMapFile(const MapRecord& rec, const MapCorners& corners, const ElevGrid& elev,
                          const LandCoverGrid& cover) {
  bytes::Writer w;
  w.i32(kMapFileMagic);
  w.i32(elev.nx());
  w.i32(elev.ny());
  w.raw(EncodeMapRecord(rec));
  w.raw(EncodeMapCorners(corners));
  std::string out = w.take();
  const size_t head = out.size();
  out.resize(head + elev.size() * 2);
  // Little-endian Int16 values in storage order.
  for (size_t i = 0; i < elev.size(); ++i) {
    const uint16_t v = static_cast<uint16_t>(elev.data()[i]);
    out[head + 2 * i] = static_cast<char>(v & 0xFF);
    out[head + 2 * i + 1] = static_cast<char>(v >> 8);
  }
  bytes::Writer tail;
  if (cover.Empty()) {
    // Land cover never dimensioned: the 1 x 1 block of "land cover off".
    tail.i32(1);
    tail.i32(1);
    tail.u8(0);
  } else {
    tail.i32(cover.nx());
    tail.i32(cover.ny());
    tail.raw(std::string_view(reinterpret_cast<const char*>(cover.data()), cover.size()));
  }
  out += tail.str();
  return out;
}

bool DecodeMapFile(std::string_view b, MapFileData& out, std::string& error) {
  error.clear();
  bytes::Reader rd(b);
  const int32_t magic = rd.i32();
  if (!rd.ok() || magic != kMapFileMagic) return false;  // not a map file: no message
  const int32_t nx = rd.i32();
  const int32_t ny = rd.i32();
  if (!rd.ok()) {
    error = "Kaartbestand is te kort (" + std::to_string(b.size()) + " bytes)";
    return false;
  }
  if (nx < 1 || ny < 1 || nx > kMapMaxColumns || ny > kMapMaxRows) {
    error = "Ongeldige rastergrootte in kaartbestand: " + std::to_string(nx) + " x " +
            std::to_string(ny) + " (toegelaten 1 tot " + std::to_string(kMapMaxColumns) + " x 1 tot " +
            std::to_string(kMapMaxRows) + ")";
    return false;
  }
  const size_t cells = static_cast<size_t>(nx) * static_cast<size_t>(ny);
  const size_t need = kMapHeaderBytes + 2 * cells;
  if (b.size() < need) {
    error = "Kaartbestand is te kort: " + std::to_string(b.size()) + " bytes, " +
            std::to_string(need) + " verwacht voor een raster van " + std::to_string(nx) + " x " +
            std::to_string(ny);
    return false;
  }
  MapFileData d;
  if (!DecodeMapRecord(b.substr(12, kMapRecordFileBytes), d.rec) ||
      !DecodeMapCorners(b.substr(12 + kMapRecordFileBytes, kMapCornersFileBytes), d.corners)) {
    error = "Kaartbestand is te kort";
    return false;
  }
  if (!d.elev.TryRedim(nx, ny)) {
    error = MapMemoryMessage(nx, ny);
    return false;
  }
  const char* p = b.data() + kMapHeaderBytes;
  int16_t* dst = d.elev.data();
  for (size_t i = 0; i < cells; ++i) {
    const uint16_t v = static_cast<uint16_t>(static_cast<uint8_t>(p[2 * i]) |
                                             (static_cast<uint8_t>(p[2 * i + 1]) << 8));
    dst[i] = static_cast<int16_t>(v);
  }
  // Optional land-cover block: taken only when it matches the grid and is whole.
  bytes::Reader tail(b.substr(need));
  const int32_t lx = tail.i32();
  const int32_t ly = tail.i32();
  // Without memory for it the block is passed over; the classes are then
  // built anew as for a file without one.
  if (tail.ok() && lx == nx && ly == ny && tail.left() >= cells && d.cover.TryRedim(nx, ny)) {
    std::memcpy(d.cover.data(), b.data() + need + 8, cells);
    d.hasCoverBlock = true;
  }
  out = std::move(d);
  return true;
}

namespace {

std::string StripMapPath(const std::string& given) {
  std::string p = given;
  if (!p.empty() && p.back() == '"') p.pop_back();
  if (!p.empty() && p.front() == '"') p.erase(0, 1);
  return str::Trim(p);
}

// Reads what a map file can hold: the header, and then no more than the grid
// and land-cover blocks its nx and ny announce (a huge file is not read whole
// before the header is checked). False when the file cannot be read, with
// error set when the memory for its blocks cannot be had.
bool ReadMapBytes(const std::string& path, std::string& out, std::string& error) {
  out.clear();
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(paths::OpenForReading(paths::ResolvePath(path)),
                                                             &std::fclose);
  std::FILE* f = file.get();
  if (!f) return false;
  out.resize(kMapHeaderBytes);
  out.resize(std::fread(out.data(), 1, out.size(), f));
  if (out.size() < 12) return true;  // the decoder says what is wrong
  int32_t nx, ny;
  std::memcpy(&nx, out.data() + 4, 4);
  std::memcpy(&ny, out.data() + 8, 4);
  if (nx < 1 || ny < 1 || nx > kMapMaxColumns || ny > kMapMaxRows) return true;
  const size_t cells = static_cast<size_t>(nx) * static_cast<size_t>(ny);
  const size_t most = kMapHeaderBytes + 2 * cells + 8 + cells;
  const long long len = paths::FileLength(path);
  const size_t want = len < 0 ? most : std::min(most, static_cast<size_t>(len));
  if (want <= out.size()) return true;
  const size_t have = out.size();
  try {
    if (!ksv::MayAllocate(want)) throw std::bad_alloc();
    out.resize(want);
  } catch (const std::bad_alloc&) {
    out.clear();
    error = MapMemoryMessage(nx, ny);
    return false;
  }
  out.resize(have + std::fread(out.data() + have, 1, want - have, f));
  return true;
}

}  // namespace

MapFileResult LoadMapFile(const std::string& path) {
  MapFileResult out;
  std::string p = StripMapPath(path);
  if (p.size() < 3 || cp::Lower(p.substr(p.size() - 3)) != "map") return out;

  bool result = false;
  bool coverFromFile = false;
  if (!FileExists(p)) {
    std::string alt = PathOf(gNetFile) + FileNameOf(p);
    if (FileExists(alt)) {
      p = alt;
    } else {
      const std::string inProgram = appdirs::ProgramFolder() + "\\" + FileNameOf(p);
      if (!FileExists(inProgram))
        for (const std::string& place : {p, alt, inProgram}) {
          std::error_code ec;
          std::string full = std::filesystem::absolute(paths::ResolvePath(place), ec).lexically_normal().string();
          if (ec) full = place;
          if (std::find(out.lookedIn.begin(), out.lookedIn.end(), full) == out.lookedIn.end())
            out.lookedIn.push_back(full);
        }
      p = inProgram;
    }
  }
  if (FileExists(p)) {
    std::string bytes;
    MapFileData d;
    std::string error;
    if (!ReadMapBytes(p, bytes, error)) {
      out.error = path + "\n" + (error.empty() ? Translate("Het bestand kan niet gelezen worden") : error);
    } else if (DecodeMapFile(bytes, d, error)) {
      gElevGrid.swap(d.elev);
      gMap = d.rec;
      gMapCorners = d.corners;
      // A map file whose corners span nothing (written from a grid that had
      // none) takes those of its map record, as its drawing always did.
      if (!GridIsMap()) ComputeMapCorners(gMap);
      if (d.hasCoverBlock) {
        gLandCover.swap(d.cover);
        coverFromFile = true;
      }
      // Kept and shown as the file system spells it.
      gMapFile = paths::SpelledAsOnDisk(p);
      gMapInMemory = true;
      result = true;
      UpdateMapHistory(0);
      gBusy = kBusyMark;
    } else if (error.empty()) {
      gBusy = kBusyMark;  // not a map file: no message, the task counts as ended
    } else {
      // A damaged file: say why; the map in memory stays as it was.
      out.error = path + "\n" + error;
    }
  }
  if (const auto& build = CurrentTerrainSeams().buildElevationPalette) build();
  EndTask();
  if (result && gUseLandCover && !coverFromFile) out.landCoverError = BuildLandCover().error;
  // A failed load leaves a held map as it was but no longer known to match a
  // file; without a held map there is nothing to save.
  gMapUnsaved = result || !gMapInMemory ? 0 : -1;
  out.ok = result;
  return out;
}

bool IsMapFilePath(const std::string& path) {
  const std::string t = cp::Lower(str::Trim(path));
  return t.size() >= 4 && t.compare(t.size() - 4, 4, ".map") == 0;
}

std::string NoMapToSaveText() {
  // The blank grid of a network whose map was not found, or of a new
  // network, is no map: written out it would come back as flat terrain.
  if (gElevGrid.Empty() || !GridIsMap()) return Translate("Er is geen kaart in het geheugen");
  return {};
}

MapFileResult SaveMapFile(const std::string& path) {
  MapFileResult out;
  if (!IsMapFilePath(path)) {
    out.error = Translate("Kan het kaartbestand niet schrijven: ") + path;
    return out;
  }
  out.error = NoMapToSaveText();
  if (!out.error.empty()) return out;
  const std::string bytes = EncodeMapFile(gMap, gMapCorners, gElevGrid, gLandCover);
  // Written beside the target and renamed over it: a failure keeps the old map.
  if (!paths::WriteFileAtomic(path, bytes)) {
    out.error = WithWriteReason(Translate("Kan het kaartbestand niet schrijven: ") + path, paths::LastWriteError());
    return out;
  }
  gMapFile = path;
  gMapUnsaved = 0;
  SetStatus(FileNameOf(path) + Translate(" is opgeslagen"));
  out.ok = true;
  return out;
}
