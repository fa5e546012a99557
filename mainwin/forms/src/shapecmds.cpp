/*
 * Registers the handlers of the picture and map menu commands in the main window's command table,
 * so each one runs from its menu item or toolbar button. Most handlers first take the active child
 * window as a picture and return when there is none. Corner labels and the extreme-point search
 * also need a geo-referenced picture. The two map-proposal commands fill the map properties dialog
 * through ShowMapProposal and show it modally.
 */
#include "mainwin/forms/shapecmds.h"

#include "core/forms/textbox.h"
#include "core/ui.h"
#include "forms/forms.h"
#include "mainwin/commands.h"
#include "mainwin/menutable.h"
#include "mainwin/forms/frmMain.h"
#include "network/model.h"
#include "picture/forms/frmFull.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/frmPrint.h"
#include "picture/forms/picwindows.h"
#include "platform/vbnum.h"
#include "render/cornerlabels.h"
#include "render/forms/frmRotate.h"
#include "render/forms/mapdraw.h"
#include "render/mapfit.h"
#include "core/task.h"
#include "core/text.h"
#include "platform/passover.h"
#include "terrain/forms/frmMapPro.h"
#include "terrain/grid.h"

namespace {

frmPic* ActivePicture() { return AsPicture(ActiveChildWindow()); }

// Only Pictype 1 and 2 count as geo-referenced; for any other type, corner labels and the extreme
// search return silently.
bool GeoReferenced(const frmPic& w) { return w.Pictype == 1 || w.Pictype == 2; }

// The highest or lowest point under the active picture becomes the cursor,
// every picture scrolls to it and the status line shows the command.
void FindExtreme(bool lowest, const std::string& caption) {
  frmPic* pic = ActivePicture();
  if (!pic || !GeoReferenced(*pic)) return;
  const auto spot = render::FindExtremeElevation(*pic, lowest);
  if (!spot) {
    MsgBoxU(render::NoExtremeFoundText(), vbInformation);
    return;
  }
  ShowCursorInfo(spot->lon, spot->lat, false);
  // The status line shows the command without its access-key mark.
  std::string text = caption;
  // Only the first '&' is removed, so a caption "&Peak" becomes "Peak".
  if (const size_t amp = text.find('&'); amp != std::string::npos) text.erase(amp, 1);
  ShowOnMap(text);
}

void Register(const char* name, std::function<void()> handler) {
  mainwin::RegisterCommand(mainwin::CommandKey(name, -1), std::move(handler));
}

}  // namespace

void ShowMapProposal(const render::MapProposal& p) {
  frmMapPro& f = forms::Default<frmMapPro>();
  SetTextSelected(vb::CStrSingle(p.lon), f.Text1);
  SetTextSelected(vb::CStrSingle(p.lat), f.Text2);
  // Columns and rows are written only when both are positive; otherwise Text3 and Text4 keep their
  // earlier contents.
  if (p.cols > 0 && p.rows > 0) {
    SetTextSelected(static_cast<double>(p.cols), f.Text3);
    SetTextSelected(static_cast<double>(p.rows), f.Text4);
  }
  SetTextSelected(render::MapSizeText(p.sizeKm), f.Text6);
  f.Show(forms::vbModal, forms::MDIForm::Instance());
}

void InstallPictureShapeCommands() {
  Register("mnuCorners", [] {
    frmPic* pic = ActivePicture();
    if (!pic) return;
    // gPic is set before the type check, so a picture that is not geo-referenced still becomes the
    // current picture.
    gPic = pic;
    if (!GeoReferenced(*pic)) return;
    ksv::PassOver("corner coordinates", [&] {
      ClearMapOverlays();
      gBusy = kBusyMark;
      // The picture is offered as output only when DrawCornerLabels reports that labels were
      // drawn.
      if (render::DrawCornerLabels(*pic)) ChooseOutputPicture(pic->Picture1, Translate(render::kCornerLabelsNoun));
    });
    // gBusy is reset outside the passed-over block, so it returns to 0 even when drawing fails
    // after it was set.
    gBusy = 0;
  });
  Register("mnuRot", [] {
    if (ActivePicture()) ShowRotateDialog();
  });
  Register("mnuFitpic", [] { FitPictureToWindow(); });
  Register("mnuProject", [] { ReprojectPicture(); });
  Register("mnuOrtho", [] { OrthoAdjustPicture(); });
  Register("mnuFixmap", [] {
    frmPic* pic = ActivePicture();
    if (!pic) return;
    if (const auto p = render::ProposeMapForPicture(*pic)) ShowMapProposal(*p);
  });
  Register("mnuFitMapUnits", [] {
    // The proposal is built from the model and the upper bounds of both elevation-grid dimensions,
    // so no picture window is needed.
    ShowMapProposal(render::ProposeMapForUnits(gModel, gElevGrid.UBound1(), gElevGrid.UBound2()));
  });
  // Without a main form the caption is empty and the status line shows an empty text.
  Register("mnuPeak", [] { FindExtreme(false, gMainForm ? gMainForm->mnuPeak.Caption() : ""); });
  Register("mnuLow", [] { FindExtreme(true, gMainForm ? gMainForm->mnuLow.Caption() : ""); });
  Register("mnuViewFull", [] {
    frmPic* pic = ActivePicture();
    if (!pic) return;
    // The main form's menu_Click(0) runs first when the form exists; the full view opens either
    // way.
    if (gMainForm) gMainForm->menu_Click(0);
    ShowFullView(*pic);
  });
  Register("mnuFilePrint", [] {
    frmPic* pic = ActivePicture();
    if (!pic) return;
    gPic = pic;
    ShowPrintDialog();
  });
}
