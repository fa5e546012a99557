/*
 * Converts between pixels and a container's scale units. Fixed modes scale by a per-mode factor,
 * while vbUser maps the pixel size from ScalePixelSize onto an origin (left_, top_) and an extent
 * (width_, height_). Setting any single scale property switches to vbUser first, and that first
 * switch copies the current mapping, so drawing does not move. ScaleX and ScaleY convert through
 * pixels as the common step.
 */
#include "draw/scale.h"

namespace forms {

double ScaleSystem::UnitsPerPixelX(int mode) {
  switch (mode) {
    case vbTwips: return kTwipsPerPixel;
    case vbPoints: return kTwipsPerPixel / 20.0;
    case vbCharacters: return kTwipsPerPixel / 120.0;
    case vbInches: return kTwipsPerPixel / 1440.0;
    case vbMillimeters: return kTwipsPerPixel * 25.4 / 1440.0;
    case vbCentimeters: return kTwipsPerPixel * 2.54 / 1440.0;
    default: return 1.0;  // pixels
  }
}

double ScaleSystem::UnitsPerPixelY(int mode) {
  // A character cell is 120 twips wide but 240 twips high, so only this mode differs between the
  // axes.
  if (mode == vbCharacters) return kTwipsPerPixel / 240.0;
  return UnitsPerPixelX(mode);
}

void ScaleSystem::SetScaleMode(int mode) {
  if (mode == vbUser) {
    // Entering vbUser from a fixed mode copies the current extent in that mode's units.
    // Re-entering vbUser keeps the extent and origin already set.
    if (mode_ != vbUser) {
      // Keep the present mapping as the user system.
      const QSize px = ScalePixelSize();
      width_ = px.width() * UppX(mode_);
      height_ = px.height() * UppY(mode_);
      left_ = top_ = 0;
    }
    mode_ = vbUser;
    return;
  }
  // Any fixed mode puts the origin back at 0, 0.
  mode_ = mode;
  left_ = top_ = 0;
}

// A zero extent is treated as 1 so that the ToPixel conversions never divide by zero.
double ScaleSystem::UserW() const { return width_ == 0 ? 1.0 : width_; }
double ScaleSystem::UserH() const { return height_ == 0 ? 1.0 : height_; }

double ScaleSystem::ScaleWidth() const {
  if (mode_ == vbUser) return width_;
  return ScalePixelSize().width() * UppX(mode_);
}

double ScaleSystem::ScaleHeight() const {
  if (mode_ == vbUser) return height_;
  return ScalePixelSize().height() * UppY(mode_);
}

// Setting one property from a fixed mode keeps the other three from the captured mapping.
void ScaleSystem::SetScaleLeft(double v) { SetScaleMode(vbUser); left_ = v; }
void ScaleSystem::SetScaleTop(double v) { SetScaleMode(vbUser); top_ = v; }
void ScaleSystem::SetScaleWidth(double v) { SetScaleMode(vbUser); width_ = v; }
void ScaleSystem::SetScaleHeight(double v) { SetScaleMode(vbUser); height_ = v; }

// No capture happens here, and a negative extent flips the axis. For example, Scale(0, 100, 100,
// 0) gives height_ = -100, so y = 100 maps to pixel row 0 and y = 0 maps to the bottom row.
void ScaleSystem::Scale(double x1, double y1, double x2, double y2) {
  mode_ = vbUser;
  left_ = x1;
  top_ = y1;
  width_ = x2 - x1;
  height_ = y2 - y1;
}

double ScaleSystem::ToPixelW(double w) const {
  if (mode_ == vbUser) return w * ScalePixelSize().width() / UserW();
  return w / UppX(mode_);
}
double ScaleSystem::ToPixelH(double h) const {
  if (mode_ == vbUser) return h * ScalePixelSize().height() / UserH();
  return h / UppY(mode_);
}
double ScaleSystem::ToPixelX(double x) const { return ToPixelW(x - ScaleLeft()); }
double ScaleSystem::ToPixelY(double y) const { return ToPixelH(y - ScaleTop()); }

double ScaleSystem::FromPixelW(double pw) const {
  if (mode_ == vbUser) {
    const int px = ScalePixelSize().width();
    // A surface 0 pixels wide yields 0 instead of dividing by zero.
    return px == 0 ? 0.0 : pw * width_ / px;
  }
  return pw * UppX(mode_);
}
double ScaleSystem::FromPixelH(double ph) const {
  if (mode_ == vbUser) {
    const int px = ScalePixelSize().height();
    return px == 0 ? 0.0 : ph * height_ / px;
  }
  return ph * UppY(mode_);
}
double ScaleSystem::FromPixelX(double px) const { return FromPixelW(px) + ScaleLeft(); }
double ScaleSystem::FromPixelY(double py) const { return FromPixelH(py) + ScaleTop(); }

// Only sizes are converted: ScaleLeft and ScaleTop are not applied.
double ScaleSystem::ScaleX(double v, int from, int to) const {
  const double px = (from == vbUser) ? ToPixelW(v) : v / UppX(from);
  return (to == vbUser) ? FromPixelW(px) : px * UppX(to);
}

double ScaleSystem::ScaleY(double v, int from, int to) const {
  const double px = (from == vbUser) ? ToPixelH(v) : v / UppY(from);
  return (to == vbUser) ? FromPixelH(px) : px * UppY(to);
}

}  // namespace forms
