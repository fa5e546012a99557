// GTOPO30 and DTED import: the tiles the map touches are handed to the
// calculation library's readers (gettopo30, getdted) with their exact place
// in the grid. The nodes next to a DTED void are filled from the cell's
// void-filled samples where no source has given data.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// GTOPO30 tile name from its west and north edges: W020N90, E020N40, W060S10,
// W000S60, E120S60.
std::string Gtopo30TileName(int west, int north);

// Arguments of one gettopo30 call.
struct Gtopo30Call {
  std::string path;
  double colOffset = 0, rowOffset = 0, cellWidth = 0, cellHeight = 0;
  uint8_t southern = 0;
};
// Arguments of one getdted call (before the file is chosen).
struct DtedCall {
  std::string basePath;     // standard path ending in ".DT" (level digit follows)
  std::string compactPath;  // compact level-1 path
  // The exact grid column of the cell's west edge and grid row of its south
  // edge, and the whole parts handed to the reader (Int of them).
  double colEdge = 0, rowEdge = 0;
  int32_t colOffset = 0, rowOffset = 0;
  float xScale = 0, yScale = 0;
  // The reader's form word for the standard and the compact file form: the
  // fraction form, which carries the edges' fractional parts, asking the
  // reader to mark the nodes next to a void (the importer fills them).
  int32_t standardForm = 0, compactForm = 0;
};

// The tiles an import of the current map (gMapCorners, gElevGrid) walks, in
// import order; folder as the source slot holds it.
std::vector<Gtopo30Call> Gtopo30Calls(const std::string& folder);
// The DTED cell (lon, lat) of the current map.
DtedCall DtedCellCall(const std::string& folder, int lon, int lat);

bool ImportGtopo30(const std::string& folder);
bool ImportDted(const std::string& folder);
