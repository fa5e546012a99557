// What the picture operations that work on a pixel copy of a picture share:
// their outcome, the colour mixes of one pixel, and the part of the map grid
// (the selection) they work on. Each operation copies the target's clean
// picture into a pixel array, changes it in memory and writes it back once;
// a stop or a refusal leaves the picture as it was.
#pragma once
#include <cstdint>
#include <string>

#include "core/task.h"
#include "picture/target.h"
#include "platform/passover.h"

namespace render {

// How an operation ended.
enum class PixelOpStatus {
  Drawn,    // written back and offered to the user (ChooseOutput)
  Stopped,  // stopped by the user: nothing written, nothing asked
  Refused,  // the inputs cannot be drawn: message says why, nothing written
  Failed,   // no picture to work on (nothing readable): nothing written
};

struct PixelOpOutcome {
  PixelOpStatus status = PixelOpStatus::Failed;
  // Refused: the (translated) text for the user.
  std::string message;
  // Drawn: the user's choice of where the result went.
  picture::OutputChoice output;
};

// How a colour goes onto a pixel. Copy replaces it, Blend averages each
// channel half-and-half ("Optelling", "Toevoegen"), Multiply scales it by
// the colour / 255 ("Vermenigvuldigen"), And keeps the bits in both.
enum class PixelMix { Copy, Blend, Multiply, And };

// The pixel (bytes blue, green, red as in a PixelArray; byte 3 cleared) with
// the colour (red in the lowest byte) mixed in. Results round to the nearest
// whole number, halves to even: white blended onto black gives 128.
uint32_t MixPixel(uint32_t pixel, int32_t rgb, PixelMix mix);

// The grid cells an operation works on, as picture columns and rows (row 0
// at the top): the whole grid of lastCol + 1 by lastRow + 1 cells, narrowed
// to the selection rectangle when one is shown. Empty when first > last.
struct CellRange {
  int32_t firstCol = 0, lastCol = -1, firstRow = 0, lastRow = -1;
  bool Empty() const { return firstCol > lastCol || firstRow > lastRow; }
};
CellRange OperationRange(int32_t lastCol, int32_t lastRow, const picture::PictureTarget& target);

// Runs an operation's work inside the task frame of the code: EndTask
// follows on every path, and a failure of the work (no memory for a copy of
// a large picture) is reported and leaves the picture as it was (Failed).
template <class Work>
PixelOpOutcome InTaskFrame(int16_t code, const char* where, Work&& work) {
  BeginTask(code);
  PixelOpOutcome out;
  if (!ksv::PassOver(where, [&] { out = work(); })) out = PixelOpOutcome{};
  EndTask();
  return out;
}

}  // namespace render
