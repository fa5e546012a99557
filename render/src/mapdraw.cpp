/*
 * Renders the elevation grid to a bitmap through the calculation library, and lists the plot-file
 * passes for map objects.
 */
#include "render/mapdraw.h"

#include "core/calcbind.h"
#include "platform/paths.h"
#include "render/palette.h"
#include "terrain/grid.h"

namespace render {

// Red is the low byte: 65536·3 + 256·2 + 1 splits into red 1, green 2 and blue 3.
PaletteComponents SplitPalette(const std::array<int32_t, 12>& colors) {
  PaletteComponents p;
  for (size_t i = 0; i < colors.size(); ++i) {
    p.red[i] = static_cast<int16_t>(colors[i] & 255);
    p.green[i] = static_cast<int16_t>((colors[i] / 256) & 255);
    p.blue[i] = static_cast<int16_t>((colors[i] / 65536) & 255);
  }
  return p;
}

MapRender RenderMapBitmap(const std::string& bmpPath) {
  const std::string native = paths::ResolvePath(bmpPath);
  // The old file is removed first, so its presence afterwards shows that this call wrote it.
  paths::RemoveFile(native);
  const PaletteComponents p = SplitPalette(gElevColors);
  const KsvGrid16 grid = AsKsvGrid(gElevGrid);
  const int16_t blend = gElevLayered > 0 ? 0 : -1;
  try {
    ksvcalc::fastdraw(&gMap, &grid, native.c_str(), 0, 0, static_cast<int16_t>(gElevGrid.nx()),
                      static_cast<int16_t>(gElevGrid.ny()), gElevSteps.data(), p.red.data(), p.green.data(),
                      p.blue.data(), blend, gContourStep);
  } catch (const ksvcalc::CalcMissing&) {
    return MapRender::Failed;
  }
  return paths::FileExists(native) ? MapRender::Drawn : MapRender::NoFile;
}

// Twenty passes, for digits 0 to 9, each an F pattern with 1 before an L pattern with 0.
std::vector<ObjectPass> MapObjectPasses() {
  std::vector<ObjectPass> passes;
  for (int d = 0; d <= 9; ++d) {
    passes.push_back({"F" + std::to_string(d) + "*.plt", 1});
    passes.push_back({"L" + std::to_string(d) + "*.plt", 0});
  }
  return passes;
}

}  // namespace render
