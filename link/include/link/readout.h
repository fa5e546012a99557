// The read-out of the radio link window's profile cursor: what a receiver
// at one point of the last computed profile would see (distance, terrain
// height, clearance of the ray and its Fresnel ratio, elevation angle, the
// loss terms at unit B, the path loss, field strength and received levels),
// and the antenna gains and S-meter values that go with it. Composed from
// the results of the last link computation; the window only paints it.
// Also where a click on the profile puts the cursor and where its point lies
// on the maps.
#pragma once
#include <array>
#include <cstdint>
#include <string>

struct MapCorners;

struct LinkReadOut {
  // Texts by row and column. Row 0 holds the positions, row 1 the loss terms
  // (only at unit B, on the extra row) and row 2 always the last row, which
  // the box shows as its second row when it has no extra row.
  std::array<std::array<std::string, 5>, 3> cells;
  // The box's rows: 3 when the model had an urban or forest term or land
  // cover is on, else 2.
  int rows = 2;
  // Where the model's warning code starts in the path loss text (last row,
  // column 0); npos when it is not shown. It and a negative relative level
  // are painted in red.
  size_t warningAt = std::string::npos;
  bool relativeNegative = false;
  // The point had a path loss (the rest of the read-out was composed).
  bool loss = false;
  // The levels below were computed: the point had a path loss and the link
  // budget is known. Without a budget the last row says why instead.
  bool levels = false;
  // The antenna gains toward the point, nominal + pattern, one decimal:
  // A's in dBi and in dBd, then B's (an antenna of B's at the point, toward A).
  std::array<std::string, 4> gainLabels;
  int16_t sUnitsA = 0;    // the S-meters: A hearing B's transmitter at the point
  int16_t sUnitsB = 0;    // a receiver of B's at the point hearing A
  // What the map pictures' status line says at the point: the relative level
  // (last row, column 4) when the levels were computed, else nothing.
  std::string onMap;
};

// The read-out at profile point `point` (0 .. n of gProfile) of the link
// between the units in the net, with the field strength B's receiver needs
// (dBuV/m). Without a path loss to the point (or without a net) only the
// distance is given. Each text whose inputs are missing (a unit without a
// system) is left empty.
LinkReadOut ComposeLinkReadOut(int16_t unitA, int16_t unitB, int16_t net, int point, double requiredField__dbuvm);

// The profile point (0 .. n) a click on the profile puts the cursor on: the
// point nearest x (in points; halves away from zero) within 0 .. n, a value
// that is no number giving 0. With Shift alone the click goes to an end
// instead: unit A's (0) with the left button, unit B's (n) with any other or
// none.
int LinkCursorPoint(double x, int n, bool shiftAlone, bool leftButton);

// Where profile point `point` of n (n >= 1) lies on the maps: the fraction
// point / n of the straight line from A to B in degrees of longitude and
// latitude. When the map reaches past 180 degrees east, the western
// longitudes count on past it (+360); when it reaches past 180 degrees west,
// the eastern ones count back (-360).
struct LinkMapPoint {
  float lon = 0, lat = 0;
};
LinkMapPoint LinkPointOnMap(double lonA, double latA, double lonB, double latB, int point, int n,
                            const MapCorners& map);
