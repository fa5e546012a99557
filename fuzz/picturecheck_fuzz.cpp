// The checks a picture file passes before any pixel is decoded
// (CheckPictureFile, as a downloaded map tile is checked against its own
// bound) on an arbitrary file: the input's first byte chooses the largest
// side (0: the program's), so that small pictures cross it; the rest is the
// file. The answer follows the size the header declares
// (DeclaredPictureFileSize): none is no picture, a size within the bound
// passes, a larger one is refused with the size and the bound, always naming
// the file as shown (a tile's address). A folder and a missing file are
// refused with their own messages (checked once, at the start).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/helpers.h"
#include "core/picfiles.h"
#include "core/pictureheader.h"
#include "core/pixels.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string shown = "http://tiles.invalid/12/2100/1400.png";
  // A folder and a missing file, once: refused before any picture is read.
  static const std::string dir = [] {
    const std::string d = fuzz::ScratchDir();
    std::filesystem::create_directories(d + "folder.png");
    if (CheckPictureFile(d + "folder.png", 16, kPictureFormatByContent, shown) != NotAFileText(shown) ||
        CheckPictureFile(d + "missing.png", 16, kPictureFormatByContent, shown).find(shown) == std::string::npos)
      std::abort();
    return d;
  }();
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto maxSide = static_cast<int32_t>(fuzz::TakeBound(bytes, kMaxPixelArraySide, 1, 64));
  const std::string path = dir + "tile.bin";
  fuzz::WriteFile(path, bytes);
  const std::string said = CheckPictureFile(path, maxSide, kPictureFormatByContent, shown);
  const std::optional<DeclaredPictureSize> declared = DeclaredPictureFileSize(path);
  std::string want = PictureNotRecognisedText(shown);
  if (declared && declared->width > 0 && declared->height > 0) {
    const std::string most = std::to_string(maxSide);
    if (declared->width <= maxSide && declared->height <= maxSide)
      want.clear();
    else if (said.find(std::to_string(declared->width) + " x " + std::to_string(declared->height)) ==
                 std::string::npos ||
             said.find(most + " x " + most) == std::string::npos || said.find(shown) == std::string::npos)
      std::abort();
    else
      want = said;
  }
  if (said != want) std::abort();
  return 0;
}
