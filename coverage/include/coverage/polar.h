// The computing half of the polar coverage: radial count, sampling, the
// levels along one radial and the colour of one sector, each usable on a
// small grid without a window. The radials run on several threads, each with
// its own profile buffers and link block, ahead of the drawing, and give the
// same levels as one thread would.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ksvcalc32/ksvcalc32.h"
#include "pool/pool.h"

// Threads for the radials and the cells of a plot; 0 uses every core.
extern int32_t gCoverageThreads;
// The thread count that gCoverageThreads stands for (at least 1).
int32_t CoverageThreadCount();

// The last radial number n for an azimuth range (radials 0..n): a range whose
// maximum is below its minimum passes through north. Rounded, halves to even.
int32_t PolarRadialCount(float aztMin, float aztMax, float aztInc);

// The sampling of the radials: plotted range D km, P points per radial and
// the step s in pixels, for a centre (x, y) on a grid of upper bounds W, H
// whose rows span mapKm.
struct PolarSampling {
  float rangeKm = 0;
  int16_t points = 0;
  float step = 0;
};
PolarSampling PolarSamplingFor(float x, float y, int32_t W, int32_t H, float mapKm, float dMaxKm,
                               int32_t maxPoints);

// Everything the radials need, taken once before they run.
struct PolarPlan {
  float x = 0, y = 0;      // centre pixel
  int32_t H = 0;           // upper row bound of the grid
  int16_t points = 0;      // P
  float step = 0;          // s, pixels
  double spacingM = 0;     // metres between points
  float centreElev = 0;    // ground elevation of the centre unit
  KsvLinkParams link{};    // after SetLinkParameters
  int16_t net = 0;
  float gain = 0;          // G, system gain of the chosen direction
  float antAzt = 0;        // antenna azimuth of the centre
  float antTilt = 0;
  int16_t slot = 0;        // antenna pattern slot
};

// One radial's result: J points, the ground height and the level (margin in
// dB above the receiver threshold) of points 1..J at index k.
struct PolarRadial {
  float azimuth = 0;
  int32_t J = 0;
  std::vector<float> ground;
  std::vector<float> level;
  bool failed = false;
  std::string error;
};

// The azimuths of radials 0..n, summed in Single as the plot steps them.
std::vector<float> PolarAzimuths(float aztMin, float aztInc, int32_t n);
// One radial at azimuth a: samples the grid, one propagation call, the
// antenna gain toward every point.
PolarRadial ComputePolarRadial(const PolarPlan& plan, float azimuth);
// The radials of the azimuth list, computed on CoverageThreadCount() threads
// ahead of the caller, which takes them in order: radial 0 on the calling
// thread when the run is made (it binds the calculation library before other
// threads call it), the others on the workers, at most
// kPolarRadialsAheadPerThread per thread before the caller has taken them.
// Leaving the scope stops the radials not yet started.
inline constexpr int32_t kPolarRadialsAheadPerThread = 16;
class PolarRadialRun {
 public:
  PolarRadialRun(const PolarPlan& plan, const std::vector<float>& az);
  // Radials first..last, each once computed; taken once each, in rising order.
  std::vector<PolarRadial> Take(int32_t first, int32_t last);

 private:
  struct Compute {
    PolarRadialRun* run;
    void operator()(size_t i) const;
  };
  const PolarPlan& plan_;
  const std::vector<float>& az_;
  std::vector<PolarRadial> radials_;  // outlives ahead_
  std::optional<pool::Ahead<Compute>> ahead_;
};

// The fill of one sector.
struct SectorFill {
  bool draw = false;   // paint it
  int32_t rgb = 0;
  bool counts = false; // adds to the covered area
};
// Colour inputs of a plot, taken once.
struct PolarColours {
  bool linkMode = false;        // link-colour mode
  std::array<uint8_t, 3> linkThresholds{};
  int32_t colorArea = 0;        // single colour, 0 rainbow
  bool bandMode = false;        // single colour: leave out levels at or above U
  int16_t thresholdMode = 0;
  bool opaque = false;          // "Area" bit 1
  bool blend = false;           // "Area" bit 2
  int16_t rainbowCount = 3;
  const int32_t* colors = nullptr;  // 12 signal colours
  float L = 0, U = 0;           // margins of the two thresholds
  float rxThreshold = 0;
  float freqMHz = 0;
  float fromS = 0, toS = 0;     // S-unit thresholds
};
SectorFill PolarSectorFill(const PolarColours& c, float v);
// Why a plot with these colours cannot be drawn ("" when it can): rainbow
// colours need two different thresholds.
std::string PolarColourProblem(const PolarColours& c);

// The covered area in km2 from the sum of the counted sectors' weights.
double PolarAreaKm2(float aztInc, double weightSum, double spacingM);
