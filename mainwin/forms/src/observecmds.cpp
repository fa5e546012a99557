// The observation views and the flight player on the main window's menu.
#include "mainwin/forms/observecmds.h"

#include "imagery/forms/observeviews.h"
#include "mainwin/commands.h"

namespace {
// The rate every flight is played at, frames per second.
constexpr double kFlightPlayRate = 3.0;
}  // namespace

void WireObservationViews() {
  InstallObservationViews();
  mainwin::RegisterCommand("mnuViewFlight", [] { PlayFlight(kFlightPlayRate); });
}
