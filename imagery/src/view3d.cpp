// The 3-D view state and its projection (see view3d.h).
#include "imagery/view3d.h"

#include <algorithm>
#include <cmath>

#include "network/model.h"
#include "platform/constants.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"

// The user's 3-D settings, which Saved3DParams and Load3DParams copy field for field. The defaults
// match View3DParams for the fields listed.
float g3DAmplx = 1, g3DPhi = 40, g3DTheta = 10, g3DDisto = 850, g3DAper = 1, g3DSize = 10;
float g3DOfx = 0, g3DOfy = 0;
int16_t g3DPicWidth = 0, g3DPicHeight = 0;
float g3DHmoy = 0;
bool g3DFromPic = true;

// Values derived by Set3DParams and Use3DGrid, which ProjectGridPoint reads; they are stale until
// one of those runs after a settings change.
float g3DCosTheta = 1, g3DSinTheta = 0;
float g3DUpX = 0, g3DUpY = 0, g3DUpZ = 0;
float g3DDepthX = 0, g3DDepthY = 0, g3DDepthZ = 0;
float g3DFocal = 1000, g3DEyeDist = 850;
float g3DHeightScale = 0, g3DBaseHeight = 0;
float g3DScreenX0 = 0, g3DScreenY0 = 0;
float g3DCentreX = 0, g3DCentreY = 0;

namespace imagery {

View3DParams Saved3DParams() {
  return {g3DAmplx, g3DPhi, g3DTheta, g3DDisto, g3DAper, g3DSize, g3DOfx, g3DOfy,
          g3DPicWidth, g3DPicHeight, g3DHmoy};
}

void Load3DParams(const View3DParams& p) {
  g3DAmplx = p.amplx, g3DPhi = p.phi, g3DTheta = p.theta, g3DDisto = p.disto;
  g3DAper = p.aper, g3DSize = p.size, g3DOfx = p.ofx, g3DOfy = p.ofy;
  g3DPicWidth = p.picWidth, g3DPicHeight = p.picHeight, g3DHmoy = p.hmoy;
}

}  // namespace imagery

// Mode 0 resets the settings to View3DParams defaults and centres the screen origin on the map
// area. Any other mode clamps the current settings. Both then rebuild the rotation, focal length
// and grid scale.
void Set3DParams(int16_t mode) {
  using namespace imagery;
  if (mode == 0) {
    const View3DParams d;
    g3DAper = d.aper, g3DAmplx = d.amplx, g3DDisto = d.disto;
    g3DPhi = d.phi, g3DTheta = d.theta, g3DSize = d.size;
    g3DPicWidth = vb::CInt(MapAreaWidth());
    g3DPicHeight = vb::CInt(MapAreaHeight());
    g3DOfx = g3DPicWidth / 2.0f;
    g3DOfy = g3DPicHeight / 2.0f;
  } else {
    g3DAper = std::clamp(g3DAper, kAperMin, kAperMax);
    g3DAmplx = std::clamp(g3DAmplx, kAmplxMin, kAmplxMax);
    g3DDisto = std::clamp(g3DDisto, kDistoMin, kDistoMax);
    g3DPhi = std::clamp(g3DPhi, kPhiMin, kPhiMax);
    g3DTheta = std::clamp(g3DTheta, kThetaMin, kThetaMax);
    g3DSize = std::clamp(g3DSize, kSizeMin, kSizeMax);
  }
  const float t = static_cast<float>(g3DTheta * kDegToRad);
  const float p = static_cast<float>(g3DPhi * kDegToRad);
  g3DCosTheta = std::cos(t);
  g3DSinTheta = std::sin(t);
  // The up and depth vectors are perpendicular: their dot product is sin p cos p (sin² t + cos² t)
  // − sin p cos p = 0.
  g3DUpX = std::sin(t) * std::cos(p);
  g3DUpY = -std::cos(t) * std::cos(p);
  g3DUpZ = -std::sin(p);
  g3DDepthX = std::sin(t) * std::sin(p);
  g3DDepthY = -std::cos(t) * std::sin(p);
  g3DDepthZ = std::cos(p);
  // With aper 1 and disto 850 this gives focal 1000 and eye distance 850.
  g3DFocal = g3DAper * 1000;
  g3DEyeDist = g3DDisto * g3DAper;
  g3DBaseHeight = g3DHmoy;
  g3DScreenX0 = g3DOfx;
  g3DScreenY0 = g3DOfy;
  imagery::Use3DGrid(gElevGrid.UBound1(), gElevGrid.UBound2());
}

namespace imagery {

// Example: amplx 1, size 10 and ub2 1000 give a height scale of 0.1 per unit of elevation.
void Use3DGrid(int32_t ub1, int32_t ub2) {
  g3DHeightScale = g3DAmplx / g3DSize * static_cast<float>(ub2) / 1000;
  g3DCentreX = vb::CInt(ub1 / 2.0);
  g3DCentreY = vb::CInt(ub2 / 2.0);
}

}  // namespace imagery

// A point whose depth q is 1 or less, or NaN, lies behind or at the eye and is rejected. Otherwise
// perspective divides by q: the grid centre at base height gives q = 850 with defaults, so d ≈
// 1.18 and it lands on the screen origin.
bool ProjectGridPoint(float x, float y, float z, picture::PicPoint& point) {
  const float a = x - g3DCentreX;
  const float b = g3DCentreY - y;
  const float w = (z - g3DBaseHeight) * g3DHeightScale;
  const double q = static_cast<double>(g3DDepthX) * a + static_cast<double>(g3DDepthY) * b -
                   static_cast<double>(g3DDepthZ) * w + g3DEyeDist;
  if (!(q > 1)) return false;
  const double d = g3DFocal / q;
  const double sx = (static_cast<double>(g3DCosTheta) * a + static_cast<double>(g3DSinTheta) * b) * d + g3DScreenX0;
  const double sy = g3DScreenY0 - (static_cast<double>(g3DUpX) * a + static_cast<double>(g3DUpY) * b -
                                   static_cast<double>(g3DUpZ) * w) * d;
  point.x = vb::CLng(sx);
  point.y = vb::CLng(sy);
  return true;
}

// Only a type-3 picture qualifies, and the point must fall inside its lon/lat span; a zero span
// yields an infinite or NaN fraction that fails the test.
bool Restore3DParams(const imagery::Picture3DView& pic, float lon, float lat, float height, float& x,
                     float& y) {
  if (pic.pictype != 3) return false;
  const float u = (lon - pic.lon1) / (pic.lon2 - pic.lon1);
  const float v = (lat - pic.lat4) / (pic.lat1 - pic.lat4);
  if (!(u >= 0 && u <= 1 && v >= 0 && v <= 1)) return false;
  g3DAmplx = pic.amplx, g3DAper = pic.aper, g3DDisto = pic.disto, g3DOfx = pic.ofx;
  g3DOfy = pic.ofy, g3DPhi = pic.phi, g3DSize = pic.size, g3DTheta = pic.theta;
  g3DHmoy = pic.hmoy;
  // Set3DParams clamps the loaded settings and calls Use3DGrid with the current elevation grid, so
  // the picture's own centre and height scale must be set after it.
  Set3DParams(1);
  g3DCentreX = vb::CInt(pic.w3 * 0.5);
  g3DCentreY = vb::CInt(pic.h3 * 0.5);
  g3DHeightScale = pic.q3;
  picture::PicPoint pt;
  if (!ProjectGridPoint(pic.w3 * u, pic.h3 * v, height, pt)) return false;
  x = static_cast<float>(pt.x);
  y = static_cast<float>(pt.y);
  return true;
}
