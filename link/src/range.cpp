/*
 * Classifies path margins against two thresholds and traces where the margin curve crosses them
 * along the path. TraceRange needs the per-point margins from PathMargins and returns the plotted
 * segments with the range.
 */
#include "link/range.h"

#include "link/linkprofile.h"
#include "network/netedit.h"
#include "platform/passover.h"

MarginThresholds LinkMarginThresholds(const std::array<uint8_t, 3>& bytes) {
  // The low threshold comes from bytes[0] and the high one from bytes[1].
  return {static_cast<double>(LinkLevelOf(bytes[0])), static_cast<double>(LinkLevelOf(bytes[1]))};
}

MarginClass ClassOfMargin(double margin__db, const MarginThresholds& t) {
  if (margin__db >= t.high__db) return MarginClass::kGood;
  if (margin__db >= t.low__db) return MarginClass::kMarginal;
  return MarginClass::kFailed;
}

std::vector<double> PathMargins(int16_t net, int16_t unitA, int16_t unitB, int16_t n) {
  std::vector<double> margins;
  double m = 0;
  for (int16_t j = 1; j <= n; ++j) {
    ksv::PassOver("range margins", [&] { m = PointMargin(net, unitA, unitB, j); });
    margins.push_back(m);
  }
  return margins;
}

// Before each point j, the trace adds a crossing at j - 0.5 for every threshold the margin passes
// since the previous point, then adds the point itself. range is the first point whose margin
// falls below the low threshold, or n when none does. The curve starts from kRangeStartMargin__db.
RangeTrace TraceRange(const std::vector<double>& margins, const MarginThresholds& t) {
  RangeTrace trace;
  const auto n = static_cast<int16_t>(margins.size());
  trace.range = n;
  double prev = kRangeStartMargin__db;
  for (int16_t j = 1; j <= n; ++j) {
    const double m = margins[static_cast<size_t>(j - 1)];
    const double half = j - 0.5;
    if (prev >= t.high__db && m < t.high__db) trace.segments.push_back({half, t.high__db, MarginClass::kGood});
    if (prev >= t.low__db && m < t.low__db) {
      trace.segments.push_back({half, t.low__db, MarginClass::kMarginal});
      if (trace.range == n) trace.range = j;
    }
    if (prev < t.low__db && m >= t.low__db) trace.segments.push_back({half, t.low__db, MarginClass::kFailed});
    if (prev < t.high__db && m >= t.high__db) trace.segments.push_back({half, t.high__db, MarginClass::kMarginal});
    trace.segments.push_back({static_cast<double>(j), m, ClassOfMargin(m, t)});
    prev = m;
  }
  return trace;
}
