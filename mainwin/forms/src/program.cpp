#include "mainwin/forms/program.h"

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QWidget>

#include <algorithm>
#include <limits>
#include <cstdio>

#include "core/forms/frmSplash.h"
#include "core/forms/msgbox.h"
#include "core/forms/unzipprompt.h"
#include "coverage/combinedsetup.h"
#include "analysis/forms/frmRoute.h"
#include "coverage/forms/frmBestSites.h"
#include "coverage/forms/frmCombine.h"
#include "coverage/forms/frmCoverage.h"
#include "coverage/forms/frmInterference.h"
#include "coverage/forms/frmFresnel.h"
#include "coverage/forms/jobfile.h"
#include "coverage/forms/plotwiring.h"
#include "coverage/forms/frmVisual.h"
#include "coverage/visual.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/mapcentre.h"
#include "core/recent.h"
#include "core/startup_settings.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/form.h"
#include "forms/msgbox.h"
#include "imagery/cadrg.h"
#include "mainwin/forms/frmMain.h"
#include "mainwin/forms/objectwiring.h"
#include "mainwin/forms/observecmds.h"
#include "mainwin/forms/picturetools.h"
#include "mainwin/forms/seams.h"
#include "mainwin/forms/shapecmds.h"
#include "skip.h"
#include "network/model.h"
#include "network/netio.h"
#include "network/seams.h"
#include "mainwin/commands.h"
#include "analysis/forms/frmHaat.h"
#include "analysis/forms/frmHorizon.h"
#include "analysis/forms/frmReport.h"
#include "render/linkmatrix.h"
#include "linkforms/frmAntenna.h"
#include "linkforms/frmLink.h"
#include "linkforms/frmSunit.h"
#include "linkforms/linklines.h"
#include "linkdraw/profiledraw.h"
#include "network/forms/editorseams.h"
#include "network/forms/frmCSV.h"
#include "network/forms/frmIcon.h"
#include "network/forms/frmManager.h"
#include "network/forms/frmNewNet.h"
#include "network/forms/frmSaveNet.h"
#include "network/forms/frmUnitEx.h"
#include "network/forms/frmUnitTag.h"
#include "network/forms/labelpreview.h"
#include "network/forms/frmNet.h"
#include "network/forms/frmUnit.h"
#include "platform/codepage.h"
#include "core/forms/dialogs.h"
#include "picture/companions.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "render/forms/mapdraw.h"
#include "render/forms/frmCircle.h"
#include "render/forms/frmDrawGrid.h"
#include "render/forms/frmScale.h"
#include "render/forms/wiring.h"
#include "mainwin/menutable.h"
#include "mainwin/polltimer.h"
#include "render/forms/mapoverlays.h"
#include "render/forms/objectoverlays.h"
#include "render/forms/unitpress.h"
#include "imagery/forms/view3dwiring.h"
#include "render/forms/frmContour.h"
#include "render/forms/frmFlood.h"
#include "render/forms/frmShadow.h"
#include "render/forms/frmStrat.h"
#include "render/forms/pictureops.h"
#include "render/seams.h"
#include "link/pathloss.h"
#include "link/sunits.h"
#include "link/profile.h"
#include "imagery/tileinstall.h"
#include "web/download.h"

namespace {
// Picture windows: the main window's read-out, labels and menu items they
// use, the commands they serve and the seams that wait for them.
void WirePictureWindows(StartupSeams& h);
// The network on the picture windows: unit marks, link lines, the overlays
// cleared, with the main window's icons, menu items and timer steps.
void WireMapOverlays();
// The picture operations of the Afbeelding menu and the map build's grey option.
void WirePictureOperations();
}  // namespace
#include "core/forms/wintext.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"
#include "terrain/maphistory.h"
#include "terrain/pointreaders.h"
#include "terrain/profile.h"
#include "terrain/seams.h"
#include "terrain/forms/frmData.h"
#include "terrain/forms/frmGrid.h"
#include "terrain/forms/frmMapPro.h"

using mainwin::Skip;

namespace {

// The network windows: the save dialog (menu and save offer), the
// new-network command, the manager, the station editor's description
// editor, icon picker, station import and label preview, and what those
// windows take from the main window and the picture windows.
void WireNetworkWindows() {
  mainwin::MainWindowSeams m = mainwin::CurrentMainWindowSeams();
  m.showSaveNetDialog = [] { ShowSaveNetDialog(); };
  m.showNewNetDialog = [] {
    if (!ShowNewNetDialog()) gBusy = 0;
  };
  mainwin::SetMainWindowSeams(std::move(m));
  mainwin::RegisterCommand("mnuFileSaveAll", [] { ShowSaveNetDialog(); });
  mainwin::RegisterCommand("mnuManager", [] { ShowNetworkManager(); });
  mainwin::RegisterCommand("mnuRadioLink", [] { ShowLinkWindow(); });
  mainwin::RegisterCommand("mnuAntenna", [] {
    gAntViewAz = -1;
    gAntGainA = 0;
    ShowAntennaViewer(gMainForm);
  });
  mainwin::RegisterCommand("mnuSunit", [] { ShowSMeterOptions(gMainForm); });
  NetEditorSeams n = CurrentNetEditorSeams();
  n.unitIcons = [] {
    std::vector<QImage> icons;
    if (!gMainForm) return icons;
    for (int k = gMainForm->ImgIcons.LBound(); k <= gMainForm->ImgIcons.UBound(); ++k) {
      if (!gMainForm->ImgIcons.Exists(k)) break;
      icons.push_back(gMainForm->ImgIcons[k].Picture());
    }
    return icons;
  };
  n.pictureFileName = [](forms::Form& f) {
    frmPic* pic = AsPicture(&f);
    return pic ? pic->filename : std::string();
  };
  n.pictureIsNew = [](forms::Form& f) {
    frmPic* pic = AsPicture(&f);
    return pic != nullptr && pic->PicIsNew;
  };
  n.savePicMain = [](forms::Form& f, const std::string& path) {
    return gMainForm ? gMainForm->SavePicMain(&f, path) : std::string();
  };
  // Written when the file is there and the picture no longer counts as new.
  n.savePicGo = [](forms::Form& f, const std::string& path) {
    if (!gMainForm || path.empty()) return false;
    forms::FormRef<frmPic> pic(AsPicture(&f));
    if (!pic) return false;
    gMainForm->SavePicGo(&f, path);
    return pic && !pic.get()->PicIsNew && FileExists(path);
  };
  n.restoreMainWindow = [] { RestoreMainWindow(); };
  n.showDescriptionEditor = [](forms::Form& owner) { ShowUnitDescription(&owner); };
  n.showIconPicker = [](forms::Form& owner) { ShowIconPicker(&owner); };
  n.showStationImport = [](forms::Form& owner) { ShowStationImport(&owner); };
  n.drawLabelPreview = [](frmUnit& e) {
    DrawLabelPreview({e, e.Label4, e.Image1, e.Label6, e.Check6, e.Check1, e.Check2, e.Check5}, gCurUnit);
  };
  SetNetEditorSeams(std::move(n));
}

}  // namespace


StartupSeams MainProgramSeams() {
  // Waits and long tasks let the windows run from the first window on.
  EventLoopSeams events = CurrentEventLoopSeams();
  events.doEvents = [] { forms::DoEvents(); };
  SetEventLoopSeams(std::move(events));
  StartupSeams h;
  h.showSplash = [] {
    frmSplash& s = forms::Default<frmSplash>();
    s.Show();
    Skip([&] {
      if (QWidget* w = s.Window()) {
        w->setAttribute(Qt::WA_ShowWithoutActivating, true);
        w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        w->show();
      }
    });
    forms::DoEvents();
  };
  h.unloadSplash = [] { UnloadSplashWindow(); };
  h.createMainWindow = [] {
    frmMain* m = forms::New<frmMain>();
    gMainForm = m;
    InstallMainWindowUi(*m);
    m->Show();
    // The splash stays in front of the main window.
    Skip([] {
      if (forms::Form* s = forms::FindForm("frmSplash"))
        if (QWidget* w = s->Window()) w->raise();
    });
  };
  h.enableMainWindow = [](bool on) {
    if (gMainForm) gMainForm->SetEnabled(on);
  };
  h.focusMainWindow = [] {
    if (gMainForm) gMainForm->SetFocus();
  };
  h.clearMainCaption = [] {
    if (gMainForm) gMainForm->SetCaption("");
  };
  h.applyChildState = [] {
    if (!gMainForm) return;
    if (forms::Form* pic = forms::FindForm("frmPic")) pic->SetWindowState(gMainForm->ChildState);
  };
  h.endProgram = [] {};
  WireSubsystems(h);
  return h;
}

// The merge dialog, ADRG charts and calibration (imagerymerge.cpp).
void WireImageryMerge();

void WireSubsystems(StartupSeams& h) {
  // Recent files: one list (the foundation's), whoever adds to it (the
  // settings read at start-up, an opened or saved network); the main window
  // shows it in its File menu and caption.
  RecentFilesSeams recent;
  recent.setMenuItem = [](int i, bool visible, const std::string& caption) {
    if (!gMainForm || !gMainForm->mnuFileMRU.Exists(i)) return;
    forms::Menu& m = gMainForm->mnuFileMRU[i];
    if (visible) m.SetCaption(caption);
    m.SetVisible(visible);
  };
  recent.setMainCaption = [](const std::string& caption) {
    std::string text = caption;
    if (gMainForm) SetCaptionU(static_cast<forms::Form*>(gMainForm), text);
  };
  SetRecentFilesSeams(recent);
  // The position pickers hand their position in the map being edited.
  MapCentreSeams centre;
  centre.get = [](float& lon, float& lat) {
    lon = gMapEdit.lon;
    lat = gMapEdit.lat;
  };
  centre.set = [](float lon, float lat) {
    gMapEdit.lon = lon;
    gMapEdit.lat = lat;
  };
  SetMapCentreSeams(centre);
  // The propagation model stored with a network is the radio link's own.
  NetworkSeams network = CurrentNetworkSeams();
  network.linkModelSelector = []() -> int32_t& { return gLink.ModelMode; };
  network.mainWindow = [] {
    MainWindowGeometry g;
    if (!gMainForm) return g;
    g.toolbarShown = gMainForm->Picture1.Visible();
    g.toolbarWidth = gMainForm->Picture1.Width();
    g.toolbarHeight = gMainForm->Picture1.Height();
    g.statusShown = gMainForm->Picture2.Visible();
    g.statusWidth = gMainForm->Picture2.Width();
    g.statusTop = gMainForm->Picture2.Top();
    g.statusHeight = gMainForm->Picture2.Height();
    g.windowWidth = gMainForm->Width();
    g.windowHeight = gMainForm->Height();
    return g;
  };
  network.screen = [] {
    ScreenGeometry g;
    g.width = forms::Screen::Width();
    g.height = forms::Screen::Height();
    return g;
  };
  network.getClipboardText = [] {
    QClipboard* c = QGuiApplication::clipboard();
    return c ? c->text().toUtf8().toStdString() : std::string();
  };
  network.setClipboardText = [](const std::string& text) {
    if (QClipboard* c = QGuiApplication::clipboard()) c->setText(QString::fromUtf8(text.c_str()));
  };
  network.busyPointer = [](bool busy) {
    forms::Screen::SetMousePointer(busy ? 11 : 0);
    forms::DoEvents();
  };
  // A new network also resets the coverage choices: units 1 and 2 in net 1,
  // the antenna-view tilt, the visual coverage's limits (its target height
  // counted above ground) and the combined thresholds, cell size and colour.
  network.newNetworkDefaults = [previous = network.newNetworkDefaults] {
    if (previous) previous();
    SetCoverageStartValues();
  };
  // A network file with its own area colour plots in it.
  network.coverageColorRead = [](int32_t color) { gCovColor = color; };
  // Reordered units: the coverage units follow their stations. The list is
  // set whole, so a second wiring does not renumber twice.
  network.unitsRenumbered = {[](const UnitRenumbering& r) { RenumberCoverageUnits(r); }};
  SetNetworkSeams(std::move(network));
  // The CSV set's separator window and the unzip wrapper's password box.
  InstallCsvDialog();
  InstallCoveragePlot();
  // The commands that turn, fit, search, show full screen and print pictures.
  InstallPictureShapeCommands();
  // The polar coverage dialog, over a picture of the current map.
  mainwin::RegisterCommand(mainwin::CommandKey("mnuCov", 0), [] {
    if (EnsureMapPicture()) ShowPolarCoverageDialog(gMainForm);
  });
  // The combined coverage dialog over the active picture window.
  mainwin::RegisterCommand(mainwin::CommandKey("mnuCov", 1), [] {
    frmPic* pic = AsPicture(ActiveChildWindow());
    if (!pic) return;
    gPic = pic;
    if ((pic->Pictype == 1 || pic->Pictype == 2) && MapHeldOrSaid()) ShowCombinedCoverage(gMainForm);
  });
  // The interference coverage dialog over the active picture window.
  mainwin::RegisterCommand(mainwin::CommandKey("mnuCov", 2), [] {
    frmPic* pic = AsPicture(ActiveChildWindow());
    if (!pic) return;
    gPic = pic;
    if ((pic->Pictype == 1 || pic->Pictype == 2) && MapHeldOrSaid()) ShowInterferenceCoverage(gMainForm);
  });
  // The visual coverage dialog, over a picture of the current map.
  mainwin::RegisterCommand(mainwin::CommandKey("mnuVisualCoverage", -1), [] {
    if (EnsureMapPicture()) ShowVisualCoverageDialog(gMainForm);
  });
  // The best-sites search dialog over the active picture window.
  mainwin::RegisterCommand(mainwin::CommandKey("mnuCov", 5), [] {
    frmPic* pic = AsPicture(ActiveChildWindow());
    if (!pic) return;
    gPic = pic;
    if ((pic->Pictype == 1 || pic->Pictype == 2) && MapHeldOrSaid()) ShowBestSitesDialog(gMainForm);
  });
  // The route window over the active map picture window. Its profiles follow
  // the great circle over the elevation files while gSrtmUse is set, and
  // read no grid: only with heights from the grid does it need a map held.
  mainwin::RegisterCommand(mainwin::CommandKey("mnuCov", 6), [] {
    frmPic* pic = AsPicture(ActiveChildWindow());
    if (!pic) return;
    gPic = pic;
    if ((pic->Pictype == 1 || pic->Pictype == 2) && (gSrtmUse != 0 || MapHeldOrSaid())) ShowRouteWindow(gMainForm);
  });
  // The Fresnel clearance dialog, over a picture of the current map.
  mainwin::RegisterCommand(mainwin::CommandKey("mnuCov", 3), [] {
    gPic = AsPicture(ActiveChildWindow());
    if (EnsureMapPicture()) ShowFresnelCoverageDialog(gMainForm);
  });
  // The height above average terrain of a unit or the map cursor.
  mainwin::RegisterCommand(mainwin::CommandKey("mnuHaat", -1), [] { ShowHaatDialog(gMainForm); });
  // The visible horizon of a unit or the map cursor.
  mainwin::RegisterCommand(mainwin::CommandKey("mnuHorizon", -1), [] { ShowHorizonWindow(gMainForm); });
  // The performance report: the link status of every net first (a long task
  // that Stop ends without a report), the window while the matrix lives.
  mainwin::RegisterCommand(mainwin::CommandKey("mnuReport", -1), [] {
    const render::LinkMatrixResult r = render::ComputeLinkMatrix(-1);
    const bool stopped = r.outcome == render::LinkMatrixOutcome::Stopped || gBusy == 0;
    EndTask();
    if (r.Complete() && !stopped) ShowReportWindow(gMainForm);
    else if (!r.error.empty()) MsgBoxU(r.error, vbExclamation);
    EndTask();
    gLinkMatrix.Redim(1, 1);
  });
  // The batch job runner: the main window shows the job file and the job
  // counter, minimised; the run ends the program itself.
  JobFileSeams jobs;
  jobs.prepareMainWindow = [](const std::string& path) {
    if (!gMainForm) return;
    gMainForm->SetCaption(path);
    gMainForm->mnuViewGrid.SetChecked(false);
    if (forms::Form* grid = forms::FindForm("frmGrid")) grid->Unload();
    gMainForm->SetWindowState(1);
  };
  jobs.setMainCaption = [](const std::string& caption) {
    if (gMainForm) gMainForm->SetCaption(caption);
  };
  jobs.wait = [](double seconds) { WaitSeconds(seconds); };
  SetJobFileSeams(std::move(jobs));
  h.runJobFile = [](const std::string& path) { RunJobFile(path); };
  InstallUnzipPasswordPrompt();
  // The network and station editors. After the network editor the maps show
  // the networks again, or lose their overlays, as the automatic redraw says.
  mainwin::RegisterCommand("mnuFileNet", [] {
    ShowNetEditor();
    const NetworkSeams& seams = CurrentNetworkSeams();
    if (gMainForm && gMainForm->mnuViewAutoRedraw.Checked()) {
      if (seams.drawNetworks) seams.drawNetworks();
    } else if (seams.clearMapOverlays) {
      seams.clearMapOverlays();
    }
  });
  mainwin::RegisterCommand("mnuFileUnit", [] { ShowStationEditor(); });
  NetEditorSeams editors = CurrentNetEditorSeams();
  editors.iconCount = [] { return gMainForm ? gMainForm->ImgIcons.Count() : 89; };
  editors.clearPictures = [] {
    for (frmPic* pic : PictureWindows()) pic->PicCls();
  };
  editors.cursorPosition = [] { return std::optional<std::pair<float, float>>({gCursorLon, gCursorLat}); };
  editors.showCursorAt = [](float lon, float lat) {
    ShowCursorInfo(lon, lat, false);
    ShowOnMap("");
  };
  editors.showAntennaViewer = [](const AntennaView& view, forms::Form& owner) {
    gAntViewFile = view.file;
    gAntViewAz = static_cast<float>(view.azimuth);
    gAntViewEl = static_cast<float>(view.elevation);
    gAntViewTilt = static_cast<float>(view.tilt);
    gAntGainA = view.gain;
    ShowAntennaViewer(&owner);
  };
  SetNetEditorSeams(editors);
  // Terrain: land cover and the tile caches.
  h.checkLandCoverFile = [] { CheckLandCoverFile(); };
  h.initLandCoverTables = [] { InitLandCoverTables(); };
  h.getLandCoverHeight = [](int16_t cls) { GetLandCoverHeight(cls); };
  // Networks.
  h.newNetwork = [](int16_t mode) { NewNetwork(mode != 0); };
  h.openNetwork = [](const std::string& path) { ShowMessages(OpenNetwork(path).messages); };
  // The map history enables its two commands and sets their button pictures.
  TerrainSeams terrain = CurrentTerrainSeams();
  terrain.enableMapHistoryCommands = [] {
    if (!gMainForm) return;
    gMainForm->mnuFileMapPrev.SetEnabled(true);
    gMainForm->mnuFileMapNext.SetEnabled(true);
  };
  terrain.setMapHistoryButtons = [](int previousImage, int nextImage) {
    if (!gMainForm) return;
    gMainForm->Image1[9].SetPicture(gMainForm->Image2[previousImage].Picture());
    gMainForm->Image1[10].SetPicture(gMainForm->Image2[nextImage].Picture());
  };
  terrain.openMapDialog = [](const std::string& caption, const MapHistoryEntry& entry) {
    ShowMapPropertiesFor(caption, entry);
  };
  SetTerrainSeams(std::move(terrain));
  // The map properties dialog and the map build behind it.
  mainwin::RegisterCommand("mnuFileMap", [] { ShowMapProperties(); });
  // The data options; the main window is laid out again at once, so that the
  // toolbar's land-cover indicator shows the choice, and a changed land-cover
  // file rebuilds the land-cover grid.
  mainwin::RegisterCommand("mnuData", [] {
    const std::string landCoverFile = gLandCoverFile;
    ShowDataOptions();
    if (gMainForm && gMainForm->IsLoaded()) gMainForm->MDIForm_Resize();
    forms::DoEvents();
    RefreshLandCover(gLandCoverFile != landCoverFile ? 1 : 0);
  });
  MapBuildSeams build = CurrentMapBuildSeams();
  build.srtmPreferencesPath = [] {
    if (!gMainForm) return std::string("Opties - Internet");
    auto plain = [](std::string c) {
      if (!c.empty() && c[0] == '&') c.erase(0, 1);
      const size_t b = c.find_first_not_of(' ');
      return b == std::string::npos ? std::string() : c.substr(b, c.find_last_not_of(' ') - b + 1);
    };
    return plain(gMainForm->menu[5].Caption()) + " - " + plain(gMainForm->mnuPreferences.Caption());
  };
  build.autoRedrawNetworks = [] { return gMainForm && gMainForm->mnuViewAutoRedraw.Checked(); };
  build.drawNetworks = [] {
    if (const auto& draw = CurrentNetworkSeams().drawNetworks) draw();
  };
  SetMapBuildSeams(std::move(build));
  mainwin::PollSeams poll = mainwin::CurrentPollSeams();
  poll.closeIdleTileFiles = [](double t) { CloseIdleTileFiles(t); };
  poll.linkWindowShown = [] { return LinkWindowShown(); };
  poll.refreshLinkWindow = [] { RefreshLinkWindow(); };
  LinkWindowSeams linkWindow = CurrentLinkWindowSeams();
  linkWindow.showCursorInfo = [](float lon, float lat) { ShowCursorInfo(lon, lat, false); };
  linkWindow.showOnMap = [](const std::string& text) { ShowOnMap(text); };
  linkWindow.activateMapWindow = [](int16_t key, int16_t shift) { ActivateMapWindow(key, shift); };
  linkWindow.hideLinkLines = [] { HideLinkLinesEverywhere(gMainForm); };
  SetLinkWindowSeams(std::move(linkWindow));
  // Every drawn link profile marks its link on the map pictures.
  ProfileDrawSeams profileDraw = CurrentProfileDrawSeams();
  profileDraw.drawLinkOnPictures = [](int16_t a, int16_t b, int32_t colour) { DrawLinkOnPictures(a, b, colour); };
  SetProfileDrawSeams(std::move(profileDraw));
  mainwin::SetPollSeams(std::move(poll));
  WirePictureWindows(h);
  // The map drawing: palettes after every map, the overlays' clearing, the
  // signal colour file at start-up.
  InstallMapDrawing(h);
  mainwin::MainWindowSeams drawing = mainwin::CurrentMainWindowSeams();
  drawing.clearMapOverlays = [] { ClearMapOverlays(); };
  mainwin::SetMainWindowSeams(std::move(drawing));
  WireNetworkWindows();
  WireMapOverlays();
  WirePictureOperations();
  WireVersionCheck(h);
  WireLiveInputs(h);
  WirePictureTools();
  imagery::WireImageryTiles();
  WireObservationViews();
  WireImageryMerge();
  imagery::WireImageryCadrg();
  WireObjectEditor();
  // The 3-D views: their cursor, dialogs and the properties of a 3-D picture.
  WireView3D();
  mainwin::MainWindowSeams view3d = mainwin::CurrentMainWindowSeams();
  view3d.show3DParameters = [] { Show3DPropertiesOfActivePicture(gMainForm); };
  mainwin::SetMainWindowSeams(std::move(view3d));
}

namespace {
void WirePictureWindows(StartupSeams& h) {
  SetPictureWindowSeams(PicWindowSeams());
  // The window of the stereo picture repaints on every progress step while it
  // is drawn; the end of a task closes the download connection it left open.
  TaskSeams task = CurrentTaskSeams();
  task.refreshPicture = [] {
    if (gPic) gPic->Picture1.Refresh();
  };
  task.closeDownload = [] { CloseInternetSession(); };
  SetTaskSeams(std::move(task));
  // A signal raster in S-units reads the radio link's S-meter.
  picture::PictureSeams pictures = picture::CurrentPictureSeams();
  pictures.levelToSUnits = [](float levelDbm, float relativeLevel, float freqMHz) {
    return LevelToSUnits(levelDbm, relativeLevel, freqMHz);
  };
  picture::SetPictureSeams(std::move(pictures));
  PictureFormsSeams p = CurrentPictureFormsSeams();
  p.mainWindow = []() -> forms::Form* { return gMainForm; };
  p.activeChild = []() -> forms::Form* { return gMainForm ? gMainForm->ActiveForm() : nullptr; };
  p.readoutCaption = [] { return gMainForm ? gMainForm->Label1.Caption() : std::string(); };
  p.setReadoutCaption = [](const std::string& text) {
    if (gMainForm) gMainForm->Label1.SetCaption(text);
  };
  p.setDecimalPosition = [](const std::string& lat, const std::string& lon) {
    if (!gMainForm) return;
    gMainForm->DecLat.SetCaption(lat);
    gMainForm->DecLon.SetCaption(lon);
  };
  p.mouseCoordinates = [] { return gMainForm && gMainForm->mnuMouseCoor.Checked(); };
  p.childState = [] { return gMainForm ? gMainForm->ChildState : int16_t{0}; };
  p.setChildState = [](int16_t state) {
    if (gMainForm) gMainForm->ChildState = state;
  };
  p.mainInnerSize = [](int32_t& width, int32_t& height) {
    if (!gMainForm || !gMainForm->Area()) return;
    width = gMainForm->Area()->width();
    height = gMainForm->Area()->height();
  };
  p.sizeGrip = [] { return gMainForm ? gMainForm->Picture3[3].Picture() : QImage(); };
  p.restoreMainWindow = [] { RestoreMainWindow(); };
  p.refreshMainCaption = [](frmPic& pic) {
    if (!gMainForm) return;
    std::string caption = RecentMainCaption();
    if (pic.WindowState() == forms::vbMaximized) caption += GetCaptionU(&pic);
    SetCaptionU(static_cast<forms::Form*>(gMainForm), caption);
  };
  p.enableSwapWorldMap = [](bool on) {
    if (gMainForm) gMainForm->mnuSwapWmap.SetEnabled(on);
  };
  p.clearMapOverlays = [] {
    if (const auto& clear = mainwin::CurrentMainWindowSeams().clearMapOverlays) clear();
  };
  // The elevation grid window follows the cursor while its menu item is
  // checked; a double click rebuilds the map around the cursor.
  p.updateGridWindow = [](float lon, float lat) {
    if (gMainForm && gMainForm->mnuViewGrid.Checked()) UpdateGridWindow(lon, lat);
  };
  p.showMapDialogAt = [](float lon, float lat) { ShowMapPropertiesAt(lon, lat); };
  SetPictureFormsSeams(std::move(p));
  GridWindowSeams grid;
  grid.closedByUser = [] {
    if (gMainForm) gMainForm->mnuViewGrid.SetChecked(false);
  };
  grid.switchWindowKeys = [](int keyCode, int shift) {
    ActivateMapWindow(static_cast<int16_t>(keyCode), static_cast<int16_t>(shift));
  };
  SetGridWindowSeams(std::move(grid));
  h.openPicWindow = [](const std::string& path) { OpenPicWindow(path, 0, false); };
  // The read-out, the cursor and the elevation grid window at the map centre.
  h.showCursorInfoAtMapCentre = [] { ShowCursorInfo(gMap.lon, gMap.lat, false); };
  mainwin::MainWindowSeams s = mainwin::CurrentMainWindowSeams();
  s.showCursorInfo = [] { ShowCursorInfo(gCursorLon, gCursorLat, false); };
  s.pictureIsNew = [](forms::Form& f) {
    frmPic* pic = AsPicture(&f);
    return pic != nullptr && pic->PicIsNew;
  };
  mainwin::SetMainWindowSeams(std::move(s));
  NetworkSeams network = CurrentNetworkSeams();
  network.openPictureFiles = [] {
    std::vector<std::string> files;
    for (frmPic* pic : PictureWindows())
      if (GetCaptionU(pic) != gWorldMapTitle) files.push_back(pic->filename);
    return files;
  };
  network.openPicture = [](const std::string& path) { OpenPicWindow(path, 2, false); };
  network.focusFirstPicture = [] {
    const std::vector<frmPic*> pics = PictureWindows();
    if (!pics.empty()) pics.front()->SetFocus();
  };
  SetNetworkSeams(std::move(network));
  mainwin::RegisterCommand("mnuFileOpenPic", [] {
    std::string path;
    Skip([&] {
      path = ShowOpenFileDialog(gMainForm ? gMainForm->Window() : nullptr, "",
                                Translate("Afbeeldingbestand (BMP JPEG GIF PNG TIFF)"),
                                "*.bmp;*.jpg;*.jpeg;*.gif;*.png;*.tif;*.tiff", Translate("Openen afbeelding"), "bmp");
    });
    if (!path.empty()) OpenPicWindow(path, 2, false);
  });
  mainwin::RegisterCommand("mnuViewWorld", [] { OpenWorldMap(false); });
  mainwin::RegisterCommand("mnuSwapWmap", [] { OpenWorldMap(true); });
}

void WireMapOverlays() {
  InstallMapOverlays();
  // The link-status matrix takes its profiles and margins from the radio
  // link; a failing propagation call is reported once per computation.
  static PathLossFailureNotice matrixNotice;
  RenderSeams link = CurrentRenderSeams();
  link.gridProfile = [](int16_t a, int16_t b) { return ExtractGridProfile(a, b); };
  link.linkMargin = [](int16_t net, int16_t a, int16_t b) {
    // A pair whose budget cannot be computed counts as the worst link.
    if (!SetLinkParameters(a, b, net).ok) return std::numeric_limits<double>::quiet_NaN();
    const PathLossResult r = CalcPathLoss(net, 0);
    matrixNotice.Note(r);
    return r.margin__db;
  };
  link.linkMatrixStarts = [] { matrixNotice = PathLossFailureNotice(); };
  SetRenderSeams(std::move(link));
  MapOverlaySeams overlays = CurrentMapOverlaySeams();
  overlays.unitIcon = [](int16_t icon) {
    if (!gMainForm || gMainForm->ImgIcons.Count() == 0) return QImage();
    const int last = gMainForm->ImgIcons.UBound();
    const int index = std::min<int>(icon - 1, last);
    return gMainForm->ImgIcons.Exists(index) ? gMainForm->ImgIcons[index].Picture() : QImage();
  };
  overlays.autoRedrawOff = [] {
    if (gMainForm) gMainForm->mnuViewAutoRedraw.SetChecked(false);
  };
  SetMapOverlaySeams(std::move(overlays));
  mainwin::PollSeams poll = mainwin::CurrentPollSeams();
  poll.drawUnits = [](int unit, int mode) { DrawUnits(static_cast<int16_t>(unit), static_cast<int16_t>(mode)); };
  poll.drawNetworks = [](int what) { DrawNetworks(static_cast<int16_t>(what)); };
  mainwin::SetPollSeams(std::move(poll));
  for (int16_t i = 0; i <= 2; ++i)
    mainwin::RegisterCommand(mainwin::CommandKey("mnuShowNet", i), [i] { DrawNetworks(i); });
  mainwin::RegisterCommand("mnuViewHideNet", [] { ClearMapOverlays(); });
  UnitPressSeams press = CurrentUnitPressSeams();
  press.showLink = [](int16_t a, int16_t b) {
    frmLink& link = forms::Default<frmLink>();
    Skip([&] { link.Combo1[0].SetListIndex(a - 1); });
    Skip([&] { link.Combo1[1].SetListIndex(b - 1); });
    ShowLinkWindow();
  };
  press.closeToolWindows = [] {
    for (const char* name : {"frmGrid", "frmLink"})
      if (forms::Form* f = forms::FindForm(name)) Skip([&] { f->Unload(); });
  };
  press.showStationEditor = [] { ShowStationEditor(); };
  press.infoLabelShown = [] { gPicLabelShownAt = Timer(); };
  SetUnitPressSeams(std::move(press));
  for (int i = 1; i <= 5; ++i)
    mainwin::RegisterCommand(mainwin::CommandKey("mnuObjects", i), [i] { DrawObjectMenu(ActiveChildWindow(), i); });
  mainwin::RegisterCommand("mnuImpTxt", [] { ImportObjectMenu(ActiveChildWindow()); });
  // The grid, ring and scale dialogs over the active picture window.
  mainwin::RegisterCommand("mnuGRll", [] {
    if (frmPic* pic = AsPicture(ActiveChildWindow())) {
      gPic = pic;
      ShowGridDialog(gMainForm);
    }
  });
  mainwin::RegisterCommand("mnuCircle", [] {
    if (frmPic* pic = AsPicture(ActiveChildWindow())) {
      gPic = pic;
      ShowRangeRingDialog(gMainForm);
    }
  });
  mainwin::RegisterCommand("mnuPicScale", [] {
    frmPic* pic = AsPicture(ActiveChildWindow());
    if (!pic) return;
    gPic = pic;
    if (pic->Pictype == 1 || pic->Pictype == 2) ShowScaleDialog(gMainForm);
  });
}

void WirePictureOperations() {
  // The active window made gPic and turned grey when it is a picture window.
  const auto greyActive = [] {
    frmPic* pic = AsPicture(ActiveChildWindow());
    gPic = pic;
    if (pic) GreyScalePicture();
  };
  mainwin::RegisterCommand("mnuGrey", greyActive);
  MapBuildSeams build = CurrentMapBuildSeams();
  build.greyScalePicture = greyActive;
  SetMapBuildSeams(std::move(build));
  mainwin::RegisterCommand("mnuFlood", [] { ShowFloodDialog(gMainForm); });
  mainwin::RegisterCommand("mnuShadow", [] { ShowShadowDialog(gMainForm); });
  mainwin::RegisterCommand("mnuStrat", [] {
    if (EnsureMapPicture()) ShowStrataDialog(gMainForm);
  });
  mainwin::RegisterCommand("mnuContour", [] {
    if (EnsureMapPicture()) ShowContourDialog(gMainForm);
  });
}
}  // namespace

StartupSeams ProgramSeamsFor(const std::string& commandLine) {
  StartupSeams h = MainProgramSeams();
  // Nobody could answer the update question of a batch job (its boxes take
  // the default button, which would accept the update and end the job).
  if (startup::ChooseStartupFile(commandLine, "").kind == startup::OpenKind::BatchJob) h.checkForUpdate = nullptr;
  return h;
}

void AnswerMessagesUnattended() {
  forms::SetMessageBoxSeams({[](const std::string& text, int style, const std::string& title) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    return forms::DefaultButtonResult(style);
  }});
}

void InstallMainProgram(const std::string& commandLine) {
  InstallMessageBoxPresenter();
  // A batch job runs without a user: no message box may wait for one.
  if (startup::ChooseStartupFile(commandLine, "").kind == startup::OpenKind::BatchJob) AnswerMessagesUnattended();
  SetStartupSeams(ProgramSeamsFor(commandLine));
}

int RunMainProgram(const std::string& commandLine) {
  InstallMainProgram(commandLine);
  const StartupResult r = Main(commandLine);
  if (r == StartupResult::LibraryMissing) return 1;
  if (!gMainForm) return 1;
  return QApplication::exec();
}
