// The live inputs in the main program: the poll timer, the status lamps, the
// timer's GPS, sharing and APRS steps, the inputs started at start-up and
// closed on exit, moved units sent to the other copies, the APRS path on the
// map pictures and the stations in the units' information labels, and the
// GPS options, APRS options and multicast monitor commands.
#include <string>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/optionbits.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/forms.h"
#include "live/aprs.h"
#include "live/aprsdraw.h"
#include "live/forms/frmAPRS.h"
#include "live/forms/frmDebug.h"
#include "live/forms/frmFox.h"
#include "live/forms/frmGPS.h"
#include "live/gps.h"
#include "live/lamps.h"
#include "live/sockets.h"
#include "mainwin/commands.h"
#include "mainwin/forms/frmMain.h"
#include "mainwin/forms/program.h"
#include "mainwin/forms/seams.h"
#include "mainwin/polltimer.h"
#include "network/seams.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "render/forms/mapdraw.h"
#include "render/forms/mapoverlays.h"
#include "render/forms/unitpress.h"
#include "skip.h"

using mainwin::Skip;

namespace {

// One lamp operation on the main window's status bar, its off time kept
// where the timer turns it idle.
void ApplyLamp(int lamp, live::LampOp op) {
  if (lamp < 0 || lamp > 2) return;
  const live::LampChange c = live::LampOpChange(op, Timer(), gLampOffTimes[lamp]);
  if (c.offTime) gLampOffTimes[lamp] = *c.offTime;
  if (!gMainForm) return;
  Skip([&] {
    if (c.color) gMainForm->Shape2[lamp].SetFillColor(static_cast<int32_t>(*c.color));
    if (c.lampVisible) gMainForm->Shape2[lamp].SetVisible(*c.lampVisible);
    if (c.captionVisible) gMainForm->Label3[lamp].SetVisible(*c.captionVisible);
  });
}

// The digipeater path on every map picture (not a stereo one), then the
// units of the path on top of it.
void ShowAprsPath(const live::AprsPath& path) {
  if ((gAprsMode & kAprsPathDisplay) == 0) return;
  for (frmPic* w : PictureWindows()) {
    if ((w->Pictype != 1 && w->Pictype != 2) || IsStereoPicture(*w)) continue;
    Skip([&] {
      live::DrawAprsPath(path, *w);
      if (w->Label1.Visible()) w->Label1.ZOrder(0);
    });
  }
  for (const live::AprsPathPoint& p : path) {
    if (p.slot > 0) Skip([&] { DrawUnits(static_cast<int16_t>(p.slot), 0); });
  }
}

}  // namespace

void WireLiveInputs(StartupSeams& h) {
  live::LiveSeams seams = live::CurrentLiveSeams();
  seams.lamp = [](int lamp, live::LampOp op) { ApplyLamp(lamp, op); };
  seams.drawUnits = [](int unit, int mode) { DrawUnits(static_cast<int16_t>(unit), static_cast<int16_t>(mode)); };
  seams.drawNetworks = [](int mode) { DrawNetworks(static_cast<int16_t>(mode)); };
  seams.monitorOpen = [] { return gMonitorOpen; };
  seams.monitorChange = [](int channel, const std::string& text) { MonitorChange(channel, text); };
  seams.doEvents = [] { forms::DoEvents(); };
  seams.aprsOpen = [] { return live::AprsConnected(); };
  seams.aprsPath = [](const live::AprsPath& path) { ShowAprsPath(path); };
  seams.setPollInterval = [](int ms) {
    if (gMainForm) gMainForm->Timer1.SetInterval(ms);
  };
  live::SetLiveSeams(std::move(seams));

  mainwin::PollSeams poll = mainwin::CurrentPollSeams();
  poll.replayAtEnd = [] { return live::ReplayAtEnd(); };
  poll.readReplayLine = [](std::string& line) { return live::ReadReplayLine(line); };
  poll.closeReplayFile = [] { live::CloseGpsLogFile(); };
  poll.parseNmeaSentence = [](const std::string& line) { live::ParseReplayedLine(line); };
  poll.readGpsInput = [] { return live::ReadGpsInput(); };
  poll.processGpsUdp = [] { return live::ProcessGpsUdp(); };
  poll.sendUnitPositionUdp = [](int unit) { live::SendUnitPositionUdp(unit); };
  poll.receiveAprs = [] { return live::ReceiveAprs(); };
  poll.gpsTimes = live::gGpsTimes;
  poll.linkRefresh = &live::gLinkRefresh;
  mainwin::SetPollSeams(std::move(poll));

  h.startPollTimer = [] { live::StartPollTimer(); };
  h.connectAprs = [] { live::ConnectAprs(); };
  h.startStopGps = [] {
    live::ReadLiveSettings();
    if (const std::string refusal = live::StartStopGps(); !refusal.empty()) MsgBoxU(refusal, vbExclamation);
  };

  mainwin::MainWindowSeams m = mainwin::CurrentMainWindowSeams();
  m.closeGpsFile = [] { live::CloseGpsLogFile(); };
  m.closeComPort = [] { live::CloseComPort(); };
  m.closeGpsUdpSocket = [] { live::CloseGpsUdpSocket(); };
  m.stopSockets = [] { live::StopSockets(); };
  mainwin::SetMainWindowSeams(std::move(m));

  // A unit placed by the user refreshes the links at the next timed redraw
  // and goes to the other copies when positions are shared.
  NetworkSeams network = CurrentNetworkSeams();
  network.unitMoved = [previous = network.unitMoved](int16_t unit) {
    if (previous) previous(unit);
    live::gLinkRefresh = true;
    if (gGpsStatus & kGpsShareUdp) live::SendUnitPositionUdp(unit);
  };
  SetNetworkSeams(std::move(network));

  mainwin::RegisterCommand("mnuGPS", [] { ShowGpsOptions(gMainForm); });
  mainwin::RegisterCommand("mnuMonitor", [] { ShowMonitor(gMainForm); });
  mainwin::RegisterCommand("mnuAPRS", [] { ShowAprsOptions(gMainForm); });

  // A unit's information label shows what its station sent.
  UnitPressSeams press = CurrentUnitPressSeams();
  press.aprsText = [](const std::string& name) { return live::AprsInfoForName(name); };
  SetUnitPressSeams(std::move(press));
  // Direction finding on the active 2-D picture window; what this opening
  // drew is offered to keep when the window closes.
  mainwin::RegisterCommand("mnuFox", [] {
    frmPic* pic = AsPicture(ActiveChildWindow());
    gPic = pic;
    if (!pic || pic->Pictype < 1 || pic->Pictype > 2) return;
    forms::FormRef<frmPic> ref(pic);
    ShowFoxWindow(gMainForm, *pic);
    if (frmPic* alive = ref.get())
      Skip([&] {
        if (ChooseOutputPicture(alive->Picture1, Translate("richting"))) ClearMapOverlays();
      });
    gBusy = 0;
  });
}
