#include "mainwin/forms/picturetools.h"

#include "mainwin/commands.h"
#include "mainwin/forms/frmMain.h"
#include "mainwin/forms/frmPreferences.h"
#include "mainwin/forms/seams.h"
#include "mainwin/internetprefs.h"
#include "render/forms/frmPicPro.h"
#include "terrain/forms/frmMapPro.h"

void WirePictureTools() {
  mainwin::MainWindowSeams s = mainwin::CurrentMainWindowSeams();
  s.showPictureProperties = [] { ShowPictureProperties(gMainForm); };
  mainwin::SetMainWindowSeams(std::move(s));
  // The internet options, on the page last chosen; after the map build's
  // SRTM folder warning, on the SRTM page.
  mainwin::RegisterCommand("mnuPreferences", [] { ShowInternetPreferences(gMainForm); });
  MapBuildSeams build = CurrentMapBuildSeams();
  build.showSrtmPreferences = [] {
    gPrefPage = mainwin::kPrefPageSrtm;
    ShowInternetPreferences(gMainForm);
  };
  SetMapBuildSeams(std::move(build));
}
