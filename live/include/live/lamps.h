// The three status lamps of the main window (GPS, Tx, Rx) as the live inputs
// drive them: what each lamp operation changes. The main window applies the
// change to its shapes and captions; the polling timer turns a lamp whose off
// time has passed back to the idle colour.
#pragma once
#include <cstdint>
#include <optional>

#include "live/gps.h"

namespace live {

// Seconds a lamp stays lit, and the short pulse of a sentence that carried no
// fix.
inline constexpr double kLampLit__s = 1.0;
inline constexpr double kLampPulse__s = 0.2;

// What one lamp operation changes; an empty member stays as it is.
struct LampChange {
  std::optional<uint32_t> color;       // fill colour (platform/constants.h)
  std::optional<bool> lampVisible;
  std::optional<bool> captionVisible;
  std::optional<double> offTime;       // clock reading to go idle; 0 = not lit
};

// The change of operation op at clock now (seconds since midnight) for a lamp
// whose off time is offTime. A closed lamp forgets its off time, so it keeps
// the closed colour until it is lit again.
LampChange LampOpChange(LampOp op, double now, double offTime);

}  // namespace live
