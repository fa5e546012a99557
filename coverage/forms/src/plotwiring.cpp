/*
 * Builds the coverage plot's hooks for picture windows, and InstallCoveragePlot hands them to
 * SetCoveragePlotSeams. The hooks take gPic as the picture to draw on and to overlay, redraw a
 * window's map in grey, ask questions through message boxes and the save dialog, and report on the
 * status line. They also read the map cursor and draw units.
 */
#include "coverage/forms/plotwiring.h"

#include "core/forms/dialogs.h"
#include "core/forms/pictures.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/form.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/passover.h"
#include "render/forms/mapdraw.h"
#include "render/forms/mapoverlays.h"
#include "terrain/grid.h"

namespace {

// Redraws a picture window's map in grey with the window's own drawing parameters;
// gMap and gMapCorners are what they were afterwards, drawn or not.
bool RedrawGrey(frmPic* w) {
  // A null window draws nothing, and the globals are left untouched. Otherwise gMapEdit and
  // gMapEditCorners hold gMap and gMapCorners while the window's own parameters are drawn with.
  // Whatever they held before is lost.
  if (!w) return false;
  gMapEdit = gMap;
  gMapEditCorners = gMapCorners;
  gMap.minx = w->minx;
  gMap.maxx = w->maxx;
  gMap.light = w->light;
  gMap.con = w->con;
  gMap.bri = w->bri;
  gMap.c1 = w->c1;
  gMap.adjust = w->adjust;
  gMapCorners.city = w->city != 0 ? -1 : 0;
  gMap.Mapmode = 0;
  // The drawing may unload the window, so the reference is checked before the window's Mapmode is
  // reset after a drawing that worked.
  forms::FormRef<frmPic> ref(w);
  bool drawn = false;
  ksv::PassOver("grey map", [&] { drawn = DrawMapPicture(w).drawn; });
  if (frmPic* alive = ref.get(); drawn && alive) alive->Mapmode = 0;
  // Restoring from the saved copies also happens when the drawing failed or was passed over.
  gMap = gMapEdit;
  gMapCorners = gMapEditCorners;
  return drawn;
}

// The owner of the dialogs: the main window.
QWidget* DialogOwner() {
  // With no main-window hook, or no main window, the dialogs get a null owner.
  const PictureFormsSeams& p = CurrentPictureFormsSeams();
  forms::Form* main = p.mainWindow ? p.mainWindow() : nullptr;
  return main ? main->Window() : nullptr;
}

}  // namespace

CoveragePlotSeams PictureWindowPlotSeams() {
  CoveragePlotSeams s;
  s.currentTarget = []() -> picture::PictureTarget* { return gPic; };
  s.clearOverlays = [] { ClearMapOverlays(); };
  // A target that is not a frmPic casts to null, so the redraw reports false.
  s.redrawGreyMap = [](picture::PictureTarget& target) { return RedrawGrey(dynamic_cast<frmPic*>(&target)); };
  s.overlayTarget = []() -> picture::PictureTarget* {
    frmPic* active = AsPicture(ActiveChildWindow());
    // Overlays need an active picture child; PrepareOverlayPng works on it, but gPic is what is
    // returned.
    if (!active) return nullptr;
    PrepareOverlayPng(*active);
    return gPic;
  };
  s.showMessage = [](const std::string& text) { MsgBoxU(text); };
  s.askSaveFile = [](const std::string& proposed) {
    return ShowSaveFileDialog(DialogOwner(), proposed, Translate("Tekstbestand (TXT)"), "*.txt",
                              Translate("Opslaan dekkingsgegevens"), "txt");
  };
  s.askOverwriteFrames = [](const std::string&) {
    return MsgBoxU(Translate("Overschrijven ") + "cov" + Translate(" BMP bestanden ?"), vbYesNo | vbQuestion) ==
           vbYes;
  };
  s.setStatus = [](const std::string& text) { SetStatus(text); };
  // The cursor without ground height is no observer: no height is made up.
  s.mapCursor = [](float& lon, float& lat, float& elevM) {
    // Without a ground height under the cursor, lon, lat and elevM are left as the caller had them
    // and the observer is refused.
    const std::optional<float> ground = CursorElevation();
    if (!ground) return false;
    lon = gCursorLon;
    lat = gCursorLat;
    elevM = *ground;
    return true;
  };
  s.drawUnit = [](int16_t unit) { DrawUnits(unit, 0); };
  return s;
}

void InstallCoveragePlot() { SetCoveragePlotSeams(PictureWindowPlotSeams()); }
