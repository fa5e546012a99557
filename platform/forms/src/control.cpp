// Control base: geometry in scale units, common properties, event routing
// (mouse, keys with the form's key preview, focus).
#include "forms/control.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "forms/form.h"
#include "widgets.h"

namespace forms {

namespace {
// Event filter that hands every event on the objects routed to it to the stored function; a true
// result stops the event there.
class Relay : public QObject {
 public:
  explicit Relay(Control* c, std::function<bool(QObject*, QEvent*)> f) : fn_(std::move(f)) {}
  bool eventFilter(QObject* o, QEvent* e) override { return fn_(o, e); }

 private:
  std::function<bool(QObject*, QEvent*)> fn_;
};

}  // namespace

// Left, right and middle map to the toolkit's button codes; any other button gives 0.
int MouseButtonOf(int qtButton) {
  switch (qtButton) {
    case Qt::LeftButton: return vbLeftButton;
    case Qt::RightButton: return vbRightButton;
    case Qt::MiddleButton: return vbMiddleButton;
    default: return 0;
  }
}

// Builds a mask of the held buttons, e.g. left and right held gives vbLeftButton | vbRightButton;
// other buttons are left out.
int MouseButtonsOf(int qtButtons) {
  int r = 0;
  for (int b : {int(Qt::LeftButton), int(Qt::RightButton), int(Qt::MiddleButton)})
    if (qtButtons & b) r |= MouseButtonOf(b);
  return r;
}

// Characters from the event's text count when printable (code 32 and up) or CR, Esc or BS. With no
// usable text, Return/Enter, Escape and Backspace fall back to 13, 27 and 8. Any other key gives
// 0, which raises no KeyPress.
int KeyAsciiOf(const QKeyEvent* ke) {
  const QString t = ke->text();
  if (!t.isEmpty() && (t[0].unicode() >= 32 || t[0] == '\r' || t[0] == '\x1b' || t[0] == '\b'))
    return t[0].unicode();
  if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) return 13;
  if (ke->key() == Qt::Key_Escape) return 27;
  if (ke->key() == Qt::Key_Backspace) return 8;
  return 0;
}

// SysColor resolves system colour codes first; the value holds red in the low byte, then green,
// then blue, so 0x0000FF gives pure red.
QColor ToQColor(int32_t c) {
  const int32_t v = SysColor(c);
  return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

int Control::ShiftOf(int m) {
  int s = 0;
  if (m & Qt::ShiftModifier) s |= vbShiftMask;
  if (m & Qt::ControlModifier) s |= vbCtrlMask;
  if (m & Qt::AltModifier) s |= vbAltMask;
  return s;
}

// Keypad keys are checked first, so keypad 5 gives vbKeyNumpad0 + 5 while the main-row 5 keeps
// Qt's value 53. F3 gives vbKeyF1 + 2. Each punctuation key maps its unshifted and shifted symbol
// to one code (186..222). Unmapped keys give 0, which KeyEvent treats as no KeyDown or KeyUp.
int Control::KeyCodeOf(int k, int modifiers) {
  if (modifiers & Qt::KeypadModifier) {
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return vbKeyNumpad0 + (k - Qt::Key_0);
    switch (k) {
      case Qt::Key_Asterisk: return vbKeyMultiply;
      case Qt::Key_Plus: return vbKeyAdd;
      case Qt::Key_Minus: return vbKeySubtract;
      case Qt::Key_Period: case Qt::Key_Comma: return vbKeyDecimal;
      case Qt::Key_Slash: return vbKeyDivide;
      default: break;
    }
  }
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;  // 65..90
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return k;  // 48..57
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return vbKeyF1 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Backspace: return vbKeyBack;
    case Qt::Key_Tab: case Qt::Key_Backtab: return vbKeyTab;
    case Qt::Key_Return: case Qt::Key_Enter: return vbKeyReturn;
    case Qt::Key_Shift: return vbKeyShift;
    case Qt::Key_Control: return vbKeyControl;
    case Qt::Key_Alt: return vbKeyMenu;
    case Qt::Key_Pause: return vbKeyPause;
    case Qt::Key_Escape: return vbKeyEscape;
    case Qt::Key_Space: return vbKeySpace;
    case Qt::Key_PageUp: return vbKeyPageUp;
    case Qt::Key_PageDown: return vbKeyPageDown;
    case Qt::Key_End: return vbKeyEnd;
    case Qt::Key_Home: return vbKeyHome;
    case Qt::Key_Left: return vbKeyLeft;
    case Qt::Key_Up: return vbKeyUp;
    case Qt::Key_Right: return vbKeyRight;
    case Qt::Key_Down: return vbKeyDown;
    case Qt::Key_Insert: return vbKeyInsert;
    case Qt::Key_Delete: return vbKeyDelete;
    case Qt::Key_Semicolon: case Qt::Key_Colon: return 186;
    case Qt::Key_Plus: case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: case Qt::Key_Less: return 188;
    case Qt::Key_Minus: case Qt::Key_Underscore: return 189;
    case Qt::Key_Period: case Qt::Key_Greater: return 190;
    case Qt::Key_Slash: case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash: case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return 222;
    default: return 0;
  }
}

// Takes its form from the container and registers with it.
Control::Control(Container& container, std::string name, int index)
    : form_(&container.ParentForm()), container_(&container), name_(std::move(name)), index_(index) {
  form_->RegisterControl(this);
}

// A control with no container: geometry reads 0 and setters do nothing, and mouse coordinates stay
// in pixels.
Control::Control(Form& form, std::string name, int index, std::nullptr_t)
    : form_(&form), container_(nullptr), name_(std::move(name)), index_(index) {
  form_->RegisterControl(this);
}

// The guarded pointer is cleared before the widget is deleted, so code reached during the widget's
// destruction finds no widget.
Control::~Control() {
  if (form_) form_->UnregisterControl(this);
  if (w_) {
    QWidget* w = w_.data();
    w_.clear();
    delete w;
  }
}

// Array members get the object name "name(index)", e.g. "cmd(2)". The relay must exist before
// Route, which installs nothing without it.
void Control::Attach(QWidget* w) {
  w_ = w;
  if (container_) w->setParent(container_->ClientWidget());
  w->setObjectName(QString::fromStdString(index_ >= 0 ? name_ + "(" + std::to_string(index_) + ")" : name_));
  w->setFont(ToQFont(font_));
  relay_ = std::make_unique<Relay>(this, [this](QObject* o, QEvent* e) { return HandleEvent(o, e); });
  Route(w);
  w->show();
}

// Also used for inner objects of a control so their events reach HandleEvent.
void Control::Route(QObject* o) {
  if (o && relay_) o->installEventFilter(relay_.get());
}

// Pixels become the container's scale width units; without a container they stay pixels.
double Control::MouseX(double px) const {
  return container_ ? container_->FromPixelW(px) : px;
}
double Control::MouseY(double py) const {
  return container_ ? container_->FromPixelH(py) : py;
}

bool Control::KeyEvent(QObject* obj, QEvent* e) {
  // The form previews a key once: here when this control is the first to
  // have it, not again when a control inside this one left it.
  const bool preview = !(form_->KeyPreview() && KeyPreviewed(form_, e, obj));
  // Noting the event lets a container whose filter sees the same event next skip the form's
  // preview.
  const bool noted = preview && form_->KeyPreview();
  if (noted) NoteKeyPreviewed(form_, e, obj);
  const auto raised = [&]() -> bool {
    auto* ke = static_cast<QKeyEvent*>(e);
    const int shift = ShiftOf(ke->modifiers());
    int code = KeyCodeOf(ke->key(), ke->modifiers());
    if (e->type() == QEvent::KeyPress) {
      if (code != 0) {
        // A true result from the form's preview stops the event before the control's own KeyDown.
        if (preview && form_->PreviewKeyDown(code, shift)) return true;
        Raise(KeyDown, code, shift);
        // A handler that sets the code to 0 takes the key, so the event stops here.
        if (code == 0) return true;
      }
      int ascii = KeyAsciiOf(ke);
      if (ascii != 0) {
        const int typed = ascii;
        if (preview && form_->PreviewKeyPress(ascii)) return true;
        Raise(KeyPress, ascii);
        if (ascii == 0) return true;
        // A handler that changed the character, e.g. typed 97 turned into 65, has the key replaced
        // with the new one.
        if (ascii != typed) return ReplaceKeyAscii(ascii);
      }
      return false;
    }
    // Key release: only KeyUp is raised, with the same preview and swallow rules as KeyDown.
    if (code != 0) {
      if (preview && form_->PreviewKeyUp(code, shift)) return true;
      Raise(KeyUp, code, shift);
      if (code == 0) return true;
    }
    return false;
  };
  const bool taken = raised();
  // A key taken here goes no further: nothing is left to recognise it by,
  // whether this control or one inside it showed it to the form.
  if (taken) ForgetKeyPreviewed(e);
  return taken;
}

// Positions are mapped from global coordinates into the control's widget, so events filtered on
// inner objects still give control-relative coordinates. When synthClick_ is set every mouse event
// is consumed and Click is built here; otherwise the widget handles the event as well.
bool Control::HandleEvent(QObject* obj, QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(e);
      const QPoint p = w_ ? w_->mapFromGlobal(me->globalPosition().toPoint()) : me->position().toPoint();
      pressed_ = true;
      Raise(MouseDown, MouseButtonOf(me->button()), ShiftOf(me->modifiers()), MouseX(p.x()), MouseY(p.y()));
      return synthClick_;  // windowless-style controls keep the press from their container
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(e);
      const QPoint p = w_ ? w_->mapFromGlobal(me->globalPosition().toPoint()) : me->position().toPoint();
      Raise(MouseUp, MouseButtonOf(me->button()), ShiftOf(me->modifiers()), MouseX(p.x()), MouseY(p.y()));
      // Click needs a press first, the left button and a release inside the widget; releasing
      // outside, e.g. after dragging off, raises none.
      if (synthClick_ && pressed_ && w_ && w_->rect().contains(p) && me->button() == Qt::LeftButton) {
        pressed_ = false;
        Raise(Click);
      }
      pressed_ = false;
      return synthClick_;
    }
    case QEvent::MouseButtonDblClick: {
      Raise(DblClick);
      return synthClick_;
    }
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(e);
      const QPoint p = w_ ? w_->mapFromGlobal(me->globalPosition().toPoint()) : me->position().toPoint();
      Raise(MouseMove, MouseButtonsOf(me->buttons().toInt()), ShiftOf(me->modifiers()), MouseX(p.x()), MouseY(p.y()));
      return synthClick_;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return KeyEvent(obj, e);
    case QEvent::FocusIn:
      // The form's active control: the one that had the focus last.
      if (form_) form_->NoteFocused(this);
      // Routed inner objects also see focus events; only the widget itself raises GotFocus and
      // LostFocus.
      if (obj == w_.data()) Raise(GotFocus);
      return false;
    case QEvent::FocusOut:
      if (obj == w_.data()) Raise(LostFocus);
      return false;
    default:
      return false;
  }
}

// Pixel position converted to the container's scale; 0 with no widget or no container.
double Control::Left() const {
  return (w_ && container_) ? container_->FromPixelX(w_->x()) : 0.0;
}
double Control::Top() const {
  return (w_ && container_) ? container_->FromPixelY(w_->y()) : 0.0;
}
double Control::Width() const {
  return (w_ && container_) ? container_->FromPixelW(w_->width()) : 0.0;
}
double Control::Height() const {
  return (w_ && container_) ? container_->FromPixelH(w_->height()) : 0.0;
}

// Rounds half up: 2.5 gives 3, -2.5 gives -2.
static int RoundPx(double v) { return static_cast<int>(std::floor(v + 0.5)); }

void Control::SetLeft(double v) {
  if (!w_ || !container_) return;
  // The container is told after every change so it can lay out again.
  w_->move(RoundPx(container_->ToPixelX(v)), w_->y());
  container_->ChildLayoutChanged(*this);
}
void Control::SetTop(double v) {
  if (!w_ || !container_) return;
  w_->move(w_->x(), RoundPx(container_->ToPixelY(v)));
  container_->ChildLayoutChanged(*this);
}
void Control::SetWidth(double v) {
  if (!w_ || !container_) return;
  // A negative width clamps to 0 pixels.
  w_->resize(std::max(0, RoundPx(container_->ToPixelW(v))), w_->height());
  container_->ChildLayoutChanged(*this);
}
void Control::SetHeight(double v) {
  if (!w_ || !container_) return;
  w_->resize(w_->width(), std::max(0, RoundPx(container_->ToPixelH(v))));
  container_->ChildLayoutChanged(*this);
}
// A negative width or height leaves that size as is, so Move(100, 200, -1, -1) only moves.
void Control::Move(double left, double top, double width, double height) {
  SetLeft(left);
  SetTop(top);
  if (width >= 0) SetWidth(width);
  if (height >= 0) SetHeight(height);
}

// isHidden reflects the control's own flag, so a control on a hidden container can still read
// true.
bool Control::Visible() const { return w_ && !w_->isHidden(); }
void Control::SetVisible(bool v) {
  if (!w_) return;
  w_->setVisible(v);
  if (container_) container_->ChildLayoutChanged(*this);
}
bool Control::Enabled() const { return w_ && w_->isEnabled(); }
void Control::SetEnabled(bool v) {
  if (w_) w_->setEnabled(v);
}
std::string Control::ToolTipText() const { return w_ ? w_->toolTip().toStdString() : std::string(); }
void Control::SetToolTipText(const std::string& t) {
  if (w_) w_->setToolTip(QString::fromStdString(t));
}
void Control::SetFont(const Font& f) {
  font_ = f;
  if (w_) w_->setFont(ToQFont(f));
}
namespace {
// A colour a control is given holds for its enabled states. Disabled, the
// control takes the toolkit's disabled colour of that role, as a control
// without colours of its own, so that it looks disabled (grey text, a field
// in the face colour).
void SetEnabledColour(QPalette& pal, QPalette::ColorRole role, const QColor& c, const QPalette& app) {
  pal.setColor(QPalette::Active, role, c);
  pal.setColor(QPalette::Inactive, role, c);
  pal.setColor(QPalette::Disabled, role, app.color(QPalette::Disabled, role));
}
}  // namespace

// The fore colour goes to every text role; disabled states keep the application's colour.
void Control::ApplyColours() {
  if (!w_) return;
  const QPalette app = QApplication::palette(w_.data());
  QPalette pal = w_->palette();
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    SetEnabledColour(pal, role, ToQColor(foreColor_), app);
  w_->setPalette(pal);
}
void Control::SetForeColor(int32_t c) {
  foreColor_ = c;
  ApplyColours();
}
// Unlike the fore colour, the back colour is applied at once and not kept by ApplyColours.
void Control::SetBackColor(int32_t c) {
  backColor_ = c;
  if (!w_) return;
  const QPalette app = QApplication::palette(w_.data());
  QPalette pal = w_->palette();
  // The surface a label or frame stands on keeps its colour when disabled;
  // fields and buttons turn to the disabled colours.
  pal.setColor(QPalette::Window, ToQColor(c));
  SetEnabledColour(pal, QPalette::Base, ToQColor(c), app);
  SetEnabledColour(pal, QPalette::Button, ToQColor(c), app);
  w_->setPalette(pal);
}
void Control::SetFocus() {
  if (!w_) return;
  w_->setFocus(Qt::OtherFocusReason);
  // Also when its window is not the active one: the control has the focus
  // as soon as the form has it.
  if (form_ && w_->isEnabled()) form_->NoteFocused(this);
}
void Control::Refresh() {
  if (w_) w_->update();
}
// 0 brings the control to the front; any other value sends it to the back.
void Control::ZOrder(int position) {
  if (!w_) return;
  if (position == 0) w_->raise();
  else w_->lower();
}
void Control::SetMousePointer(int shape) { ApplyMousePointer(w_.data(), shape); }

// Copies geometry in pixels, font, colours, enabled state, tooltip and tag; name, index and
// visibility are kept.
void Control::CopyFrom(const Control& o) {
  if (w_ && o.w_) w_->setGeometry(o.w_->geometry());
  SetFont(o.font_);
  foreColor_ = o.foreColor_;
  backColor_ = o.backColor_;
  ApplyColours();
  SetEnabled(o.Enabled());
  SetToolTipText(o.ToolTipText());
  tag_ = o.tag_;
}

}  // namespace forms
