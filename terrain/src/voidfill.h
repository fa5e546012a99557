// The void fill of the terrain sources (not part of the interface): the
// record of the map being built, which says for each node whether a source
// gave it data or a filled void, and the void-filled samples of tile files.
// The fill itself is the shared ksvtiles::FillVoids.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "ksvcalc32/tiles/dted.h"
#include "terrain/pointreaders.h"

namespace terrain_detail {

// Starts the record of a map build for a grid of nx x ny nodes, none of them
// written yet; the end of its scope drops it. Without a record of the grid's
// shape (an importer called on its own) every height is written as it comes.
class NodeRecord {
 public:
  NodeRecord(int32_t nx, int32_t ny);
  ~NodeRecord();
  NodeRecord(const NodeRecord&) = delete;
  NodeRecord& operator=(const NodeRecord&) = delete;
  // Nodes whose height is a filled void.
  long long FilledNodes() const;
};

// Writes the height a source gives node (col, row of gElevGrid): a source's
// data always (a later source overwrites an earlier one); a filled void only
// where no source has given data, so a lower slot's data under a void stands.
void PutNode(int32_t col, int32_t row, int16_t height, bool filled);
// True when a source has given the node data in the running build.
bool NodeHasData(int32_t col, int32_t row);

// The samples of a tile file with its voids filled. Shared: a reader keeps
// them while it works, whatever the idle timer drops meanwhile.
using FilledSamples = std::shared_ptr<const std::vector<int16_t>>;
// The filled samples of an open .hgt file of side x side samples, row by row
// from the north; of an open DTED cell, stored as the library decodes it
// (sample (longitude line x, sample y from the south) at x * latCount + y).
// Read and filled at the first call for a file and kept for the next ones
// (a few files, as long as the file's length, inode and times stay the
// same); null when the file cannot be read whole.
FilledSamples FilledHgtSamples(TileCache& file, long long side);
FilledSamples FilledDtedSamples(TileCache& file, const ksvtiles::dted::Header& h);
// Drops the filled copies unused for more than a minute (CloseIdleTileFiles).
void DropIdleFilledTiles(double now);

// Height of the open DTED cell h whose south-west corner is (la, lo) at
// (lat, lon): bilinear from the four samples around it, from the filled
// samples where a void carries weight (filled then set). False when neither
// gives a height (a read error, or a cell without a valid sample).
bool DtedCellHeight(TileCache& file, const ksvtiles::dted::Header& h, int la, int lo, double lat,
                    double lon, float& height, bool& filled);

}  // namespace terrain_detail
