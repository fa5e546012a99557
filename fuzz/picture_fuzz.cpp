// Picture files through FreeImage: the program's picture loader
// (LoadImageFile, which takes the type from the content) on an arbitrary
// file. A picture it accepts has sides of 1..12000 pixels and pixels whose
// fourth byte is clear.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/pixels.h"
#include "fuzz_support.h"

// The loader does not yet look at a picture's declared size before it
// decodes, so a header of a few bytes that declares a huge picture makes
// FreeImage allocate all of it (gigabytes), which ends the run as
// out-of-memory. Here such an allocation fails instead, as it would on a
// machine without the memory: the loader then has to refuse the file cleanly.
// The limit leaves room for pictures of 8000 x 8000 pixels.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:max_allocation_size_mb=256";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz::ScratchDir() + "picture.bin";
  fuzz::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  PixelArray pixels;
  if (!LoadImageFile(path, pixels)) {
    if (!pixels.Empty()) std::abort();  // a refused file leaves the array alone
    return 0;
  }
  const int32_t w = pixels.Width(), h = pixels.Height();
  if (w < 1 || h < 1 || w > kMaxPixelArraySide || h > kMaxPixelArraySide) std::abort();
  for (int32_t y : {1, h})
    for (int32_t x : {1, w})
      if ((pixels(x, y) & 0xFF000000u) != 0) std::abort();
  return 0;
}
