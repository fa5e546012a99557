// The link lines of the network drawing: the status of a unit pair from the
// link-status matrix and the link thresholds, and how each status is drawn.
//
// Thresholds (gLinkThresholds, margins in dB + 50 like the matrix):
//   byte 0: bit 7 red lines on,    bits 0-6 the yellow threshold t1
//   byte 1: bit 7 yellow lines on, bits 0-6 the green threshold t2
//   byte 2: bit 7 green lines on,  bit 0 dark edge lines under the lines
//
// Statuses, 1 worst .. 6 best (0: no line):
//   status  style   colour        width  edge colour   edge width
//   1       solid   255,0,0       2      200,0,0       3
//   2       dotted  255,0,0       1      60,0,0        3
//   3       dotted  255,255,0     1      80,60,0       3
//   4       dotted  0,255,0       1      0,60,0        3
//   5       solid   0,255,0       1      0,60,0        3
//   6       solid   0,255,0       2      0,60,0        4
#pragma once
#include <array>
#include <cstdint>

#include "network/model.h"

namespace forms {
class Canvas;
}

namespace render {

struct LinkLineStyle {
  int drawStyle = 0;  // 0 solid, 2 dotted
  int32_t colour = 0;
  int width = 1;
  int32_t edgeColour = 0;
  int edgeWidth = 3;
};
// The style of a status 1..6 (other values give status 1's).
LinkLineStyle LinkLineStyleOf(int status);

// The status of a pair in one net from its margin entry m (not 0) and its
// reach entry r. A cluster with a relay limit of 1 or more goes by reach
// (green lines: 50 gives 6, 49 gives 5, below 4; no reach: red status 2);
// every other net by the margin against the thresholds: below t1 red (2 when
// within 4 of t1, else 1), from t1 to below t2 yellow (3), from t2 green
// (4 + a step per 3 dB, at most 6). A colour that is switched off gives 0.
int NetLineStatus(const NetRecord& net, uint8_t margin, uint8_t reach, const std::array<uint8_t, 3>& thresholds);

// The status of the pair a < b over the visible nets in index order: the
// first net's status, then the smaller of it and each next one (a 0 from a
// net with a margin entry makes it 0 until a later net gives a status).
int PairLineStatus(const NetworkModel& m, const LinkMatrix& x, int16_t a, int16_t b,
                   const std::array<uint8_t, 3>& thresholds);

// The line of a status between two points (DrawDashedLine, render/lines.h):
// solid edge line first when edges are on, then the line itself in its
// style, width and colour.
void DrawLinkLine(forms::Canvas& c, double x1, double y1, double x2, double y2, int status, bool edges);

}  // namespace render
