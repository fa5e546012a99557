// Point elevation readers: single heights straight from the elevation source
// files (SRTM .hgt with P and T sub-tiles, DTED level 0/1/2 cells, GTOPO30 .dem
// tiles), each interpolating bilinearly between the four surrounding samples
// under the shared void rule, voids filled as the map build fills them. The file layouts are the codecs the importers
// and the calculation library use (ksvcalc32/tiles/).
// Each reader keeps its last file open in a one-file cache; the main window's
// timer calls CloseIdleTileFiles, which closes every cache idle for more than
// 5 s.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// One cached open tile file with its last-use time (seconds since midnight,
// from Timer()). Every TileCache registers itself with CloseIdleTileFiles.
class TileCache {
 public:
  // registered = false: a plain file reader that the idle timer leaves alone
  // (the importers read their tiles this way while events run).
  explicit TileCache(bool registered = true);
  ~TileCache();
  TileCache(const TileCache&) = delete;
  TileCache& operator=(const TileCache&) = delete;

  bool IsOpen() const { return f_ != nullptr; }
  // Opens a native path for reading (closing what was open); False when it
  // cannot be opened or names no ordinary file (a pipe, a folder, a device).
  bool Open(const std::string& nativePath);
  void Close();
  // Reads n bytes at offset; False on a short read or when closed.
  bool ReadAt(long long offset, void* buf, size_t n);
  long long Length() const { return length_; }
  const std::string& Path() const { return path_; }
  // A number no other opening of any file in this run shares (0 while
  // closed): what was read since it was given comes from the same file.
  unsigned long long Opening() const { return opening_; }
  // Stamps the last-use time with the current time of day.
  void Touch();
  double lastUse = 0;  // seconds since midnight

 private:
  std::FILE* f_ = nullptr;
  bool registered_ = true;
  long long length_ = 0;
  std::string path_;
  unsigned long long opening_ = 0;
};

extern TileCache gHgtCache;   // SRTM point reader
extern TileCache gDtedCache;  // DTED point reader
extern TileCache gDemCache;   // GTOPO30 point reader

// Seconds since midnight of the local clock (the program's timer).
double SecondsSinceMidnight();
// Closes every open cache whose last use lies more than 5 s from now
// (absolute difference, so the wrap at midnight closes it too), the
// land-cover reader's file included, and drops the void-filled copies of
// tiles unused as long. The main window's timer calls it.
void CloseIdleTileFiles();
void CloseIdleTileFiles(double now);

// Height from the configured source slots, tried from slot 4 down to 0 (types
// 1 SRTM, 2 DTED, 3 GTOPO30; others are passed over). The highest slot with
// data at the point answers; where every slot that covers the point has only
// a filled void there, the highest of those answers with its filled height
// (as the map build keeps a lower source's data under a void). Returns the
// slot that answered, with the height rounded to 2 decimals; -1 and
// gNoDataElev when no source covers the point.
int16_t SourceElevationAt(double lat, double lon, float& height);

// The three readers: True with a height, else False and height = -5000 (also
// for a position that is not on the earth: not a number, infinite, or a
// latitude beyond the poles; longitudes are wrapped first). Where a void of
// an SRTM tile or a DTED cell carries weight, the height is blended from the
// file's filled samples (ksvtiles::FillVoids) and *filled is set; False only
// when the file has no valid sample at all. GTOPO30's no-data is the sea,
// not a void: no height there. A GTOPO30 tile is read as the map import reads
// it (ksvcalc32/tiles/gtopo30.h): the shape, byte order, cell size and no-data
// value its header gives (4800 x 6000 big-endian, 7200 x 3600 south of 60 S,
// without one), only when it holds every sample of that shape; a header that
// cannot be read gives no height, as does a point beyond a cut-out's samples.
bool ReadSrtmHeight(double lat, double lon, float& height, const std::string& folder,
                    bool* filled = nullptr);
bool ReadDtedHeight(double lat, double lon, float& height, const std::string& folder,
                    bool* filled = nullptr);
bool ReadDemHeight(double lat, double lon, float& height, const std::string& folder);
