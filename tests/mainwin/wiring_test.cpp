// The assembled program's wiring, seen through one start-up under the
// offscreen platform: a network named on the command line opens, the
// recent-file list reaches the File menu and the caption, the grid system of
// the settings makes the position texts, the land-cover tables are filled,
// and the network, terrain and task frame reach each other through the seams
// the program installs.
#include <QApplication>
#include <QMdiSubWindow>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "program_env.h"
#include "core/calcbind.h"
#include "core/forms/dialogs.h"
#include "core/forms/msgbox.h"
#include "core/globals.h"
#include "core/grids.h"
#include "core/mapcentre.h"
#include "core/postext.h"
#include "core/recent.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/startup_settings.h"
#include "core/task.h"
#include "core/unzip.h"
#include "forms/msgbox.h"
#include "imagery/mergeops.h"
#include "mainwin/forms/frmMain.h"
#include "mainwin/forms/program.h"
#include "mainwin/forms/seams.h"
#include "network/model.h"
#include "network/netio.h"
#include "network/queries.h"
#include "network/savenet.h"
#include "network/seams.h"
#include "network/forms/frmCSV.h"
#include "linkforms/frmAntenna.h"
#include "linkforms/frmLink.h"
#include "coverage/forms/frmBestSites.h"
#include "coverage/forms/frmCombine.h"
#include "coverage/forms/frmInterference.h"
#include "coverage/visual.h"
#include "linkforms/frmSunit.h"
#include "linkforms/observeview.h"
#include "imagery/forms/frmAnimate.h"
#include "core/helpers.h"
#include "platform/seams.h"
#include "linkdraw/profiledraw.h"
#include "mainwin/commands.h"
#include "mainwin/menutable.h"
#include "mainwin/polltimer.h"
#include "mainwin/toolbar.h"
#include "live/forms/frmDebug.h"
#include "live/forms/frmFox.h"
#include "live/forms/frmGPS.h"
#include "live/gps.h"
#include "live/lamps.h"
#include "platform/constants.h"
#include "common/queued_input.h"
#include "common/seam_listing.h"
#include "coverage/combinedsetup.h"
#include "coverage/engines.h"
#include "coverage/interference.h"
#include "link/antenna.h"
#include "link/profile.h"
#include "network/ordering.h"
#include "terrain/forms/frmGrid.h"
#include "../live/free_port.h"
#include "render/seams.h"
#include "render/forms/mapoverlays.h"
#include "network/forms/editorseams.h"
#include "network/forms/frmNet.h"
#include "network/forms/frmUnit.h"
#include "picture/companions.h"
#include "picture/outputchoice.h"
#include "picture/sigraster.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "render/colorfile.h"
#include "render/palette.h"
#include "platform/appdirs.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/seams.h"
#include "terrain/grid.h"
#include "terrain/forms/frmMapPro.h"
#include "terrain/mapfile.h"
#include "terrain/maphistory.h"
#include "terrain/landcover.h"
#include "terrain/profile.h"
#include "terrain/seams.h"

namespace fs = std::filesystem;

namespace {
fs::path gDir;
std::string gCommandNet;
std::vector<std::string> gMessages;

// What the start-up left behind, taken before any test runs: the tests that
// save networks change the current network and the recent files.
struct StartUpState {
  std::string netFile, firstUnitName, lastProject, firstRecent, firstMenuCaption, caption,
      recentCaption;
  bool firstMenuVisible = false;
  std::vector<std::string> messages;
  // The cursor read-out and the elevation grid window at the map centre.
  float mapLon = 0, mapLat = 0, cursorLon = 0, cursorLat = 0;
  std::string readout, gridLocator;
  bool gridShown = false;
};
StartUpState gAtStartUp;

// A network of the default size whose first unit carries the given name.
void SaveNamedNetwork(const std::string& path, const std::string& unitName) {
  InitNetwork(kDefaultNets, kDefaultUnits, kDefaultSystems);
  gUnits(1).name = FixedText(unitName, kUnitNameLen);
  gUnits(1).lat = 52.1f;
  gUnits(1).lon = 5.2f;
  // No map: a map the network named and that is not there would be said at
  // start-up (an earlier test, or repetition, may leave a map name).
  gMapFile.clear();
  ASSERT_TRUE(SaveNetwork(path)) << path;
}

// The map of the network's area held, as a map built or loaded leaves it:
// its corners from the map record (the commands that compute on a map have
// one; the blank grid of a network opened without its map has none).
void HoldTheMapOfTheArea() {
  ComputeMapCorners(gMap);
  ASSERT_TRUE(GridIsMap());
}

// The settings a network opened without its map may reach, put back when the
// test ends: land cover and the elevation files (nothing is downloaded) and
// the heights' source; the closing of the network before saves nothing.
class NoMapSettings {
 public:
  NoMapSettings()
      : landCover_(gUseLandCover),
        srtmInternet_(gSrtmInternet),
        lcvInternet_(gLcvInternet),
        srtmUse_(gSrtmUse),
        guard_(mainwin::SetMainWindowSeams, Quiet()) {
    gUseLandCover = false;
    gSrtmInternet = 2;
    gLcvInternet = 2;
    gSrtmUse = 0;
  }
  ~NoMapSettings() {
    gUseLandCover = landCover_;
    gSrtmInternet = srtmInternet_;
    gLcvInternet = lcvInternet_;
    gSrtmUse = srtmUse_;
  }

 private:
  static mainwin::MainWindowSeams Quiet() {
    mainwin::MainWindowSeams s = mainwin::CurrentMainWindowSeams();
    s.showSaveNetDialog = [] {};
    s.showNewNetDialog = [] {};
    return s;
  }
  bool landCover_;
  int16_t srtmInternet_, lcvInternet_, srtmUse_;
  ksv::SeamGuard<mainwin::MainWindowSeams> guard_;
};

// Saves as net a network of two units in the Great Basin that names the map
// "verloren.map", which is nowhere, and opens it as its recent-file entry
// does: "Kaart niet gevonden" is said and the network stands on the blank
// grid, no map held.
void OpenANetworkWithoutItsMap(const std::string& net) {
  InitNetwork(kDefaultNets, kDefaultUnits, kDefaultSystems);
  gUnits(1).name = FixedText("Noord", kUnitNameLen);
  gUnits(1).lat = 39.2f;
  gUnits(1).lon = -114.4f;
  gUnits(2).name = FixedText("Zuid", kUnitNameLen);
  gUnits(2).lat = 38.9f;
  gUnits(2).lon = -114.1f;
  gMapFile = "verloren.map";
  ASSERT_TRUE(SaveNetwork(net));
  gNetFile = gCommandNet;  // another network open: the recent entry opens this one
  for (auto& f : gRecentFiles) f.clear();
  gRecentFiles[0] = net;
  gNetChanged = 0;
  gMessages.clear();
  gMainForm->mnuFileMRU[0].Click();
  forms::DoEvents();
  ASSERT_EQ(gNetFile, net);
  ASSERT_EQ(gMessages.size(), 1u);
  ASSERT_EQ(gMessages[0].rfind("Kaart niet gevonden: verloren.map", 0), 0u) << gMessages[0];
  ASSERT_FALSE(GridIsMap());
  gMessages.clear();
}

// Declining the map drawing that a command asks for before its dialog: the
// dialog (by its form name) never opens and no picture is drawn.
void ExpectDecliningTheMapOpensNothing(const std::string& command, const char* form) {
  bool seen = false;
  QTimer::singleShot(0, [&seen, form] {
    forms::Form* f = forms::FindForm(form);
    if (!f || !f->IsLoaded()) return;
    seen = true;
    f->Unload();
  });
  {
    ksv::SeamGuard<forms::MessageBoxSeams> no(forms::SetMessageBoxSeams,
                                              {[](const std::string&, int, const std::string&) { return 7; }});
    gMainForm->RunCommand(command);
  }
  forms::DoEvents();
  EXPECT_FALSE(seen);
  EXPECT_EQ(gPic, nullptr);
}

// A command that computes over the map, and the form (by name) of its dialog.
struct MapCommand {
  std::string command;
  const char* form;
};

// The commands over the map that need no picture window.
std::vector<MapCommand> CommandsOverTheMap() {
  return {{mainwin::CommandKey("mnuCov", 0), "frmCoverage"},
          {mainwin::CommandKey("mnuVisualCoverage", -1), "frmVisual"},
          {mainwin::CommandKey("mnuCov", 3), "frmFresnel"},
          {"mnuStrat", "frmStrat"},
          {"mnuContour", "frmContour"}};
}

// Runs a command over the map while no map is held: it says that nothing is
// computed until a map is there (NoMapText, alone), its dialog never opens
// (a dialog that opens all the same is closed at once) and no profile runs
// over the grid.
void ExpectNothingComputed(const std::string& command, const char* form) {
  SCOPED_TRACE(command);
  bool opened = false;
  QTimer closer;
  closer.setInterval(10);
  QObject::connect(&closer, &QTimer::timeout, [&opened, form] {
    forms::Form* f = forms::FindForm(form);
    if (!f || !f->IsLoaded()) return;
    opened = true;
    f->Unload();
  });
  closer.start();
  gMessages.clear();
  gMainForm->RunCommand(command);
  forms::DoEvents();
  closer.stop();
  EXPECT_EQ(gMessages, std::vector<std::string>{NoMapText()});
  EXPECT_FALSE(opened);
  EXPECT_FALSE(GridIsMap());
  EXPECT_EQ(ExtractGridProfile(1, 2), 0);
}

// Runs a command and closes its dialog with Escape once it shows (a map
// drawing runs events first, so the closer waits for the dialog). True when
// the dialog showed over the main window with the caption (any caption when
// null).
bool OpensOverTheMainWindow(const std::string& command, const char* form, const char* caption) {
  bool seen = false;
  QTimer closer;
  closer.setInterval(20);
  QObject::connect(&closer, &QTimer::timeout, [&seen, &closer, form, caption] {
    forms::Form* f = forms::FindForm(form);
    if (!f || !f->IsLoaded() || !f->Visible()) return;
    closer.stop();
    seen = f->Owner() == gMainForm && (!caption || f->Caption() == caption);
    int key = forms::vbKeyEscape;
    f->Form_KeyDown(key, 0);
  });
  closer.start();
  gMainForm->RunCommand(command);
  return seen;
}

// A map picture window of 300 x 200 pixels in one colour over 5.0 .. 5.6 E
// and 52.0 .. 52.3 N, with what `draw` adds before it is set; nullptr when
// none opens.
frmPic* OpenMapPicture(const std::function<void(frmPic&)>& draw = {}) {
  frmPic* pic = OpenPicWindow("", -1, false);
  if (!pic) return nullptr;
  pic->Picture1.Move(0, 0, 300, 200);
  pic->Picture1.SetVisible(true);
  pic->Picture1.Line(0, 0, 299, 199, forms::RGB(236, 232, 214), "BF");
  if (draw) draw(*pic);
  pic->PicSet();
  pic->SetGeo({1, {5.0f, 5.6f, 5.6f, 5.0f}, {52.3f, 52.3f, 52.0f, 52.0f}});
  return pic;
}

}  // namespace

class ProgramWiring : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A repetition of the suite goes on with the program as it was started:
    // one main window, its start-up seen once. Its folder goes at the end.
    if (gMainForm) return;
    gDir = mainwintest::PrepareProgramRun("wiring");
    std::atexit([] { fs::remove_all(gDir); });
    // The program's own installs, for the whole suite.
    forms::SetMessageBoxSeams({[](const std::string& text, int style, const std::string&) {
      gMessages.push_back(text);
      return forms::DefaultButtonResult(style);
    }});
    InstallMessageBoxPresenter();
    commondlg::SetDialogSeams(
        {[](const commondlg::Request&) -> std::optional<commondlg::Answer> { return std::nullopt; }});
    // The stored grid system and two networks: the one named on the command
    // line, and the last project, which the command line takes precedence over.
    SaveSettingValue("Coor", "UTM");
    // The colour file of the program folder gives the signal colours.
    render::ColorFileContent colours;
    for (int i = 0; i < 12; ++i) colours.colors[i] = forms::RGB(7 * i, 100, 200 - i);
    ASSERT_TRUE(render::SaveColorFile((gDir / "prog" / "colors.dat").string(), colours, 1).saved);
    gColorFile2.clear();
    gCommandNet = (gDir / "Cmd Line.net").string();
    SaveNamedNetwork(gCommandNet, "CmdUnit");
    SaveNamedNetwork((gDir / "last.net").string(), "LastUnit");
    for (auto& f : gRecentFiles) f.clear();
    gNetFile.clear();
    gMessages.clear();
    ASSERT_NO_FATAL_FAILURE(mainwintest::StartMainProgram(gCommandNet));
    gAtStartUp = {gNetFile,
                  gUnits(1).name.substr(0, 7),
                  GetSettingValue("LastProject", ""),
                  gRecentFiles[0],
                  gMainForm->mnuFileMRU[0].Caption(),
                  gMainForm->Caption(),
                  RecentMainCaption(),
                  gMainForm->mnuFileMRU[0].Visible(),
                  gMessages};
    gAtStartUp.mapLon = gMap.lon;
    gAtStartUp.mapLat = gMap.lat;
    gAtStartUp.cursorLon = gCursorLon;
    gAtStartUp.cursorLat = gCursorLat;
    gAtStartUp.readout = gMainForm->Label1.Caption();
    if (auto* grid = dynamic_cast<frmGrid*>(forms::FindForm("frmGrid"))) {
      gAtStartUp.gridShown = grid->Visible();
      gAtStartUp.gridLocator = grid->Label4.Caption();
    }
  }
};

TEST_F(ProgramWiring, CommandLineNetworkOpens) {
  ASSERT_NE(gMainForm, nullptr);
  EXPECT_TRUE(gAtStartUp.messages.empty()) << gAtStartUp.messages.front();
  EXPECT_EQ(gAtStartUp.netFile, gCommandNet);
  EXPECT_EQ(gAtStartUp.firstUnitName, "CmdUnit");
  // The name as the file system spells it; paths resolve in any letter case.
  EXPECT_EQ(gAtStartUp.lastProject, gCommandNet);
  // For a look at the real program: the network, kept where screenshots go.
  if (const char* dir = std::getenv("KSV_SCREENSHOT_DIR"))
    fs::copy_file(gCommandNet, fs::path(dir) / "Cmd Line.net", fs::copy_options::overwrite_existing);
}

TEST_F(ProgramWiring, OpenedNetworkHeadsTheRecentFilesInMenuAndCaption) {
  EXPECT_EQ(gAtStartUp.firstRecent, gCommandNet);
  EXPECT_TRUE(gAtStartUp.firstMenuVisible);
  EXPECT_EQ(gAtStartUp.firstMenuCaption, "&1 Cmd Line.net");
  EXPECT_EQ(gAtStartUp.caption, gAtStartUp.recentCaption);
  EXPECT_NE(gAtStartUp.caption.find("Cmd Line.net"), std::string::npos);
  // A network saved now goes through the same list to the menu, ahead of
  // the one that headed it.
  const std::string head = gMainForm->mnuFileMRU[0].Caption();
  ASSERT_EQ(head.rfind("&1 ", 0), 0u) << head;
  const std::string other = (gDir / "Third.net").string();
  ASSERT_TRUE(SaveNetwork(other));
  EXPECT_EQ(gMainForm->mnuFileMRU[0].Caption(), "&1 Third.net");
  if (head != "&1 Third.net") {
    EXPECT_EQ(gMainForm->mnuFileMRU[1].Caption(), "&2 " + head.substr(3));
  }
  EXPECT_EQ(gMainForm->Caption(), RecentMainCaption());
  EXPECT_NE(gMainForm->Caption().find("Third.net"), std::string::npos);
  // Recent files read from the settings (existing files only) reach the menu too.
  SaveSettingValue("Previous0", (gDir / "Last.net").string());
  ReadSourceAndRecentSettings();
  EXPECT_EQ(gRecentFiles[0], (gDir / "last.net").string());  // as the file system spells it
  EXPECT_EQ(gMainForm->mnuFileMRU[0].Caption(), "&1 last.net");
  EXPECT_TRUE(gMainForm->mnuFileMRU[0].Visible());
}

TEST_F(ProgramWiring, CsvSaveAsksTheSeparatorInItsWindow) {
  int shown = 0;
  QTimer::singleShot(0, [&] {
    forms::Form* f = forms::FindForm("frmCSV");
    if (!f) return;
    ++shown;
    auto& csv = static_cast<frmCSV&>(*f);
    csv.Option1[1].SetValue(true);  // ";"
    csv.Command1.SetValue(true);    // OK
  });
  const std::string path = (gDir / "set.csv").string();
  ASSERT_TRUE(SaveNetwork(path));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(gNetSaveType, ";");
  std::string bytes;
  ASSERT_TRUE(paths::ReadFileBytes(path, bytes, 1ULL << 30));
  EXPECT_NE(bytes.find(';'), std::string::npos);
}

TEST_F(ProgramWiring, StoredGridSystemMakesThePositionTexts) {
  EXPECT_EQ(gGridSystem, "UTM");
  EXPECT_EQ(FormatLocator(4.9f, 52.37f).substr(0, 4), "31 E");
}

TEST_F(ProgramWiring, LandCoverTablesAreFilledAtStartUp) {
  int named = 0;
  for (int i = 0; i < 15; ++i)
    if (!gLandCoverNames[static_cast<size_t>(i)].empty()) ++named;
  EXPECT_GT(named, 0);
}

TEST_F(ProgramWiring, PositionPickersUseTheMapBeingEdited) {
  gMapEdit.lon = 5.25f;
  gMapEdit.lat = 51.5f;
  float lon = 0, lat = 0;
  GetMapEditCentre(lon, lat);
  EXPECT_EQ(lon, 5.25f);
  EXPECT_EQ(lat, 51.5f);
  SetMapEditCentre(-3.5f, 40.25f);
  EXPECT_EQ(gMapEdit.lon, -3.5f);
  EXPECT_EQ(gMapEdit.lat, 40.25f);
}

TEST_F(ProgramWiring, NetworkModelSelectorIsTheRadioLinksOwn) {
  EXPECT_EQ(&LinkModelSelector(), &gLink.ModelMode);
  gLink.ModelMode = 2;
  EXPECT_EQ(LinkModelSelector(), 2);
  LinkModelSelector() = 0;
}

TEST_F(ProgramWiring, TaskFrameScalesByTheElevationGrid) {
  const TaskSeams& ui = CurrentTaskSeams();
  ASSERT_TRUE(ui.gridColumns && ui.gridRows);
  EXPECT_EQ(ui.gridColumns(), gElevGrid.UBound1());
  EXPECT_EQ(ui.gridRows(), gElevGrid.UBound2());
  EXPECT_GT(ui.gridColumns(), 0);
}

TEST_F(ProgramWiring, SeamsWithATargetAreFilledAndTheOthersStayEmpty) {
  const NetworkSeams& network = CurrentNetworkSeams();
  EXPECT_TRUE(network.linkModelSelector);
  EXPECT_TRUE(network.mainWindow);
  EXPECT_TRUE(network.screen);
  EXPECT_TRUE(network.getClipboardText);
  EXPECT_TRUE(network.setClipboardText);
  EXPECT_TRUE(network.busyPointer);
  EXPECT_TRUE(mainwin::CurrentPollSeams().closeIdleTileFiles);
  EXPECT_TRUE(network.showCsvSeparatorDialog);  // the CSV set's separator window
  EXPECT_TRUE(CurrentUnzipSeams().askPassword);  // the password box
  EXPECT_TRUE(CurrentTerrainSeams().enableMapHistoryCommands);
  EXPECT_TRUE(CurrentRecentFilesSeams().setMenuItem);
  // The map drawing: palettes after every map, the overlays' clearing.
  EXPECT_TRUE(CurrentTerrainSeams().buildElevationPalette);
  EXPECT_TRUE(network.clearMapOverlays);
  EXPECT_TRUE(mainwin::CurrentMainWindowSeams().clearMapOverlays);
  // The network on the maps: the unit marks and the networks, from the
  // network model and the timer; Escape clears the selection too.
  EXPECT_TRUE(network.drawUnits);
  EXPECT_TRUE(network.drawNetworks);
  EXPECT_TRUE(mainwin::CurrentPollSeams().drawUnits);
  EXPECT_TRUE(mainwin::CurrentPollSeams().drawNetworks);
  EXPECT_TRUE(CurrentPictureFormsSeams().clearMapOverlays);
  for (const char* key : {"mnuShowNet(0)", "mnuShowNet(1)", "mnuShowNet(2)", "mnuViewHideNet"})
    EXPECT_TRUE(mainwin::FindCommand(key)) << key;
  // The combined coverage dialog over the active picture window.
  EXPECT_TRUE(mainwin::FindCommand("mnuCov(1)"));
  // The interference coverage dialog over the active picture window.
  EXPECT_TRUE(mainwin::FindCommand("mnuCov(2)"));
  // The matrix's profiles and margins come from the radio link.
  EXPECT_TRUE(CurrentRenderSeams().gridProfile);
  EXPECT_TRUE(CurrentRenderSeams().linkMargin);
  EXPECT_TRUE(CurrentRenderSeams().linkMatrixStarts);
  // A new network resets the combined coverage's start values.
  EXPECT_TRUE(network.newNetworkDefaults);
  // A network file's own area colour, and the coverage units that follow
  // reordered stations.
  EXPECT_TRUE(network.coverageColorRead);
  EXPECT_TRUE(seamlisting::IsInstalled(network.unitsRenumbered));
  // Live positions: a moved unit is sent.
  EXPECT_TRUE(network.unitMoved);
}

TEST_F(ProgramWiring, LiveInputsReachTheMainWindow) {
  ASSERT_NE(gMainForm, nullptr);
  // The poll timer runs at 200 ms from the start-up on.
  EXPECT_EQ(gMainForm->Timer1.Interval(), 200);
  const mainwin::PollSeams& poll = mainwin::CurrentPollSeams();
  EXPECT_TRUE(poll.readGpsInput && poll.processGpsUdp && poll.sendUnitPositionUdp);
  EXPECT_TRUE(poll.replayAtEnd && poll.readReplayLine && poll.closeReplayFile && poll.parseNmeaSentence);
  EXPECT_EQ(poll.gpsTimes, live::gGpsTimes);
  EXPECT_EQ(poll.linkRefresh, &live::gLinkRefresh);
  const mainwin::MainWindowSeams& m = mainwin::CurrentMainWindowSeams();
  EXPECT_TRUE(m.closeGpsFile && m.closeComPort && m.closeGpsUdpSocket && m.stopSockets);
  // The GPS options open modally over the main window; cancelled, they
  // leave the settings.
  const int32_t statusBefore = gGpsStatus;
  bool gpsSeen = false;
  QTimer::singleShot(0, [&gpsSeen] {
    auto* f = dynamic_cast<frmGPS*>(forms::FindForm("frmGPS"));
    if (!f || !f->Visible()) return;
    gpsSeen = f->Owner() == gMainForm;
    f->Command3.Click();  // "Annuleren"
  });
  gMainForm->RunCommand("mnuGPS");
  EXPECT_TRUE(gpsSeen);
  EXPECT_EQ(gGpsStatus, statusBefore);
  forms::DoEvents();
  // The lamps of the status bar.
  const live::LiveSeams& seams = live::CurrentLiveSeams();
  ASSERT_TRUE(seams.lamp);
  seams.lamp(live::kLampTx, live::LampOp::kShow);
  seams.lamp(live::kLampTx, live::LampOp::kLight);
  EXPECT_TRUE(gMainForm->Shape2[1].Visible());
  EXPECT_TRUE(gMainForm->Label3[1].Visible());
  EXPECT_EQ(gMainForm->Shape2[1].FillColor(), static_cast<int32_t>(kLampLit));
  EXPECT_GT(gLampOffTimes[1], 0);
  seams.lamp(live::kLampTx, live::LampOp::kClose);
  EXPECT_FALSE(gMainForm->Shape2[1].Visible());
  EXPECT_FALSE(gMainForm->Label3[1].Visible());
  EXPECT_EQ(gMainForm->Shape2[1].FillColor(), static_cast<int32_t>(kLampClosed));
  EXPECT_EQ(gLampOffTimes[1], 0);
  // The monitor: one at most, received lines shown in it.
  gMainForm->RunCommand("mnuMonitor");
  gMainForm->RunCommand("mnuMonitor");
  int monitors = 0;
  for (forms::Form* f : forms::Forms()) monitors += f->Name() == "frmDebug";
  EXPECT_EQ(monitors, 1);
  EXPECT_TRUE(gMonitorOpen);
  ASSERT_TRUE(seams.monitorOpen && seams.monitorOpen());
  seams.monitorChange(1, "0001 x ");
  auto* monitor = dynamic_cast<frmDebug*>(forms::FindForm("frmDebug"));
  ASSERT_NE(monitor, nullptr);
  EXPECT_EQ(monitor->List1.List(1), "0001 x 1");
  monitor->Unload();
  forms::DoEvents();
  EXPECT_FALSE(gMonitorOpen);
  // A unit the user places goes to the other copies while positions are
  // shared; here our own socket is the other copy.
  const int32_t status = gGpsStatus;
  const std::string udp = gGpsUdp;
  const int32_t port = gGpsPort;
  gGpsUdp = "127.0.0.1";
  gGpsPort = FreePort(SOCK_DGRAM);
  gGpsStatus = kGpsShareUdp;
  live::StartStopGps();
  ASSERT_GE(live::gUdpSocket, 0);
  gCurUnit = 1;
  live::gLinkRefresh = false;
  SetUnitPosition(4.5f, 52.25f);
  EXPECT_TRUE(live::gLinkRefresh);
  std::string line;
  for (int i = 0; i < 500 && (line = live::ReceiveUdpLine()).empty(); ++i) usleep(2000);
  EXPECT_EQ(line.substr(0, 4), "0001");
  gGpsStatus = 0;
  live::StartStopGps();
  EXPECT_EQ(live::gUdpSocket, -1);
  gGpsStatus = status;
  gGpsUdp = udp;
  gGpsPort = port;
}

TEST_F(ProgramWiring, ASignalRasterInSUnitsReadsTheRadioLinksSMeter) {
  // The program's S-meter, relative to the receiver's threshold, 3 dB per
  // S-unit at and above 30 MHz: S9 lies 8 x 3 = 24 dB above the threshold.
  const std::array<float, 4> su = {gSU1, gSU2, gSU3, gSU4};
  gSU1 = 0;
  gSU2 = 6;
  gSU3 = 0;
  gSU4 = 3;
  picture::gSigHeader = {};
  picture::gSigHeader.LevelUnit = 0;
  picture::gSigHeader.RefLevel = 20;
  picture::gSigHeader.FreqMHz = 145;
  picture::gSigHeader.GridW = 1;
  picture::gSigHeader.GridH = 1;
  picture::gSigHeader.CellSize = 10;
  picture::SigGrid grid(1, 1, picture::kSigUnreached);
  grid.Set(0, 0, 50);   // 15 dB above the threshold, 9 dB (3 S-units) below S9: S6
  grid.Set(1, 0, -90);  // 29 dB: S9 + 5 dB counts as S9+10
  picture::SigRaster raster;
  raster.SetSig(grid);
  picture::gSigHeader = {};
  EXPECT_EQ(raster.CurSig(5, 5), "6S-Unit");
  EXPECT_EQ(raster.CurSig(15, 5), "10S-Unit");
  EXPECT_EQ(raster.CurSig(5, 15), "");  // no value there
  gSU1 = su[0];
  gSU2 = su[1];
  gSU3 = su[2];
  gSU4 = su[3];
}

TEST_F(ProgramWiring, PictureOpensFromTheMenuWithCursorReadOut) {
  // A saved coverage picture: a map picture with its companions and signal grid.
  frmPic* made = OpenMapPicture([](frmPic& p) {
    for (int r = 20; r <= 100; r += 20) p.Picture1.Circle(150, 100, r, forms::RGB(40, 120, 200));
    p.Picture1.Line(150, 100, 151, 101, forms::RGB(200, 0, 0), "BF");
  });
  ASSERT_NE(made, nullptr);
  made->Source = "utrecht.map";
  picture::gSigHeader = {};
  picture::gSigHeader.LevelUnit = 1;
  picture::gSigHeader.RefLevel = -40;
  picture::gSigHeader.GridW = 29;
  picture::gSigHeader.GridH = 19;
  picture::gSigHeader.CellSize = 10;
  picture::SigGrid grid(29, 19);
  for (int i = 0; i <= 29; ++i)
    for (int j = 0; j <= 19; ++j) grid.Set(i, j, static_cast<int16_t>(10 * std::hypot(i * 10 + 5 - 150, j * 10 + 5 - 100)));
  made->SetSig(grid);
  picture::gSigHeader = {};
  picture::PictureSeams ps;
  ps.findGeotifcp = [] { return std::string(); };
  ksv::SeamGuard noTool(picture::SetPictureSeams, ps);
  const std::string path = (gDir / "Dekking.png").string();
  ASSERT_TRUE(SavePicWindow(*made, path, true).saved);
  made->Unload();
  forms::DoEvents();
  EXPECT_TRUE(PictureWindows().empty());

  {
    commondlg::DialogSeams dialogs;
    dialogs.answer = [&](const commondlg::Request& r) -> std::optional<commondlg::Answer> {
      EXPECT_EQ(r.title, "Openen afbeelding");
      return commondlg::Answer{path};
    };
    ksv::SeamGuard answered(commondlg::SetDialogSeams, dialogs);
    ASSERT_TRUE(mainwin::FindCommand("mnuFileOpenPic"));
    mainwin::FindCommand("mnuFileOpenPic")();
  }
  ASSERT_EQ(PictureWindows().size(), 1u);
  frmPic* pic = PictureWindows()[0];
  EXPECT_EQ(pic->Pictype, 1);
  EXPECT_EQ(pic->Caption(), "..\\Dekking.png");
  EXPECT_EQ(CurrentNetworkSeams().openPictureFiles(), std::vector<std::string>{path});
  pic->Move(0, 0, 300 * 15 + 600, 200 * 15 + 900);
  pic->SetFocus();
  forms::DoEvents();
  ASSERT_EQ(gMainForm->ActiveForm(), pic);

  gCursorLabel = 1 + 2;
  pic->Picture1_MouseDown(1, 0, 190, 70);
  forms::DoEvents();
  const std::string readout = gMainForm->Label1.Caption();
  EXPECT_NE(readout.find("S=-"), std::string::npos) << readout;
  EXPECT_NE(readout.find("dBm"), std::string::npos) << readout;
  EXPECT_TRUE(pic->Line1.Visible());
  EXPECT_EQ(pic->Line1.X1(), 190);
  EXPECT_FALSE(gMainForm->DecLat.Caption().empty());
  EXPECT_TRUE(mainwin::CurrentMainWindowSeams().pictureIsNew);
  EXPECT_FALSE(mainwin::CurrentMainWindowSeams().pictureIsNew(*pic));
  if (const char* dir = std::getenv("KSV_SCREENSHOT_DIR")) {
    gMainForm->Move(0, 0, 1100 * 15, 480 * 15);
    forms::DoEvents();
    gMainForm->Window()->grab().save(QString::fromStdString(std::string(dir) + "/picture_readout.png"));
  }
  pic->Unload();
  forms::DoEvents();
}

// Two pictures, each minimised by its title button, the second while it is
// the active one after a click inside it and an arrow: the main window's keys
// still reach the pictures. Ctrl+1 brings the first back, whose cursor the
// arrows then move; Ctrl+2 and Page Up switch on. Before, no key did anything
// until a click.
TEST_F(ProgramWiring, PictureKeysWorkWithTheActivePictureMinimised) {
  std::vector<frmPic*> pics;
  for (int i = 0; i < 2; ++i) {
    frmPic* pic = OpenMapPicture();
    ASSERT_NE(pic, nullptr);
    pic->Move(0, 0, 300 * 15 + 600, 200 * 15 + 900);
    pics.push_back(pic);
  }
  gPicWindowState = forms::vbNormal;
  QWidget* main = gMainForm->Window();
  main->activateWindow();
  forms::DoEvents();
  const auto key = [&](int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    queuedinput::QueueKey(main, k, {}, mods);
    forms::DoEvents();
  };
  pics[0]->SubWindow()->showMinimized();
  forms::DoEvents();
  pics[1]->SetFocus();
  forms::DoEvents();
  queuedinput::QueueClick(pics[1]->Picture1.Widget(), QPoint(100, 80));
  forms::DoEvents();
  key(Qt::Key_Right);
  pics[1]->SubWindow()->showMinimized();
  forms::DoEvents();
  ASSERT_EQ(gMainForm->ActiveForm(), pics[1]);

  key(Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(pics[0]->WindowState(), forms::vbNormal);
  EXPECT_EQ(gMainForm->ActiveForm(), pics[0]);
  const double x = pics[0]->Line1.X1();
  key(Qt::Key_Right);
  EXPECT_EQ(pics[0]->Line1.X1(), x + 1);
  key(Qt::Key_2, Qt::ControlModifier);
  EXPECT_EQ(pics[1]->WindowState(), forms::vbNormal);
  EXPECT_EQ(gMainForm->ActiveForm(), pics[1]);
  pics[1]->SubWindow()->showMinimized();
  forms::DoEvents();
  key(Qt::Key_PageUp);
  EXPECT_EQ(gMainForm->ActiveForm(), pics[0]);
  for (frmPic* pic : pics) pic->Unload();
  forms::DoEvents();
}

TEST_F(ProgramWiring, StartUpLoadsTheSignalColoursFromTheColourFile) {
  EXPECT_EQ(gSignalColors[3], forms::RGB(21, 100, 197));
  EXPECT_EQ(fs::path(paths::ResolvePath(gColorFile2)), gDir / "prog" / "colors.dat");
}

TEST_F(ProgramWiring, LoadedMapRebuildsTheElevationPalette) {
  gElevColors = {};
  gElevColorRelative = 0;
  gMap.minx = 0;
  gMap.maxx = 2000;
  CurrentTerrainSeams().buildElevationPalette();
  EXPECT_NE(gElevColors[10], 0);  // from the program folder's colour file
  EXPECT_EQ(gElevSteps[10], 2000);
}

TEST_F(ProgramWiring, RadioLinkAndAntennaCommandsOpenTheirWindows) {
  ASSERT_NE(gMainForm, nullptr);
  EXPECT_TRUE(mainwin::CurrentPollSeams().linkWindowShown);
  EXPECT_TRUE(mainwin::CurrentPollSeams().refreshLinkWindow);
  EXPECT_TRUE(CurrentNetEditorSeams().showAntennaViewer);
  EXPECT_TRUE(CurrentLinkWindowSeams().showCursorInfo);
  EXPECT_TRUE(CurrentLinkWindowSeams().showOnMap);
  EXPECT_TRUE(CurrentLinkWindowSeams().activateMapWindow);
  EXPECT_FALSE(LinkWindowShown());
  gMainForm->RunCommand("mnuRadioLink");
  ASSERT_NE(forms::FindForm("frmLink"), nullptr);
  EXPECT_TRUE(LinkWindowShown());
  RefreshLinkWindow();
  forms::FindForm("frmLink")->Unload();
  forms::DoEvents();
  EXPECT_FALSE(LinkWindowShown());
  // The viewer opens modally in free mode; Escape closes it.
  bool seen = false;
  QTimer::singleShot(0, [&seen] {
    forms::Form* f = forms::FindForm("frmAntenna");
    if (!f || !f->IsLoaded()) return;
    seen = true;
    int key = forms::vbKeyEscape;
    f->Form_KeyDown(key, 0);
  });
  gMainForm->RunCommand("mnuAntenna");
  EXPECT_TRUE(seen);
  EXPECT_EQ(gAntViewAz, 0);  // free mode starts its cursor at azimuth 0
  forms::DoEvents();
}

// The radio link window's "Observeer" items have their views, and "Vlucht"
// plays the last flight: without one it says to make a flight first and
// opens no player.
TEST_F(ProgramWiring, ObservationViewsAndVluchtAreWired) {
  ASSERT_NE(gMainForm, nullptr);
  const ObservationSeams& views = CurrentObservationSeams();
  EXPECT_TRUE(views.drawObservationView);
  EXPECT_TRUE(views.startObservationView);
  EXPECT_TRUE(views.unloadAnimation);
  EXPECT_TRUE(views.playFlight);
  EXPECT_TRUE(views.showOptions);
  EXPECT_TRUE(gMainForm->mnuViewFlight.Enabled());
  std::filesystem::remove_all(appdirs::ProgramFolder() + "/frames");
  int pausedAt = 0;
  EventLoopSeams events = CurrentEventLoopSeams();
  events.doEvents = [previous = events.doEvents, &pausedAt] {
    if (previous) previous();
    forms::Form* f = forms::FindForm("frmAnimate");
    if (gBusy == 2 && f && f->IsLoaded() && pausedAt == 0) {
      pausedAt = forms::Default<frmAnimate>().HScroll1.Value();
      f->Unload();
    }
  };
  ksv::SeamGuard guard(SetEventLoopSeams, events);
  // Opening the menu closes the object editor only where one is editing:
  // with none open, "Vlucht" asks nothing about it.
  gMessages.clear();
  gMainForm->menu_Click(3);
  gMainForm->RunCommand("mnuViewFlight");
  EXPECT_EQ(pausedAt, 0);
  EXPECT_EQ(gBusy, 0);
  for (const std::string& m : gMessages) EXPECT_NE(m, "Sluit object editor");
  EXPECT_EQ(std::count(gMessages.begin(), gMessages.end(), "Er is nog geen vlucht: maak eerst een vlucht."), 1);
  forms::DoEvents();
}

TEST_F(ProgramWiring, SUnitCommandShowsTheSMeterOptionsOverTheMainWindow) {
  ASSERT_TRUE(gMainForm->CommandWired("mnuSunit"));
  const float saved[4] = {gSU1, gSU2, gSU3, gSU4};
  bool seen = false;
  QTimer::singleShot(0, [&seen] {
    auto* f = static_cast<frmSunit*>(forms::FindForm("frmSunit"));
    if (!f || !f->Visible()) return;
    seen = f->Owner() == gMainForm;
    f->Command2.SetValue(true);  // "Annuleren"
  });
  gMainForm->RunCommand("mnuSunit");
  EXPECT_TRUE(seen);
  EXPECT_EQ(gSU1, saved[0]);
  EXPECT_EQ(gSU2, saved[1]);
  EXPECT_EQ(gSU3, saved[2]);
  EXPECT_EQ(gSU4, saved[3]);
  forms::DoEvents();
}

// The coverage dialogs that draw on the active picture window: any picture
// window becomes the current picture, but only a 2-D one gets the dialog,
// modal over the main window.
TEST_F(ProgramWiring, CoverageDialogsOpenOverA2DPictureWindow) {
  struct Case {
    const char* command;
    const char* form;
  };
  HoldTheMapOfTheArea();
  for (const Case c : {Case{"mnuCov(1)", "frmCombine"}, Case{"mnuCov(2)", "frmInterference"},
                       Case{"mnuCov(5)", "frmBestSites"}, Case{"mnuCov(6)", "frmRoute"}}) {
    SCOPED_TRACE(c.command);
    EXPECT_TRUE(mainwin::FindCommand(c.command));
    frmPic* pic = OpenPicWindow("", -1, false);
    ASSERT_NE(pic, nullptr);
    pic->SetFocus();
    forms::DoEvents();
    ASSERT_EQ(AsPicture(gMainForm->ActiveForm()), pic);
    for (int16_t type : {0, 3, 4}) {
      gPic = nullptr;
      pic->Pictype = type;
      gMainForm->RunCommand(c.command);
      EXPECT_EQ(gPic, pic) << type;
      EXPECT_FALSE(forms::FindForm(c.form)) << type;
    }
    for (int16_t type : {1, 2}) {
      bool seen = false;
      QTimer::singleShot(0, [&seen, &c] {
        forms::Form* f = forms::FindForm(c.form);
        if (!f || !f->Visible()) return;
        seen = f->Owner() == gMainForm;
        f->Unload();
      });
      pic->Pictype = type;
      gMainForm->RunCommand(c.command);
      EXPECT_TRUE(seen) << type;
      forms::DoEvents();
    }
    pic->Unload();
    forms::DoEvents();
    gPic = nullptr;
  }
}

// The grid and ring dialogs open over any picture window, the scale and
// direction-finding dialogs over a 2-D one; each makes the active picture the
// current one.
TEST_F(ProgramWiring, OverlayDialogsOpenOverTheActivePictureWindow) {
  struct Case {
    const char* command;
    const char* form;
    bool anyPicture;
  };
  for (const Case c : {Case{"mnuGRll", "frmDrawGrid", true}, Case{"mnuCircle", "frmCircle", true},
                       Case{"mnuPicScale", "frmScale", false}, Case{"mnuFox", "frmFox", false}}) {
    SCOPED_TRACE(c.command);
    ASSERT_TRUE(gMainForm->CommandWired(c.command));
    frmPic* pic = OpenPicWindow("", -1, false);
    ASSERT_NE(pic, nullptr);
    pic->SetFocus();
    forms::DoEvents();
    ASSERT_EQ(AsPicture(gMainForm->ActiveForm()), pic);
    for (int16_t type : {0, 1, 2, 3}) {
      gPic = nullptr;
      pic->Pictype = type;
      bool seen = false;
      QTimer::singleShot(0, [&seen, &c] {
        forms::Form* f = forms::FindForm(c.form);
        if (!f || !f->Visible()) return;
        seen = f->Owner() == gMainForm;
        f->Unload();
      });
      gMainForm->RunCommand(c.command);
      EXPECT_EQ(gPic, pic) << type;
      EXPECT_EQ(seen, c.anyPicture || type == 1 || type == 2) << type;
      forms::DoEvents();
    }
    pic->Unload();
    forms::DoEvents();
    gPic = nullptr;
  }
}

// "ARDF": wedges drawn in the window are offered to keep under "richting"
// when it closes; an opening that drew nothing offers nothing, also after an
// earlier opening did draw.
TEST_F(ProgramWiring, DirectionFindingOffersToKeepOnlyWhatThisOpeningDrew) {
  frmPic* pic = OpenPicWindow("", -1, false);
  ASSERT_NE(pic, nullptr);
  pic->Pictype = 1;
  pic->lon1 = pic->lon4 = 5.0f;
  pic->lon2 = pic->lon3 = 5.4f;
  pic->lat1 = pic->lat2 = 52.3f;
  pic->lat3 = pic->lat4 = 52.0f;
  pic->SetFocus();
  forms::DoEvents();
  const UnitRecord unit = gUnits(1);
  gUnits(1).lon = 5.2f;
  gUnits(1).lat = 52.15f;
  std::vector<std::string> questions;
  PictureFormsSeams keep = CurrentPictureFormsSeams();
  keep.askKeep = [&questions](const std::string& caption) {
    questions.push_back(caption);
    gKeepChoice = 3;  // not kept
  };
  ksv::SeamGuard<PictureFormsSeams> guard(SetPictureFormsSeams, keep);
  for (const bool draw : {true, false}) {
    SCOPED_TRACE(draw);
    questions.clear();
    int tinted = -1;
    QTimer::singleShot(0, [draw, pic, &tinted] {
      forms::Form* f = forms::FindForm("frmFox");
      if (!f || !f->Visible()) return;
      if (draw) {
        frmFox& fox = *static_cast<frmFox*>(f);
        fox.Combo1[1].SetListIndex(1);
        fox.Text1[1].SetText("90");
        fox.Text2[1].SetText("20");
        fox.Text3[1].SetText("10");
        const QImage before = pic->Picture1.Image();
        fox.Command1_Click();
        const QImage after = pic->Picture1.Image();
        // Drawn into the picture: the band ANDed with row 1's colour.
        tinted = 0;
        for (int y = 0; y < after.height(); ++y)
          for (int x = 0; x < after.width(); ++x) {
            const QRgb b = before.pixel(x, y), a = after.pixel(x, y);
            tinted += a != b && a == qRgb(qRed(b), qGreen(b), qBlue(b) & 192);
          }
      }
      f->Unload();
    });
    gMainForm->RunCommand("mnuFox");
    forms::DoEvents();
    if (draw) {
      EXPECT_GT(tinted, 20);
    }
    ASSERT_EQ(questions.size(), draw ? 1u : 0u);
    if (draw) {
      EXPECT_EQ(questions[0], picture::KeepCaption(Translate("richting")));
    }
    EXPECT_EQ(gBusy, 0);
  }
  gUnits(1) = unit;
  pic->Unload();
  forms::DoEvents();
  gPic = nullptr;
}

// The coverage dialogs that need a picture of the current map: declining to
// draw one shows no dialog; agreeing draws one, which becomes the current
// picture, and opens the dialog modally over the main window.
TEST_F(ProgramWiring, CoverageCommandsNeedAMapPicture) {
  struct Case {
    std::string command;
    const char* form;
    const char* caption;
  };
  const std::vector<Case> cases = {
      {mainwin::CommandKey("mnuCov", 0), "frmCoverage", "Enkelvoudige polaire Radioreikwijdte"},
      {mainwin::CommandKey("mnuVisualCoverage", -1), "frmVisual", nullptr},
      {mainwin::CommandKey("mnuCov", 3), "frmFresnel", "Dekking Fresnel zone"},
  };
  HoldTheMapOfTheArea();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_TRUE(gMainForm->CommandWired(c.command));
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
    gPic = nullptr;
    ExpectDecliningTheMapOpensNothing(c.command, c.form);
    EXPECT_TRUE(OpensOverTheMainWindow(c.command, c.form, c.caption));
    ASSERT_NE(gPic, nullptr);
    EXPECT_EQ(gPic->Pictype, 1);
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
  }
}

TEST_F(ProgramWiring, NewNetworkCountsTheTargetHeightAboveTheGroundAgain) {
  gVisualOption = 0;
  ASSERT_TRUE(CurrentNetworkSeams().newNetworkDefaults);
  CurrentNetworkSeams().newNetworkDefaults();
  EXPECT_EQ(gVisualOption, -1);
}

// After start-up the read-out, the cursor and the elevation grid window (its
// menu item is checked) stand at the centre of the map.
TEST_F(ProgramWiring, StartUpShowsTheMapCentreInTheReadOutAndTheGridWindow) {
  // The opened network's map is centred on its station, away from 0 N 0 E
  // where an unset cursor would stand.
  EXPECT_NEAR(gAtStartUp.mapLon, 5.2, 1e-4);
  EXPECT_NEAR(gAtStartUp.mapLat, 52.1, 1e-4);
  EXPECT_FLOAT_EQ(gAtStartUp.cursorLon, gAtStartUp.mapLon);
  EXPECT_FLOAT_EQ(gAtStartUp.cursorLat, gAtStartUp.mapLat);
  EXPECT_NE(gAtStartUp.readout, "Klaar");
  EXPECT_FALSE(gAtStartUp.readout.empty());
  EXPECT_TRUE(gAtStartUp.gridShown);
  EXPECT_EQ(gAtStartUp.gridLocator, FormatLocator(gAtStartUp.mapLon, gAtStartUp.mapLat));
}

// A new network (its defaults step as the program wires it) resets the
// coverage choices a smaller network could leave pointing past its units.
TEST_F(ProgramWiring, NewNetworkResetsTheCoverageChoices) {
  gCovUnitA = 40;
  gCovUnitB = 41;
  gCovNet = 9;
  gAntViewTilt = 12;
  gVisualMinAngle = -5;
  gVisualMaxAngle = 5;
  gVisualOption = 0;
  gCombSize = 9;
  ASSERT_TRUE(CurrentNetworkSeams().newNetworkDefaults);
  CurrentNetworkSeams().newNetworkDefaults();
  EXPECT_EQ(gCovUnitA, 1);
  EXPECT_EQ(gCovUnitB, 2);
  EXPECT_EQ(gCovNet, 1);
  EXPECT_FLOAT_EQ(gAntViewTilt, 0);
  EXPECT_FLOAT_EQ(gVisualMinAngle, -89);
  EXPECT_FLOAT_EQ(gVisualMaxAngle, 89);
  EXPECT_EQ(gVisualOption, -1);
  EXPECT_EQ(gCombSize, 5);
  EXPECT_EQ(gCovColor, gStyle.colorArea);
}

// A network file whose style has its own area colour plots in that colour.
TEST_F(ProgramWiring, ANetworkFileWithItsOwnAreaColourSetsTheCoverageColour) {
  const std::string path = (gDir / "coloured.net").string();
  const int32_t colour = forms::RGB(12, 34, 56);
  const int32_t styleBefore = gStyle.colorArea;
  SaveNamedNetwork(path, "Coloured");
  gStyle.colorArea = colour;
  ASSERT_TRUE(SaveNetwork(path));
  gStyle.colorArea = styleBefore;
  gCovColor = 0;
  ShowMessages(OpenNetwork(path).messages);
  EXPECT_EQ(gCovColor, colour);
  gStyle.colorArea = styleBefore;
}

// Sorting or moving stations: the coverage units, the combined plot's mobile
// unit and the interferer follow their stations, as the GPS unit does.
TEST_F(ProgramWiring, ReorderedStationsKeepTheCoverageUnits) {
  InitNetwork(kDefaultNets, kDefaultUnits, kDefaultSystems);
  gCovUnitA = 1;
  gCovUnitB = 2;
  gCombMobile = 2;
  gIntfUnit = 3;
  gGpsUnit = 1;
  gCurUnit = 1;
  ArrangeUnits(kArrangeDown);  // stations 1 and 2 swap places
  EXPECT_EQ(gCovUnitA, 2);
  EXPECT_EQ(gCovUnitB, 1);
  EXPECT_EQ(gCombMobile, 1);
  EXPECT_EQ(gIntfUnit, 3);
  EXPECT_EQ(gGpsUnit, 2);
  gCurUnit = 3;
  ArrangeUnits(kArrangeUp);  // stations 3 and 2 swap places
  EXPECT_EQ(gCovUnitA, 3);
  EXPECT_EQ(gIntfUnit, 2);
}

TEST_F(ProgramWiring, ViewMenuShowsAndHidesTheUnitsOnTheMaps) {
  frmPic* pic = OpenMapPicture();
  ASSERT_NE(pic, nullptr);
  const QImage clean = pic->Picture1.Image();
  const NetworkModel saved = gModel;
  for (int16_t u = 1; u <= gUnits.UBound(); ++u) gUnits(u).flags = 0;
  gUnits(1) = {5.15f, 52.2f, 0, 1, 0, 0, 0, 0xFFFFFF, FixedText("Toren", kUnitNameLen)};
  gUnits(2) = {5.45f, 52.1f, 0, 1, 0, 0, 0, 0xFFFFFF, FixedText("Brug", kUnitNameLen)};
  SetUnitIcon(1, 0);
  SetUnitIcon(2, 4);
  ASSERT_TRUE(mainwin::FindCommand("mnuShowNet(1)"));
  mainwin::FindCommand("mnuShowNet(1)")();
  forms::DoEvents();
  EXPECT_EQ(gBusy, 0);
  EXPECT_TRUE(pic->Label4[1].Visible());
  EXPECT_EQ(pic->Label4[1].Caption(), "Toren");
  EXPECT_TRUE(pic->Label4[2].Visible());
  EXPECT_FALSE(pic->Image1[1].Visible());  // no icon: a cross is painted instead
  ASSERT_TRUE(pic->Image1[2].Visible());
  // The icon is the main window's fourth unit icon, painted into the map too.
  EXPECT_EQ(pic->Image1[2].Picture(), gMainForm->ImgIcons[3].Picture());
  EXPECT_NE(pic->Picture1.Image(), clean);
  // An icon number beyond the main window's list shows its last icon.
  SetUnitIcon(2, 200);
  ASSERT_LT(gMainForm->ImgIcons.UBound(), 199);
  DrawUnits(2, 1);
  forms::DoEvents();
  ASSERT_TRUE(pic->Image1[2].Visible());
  EXPECT_EQ(pic->Image1[2].Picture(), gMainForm->ImgIcons[gMainForm->ImgIcons.UBound()].Picture());
  SetUnitIcon(2, 4);
  mainwin::FindCommand("mnuViewHideNet")();
  forms::DoEvents();
  EXPECT_FALSE(pic->Label4[1].Visible());
  EXPECT_FALSE(pic->Image1[2].Visible());
  EXPECT_EQ(pic->Picture1.Image(), clean);
  // "Alle" computes the matrix through the radio link (these units lie off
  // the map in memory, so no pair has a profile) and shows the units.
  mainwin::FindCommand("mnuShowNet(0)")();
  forms::DoEvents();
  EXPECT_EQ(gBusy, 0);
  EXPECT_TRUE(pic->Label4[1].Visible());
  EXPECT_EQ(gStatusText.find("niet berekend"), std::string::npos) << gStatusText;
  mainwin::FindCommand("mnuViewHideNet")();
  gModel = saved;
  pic->Unload();
  forms::DoEvents();
}

TEST_F(ProgramWiring, LinkLineGoesToTheMapPicturesAndAwayWithTheLinkWindow) {
  ASSERT_TRUE(CurrentProfileDrawSeams().drawLinkOnPictures);
  ASSERT_TRUE(CurrentLinkWindowSeams().hideLinkLines);
  frmPic* w = OpenPicWindow("", -1, false);
  ASSERT_NE(w, nullptr);
  w->Picture1.Move(0, 0, 200, 100);
  w->PicSet();
  w->SetGeo({1, {4, 6, 6, 4}, {52, 52, 51, 51}});
  ASSERT_GE(gUnits.UBound(), 2);
  gUnits(1).lon = 4.5f;
  gUnits(1).lat = 51.5f;
  gUnits(2).lon = 5.5f;
  gUnits(2).lat = 51.5f;
  CurrentProfileDrawSeams().drawLinkOnPictures(1, 2, forms::RGB(0, 200, 0));
  EXPECT_TRUE(w->Line4[0].Visible());
  EXPECT_EQ(w->Line4[0].BorderColor(), forms::RGB(0, 200, 0));
  CurrentLinkWindowSeams().hideLinkLines();
  for (int k = 0; k <= 5; ++k) EXPECT_FALSE(w->Line4[k].Visible()) << k;
  w->Unload();
  forms::DoEvents();
}

TEST_F(ProgramWiring, MapPropertiesOpenFromTheMenuAndFromTheHistory) {
  ASSERT_TRUE(mainwin::FindCommand("mnuFileMap"));
  EXPECT_TRUE(mainwin::FindCommand("mnuData"));
  gMainForm->RunCommand("mnuFileMap");
  forms::Form* dialog = forms::FindForm("frmMapPro");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->Visible());
  EXPECT_EQ(CurrentMapBuildSeams().srtmPreferencesPath(), "Opties - Internet");
  dialog->Unload();
  forms::DoEvents();
  ResetMapHistory();
  UpdateMapHistory(0);
  gMainForm->mnuFileMapPrev.Click();
  dialog = forms::FindForm("frmMapPro");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Caption().substr(0, 8), "Kaart#1 ");
  dialog->Unload();
  forms::DoEvents();
  ResetMapHistory();
}

TEST_F(ProgramWiring, GridWindowFollowsTheCursorWhileItsItemIsChecked) {
  gElevGrid.Redim(20, 20);
  gMap = MapRecord{};
  gMap.lon = 5;
  gMap.lat = 52;
  gMap.sizeKm = 10;
  ComputeMapCorners(gMap);
  if (forms::Form* shown = forms::FindForm("frmGrid")) shown->Unload();  // from an earlier read-out
  forms::DoEvents();
  gMainForm->mnuViewGrid.SetChecked(false);
  CurrentPictureFormsSeams().updateGridWindow(5, 52);
  EXPECT_EQ(forms::FindForm("frmGrid"), nullptr);
  gMainForm->mnuViewGrid.SetChecked(true);
  CurrentPictureFormsSeams().updateGridWindow(5, 52);
  forms::Form* grid = forms::FindForm("frmGrid");
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->Visible());
  grid->Unload(forms::vbFormControlMenu);
  forms::DoEvents();
  EXPECT_FALSE(gMainForm->mnuViewGrid.Checked());
}

TEST_F(ProgramWiring, EditorCommandsOpenTheEditors) {
  ASSERT_NE(gMainForm, nullptr);
  EXPECT_TRUE(mainwin::FindCommand("mnuFileNet"));
  EXPECT_TRUE(mainwin::FindCommand("mnuFileUnit"));
  EXPECT_TRUE(gMainForm->mnuFileNet.Enabled());
  EXPECT_TRUE(gMainForm->mnuFileUnit.Enabled());
  // The editors reach the picture windows and the map cursor.
  const NetEditorSeams& editors = CurrentNetEditorSeams();
  EXPECT_TRUE(editors.clearPictures);
  EXPECT_TRUE(editors.showCursorAt);
  ASSERT_TRUE(editors.cursorPosition);
  gCursorLon = 5.25f;
  gCursorLat = 52.5f;
  EXPECT_EQ(editors.cursorPosition(), std::make_optional(std::make_pair(5.25f, 52.5f)));
  ASSERT_TRUE(editors.iconCount);
  EXPECT_EQ(editors.iconCount(), 89);
  int cleared = 0, redrawn = 0;
  NetworkSeams network = CurrentNetworkSeams();
  network.clearMapOverlays = [&] { ++cleared; };
  network.drawNetworks = [&] { ++redrawn; };
  ksv::SeamGuard networkGuard(SetNetworkSeams, network);
  // Each editor opens modally; a press of its OK button closes it once it is
  // shown (loading lets events run when it draws the current unit).
  std::function<void(const char*, int&)> closeWithOk = [&closeWithOk](const char* name, int& seen) {
    QTimer::singleShot(0, [name, &seen, &closeWithOk] {
      forms::Form* f = forms::FindForm(name);
      if (f && f->IsLoaded() && !f->Visible()) {
        closeWithOk(name, seen);
        return;
      }
      if (!f || !f->IsLoaded()) return;
      ++seen;
      if (std::string(name) == "frmNet")
        static_cast<frmNet*>(f)->Command1.SetValue(true);
      else
        static_cast<frmUnit*>(f)->Command2.SetValue(true);
    });
  };
  int seenNet = 0, seenUnit = 0;
  gMainForm->mnuViewAutoRedraw.SetChecked(false);
  closeWithOk("frmNet", seenNet);
  gMainForm->RunCommand("mnuFileNet");
  EXPECT_EQ(seenNet, 1);
  EXPECT_EQ(cleared, 1);
  gMainForm->mnuViewAutoRedraw.SetChecked(true);
  closeWithOk("frmNet", seenNet);
  gMainForm->RunCommand("mnuFileNet");
  EXPECT_EQ(seenNet, 2);
  EXPECT_EQ(redrawn, 1);
  closeWithOk("frmUnit", seenUnit);
  gMainForm->RunCommand("mnuFileUnit");
  EXPECT_EQ(seenUnit, 1);
  gMainForm->mnuViewAutoRedraw.SetChecked(false);
  forms::DoEvents();
}


TEST_F(ProgramWiring, PictureOperationDialogsOpenOverTheMainWindow) {
  // The map build's grey option has its operation, so the map dialog offers it.
  EXPECT_TRUE(CurrentMapBuildSeams().greyScalePicture);
  EXPECT_TRUE(gMainForm->CommandWired("mnuGrey"));
  struct Case {
    const char* command;
    const char* form;
    const char* caption;
    bool needsMap;  // asks for a map picture before the dialog opens
  };
  const std::vector<Case> cases = {
      {"mnuContour", "frmContour", "Hoogtelijn gebruiker", true},
      {"mnuStrat", "frmStrat", "Afbeelding in lagen leggen", true},
      {"mnuFlood", "frmFlood", "Overstromingsbeeld", false},
      {"mnuShadow", "frmShadow", "Schaduw", false},
  };
  HoldTheMapOfTheArea();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_TRUE(gMainForm->CommandWired(c.command));
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
    gPic = nullptr;
    if (c.needsMap) ExpectDecliningTheMapOpensNothing(c.command, c.form);
    EXPECT_TRUE(OpensOverTheMainWindow(c.command, c.form, c.caption));
    if (c.needsMap) {
      ASSERT_NE(gPic, nullptr);
      EXPECT_EQ(gPic->Pictype, 1);
    }
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
  }
}

TEST_F(ProgramWiring, TheMergeDialogReachesTheCadrgCharts) {
  EXPECT_TRUE(imagery::CurrentMergeOperations().loadCadrg);
}

// A network whose map is found nowhere stands on a blank grid that no command
// turns into a map: each coverage command says that nothing is computed until
// a map is built or found, asks nothing, draws no picture and opens no
// dialog; no link profile is made and a unit moved keeps its elevation. The
// map built with F8 is held: the links compute on it and closing the network
// offers the map for saving. A new network is no map again: the coverage
// commands say so, and closing it offers no map.
TEST_F(ProgramWiring, AMapNotFoundIsNoMapUntilF8BuildsOne) {
  const fs::path folder = gDir / "zonder kaart";
  const fs::path tiles = folder / "srtm";
  fs::create_directories(tiles);
  for (const char* t : {"N38W115.hgt", "N38W114.hgt", "N39W115.hgt", "N39W114.hgt"})
    if (!fs::exists(tiles / t)) fs::create_symlink(fs::path(KSV_TEST_DATA) / "srtm3" / t, tiles / t);
  const std::string net = (folder / "basin.net").string();

  mainwin::MainWindowSeams s = mainwin::CurrentMainWindowSeams();
  int offered = 0;
  s.showSaveNetDialog = [&offered] { ++offered; };  // "Nee": nothing saved
  s.showNewNetDialog = [] {};                       // the size as proposed
  ksv::SeamGuard guard(mainwin::SetMainWindowSeams, s);
  const bool landCoverBefore = gUseLandCover;
  const int16_t internetBefore = gSrtmInternet;
  const int16_t srtmUseBefore = gSrtmUse;
  gUseLandCover = false;
  gSrtmInternet = 2;
  gSrtmUse = 0;  // heights from the grid: the route window needs the map too
  ASSERT_NO_FATAL_FAILURE(OpenANetworkWithoutItsMap(net));
  EXPECT_FALSE(gMapInMemory);

  // Every question but the new network's is answered "Nee"; a dialog that
  // opens all the same is closed at once (and counted).
  ksv::SeamGuard<forms::MessageBoxSeams> answers(
      forms::SetMessageBoxSeams, {[](const std::string& text, int style, const std::string&) {
        gMessages.push_back(text);
        if ((style & 7) != vbYesNo) return forms::DefaultButtonResult(style);
        return text.rfind("Wis alle netwerkgegevens", 0) == 0 ? int{vbYes} : int{vbNo};
      }});
  for (const MapCommand& c : CommandsOverTheMap()) {
    ExpectNothingComputed(c.command, c.form);
    EXPECT_TRUE(PictureWindows().empty());
  }
  // The commands over the active picture window, a 2-D one.
  frmPic* pic = OpenPicWindow("", -1, false);
  ASSERT_NE(pic, nullptr);
  pic->Pictype = 1;
  pic->SetFocus();
  forms::DoEvents();
  for (const MapCommand& c : std::vector<MapCommand>{{"mnuCov(1)", "frmCombine"},
                                                     {"mnuCov(2)", "frmInterference"},
                                                     {"mnuCov(5)", "frmBestSites"},
                                                     {"mnuCov(6)", "frmRoute"}})
    ExpectNothingComputed(c.command, c.form);
  pic->Unload();
  forms::DoEvents();
  // A unit moved has no height from the blank grid: it keeps its own.
  gCurUnit = 1;
  gUnits(1).elev = 1234;
  SetUnitPosition(-114.3f, 39.1f);
  EXPECT_EQ(gUnits(1).lat, 39.1f);
  EXPECT_EQ(gUnits(1).elev, 1234);

  // F8: the map over the units built from the elevation tiles.
  gMainForm->RunCommand("mnuFileMap");
  frmMapPro& mp = forms::Default<frmMapPro>();
  mp.Text1.SetText("-114.25");
  mp.Text2.SetText("39");
  mp.Text3.SetText("120");
  mp.Text4.SetText("120");
  mp.Text6.SetText("60");
  mp.Combo1[0].SetListIndex(1);
  mp.Text7[0].SetText(tiles.string() + "/");
  gMessages.clear();
  mp.Command5.Click();
  forms::DoEvents();
  EXPECT_TRUE(gMessages.empty()) << gMessages[0];
  EXPECT_TRUE(gMapInMemory);
  ASSERT_TRUE(GridIsMap());
  float h = 0;
  EXPECT_TRUE(ElevationAt(-114.3f, 39.1f, h));
  EXPECT_GT(h, 1000);
  EXPECT_GT(ExtractGridProfile(1, 2), 1);
  // Closing the network offers the map built, even with nothing else changed
  // (the new picture of it closed first).
  for (frmPic* w : PictureWindows()) w->Unload();
  forms::DoEvents();
  const std::vector<SaveEntry> list =
      SaveListEntries(gNetFile, gMapFile, gMapInMemory, gMapUnsaved != 0, {}, [](const std::string& p) {
        return FileExists(p);
      });
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(list[1].listed);
  EXPECT_TRUE(list[1].ticked);
  gNetChanged = 0;
  offered = 0;
  EXPECT_FALSE(gMainForm->CleanNet());
  EXPECT_EQ(offered, 1);

  // A new network, the built map declined in the offer: no map again.
  gMessages.clear();
  offered = 0;
  gMainForm->mnuFileNewNet_Click();
  forms::DoEvents();
  EXPECT_EQ(offered, 1);
  EXPECT_NE(gNetFile, net);
  EXPECT_FALSE(gMapInMemory);
  EXPECT_FALSE(GridIsMap());
  ExpectNothingComputed(mainwin::CommandKey("mnuCov", 0), "frmCoverage");
  EXPECT_TRUE(PictureWindows().empty());
  gNetChanged = 0;
  offered = 0;
  EXPECT_FALSE(gMainForm->CleanNet());
  EXPECT_EQ(offered, 0);

  gUseLandCover = landCoverBefore;
  gSrtmInternet = internetBefore;
  gSrtmUse = srtmUseBefore;
  gSourceTypes = {0, 0, 0, 0, 0};
  gSourcePaths = {"", "", "", "", ""};
  for (auto& f : gRecentFiles) f.clear();
  ResetMapHistory();
}

// With no map held "Kaart opslaan als..." has nothing to save, from the menu
// and from the toolbar alike: it says so, asks no name and writes nothing,
// not even under the missing map's own name. Land cover turned on makes no
// map of the blank grid (no corners), and the elevation grid window shows no
// height ("-"), not the blank grid's zeros.
TEST_F(ProgramWiring, WithNoMapHeldNothingIsSavedAndLandCoverMakesNoMap) {
  const NoMapSettings settings;
  const fs::path folder = gDir / "niets te bewaren";
  fs::create_directories(folder);
  ASSERT_NO_FATAL_FAILURE(OpenANetworkWithoutItsMap((folder / "zonder.net").string()));
  int asked = 0;
  const std::string named = (folder / "verloren.map").string();
  ksv::SeamGuard<commondlg::DialogSeams> dialogs(
      commondlg::SetDialogSeams, {[&asked, named](const commondlg::Request&) -> std::optional<commondlg::Answer> {
        ++asked;
        return commondlg::Answer{named};
      }});
  int button = -1;
  for (int k = 0; k < mainwin::kButtonCount; ++k)
    if (mainwin::ToolbarButtons()[k].command == "mnuFileSaveMap") button = k;
  ASSERT_GE(button, 0);
  for (const bool toolbar : {false, true}) {
    SCOPED_TRACE(toolbar ? "toolbar" : "menu");
    gMessages.clear();
    if (toolbar) {
      gMainForm->Image1_MouseDown(button, 1, 0, 2, 2);
      gMainForm->Image1_MouseUp(button, 1, 0, 2, 2);
    } else {
      gMainForm->mnuFileSaveMap.Click();
    }
    forms::DoEvents();
    EXPECT_EQ(gMessages, std::vector<std::string>{"Er is geen kaart in het geheugen"});
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(fs::exists(named));
    EXPECT_FALSE(fs::exists(fs::current_path() / "verloren.map"));
    EXPECT_EQ(gMapFile, "verloren.map");
    EXPECT_FALSE(GridIsMap());
  }

  // Land cover turned on from the toolbar: still no map, no corners.
  gMessages.clear();
  gMainForm->Label4_Click();
  forms::DoEvents();
  EXPECT_TRUE(gUseLandCover);
  EXPECT_FALSE(GridIsMap());
  EXPECT_EQ(gMapCorners.lon1, 0);
  EXPECT_EQ(gMapCorners.lat1, 0);
  float h = 0;
  EXPECT_FALSE(ElevationAt(gUnits(1).lon, gUnits(1).lat, h));
  gMainForm->Label4_Click();
  forms::DoEvents();
  EXPECT_FALSE(gUseLandCover);

  // The elevation grid window at a unit: every node "-".
  gMainForm->mnuViewGrid.SetChecked(true);
  CurrentPictureFormsSeams().updateGridWindow(gUnits(1).lon, gUnits(1).lat);
  auto* grid = dynamic_cast<frmGrid*>(forms::FindForm("frmGrid"));
  ASSERT_NE(grid, nullptr);
  for (int i = 0; i < 25; ++i) EXPECT_EQ(grid->Label1[i].Caption(), "-") << i;
  ResetMapHistory();
}

// A map of no width, opened from a map file of a single column (its corners
// span latitude only, as a map on a pole's would), is no map, as the blank
// grid is: the commands over the map say so and compute nothing, and "Kaart
// opslaan als..." has nothing to save.
TEST_F(ProgramWiring, AMapOfNoWidthIsNoMap) {
  const NoMapSettings settings;
  const fs::path folder = gDir / "smalle kaart";
  fs::create_directories(folder);
  ASSERT_NO_FATAL_FAILURE(OpenANetworkWithoutItsMap((folder / "smal.net").string()));
  // What the network opened without its map holds, put back however the test ends.
  struct Restore {
    ElevGrid grid = gElevGrid;
    MapRecord record = gMap;
    MapCorners corners = gMapCorners;
    std::string mapFile = gMapFile;
    ~Restore() {
      gElevGrid = grid;
      gMap = record;
      gMapCorners = corners;
      gMapFile = mapFile;
      gMapInMemory = false;
      ResetMapHistory();
    }
  } restore;
  // One column of 60 nodes over the units, with the corners that grid gives.
  gMap.lon = -114.25f;
  gMap.lat = 39.05f;
  gMap.sizeKm = 60;
  gElevGrid.Redim(1, 60, 1500);
  ComputeMapCorners(gMap);
  ASSERT_EQ(gMapCorners.lon1, gMapCorners.lon3);
  ASSERT_LT(gMapCorners.lat3, gMapCorners.lat1);
  const std::string path = (folder / "smal.map").string();
  ASSERT_TRUE(paths::WriteFileAtomic(path, EncodeMapFile(gMap, gMapCorners, gElevGrid, gLandCover)));
  gElevGrid = restore.grid;
  gMap = restore.record;
  gMapCorners = restore.corners;

  int asked = 0;
  ksv::SeamGuard<commondlg::DialogSeams> dialogs(
      commondlg::SetDialogSeams, {[&asked, path](const commondlg::Request&) -> std::optional<commondlg::Answer> {
        ++asked;
        return commondlg::Answer{path};
      }});
  gMessages.clear();
  gMainForm->mnuFileOpenMap.Click();
  forms::DoEvents();
  ASSERT_EQ(asked, 1);
  ASSERT_EQ(gMessages,
            std::vector<std::string>{path + "\r\nBreedte= 1\r\nHoogte= 60\r\nHoogtegegevens succesvol geladen"});
  EXPECT_FALSE(GridIsMap());
  for (const MapCommand& c : CommandsOverTheMap()) {
    ExpectNothingComputed(c.command, c.form);
    EXPECT_TRUE(PictureWindows().empty());
  }
  gMessages.clear();
  gMainForm->mnuFileSaveMap.Click();
  forms::DoEvents();
  EXPECT_EQ(gMessages, std::vector<std::string>{"Er is geen kaart in het geheugen"});
  EXPECT_EQ(asked, 1);
}

// The route window with heights from the elevation files (gSrtmUse set)
// reads no grid: it opens with no map held, over a map picture window as
// before. With heights from the grid it says that no map is held and opens
// nothing.
TEST_F(ProgramWiring, TheRouteWindowNeedsAMapOnlyForHeightsFromTheGrid) {
  const NoMapSettings settings;
  fs::create_directories(gDir / "route zonder kaart");
  ASSERT_NO_FATAL_FAILURE(OpenANetworkWithoutItsMap((gDir / "route zonder kaart" / "zonder.net").string()));
  frmPic* pic = OpenPicWindow("", -1, false);
  ASSERT_NE(pic, nullptr);
  pic->SetFocus();
  forms::DoEvents();
  ASSERT_EQ(AsPicture(gMainForm->ActiveForm()), pic);
  for (const int16_t srtmUse : {0, 1, 2}) {
    gSrtmUse = srtmUse;
    for (const int16_t type : {1, 2}) {
      SCOPED_TRACE("SRTMuse " + std::to_string(srtmUse) + ", picture " + std::to_string(type));
      pic->Pictype = type;
      bool seen = false;
      QTimer closer;
      closer.setInterval(10);
      QObject::connect(&closer, &QTimer::timeout, [&seen] {
        forms::Form* f = forms::FindForm("frmRoute");
        if (!f || !f->IsLoaded() || !f->Visible()) return;
        seen = f->Owner() == gMainForm;
        f->Unload();
      });
      closer.start();
      gMessages.clear();
      gMainForm->RunCommand("mnuCov(6)");
      forms::DoEvents();
      closer.stop();
      EXPECT_EQ(seen, srtmUse != 0);
      EXPECT_EQ(gMessages, srtmUse != 0 ? std::vector<std::string>{} : std::vector<std::string>{NoMapText()});
      EXPECT_FALSE(GridIsMap());
    }
  }
  pic->Unload();
  forms::DoEvents();
  gPic = nullptr;
  ResetMapHistory();
}
