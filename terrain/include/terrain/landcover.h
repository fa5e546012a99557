// Land-cover classes, their clutter heights and densities, the land-cover
// raster files (world image ".img", one-degree tiles ".lcv") and the loading
// of the land-cover grid gLandCover (declared with the elevation grid in
// terrain/grid.h) for the current map.
//
// A class is a byte: 0..14 are defined, 15 means that no land-cover data
// covers the place (it is what readers answer where no file covers a point,
// and what the grid holds where no tile was found).
#pragma once
#include <array>
#include <cstdint>
#include <string>

constexpr int kLandCoverClasses = 16;   // classes 0..15
constexpr uint8_t kLandCoverNoData = 15;

// Per-class tables (index 0..15), filled by GetLandCoverHeight.
extern std::array<double, kLandCoverClasses> gClutterHeight;   // metres
extern std::array<double, kLandCoverClasses> gClutterCoef;     // density, fraction (1 = 100 %)
extern std::array<int32_t, kLandCoverClasses> gLandCoverColors;  // 24-bit 0xBBGGRR, as RGB()
extern std::array<std::string, kLandCoverClasses> gLandCoverNames;  // empty: no such class
// The four extra values of the land-height file (read, shown, written back).
extern int32_t gClutterParamM;
extern double gClutterParamK, gClutterParamX, gClutterParamY;

// Geo-reference of the land-cover file in use (set by CheckLandCoverFile).
extern double gLandCoverNorth;   // latitude of the top edge
extern double gLandCoverWest;    // longitude of the left edge
extern double gLandCoverScaleX;  // columns per degree (positive)
extern double gLandCoverScaleY;  // rows per degree (negative: rows run south)
extern int32_t gLandCoverCols, gLandCoverRows;

// Default clutter height (m) and density (%) of classes 0..14.
double DefaultClutterHeight(int cls);
double DefaultClutterDensityPercent(int cls);

// Clutter height of a class (clamped to 0..15). Negative arguments are
// commands: -1 puts the defaults back; -2 (any other negative) puts the
// defaults back and reads gLandHeightFile. The first call of all fills the
// defaults and reads the file unless the argument is -1.
double GetLandCoverHeight(int16_t cls);

// The largest land-height file read: 15 lines of a height and a density and
// one line of clutter parameters, some hundred bytes; 64 kB leaves room for
// comments and wide spacing.
inline constexpr unsigned long long kLandHeightFileMaxBytes = 64ULL << 10;
// Reads a land-height file text into the tables (over what they hold).
void ParseLandHeightText(const std::string& text);
// The limits of a class's clutter height (m) and density (%): the tables
// are applied and saved within them alike, so a saved file is the table in use.
constexpr double kMaxClutterHeight = 200;
constexpr double kMaxClutterDensityPercent = 1000;
// The land-height file text for the current tables, or for the tables given
// (heights clamped 0..kMaxClutterHeight, densities 0..kMaxClutterDensityPercent
// rounded), CRLF line ends.
std::string FormatLandHeightText();
std::string FormatLandHeightText(const std::array<double, kLandCoverClasses>& heights,
                                 const std::array<double, kLandCoverClasses>& coefs);
// Writes the text to the path (atomically). False on failure.
bool SaveLandHeightFile(const std::string& path);
bool SaveLandHeightFile(const std::string& path, const std::array<double, kLandCoverClasses>& heights,
                        const std::array<double, kLandCoverClasses>& coefs);

// Fills gLandCoverColors and gLandCoverNames for classes 0..14.
void InitLandCoverTables();
// Colour of a class; white for 15 and above.
int32_t LandCoverColor(uint8_t cls);

// Sets the geo-reference for gLandCoverFile. False only for a world image
// that does not exist.
bool CheckLandCoverFile();
// "N45W074.lcv" for a point in the cell 45N..46N, 74W..73W.
std::string LandCoverTileName(float lat, float lon);
// Where the tile is looked for, from the folder of gLandCoverFile (tile
// sub-folders named after the first three characters are honoured).
std::string LandCoverTilePath(const std::string& tileName);
// Samples per side of a tile file of the given length (121, 361, 1201, 3601).
int32_t LandCoverTileSize(long long fileLength);

// Class at a point from the land-cover files; 15 where none covers it.
// Keeps the file open between calls (see the cache functions below).
uint8_t LandCoverAt(float lat, float lon);

// The file LandCoverAt keeps open: closed by the loader and by the idle timer.
void CloseLandCoverCache();
// Closes the cached file when idle for more than 5 s at nowSeconds (seconds
// since midnight); true when it closed it.
bool CloseIdleLandCoverFile(double nowSeconds);
// True while LandCoverAt keeps a file open.
bool LandCoverCacheOpen();

// Builds gLandCover again when land cover is in use and force is set or the
// grid's shape differs from gElevGrid.
void RefreshLandCover(int16_t force);
// What a build of the land-cover grid came to.
struct LandCoverLoadResult {
  bool ok = false;       // ran to its end with at least one tile (or the world image) found
  bool stopped = false;  // the task was stopped
  // Why nothing was loaded although land cover is on and the build ran to its
  // end: "Geen stoffering: 4 van 4 tegels niet gevonden". Empty otherwise.
  std::string error;
  explicit operator bool() const { return ok; }
};
// Builds gLandCover for the current map inside task 5. Not ok when stopped,
// when land cover is off or no map is held (GridIsMap; grid then 1 x 1), when the memory for the class
// grid cannot be had (grid then 1 x 1; the error and the status line say
// "Onvoldoende geheugen voor de stoffering van <nx> x <ny>") and when no tile
// of the map was found anywhere (nor the world image). Cells of tiles that were found
// nowhere stay class 15; the status line then says how many tiles were
// missing (see gLandCoverTilesMissing), or the error when none was found.
LandCoverLoadResult BuildLandCover();
// The same as an Int16 Boolean: True (-1) when the build was ok.
int16_t LoadLandCover();
// Copies the classes of the one-degree cell (south-west corner lat, lon) from
// the file named by gLandCoverFile into gLandCover.
void ReadLandCoverTile(int16_t lat, int16_t lon);

// Outcome of the last LoadLandCover: tiles in all, and tiles found nowhere.
extern int32_t gLandCoverTilesTotal;
extern int32_t gLandCoverTilesMissing;

// Base addresses of the four built-in land-cover mirrors (numbers 1..4).
std::string LandCoverMirror(int number);
// Download address of a tile: base (with "/" added) + tile name + ".zip".
std::string LandCoverTileAddress(const std::string& base, const std::string& tileName);
