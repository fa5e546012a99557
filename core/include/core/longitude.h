// Longitudes around the Earth. A longitude and the same longitude plus or
// minus 360 name one place: a track written 0..360, a map whose east edge
// lies beyond 180 and a GPS log written -180..180 all mean the same places.
// Every window places, joins, interpolates and measures positions by these
// rules, so a track reads alike however its longitudes are written, and a
// map proposed over a set of places covers them the short way round.
#pragma once
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace lonrule {

// The longitude of the same place that lies within 180 degrees of `near`
// (a map's or picture's centre, the previous point of a route). A longitude
// already within 180 of it is returned as it is, to the last bit, so that
// whatever never crosses 180 or 0 places exactly as it always did. Not
// finite in, unchanged out.
inline double LongitudeNear(double lon, double near) {
  if (!std::isfinite(lon) || !std::isfinite(near)) return lon;
  const double d = lon - near;
  if (d > 180) return lon - 360 * std::ceil((d - 180) / 360);
  if (d < -180) return lon + 360 * std::ceil((-d - 180) / 360);
  return lon;
}

// The way from one longitude to another the short way round: their
// difference taken within 180 degrees either way.
inline double LongitudeStep(double from, double to) { return LongitudeNear(to, from) - from; }

// The same place written within -180 .. 180, as KML and most other readers
// ask (180 stays 180, -180 stays -180).
inline double LongitudeWithin180(double lon) { return LongitudeNear(lon, 0); }

// A longitude the user types as a place (a position, a centre): one within
// `most` degrees either way (the bound every track reader takes) is that
// place written within -180 .. 180 (359.95 is -0.05); one beyond is held at
// 180 either way.
inline double TypedLongitude(double lon, double most) {
  return std::fabs(lon) <= most ? LongitudeWithin180(lon) : std::clamp(lon, -180.0, 180.0);
}

// The west and east ends of a span of longitude: east is never west of
// west, and lies beyond 180 when the span crosses it.
struct LongitudeSpan {
  double west = 0;
  double east = 0;
};

// The smallest span of longitude that holds every one of `lons`, taken
// around the Earth: the longitudes are sorted as written within -180 .. 180,
// and the widest gap between neighbours (the one from the last round to the
// first included) is what the span leaves out. The west end is written
// within -180 .. 180. When the gap left out is the one across 180 (also when
// it is as wide as another), the ends are the least and the greatest: for
// longitudes all written within -180 .. 180 exactly as written, so that
// places which do not cross 180 keep their span to the last bit. Longitudes
// that are not finite are left out; nothing when none is left.
inline std::optional<LongitudeSpan> SmallestLongitudeSpan(const std::vector<double>& lons) {
  std::vector<double> sorted;
  sorted.reserve(lons.size());
  for (double lon : lons)
    if (std::isfinite(lon)) sorted.push_back(LongitudeWithin180(lon));
  if (sorted.empty()) return std::nullopt;
  std::sort(sorted.begin(), sorted.end());
  double widest = sorted.front() + 360 - sorted.back();  // the gap across 180
  size_t after = sorted.size();  // the gap left out lies after this one; none: across 180
  for (size_t i = 0; i + 1 < sorted.size(); ++i) {
    const double gap = sorted[i + 1] - sorted[i];
    if (gap > widest) {
      widest = gap;
      after = i;
    }
  }
  if (after == sorted.size()) return LongitudeSpan{sorted.front(), sorted.back()};
  return LongitudeSpan{sorted[after + 1], sorted[after] + 360};
}

}  // namespace lonrule
