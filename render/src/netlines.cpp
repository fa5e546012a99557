/*
 * Chooses how a link between two units is drawn. NetLineStatus grades one network's margin, or its
 * reach, against three threshold bytes. PairLineStatus combines those grades over the visible
 * networks, LinkLineStyleOf turns the resulting status into a style, and DrawLinkLine draws the
 * line with an optional dark edge beneath it.
 */
#include "render/netlines.h"

#include <algorithm>
#include <cmath>

#include "draw/canvas.h"
#include "draw/constants.h"
#include "render/lines.h"

namespace render {

namespace {
// Red goes in the low byte and blue in the high byte, so Rgb(255, 0, 0) is 0x0000FF.
constexpr int32_t Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }
}  // namespace

// Status 1, like any value not listed, takes the default style.
LinkLineStyle LinkLineStyleOf(int status) {
  switch (status) {
    case 2: return {2, Rgb(255, 0, 0), 1, Rgb(60, 0, 0), 3};
    case 3: return {2, Rgb(255, 255, 0), 1, Rgb(80, 60, 0), 3};
    case 4: return {2, Rgb(0, 255, 0), 1, Rgb(0, 60, 0), 3};
    case 5: return {0, Rgb(0, 255, 0), 1, Rgb(0, 60, 0), 3};
    case 6: return {0, Rgb(0, 255, 0), 2, Rgb(0, 60, 0), 4};
    default: return {0, Rgb(255, 0, 0), 2, Rgb(200, 0, 0), 3};
  }
}

int NetLineStatus(const NetRecord& net, uint8_t margin, uint8_t reach, const std::array<uint8_t, 3>& thresholds) {
  const bool red = thresholds[0] & kLinkThresholdOn, yellow = thresholds[1] & kLinkThresholdOn,
             green = thresholds[2] & kLinkThresholdOn;
  const int t1 = thresholds[0] & kLinkThresholdLevelMask, t2 = thresholds[1] & kLinkThresholdLevelMask;
  const int topology = net.topology & kNetTopologyMask;
  // Networks with a topology of 2 or more and at least one relay are graded by reach alone; for
  // example, reach 49 gives status 5.
  if (topology >= 2 && net.maxRelays >= 1) {
    if (reach != 0) return green ? std::max(4, reach - 44) : 0;
    return red ? 2 : 0;
  }
  const int m = margin;
  // For a margin under t1 with t1 = 20, margins 17 to 19 give status 2 and 16 or less give status
  // 1.
  if (m < t1) return red ? (m > t1 - 4 ? 2 : 1) : 0;
  if (m < t2) return yellow ? 3 : 0;
  // Green rises one step for every 3 above t2 and stops at 6; with t2 = 30, a margin of 33 gives 5
  // and 36 or more gives 6.
  return green ? std::min(6, 4 + (m - t2) / 3) : 0;
}

int PairLineStatus(const NetworkModel& m, const LinkMatrix& x, int16_t a, int16_t b,
                   const std::array<uint8_t, 3>& thresholds) {
  int status = 0;
  for (int16_t k = 1; k <= m.NetCount(); ++k) {
    const NetRecord& net = m.nets(k);
    if ((net.topology & kNetVisible) == 0 || !x.InRange(k, a, b)) continue;
    // The margin is read at (k, b, a) and the reach at (k, a, b); a margin of 0 adds nothing for
    // that network.
    const uint8_t margin = x(k, b, a);
    if (margin == 0) continue;
    const int s = NetLineStatus(net, margin, x(k, a, b), thresholds);
    // The first graded network sets the status; each later one keeps the smaller value, and a held
    // 0 is replaced by the next grade.
    status = status == 0 ? s : std::min(status, s);
  }
  return status;
}

void DrawLinkLine(forms::Canvas& c, double x1, double y1, double x2, double y2, int status, bool edges) {
  const LinkLineStyle s = LinkLineStyleOf(status);
  c.SetDrawStyle(forms::vbSolid);
  // The edge is drawn first so that the coloured line lies on top of it.
  if (edges) {
    c.SetDrawWidth(s.edgeWidth);
    DrawDashedLine(c, static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2), s.edgeColour);
  }
  c.SetDrawWidth(s.width);
  c.SetDrawStyle(s.drawStyle);
  DrawDashedLine(c, static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2), s.colour);
}

}  // namespace render
