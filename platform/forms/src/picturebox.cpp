// Canvas drawing methods and the picture box; see picturebox.h.
#include "forms/picturebox.h"

#include <QEvent>
#include <QImageReader>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

#include "forms/form.h"
#include "widgets.h"

namespace forms {

// --- Canvas ------------------------------------------------------------------------

void Canvas::Line(double x1, double y1, double x2, double y2, int32_t colour, const std::string& box) {
  Surface& s = CanvasSurface();
  const int32_t c = colour == -1 ? s.foreColor : colour;
  const int px1 = Px(x1), py1 = Py(y1), px2 = Px(x2), py2 = Py(y2);
  if (box.empty()) {
    s.PenLine({px1, py1}, {px2, py2}, c);
  } else {
    const int l = std::min(px1, px2), r = std::max(px1, px2);
    const int t = std::min(py1, py2), b = std::max(py1, py2);
    const bool filled = box.size() > 1 && (box[1] == 'F' || box[1] == 'f');
    if (filled) {
      s.FillRect(l, t, r + 1, b + 1, c);
    } else {
      if (s.fillStyle == 0 && r - l > 1 && b - t > 1) {
        s.FillRect(l + 1, t + 1, r, b, s.fillColor);
      }
      // The outline covers both corners: a closed run through all four.
      if (l == r || t == b) {
        s.PenLine({l, t}, {r, b}, c);
        s.Dot(r, b, c);
      } else {
        s.PenPolyline({{l, t}, {r, t}, {r, b}, {l, b}}, true, c);
      }
    }
  }
  curX_ = x2;
  curY_ = y2;
  CanvasChanged();
}

void Canvas::LineTo(double x2, double y2, int32_t colour, const std::string& box) {
  Line(curX_, curY_, x2, y2, colour, box);
}

void Canvas::Circle(double x, double y, double radius, int32_t colour, double start, double end,
                    double aspect) {
  Surface& s = CanvasSurface();
  const int32_t c = colour == -1 ? s.foreColor : colour;
  const ScaleSystem& sc = CanvasScale();
  const double cx = sc.ToPixelX(x), cy = sc.ToPixelY(y);
  // The radius is measured along x (along y when the aspect exceeds 1).
  double rx, ry;
  if (aspect <= 1.0) {
    rx = std::fabs(sc.ToPixelW(radius));
    ry = rx * aspect;
  } else {
    ry = std::fabs(sc.ToPixelH(radius));
    rx = ry / aspect;
  }
  const bool arc = !std::isnan(start) || !std::isnan(end);
  const double a0 = std::isnan(start) ? 0.0 : start;
  const double a1 = std::isnan(end) ? 2 * M_PI : end;
  s.Ellipse(std::floor(cx + 0.5), std::floor(cy + 0.5), rx, ry, c, arc, a0, a1);
  curX_ = x;
  curY_ = y;
  CanvasChanged();
}

void Canvas::PSet(double x, double y, int32_t colour) {
  Surface& s = CanvasSurface();
  s.Dot(Px(x), Py(y), colour == -1 ? s.foreColor : colour);
  curX_ = x;
  curY_ = y;
  CanvasChanged();
}

int32_t Canvas::Point(double x, double y) const { return CanvasSurface().GetPixel(Px(x), Py(y)); }

void Canvas::Print(const std::string& text, bool newline) {
  Surface& s = CanvasSurface();
  s.Text(Px(curX_), Py(curY_), text, s.foreColor);
  const QSize sz = s.TextSize(text);
  const ScaleSystem& sc = CanvasScale();
  if (newline) {
    curX_ = sc.ScaleLeft();
    curY_ += sc.FromPixelH(sz.height());
  } else {
    // The last line's width moves the point; earlier lines move it down.
    const auto nl = text.rfind('\n');
    const std::string last = nl == std::string::npos ? text : text.substr(nl + 1);
    curX_ += sc.FromPixelW(s.TextSize(last).width());
    if (nl != std::string::npos) curY_ += sc.FromPixelH(sz.height() - s.TextSize(last).height());
  }
  CanvasChanged();
}

double Canvas::TextWidth(const std::string& text) const {
  return CanvasScale().FromPixelW(CanvasSurface().TextSize(text).width());
}
double Canvas::TextHeight(const std::string& text) const {
  return CanvasScale().FromPixelH(CanvasSurface().TextSize(text.empty() ? "X" : text).height());
}

void Canvas::Cls() {
  Surface& s = CanvasSurface();
  const int saved = s.drawMode;
  s.drawMode = vbCopyPen;
  s.FillRect(0, 0, s.Width(), s.Height(), s.backColor);
  s.drawMode = saved;
  CanvasBackground();
  curX_ = 0;
  curY_ = 0;
  CanvasChanged();
}

void Canvas::PaintPicture(const QImage& pic, double x1, double y1, double w1, double h1, double x2,
                          double y2, double w2, double h2, uint32_t rop) {
  if (pic.isNull()) return;
  const ScaleSystem& sc = CanvasScale();
  const int dx = Px(x1), dy = Py(y1);
  const int dw = std::isnan(w1) ? pic.width() : static_cast<int>(std::lround(sc.ToPixelW(w1)));
  const int dh = std::isnan(h1) ? pic.height() : static_cast<int>(std::lround(sc.ToPixelH(h1)));
  // The source part is given in the same units (pixels of the picture for
  // the fixed modes).
  const int sx = std::isnan(x2) ? 0 : static_cast<int>(std::lround(sc.ToPixelW(x2)));
  const int sy = std::isnan(y2) ? 0 : static_cast<int>(std::lround(sc.ToPixelH(y2)));
  const int sw = std::isnan(w2) ? pic.width() - sx : static_cast<int>(std::lround(sc.ToPixelW(w2)));
  const int sh = std::isnan(h2) ? pic.height() - sy : static_cast<int>(std::lround(sc.ToPixelH(h2)));
  CanvasSurface().DrawImage(pic, dx, dy, dw, dh, sx, sy, sw, sh, rop);
  CanvasChanged();
}

// --- PictureBox --------------------------------------------------------------------

namespace {
class PictureWidget : public QWidget {
 public:
  explicit PictureWidget(PictureBox* o) : owner(o) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  PictureBox* owner;
  int border = 2;
  bool painting = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    // The Paint handler draws into the buffer first; what it draws is shown
    // by this same paint, without asking for another.
    if (owner->Paint) {
      painting = true;
      owner->Paint();
      painting = false;
    }
    QPainter p(this);
    const QImage& img = owner->hDC()->OwnedImage();
    p.fillRect(rect(), ToQColor(owner->BackColor()));
    p.drawImage(border, border, img);
    if (border > 0) {
      const QRect r = rect().adjusted(0, 0, -1, -1);
      p.setPen(palette().color(QPalette::Dark));
      p.drawLine(r.topLeft(), r.topRight());
      p.drawLine(r.topLeft(), r.bottomLeft());
      p.setPen(palette().color(QPalette::Light));
      p.drawLine(r.bottomLeft(), r.bottomRight());
      p.drawLine(r.topRight(), r.bottomRight());
      p.setPen(palette().color(QPalette::Shadow));
      p.drawLine(r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-1, 1));
      p.drawLine(r.topLeft() + QPoint(1, 1), r.bottomLeft() + QPoint(1, -1));
    }
  }
  void resizeEvent(QResizeEvent*) override {
    owner->SyncBuffer();
    if (owner->Resize) owner->Resize();
  }
};
}  // namespace

PictureBox::PictureBox(Container& c, std::string name, int index)
    : Control(c, std::move(name), index) {
  auto* w = new PictureWidget(this);
  w->resize(100, 100);
  synthClick_ = true;
  surface_.backColor = SysColor(vbButtonFace);
  surface_.foreColor = SysColor(vbButtonText);
  surface_.changed = [this] {
    if (w_ && !static_cast<PictureWidget*>(w_.data())->painting) w_->update();
  };
  Attach(w);
  SyncBuffer();
}

PictureBox::~PictureBox() { surface_.changed = nullptr; }

QWidget* PictureBox::ClientWidget() const { return w_.data(); }

QSize PictureBox::ScalePixelSize() const { return {surface_.Width(), surface_.Height()}; }

void PictureBox::SyncBuffer() {
  if (!w_) return;
  const int b = borderStyle_ ? 2 : 0;
  static_cast<PictureWidget*>(w_.data())->border = b;
  surface_.Resize(std::max(0, w_->width() - 2 * b), std::max(0, w_->height() - 2 * b), surface_.backColor);
}

double PictureBox::MouseX(double px) const {
  return FromPixelX(px - (borderStyle_ ? 2 : 0));
}
double PictureBox::MouseY(double py) const {
  return FromPixelY(py - (borderStyle_ ? 2 : 0));
}

bool PictureBox::HandleEvent(QObject* obj, QEvent* e) {
  // Clicks on the box itself, not on controls placed on it.
  if (obj != w_.data() && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
                           e->type() == QEvent::MouseMove))
    return false;
  if (e->type() == QEvent::MouseButtonPress && w_) w_->setFocus(Qt::MouseFocusReason);
  return Control::HandleEvent(obj, e);
}

void PictureBox::SetAutoSize(bool v) {
  autoSize_ = v;
  if (v && !picture_.isNull() && w_) {
    const int b = borderStyle_ ? 2 : 0;
    w_->resize(picture_.width() + 2 * b, picture_.height() + 2 * b);
    SyncBuffer();
    if (container_) container_->ChildLayoutChanged(*this);
  }
}

void PictureBox::SetBorderStyle(int s) {
  borderStyle_ = s;
  SyncBuffer();
  Refresh();
}

void PictureBox::SetAlign(int a) {
  align_ = a;
  if (container_) container_->ChildLayoutChanged(*this);
}

void PictureBox::SetBackColor(int32_t c) {
  Control::SetBackColor(c);
  surface_.backColor = SysColor(c);
  Cls();
}

void PictureBox::SetForeColor(int32_t c) {
  Control::SetForeColor(c);
  surface_.foreColor = SysColor(c);
}

void PictureBox::CanvasBackground() {
  if (!picture_.isNull())
    surface_.DrawImage(picture_, 0, 0, picture_.width(), picture_.height(), 0, 0, picture_.width(),
                       picture_.height(), SRCCOPY);
}

void PictureBox::SetPicture(const QImage& img) {
  picture_ = img.isNull() ? QImage() : img.convertToFormat(QImage::Format_RGB32);
  if (autoSize_) SetAutoSize(true);
  Cls();
}

bool PictureBox::LoadPicture(const std::string& path) {
  QImageReader r(QString::fromStdString(path));
  QImage img = r.read();
  if (img.isNull()) return false;
  SetPicture(img);
  return true;
}

QImage PictureBox::Image() const { return surface_.ToImage(); }

bool PictureBox::SavePicture(const std::string& path) const {
  return surface_.ToImage().save(QString::fromStdString(path));
}

void PictureBox::KeepDrawing() { picture_ = surface_.ToImage(); }

void PictureBox::Cls() { Canvas::Cls(); }

void PictureBox::Refresh() {
  if (w_) w_->repaint();
}

void PictureBox::SetWidth(double v) {
  Control::SetWidth(v);
  SyncBuffer();
}
void PictureBox::SetHeight(double v) {
  Control::SetHeight(v);
  SyncBuffer();
}
void PictureBox::SetVisible(bool v) { Control::SetVisible(v); }

void PictureBox::SetFont(const Font& f) {
  Control::SetFont(f);
  surface_.font = f;
}

void PictureBox::CopyFrom(const Control& o) {
  Control::CopyFrom(o);
  if (auto* p = dynamic_cast<const PictureBox*>(&o)) {
    borderStyle_ = p->borderStyle_;
    autoRedraw_ = p->autoRedraw_;
    surface_.backColor = p->surface_.backColor;
    surface_.foreColor = p->surface_.foreColor;
    surface_.font = p->surface_.font;
    SetScaleMode(p->ScaleMode());
    SyncBuffer();
    Cls();
  }
}

}  // namespace forms
