#include "mainwin/forms/picturetools.h"

#include "mainwin/commands.h"
#include "mainwin/forms/frmMain.h"
#include "mainwin/forms/frmPreferences.h"
#include "mainwin/forms/seams.h"
#include "mainwin/internetprefs.h"
#include "core/task.h"
#include "core/text.h"
#include "forms/placement.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "render/forms/frmPicPro.h"
#include "render/forms/mapdraw.h"
#include "render/palette.h"
#include "skip.h"
#include "terrain/forms/frmMapPro.h"

namespace {

// "Legenda opnieuw tekenen": the last legend drawn, of its kind, again on the
// active 2-D picture, kept where the user says. Nothing before any legend was
// drawn.
void RedrawLastLegend() {
  frmPic* pic = AsPicture(ActiveChildWindow());
  if (!pic || gLastLegendKind < 1 || pic->Pictype < 1 || pic->Pictype > 2) return;
  forms::FormRef<frmPic> ref(pic);
  gColorMode = static_cast<int16_t>(gLastLegendKind - 1);
  mainwin::Skip([&] { DrawLegend(*pic); });
  gBusy = 1;
  if (frmPic* alive = ref.get()) mainwin::Skip([&] { ChooseOutputPicture(alive->Picture1, Translate("Legenda")); });
  gBusy = 0;
}

}  // namespace

void WirePictureTools() {
  // A dialog centred over the main window leaves the picture in view where
  // the screen has room: the user sets a route or a station looking at it.
  forms::SetCentredWindowsKeepClear([] { return ShownPictureArea(); });
  mainwin::MainWindowSeams s = mainwin::CurrentMainWindowSeams();
  s.showPictureProperties = [] { ShowPictureProperties(gMainForm); };
  mainwin::SetMainWindowSeams(std::move(s));
  // The internet options, on the page last chosen; after the map build's
  // SRTM folder warning, on the SRTM page.
  mainwin::RegisterCommand("mnuLegend", [] { RedrawLastLegend(); });
  mainwin::RegisterCommand("mnuPreferences", [] { ShowInternetPreferences(gMainForm); });
  MapBuildSeams build = CurrentMapBuildSeams();
  build.showSrtmPreferences = [] {
    gPrefPage = mainwin::kPrefPageSrtm;
    ShowInternetPreferences(gMainForm);
  };
  SetMapBuildSeams(std::move(build));
}
