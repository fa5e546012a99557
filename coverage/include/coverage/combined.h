// The computing half of the combined cartesian coverage: grid size, the
// value of one cell for one fixed unit, the best server, the colour of a
// cell, frame names and the frames folder, and the combined data table.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ksvcalc32/ksvcalc32.h"
#include "network/model.h"
#include "pool/pool.h"

inline constexpr int16_t kCellUnreached = 20000;   // not evaluated
inline constexpr int16_t kCellNoProfile = 19999;   // evaluated, no profile

// Cells of size s over a picture of scaleW x scaleH pixels: upper bounds W
// and H. "" when the grid may be made, else why not (a cell size below 1, a
// picture without pixels, more than kMaxCombinedGridSide cells on a side).
std::string CombinedGridBounds(int32_t scaleW, int32_t scaleH, int32_t s, int32_t& W, int32_t& H);
// The point where cell (e, g) is evaluated.
void CombinedCellPoint(int32_t e, int32_t g, int32_t s, float& x, float& y);

// Everything a cell of one fixed unit needs, taken once per unit.
struct CombinedUnitPlan {
  UnitRecord fixed;        // the fixed unit
  UnitRecord mobile;       // the mobile unit (its position is the cell's)
  KsvLinkParams link{};    // after SetLinkParameters(fixed, mobile, net)
  int16_t net = 0;
  float v = 0, w = 0;      // path-loss limits, 0.1 dB
  float antAzimuth = 0, antTilt = 0;
  int16_t slot = 0;
};
// The relative value a of one cell at (lon, lat), kCellNoProfile when no
// profile could be made; failed and error tell a failing propagation call.
struct CellValue {
  int16_t a = kCellNoProfile;
  int16_t d = 0;
  bool failed = false;
  std::string error;
};
CellValue CombinedCellValue(const CombinedUnitPlan& plan, float lon, float lat);

// A cell of the plot: its place in the grid and the position it is evaluated at.
struct CombinedCell {
  int32_t e = 0, g = 0;
  float lon = 0, lat = 0;
};
// The cells of one row of the grid that are plotted, and their values.
struct CombinedRow {
  std::vector<CombinedCell> cells;
  std::vector<CellValue> values;
};
// The rows 0..H of one fixed unit: fill(g0, g1, cells) gives the cells of
// rows g0..g1 in row order with their positions, on the caller's thread; the
// values are computed on `threads` threads, a row at a time, ahead of the
// caller, which takes the rows in order, at most kCombinedRowsAheadPerThread
// rows per thread ahead of it. The first cell is computed on the calling
// thread before any other (it binds the calculation library before other
// threads call it). The plan outlives the run; leaving its scope stops the
// rows not yet started.
inline constexpr int32_t kCombinedRowsAheadPerThread = 4;
class CombinedRowRun {
 public:
  using Fill = std::function<void(int32_t g0, int32_t g1, std::vector<CombinedCell>& cells)>;
  CombinedRowRun(const CombinedUnitPlan& plan, int32_t H, int32_t threads, Fill fill);
  CombinedRowRun(const CombinedRowRun&) = delete;
  CombinedRowRun& operator=(const CombinedRowRun&) = delete;
  // Row g once its values are there; rows are taken in rising order, and
  // taking one lets go of the one before.
  const CombinedRow& Take(int32_t g);

 private:
  struct Compute {
    CombinedRowRun* run;
    void operator()(size_t g) const;
  };
  // Gives rows filled_ + 1 .. g their cells.
  void FillTo(int32_t g);
  const CombinedUnitPlan& plan_;
  const int32_t H_;
  const int32_t window_;  // rows ahead of the caller
  Fill fill_;
  std::vector<CombinedRow> rows_;  // outlive ahead_
  int32_t filled_ = -1;            // rows 0..filled_ have their cells
  std::optional<pool::Ahead<Compute>> ahead_;
};

// Best server bookkeeping of one cell for unit k with value a and S/I limit m
// (0.1 dB).
void UpdateBestServer(int16_t a, int16_t k, float m, int16_t& best, int16_t& server);

// Colour inputs of the combined plot.
struct CombinedColours {
  bool linkMode = false;
  std::array<uint8_t, 3> linkThresholds{};
  bool rainbow = false;         // gColorMode = 1
  int16_t levelUnit = 1;
  bool opaque = false;          // bit 7
  bool leaveOutHigh = false;    // bit 10
  int16_t rainbowCount = 3;
  const int32_t* colors = nullptr;
  int32_t single = 0;           // gCovColor
  float nominalGain = 0, rxThreshold = 0, freqMHz = 0;
  float fromS = 0, toS = 0;     // S-unit levels
};
struct CellPaint {
  bool paint = false;
  int32_t rgb = 0;
  bool uncovered = false;  // counts as not covered in the combined pass
};
CellPaint CombinedCellColour(const CombinedColours& c, float d, float a, float v, float w);

// The part of a frame's file name made of a unit's name: trimmed, every
// character not safe in a file name (codes below "0", and : < > ? \ | * and
// DEL) made "_", runs of "_" made one.
std::string FrameNamePart(const std::string& unitName);
// The frames folder under base (with a closing "/"): the first of
// frames001 .. frames999 that does not exist, created; frames999 when all
// exist. "" when it could not be created.
std::string ChooseFramesFolder(const std::string& base);
// Whether the folder holds frames of an earlier run ("cov*.*").
bool HasOldFrames(const std::string& folder);
// Deletes them; the number that could not be deleted.
int32_t DeleteOldFrames(const std::string& folder);
// Removes the folder when it holds no file.
void RemoveFolderIfEmpty(const std::string& folder);
