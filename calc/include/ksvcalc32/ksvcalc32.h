// The calculation library's C interface. The main program binds each function
// by name at its first call (dlopen/dlsym), so nothing here may change name or
// signature without changing every caller.
//
// Conventions:
//  - A "whole grid" is passed as a KsvGrid16: elevations in whole metres,
//    nx columns (west to east) by ny rows (row 0 at the SOUTH edge), stored
//    column-fastest: value(col, row) = data[col + row * nx].
//  - Profile-style buffers are passed as their element 0; the program uses
//    them from index 1 as it documents (gProfile[1] = intervals n,
//    gProfile[2] = spacing in metres, gProfile[3 .. n+3] = ground heights).
//  - Pixel arrays are 32-bit values, byte 0 blue, 1 green, 2 red.
//  - Strings are 8-bit, NUL-terminated, in the file system's encoding.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KSVCALC_VERSION 37

#pragma pack(push, 4)
// The map description in its in-memory form (56 bytes).
typedef struct KsvMapRecord {
  float lon;          // 0  centre longitude
  float lat;          // 4  centre latitude
  float sizeKm;       // 8
  int16_t Mapmode;    // 12
  int16_t pad14;      // 14
  float con;          // 16 contrast %
  float bri;          // 20 brightness %
  float minx;         // 24 colour range, m
  float maxx;         // 28
  float light;        // 32 light azimuth, degrees
  uint8_t c1;         // 36 contour-line choice
  uint8_t adjust;     // 37
  int16_t pad38;      // 38
  float hmin;         // 40 lowest elevation (written by getmapstat)
  float hmax;         // 44 highest
  float hmoy;         // 48 mean
  uint8_t spareByte;  // 52
  char spareChar;     // 53
  int16_t pad54;      // 54
} KsvMapRecord;

// The link parameter and result block (208 bytes, 4-byte packing).
typedef struct KsvLinkParams {
  double FreqMHz;          // 0   in
  double Refractivity;     // 8   in  N-units
  double Permittivity;     // 16  in
  double Conductivity;     // 24  in  S/m
  int32_t Polarization;    // 32  in  0 horizontal, 1 vertical
  int32_t Climate;         // 36  in  1..7
  int32_t StatMode;        // 40  in  variability mode (Mod 100); +100 urban, +200 forest
  double HeightA;          // 44  in  m above ground; +100000 = fixed elevation above sea level
  double HeightB;          // 52  in
  double PctTime;          // 60  in
  double PctLocations;     // 68  in
  double PctSituations;    // 76  in
  int32_t ModelMode;       // 84  in  0 two-ray normal, 1 two-ray interference, 2 off
  int32_t PointsWanted;    // 88  in  0: losses to every point too; n: whole path only
  double LossTotal;        // 92  out dB
  double ModelResult1;     // 100 out
  double ModelResult2;     // 108 out
  double HorizonDistA;     // 116 out m
  double HorizonDistB;     // 124 out m
  double HorizonAngleA;    // 132 out rad
  double HorizonAngleB;    // 140 out rad
  double EarthCurvature;   // 148 out 1/m
  double LossFreeSpace;    // 156 out dB
  double LossObstruction;  // 164 out dB
  double ModelResult3;     // 172 out
  double Urban;            // 180 in % of path in cities / out urban loss dB
  double Forest;           // 188 in % of path in forest / out forest loss dB
  int32_t WarningCode;     // 196 out
  int32_t LosFlag;         // 200 out 1 = line of sight
  int32_t ScatterFlag;     // 204 out non-zero = troposcatter
} KsvLinkParams;
#pragma pack(pop)

typedef struct KsvGrid16 {
  int16_t* data;
  int32_t nx;
  int32_t ny;
} KsvGrid16;

typedef struct KsvPixels32 {
  int32_t* data;   // width * height values, row 0 at the top unless stated
  int32_t width;
  int32_t height;
} KsvPixels32;

// Progress callback: called with a running count; returning 0 stops the work.
typedef int32_t (*KsvProgressFn)(int32_t count);

// 0 answers the version (37). Any other value is a KsvProgressFn to register.
int32_t callback(intptr_t value);

// Longley-Rice path loss over a profile. Returns 0, or a non-zero code when
// the arguments cannot be used (the results are then set to a 1000 dB loss).
int32_t LRnew(double* profile, double* profileLoss, double* clutterHeight,
              double* clutterCoef, uint8_t* profileCover, KsvLinkParams* link);

// Renders the grid to a 24-bit BMP file; returns 1 when written, 0 when stopped
// or unable (no file is left behind then).
int32_t fastdraw(KsvMapRecord* map, const KsvGrid16* grid, const char* bmpPath,
                 int32_t zero1, int32_t zero2, int16_t nx, int16_t ny,
                 const int16_t* elevSteps, const int16_t* red, const int16_t* green,
                 const int16_t* blue, int16_t blend, float contourStep);

// Lowest, highest and mean elevation into map->hmin/hmax/hmoy, skipping noData.
int32_t getmapstat(KsvMapRecord* map, const KsvGrid16* grid, int16_t noData);

// GTOPO30 tile into the grid (offsets and cell sizes as the importer computes
// them; southern = 1 for the band whose north edge is 60 S).
int32_t gettopo30(KsvGrid16* grid, const char* tilePath, double colOffset, double rowOffset,
                  double cellWidth, double cellHeight, uint8_t southern);

// DTED cell into the grid. colOffset is the grid column of the cell's west
// edge, rowOffset the grid row of its south edge (whole numbers); the scales
// are cell samples per grid column and row at the level-1 spacing of the
// cell's latitude zone. form is 0 (standard file form) or -1 (compact form),
// or, with KSVCALC_DTED_FRACTIONS set and bit 31 clear, the fraction form:
// bit 29 (KSVCALC_DTED_COMPACT) the compact file form, bits 14..27 and 0..13
// the fractional parts of the row and column offsets in 1/16384 of a grid
// step, so that the cell is placed at its exact position (the codec in
// ksvcalc32/tiles/dted.h packs and reads this word). In the fraction form,
// bit 28 (KSVCALC_DTED_MARK_VOIDS) asks for the nodes whose samples include a
// void to be set to -32768 instead of being left as they were, so that the
// caller can tell them apart and fill them.
enum {
  KSVCALC_DTED_FRACTIONS = 0x40000000,
  KSVCALC_DTED_COMPACT = 0x20000000,
  KSVCALC_DTED_MARK_VOIDS = 0x10000000
};
int32_t getdted(KsvGrid16* grid, const char* cellPath, int32_t form, int32_t colOffset,
                int32_t rowOffset, float xScale, float yScale);

// ADRG tile into a pixel array: tile tileIndex (from 0) of the image file,
// whose 128 x 128 chart pixels (three planes red, green, blue of 128 x 128
// bytes each) start in the file's image field, is painted over the
// 128 / pixPerCellH x 128 / pixPerCellV pixels whose top-left corner lies at
// (x, y) of the array (either may be negative); pixels outside the array are
// not written, all others keep their value. Returns 1 when painted, 0 (and
// nothing written) for a file that is not an ADRG image, a tile number
// outside the file, or scales that are not positive.
int32_t getadrg(const char* imagePath, KsvPixels32* pixels, int32_t tileIndex, int32_t x,
                int32_t y, float pixPerCellV, float pixPerCellH);

// Red/cyan stereo picture of the map picture src into dst (same size, top
// row first): the disparity of a pixel is (height - minx) / scale pixels
// (0 .. 20) for the grid height under it. Reports progress after every row;
// returns 1 when drawn, 0 when stopped (rows done stay) or unusable.
int32_t top3d(const KsvGrid16* grid, const KsvPixels32* src, KsvPixels32* dst, float scale,
              float minx);

// Observation view.
int32_t drawpic3D(const KsvGrid16* grid, const KsvPixels32* mapPic, KsvPixels32* out,
                  float sizeKm, float azimuth, float half, float obsX, float obsY, float obsH,
                  float tgtX, float tgtY, float tgtH, int32_t sky, int32_t ground, int32_t tint);

#ifdef __cplusplus
}
#endif
