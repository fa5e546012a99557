/*
 * SigRaster holds a grid of signal levels and a header that gives the grid size, the pixels per
 * cell, and the level unit and offsets. SetSig and GetSig pass the header through the shared
 * gSigHeader, in opposite directions. CurSig maps a pixel position to a cell and formats that
 * cell's level as text. Saving and loading hand the header and grid to SaveSigFile and
 * LoadSigFile.
 */
#include "picture/sigraster.h"

#include <cmath>

#include "core/text.h"
#include "picture/companions.h"
#include "platform/constants.h"
#include "platform/vbnum.h"

namespace picture {

// The grid is emptied and CellSize zeroed first, so a negative size leaves an empty grid. CurSig
// then returns empty text, although the header still records the given w and h.
void SigRaster::DimSig(int16_t w, int16_t h, int16_t pix) {
  header_.CellSize = 0;
  grid_ = SigGrid(0, 0);
  header_.GridW = w;
  header_.GridH = h;
  if (w < 0 || h < 0) return;
  grid_ = SigGrid(w, h);
  header_.CellSize = pix;
}

void SigRaster::SetSig(const SigGrid& s) {
  header_ = gSigHeader;
  grid_ = s;
}

bool SigRaster::GetSig(SigGrid& s) const {
  // An empty grid leaves both s and the shared header untouched.
  if (grid_.UpperW() < 1) return false;
  gSigHeader = header_;
  s = grid_;
  return true;
}

std::string SignalText(const SigHeader& h, int16_t v) {
  // Values at or above kSigNoValue mean no reading and give empty text.
  if (v >= kSigNoValue) return {};
  // For example, RefLevel 100, ValueOffset 0 and v 250 give L = 100 - 25 = 75, which unit 1 with
  // LevelOffset 0 shows as "75.0dBm".
  const float L = h.RefLevel - (v + h.ValueOffset) / 10.0f;
  switch (h.LevelUnit) {
    case 1:
      return vb::FormatSingle(L + h.LevelOffset, "0.0") + "dBm";
    case 2:
      return vb::Format(std::pow(10.0, (L + h.LevelOffset - kMicrovoltSingle__dbm) / 20.0), "0.00") + gMicroVoltText;
    case 3:
      return vb::FormatSingle(L + h.FieldOffset, "0.0") + "dB" + gMicroVoltText + "/m";
    default: {
      // S-units come from the picture seam; when no converter is set, the text is empty.
      const auto& toS = CurrentPictureSeams().levelToSUnits;
      if (!toS) return {};
      return vb::Format(toS(L + h.LevelOffset, L, h.FreqMHz), "0") + "S-Unit";
    }
  }
}

std::string SigRaster::CurSig(int32_t x, int32_t y) const {
  if (header_.CellSize < 1) return {};
  // Floor division maps a pixel to its cell: with CellSize 4, x 9 gives cell 2 and x -1 gives cell
  // -1. When At yields no value, the text is empty.
  const int32_t i = static_cast<int32_t>(std::floor(static_cast<double>(x) / header_.CellSize));
  const int32_t j = static_cast<int32_t>(std::floor(static_cast<double>(y) / header_.CellSize));
  auto v = grid_.At(i, j);
  if (!v) return {};
  return SignalText(header_, *v);
}

std::string SigRaster::SigSavePic(const std::string& file) { return SaveSigFile(file, header_, grid_); }

SigLoadResult SigRaster::SigLoadPic(const std::string& file, SigPictureSize picture) {
  return LoadSigFile(file, header_, grid_, picture);
}

}  // namespace picture
