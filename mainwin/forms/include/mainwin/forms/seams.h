// What the main window calls in subsystems that come later (picture windows,
// map drawing, network dialogs, GPS and APRS input). Each owner fills its
// hooks at start-up; an empty hook is a step that is passed over.
#pragma once
#include <functional>
#include <string>

#include "mainwin/polltimer.h"

namespace forms {
class Form;
}

namespace mainwin {

struct MainSeams {
  // Picture windows.
  // ShowCursorInfo(gCursorLon, gCursorLat, False): the read-out at the map cursor.
  std::function<void()> showCursorInfo;
  std::function<bool(forms::Form& pic)> pictureIsNew;            // frmPic.PicIsNew
  // Map drawing and overlays.
  std::function<void()> clearMapOverlays;
  // Networks: the save dialog frmSaveNet, shown modal; it clears gBusy on cancel.
  std::function<void()> showSaveNetDialog;
  // Object editing is on (the object editor is closed with the tool windows).
  std::function<bool()> objectEditing;
  // Live input, closed by the close sequence in this order.
  std::function<void()> closeGpsFile;
  std::function<void()> closeComPort;
  std::function<void()> closeGpsUdpSocket;
  std::function<void()> stopSockets;
  // The steps of the polling timer that belong to other subsystems (the
  // splash animation, the lamps and the picture labels are the window's own).
  PollHooks poll;
  double* gpsTimes = nullptr;      // gGpsTimes of the GPS input
  bool* linkRefresh = nullptr;     // gLinkRefresh of the GPS input
};

MainSeams& Seams();

}  // namespace mainwin
