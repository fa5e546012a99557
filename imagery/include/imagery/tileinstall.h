// Start-up's wiring of the internet tile and map sheet merges into the table
// of merge operations the merge dialog calls.
#pragma once

namespace imagery {

// Fills mergeInternetTiles and mergeToporamaSheets of the installed
// MergeOperations with the merges over the program's settings; the other
// members stay as they are.
void WireImageryTiles();

}  // namespace imagery
