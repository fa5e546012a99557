// The colour file reader on arbitrary bytes: what it reads writes back and
// reads the same; a file loaded whole either fills all 26 lines into the
// palette or leaves both palettes exactly as they were.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/globals.h"
#include "fuzz_support.h"
#include "render/colorfile.h"
#include "render/palette.h"

namespace {

// The default member initializers copy the globals at construction. Comparing a new Palettes{}
// with an earlier one therefore shows whether a load changed any of them.
struct Palettes {
  std::array<int32_t, 12> elev = gElevColors, signal = gSignalColors;
  std::array<int16_t, 11> steps = gElevSteps;
  int16_t relative = gElevColorRelative, layered = gElevLayered;
  std::string file = gColorFile, file2 = gColorFile2;
  bool operator==(const Palettes&) const = default;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz::ScratchDir() + "colours.txt";
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const render::ColorFileRead r = render::DecodeColorFile(bytes);
  // linesRead lies in 0 .. 26 and is nonzero exactly when the bytes are taken as a colour file.
  if (r.linesRead < 0 || r.linesRead > 26 || (r.linesRead > 0) != r.isColorFile) std::abort();
  if (r.scale < 0 || r.scale > 1) std::abort();

  if (r.complete()) {
    render::ColorFileContent c;
    c.scale = r.scale;
    c.layered = r.layered;
    for (size_t i = 0; i < r.steps.size(); ++i) c.steps[i] = r.steps[i];
    c.colors = r.colors;
    // A complete read is encoded and decoded again, and must come back complete with the same
    // scale, layering and steps.
    const render::ColorFileRead again = render::DecodeColorFile(render::EncodeColorFile(c));
    if (!again.complete() || again.scale != r.scale || again.layered != r.layered || again.steps != r.steps)
      std::abort();
    for (size_t i = 0; i < r.colors.size(); ++i)
      if (again.colors[i] != (r.colors[i] & 0xFFFFFF)) std::abort();
  }

  fuzz::WriteFile(path, bytes);
  for (int16_t kind : {0, 1}) {
    const Palettes before;
    const render::ColorFileLoaded whole = render::LoadWholeColorFile(path, kind);
    // A whole load succeeds exactly when the decode was complete, and it carries an error exactly
    // when it fails.
    if (whole.loaded != r.complete() || whole.loaded == !whole.error.empty()) std::abort();
    // A failed whole load must leave every palette global as it was.
    if (!whole.loaded && !(Palettes{} == before)) std::abort();
    if (render::LoadColorFile(path, kind) != r.complete()) std::abort();
  }
  return 0;
}
