// The 3-D view of a picture window (see view3dwindow.h).
#include "imagery/forms/view3dwindow.h"

#include "picture/forms/frmPic.h"

namespace imagery {

Picture3DView Picture3DViewOf(const frmPic& w) {
  Picture3DView v;
  v.pictype = w.Pictype;
  v.lon1 = w.lon1, v.lat1 = w.lat1, v.lon2 = w.lon2, v.lat4 = w.lat4;
  v.amplx = w.amplx, v.phi = w.phi, v.theta = w.theta, v.disto = w.disto;
  v.aper = w.aper, v.size = w.size, v.ofx = w.ofx, v.ofy = w.ofy;
  v.w3 = w.w3, v.h3 = w.h3, v.q3 = w.q3, v.hmoy = w.hmoy;
  return v;
}

void Store3DView(frmPic& w, float w3, float h3) {
  w.amplx = g3DAmplx, w.phi = g3DPhi, w.theta = g3DTheta, w.disto = g3DDisto;
  w.aper = g3DAper, w.size = g3DSize, w.ofx = g3DOfx, w.ofy = g3DOfy;
  w.w3 = w3, w.h3 = h3, w.q3 = g3DHeightScale, w.hmoy = g3DHmoy;
}

}  // namespace imagery

bool Restore3DParams(const frmPic& window, float lon, float lat, float height, float& x, float& y) {
  return Restore3DParams(imagery::Picture3DViewOf(window), lon, lat, height, x, y);
}
