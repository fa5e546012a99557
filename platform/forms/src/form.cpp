// Forms: window, lifecycle (Load, Show, QueryUnload, Unload), the Forms
// collection, key preview, aligned picture boxes and the MDI parent.
#include "forms/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <vector>

#include "forms/controls.h"
#include "forms/picturebox.h"
#include "forms/placement.h"
#include "widgets.h"

namespace forms {

namespace {
// Raising and activating windows (the offscreen platform cannot raise).
// A window shown without activating (WA_ShowWithoutActivating) comes to
// the front and leaves the focus where it is.
void Front(QWidget* w) {
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) w->raise();
  if (!w->testAttribute(Qt::WA_ShowWithoutActivating)) w->activateWindow();
}

std::function<QRect()>& KeptClear() {
  static std::function<QRect()> area;
  return area;
}

std::vector<Form*>& LoadedForms() {
  static std::vector<Form*> v;
  return v;
}
Form* gActiveForm = nullptr;
MDIForm* gMdi = nullptr;
// The key events a control has shown to a form's preview, each with the
// widget that had it then. The event's address alone may come again for a
// later key, so its kind, key and time are kept with it, and only a widget
// around the one that had it (the key on its way up to the form's window) is
// taken to see the same key again. More than one key is on its way at a
// time when a handler runs the event loop while a key is handled (the window
// system delivers the key's release, or the next key, then). A note whose
// key a widget outside the forms took (a text box's character) is never
// forgotten and gives way to newer ones.
struct PreviewedKey {
  const Form* form = nullptr;
  const QEvent* event = nullptr;
  QEvent::Type type = QEvent::None;
  int key = 0;
  quint64 timestamp = 0;
  QPointer<QObject> receiver;
  bool Is(const QEvent* e) const {
    const auto* k = static_cast<const QKeyEvent*>(e);
    return event == e && type == e->type() && key == k->key() && timestamp == k->timestamp();
  }
  // The key reaches `around` on its way up from the widget that had it.
  bool PassedOn(const QObject* around) const {
    if (!receiver) return false;
    for (const QObject* o = receiver->parent(); o; o = o->parent())
      if (o == around) return true;
    return false;
  }
};
constexpr size_t kPreviewedKeysKept = 16;
std::vector<PreviewedKey> gPreviewedKeys;
int gScreenPointer = 0;
}  // namespace

// The top-level (or MDI child) window of a form: menu bar above, client area
// below.
class FormClient : public QWidget {
 public:
  FormClient(Form* f, QWidget* parent) : QWidget(parent), form_(f) {}
  Form* form_;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!form_) return;
    form_->HandlePaint();
    if (!form_->HasDrawing() && form_->Picture().isNull()) return;
    QPainter p(this);
    if (!form_->Picture().isNull()) p.drawImage(form_->PictureRect().topLeft(), form_->Picture());
    if (form_->HasDrawing()) p.drawImage(0, 0, form_->CanvasSurface().OwnedImage());
  }
  void resizeEvent(QResizeEvent*) override {
    if (form_) form_->SyncDrawing();
  }
};

namespace {
// Hands a key to a minimised child form: it stays the active window of its
// area with its own window hidden, so its keys go to the form itself (its
// KeyDown, KeyPress and KeyUp), as to a form with nothing else that takes the
// focus, not to its hidden controls; Tab walks no controls there. False when
// the key stays where it is.
bool KeyToMinimisedChild(Form* child, QKeyEvent* e) {
  if (!child || !child->IsLoaded() || child->IsUnloadingNow() || !child->Window() ||
      child->WindowState() != vbMinimized || e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)
    return false;
  QCoreApplication::sendEvent(child->Window(), e);
  return true;
}
}  // namespace

class FormWindow : public QWidget {
 public:
  explicit FormWindow(Form* f) : form_(f) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    client = new FormClient(f, this);
    client->setAutoFillBackground(false);
    resize(320, 240);
  }
  // The height of the menu bar above the client area (0 without menus).
  int MenuTop() const {
    return menuBar && !menuBar->isHidden() && !menuBar->actions().isEmpty() ? menuBar->sizeHint().height() : 0;
  }
  void Layout() {
    const int top = MenuTop();
    if (top > 0) menuBar->setGeometry(0, 0, width(), top);
    client->setGeometry(0, top, width(), std::max(0, height() - top));
    if (form_) form_->RelayoutAligned();
  }
  QWidget* client = nullptr;
  QMenuBar* menuBar = nullptr;
  Form* form_;

  // A window shown without activating: an activation that comes as it
  // appears (the window system's, not the user's) goes back to `to`. The
  // user's own activation later on stays.
  void GiveActivationBack(QWidget* to) {
    giveBackTo_ = to;
    QTimer::singleShot(kActivationOnShow, this, [this] { giveBackTo_ = nullptr; });
  }

 private:
  // How long after its show an activation counts as the window system's.
  static constexpr int kActivationOnShow = 500;  // ms
  QPointer<QWidget> giveBackTo_;

  bool BlockedByModal() const {
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->window() != this;
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    Layout();
    if (form_) form_->HandleResize();
  }
  // The frame of a top-level window may come after it is shown (the window
  // manager adds it): the first move after that is the first chance.
  void moveEvent(QMoveEvent*) override {
    if (form_) form_->ApplyWantedOuter();
  }
  void closeEvent(QCloseEvent* e) override {
    if (!form_ || form_->IsUnloadingNow()) { e->accept(); return; }
    e->ignore();
    form_->HandleCloseRequest();
  }
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && giveBackTo_) {
      QPointer<QWidget> to = giveBackTo_;
      giveBackTo_ = nullptr;
      if (to->isVisible()) {
        to->activateWindow();
        QWidget::changeEvent(e);
        return;
      }
    }
    // While a modal dialog is open, only the dialog becomes active: a window
    // it blocks may still hear of an activation the system made earlier.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && form_ && !form_->SubWindow() &&
        !BlockedByModal())
      form_->HandleActivated();
    if (e->type() == QEvent::WindowStateChange && form_) form_->HandleResize();
    QWidget::changeEvent(e);
  }
  // Tab and Shift+Tab walk the form's Tab stops, an option group being one.
  // The MDI parent leaves the keys to its child windows.
  bool focusNextPrevChild(bool next) override {
    if (form_ && !dynamic_cast<MDIForm*>(form_) && form_->MoveTabFocus(next)) return true;
    return QWidget::focusNextPrevChild(next);
  }
  // The keys at an MDI parent's own window while its active child is
  // minimised are that child's: it is the active window, there to be
  // brought back by its keys (a picture window's Ctrl+1, Page Up, ...).
  bool ToMinimisedChild(QKeyEvent* e) {
    auto* mdi = dynamic_cast<MDIForm*>(form_);
    Form* child = mdi ? mdi->ActiveForm() : nullptr;
    return child != form_ && KeyToMinimisedChild(child, e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (!form_ || ToMinimisedChild(e)) return;
    // A key a control of the form has shown the form already.
    const bool previewed = KeyPreviewed(form_, e, this);
    ForgetKeyPreviewed(e);
    if (previewed) return;
    const int shift = Control::ShiftOf(e->modifiers());
    int code = Control::KeyCodeOf(e->key(), e->modifiers());
    if (code && form_->PreviewKeyDown(code, shift, true)) return;
    int ascii = KeyAsciiOf(e);
    if (ascii) form_->PreviewKeyPress(ascii, true);
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    if (!form_ || ToMinimisedChild(e)) return;
    const bool previewed = KeyPreviewed(form_, e, this);
    ForgetKeyPreviewed(e);
    if (previewed) return;
    int code = Control::KeyCodeOf(e->key(), e->modifiers());
    if (code) form_->PreviewKeyUp(code, Control::ShiftOf(e->modifiers()), true);
  }
};

// ---------------------------------------------------------------------------

namespace {
// Mouse events on the form's own client area.
class FormMouse : public QObject {
 public:
  explicit FormMouse(Form* f) : form_(f) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* w = static_cast<QWidget*>(o);
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        HandlerScope scope(form_);
        const QPointF p = w->mapFromGlobal(me->globalPosition());
        const int shift = Control::ShiftOf(me->modifiers());
        const double x = form_->FromPixelX(p.x()), y = form_->FromPixelY(p.y());
        if (e->type() == QEvent::MouseButtonPress) {
          pressed_ = true;
          form_->Form_MouseDown(MouseButtonOf(me->button()), shift, x, y);
        } else if (e->type() == QEvent::MouseButtonRelease) {
          form_->Form_MouseUp(MouseButtonOf(me->button()), shift, x, y);
          if (pressed_ && me->button() == Qt::LeftButton && w->rect().contains(p.toPoint())) form_->Form_Click();
          pressed_ = false;
        } else {
          form_->Form_MouseMove(MouseButtonsOf(me->buttons()), shift, x, y);
        }
        return false;
      }
      case QEvent::MouseButtonDblClick: {
        HandlerScope scope(form_);
        form_->Form_DblClick();
      }
        return false;
      default:
        return false;
    }
  }

 private:
  Form* form_;
  bool pressed_ = false;
};
}  // namespace

namespace {
// The keys that come to a minimised child's title bar (its sub-window keeps
// the focus; the MDI area would take the arrows and pages to scroll).
class MinimisedChildKeys : public QObject {
 public:
  explicit MinimisedChildKeys(Form* f) : form_(f) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
    return KeyToMinimisedChild(form_, static_cast<QKeyEvent*>(e));
  }

 private:
  Form* form_;  // the form that owns this filter
};
}  // namespace

Form::Form(std::string name) : name_(std::move(name)), life_(std::make_shared<Form*>(this)) {
  win_ = new FormWindow(this);
  win_->setWindowTitle(QString::fromStdString(name_));
  win_->setObjectName(QString::fromStdString(name_));
  client_ = win_->client;
  client_->setMouseTracking(true);
  mouse_ = std::make_unique<FormMouse>(this);
  client_->installEventFilter(mouse_.get());
  win_->setFont(ToQFont(font_));
  surface_.backColor = SysColor(backColor_);
  surface_.foreColor = SysColor(vbButtonText);
  SyncDrawing();
}

void Form::SyncDrawing() {
  if (client_) surface_.Resize(client_->width(), client_->height(), surface_.backColor);
}

void Form::CanvasChanged() {
  drawn_ = true;
  if (client_ && !painting_) client_->update();
}

void Form::HandlePaint() {
  if (!loaded_ || unloading_) return;
  HandlerScope scope(this);
  painting_ = true;
  Form_Paint();
  painting_ = false;
}

Form::~Form() {
  deleting_ = true;
  *life_ = nullptr;
  disposed_.clear();
  // Controls that outlive their form (not members of it) forget it.
  for (Control* c : controls_) {
    c->form_ = nullptr;
    c->container_ = nullptr;
  }
  controls_.clear();
  lastFocused_ = nullptr;
  if (loaded_) {
    auto& v = LoadedForms();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    loaded_ = false;
  }
  if (gActiveForm == this) gActiveForm = nullptr;
  for (Form* f : LoadedForms())
    if (f->owner_ == this) f->owner_ = nullptr;
  if (defaultSlot_ && *defaultSlot_ == this) *defaultSlot_ = nullptr;
  ReleaseWindow();
}

void Form::ReleaseWindow() {
  QPointer<FormWindow> w(win_);
  QPointer<QMdiSubWindow> s(sub_);
  if (w) {
    w->form_ = nullptr;
    static_cast<FormClient*>(w->client)->form_ = nullptr;
  }
  if (s) {
    if (w) {
      s->setWidget(nullptr);
      w->setParent(nullptr);
    }
    delete s.data();
  }
  sub_ = nullptr;
  delete w.data();
  win_ = nullptr;
  client_ = nullptr;
}

QWidget* Form::Window() const { return win_; }
QMdiSubWindow* Form::SubWindow() const { return sub_.data(); }
QWidget* Form::ClientWidget() const { return client_; }

QMenuBar* Form::MenuBar() {
  if (!win_->menuBar) {
    win_->menuBar = new QMenuBar(win_);
    win_->menuBar->setNativeMenuBar(false);
    win_->menuBar->show();
  }
  return win_->menuBar;
}

void Form::RelayoutMenus() {
  if (win_) win_->Layout();
}

QSize Form::ScalePixelSize() const { return client_ ? client_->size() : QSize(); }

void Form::RegisterControl(Control* c) { controls_.push_back(c); }
void Form::UnregisterControl(Control* c) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
  if (lastFocused_ == c) lastFocused_ = nullptr;
}

namespace {
// The control of `controls` whose window is `w` or holds it, the innermost
// (a box inside a frame, not the frame); nullptr when none does.
Control* ControlHolding(const std::vector<Control*>& controls, const QWidget* w) {
  for (; w; w = w->parentWidget()) {
    const auto it = std::find_if(controls.begin(), controls.end(), [w](Control* c) { return c->Widget() == w; });
    if (it != controls.end()) return *it;
  }
  return nullptr;
}

// The option button `c` is, if it is one.
const OptionButton* AsOption(const Control* c) { return dynamic_cast<const OptionButton*>(c); }

// Whether two controls are option buttons of one group (one container).
bool SameGroup(const Control* a, const Control* b) {
  return AsOption(a) && AsOption(b) && a->ContainerOf() == b->ContainerOf();
}
}  // namespace

Control* Form::ActiveControl() const {
  QWidget* fw = QApplication::focusWidget();
  if (!fw || !win_ || !(fw == win_ || win_->isAncestorOf(fw))) return nullptr;
  return ControlHolding(controls_, fw);
}

namespace {
// Whether a control's window can have the focus now; `tabStop`: also
// reached by Tab (a click-only widget is not).
bool TakesFocus(const Control* c, const QWidget* window, bool tabStop) {
  const QWidget* w = c ? c->Widget() : nullptr;
  if (!w || !w->isEnabled() || !w->isVisibleTo(window)) return false;
  const QWidget* f = w->focusProxy() ? w->focusProxy() : w;
  const Qt::FocusPolicy p = f->focusPolicy();
  return tabStop ? (p & Qt::TabFocus) != 0 : p != Qt::NoFocus;
}
}  // namespace

std::vector<Control*> Form::TabOrder() const {
  std::vector<Control*> out;
  if (!win_) return out;
  std::vector<Control*> left;
  for (Control* c : controls_)
    if (c->Widget()) left.push_back(c);
  // Qt's focus chain is the order Tab walks (the order the widgets were
  // placed); it runs round the whole top-level window.
  int guard = 100000;
  for (QWidget* w = win_->nextInFocusChain(); w && w != win_ && !left.empty() && --guard > 0;
       w = w->nextInFocusChain()) {
    const auto it = std::find_if(left.begin(), left.end(), [w](Control* c) { return c->Widget() == w; });
    if (it == left.end()) continue;
    out.push_back(*it);
    left.erase(it);
  }
  out.insert(out.end(), left.begin(), left.end());
  return out;
}

Control* Form::FocusControl() const {
  if (!win_) return nullptr;
  // The window's own record of the widget that had the focus last, if a
  // control of ours holds it (the innermost: a control inside a frame), then
  // the control noted last.
  for (QWidget* w = win_->focusWidget(); w && w != win_; w = w->parentWidget()) {
    const auto it = std::find_if(controls_.begin(), controls_.end(), [w](Control* c) { return c->Widget() == w; });
    if (it == controls_.end()) continue;
    if (TakesFocus(*it, win_, false)) return *it;
    break;
  }
  if (lastFocused_ && TakesFocus(lastFocused_, win_, false)) return lastFocused_;
  const std::vector<Control*> stops = TabStops();
  return stops.empty() ? nullptr : stops.front();
}

std::vector<Control*> Form::TabStops() const {
  const std::vector<Control*> order = TabOrder();
  std::vector<Control*> stops;
  for (Control* c : order) {
    if (!TakesFocus(c, win_, true)) continue;
    if (!AsOption(c)) {
      stops.push_back(c);
      continue;
    }
    // The group's stop: its chosen button, else its first that can take it.
    Control* first = nullptr;
    Control* chosen = nullptr;
    for (Control* o : order) {
      if (!SameGroup(o, c) || !TakesFocus(o, win_, true)) continue;
      if (!first) first = o;
      if (!chosen && AsOption(o)->Value()) chosen = o;
    }
    if (c == (chosen ? chosen : first)) stops.push_back(c);
  }
  return stops;
}

bool Form::MoveTabFocus(bool forward) {
  if (!win_) return false;
  const std::vector<Control*> stops = TabStops();
  if (stops.empty()) return false;
  const std::vector<Control*> order = TabOrder();
  // From the window's own record of its focus (also while another window is
  // active: a box disabled there hands the focus on in its own window).
  Control* from = ControlHolding(controls_, win_->focusWidget());
  const auto at = std::find(order.begin(), order.end(), from);
  Control* to = forward ? stops.front() : stops.back();
  if (at != order.end()) {
    // The next stop round from where the focus is, outside its option group.
    const int n = static_cast<int>(order.size()), k0 = static_cast<int>(at - order.begin());
    for (int k = 1; k <= n; ++k) {
      Control* c = order[static_cast<size_t>(((k0 + (forward ? k : -k)) % n + n) % n)];
      if (c == from || SameGroup(c, from)) continue;
      if (std::find(stops.begin(), stops.end(), c) != stops.end()) {
        to = c;
        break;
      }
    }
  }
  // Given as Tab gives it: during a key, the toolkit has the window show the
  // focus mark.
  to->Widget()->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  lastFocused_ = to;
  return true;
}

// --- lifecycle --------------------------------------------------------------

void Form::Load() {
  if (loaded_ || unloading_) return;
  loaded_ = true;
  LoadedForms().push_back(this);
  HandlerScope scope(this);
  Form_Initialize();
  Form_Load();
}

void Form::EnsureSubWindow() {
  if (sub_ || !mdiChild_) return;
  MDIForm* mdi = MDIForm::Instance();
  if (!mdi || mdi == this) return;
  if (!mdi->IsLoaded()) mdi->Load();
  if (!mdi->Visible()) mdi->Show();
  const QSize size = win_->size();
  sub_ = mdi->Area()->addSubWindow(win_);
  sub_->setAttribute(Qt::WA_DeleteOnClose, false);
  subKeys_ = std::make_unique<MinimisedChildKeys>(this);
  sub_->installEventFilter(subKeys_.get());
  // The form keeps its size inside the frame and title bar the sub-window adds.
  sub_->resize(size.grownBy(sub_->contentsMargins()));
  FitTitle();
  if (hasPendingPos_) sub_->move(pendingPos_);
  if (pendingState_ == vbMaximized) sub_->setWindowState(sub_->windowState() | Qt::WindowMaximized);
  if (pendingState_ == vbMinimized) sub_->setWindowState(sub_->windowState() | Qt::WindowMinimized);
}

void Form::Show(int modal, Form* owner) {
  if (!loaded_) Load();
  if (!loaded_ || unloading_ || !win_) return;  // unloaded in its own Load
  if (owner && owner != this && !mdiChild_) {
    owner_ = owner;
    QWidget* ow = owner->Window() ? owner->Window()->window() : nullptr;
    if (ow && win_->parentWidget() != ow) {
      const QPoint pos = win_->pos();
      const Qt::WindowFlags keep = win_->windowFlags() & (Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
      win_->setParent(ow, Qt::Dialog | keep);
      win_->move(pos);
    }
  }
  if (mdiChild_) {
    EnsureSubWindow();
    if (sub_) {
      NoteFirstFocus();
      sub_->show();
      win_->show();
      MDIForm::Instance()->Area()->setActiveSubWindow(sub_);
      shownOnce_ = true;
      HandleActivated();
      return;
    }
  }
  PlaceAtFirstShow();
  if (modal == vbModal) {
    // The dialog stays whole while its loop runs, also when it is unloaded
    // inside it; the window that opened it is active again afterwards.
    HandlerScope scope(this);
    FormRef<> back(owner_ ? owner_ : gActiveForm);
    win_->setWindowModality(Qt::ApplicationModal);
    ShowWindow();
    HandleActivated();
    QEventLoop loop;
    modalLoops_.push_back(&loop);
    ++modalDepth_;
    if (win_ && win_->isVisible() && loaded_) loop.exec();
    --modalDepth_;
    modalLoops_.erase(std::remove(modalLoops_.begin(), modalLoops_.end(), &loop), modalLoops_.end());
    if (win_) win_->setWindowModality(Qt::NonModal);
    if (Form* f = back.get(); f && f != this && f->IsLoaded() && !f->IsUnloadingNow()) f->HandleActivated();
    return;
  }
  if (!win_->testAttribute(Qt::WA_ShowWithoutActivating)) {
    ShowWindow();
    HandleActivated();
    return;
  }
  // Shown without activating: the window that has the keys keeps them. A
  // window system that activates every window as it appears gets the
  // activation given back (see FormWindow::GiveActivationBack).
  QWidget* had = QApplication::activeWindow();
  if (had && had != win_) win_->GiveActivationBack(had);
  ShowWindow();
}

void Form::NoteFirstFocus() {
  // A window opens with the focus on its first Tab stop (an option group's
  // chosen button), or on the control code gave it to before.
  if (!win_ || win_->focusWidget()) return;
  if (Control* c = FocusControl()) c->Widget()->setFocus(Qt::OtherFocusReason);
}

void Form::ShowWindow() {
  NoteFirstFocus();
  win_->show();
  // Sizes given before the window had its frame were meant with the frame.
  ApplyWantedOuter();
  FitTitle();
  Front(win_);
  shownOnce_ = true;
}

void Form::ApplyWantedOuter() {
  if (wantedOuter_.isEmpty() || !win_ || sub_ || !win_->isVisible()) return;
  if (win_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
  const QSize extra = win_->frameGeometry().size() - win_->size();
  // Without a frame there is nothing to take off (yet): keep the wish for a
  // frame that comes later, unless the window has none by design.
  const bool frameless = win_->windowFlags().testFlag(Qt::FramelessWindowHint);
  if (extra.isNull() && !frameless) return;
  const QSize inner(std::max(1, wantedOuter_.width() - extra.width()), std::max(1, wantedOuter_.height() - extra.height()));
  wantedOuter_ = QSize();
  if (inner == win_->size()) return;
  const bool fixedW = win_->minimumWidth() == win_->maximumWidth();
  const bool fixedH = win_->minimumHeight() == win_->maximumHeight();
  if (fixedW) win_->setFixedWidth(inner.width());
  if (fixedH) win_->setFixedHeight(inner.height());
  win_->resize(inner);
  FitTitle();
}

void Form::QuitModalLoops() {
  for (QEventLoop* l : modalLoops_) l->quit();
}

void Form::Hide() {
  if (!loaded_) Load();
  if (sub_) sub_->hide();
  if (win_) win_->hide();
  QuitModalLoops();
}

bool Form::QueryPass(int mode) {
  HandlerScope scope(this);
  int cancel = 0;
  Form_QueryUnload(cancel, mode);
  if (cancel) return false;
  if (auto* mdi = dynamic_cast<MDIForm*>(this)) {
    for (Form* child : mdi->Children()) {
      int c2 = 0;
      HandlerScope childScope(child);
      child->Form_QueryUnload(c2, vbFormMDIForm);
      if (c2) return false;
    }
  }
  return true;
}

bool Form::Unload(int mode) {
  if (unloading_) return true;
  if (!loaded_) {
    // Never loaded (or already gone): only the object remains.
    ScheduleDelete();
    return true;
  }
  if (!QueryPass(mode)) return false;
  // Owned windows and MDI children go first.
  std::vector<Form*> dependants;
  for (Form* f : LoadedForms())
    if (f != this && f->owner_ == this) dependants.push_back(f);
  if (auto* mdi = dynamic_cast<MDIForm*>(this))
    for (Form* child : mdi->Children()) dependants.push_back(child);
  for (Form* f : dependants) {
    if (!f->loaded_) continue;
    const bool isChild = f->mdiChild_ && f->sub_;
    if (isChild) {
      if (!f->FinishUnload()) return false;
    } else if (!f->Unload(vbFormOwner)) {
      return false;
    }
  }
  return FinishUnload();
}

bool Form::FinishUnload() {
  HandlerScope scope(this);
  int cancel = 0;
  Form_Unload(cancel);
  if (cancel) return false;
  unloading_ = true;
  loaded_ = false;
  // An unloaded form's timers stop at once.
  for (Control* c : controls_)
    if (auto* t = dynamic_cast<Timer*>(c)) t->SetEnabled(false);
  auto& v = LoadedForms();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  if (gActiveForm == this) gActiveForm = nullptr;
  if (defaultSlot_ && *defaultSlot_ == this) *defaultSlot_ = nullptr;
  defaultSlot_ = nullptr;
  if (sub_) sub_->hide();
  if (win_) win_->hide();
  QuitModalLoops();
  ScheduleDelete();
  return true;
}

void Form::ScheduleDelete() {
  if (!layerOwned_ || deleteScheduled_) return;
  deleteScheduled_ = true;
  deleteWanted_ = true;
  PostIdleWork();
}

// Deleting the form and disposing of unloaded control-array items wait for
// the event loop and for the form's last handler to return.
void Form::PostIdleWork() {
  if (idleWorkPosted_) return;
  idleWorkPosted_ = true;
  QTimer::singleShot(0, qApp, [life = life_] {
    if (Form* f = *life) f->IdleWork();
  });
}

void Form::IdleWork() {
  idleWorkPosted_ = false;
  if (handlers_ > 0) return;  // the last handler to leave posts it again
  // Unloaded items go first, while the whole form (their containers) is
  // still there.
  disposed_.clear();
  if (deleteWanted_) delete this;
}

void Form::LeaveHandler() {
  if (--handlers_ == 0 && (deleteWanted_ || !disposed_.empty())) PostIdleWork();
}

HandlerScope::HandlerScope(Form* f) : life_(f ? f->Life() : nullptr) {
  if (f) ++f->handlers_;
}

HandlerScope::~HandlerScope() {
  if (life_ && *life_) (*life_)->LeaveHandler();
}

void DisposeControl(std::unique_ptr<Control> c) {
  if (!c) return;
  Form* f = c->form_;
  if (!f || f->handlers_ == 0) return;  // deleted here, at once
  // One of the form's handlers runs (maybe the item's own): take the item
  // off the form now and delete it later.
  c->SetVisible(false);
  c->SetEnabled(false);
  f->UnregisterControl(c.get());
  f->disposed_.push_back(std::move(c));
  f->PostIdleWork();
}

void Form::HandleCloseRequest() {
  HandlerScope scope(this);
  Unload(vbFormControlMenu);
}

void Form::HandleResize() {
  if (!loaded_ || unloading_) return;
  HandlerScope scope(this);
  Form_Resize();
}

void Form::HandleActivated() {
  if (!loaded_ || unloading_ || gActiveForm == this) return;
  HandlerScope scope(this);
  FormRef<> prev(gActiveForm);
  gActiveForm = this;
  if (Form* p = prev.get()) {
    HandlerScope prevScope(p);
    p->Form_Deactivate();
  }
  Form_Activate();
}

// --- properties --------------------------------------------------------------

static int TwipsToPx(double t) { return static_cast<int>(std::floor(t / kTwipsPerPixel + 0.5)); }

std::string Form::Caption() const { return win_ ? win_->windowTitle().toStdString() : std::string(); }
void Form::SetCaption(const std::string& c) {
  if (win_) win_->setWindowTitle(QString::fromStdString(c));
  if (sub_) sub_->setWindowTitle(QString::fromStdString(c));
  FitTitle();
}

QFont TitleMeasureFont() {
  const QFont base = QApplication::font("QMdiSubWindowTitleBar");
  QFont f = base;
  QStringList families{QStringLiteral("DejaVu Sans")};
  families << base.families();
  f.setFamilies(families);
  f.setBold(true);
  f.setPixelSize(std::max(kTitleFontMinPixels, QFontInfo(base).pixelSize()));
  return f;
}

int TitleBarWidth(const std::string& caption) {
  if (caption.empty()) return 0;
  const QFontMetrics fm(TitleMeasureFont());
  return fm.horizontalAdvance(QString::fromStdString(caption)) + kTitleBarDecoration;
}

// A window with a title bar is at least as wide as its title needs: that is
// its smallest width, and the client area grows by what is missing.
void Form::FitTitle() {
  if (!win_ || (!sub_ && borderStyle_ == 0)) return;
  const int title = TitleBarWidth(Caption());
  if (sub_) {
    // The sub-window's frame holds the title; the form inside has no minimum.
    if (win_->minimumWidth() != win_->maximumWidth()) win_->setMinimumWidth(0);
    sub_->setMinimumWidth(title);
    if (sub_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) return;
    if (sub_->width() < title) sub_->resize(title, sub_->height());
    return;
  }
  const int need = std::max(0, title - (win_->frameGeometry().width() - win_->width()));
  const bool fixed = win_->minimumWidth() == win_->maximumWidth();
  if (!fixed) win_->setMinimumWidth(need);
  if (need <= win_->width()) return;
  if (fixed) win_->setFixedWidth(need);
  win_->resize(need, win_->height());
}

void Form::SetClientSize(double width, double height) {
  if (!win_) return;
  wantedOuter_ = QSize();
  clientSized_ = true;
  const QSize inner(std::max(1, TwipsToPx(width)), std::max(1, TwipsToPx(height) + win_->MenuTop()));
  if (sub_) {
    sub_->resize(inner.grownBy(sub_->contentsMargins()));
  } else {
    if (win_->minimumWidth() == win_->maximumWidth()) win_->setFixedWidth(inner.width());
    if (win_->minimumHeight() == win_->maximumHeight()) win_->setFixedHeight(inner.height());
    win_->resize(inner);
  }
  FitTitle();
}

QWidget* Form::Outer() const { return sub_ ? static_cast<QWidget*>(sub_) : win_; }

double Form::Left() const {
  if (!sub_ && mdiChild_ && hasPendingPos_) return pendingPos_.x() * double(kTwipsPerPixel);
  QWidget* o = Outer();
  return o ? (sub_ ? o->x() : o->frameGeometry().x()) * double(kTwipsPerPixel) : 0.0;
}
double Form::Top() const {
  if (!sub_ && mdiChild_ && hasPendingPos_) return pendingPos_.y() * double(kTwipsPerPixel);
  QWidget* o = Outer();
  return o ? (sub_ ? o->y() : o->frameGeometry().y()) * double(kTwipsPerPixel) : 0.0;
}
double Form::Width() const {
  QWidget* o = Outer();
  return o ? o->frameGeometry().width() * double(kTwipsPerPixel) : 0.0;
}
double Form::Height() const {
  QWidget* o = Outer();
  return o ? o->frameGeometry().height() * double(kTwipsPerPixel) : 0.0;
}

void Form::SetLeft(double t) {
  QWidget* o = Outer();
  if (!sub_ && mdiChild_) { pendingPos_.setX(TwipsToPx(t)); hasPendingPos_ = true; return; }
  if (o) o->move(TwipsToPx(t), sub_ ? o->y() : o->frameGeometry().y());
}
void Form::SetTop(double t) {
  QWidget* o = Outer();
  if (!sub_ && mdiChild_) { pendingPos_.setY(TwipsToPx(t)); hasPendingPos_ = true; return; }
  if (o) o->move(sub_ ? o->x() : o->frameGeometry().x(), TwipsToPx(t));
}
// Width and Height are outer sizes. A top-level window gets its frame only
// when shown: a size given before then is remembered and given again, with
// the frame taken off, once the frame is known.
void Form::RememberOuter(int width, int height) {
  if (sub_ || mdiChild_ || !win_) return;
  const QSize extra = win_->frameGeometry().size() - win_->size();
  if (!extra.isNull() || win_->windowFlags().testFlag(Qt::FramelessWindowHint)) {
    wantedOuter_ = QSize();
    return;
  }
  if (wantedOuter_.isEmpty()) wantedOuter_ = win_->size();
  if (width > 0) wantedOuter_.setWidth(width);
  if (height > 0) wantedOuter_.setHeight(height);
}

void Form::SetWidth(double t) {
  QWidget* o = Outer();
  if (!o) return;
  clientSized_ = false;
  RememberOuter(TwipsToPx(t), 0);
  const int extra = o->frameGeometry().width() - o->width();
  const int w = std::max(1, TwipsToPx(t) - extra);
  if (o->minimumWidth() == o->maximumWidth()) o->setFixedWidth(w);
  o->resize(w, o->height());
  FitTitle();
}
void Form::SetHeight(double t) {
  QWidget* o = Outer();
  if (!o) return;
  clientSized_ = false;
  RememberOuter(0, TwipsToPx(t));
  const int extra = o->frameGeometry().height() - o->height();
  const int h = std::max(1, TwipsToPx(t) - extra);
  if (o->minimumHeight() == o->maximumHeight()) o->setFixedHeight(h);
  o->resize(o->width(), h);
}
void Form::Move(double left, double top, double width, double height) {
  SetLeft(left);
  SetTop(top);
  if (width >= 0) SetWidth(width);
  if (height >= 0) SetHeight(height);
}

bool Form::Visible() const {
  if (sub_) return !sub_->isHidden() && win_ && !win_->isHidden();
  return win_ && !win_->isHidden();
}
void Form::SetVisible(bool v) {
  if (v) Show();
  else Hide();
}
bool Form::Enabled() const { return win_ && win_->isEnabled(); }
void Form::SetEnabled(bool v) {
  if (win_) win_->setEnabled(v);
}

int Form::WindowState() const {
  if (!sub_ && mdiChild_) return pendingState_;
  QWidget* o = Outer();
  if (!o) return vbNormal;
  if (o->isMinimized()) return vbMinimized;
  if (o->isMaximized()) return vbMaximized;
  return vbNormal;
}
void Form::SetWindowState(int state) {
  if (!sub_ && mdiChild_) {
    pendingState_ = state;  // applied when the child window is made
    return;
  }
  QWidget* o = Outer();
  if (!o) return;
  Qt::WindowStates s = o->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  if (state == vbMinimized) s |= Qt::WindowMinimized;
  if (state == vbMaximized) s |= Qt::WindowMaximized;
  if (sub_) {
    if (state == vbMaximized) sub_->showMaximized();
    else if (state == vbMinimized) sub_->showMinimized();
    else sub_->showNormal();
  } else {
    o->setWindowState(s);
  }
  HandleResize();
}

void Form::SetPicture(const QImage& picture, PicturePlace place) {
  picture_ = picture;
  picturePlace_ = place;
  if (client_) client_->update();
}

namespace {

// The rectangles, in pixels of `top`, that a picture kept clear of the
// controls must not touch: every control on `w`, hidden ones too (they may
// be shown later). Down to `frameDepth` levels of frames, a frame counts
// only with its caption and its border, and the controls inside it count
// one by one, so that the picture may go into the empty room of a frame.
void CollectTaken(const QWidget* w, const QWidget* top, int frameDepth, std::vector<QRect>& taken) {
  for (QObject* o : w->children()) {
    if (!o->isWidgetType()) continue;
    const auto* c = static_cast<const QWidget*>(o);
    const QRect r(c->mapTo(top, QPoint(0, 0)), c->size());
    const auto* frame = qobject_cast<const QGroupBox*>(c);
    if (frameDepth <= 0 || !frame) {
      taken.push_back(r);
      continue;
    }
    const QRect inside = frame->contentsRect().translated(r.topLeft());
    taken.push_back(QRect(r.left(), r.top(), r.width(), std::max(1, inside.top() - r.top())));  // caption, top edge
    taken.push_back(QRect(r.left(), r.top(), std::max(1, inside.left() - r.left()), r.height()));
    taken.push_back(QRect(inside.right() + 1, r.top(), std::max(1, r.right() - inside.right()), r.height()));
    taken.push_back(QRect(r.left(), inside.bottom() + 1, r.width(), std::max(1, r.bottom() - inside.bottom())));
    CollectTaken(c, top, frameDepth - 1, taken);
  }
}

}  // namespace

QRect Form::PictureRect() const {
  if (picture_.isNull()) return QRect();
  if (picturePlace_ == PicturePlace::TopLeft || !client_) return QRect(QPoint(0, 0), picture_.size());
  // Found at each call (each paint): the controls may have moved.
  const QSize area = client_->size();
  // Beside the frames where there is room, else inside one (the outermost
  // that has room); without any free place, in the top right corner.
  std::optional<QPoint> spot;
  for (int frameDepth = 0; frameDepth <= 3 && !spot; ++frameDepth) {
    std::vector<QRect> taken;
    CollectTaken(client_, client_, frameDepth, taken);
    spot = FreeSpot(area, taken, picture_.size(), kPictureGap);
  }
  return QRect(spot.value_or(QPoint(std::max(0, area.width() - picture_.width() - kPictureGap), kPictureGap)),
               picture_.size());
}

std::optional<QPoint> FreeSpot(QSize area, const std::vector<QRect>& taken, QSize size, int gap) {
  if (size.isEmpty()) return std::nullopt;
  for (int y = gap; y + size.height() + gap <= area.height(); ++y) {
    int x = area.width() - gap - size.width();
    while (x >= gap) {
      // The place with its gap round it.
      const QRect room(x - gap, y - gap, size.width() + 2 * gap, size.height() + 2 * gap);
      int blockedLeft = -1;
      for (const QRect& r : taken)
        if (r.intersects(room)) blockedLeft = blockedLeft < 0 ? r.left() : std::min(blockedLeft, r.left());
      if (blockedLeft < 0) return QPoint(x, y);
      // Next try: just left of the leftmost control in the way.
      x = std::min(x - 1, blockedLeft - gap - size.width());
    }
  }
  return std::nullopt;
}

void Form::SetBackColor(int32_t c) {
  backColor_ = c;
  surface_.backColor = SysColor(c);
  if (drawn_) Cls();
  if (!client_) return;
  QPalette pal = client_->palette();
  pal.setColor(QPalette::Window, ToQColor(c));
  client_->setPalette(pal);
  client_->setAutoFillBackground(true);
}
void Form::SetFont(const Font& f) {
  font_ = f;
  if (win_) win_->setFont(ToQFont(f));
}
void Form::SetIcon(const QImage& icon) {
  if (win_) win_->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
}
void Form::SetMousePointer(int shape) { ApplyMousePointer(win_, shape); }
void Form::SetFocus() {
  // An MDI parent hands the focus to its active child window while that is
  // shown and not minimised; else its own window takes it (its toolbar and
  // status bar do not).
  if (auto* mdi = dynamic_cast<MDIForm*>(this)) {
    Form* child = mdi->ActiveForm();
    if (child && child != this && child->IsLoaded() && !child->IsUnloadingNow() && child->Visible() &&
        child->WindowState() != vbMinimized) {
      child->SetFocus();
      return;
    }
    if (win_) {
      win_->activateWindow();
      win_->setFocus(Qt::OtherFocusReason);
    }
    HandleActivated();
    return;
  }
  if (win_) {
    win_->activateWindow();
    // A child window is made the active one of its MDI area first, as a
    // click on its title bar does.
    if (sub_ && MDIForm::Instance() && MDIForm::Instance()->Area())
      MDIForm::Instance()->Area()->setActiveSubWindow(sub_);
    if (Control* c = FocusControl()) {
      c->Widget()->setFocus(Qt::OtherFocusReason);
      lastFocused_ = c;
    } else {
      win_->setFocus(Qt::OtherFocusReason);
    }
  }
  HandleActivated();
}
void Form::Refresh() {
  if (win_) win_->update();
}
void Form::ZOrder(int position) {
  QWidget* o = Outer();
  if (!o) return;
  if (position == 0) o->raise();
  else o->lower();
}
void Form::SetBorderStyle(int style) {
  borderStyle_ = style;
  ApplyBorder();
}

void Form::ApplyBorder() {
  if (!win_ || sub_ || mdiChild_) return;
  Qt::WindowFlags f = win_->windowFlags();
  f.setFlag(Qt::FramelessWindowHint, borderStyle_ == 0);
  f.setFlag(Qt::Tool, borderStyle_ == 4 || borderStyle_ == 5);
  if (f != win_->windowFlags()) {
    const bool vis = win_->isVisible();
    win_->setWindowFlags(f);
    if (vis) win_->show();
  }
  const bool fixed = borderStyle_ == 1 || borderStyle_ == 3 || borderStyle_ == 4;
  if (fixed) {
    win_->setFixedSize(win_->size());
    FitTitle();
  } else {
    win_->setMinimumSize(0, 0);
    win_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    FitTitle();
  }
}

void Form::PlaceAtFirstShow() {
  if (shownOnce_ || !win_ || sub_ || startUpPosition_ == 0 || startUpPosition_ == 3) return;
  QRect around;
  if (startUpPosition_ == 1 && owner_ && owner_->Window()) around = owner_->Window()->window()->frameGeometry();
  if (around.isEmpty()) {
    if (QScreen* sc = QGuiApplication::primaryScreen()) around = sc->availableGeometry();
  }
  if (around.isEmpty()) return;
  const QSize outer = win_->frameGeometry().size();
  QPoint at = around.center() - QPoint(outer.width() / 2, outer.height() / 2);
  if (const QRect view = KeptClear() ? KeptClear()() : QRect(); !view.isEmpty()) {
    QScreen* sc = QGuiApplication::screenAt(around.center());
    if (!sc) sc = QGuiApplication::primaryScreen();
    if (sc) at = PlaceClearOf(sc->availableGeometry(), QRect(at, outer), view);
  }
  win_->move(at);
}

std::function<QRect()> SetCentredWindowsKeepClear(std::function<QRect()> area) {
  return std::exchange(KeptClear(), std::move(area));
}

QPoint PlaceClearOf(const QRect& screen, const QRect& centred, const QRect& view) {
  const auto covered = [&](const QPoint& at) -> qint64 {
    const QRect part = QRect(at, centred.size()).intersected(view);
    return part.isEmpty() ? 0 : qint64(part.width()) * part.height();
  };
  // Back onto the screen; a window larger than the screen keeps its top-left
  // corner on it.
  const auto onScreen = [&](QPoint at) {
    at.setX(std::max(screen.left(), std::min(at.x(), screen.right() + 1 - centred.width())));
    at.setY(std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - centred.height())));
    return at;
  };
  QPoint best = centred.topLeft();
  qint64 least = covered(best);
  if (least == 0) return best;
  int nearest = 0;
  const QPoint beside[4] = {{view.right() + 1, centred.top()},
                            {view.left() - centred.width(), centred.top()},
                            {centred.left(), view.bottom() + 1},
                            {centred.left(), view.top() - centred.height()}};
  for (const QPoint& place : beside) {
    const QPoint at = onScreen(place);
    const qint64 c = covered(at);
    const int distance = (at - centred.topLeft()).manhattanLength();
    if (c < least || (c == least && best != centred.topLeft() && distance < nearest)) {
      best = at;
      least = c;
      nearest = distance;
    }
  }
  return best;
}

// --- keys ---------------------------------------------------------------------

void NoteKeyPreviewed(const Form* form, const QEvent* e, QObject* receiver) {
  std::erase_if(gPreviewedKeys, [&](const PreviewedKey& p) { return p.Is(e) || !p.receiver; });
  if (gPreviewedKeys.size() >= kPreviewedKeysKept) gPreviewedKeys.erase(gPreviewedKeys.begin());
  const auto* k = static_cast<const QKeyEvent*>(e);
  gPreviewedKeys.push_back({form, e, e->type(), k->key(), k->timestamp(), receiver});
}

bool KeyPreviewed(const Form* form, const QEvent* e, const QObject* receiver) {
  return form && std::any_of(gPreviewedKeys.begin(), gPreviewedKeys.end(), [&](const PreviewedKey& p) {
           return p.form == form && p.Is(e) && p.PassedOn(receiver);
         });
}

void ForgetKeyPreviewed(const QEvent* e) {
  std::erase_if(gPreviewedKeys, [&](const PreviewedKey& p) { return p.Is(e); });
}

bool Form::CancelOrDefault(int code) {
  if (code != vbKeyEscape && code != vbKeyReturn) return false;
  Control* active = ActiveControl();
  for (Control* c : controls_) {
    auto* b = dynamic_cast<CommandButton*>(c);
    if (!b || !b->Visible() || !b->Enabled()) continue;
    if (code == vbKeyEscape && b->Cancel()) { b->SetValue(true); return true; }
    if (code == vbKeyReturn && b->Default()) {
      if (dynamic_cast<CommandButton*>(active)) return false;
      if (auto* t = dynamic_cast<TextBox*>(active); t && t->MultiLine()) return false;
      b->SetValue(true);
      return true;
    }
  }
  return false;
}

bool Form::PreviewKeyDown(int& code, int shift, bool formItself) {
  HandlerScope scope(this);
  if (keyPreview_ || formItself) {
    Form_KeyDown(code, shift);
    if (code == 0) return true;
  }
  return CancelOrDefault(code);
}
bool Form::PreviewKeyUp(int& code, int shift, bool formItself) {
  HandlerScope scope(this);
  if (keyPreview_ || formItself) {
    Form_KeyUp(code, shift);
    if (code == 0) return true;
  }
  return false;
}
bool Form::PreviewKeyPress(int& ascii, bool formItself) {
  HandlerScope scope(this);
  if (keyPreview_ || formItself) {
    Form_KeyPress(ascii);
    if (ascii == 0) return true;
  }
  return false;
}

// --- aligned picture boxes ------------------------------------------------------

void Form::ChildLayoutChanged(Control& c) {
  auto* p = dynamic_cast<PictureBox*>(&c);
  if (p && p->Align() != vbAlignNone) RelayoutAligned();
}

void Form::RelayoutAligned() {
  if (inLayout_ || !client_) return;
  inLayout_ = true;
  QRect rest(QPoint(0, 0), client_->size());
  for (Control* c : controls_) {
    auto* p = dynamic_cast<PictureBox*>(c);
    if (!p || p->Align() == vbAlignNone || p->ContainerOf() != this || !p->Widget()) continue;
    QWidget* w = p->Widget();
    if (w->isHidden()) continue;
    switch (p->Align()) {
      case vbAlignTop:
        w->setGeometry(rest.left(), rest.top(), rest.width(), w->height());
        rest.setTop(rest.top() + w->height());
        break;
      case vbAlignBottom:
        w->setGeometry(rest.left(), rest.bottom() + 1 - w->height(), rest.width(), w->height());
        rest.setBottom(rest.bottom() - w->height());
        break;
      case vbAlignLeft:
        w->setGeometry(rest.left(), rest.top(), w->width(), rest.height());
        rest.setLeft(rest.left() + w->width());
        break;
      case vbAlignRight:
        w->setGeometry(rest.right() + 1 - w->width(), rest.top(), w->width(), rest.height());
        rest.setRight(rest.right() - w->width());
        break;
      default: break;
    }
  }
  LayoutClient(rest);
  inLayout_ = false;
}

// --- MDI parent ------------------------------------------------------------------

MDIForm::MDIForm(std::string name) : Form(std::move(name)) {
  area_ = new QMdiArea(ClientWidget());
  area_->setObjectName("MDIClient");
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setGeometry(QRect(QPoint(0, 0), ClientWidget()->size()));
  area_->show();
  QObject::connect(area_, &QMdiArea::subWindowActivated, area_, [](QMdiSubWindow* s) {
    if (!s) return;
    for (Form* f : Forms())
      if (f->SubWindow() == s) { f->HandleActivated(); break; }
  });
  gMdi = this;
}

MDIForm::~MDIForm() {
  if (gMdi == this) gMdi = nullptr;
}

MDIForm* MDIForm::Instance() { return gMdi; }

double MDIForm::ChildAreaLeft() const {
  return area_ ? area_->mapToGlobal(QPoint(0, 0)).x() * double(kTwipsPerPixel) : 0.0;
}
double MDIForm::ChildAreaTop() const {
  return area_ ? area_->mapToGlobal(QPoint(0, 0)).y() * double(kTwipsPerPixel) : 0.0;
}

void MDIForm::LayoutClient(const QRect& rest) {
  if (area_) area_->setGeometry(rest);
}

std::vector<Form*> MDIForm::Children() const {
  std::vector<Form*> out;
  if (!area_) return out;
  for (QMdiSubWindow* s : area_->subWindowList(QMdiArea::CreationOrder))
    for (Form* f : Forms())
      if (f->SubWindow() == s) out.push_back(f);
  return out;
}

Form* MDIForm::ActiveForm() const {
  if (!area_) return nullptr;
  QMdiSubWindow* s = area_->activeSubWindow();
  if (!s) s = area_->currentSubWindow();
  if (!s) return nullptr;
  for (Form* f : Forms())
    if (f->SubWindow() == s) return f;
  return nullptr;
}

void MDIForm::Arrange(int how) {
  if (!area_) return;
  std::vector<QMdiSubWindow*> wins;
  for (QMdiSubWindow* s : area_->subWindowList(QMdiArea::StackingOrder))
    if (!s->isHidden() && !s->isMinimized()) wins.push_back(s);
  // The active window goes first (top left), as the toolkit arranges.
  QMdiSubWindow* act = area_->activeSubWindow();
  if (act) {
    auto it = std::find(wins.begin(), wins.end(), act);
    if (it != wins.end()) { wins.erase(it); wins.insert(wins.begin(), act); }
  }
  const QRect r = area_->viewport()->rect();
  const int n = static_cast<int>(wins.size());
  if (n == 0) return;
  for (QMdiSubWindow* s : wins)
    if (s->isMaximized()) s->showNormal();
  if (how == vbCascade) {
    const int step = std::max(20, wins.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, wins.front()) + 4);
    const int w = std::max(100, r.width() * 2 / 3), h = std::max(80, r.height() * 2 / 3);
    // Back to front, so the first ends on top.
    for (int i = 0; i < n; ++i) {
      QMdiSubWindow* s = wins[static_cast<size_t>(n - 1 - i)];
      const int k = n - 1 - i;
      s->setGeometry(k * step, k * step, w, h);
      s->raise();
    }
  } else if (how == vbTileHorizontal) {
    // Strips one above the other, each the full width.
    const int h = r.height() / n;
    for (int i = 0; i < n; ++i)
      wins[static_cast<size_t>(i)]->setGeometry(0, i * h, r.width(), i == n - 1 ? r.height() - i * h : h);
  } else if (how == vbTileVertical) {
    // Columns side by side, each the full height.
    const int w = r.width() / n;
    for (int i = 0; i < n; ++i)
      wins[static_cast<size_t>(i)]->setGeometry(i * w, 0, i == n - 1 ? r.width() - i * w : w, r.height());
  } else {
    // Arrange icons: minimized windows in a row along the bottom.
    int x = 0;
    for (QMdiSubWindow* s : area_->subWindowList())
      if (s->isMinimized()) {
        s->move(x, r.height() - s->height());
        x += s->width();
      }
  }
  if (act) area_->setActiveSubWindow(act);
}

// --- collection, events, screen ------------------------------------------------------

const std::vector<Form*>& Forms() { return LoadedForms(); }

Form* FindForm(const std::string& name) {
  for (Form* f : LoadedForms())
    if (f->Name() == name) return f;
  return nullptr;
}

void DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

double Screen::Width() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() * double(kTwipsPerPixel) : 0.0;
}
double Screen::Height() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() * double(kTwipsPerPixel) : 0.0;
}
void Screen::SetMousePointer(int shape) {
  if (gScreenPointer != 0) QApplication::restoreOverrideCursor();
  gScreenPointer = shape;
  if (shape != 0) {
    QWidget tmp;
    ApplyMousePointer(&tmp, shape);
    QApplication::setOverrideCursor(tmp.cursor());
  }
}
int Screen::MousePointer() { return gScreenPointer; }
Form* Screen::ActiveForm() { return gActiveForm; }

void ApplyMousePointer(QWidget* w, int shape) {
  if (!w) return;
  Qt::CursorShape c = Qt::ArrowCursor;
  switch (shape) {
    case 0: w->unsetCursor(); return;
    case 2: c = Qt::CrossCursor; break;
    case 3: c = Qt::IBeamCursor; break;
    case 5: case 15: c = Qt::SizeAllCursor; break;
    case 6: c = Qt::SizeBDiagCursor; break;
    case 7: c = Qt::SizeVerCursor; break;
    case 8: c = Qt::SizeFDiagCursor; break;
    case 9: c = Qt::SizeHorCursor; break;
    case 10: c = Qt::UpArrowCursor; break;
    case 11: c = Qt::WaitCursor; break;
    case 12: c = Qt::ForbiddenCursor; break;
    case 13: c = Qt::BusyCursor; break;
    case 14: c = Qt::WhatsThisCursor; break;
    case 99: c = Qt::PointingHandCursor; break;
    default: c = Qt::ArrowCursor; break;
  }
  w->setCursor(c);
}

}  // namespace forms
