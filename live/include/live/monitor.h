// The multicast channel monitor's content: one line per channel (unit index;
// channel 0 for index 0000 and for lines without an index) with the last
// line received and a count of lines, kept modulo 2^20.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/windowplace.h"

namespace live {

inline constexpr uint32_t kMonitorCountMask = 0xFFFFF;  // counts wrap after 1048575

class MonitorChannels {
 public:
  // Channels 0 .. highestUnit, every line empty except the unit indexes
  // ("0001", "0002", ...), every count 0.
  explicit MonitorChannels(int highestUnit);
  // Counts one line for the channel and shows text followed by the count;
  // false (nothing changed) for a channel without a line.
  bool Change(int channel, const std::string& text);
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  std::vector<uint32_t> counts_;
};

// The saved placement of the monitor (twips) is used only when it is
// plausible: width and height above 0, left and top not negative, left less
// than the screen's width and height less than the screen's height.
bool MonitorPlacementUsable(double left, double top, double width, double height, double screenWidth,
                            double screenHeight);

// Where the monitor opens without a usable saved placement (twips): the
// first place every window without a place of its own takes
// (windowplace::FirstPosition).
using MonitorPosition = windowplace::Position;
inline constexpr double kMonitorInset = windowplace::kFirstInset;
inline MonitorPosition MonitorFirstPosition(double areaLeft, double areaTop, double width, double height,
                                            double screenWidth, double screenHeight) {
  return windowplace::FirstPosition(areaLeft, areaTop, width, height, screenWidth, screenHeight);
}

}  // namespace live
