// The merge dialog, the ADRG charts and the calibration dialog wired into the
// main window: F7 ("&Afbeeldingen samenvoegen..."), the map build's option
// "Afbeeldingen samenvoegen", the picture-properties command for calibrated
// images, and the ADRG reader in the table of merge operations.
#include "imagery/adrg.h"
#include "imagery/forms/frmCustom.h"
#include "imagery/forms/frmMerge.h"
#include "mainwin/commands.h"
#include "mainwin/forms/frmMain.h"
#include "mainwin/forms/seams.h"
#include "terrain/forms/frmMapPro.h"

void WireImageryMerge() {
  imagery::InstallAdrgMerge();
  const auto showMerge = [] {
    RestoreMainWindow();
    ShowMergeDialog(gMainForm);
  };
  mainwin::RegisterCommand("mnuEditMerge", showMerge);
  MapBuildSeams build = CurrentMapBuildSeams();
  build.mergePictures = showMerge;
  SetMapBuildSeams(std::move(build));
  mainwin::MainWindowSeams s = mainwin::CurrentMainWindowSeams();
  s.showCalibration = [] { ShowCalibrationDialog(gMainForm); };
  mainwin::SetMainWindowSeams(std::move(s));
}
