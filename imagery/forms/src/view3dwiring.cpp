// Start-up wiring of the 3-D views (see view3dwiring.h).
#include "imagery/forms/view3dwiring.h"

#include "imagery/forms/frm3Dpic.h"
#include "imagery/forms/view3dwindow.h"
#include "imagery/view3d.h"
#include "network/seams.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "render/forms/frmPicPro.h"
#include "render/forms/mapdraw.h"

namespace {

// Returns null when no main-window hook is installed.
forms::Form* MainWindow() {
  const auto& main = CurrentPictureFormsSeams().mainWindow;
  return main ? main() : nullptr;
}

}  // namespace

// Each seam set is copied, changed only in the members named here and written back, so hooks
// installed by other modules stay in place.
void WireView3D() {
  PictureFormsSeams p = CurrentPictureFormsSeams();
  p.restore3D = [](frmPic& w, float lon, float lat, float height, float& x, float& y) {
    return Restore3DParams(w, lon, lat, height, x, y);
  };
  p.placeStereoCursor = [](frmPic& w, float x, float y, float step, bool relative) {
    PlaceStereoCursor(w, x, y, step, relative);
  };
  SetPictureFormsSeams(std::move(p));

  PicPropertiesSeams pro = CurrentPicPropertiesSeams();
  pro.show3DView = [] {
    // g3DFromPic makes Draw3DPicture open a new window; Show3DPropertiesOfActivePicture clears it
    // so the active window is drawn into instead.
    g3DFromPic = true;
    if (EnsureMapPicture()) Show3DPictureDialog(MainWindow());
  };
  pro.drawStereoView = [] { DrawStereoView(); };
  SetPicPropertiesSeams(std::move(pro));

  NetworkSeams network = CurrentNetworkSeams();
  // Captures the hook that was installed before and runs it first, then resets the 3-D parameters
  // for the new network.
  network.newNetworkDefaults = [previous = network.newNetworkDefaults] {
    if (previous) previous();
    Set3DParams(0);
  };
  SetNetworkSeams(std::move(network));
}

void Show3DPropertiesOfActivePicture(forms::Form* owner) {
  g3DFromPic = false;
  Show3DPictureDialog(owner);
}
