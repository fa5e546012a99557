// The merge operations of the imagery sources whose readers live in this
// folder, as the merge dialog calls them: internet map tiles, Canadian map
// sheets and the ADRG and CADRG charts. Each reader installs its own member
// at start-up (copy CurrentMergeOperations, fill in, SetMergeOperations);
// tests install fakes with a ksv::SeamGuard.
//
// Every operation runs its own long task on the target and, when not
// stopped, offers the result with the output choice; its outcome says what
// happened and carries the text for the user when it was refused or failed.
// An empty member means the source is not available in this build: the
// caller reports MergeSourceMissingText.
#pragma once
#include <cstdint>
#include <functional>

#include "picture/target.h"
#include "render/pixelops.h"

namespace imagery {

inline constexpr const char* kMergeSourceMissingText = "Deze bron is niet beschikbaar";

struct MergeOperations {
  // MergeInternetTiles: merge mode (0 copy, 1 blend, 2 multiply, 3 bits),
  // tile service number, the target, the zoom level.
  std::function<render::PixelOpOutcome(int16_t mode, int16_t service, picture::PictureTarget& target, int16_t zoom)>
      mergeInternetTiles;
  // MergeToporamaSheets: merge mode, sheet kind (2 ortho image, 1 1:50 000
  // topographic data, 0 1:250 000), the target.
  std::function<render::PixelOpOutcome(int16_t mode, int16_t kind, picture::PictureTarget& target)>
      mergeToporamaSheets;
  // LoadAdrg and LoadCadrg: merge mode, the target; the chart folder is
  // gAdrgDrive.
  std::function<render::PixelOpOutcome(int16_t mode, picture::PictureTarget& target)> loadAdrg;
  std::function<render::PixelOpOutcome(int16_t mode, picture::PictureTarget& target)> loadCadrg;
};

// Installs a set and returns the one it replaces.
MergeOperations SetMergeOperations(MergeOperations ops);
// The installed set.
const MergeOperations& CurrentMergeOperations();

}  // namespace imagery
