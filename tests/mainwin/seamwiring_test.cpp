// The main program's seams after its own start-up: every member of every
// seam set that the program's code calls is installed by the program's
// wiring, or has the real step behind it when empty. The program starts as
// ksvned starts it (InstallMainProgram, then Main), with no test seams.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include <QWidget>

#include "common/seam_listing.h"
#include "core/globals.h"
#include "forms/form.h"
#include "mainwin/forms/frmMain.h"
#include "mainwin/forms/program.h"
#include "program_env.h"
#include "analysis/forms/frmHaat.h"
#include "analysis/forms/frmHorizon.h"
#include "analysis/forms/frmReport.h"
#include "analysis/forms/frmRoute.h"
#include "core/forms/dialogs.h"
#include "core/forms/frmAbout.h"
#include "core/forms/pictures.h"
#include "core/helpers.h"
#include "core/mapcentre.h"
#include "core/recent.h"
#include "core/startup.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "core/unzip.h"
#include "coverage/covlog.h"
#include "coverage/engines.h"
#include "coverage/forms/frmBestSites.h"
#include "coverage/forms/frmCoverage.h"
#include "coverage/forms/frmInterference.h"
#include "coverage/forms/frmVisual.h"
#include "coverage/forms/jobfile.h"
#include "coverage/jobrun.h"
#include "forms/msgbox.h"
#include "imagery/observation.h"
#include "link/geomag.h"
#include "linkdraw/profiledraw.h"
#include "linkforms/frmLink.h"
#include "linkforms/observeview.h"
#include "live/gps.h"
#include "mainwin/commands.h"
#include "mainwin/forms/seams.h"
#include "mainwin/polltimer.h"
#include "network/forms/editorseams.h"
#include "network/seams.h"
#include "picture/companions.h"
#include "picture/forms/frmPrint.h"
#include "picture/forms/picwindows.h"
#include "platform/memory.h"
#include "platform/process.h"
#include "render/forms/frmPicPro.h"
#include "render/forms/mapdraw.h"
#include "render/forms/mapoverlays.h"
#include "render/forms/unitpress.h"
#include "render/seams.h"
#include "terrain/forms/frmGrid.h"
#include "terrain/forms/frmMapPro.h"
#include "terrain/seams.h"
#include "updater/update.h"

namespace {

namespace fs = std::filesystem;

// The seam sets declared in the headers of the folders the main program is
// built from (every source folder but the path viewer's).
std::set<std::string> DeclaredSeamSets() {
  // A std::set, so a name declared in two headers counts only once, and the check at the end walks
  // the names in sorted order.
  std::set<std::string> sets;
  // Matches only a declaration that starts a line and has one space before its brace, as in
  // "struct PollSeams {", which captures "PollSeams". An indented, forward ("struct PollSeams;")
  // or differently spaced declaration is not found. std::regex::multiline lets ^ match after every
  // newline, not only at the start of the text.
  const std::regex declaration(R"(^struct (\w+Seams) \{)", std::regex::multiline);
  // Walks the top level of the source tree first, so whole folders can be passed over before any
  // of their headers is read.
  for (const fs::directory_entry& top : fs::directory_iterator(KSV_SOURCE_DIR)) {
    const std::string name = top.path().filename().string();
    // Passes over plain files at the top, hidden folders (names starting with a dot) and every
    // folder whose name starts with "build", such as "build-debug". The empty test comes first so
    // name[0] is never read on an empty name.
    if (!top.is_directory() || name.empty() || name[0] == '.' || name.rfind("build", 0) == 0) continue;
    // Test, benchmark, fuzzing and path viewer code are not part of the main program, so their
    // seam sets are not demanded in the listing.
    if (name == "tests" || name == "bench" || name == "fuzz" || name == "pathview") continue;
    // Inside a kept folder, headers at every depth are searched.
    for (const fs::directory_entry& f : fs::recursive_directory_iterator(top.path())) {
      // Only files ending in ".h" are read. A Seams struct declared in a ".cpp" file or a header
      // with another ending is not found.
      if (!f.is_regular_file() || f.path().extension() != ".h") continue;
      std::ifstream in(f.path());
      // The whole header goes into one string so that one regex search covers every line of it.
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // Group 1 is the bare set name, without "struct" and the brace.
      for (std::sregex_iterator m(text.begin(), text.end(), declaration), end; m != end; ++m) sets.insert((*m)[1]);
    }
  }
  return sets;
}

// The set a setter has installed (put back at once).
template <class Seams>
Seams Installed(Seams (*set)(Seams)) {
  // The setter returns the set it replaces, so installing an empty set hands back the current one.
  // Seams is deduced from the setter's own signature, which must take and return the set by value.
  Seams now = set(Seams{});
  set(now);
  // Returned by value, so a later install does not change the copy that a block is checking.
  return now;
}

}  // namespace

// Each block below reads one set as the started program left it and names every member with where
// it comes from. Program means the program's wiring fills it; RealStep means an empty member runs
// the real step. NotCalled and Caller are marked where they occur.
TEST(ProgramSeams, EveryMemberTheProgramCallsIsInstalledOrHasItsRealStep) {
  // A folder tagged "seams" and the process id keeps the settings file and program folder apart
  // from other test runs; the same folder is removed at the end.
  const std::filesystem::path dir = mainwintest::PrepareProgramRun("seams");
  // No box or dialog may wait for a user offscreen. Both answerers are
  // members whose empty state shows the real window, so the listing below
  // is not changed by them.
  mainwintest::InstallDefaultAnswers();
  // The program's wiring is installed before Main, as ksvned does, so start-up runs on the
  // program's own seams and the listings read what both left installed.
  InstallMainProgram("");
  // ASSERT returns from the test at once when start-up does not reach Running, since every listing
  // needs the started program; the temporary folder is then not removed.
  ASSERT_EQ(Main(""), StartupResult::Running);
  // gMainForm is the main window Main created; the screenshots below use it.
  ASSERT_NE(gMainForm, nullptr);
  // For a look at the program as it came up: the main window with its
  // read-out, and the elevation grid window.
  if (const char* shots = std::getenv("KSV_SCREENSHOT_DIR")) {
    // Pending events are handled first, so the windows have been laid out and painted before grab
    // copies them.
    forms::DoEvents();
    // grab renders the window into a pixmap; the ".png" ending of the file name chooses the format
    // save writes.
    gMainForm->Window()->grab().save(QString::fromStdString(std::string(shots) + "/startup_main.png"));
    // FindForm gives null when no grid window is open after start-up, and then only the main
    // window is saved.
    if (forms::Form* grid = forms::FindForm("frmGrid"))
      grid->Window()->grab().save(QString::fromStdString(std::string(shots) + "/startup_grid.png"));
  }
  {
    const auto s = Installed(updater::SetUpdateCheckSeams);
    // The set's name is given as a string, and the last loop of the test looks up the same names
    // in ListedSets, so it must match the struct name exactly.
    seamlisting::Expect("UpdateCheckSeams", sizeof s, {
        KSV_SEAM(s, closeMainWindow, Program),
        KSV_SEAM(s, endProgram, Program),
    });
  }
  {
    // The install of an update archive: the updater's, never the main program's.
    const auto s = Installed(updater::SetInstallSeams);
    // None of the three is filled, and none is reached from the main program's code, so empty
    // members here are expected.
    seamlisting::Expect("InstallSeams", sizeof s, {
        KSV_SEAM(s, makeFolder, NotCalled),
        KSV_SEAM(s, moveFile, NotCalled),
        KSV_SEAM(s, ownerOf, NotCalled),
    });
  }
  {
    // At this point answer holds the test's default answerer, yet it is listed by what its empty
    // state does.
    const auto s = Installed(forms::SetMessageBoxSeams);
    seamlisting::Expect("MessageBoxSeams", sizeof s, {
        KSV_SEAM(s, answer, RealStep),
    });
  }
  {
    const auto s = Installed(ksv::SetMemorySeams);
    seamlisting::Expect("MemorySeams", sizeof s, {
        KSV_SEAM(s, mayAllocate, RealStep),
    });
  }
  {
    // Of the process steps only post comes from the program's wiring; start, openDocument and
    // runAndWait are listed as real steps.
    const auto s = Installed(proc::SetProcessSeams);
    seamlisting::Expect("ProcessSeams", sizeof s, {
        KSV_SEAM(s, start, RealStep),
        KSV_SEAM(s, openDocument, RealStep),
        KSV_SEAM(s, runAndWait, RealStep),
        KSV_SEAM(s, post, Program),
    });
  }
  {
    const auto s = Installed(mainwin::SetMainWindowSeams);
    seamlisting::Expect("MainWindowSeams", sizeof s, {
        KSV_SEAM(s, showCursorInfo, Program),
        KSV_SEAM(s, pictureIsNew, Program),
        KSV_SEAM(s, clearMapOverlays, Program),
        KSV_SEAM(s, showPictureProperties, Program),
        KSV_SEAM(s, show3DParameters, Program),
        KSV_SEAM(s, showCalibration, Program),
        KSV_SEAM(s, showNewNetDialog, Program),
        KSV_SEAM(s, showSaveNetDialog, Program),
        KSV_SEAM(s, objectEditing, Program),
        KSV_SEAM(s, closeGpsFile, Program),
        KSV_SEAM(s, closeComPort, Program),
        KSV_SEAM(s, closeGpsUdpSocket, Program),
        KSV_SEAM(s, stopSockets, Program),
    });
  }
  {
    const auto s = Installed(mainwin::SetPollSeams);
    // Of the 20 members, 15 come from the wiring, including the two data members gpsTimes and
    // linkRefresh; the 5 marked Caller are supplied around each tick.
    seamlisting::Expect("PollSeams", sizeof s, {
        KSV_SEAM(s, splashShown, Caller),  // the main window's timer tick
        KSV_SEAM(s, splashAnimate, Caller),  // the main window's timer tick
        KSV_SEAM(s, setLampColor, Caller),  // the main window's timer tick
        KSV_SEAM(s, hidePicLabels, Caller),  // the main window's timer tick
        KSV_SEAM(s, replayAtEnd, Program),
        KSV_SEAM(s, readReplayLine, Program),
        KSV_SEAM(s, closeReplayFile, Program),
        KSV_SEAM(s, parseNmeaSentence, Program),
        KSV_SEAM(s, readGpsInput, Program),
        KSV_SEAM(s, processGpsUdp, Program),
        KSV_SEAM(s, sendUnitPositionUdp, Program),
        KSV_SEAM(s, drawUnits, Program),
        KSV_SEAM(s, drawNetworks, Program),
        KSV_SEAM(s, linkWindowShown, Program),
        KSV_SEAM(s, refreshLinkWindow, Program),
        KSV_SEAM(s, receiveAprs, Program),
        KSV_SEAM(s, closeIdleTileFiles, Program),
        KSV_SEAM(s, doEvents, Caller),  // the main window's timer tick
        KSV_SEAM(s, gpsTimes, Program),
        KSV_SEAM(s, linkRefresh, Program),
    });
  }
  {
    const auto s = Installed(mainwin::SetCommandSeams);
    seamlisting::Expect("CommandSeams", sizeof s, {
        KSV_SEAM(s, tableChanged, Program),
    });
  }
  {
    const auto s = Installed(SetNetEditorSeams);
    // antennaFiles is the one member of this set left to its real step; the other 15 come from the
    // program.
    seamlisting::Expect("NetEditorSeams", sizeof s, {
        KSV_SEAM(s, clearPictures, Program),
        KSV_SEAM(s, cursorPosition, Program),
        KSV_SEAM(s, showCursorAt, Program),
        KSV_SEAM(s, antennaFiles, RealStep),
        KSV_SEAM(s, showAntennaViewer, Program),
        KSV_SEAM(s, showDescriptionEditor, Program),
        KSV_SEAM(s, showIconPicker, Program),
        KSV_SEAM(s, showStationImport, Program),
        KSV_SEAM(s, drawLabelPreview, Program),
        KSV_SEAM(s, iconCount, Program),
        KSV_SEAM(s, unitIcons, Program),
        KSV_SEAM(s, pictureFileName, Program),
        KSV_SEAM(s, pictureIsNew, Program),
        KSV_SEAM(s, savePicMain, Program),
        KSV_SEAM(s, savePicGo, Program),
        KSV_SEAM(s, restoreMainWindow, Program),
    });
  }
  {
    const auto s = Installed(SetNetworkSeams);
    // All 17 members of this set come from the program's wiring; none is listed as a real step.
    seamlisting::Expect("NetworkSeams", sizeof s, {
        KSV_SEAM(s, newNetworkDefaults, Program),
        KSV_SEAM(s, coverageColorRead, Program),
        KSV_SEAM(s, unitsRenumbered, Program),
        KSV_SEAM(s, drawUnits, Program),
        KSV_SEAM(s, clearMapOverlays, Program),
        KSV_SEAM(s, drawNetworks, Program),
        KSV_SEAM(s, unitMoved, Program),
        KSV_SEAM(s, openPictureFiles, Program),
        KSV_SEAM(s, openPicture, Program),
        KSV_SEAM(s, focusFirstPicture, Program),
        KSV_SEAM(s, busyPointer, Program),
        KSV_SEAM(s, mainWindow, Program),
        KSV_SEAM(s, screen, Program),
        KSV_SEAM(s, getClipboardText, Program),
        KSV_SEAM(s, setClipboardText, Program),
        KSV_SEAM(s, showCsvSeparatorDialog, Program),
        KSV_SEAM(s, linkModelSelector, Program),
    });
  }
  {
    const auto s = Installed(SetPicPropertiesSeams);
    seamlisting::Expect("PicPropertiesSeams", sizeof s, {
        KSV_SEAM(s, show3DView, Program),
        KSV_SEAM(s, drawStereoView, Program),
    });
  }
  {
    const auto s = Installed(SetMapOverlaySeams);
    seamlisting::Expect("MapOverlaySeams", sizeof s, {
        KSV_SEAM(s, unitIcon, Program),
        KSV_SEAM(s, autoRedrawOff, Program),
    });
  }
  {
    const auto s = Installed(SetUnitPressSeams);
    // setUnitPosition is listed as a real step, while the other 5 unit press members come from the
    // program.
    seamlisting::Expect("UnitPressSeams", sizeof s, {
        KSV_SEAM(s, showLink, Program),
        KSV_SEAM(s, closeToolWindows, Program),
        KSV_SEAM(s, showStationEditor, Program),
        KSV_SEAM(s, aprsText, Program),
        KSV_SEAM(s, setUnitPosition, RealStep),
        KSV_SEAM(s, infoLabelShown, Program),
    });
  }
  {
    const auto s = Installed(SetMapDrawingSeams);
    seamlisting::Expect("MapDrawingSeams", sizeof s, {
        KSV_SEAM(s, drawObjects, Program),
        KSV_SEAM(s, drawCitiesFile, Program),
    });
  }
  {
    const auto s = Installed(SetRenderSeams);
    seamlisting::Expect("RenderSeams", sizeof s, {
        KSV_SEAM(s, gridProfile, Program),
        KSV_SEAM(s, linkMargin, Program),
        KSV_SEAM(s, linkMatrixStarts, Program),
    });
  }
  {
    const auto s = Installed(SetVisualDialogSeams);
    seamlisting::Expect("VisualDialogSeams", sizeof s, {
        KSV_SEAM(s, showConversion, RealStep),
        KSV_SEAM(s, plot, RealStep),
    });
  }
  {
    const auto s = Installed(SetPolarDialogSeams);
    seamlisting::Expect("PolarDialogSeams", sizeof s, {
        KSV_SEAM(s, showColorEditor, RealStep),
        KSV_SEAM(s, showAntennaViewer, RealStep),
        KSV_SEAM(s, showConversion, RealStep),
        KSV_SEAM(s, plot, RealStep),
        KSV_SEAM(s, previewRandom, RealStep),
    });
  }
  {
    const auto s = Installed(SetBestSitesDialogSeams);
    seamlisting::Expect("BestSitesDialogSeams", sizeof s, {
        KSV_SEAM(s, search, RealStep),
    });
  }
  {
    const auto s = Installed(SetJobFileSeams);
    // endProgram is a real step here, yet the same member name in StartupSeams comes from the
    // program. Each set is listed on its own, whatever another set does with a member of the same
    // name.
    seamlisting::Expect("JobFileSeams", sizeof s, {
        KSV_SEAM(s, prepareMainWindow, Program),
        KSV_SEAM(s, setMainCaption, Program),
        KSV_SEAM(s, wait, Program),
        KSV_SEAM(s, endProgram, RealStep),
    });
  }
  {
    const auto s = Installed(SetInterferenceDialogSeams);
    seamlisting::Expect("InterferenceDialogSeams", sizeof s, {
        KSV_SEAM(s, showAntennaViewer, RealStep),
        KSV_SEAM(s, showConversion, RealStep),
        KSV_SEAM(s, plot, RealStep),
    });
  }
  {
    const auto s = Installed(SetCoverageSeams);
    // now is the real clock, since the wiring leaves it empty.
    seamlisting::Expect("CoverageSeams", sizeof s, {
        KSV_SEAM(s, now, RealStep),
    });
  }
  {
    const auto s = Installed(SetCoveragePlotSeams);
    seamlisting::Expect("CoveragePlotSeams", sizeof s, {
        KSV_SEAM(s, currentTarget, Program),
        KSV_SEAM(s, clearOverlays, Program),
        KSV_SEAM(s, redrawGreyMap, Program),
        KSV_SEAM(s, overlayTarget, Program),
        KSV_SEAM(s, askSaveFile, Program),
        KSV_SEAM(s, askOverwriteFrames, RealStep),
        KSV_SEAM(s, showMessage, Program),
        KSV_SEAM(s, setStatus, Program),
        KSV_SEAM(s, mapCursor, Program),
        KSV_SEAM(s, drawUnit, Program),
    });
  }
  {
    // The job runner's steps, installed by the batch job run for its scope.
    const BatchJobSeams s = RealBatchJobSeams();
    // This set is read from RealBatchJobSeams, not from the installed set, because the batch job
    // run installs it only for its own scope, as the comment above says. jobStarted is the one
    // member left to the caller.
    seamlisting::Expect("BatchJobSeams", sizeof s, {
        KSV_SEAM(s, buildMap, Program),
        KSV_SEAM(s, drawMap, Program),
        KSV_SEAM(s, runEngine, Program),
        KSV_SEAM(s, savePicture, Program),
        KSV_SEAM(s, jobStarted, Caller),  // the job counter in the caption
    });
  }
  {
    const auto s = Installed(SetProfileDrawSeams);
    seamlisting::Expect("ProfileDrawSeams", sizeof s, {
        KSV_SEAM(s, clear, RealStep),
        KSV_SEAM(s, drawLinkOnPictures, Program),
    });
  }
  {
    const auto s = Installed(SetObservationSeams);
    seamlisting::Expect("ObservationSeams", sizeof s, {
        KSV_SEAM(s, drawObservationView, Program),
        KSV_SEAM(s, startObservationView, Program),
        KSV_SEAM(s, unloadAnimation, Program),
        KSV_SEAM(s, playFlight, Program),
        KSV_SEAM(s, showOptions, Program),
    });
  }
  {
    const auto s = Installed(SetLinkWindowSeams);
    seamlisting::Expect("LinkWindowSeams", sizeof s, {
        KSV_SEAM(s, showCursorInfo, Program),
        KSV_SEAM(s, showOnMap, Program),
        KSV_SEAM(s, activateMapWindow, Program),
        KSV_SEAM(s, hideLinkLines, Program),
    });
  }
  {
    const auto s = Installed(SetGeoMagSeams);
    // today is the real date when left empty.
    seamlisting::Expect("GeoMagSeams", sizeof s, {
        KSV_SEAM(s, today, RealStep),
    });
  }
  {
    const auto s = Installed(imagery::SetObservationViewSeams);
    seamlisting::Expect("ObservationViewSeams", sizeof s, {
        KSV_SEAM(s, askOverwriteFrames, Program),
        KSV_SEAM(s, frameShown, Program),
    });
  }
  {
    const auto s = Installed(SetMapBuildSeams);
    seamlisting::Expect("MapBuildSeams", sizeof s, {
        KSV_SEAM(s, showSrtmPreferences, Program),
        KSV_SEAM(s, srtmPreferencesPath, Program),
        KSV_SEAM(s, mergePictures, Program),
        KSV_SEAM(s, greyScalePicture, Program),
        KSV_SEAM(s, autoRedrawNetworks, Program),
        KSV_SEAM(s, drawNetworks, Program),
    });
  }
  {
    const auto s = Installed(SetGridWindowSeams);
    seamlisting::Expect("GridWindowSeams", sizeof s, {
        KSV_SEAM(s, closedByUser, Program),
        KSV_SEAM(s, switchWindowKeys, Program),
    });
  }
  {
    const auto s = Installed(SetTerrainSeams);
    seamlisting::Expect("TerrainSeams", sizeof s, {
        KSV_SEAM(s, buildElevationPalette, Program),
        KSV_SEAM(s, enableMapHistoryCommands, Program),
        KSV_SEAM(s, setMapHistoryButtons, Program),
        KSV_SEAM(s, openMapDialog, Program),
    });
  }
  {
    const auto s = Installed(live::SetLiveSeams);
    // Of the live steps only localNow is a real step; doEvents here comes from the program, like
    // the doEvents of EventLoopSeams below.
    seamlisting::Expect("LiveSeams", sizeof s, {
        KSV_SEAM(s, lamp, Program),
        KSV_SEAM(s, drawUnits, Program),
        KSV_SEAM(s, drawNetworks, Program),
        KSV_SEAM(s, setPollInterval, Program),
        KSV_SEAM(s, monitorOpen, Program),
        KSV_SEAM(s, monitorChange, Program),
        KSV_SEAM(s, aprsOpen, Program),
        KSV_SEAM(s, aprsPath, Program),
        KSV_SEAM(s, doEvents, Program),
        KSV_SEAM(s, localNow, RealStep),
    });
  }
  {
    const auto s = Installed(SetRouteWindowSeams);
    seamlisting::Expect("RouteWindowSeams", sizeof s, {
        KSV_SEAM(s, showLinkWindow, RealStep),
        KSV_SEAM(s, showAntennaViewer, RealStep),
    });
  }
  {
    const auto s = Installed(SetReportDialogSeams);
    seamlisting::Expect("ReportDialogSeams", sizeof s, {
        KSV_SEAM(s, chooseFile, RealStep),
    });
  }
  {
    const auto s = Installed(SetHorizonDialogSeams);
    seamlisting::Expect("HorizonDialogSeams", sizeof s, {
        KSV_SEAM(s, chooseFile, RealStep),
    });
  }
  {
    const auto s = Installed(SetHaatDialogSeams);
    seamlisting::Expect("HaatDialogSeams", sizeof s, {
        KSV_SEAM(s, report, RealStep),
    });
  }
  {
    const auto s = Installed(SetPictureFormsSeams);
    // All but worldMapImage, askKeep and showPngOptions of these 28 members come from the program.
    seamlisting::Expect("PictureFormsSeams", sizeof s, {
        KSV_SEAM(s, mainWindow, Program),
        KSV_SEAM(s, activeChild, Program),
        KSV_SEAM(s, readoutCaption, Program),
        KSV_SEAM(s, setReadoutCaption, Program),
        KSV_SEAM(s, setDecimalPosition, Program),
        KSV_SEAM(s, mouseCoordinates, Program),
        KSV_SEAM(s, childState, Program),
        KSV_SEAM(s, setChildState, Program),
        KSV_SEAM(s, mainInnerSize, Program),
        KSV_SEAM(s, sizeGrip, Program),
        KSV_SEAM(s, refreshMainCaption, Program),
        KSV_SEAM(s, objectEditing, Program),
        KSV_SEAM(s, objectEditorMinimised, Program),
        KSV_SEAM(s, putWaypoint, Program),
        KSV_SEAM(s, clearMapOverlays, Program),
        KSV_SEAM(s, placeStereoCursor, Program),
        KSV_SEAM(s, restore3D, Program),
        KSV_SEAM(s, soleSelectedUnit, Program),
        KSV_SEAM(s, unitPosition, Program),
        KSV_SEAM(s, unitLabelDown, Program),
        KSV_SEAM(s, unitLabelDblClick, Program),
        KSV_SEAM(s, showMapDialogAt, Program),
        KSV_SEAM(s, updateGridWindow, Program),
        KSV_SEAM(s, worldMapImage, RealStep),
        KSV_SEAM(s, askKeep, RealStep),
        KSV_SEAM(s, showPngOptions, RealStep),
        KSV_SEAM(s, restoreMainWindow, Program),
        KSV_SEAM(s, enableSwapWorldMap, Program),
    });
  }
  {
    const auto s = Installed(SetPrintSeams);
    seamlisting::Expect("PrintSeams", sizeof s, {
        KSV_SEAM(s, printers, RealStep),
        KSV_SEAM(s, printer, RealStep),
    });
  }
  {
    const auto s = Installed(picture::SetPictureSeams);
    seamlisting::Expect("PictureSeams", sizeof s, {
        KSV_SEAM(s, findGeotifcp, RealStep),
        KSV_SEAM(s, runProgram, RealStep),
        KSV_SEAM(s, levelToSUnits, Program),
    });
  }
  {
    const auto s = Installed(about::SetAboutSeams);
    seamlisting::Expect("AboutSeams", sizeof s, {
        KSV_SEAM(s, openLink, RealStep),
    });
  }
  {
    const auto s = Installed(SetPictureWindowSeams);
    seamlisting::Expect("PictureWindowSeams", sizeof s, {
        KSV_SEAM(s, picSet, Program),
        KSV_SEAM(s, picNew, Program),
        KSV_SEAM(s, picCls, Program),
        KSV_SEAM(s, windowBitmap, Program),
    });
  }
  {
    const auto s = Installed(commondlg::SetDialogSeams);
    // Filled by the test's cancelling answerer, and listed, like the message box answer, by what
    // its empty state does.
    seamlisting::Expect("DialogSeams", sizeof s, {
        KSV_SEAM(s, answer, RealStep),
    });
  }
  {
    const auto s = Installed(SetUnzipSeams);
    seamlisting::Expect("UnzipSeams", sizeof s, {
        KSV_SEAM(s, askPassword, Program),
    });
  }
  {
    const auto s = Installed(SetEventLoopSeams);
    // timer and sleep stay real steps. The poll timer test swaps timer alone through a SeamGuard
    // to drive DrainBounded on a clock it controls.
    seamlisting::Expect("EventLoopSeams", sizeof s, {
        KSV_SEAM(s, doEvents, Program),
        KSV_SEAM(s, timer, RealStep),
        KSV_SEAM(s, sleep, RealStep),
    });
  }
  {
    const auto s = Installed(SetUiSeams);
    seamlisting::Expect("UiSeams", sizeof s, {
        KSV_SEAM(s, msgBox, Program),
        KSV_SEAM(s, status, Program),
    });
  }
  {
    const auto s = Installed(SetMapCentreSeams);
    seamlisting::Expect("MapCentreSeams", sizeof s, {
        KSV_SEAM(s, get, Program),
        KSV_SEAM(s, set, Program),
    });
  }
  {
    const auto s = Installed(SetRecentFilesSeams);
    seamlisting::Expect("RecentFilesSeams", sizeof s, {
        KSV_SEAM(s, setMenuItem, Program),
        KSV_SEAM(s, setMainCaption, Program),
    });
  }
  {
    const auto s = Installed(textlayer::SetTextLayerSeams);
    seamlisting::Expect("TextLayerSeams", sizeof s, {
        KSV_SEAM(s, endProgram, RealStep),
    });
  }
  {
    const auto s = Installed(SetTaskSeams);
    seamlisting::Expect("TaskSeams", sizeof s, {
        KSV_SEAM(s, clearOverlays, Program),
        KSV_SEAM(s, lockInterface, Program),
        KSV_SEAM(s, unlockInterface, Program),
        KSV_SEAM(s, progressVisible, Program),
        KSV_SEAM(s, showProgress, Program),
        KSV_SEAM(s, hideProgress, Program),
        KSV_SEAM(s, showProgressLabel, Program),
        KSV_SEAM(s, refreshPicture, Program),
        KSV_SEAM(s, closeDownload, Program),
        KSV_SEAM(s, layoutMainWindow, Program),
        KSV_SEAM(s, gridColumns, Program),
        KSV_SEAM(s, gridRows, Program),
        KSV_SEAM(s, unitsUpperBound, Program),
    });
  }
  {
    const auto s = Installed(SetStartupSeams);
    // wait is a real step here. This test calls Main without replacing wait, unlike
    // StartMainProgram in program_env.h, so the start-up waits run on the real clock.
    seamlisting::Expect("StartupSeams", sizeof s, {
        KSV_SEAM(s, showSplash, Program),
        KSV_SEAM(s, unloadSplash, Program),
        KSV_SEAM(s, createMainWindow, Program),
        KSV_SEAM(s, startPollTimer, Program),
        KSV_SEAM(s, enableMainWindow, Program),
        KSV_SEAM(s, focusMainWindow, Program),
        KSV_SEAM(s, clearMainCaption, Program),
        KSV_SEAM(s, applyChildState, Program),
        KSV_SEAM(s, wait, RealStep),
        KSV_SEAM(s, endProgram, Program),
        KSV_SEAM(s, checkLandCoverFile, Program),
        KSV_SEAM(s, initLandCoverTables, Program),
        KSV_SEAM(s, getLandCoverHeight, Program),
        KSV_SEAM(s, newNetwork, Program),
        KSV_SEAM(s, openNetwork, Program),
        KSV_SEAM(s, checkForUpdate, Program),
        KSV_SEAM(s, openPicWindow, Program),
        KSV_SEAM(s, showCursorInfoAtMapCentre, Program),
        KSV_SEAM(s, startStopGps, Program),
        KSV_SEAM(s, connectAprs, Program),
        KSV_SEAM(s, loadColorFile, Program),
        KSV_SEAM(s, runJobFile, Program),
    });
  }
  // Every seam set of the program's folders is in the listing above.
  const std::set<std::string> declared = DeclaredSeamSets();
  // The listing above makes 50 Expect calls. A floor of 40 found sets keeps the loop below from
  // passing with nothing to check when the scan finds no headers, for example under a wrong
  // KSV_SOURCE_DIR.
  EXPECT_GT(declared.size(), 40u);
  // The check runs one way only: a set that is listed but declared in no scanned header is not
  // reported here.
  for (const std::string& set : declared)
    EXPECT_TRUE(seamlisting::ListedSets().count(set)) << set << " is not listed: list each of its members";
  // Reached only when no ASSERT above has ended the test; the EXPECT failures do not stop it from
  // running.
  std::filesystem::remove_all(dir);
}
