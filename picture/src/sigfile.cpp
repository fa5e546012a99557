/*
 * Reads and writes a picture's signal-level grid: a fixed binary header followed by one int16 per
 * cell, row by row. SigGrid stores (upperW + 1) × (upperH + 1) cells with inclusive upper indices,
 * and the header's GridW and GridH must equal these bounds. Loading reads the header alone first,
 * checks it against itself and the picture, and only then reads exactly the size the header
 * implies before decoding it. AddLevels and LevelColor combine levels and map them to colours for
 * display.
 */
#include "picture/sigfile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/helpers.h"
#include "platform/bytes.h"
#include "platform/paths.h"
#include "platform/vbnum.h"

namespace picture {

SigHeader gSigHeader;

// Negative bounds leave the grid empty. Cells are indexed j × (upperW + 1) + i.
SigGrid::SigGrid(int32_t upperW, int32_t upperH, int16_t fill) {
  if (upperW < 0 || upperH < 0) return;
  upperW_ = upperW;
  upperH_ = upperH;
  cells_.assign(static_cast<size_t>(upperW + 1) * static_cast<size_t>(upperH + 1), fill);
}

std::optional<int16_t> SigGrid::At(int32_t i, int32_t j) const {
  if (i < 0 || j < 0 || i > upperW_ || j > upperH_) return std::nullopt;
  return cells_[static_cast<size_t>(j) * static_cast<size_t>(upperW_ + 1) + static_cast<size_t>(i)];
}

bool SigGrid::Set(int32_t i, int32_t j, int16_t v) {
  if (i < 0 || j < 0 || i > upperW_ || j > upperH_) return false;
  cells_[static_cast<size_t>(j) * static_cast<size_t>(upperW_ + 1) + static_cast<size_t>(i)] = v;
  return true;
}

bool SigHeaderWritable(const SigHeader& h) { return h.CellSize > 0 && h.GridW >= 0 && h.GridH >= 0; }

namespace {

size_t CellCount(const SigHeader& h) {
  return static_cast<size_t>(h.GridW + 1) * static_cast<size_t>(h.GridH + 1);
}

// GetHeader must read the fields in exactly this order and with these widths.
void PutHeader(bytes::Writer& w, const SigHeader& h) {
  w.i16(kSigMagic);
  w.i16(h.LevelUnit);
  w.f32(h.RefLevel);
  w.f32(h.FieldOffset);
  w.f32(h.FreqMHz);
  w.f32(h.LevelOffset);
  w.f32(h.ValueOffset);
  w.i16(h.GridW);
  w.i16(h.GridH);
  w.i16(h.CellSize);
}

SigHeader GetHeader(bytes::Reader& r) {
  SigHeader h;
  h.Magic = r.i16();
  h.LevelUnit = r.i16();
  h.RefLevel = r.f32();
  h.FieldOffset = r.f32();
  h.FreqMHz = r.f32();
  h.LevelOffset = r.f32();
  h.ValueOffset = r.f32();
  h.GridW = r.i16();
  h.GridH = r.i16();
  h.CellSize = r.i16();
  return h;
}

// What is wrong with a header by itself; empty when nothing.
std::string HeaderProblem(const SigHeader& h) {
  if (h.Magic != kSigMagic) return "geen signaalrooster (kenmerk ontbreekt)";
  if (h.GridW < 0 || h.GridH < 0 || h.CellSize < 1) return "ongeldige afmetingen in de kop";
  return {};
}

// What is wrong with the header's grid over the picture; empty when nothing
// (or no picture is given).
std::string PictureProblem(const SigHeader& h, SigPictureSize picture) {
  if (picture.width > 0 && picture.height > 0) {
    // The last cell may start at most one cell beyond the picture's edge.
    const int64_t firstX = static_cast<int64_t>(h.GridW) * h.CellSize;
    const int64_t firstY = static_cast<int64_t>(h.GridH) * h.CellSize;
    // Example: picture width 100 and CellSize 10 allow GridW up to 10 (firstX 100 < 110). GridW 11
    // gives 110 and is refused.
    if (firstX >= int64_t{picture.width} + h.CellSize || firstY >= int64_t{picture.height} + h.CellSize)
      return "het rooster is groter dan de afbeelding";
  }
  return {};
}

}  // namespace

std::string EncodeSigFile(const SigHeader& header, const SigGrid& grid) {
  // A header and grid that do not match give an empty result instead of a malformed file.
  if (!SigHeaderWritable(header) || grid.UpperW() != header.GridW || grid.UpperH() != header.GridH) return {};
  bytes::Writer w;
  PutHeader(w, header);
  for (int16_t v : grid.Cells()) w.i16(v);
  return w.take();
}

SigDecodeResult DecodeSigFile(std::string_view data, SigPictureSize picture) {
  if (data.size() < kSigHeaderBytes) return {std::nullopt, "het bestand is korter dan zijn kop"};
  bytes::Reader r(data);
  SigHeader h = GetHeader(r);
  if (std::string problem = HeaderProblem(h); !problem.empty()) return {std::nullopt, problem};
  // The length must match exactly: header plus two bytes per cell. Trailing bytes are refused too.
  if (data.size() != SigFileBytes(h)) return {std::nullopt, "de lengte past niet bij de kop"};
  if (std::string problem = PictureProblem(h, picture); !problem.empty()) return {std::nullopt, problem};
  SigDecoded out{h, SigGrid(h.GridW, h.GridH)};
  for (int16_t& v : out.grid.Cells()) v = r.i16();
  // Checks that every cell read stayed within the data.
  if (!r.ok()) return {std::nullopt, "het bestand is afgebroken"};
  return {std::move(out), {}};
}

std::string SaveSigFile(const std::string& path, SigHeader& header, const SigGrid& grid) {
  if (!SigHeaderWritable(header)) {
    // No grid to keep: an older file of this name would describe another plot.
    if (paths::FileExists(path) && !paths::RemoveFile(path)) return path + ": kan niet verwijderd worden";
    return {};
  }
  if (grid.UpperW() != header.GridW || grid.UpperH() != header.GridH)
    return path + ": het signaalrooster past niet bij zijn kop";
  // Writes the magic number into the caller's header, so a saved header always carries it.
  header.Magic = kSigMagic;
  if (!paths::WriteFileAtomic(path, EncodeSigFile(header, grid)))
    return WithWriteReason(path + ": kan niet geschreven worden", paths::LastWriteError());
  return {};
}

size_t SigFileBytes(const SigHeader& header) { return kSigHeaderBytes + 2 * CellCount(header); }

SigLoadResult LoadSigFile(const std::string& path, SigHeader& header, SigGrid& grid,
                          SigPictureSize picture) {
  // A missing file is not an error and returns the default result.
  if (!paths::FileExists(path)) return {};
  const SigLoadResult unreadable{SigLoad::Damaged, path + ": kan niet gelezen worden"};
  // The header first: the file is read only when it is exactly what the
  // header (and the picture) say, so its size is bounded before any reading.
  std::string head(kSigHeaderBytes, '\0');
  std::FILE* f = paths::OpenForReading(paths::ResolvePath(path));
  if (!f) return unreadable;
  head.resize(std::fread(head.data(), 1, head.size(), f));
  std::fclose(f);
  size_t bound = kSigHeaderBytes;  // a shorter file is refused by the decoder
  if (head.size() == kSigHeaderBytes) {
    bytes::Reader r(head);
    const SigHeader h = GetHeader(r);
    if (std::string problem = HeaderProblem(h); !problem.empty()) return {SigLoad::Damaged, path + ": " + problem};
    if (std::string problem = PictureProblem(h, picture); !problem.empty())
      return {SigLoad::Damaged, path + ": " + problem};
    // The whole file may be no larger than the header's own size. A larger file is refused as too
    // large before any of it is decoded.
    bound = SigFileBytes(h);
  }
  std::string data;
  const paths::ReadResult read = paths::ReadFileBytes(path, data, bound);
  if (read.TooLarge()) return {SigLoad::Damaged, read.refusal};
  if (!read) return unreadable;
  SigDecodeResult d = DecodeSigFile(data, picture);
  if (!d.value) return {SigLoad::Damaged, path + ": " + d.error};
  // The caller's header and grid change only on a full, clean load.
  header = d.value->header;
  grid = std::move(d.value->grid);
  return {SigLoad::Loaded, {}};
}

std::optional<int16_t> AddLevels(int16_t a, int16_t b) {
  // A level l stands for the power 10^(-l/200). The powers are added and converted back. For
  // example, two levels of 0 give -200·log10(2) ≈ -60.2, which ToInt16 brings to int16.
  const double sum = std::pow(10.0, -a / 200.0) + std::pow(10.0, -b / 200.0);
  const double v = -200.0 * std::log10(sum);
  // Non-finite results, and results outside int16, give nullopt.
  if (!std::isfinite(v)) return std::nullopt;
  return vb::ToInt16(v);
}

int32_t LevelColor(float p, const int32_t* colors, int16_t count, bool fade) {
  if (colors == nullptr || count < 1) return 0;
  const double fi = std::floor(static_cast<double>(p));
  if (!std::isfinite(fi)) return 0;
  const double last = count - 1;
  // The floor of p picks a colour index, clamped to 0..count-1.
  const int32_t base = static_cast<int32_t>(std::max(0.0, std::min(last, fi)));
  const int32_t c1 = colors[base];
  // Without fading, or at or below the first colour, the colour is returned unblended.
  if (!fade || fi <= 0) return c1;
  const double f = static_cast<double>(p) - fi;
  // The next index is clamped to the last colour. With a single colour, both indices are 0.
  const int32_t next = static_cast<int32_t>(std::max(std::min(1.0, last), std::min(last, fi + 1)));
  const int32_t c2 = colors[next];
  int32_t out = 0;
  // Blends the three low bytes separately. For example, p 2.25 takes 75% of colours[2] and 25% of
  // colours[3], and the top byte ends up 0.
  for (int shift = 0; shift <= 16; shift += 8) {
    const double ch1 = (c1 >> shift) & 255, ch2 = (c2 >> shift) & 255;
    double v = vb::RoundHalfEven((1.0 - f) * ch1 + f * ch2);
    v = std::max(0.0, std::min(255.0, v));
    out |= static_cast<int32_t>(v) << shift;
  }
  return out;
}

}  // namespace picture
