// Unit icon files (".ico" in the program folder and its "icon" folder) on
// arbitrary bytes: the icon reader (LoadUnitIconFile) gives a picture of 16
// to 32 pixels a side or none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "render/unitmarks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz::ScratchDir() + "unit.ico";
  fuzz::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  const QImage icon = render::LoadUnitIconFile(path);
  if (icon.isNull()) return 0;
  if (icon.width() < render::kMinUnitIconSide || icon.width() > render::kMaxUnitIconSide ||
      icon.height() < render::kMinUnitIconSide || icon.height() > render::kMaxUnitIconSide)
    std::abort();
  icon.pixel(0, 0);
  icon.pixel(icon.width() - 1, icon.height() - 1);
  return 0;
}
