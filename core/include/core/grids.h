// Grid systems for position texts: the choice of system (QRA locators, UTM,
// MGRS or a user grid read from a grid definition file in the program
// folder), the ellipsoid with its derived constants, the transverse Mercator
// projection to zone, easting and northing, the UTM and MGRS texts of a
// position and the parser that turns such a text back into a position.
//
// Everything that is not "UTM" is written and read as MGRS; a user grid is an
// MGRS grid with its own axes, row-letter offset and false offsets. The
// MGRS row letters follow this program's own lettering: with the default
// row-letter offset 10 the row letter at the equator is "L" in odd zones and
// "R" in even zones (Amsterdam reads "31U FJ").
//
// Positions are decimal degrees, east and north positive.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The process-wide grid system: "QRA", "UTM", "MGRS" or the display name of a
// user grid (first line of its grid definition file). Empty until the first
// SetGridSystem.
extern std::string gGridSystem;
// Ellipsoid axes in metres (WGS84 until a grid definition file says otherwise).
extern double gEllipsoidA;
extern double gEllipsoidB;
// Offset added to the MGRS row-letter index (10 by default).
extern int16_t gMgrsRowOffset;
// False easting and northing offsets of a user grid, metres.
extern double gGridOffsetE;
extern double gGridOffsetN;
// Derived constants: e², e'², n and the meridian-arc coefficients A'..E'.
extern double gEccentricity2;
extern double gSecondEccentricity2;
extern double gEllipsoidN;
extern double gArcA, gArcB, gArcC, gArcD, gArcE;
// Result of the last LatLonToUtm: zone, easting and northing in whole metres
// (the northing is negative south of the equator).
extern int32_t gUtmZone;
extern int32_t gUtmEasting;
extern int32_t gUtmNorthing;

// The 24 letters of MGRS texts (no I and no O).
inline constexpr std::string_view kMgrsLetters = "ABCDEFGHJKLMNPQRSTUVWXYZ";

// Selects the grid system and recomputes the derived constants. An empty
// name becomes "QRA" (also in the caller's variable). "QRA", "UTM" and
// "MGRS" (exact case) are built in; any other name is a grid definition file
// in the program folder:
//   line 1  display name (becomes gGridSystem)
//   line 2  semi-major axis a, metres ("," counts as ".")
//   line 3  semi-minor axis b, metres
//   line 4  row-letter offset, or offset TAB false easting TAB false northing
// A file that is missing or unreadable selects "QRA" silently; values read
// before the failure stay.
void SetGridSystem(std::string& name);
void SetGridSystem(const std::string& name);

// Forward projection into gUtmZone, gUtmEasting, gUtmNorthing. zone -1 takes
// the zone from the longitude; any other value is used (rounded half to even).
// False, with all three 0, when there is no such projection: a position that
// is not a number or infinite, a zone beyond the 32-bit range, or an easting
// or northing beyond it (a position far off the earth, a damaged ellipsoid).
bool LatLonToUtm(double lon, double lat, double zone);

// The grid reference of a position in the current system, automatic zone
// (1 to 60; 180 E lies in zone 60):
// "31 E629352 N5803891" in UTM, "31U FJ 29352 03891" otherwise; an empty text
// when LatLonToUtm finds no projection.
std::string FormatUtmRef(double lon, double lat);

// Reads a grid reference of the current system (letter case, blanks and
// punctuation do not matter). True with lon and lat set when it is valid;
// false leaves them unchanged. Sets up "UTM" first when no grid is set up.
// A UTM reference is the zone (1 to 60, optionally with its band letter C to
// X), "E" and the easting's digits, "N" or "S" and the northing's digits,
// nothing more. A reference of either system that lies outside the zones'
// latitudes, 80 S to 84 N, is not valid. Every reference FormatUtmRef gives
// for a position in those latitudes reads back within a few metres of it:
// on a zone's edge meridian (a reference may reach a hair past the edge, as
// it is rounded to whole metres), in every row of the band X, and at 180 E.
bool ParseGridRef(std::string_view text, float& lon, float& lat);

// The largest grid-definition file read: a few lines of ellipsoid and
// projection numbers; 64 kB is far beyond any.
inline constexpr unsigned long long kGridDefinitionMaxBytes = 64ULL << 10;

namespace grids {
// The grid-definition reading of SetGridSystem on given file bytes (for
// tests and for SetGridSystem itself); false when the text fails.
bool ReadGridDefinition(std::string_view fileBytes);
// Recomputes e², e'², n and A'..E' from gEllipsoidA and gEllipsoidB.
void ComputeDerivedConstants();
}  // namespace grids
