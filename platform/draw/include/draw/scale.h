// The coordinate system of a form, picture box or printer: scale mode
// (twips, pixels, user, ...) and ScaleLeft/ScaleTop/ScaleWidth/ScaleHeight,
// with the conversions between scale units and device pixels.
#pragma once
#include <QSize>

#include "draw/constants.h"

namespace forms {

class ScaleSystem {
 public:
  virtual ~ScaleSystem() = default;

  int ScaleMode() const { return mode_; }
  // A unit mode resets the origin to 0, 0; vbUser keeps the present values.
  void SetScaleMode(int mode);
  double ScaleLeft() const { return mode_ == vbUser ? left_ : 0.0; }
  double ScaleTop() const { return mode_ == vbUser ? top_ : 0.0; }
  double ScaleWidth() const;
  double ScaleHeight() const;
  // Setting any of these switches to vbUser.
  void SetScaleLeft(double v);
  void SetScaleTop(double v);
  void SetScaleWidth(double v);
  void SetScaleHeight(double v);
  // Scale (x1, y1)-(x2, y2): a user system with those corners.
  void Scale(double x1, double y1, double x2, double y2);
  // Scale without arguments: back to twips.
  void ScaleReset() { SetScaleMode(vbTwips); }
  // Converts a width or height between two modes (vbUser = this system).
  double ScaleX(double v, int fromMode, int toMode) const;
  double ScaleY(double v, int fromMode, int toMode) const;

  // Positions and sizes in scale units <-> device pixels of the client area.
  double ToPixelX(double x) const;
  double ToPixelY(double y) const;
  double ToPixelW(double w) const;
  double ToPixelH(double h) const;
  double FromPixelX(double px) const;
  double FromPixelY(double py) const;
  double FromPixelW(double pw) const;
  double FromPixelH(double ph) const;

  // Units per pixel of a fixed mode on the screen (twips 15, points 0.75, ...).
  static double UnitsPerPixelX(int mode);
  static double UnitsPerPixelY(int mode);

 protected:
  // Twips per device pixel: 15 on the screen, less on a printer page.
  virtual double DeviceTwipsPerPixel() const { return kTwipsPerPixel; }
  double UppX(int mode) const { return UnitsPerPixelX(mode) * DeviceTwipsPerPixel() / kTwipsPerPixel; }
  double UppY(int mode) const { return UnitsPerPixelY(mode) * DeviceTwipsPerPixel() / kTwipsPerPixel; }

  // Size of the client area in device pixels.
  virtual QSize ScalePixelSize() const = 0;

 private:
  double UserW() const;
  double UserH() const;
  int mode_ = vbTwips;
  double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

}  // namespace forms
