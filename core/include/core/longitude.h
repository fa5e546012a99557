// Longitudes around the Earth. A longitude and the same longitude plus or
// minus 360 name one place: a track written 0..360, a map whose east edge
// lies beyond 180 and a GPS log written -180..180 all mean the same places.
// Every window places, joins, interpolates and measures positions by these
// three rules, so a track reads alike however its longitudes are written.
#pragma once
#include <cmath>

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

}  // namespace lonrule
