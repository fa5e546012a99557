// Start-up's wiring of the tile and sheet merges.
#include "imagery/tileinstall.h"

#include <utility>

#include "imagery/mergeops.h"
#include "imagery/sheetmerge.h"
#include "imagery/tilemerge.h"

namespace imagery {

// Takes a copy of the installed operations, replaces only the two merge hooks with lambdas that
// forward to the merge functions, and installs the copy, so every other operation keeps its
// earlier setting.
void WireImageryTiles() {
  MergeOperations ops = CurrentMergeOperations();
  ops.mergeInternetTiles = [](int16_t mode, int16_t service, picture::PictureTarget& target, int16_t zoom) {
    return MergeInternetTiles(mode, service, target, zoom);
  };
  ops.mergeToporamaSheets = [](int16_t mode, int16_t kind, picture::PictureTarget& target) {
    return MergeToporamaSheets(mode, kind, target);
  };
  SetMergeOperations(std::move(ops));
}

}  // namespace imagery
