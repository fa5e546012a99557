// Signal grids: the header and cells of a coverage plot's signal values, the
// ".sig" file that keeps them beside a picture, and the two helpers of level
// arithmetic the coverage engines share.
//
// File layout (little-endian, no padding, no end marker):
//   0  int16  Magic        23130 (5A5A), set by the writer
//   2  int16  LevelUnit    1 dBm, 2 microvolt, 3 dBuV/m, other S-units
//   4  float  RefLevel     dB from which cell values are subtracted
//   8  float  FieldOffset  dB added for the field strength in dBuV/m
//  12  float  FreqMHz
//  16  float  LevelOffset  dB added before dBm, microvolt and S-units
//  20  float  ValueOffset  tenths of a dB added to every cell value
//  24  int16  GridW        upper bound of the column index
//  26  int16  GridH        upper bound of the row index
//  28  int16  CellSize     picture pixels per cell side
//  30  int16 cells, column index fastest: (0,0), (1,0) .. (GridW,GridH)
//
// A cell value is a level in tenths of a dB below RefLevel; 19000 and above
// is "no value" (the combined engine fills unreached cells with 20000).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace picture {

inline constexpr int16_t kSigMagic = 23130;
inline constexpr size_t kSigHeaderBytes = 30;
inline constexpr int16_t kSigNoValue = 19000;   // this and above: no value
inline constexpr int16_t kSigUnreached = 20000; // what the combined engine stores

struct SigHeader {
  int16_t Magic = 0;
  int16_t LevelUnit = 0;
  float RefLevel = 0;
  float FieldOffset = 0;
  float FreqMHz = 0;
  float LevelOffset = 0;
  float ValueOffset = 0;
  int16_t GridW = 0;
  int16_t GridH = 0;
  int16_t CellSize = 0;
};

// A grid with indexes 0..upperW by 0..upperH; the column index runs fastest.
// Reads outside the grid's own bounds give nothing (never the header's).
class SigGrid {
 public:
  SigGrid() = default;
  // Bounds must be 0 or more; every cell gets `fill`.
  SigGrid(int32_t upperW, int32_t upperH, int16_t fill = 0);
  int32_t UpperW() const { return upperW_; }
  int32_t UpperH() const { return upperH_; }
  bool Empty() const { return cells_.empty(); }
  std::optional<int16_t> At(int32_t i, int32_t j) const;
  // Writes a cell inside the bounds; false outside.
  bool Set(int32_t i, int32_t j, int16_t v);
  const std::vector<int16_t>& Cells() const { return cells_; }
  std::vector<int16_t>& Cells() { return cells_; }
  friend bool operator==(const SigGrid&, const SigGrid&) = default;

 private:
  int32_t upperW_ = -1, upperH_ = -1;
  std::vector<int16_t> cells_;
};

// True when a header describes a grid worth writing: CellSize 1 or more and
// both bounds 0 or more (a grid one cell wide or high is valid too).
bool SigHeaderWritable(const SigHeader& h);

// The file bytes for a header and grid (Magic written as 23130). The grid
// must hold (GridW + 1) x (GridH + 1) cells; otherwise empty.
std::string EncodeSigFile(const SigHeader& header, const SigGrid& grid);

// What a picture of this size can carry: a grid that covers more than the
// picture by a whole cell in either direction does not belong to it.
struct SigPictureSize {
  int32_t width = 0, height = 0;  // pixels; 0 = not checked
};

struct SigDecoded {
  SigHeader header;
  SigGrid grid;
};
struct SigDecodeResult {
  std::optional<SigDecoded> value;
  std::string error;  // empty on success
};
// Reads a whole file: the magic, bounds and cell size are checked, and the
// file length must be exactly what the header says, before anything is
// allocated. With a picture size, a grid larger than that picture is refused.
SigDecodeResult DecodeSigFile(std::string_view bytes, SigPictureSize picture = {});

// Writes the grid file beside and renames it over `path` only once complete;
// sets header.Magic to 23130. A header without a grid (CellSize 0) removes an
// old file of that name and writes none. Returns an error text ("" = done).
// A grid that does not match its header leaves the old file in place.
std::string SaveSigFile(const std::string& path, SigHeader& header, const SigGrid& grid);

enum class SigLoad { Missing, Loaded, Damaged };
struct SigLoadResult {
  SigLoad status = SigLoad::Missing;
  std::string error;  // for Damaged: what is wrong, with the path
};
// The size of the file of a header: the header and two bytes a cell. A file
// is exactly this long, which bounds what is read.
size_t SigFileBytes(const SigHeader& header);
// A missing file changes nothing; a damaged one (wrong magic, bounds, length
// or size for the picture) changes nothing and says why; otherwise header
// and grid are replaced. The header is read first and judged, and a file
// longer than it says is refused unread (paths::TooLargeText).
SigLoadResult LoadSigFile(const std::string& path, SigHeader& header, SigGrid& grid,
                          SigPictureSize picture = {});

// The amplitude sum of two cell values, in the same 0.1 dB convention:
// -round(200 log10(10^(-a/200) + 10^(-b/200))), halves to even. Empty when
// the arithmetic fails (the result does not fit 16 bits).
std::optional<int16_t> AddLevels(int16_t a, int16_t b);

// The colour of a fractional position in a signal colour table of `count`
// entries (1..12 used): the entry floor(p) clamped to the table; with `fade`
// and p at or above 1, mixed channel-wise with the next entry by the fraction.
int32_t LevelColor(float p, const int32_t* colors, int16_t count, bool fade);

// The system's one global signal header: the combined coverage engine fills it
// before a window's SetSig; a window's GetSig copies its header out to it.
extern SigHeader gSigHeader;

}  // namespace picture
