// The land-height file (clutter heights and densities of the land-cover
// classes, "landheight.dat") on arbitrary bytes: read as start-up reads it
// (GetLandCoverHeight through gLandHeightFile) and as the land-cover dialog
// reads it. The text the tables are then saved as reads back into the same
// text, and the clutter parameters stay within 0..5.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/globals.h"
#include "fuzz_support.h"
#include "terrain/landcover.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = (fuzz::PrivateStores(), fuzz::ScratchDir() + "landheight.dat");
  const std::string text(reinterpret_cast<const char*>(data), size);
  fuzz::WriteFile(path, text);
  gLandHeightFile = path;
  for (int16_t cls = 0; cls <= 15; ++cls) GetLandCoverHeight(cls);
  GetLandCoverHeight(-2);
  for (double p : {gClutterParamK, gClutterParamX, gClutterParamY})
    if (!(p >= 0 && p <= 5)) std::abort();

  GetLandCoverHeight(-1);
  ParseLandHeightText(text);
  const std::string saved = FormatLandHeightText();
  GetLandCoverHeight(-1);
  ParseLandHeightText(saved);
  if (FormatLandHeightText() != saved) std::abort();
  return 0;
}
