// The picture box; see picturebox.h.
#include "forms/picturebox.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>

#include "forms/form.h"
#include "widgets.h"

namespace forms {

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
  // A repaint of the whole box is on its way: the drawing calls after it
  // (one per polygon or line while an engine draws) need not ask again.
  bool repaintDue = false;

  // The last paint, for the owner's DrawingRepaintEvery.
  QElapsedTimer lastPaint;

  // Asks for a repaint of the whole box unless one is due already. Qt drops
  // the request of a hidden widget or one without updates; such a widget is
  // painted whole when it shows or takes updates again. While the owner asks
  // for a pause between the repaints of drawing calls, one that comes too
  // soon after the last paint waits for the rest of the pause.
  void RepaintSoon() {
    if (painting || repaintDue) return;
    if (!isVisible() || !updatesEnabled()) {
      update();
      return;
    }
    repaintDue = true;
    const int every = owner->DrawingRepaintEvery ? owner->DrawingRepaintEvery() : 0;
    const qint64 left = every > 0 && lastPaint.isValid() ? every - lastPaint.elapsed() : 0;
    if (left <= 0) {
      update();
      return;
    }
    QTimer::singleShot(static_cast<int>(left), this, [this] {
      if (repaintDue) update();
    });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    repaintDue = false;
    lastPaint.start();
    // The Paint handler draws into the buffer first; what it draws is shown
    // by this same paint, without asking for another.
    if (owner->Paint) {
      painting = true;
      owner->Raise(owner->Paint);
      painting = false;
    }
    QPainter p(this);
    const QImage& img = owner->hDC()->OwnedImage();
    // The buffer covers what it covers (it is opaque); the back colour fills
    // the rest.
    const QRegion rest = QRegion(rect()) - QRegion(border, border, img.width(), img.height());
    for (const QRect& r : rest) p.fillRect(r, ToQColor(owner->BackColor()));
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
    owner->Raise(owner->Resize);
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
    if (w_) static_cast<PictureWidget*>(w_.data())->RepaintSoon();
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
