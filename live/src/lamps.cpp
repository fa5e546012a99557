/*
 * Turns one lamp operation into a LampChange holding the colour, visibility and off time to apply.
 * Only the fields a case assigns are set; the rest keep LampChange's own defaults.
 */
#include "live/lamps.h"

#include "platform/constants.h"

namespace live {

LampChange LampOpChange(LampOp op, double now, double offTime) {
  LampChange c;
  switch (op) {
    case LampOp::kShow:
      c.lampVisible = true;
      c.captionVisible = true;
      break;
    case LampOp::kLight:
      c.color = kLampLit;
      // kLight always restarts the full lit time, whereas kLightBrief leaves a later running
      // offTime alone.
      c.offTime = now + kLampLit__s;
      break;
    case LampOp::kLightBrief:
      c.color = kLampLit;
      // A longer lit time still running is kept.
      if (offTime <= now) c.offTime = now + kLampPulse__s;
      break;
    case LampOp::kClose:
      c.color = kLampClosed;
      c.lampVisible = false;
      c.captionVisible = false;
      c.offTime = 0;
      break;
    case LampOp::kHideKeep:
      c.color = kLampClosed;
      c.offTime = 0;
      break;
  }
  return c;
}

}  // namespace live
