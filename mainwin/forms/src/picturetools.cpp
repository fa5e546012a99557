#include "mainwin/forms/picturetools.h"

#include "mainwin/commands.h"
#include "mainwin/forms/frmMain.h"
#include "mainwin/forms/frmPreferences.h"
#include "mainwin/forms/seams.h"
#include "mainwin/internetprefs.h"
#include "core/task.h"
#include "core/text.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "render/forms/frmPicPro.h"
#include "render/forms/mapdraw.h"
#include "render/palette.h"
#include "skip.h"
#include "terrain/extreme.h"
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
  if (frmPic* alive = ref.get()) mainwin::Skip([&] { ChooseOutputPicture(alive->Picture1, Translate("Legende")); });
  gBusy = 0;
}

// "Vind hoogste Hoogte" and "Vind laagste Hoogte": the highest (lowest) node
// of the map inside the active 2-D picture's selection, or the whole
// picture, becomes the map cursor; the pictures scroll to it and the status
// line names the command.
void FindMapExtreme(bool lowest, const forms::Menu& command) {
  frmPic* pic = AsPicture(ActiveChildWindow());
  if (pic && pic->Pictype >= 1 && pic->Pictype <= 2) {
    const std::optional<picture::PicRect> selection = pic->SelectionRect();
    const GridExtreme e = FindGridExtreme(gElevGrid, gMapCorners, lowest, [&](float lon, float lat) {
      float x = 0;
      float y = 0;
      const bool onPicture = pic->LonLatToXY(lon, lat, x, y);
      if (!selection) return onPicture;
      return x >= selection->left && x < selection->right && y >= selection->top && y < selection->bottom;
    });
    if (e.found) mainwin::Skip([&] { ShowCursorInfo(e.lon, e.lat, false); });
  }
  std::string caption = command.Caption();
  if (const size_t amp = caption.find('&'); amp != std::string::npos) caption.erase(amp, 1);
  mainwin::Skip([&] { ShowOnMap(caption); });
}

}  // namespace

void WirePictureTools() {
  mainwin::MainWindowSeams s = mainwin::CurrentMainWindowSeams();
  s.showPictureProperties = [] { ShowPictureProperties(gMainForm); };
  mainwin::SetMainWindowSeams(std::move(s));
  // The internet options, on the page last chosen; after the map build's
  // SRTM folder warning, on the SRTM page.
  mainwin::RegisterCommand("mnuLegend", [] { RedrawLastLegend(); });
  mainwin::RegisterCommand("mnuPeak", [] {
    if (gMainForm) FindMapExtreme(false, gMainForm->mnuPeak);
  });
  mainwin::RegisterCommand("mnuLow", [] {
    if (gMainForm) FindMapExtreme(true, gMainForm->mnuLow);
  });
  mainwin::RegisterCommand("mnuPreferences", [] { ShowInternetPreferences(gMainForm); });
  MapBuildSeams build = CurrentMapBuildSeams();
  build.showSrtmPreferences = [] {
    gPrefPage = mainwin::kPrefPageSrtm;
    ShowInternetPreferences(gMainForm);
  };
  SetMapBuildSeams(std::move(build));
}
