// What the live windows' tests share: a private settings store, a five-unit
// network, the GPS settings put back afterwards, recorded lamps and a file
// dialog that answers from the test.
#pragma once
#include <gtest/gtest.h>

#include <QPixmap>
#include <QWidget>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/forms/dialogs.h"
#include "core/globals.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/ui.h"
#include "forms/formcheck.h"
#include "forms/forms.h"
#include "live/gps.h"
#include "network/model.h"
#include "network/seams.h"
#include "platform/appdirs.h"
#include "platform/seams.h"
#include "qt_app.h"
#include "temp_dir.h"

// Gives each live-window test its own settings files in a temp folder and its own five-unit
// network model, and restores the GPS globals afterwards. Lamps, network drawings and file dialogs
// are answered by recording seams.
class LiveWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("KSV_REGISTRY", dir_.file("registry.ini").c_str(), 1);
    gSettingsPath = dir_.file("ksv.ini");
    appdirs::SetProgramFolder(dir_.path());
    // SwapModel trades model_ with the program's model; the second swap in TearDown puts the
    // original back.
    InitNetworkModel(model_, 1, 5, 1);
    SwapModel(model_);
    // The names carry a leading space and ten trailing spaces, yet the GPS window is expected to
    // list "Station 2".
    for (int u = 1; u <= 5; ++u) gUnits(u).name = " Station " + std::to_string(u) + std::string(10, ' ');
    // Taken before any GPS global is changed, so TearDown can restore each one.
    saved_ = {gGpsStatus, gGpsSerial, gGpsSpeed, gGpsUnit, gGpsTtl, gGpsLog, gGpsUdp, gLocalGpsHost,
              gGpsPort,   gLocalGpsPort, gGpsTx, gGpsDraw, gGpsPlay};
    gGpsStatus = 0;
    gBusy = 0;
    commondlg::DialogSeams d;
    // Always returns an answer, and its path is dialogAnswer. The tests treat an empty path as a
    // cancelled dialog.
    d.answer = [this](const commondlg::Request& r) -> std::optional<commondlg::Answer> {
      requests.push_back(r);
      commondlg::Answer a;
      a.path = dialogAnswer;
      return a;
    };
    dialogs_.emplace(commondlg::SetDialogSeams, d);
    live::LiveSeams ls;
    // Records each lamp call as lamp * 10 + op; the tests check only whether any call happened.
    ls.lamp = [this](int lamp, live::LampOp op) { lamps.push_back(lamp * 10 + static_cast<int>(op)); };
    ls.drawNetworks = [this](int mode) { drawn.push_back(mode); };
    live_.emplace(live::SetLiveSeams, ls);
    NetworkSeams net = CurrentNetworkSeams();
    net.clearMapOverlays = [this] { ++overlaysCleared; };
    network_.emplace(SetNetworkSeams, net);
  }
  // Unloads the windows and stops the GPS inputs while the test's settings still apply, and only
  // then restores the globals and the model.
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());
    for (const char* name : {"frmGPS", "frmDebug"}) {
      if (forms::Form* f = forms::FindForm(name)) f->Unload();
    }
    forms::DoEvents();
    gGpsStatus = 0;
    live::StartStopGps();
    gGpsStatus = saved_.status, gGpsSerial = saved_.serial, gGpsSpeed = saved_.speed, gGpsUnit = saved_.unit;
    gGpsTtl = saved_.ttl, gGpsLog = saved_.log, gGpsUdp = saved_.udp, gLocalGpsHost = saved_.host;
    gGpsPort = saved_.port, gLocalGpsPort = saved_.hostPort, gGpsTx = saved_.tx, gGpsDraw = saved_.draw;
    gGpsPlay = saved_.play;
    SwapModel(model_);
    appdirs::SetProgramFolder("");
    gSettingsPath.clear();
    ResetTaskState();
  }
  // Saves the window as a desktop shows it, title bar included, when
  // KSV_SCREENSHOT_DIR names a folder.
  static void Screenshot(forms::Form& f, const std::string& name) {
    if (const char* dir = std::getenv("KSV_SCREENSHOT_DIR"))
      formcheck::WithTitleBar(f).save(QString::fromStdString(std::string(dir) + "/" + name));
  }

  struct Saved {
    int32_t status;
    int16_t serial, speed, unit, ttl;
    std::string log, udp, host;
    int32_t port, hostPort;
    float tx, draw, play;
  } saved_{};
  TempDir dir_;
  NetworkModel model_;
  std::string dialogAnswer;
  std::vector<commondlg::Request> requests;
  std::vector<int> lamps, drawn;
  int overlaysCleared = 0;
  // These guards are not reset in TearDown, so the seams stay in place through its unloading and
  // StartStopGps and go only when the fixture is destroyed.
  std::optional<ksv::SeamGuard<commondlg::DialogSeams>> dialogs_;
  std::optional<ksv::SeamGuard<live::LiveSeams>> live_;
  std::optional<ksv::SeamGuard<NetworkSeams>> network_;
};
