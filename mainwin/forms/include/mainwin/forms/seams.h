// What the main window calls in subsystems that come later (picture windows,
// map drawing, network dialogs, GPS and APRS input). Each owner fills its
// members at start-up (copy CurrentMainWindowSeams, fill in,
// SetMainWindowSeams); an empty member is a step that is passed over. The
// steps of the polling timer that belong to other subsystems are PollSeams
// (mainwin/polltimer.h).
#pragma once
#include <functional>
#include <string>


namespace forms {
class Form;
}

namespace mainwin {

struct MainWindowSeams {
  // Picture windows.
  // ShowCursorInfo(gCursorLon, gCursorLat, False): the read-out at the map cursor.
  std::function<void()> showCursorInfo;
  std::function<bool(forms::Form& pic)> pictureIsNew;            // frmPic.PicIsNew
  // Map drawing and overlays.
  std::function<void()> clearMapOverlays;
  // Windows of the picture and network commands that later parts provide.
  // The picture properties dialog frmPicPro, modal; it leaves gBusy above 0
  // when its draw button was used (default: for a new picture accepted with
  // the map's own settings, gBusy = 1; for the active picture nothing chosen,
  // gBusy = 0, so no picture changes).
  std::function<void()> showPictureProperties;
  // The 3-D view parameters frm3Dpic, modal (default: nothing).
  std::function<void()> show3DParameters;
  // The calibration dialog frmCustom, modeless (default: nothing).
  std::function<void()> showCalibration;
  // The new network's sizes, frmNewNet, modal; it clears gBusy on a cancel,
  // and no new network is made then (default: the sizes of the network in
  // memory).
  std::function<void()> showNewNetDialog;
  // Networks: the save dialog frmSaveNet, shown modal; it clears gBusy on cancel.
  std::function<void()> showSaveNetDialog;
  // Object editing is on (the object editor is closed with the tool windows).
  std::function<bool()> objectEditing;
  // Live input, closed by the close sequence in this order.
  std::function<void()> closeGpsFile;
  std::function<void()> closeComPort;
  std::function<void()> closeGpsUdpSocket;
  std::function<void()> stopSockets;
};

// Installs a set and returns the one it replaces.
MainWindowSeams SetMainWindowSeams(MainWindowSeams seams);
// The installed set.
const MainWindowSeams& CurrentMainWindowSeams();

}  // namespace mainwin
