// The header of a track file (an OziExplorer track point file, ".plt"): the
// one reading of its altitude unit for every reader of track files (the
// route reader, best sites, the object editor).
//
//   line 1  "OziExplorer Track Point File Version 2.1"
//   line 2  datum ("WGS 84")
//   line 3  altitude unit ("Altitude is in metre", "Altitude is in Feet")
//   line 4  "Reserved 3"
//   line 5  style line: 0, line width, colour, description
//   line 6  number of points
//   line 7 and on: latitude, longitude, segment code, altitude
#pragma once
#include <string_view>

// The line (counted from 1) that gives the altitude unit.
inline constexpr int kTrackUnitLine = 3;
// Altitudes in feet times this factor are metres.
inline constexpr double kTrackFeetToMetres = 0.3048;

// True when the first field of the unit line, trimmed and in lower case,
// ends with "feet" ("Altitude is in Feet", "Feet", " FEET "): the altitudes
// are in feet; any other text means metres.
bool TrackAltitudeInFeet(std::string_view unitField);
// The factor that turns the track's altitudes into metres: kTrackFeetToMetres
// for a track in feet, else 1.
double TrackHeightFactor(std::string_view unitField);
