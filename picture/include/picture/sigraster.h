// The signal raster a picture window carries: a grid of cell values with its
// header, filled by the combined coverage engine, saved and loaded as the
// picture's ".sig" companion, and read under the cursor.
#pragma once
#include <cstdint>
#include <string>

#include "picture/sigfile.h"

namespace picture {

class SigRaster {
 public:
  // A new raster: bounds 0..0 by 0..0, zeroed header (CellSize 0: no read-out).
  SigRaster() : grid_(0, 0) {}

  // A zeroed raster 0..w by 0..h with cell size pix; 0, 0, 0 drops the
  // raster. The other header fields stay. Negative bounds leave CellSize 0.
  void DimSig(int16_t w, int16_t h, int16_t pix);
  // Takes gSigHeader and a copy of the grid.
  void SetSig(const SigGrid& s);
  // False (nothing changed) when the raster's first upper bound is below 1;
  // otherwise copies the header into gSigHeader and the raster into s.
  bool GetSig(SigGrid& s) const;
  // The level at picture pixel (x, y) as text in the header's unit; empty
  // without a raster, for a cell without a value, or outside the raster.
  std::string CurSig(int32_t x, int32_t y) const;

  // Saves or loads the ".sig" file (see sigfile.h); a load that finds a
  // damaged file leaves the raster as it was.
  std::string SigSavePic(const std::string& file);
  SigLoadResult SigLoadPic(const std::string& file, SigPictureSize picture = {});

  const SigHeader& Header() const { return header_; }
  SigHeader& Header() { return header_; }
  const SigGrid& Grid() const { return grid_; }

 private:
  SigHeader header_;
  SigGrid grid_;
};

// Level text of a cell value under a header (the arithmetic of CurSig).
std::string SignalText(const SigHeader& h, int16_t v);

}  // namespace picture
