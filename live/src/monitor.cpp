/*
 * Keeps one text line per unit channel, with a wrapping change counter added to each new text, and
 * tests whether a saved monitor window placement can be used on the screen.
 */
#include "live/monitor.h"

#include <algorithm>

#include "platform/strings.h"

namespace live {

MonitorChannels::MonitorChannels(int highestUnit) {
  const int n = std::max(0, highestUnit);
  lines_.reserve(static_cast<size_t>(n) + 1);
  // Slot 0 is an empty line so that channel numbers index lines_ directly; channels 1..n start as
  // their padded number.
  lines_.emplace_back();
  for (int i = 1; i <= n; ++i) lines_.push_back(str::Pad(i, 4));
  counts_.assign(lines_.size(), 0);
}

bool MonitorChannels::Change(int channel, const std::string& text) {
  if (channel < 0 || static_cast<size_t>(channel) >= lines_.size()) return false;
  uint32_t& count = counts_[static_cast<size_t>(channel)];
  // The mask wraps the counter, so repeated changes never overflow it.
  count = (count + 1) & kMonitorCountMask;
  lines_[static_cast<size_t>(channel)] = text + std::to_string(count);
  return true;
}

bool MonitorPlacementUsable(double left, double top, double width, double height, double screenWidth,
                            double screenHeight) {
  return width > 0 && height > 0 && left >= 0 && top >= 0 && left < screenWidth && height < screenHeight;
}

}  // namespace live
