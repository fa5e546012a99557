// Tracks across 180 and across Greenwich written either way, and what a
// route run writes read back (the data table's odometer, the KML's
// longitudes): for the route engine's tests and the route window's.
#pragma once
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/test_files.h"
#include "common/track_headers.h"
#include "core/helpers.h"
#include "platform/strings.h"

namespace routeoutputs {

// How a track writes a longitude: as every GPS receiver does (-180 .. 180),
// as a tool writing 0 .. 360 does, and straight on from the first.
inline double WithinMinus180To180(double lon) { return lon > 180.004 ? lon - 360 : lon; }
inline double Within0To360(double lon) { return lon < -0.004 ? lon + 360 : lon; }
inline double StraightOn(double lon) { return lon; }

// A track of 40 points 0.02 degree apart (45.10 .. 45.88 N, altitude 10 in
// the unit its third line names) from the given longitude eastwards, each
// longitude written as `write` gives it.
inline std::string TrackEastFrom(double lon, double (*write)(double),
                                 const std::string& unitLine = "Altitude is in metre") {
  std::string s = trackheaders::OziHeader(unitLine, "40");
  for (int i = 0; i < 40; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%.2f,%.2f,%d,10\r\n", 45.10 + 0.02 * i, write(lon + 0.02 * i), i == 0);
    s += line;
  }
  return s;
}

// The odometer column of a route data table, row by row.
inline std::vector<double> TableOdometer(const std::string& path) {
  std::vector<double> odometer;
  const std::vector<std::string> lines = SplitText(ReadBytes(path), "\r\n");
  for (size_t i = 9; i < lines.size(); ++i) {
    std::vector<std::string> cells = SplitText(lines[i], "\t");
    if (cells.size() < 10) continue;
    std::replace(cells[3].begin(), cells[3].end(), ',', '.');
    odometer.push_back(std::stod(cells[3]));
  }
  return odometer;
}

// The longitudes of a KML document's coordinates, in order.
inline std::vector<double> KmlLongitudes(const std::string& kml) {
  std::vector<double> lons;
  for (size_t at = kml.find("<coordinates>"); at != std::string::npos; at = kml.find("<coordinates>", at + 1)) {
    const size_t from = at + 13, to = kml.find("</coordinates>", from);
    for (const std::string& coord : SplitText(kml.substr(from, to - from), " "))
      if (const std::string t = std::string(str::TrimAny(coord, " \r\n")); !t.empty()) lons.push_back(std::stod(t));
  }
  return lons;
}

}  // namespace routeoutputs
