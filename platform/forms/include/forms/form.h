// Forms: the window classes of the program. A form class derives from
// forms::Form (or forms::MDIForm for the main window), names its controls as
// members and overrides the event handlers it needs:
//
//   class frmDMS : public forms::Form {
//    public:
//     frmDMS() : Form("frmDMS") {
//       Command3.Click = [this] { Command3_Click(); };
//     }
//     forms::CommandButton Command3{*this, "Command3"};
//     void Form_Load() override { ... }
//     void Command3_Click() { ...; Unload(); }
//   };
//
//   forms::Default<frmDMS>().Show(forms::vbModal, &forms::Default<frmMain>());
//
// Default<T>() is the one default instance of a class, created and loaded on
// first use and created again after it was unloaded. Further instances
// (picture windows) come from New<T>(). The layer owns every loaded form and
// deletes it after Unload, once control is back in the event loop and none
// of the form's handlers runs any more. Code that keeps a form across an
// event pass without being one of its handlers holds a FormRef and checks it.
//
// Placement (Left/Top/Width/Height) is in twips, 15 per pixel, of the screen
// (or of the MDI client area for child windows). Inside, controls use the
// form's ScaleMode (twips by default).
#pragma once
#include <QImage>
#include <QPointer>
#include <QFont>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/control.h"
#include "forms/picturebox.h"

class QMdiArea;
class QEventLoop;
class QMdiSubWindow;
class QMenuBar;

namespace forms {

class Menu;
class PictureBox;
class CommandButton;
class MDIForm;
class FormWindow;

// What a title bar needs beside its caption, in pixels: the window icon with
// its gaps (28), three title buttons of 26 (78) and the side borders (2 x 4).
constexpr int kTitleBarDecoration = 114;
// The smallest pixel size a title is measured at: window managers draw
// titles in a bold font of their own, often larger than the program's
// (8 points at 96 dpi, about 11 pixels, is a common default); one pixel
// more leaves a margin.
constexpr int kTitleFontMinPixels = 12;
// The font a title is measured in: bold, in the wide sans family window
// managers draw with by default ahead of the title-bar font's own, at the
// title-bar font's size but at least kTitleFontMinPixels.
QFont TitleMeasureFont();
// The outer width in pixels a window needs to show the whole caption in its
// title bar: the caption in TitleMeasureFont plus kTitleBarDecoration (0 for
// an empty caption). Windows with a title bar are made at least this wide.
int TitleBarWidth(const std::string& caption);

// The gap in pixels a picture placed clear of the controls keeps from them
// and from the edges.
constexpr int kPictureGap = 4;
// The top left corner of the first place for a rectangle of `size` with
// `gap` pixels round it that lies inside `area` and touches none of the
// `taken` rectangles, looking along each row from the right edge leftwards,
// the rows from the top down; empty when there is none.
std::optional<QPoint> FreeSpot(QSize area, const std::vector<QRect>& taken, QSize size, int gap);

// A form is also a drawing surface: Print, Line, Cls, ... draw on its client
// area (kept while the form lives, as with AutoRedraw).
class Form : public Container, public Canvas {
 public:
  explicit Form(std::string name);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // The class name ("frmPic"), which is also the form's Name.
  const std::string& Name() const { return name_; }

  // Lifecycle.
  // Load: registers the form in Forms() and runs Form_Load (once).
  void Load();
  bool IsLoaded() const { return loaded_; }
  // Show loads when needed, shows and activates. Modal shows run a nested
  // event loop until the form is hidden or unloaded.
  void Show(int modal = vbModeless, Form* owner = nullptr);
  void Hide();
  // Unload with QueryUnload (Cancel), Unload (Cancel), then the window goes
  // and the object is deleted once control returns to the event loop.
  // Returns false when a handler cancelled.
  bool Unload(int unloadMode = vbFormCode);
  Form* Owner() const { return owner_; }

  // Properties.
  std::string Caption() const;
  void SetCaption(const std::string& c);
  double Left() const;
  double Top() const;
  double Width() const;
  double Height() const;
  void SetLeft(double twips);
  void SetTop(double twips);
  void SetWidth(double twips);
  void SetHeight(double twips);
  void Move(double left, double top, double width = -1, double height = -1);
  // Sizes the client area (below the menu bar) to width x height twips; the
  // frame and title bar the window gets come on top of it. For windows laid
  // out for a given inside size.
  void SetClientSize(double width, double height);
  // Whether the size last given was the client size (SetClientSize) rather
  // than the outer size (Width, Height, Move).
  bool ClientSized() const { return clientSized_; }
  bool Visible() const;
  void SetVisible(bool v);
  bool Enabled() const;
  void SetEnabled(bool v);
  const std::string& Tag() const { return tag_; }
  void SetTag(const std::string& t) { tag_ = t; }
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool v) { keyPreview_ = v; }
  int WindowState() const;
  void SetWindowState(int state);
  // MDIChild is a design property: set it in the constructor.
  bool MDIChild() const { return mdiChild_; }
  void SetMDIChild(bool v) { mdiChild_ = v; }
  int32_t BackColor() const { return backColor_; }
  // Also clears the drawing, as on a picture box.
  void SetBackColor(int32_t c);
  void SetForeColor(int32_t c) { surface_.foreColor = SysColor(c); }
  bool AutoRedraw() const { return autoRedraw_; }
  void SetAutoRedraw(bool v) { autoRedraw_ = v; }
  Surface& CanvasSurface() override { return surface_; }
  const ScaleSystem& CanvasScale() const override { return *this; }
  // Whether anything was drawn on the client area (then it shows the
  // drawing buffer instead of the plain back colour).
  bool HasDrawing() const { return drawn_; }
  void SyncDrawing();
  const Font& GetFont() const { return font_; }
  void SetFont(const Font& f);
  void SetIcon(const QImage& icon);
  // The background picture, shown once under whatever is drawn on the form:
  // at the top left of the client area, or (ClearOfControls) at the first
  // place from the top right where it touches no control of the form (see
  // FreeSpot): beside the frames where there is room, else in the empty
  // room of a frame, clear of its caption and border. The place is found
  // again at every paint, so it follows the window's size and its controls.
  enum class PicturePlace { TopLeft, ClearOfControls };
  void SetPicture(const QImage& picture, PicturePlace place = PicturePlace::TopLeft);
  const QImage& Picture() const { return picture_; }
  // Where the background picture shows, in pixels of the client area (an
  // empty rectangle without a picture).
  QRect PictureRect() const;
  void SetMousePointer(int shape);
  // Activates the window and gives the focus to the form's active control
  // (FocusControl); the form's own window takes it only when none of its
  // controls can. An MDI parent hands it on to its active child window
  // (without one its own window takes it); a child is made the active
  // window of its MDI area.
  void SetFocus();
  void Refresh();
  void ZOrder(int position = 0);
  // Border style: 0 none, 1 fixed single, 2 sizable (the default), 3 fixed
  // dialog, 4 fixed tool window, 5 sizable tool window. Fixed styles keep
  // the size the code gives the window; the user cannot drag it.
  void SetBorderStyle(int style);
  int BorderStyle() const { return borderStyle_; }
  // Where a top-level window first appears: 0 where Left/Top say, 1 centred
  // on its owner (or the screen without one), 2 centred on the screen,
  // 3 where the system puts it (the default).
  void SetStartUpPosition(int how) { startUpPosition_ = how; }

  // The controls of the form in creation order (menus and timers included).
  const std::vector<Control*>& Controls() const { return controls_; }
  // The control that has the focus, if it is one of ours.
  Control* ActiveControl() const;
  // The control the form's focus goes to: the one of its controls that had
  // the focus last (or was given it by code) while it can still take it,
  // else the first in tab order that can; nullptr when none can. A control
  // can take the focus when it is visible, enabled and takes the focus at
  // all (labels, frames, lines and shapes never do).
  Control* FocusControl() const;
  // The form's controls that have a window, in tab order (the order Tab
  // walks them: the order they were placed on the form).
  std::vector<Control*> TabOrder() const;
  // The controls Tab stops at, in tab order: each control that can take the
  // focus from Tab, except that a group of option buttons (those of one
  // container) is one stop, at its chosen button, or at the first of the
  // group that can take the focus when the chosen one cannot or none is
  // chosen.
  std::vector<Control*> TabStops() const;
  // Tab and Shift+Tab: gives the focus to the next Tab stop after the
  // control that has it (forward) or the one before, round at either end,
  // leaving the option group it is in; without a control that has it, the
  // first stop (or the last). Returns false when the form has no stop.
  bool MoveTabFocus(bool forward);

  // The window (the Qt widget that holds the menu bar and the client area).
  QWidget* Window() const;
  QWidget* ClientWidget() const override;
  Form& ParentForm() override { return *this; }
  QMenuBar* MenuBar();  // created on first use
  // The MDI sub-window that holds a child form, if shown as one.
  QMdiSubWindow* SubWindow() const;

  // Event handlers (override what the form uses).
  virtual void Form_Initialize() {}
  virtual void Form_Load() {}
  virtual void Form_Activate() {}
  virtual void Form_Deactivate() {}
  virtual void Form_Resize() {}
  virtual void Form_Paint() {}
  virtual void Form_QueryUnload(int& Cancel, int UnloadMode) {}
  virtual void Form_Unload(int& Cancel) {}
  virtual void Form_KeyDown(int& KeyCode, int Shift) {}
  virtual void Form_KeyUp(int& KeyCode, int Shift) {}
  virtual void Form_KeyPress(int& KeyAscii) {}
  virtual void Form_Click() {}
  virtual void Form_DblClick() {}
  virtual void Form_MouseDown(int Button, int Shift, double X, double Y) {}
  virtual void Form_MouseMove(int Button, int Shift, double X, double Y) {}
  virtual void Form_MouseUp(int Button, int Shift, double X, double Y) {}

  // Layer internals used by controls, menus and the window.
  void RegisterControl(Control* c);
  void UnregisterControl(Control* c);
  // A control of the form got the focus or was given it by code.
  void NoteFocused(Control* c) { lastFocused_ = c; }
  void RelayoutAligned();
  // Key preview: runs the form's key handlers before the control's; returns
  // true when the key was consumed (KeyCode or KeyAscii set to 0).
  // formItself: the form's window has the focus (its handlers run always).
  bool PreviewKeyDown(int& keyCode, int shift, bool formItself = false);
  bool PreviewKeyUp(int& keyCode, int shift, bool formItself = false);
  bool PreviewKeyPress(int& keyAscii, bool formItself = false);
  void ChildLayoutChanged(Control& c) override;
  void HandleCloseRequest();
  void HandleResize();
  void HandleActivated();
  void HandlePaint();
  // Gives a top-level window the outer size code set before its frame was
  // known (called when it is shown or moved).
  void ApplyWantedOuter();
  static void SetDefaultSlot(Form* f, Form** slot) { f->defaultSlot_ = slot; f->layerOwned_ = true; }
  // The layer deletes the form after Unload (New and Default set this).
  static void AdoptByLayer(Form* f) { f->layerOwned_ = true; }
  bool IsUnloadingNow() const { return unloading_ || deleting_; }
  void RelayoutMenus();
  // The form's liveness token: holds this form until it is deleted, then
  // nullptr (FormRef and HandlerScope keep it).
  const std::shared_ptr<Form*>& Life() const { return life_; }
  // Handler scopes of this form now on the stack.
  int RunningHandlers() const { return handlers_; }

 protected:
  QSize ScalePixelSize() const override;
  // The MDI parent takes over the client area.
  virtual void LayoutClient(const QRect& rest) {}
  void CanvasChanged() override;
  bool unloading_ = false;

 private:
  friend class MDIForm;
  friend class HandlerScope;
  friend void DisposeControl(std::unique_ptr<Control> c);
  void LeaveHandler();
  void PostIdleWork();
  void IdleWork();
  void EnsureSubWindow();
  void ReleaseWindow();
  void QuitModalLoops();
  bool QueryPass(int mode);
  bool FinishUnload();
  void ScheduleDelete();
  bool CancelOrDefault(int code);
  QWidget* Outer() const;

  std::string name_;
  std::string tag_;
  QPointer<FormWindow> win_;  // owned; deleted with the form (or by Qt with a parent)
  QPointer<QWidget> client_;
  QPointer<QMdiSubWindow> sub_;
  Form* owner_ = nullptr;
  Form** defaultSlot_ = nullptr;
  std::vector<Control*> controls_;
  Control* lastFocused_ = nullptr;  // one of controls_, or nullptr
  Font font_;
  int32_t backColor_ = vbButtonFace;
  QImage picture_;
  PicturePlace picturePlace_ = PicturePlace::TopLeft;
  bool loaded_ = false;
  bool keyPreview_ = false;
  bool mdiChild_ = false;
  bool shownOnce_ = false;
  bool deleting_ = false;
  int modalDepth_ = 0;
  bool layerOwned_ = false;
  bool deleteScheduled_ = false;
  bool inLayout_ = false;
  Surface surface_;
  bool drawn_ = false;
  bool painting_ = false;
  bool autoRedraw_ = false;
  int borderStyle_ = 2;
  int startUpPosition_ = 3;
  void ApplyBorder();
  void PlaceAtFirstShow();
  void ShowWindow();
  void NoteFirstFocus();
  void RememberOuter(int width, int height);
  void FitTitle();
  bool hasPendingPos_ = false;
  int pendingState_ = vbNormal;
  std::unique_ptr<QObject> mouse_;
  std::unique_ptr<QObject> subKeys_;  // the keys of the child while minimised
  QPoint pendingPos_;
  std::vector<QEventLoop*> modalLoops_;
  std::shared_ptr<Form*> life_;
  int handlers_ = 0;
  bool idleWorkPosted_ = false;
  bool deleteWanted_ = false;
  std::vector<std::unique_ptr<Control>> disposed_;  // run-time items awaiting deletion
  // The outer size code gave before the window had its frame (pixels; 0:
  // none): applied again once the window is shown and the frame is known.
  QSize wantedOuter_;
  bool clientSized_ = false;
};

// The MDI parent: a client area (QMdiArea) for the child forms, with picture
// boxes aligned to its top and bottom edges (toolbar and status bar).
// Its handlers carry the MDIForm_ names.
class MDIForm : public Form {
 public:
  explicit MDIForm(std::string name);
  ~MDIForm() override;

  QMdiArea* Area() const { return area_; }
  // Cascade, tile horizontal (strips one above the other), tile vertical
  // (columns side by side), arrange icons.
  void Arrange(int arrangement);
  // The active child form, or nullptr.
  Form* ActiveForm() const;
  // The child forms in the order they were shown.
  std::vector<Form*> Children() const;
  // The top-left corner on the screen (twips) of the area the child windows
  // share, below the menu bar and the toolbar.
  double ChildAreaLeft() const;
  double ChildAreaTop() const;

  virtual void MDIForm_Initialize() {}
  virtual void MDIForm_Load() {}
  virtual void MDIForm_Activate() {}
  virtual void MDIForm_Resize() {}
  virtual void MDIForm_QueryUnload(int& Cancel, int UnloadMode) {}
  virtual void MDIForm_Unload(int& Cancel) {}

  // Routed to the MDIForm_ handlers.
  void Form_Initialize() final { MDIForm_Initialize(); }
  void Form_Load() final { MDIForm_Load(); }
  void Form_Activate() final { MDIForm_Activate(); }
  void Form_Resize() final { MDIForm_Resize(); }
  void Form_QueryUnload(int& Cancel, int UnloadMode) final { MDIForm_QueryUnload(Cancel, UnloadMode); }
  void Form_Unload(int& Cancel) final { MDIForm_Unload(Cancel); }

  // The program's MDI parent (the last one created), or nullptr.
  static MDIForm* Instance();

 protected:
  void LayoutClient(const QRect& rest) override;

 private:
  QMdiArea* area_ = nullptr;
};

// A handle on a form that knows when the form is gone: empty once the form
// has been deleted. Code that keeps a form across an event pass (DoEvents, a
// message box, a modal dialog) and is not one of that form's handlers holds
// one and checks it afterwards:
//
//   forms::FormRef<frmPic> pic(gPic);
//   forms::DoEvents();
//   if (!pic.Loaded()) return;  // closed (or deleted) meanwhile
template <class T = Form>
class FormRef {
 public:
  FormRef() = default;
  FormRef(T* f) : life_(f ? f->Life() : nullptr) {}  // NOLINT: converts like a pointer
  // The form, or nullptr once it is deleted.
  T* get() const { return life_ && *life_ ? static_cast<T*>(*life_) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  // Alive and not unloaded.
  bool Loaded() const {
    T* f = get();
    return f && f->IsLoaded();
  }

 private:
  std::shared_ptr<Form*> life_;
};

// The loaded forms in load order.
const std::vector<Form*>& Forms();
// The first loaded form with this name, or nullptr.
Form* FindForm(const std::string& name);

// The default instance of a form class: created and loaded on first use.
template <class T>
T& Default() {
  static Form* slot = nullptr;
  if (!slot) {
    T* f = new T();
    Form::SetDefaultSlot(f, &slot);
    slot = f;
    f->Load();
    if (!slot) {  // unloaded during its own Load: hand out a fresh one
      return Default<T>();
    }
  }
  return static_cast<T&>(*slot);
}
// A further instance (picture windows); loaded by Load() or Show().
template <class T>
T* New() {
  T* f = new T();
  Form::AdoptByLayer(f);
  return f;
}

// Processes pending events (the toolkit's DoEvents).
void DoEvents();

// The screen: size in twips and the pointer shape over all windows.
struct Screen {
  static double Width();
  static double Height();
  static double TwipsPerPixelX() { return kTwipsPerPixel; }
  static double TwipsPerPixelY() { return kTwipsPerPixel; }
  static void SetMousePointer(int shape);
  static int MousePointer();
  static Form* ActiveForm();
};

// Applies the toolkit's mouse pointer number to a widget.
void ApplyMousePointer(QWidget* w, int shape);

}  // namespace forms
