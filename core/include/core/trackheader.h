// The header of a track file (an OziExplorer track point file, ".plt"): the
// one reading of its altitude unit for every reader of track files (the
// route reader, the map drawing, best sites, the object editor).
//
//   line 1  "OziExplorer Track Point File Version 2.1"
//   line 2  datum ("WGS 84")
//   line 3  altitude unit ("Altitude is in metre", "Altitude is in Feet")
//   line 4  "Reserved 3"
//   line 5  style line: 0, line width, colour, description
//   line 6  number of points (not used: every point the file holds is
//           read, whatever it says; core/trackfile.h reads the layout)
//   line 7 and on: latitude, longitude, segment code, altitude (-777: none)
// Other producers write the same layout under another first line (the
// GeoLife trajectories: "Geolife trajectory"); the unit on the third line
// makes the file a track whatever its first line names.
#pragma once
#include <optional>
#include <string_view>

// The line (counted from 1) that gives the altitude unit.
inline constexpr int kTrackUnitLine = 3;
// Altitudes in feet times this factor are metres.
inline constexpr double kTrackFeetToMetres = 0.3048;
// The first data line (counted from 1).
inline constexpr int kTrackFirstDataLine = 7;
// The altitude a point without one carries (in either unit).
inline constexpr double kTrackNoAltitude = -777;

// True when the first fields of a file's first and third lines make it a
// track: the first beginning with "OZI" (any case), or the third, trimmed,
// beginning with "Altitude is in" (any case).
bool IsTrackFile(std::string_view firstField, std::string_view unitField);
// The altitude in metres of a point's altitude field: none for -777, an
// empty field or a field that holds no number (ReadNumberField).
std::optional<double> TrackAltitude(std::string_view field, double heightFactor);

// True when the first field of the unit line, trimmed and in lower case,
// ends with "feet" ("Altitude is in Feet", "Feet", " FEET "): the altitudes
// are in feet; any other text means metres.
bool TrackAltitudeInFeet(std::string_view unitField);
// The factor that turns the track's altitudes into metres: kTrackFeetToMetres
// for a track in feet, else 1.
double TrackHeightFactor(std::string_view unitField);
