// One link as the propagation call describes it: the model inputs taken from
// the parameter block and the buffers, and the loss over the path from the
// first point to any point i of the profile.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "export.h"
#include "itm/itm.h"
#include "terms.h"

namespace ksvcalc {

// Warning bits of our own, beside the model's bits 0x0001 .. 0x4000.
inline constexpr int kWarnInputClamped = 0x8000;          // an input was brought into the model's range
inline constexpr int kWarnRefractivityClamped = 0x10000;  // surface refractivity of the profile clamped
inline constexpr int kWarnModelFailed = 0x20000;          // the model gave no value for this path

inline constexpr double kFailLoss__db = 1000.0;
inline constexpr double kFixedElevationMark__meter = 100000.0;
inline constexpr double kFixedElevationTest__meter = 99999.0;
inline constexpr int kMaxIntervals = 1000000;
inline constexpr double kMinSpacing__meter = 1e-3;
inline constexpr double kMaxPathLength__meter = 40075000.0;  // the equator
// Clutter heights above this are taken as this (and flagged as clamped).
inline constexpr double kMaxClutterHeight__meter = 1000.0;

// Result codes of LRnew.
inline constexpr int32_t kLinkOk = 0;
inline constexpr int32_t kLinkNoBlock = 1;
inline constexpr int32_t kLinkBadProfile = 2;
inline constexpr int32_t kLinkOutOfMemory = 3;  // some per-point losses could not be computed
inline constexpr int32_t kLinkBadInput = 4;

struct PathOutcome {
  double loss__db = kFailLoss__db;
  double obstruction__db = 0.0;  // reference attenuation after the two-ray treatment
  double urban__db = 0.0;        // urban share + terminal loss in built-up classes
  double forest__db = 0.0;       // forest share + terminal loss in other classes
  int warnings = 0;
  bool lineOfSight = false;
  itm::ItmResult itm;
};

// What one thread keeps while it computes the losses to points one after the
// other: its copy of the heights (the end point set for each path and put
// back) and what the last path hands to the next (its horizon points, the
// transmitter's diffraction terms).
struct PointScratch {
  std::vector<double> z;
  itm::PathHints hints;
};

// One model can serve call after call (its buffers and its set-up are kept).
class LinkModel {
 public:
  // Reads the inputs; returns kLinkOk or the code of the unusable input.
  int32_t Prepare(const double* profile, const double* clutterHeight, const double* clutterCoef,
                  const uint8_t* profileCover, const KsvLinkParams& link);
  int intervals() const { return n_; }
  // The whole path, with every result the call reports.
  PathOutcome ComputeWhole() const;
  // Prepares what only the shortened paths share (the transmitter's angles
  // to every point); PointLosses gives the same values with or without it.
  void PrepareShortened();
  // loss[i] for i = first .. last (1 <= first, last < intervals()): the loss
  // over the path from point 0 to point i, the receiver standing at point i
  // with B's antenna height, the same value as a whole-path call on the
  // profile cut at point i. `scratch` comes from NewScratch() and each thread
  // keeps its own (its heights are handed back unchanged). The paths are
  // taken kPathsPerStep at a time, each step of the model over all of them
  // before the next.
  void PointLosses(int first, int last, PointScratch& scratch, double* loss) const;
  PointScratch NewScratch() const { return PointScratch{raised_, {}}; }

 private:
  // The path to point i over the heights z (z[i] the bare ground of point
  // i); the line-of-sight test is made only when `allResults` is set or the
  // two-ray treatment needs it.
  PathOutcome Compute(int i, const double* z, bool allResults,
                      itm::PathHints* hints = nullptr) const;
  // Our terms over the model's result r for the path to point i (antenna
  // height h2, input warnings `warn`), and the line-of-sight test.
  PathOutcome Finish(int i, const double* z, bool allResults, double h2, int warn,
                     const itm::ItmResult& r) const;
  static constexpr int kPathsPerStep = 8;

  itm::ItmSetup setup_;
  bool setupReady_ = false;  // setup_ was made from setup_.p
  std::vector<double> bare_;    // ground heights z[0..n]
  std::vector<double> raised_;  // ground plus clutter (points 0 and n bare)
  std::vector<int> class_;
  std::array<double, 16> classHeight_{};
  std::array<double, 16> classDensity_{};
  itm::ProfileTables tables_;
  int n_ = 0;
  double xi_ = 0.0;
  double h1_ = 0.0;
  double heightB_ = 0.0;
  bool fixedB_ = false;
  int modelMode_ = 2;
  double urbanPct_ = 0.0;
  double forestPct_ = 0.0;
  ShareFactors shareFactors_;  // made when a share is given
  // The receiver's clutter loss per class, for an antenna height that is
  // the same at every point (made by PrepareShortened).
  std::array<double, 16> receiverClutter__db_{};
  bool receiverClutterKnown_ = false;
  double terminalA__db_ = 0.0;
  bool terminalAUrban_ = false;
  int inputWarnings_ = 0;
};

}  // namespace ksvcalc
