// The range of a link along its path: the margin left at every profile point
// after the last link computation, its class against the network's link
// thresholds, and the curve of the range plot with its threshold crossings.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

// How a margin stands against the two link thresholds.
enum class MarginClass : int8_t {
  kGood,      // at or above the upper threshold
  kMarginal,  // at or above the lower, below the upper
  kFailed,    // below the lower threshold
};

// The lower and upper link thresholds in dB above the receiver threshold.
struct MarginThresholds {
  double low__db = -3;
  double high__db = 3;
};
// The thresholds of the network's first two link threshold bytes, each
// (byte AND 127) - 50 dB; the enable bit plays no part.
MarginThresholds LinkMarginThresholds(const std::array<uint8_t, 3>& bytes);
MarginClass ClassOfMargin(double margin__db, const MarginThresholds& t);

// The margins in dB at profile points 1 .. n (element j - 1 for point j) of
// the last computation in net between unitA and unitB: the nominal gain A to
// B with both antennas' pattern gains toward the point, less the point's
// loss in gProfileLoss (nothing is recomputed). A point whose gain cannot be
// had (a net, unit or system outside the tables) keeps the margin of the
// point before it (0 for point 1).
std::vector<double> PathMargins(int16_t net, int16_t unitA, int16_t unitB, int16_t n);

// The margin the curve starts from at point 0, dB: above the thresholds, so
// a path that fails at once still shows both crossings.
inline constexpr double kRangeStartMargin__db = 50;

// One segment of the range curve: a line from the end of the segment before (the
// first from point 0 at the nominal gain) to (point, margin__db), drawn in
// the colour of cls.
struct RangeSegment {
  double point = 0;
  double margin__db = 0;
  MarginClass cls = MarginClass::kGood;
  bool operator==(const RangeSegment&) const = default;
};
struct RangeTrace {
  std::vector<RangeSegment> segments;
  // The first point whose margin fell below the lower threshold, or n (the
  // number of margins) when none did: the range of the link.
  int16_t range = 0;
};
// The curve through the margins of points 1 .. n. Where the margin crosses a
// threshold between two points, a segment first runs to the threshold halfway
// between them in the colour of the class it leaves: falling through the
// upper, then through the lower; rising through the lower, then through the
// upper. The margin before point 1 counts as kRangeStartMargin__db.
RangeTrace TraceRange(const std::vector<double>& margins, const MarginThresholds& t);
