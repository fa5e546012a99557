// Controls and containers. A control is a member object of its form class,
// named as in the design (Picture1, Combo3) and created with its container:
//
//   forms::TextBox Text2{*this, "Text2"};
//   forms::ControlArray<forms::TextBox> Text1{*this, "Text1", 6};  // items 0..5
//
// Properties are read with Prop() and written with SetProp(v). Events are
// std::function members, assigned in the form's constructor:
//
//   Command3.Click = [this] { Command3_Click(); };
//   Text1.OnEach([this](forms::TextBox& c, int i) {
//     c.Change = [this, i] { Text1_Change(i); };
//   });
//
// Positions and sizes are in the container's scale units (twips unless the
// container's ScaleMode says otherwise).
#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "draw/scale.h"
#include "draw/surface.h"
#include "forms/constants.h"

class QEvent;

namespace forms {

class Form;
class Control;

// Marks a handler of a form as running. The layer deletes an unloaded form
// (and disposes of control-array items unloaded at run time) only when no
// scope of that form is left on the stack, so a handler may unload its own
// form, yield (DoEvents, a message box, a modal dialog) and still use the
// form's members afterwards. Events raised by the layer open one by
// themselves.
class HandlerScope {
 public:
  explicit HandlerScope(Form* f);
  ~HandlerScope();
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;

 private:
  std::shared_ptr<Form*> life_;
};

// Disposes of a control that left its form at run time (a control-array item
// unloaded): at once when no handler of its form runs, else hidden and
// detached now and deleted once the form's handlers have returned.
void DisposeControl(std::unique_ptr<Control> c);

// Something controls sit on: a form, a picture box or a frame.
class Container : public ScaleSystem {
 public:
  virtual QWidget* ClientWidget() const = 0;
  virtual Form& ParentForm() = 0;
  // Called when a child control's geometry or visibility changed (aligned
  // picture boxes re-layout their form).
  virtual void ChildLayoutChanged(Control&) {}
};

class Control {
 public:
  Control(Container& container, std::string name, int index = -1);
  // Controls without a widget of their own (menus, timers).
  Control(Form& form, std::string name, int index, std::nullptr_t);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // Whether an item that a control array loads at run time starts visible.
  static constexpr bool kLoadedVisible = false;

  const std::string& Name() const { return name_; }
  // Index within a control array, -1 for a single control.
  int Index() const { return index_; }
  // The toolkit's type name: "TextBox", "PictureBox", "Menu", ...
  virtual const char* TypeName() const = 0;
  Form& Parent() const { return *form_; }
  Container* ContainerOf() const { return container_; }
  QWidget* Widget() const { return w_.data(); }

  // Geometry in the container's scale units.
  virtual double Left() const;
  virtual double Top() const;
  virtual double Width() const;
  virtual double Height() const;
  virtual void SetLeft(double v);
  virtual void SetTop(double v);
  virtual void SetWidth(double v);
  virtual void SetHeight(double v);
  // Move left, top[, width[, height]] (negative width/height: unchanged).
  void Move(double left, double top, double width = -1, double height = -1);

  virtual bool Visible() const;
  virtual void SetVisible(bool v);
  virtual bool Enabled() const;
  virtual void SetEnabled(bool v);
  const std::string& Tag() const { return tag_; }
  void SetTag(const std::string& t) { tag_ = t; }
  virtual std::string ToolTipText() const;
  virtual void SetToolTipText(const std::string& t);
  // Caption windows and labels; empty for controls without a caption.
  virtual bool HasCaption() const { return false; }
  virtual std::string Caption() const { return {}; }
  virtual void SetCaption(const std::string&) {}
  virtual const Font& GetFont() const { return font_; }
  virtual void SetFont(const Font& f);
  int32_t ForeColor() const { return foreColor_; }
  virtual void SetForeColor(int32_t c);
  int32_t BackColor() const { return backColor_; }
  virtual void SetBackColor(int32_t c);
  int TabIndex() const { return tabIndex_; }
  void SetTabIndex(int i) { tabIndex_ = i; }
  void SetFocus();
  virtual void Refresh();
  // 0 brings the control to the front, 1 sends it to the back.
  void ZOrder(int position = 0);
  // Mouse pointer shape (0 default, 11 hourglass, 2 cross, 99 custom...).
  void SetMousePointer(int shape);

  // Copies the design properties of another control of the same kind (used
  // when a control array loads a new item).
  virtual void CopyFrom(const Control& other);

  // Events common to most controls.
  std::function<void()> Click;
  std::function<void()> DblClick;
  std::function<void(int Button, int Shift, double X, double Y)> MouseDown;
  std::function<void(int Button, int Shift, double X, double Y)> MouseMove;
  std::function<void(int Button, int Shift, double X, double Y)> MouseUp;
  std::function<void(int& KeyCode, int Shift)> KeyDown;
  std::function<void(int& KeyCode, int Shift)> KeyUp;
  std::function<void(int& KeyAscii)> KeyPress;
  std::function<void()> GotFocus;
  std::function<void()> LostFocus;

  // Key translation between the toolkit and Qt.
  static int KeyCodeOf(int qtKey, int modifiers);
  static int ShiftOf(int qtModifiers);

  // Fires a handler, if assigned, inside a handler scope of the control's
  // form. The handler runs from a copy, so it may replace itself.
  template <class F, class... A>
  void Raise(const F& f, A&&... a) {
    if (!f) return;
    HandlerScope scope(form_);
    F run = f;
    run(std::forward<A>(a)...);
  }

 protected:
  // Takes the widget, parents it to the container's client area and routes
  // its events (and those of child widgets given later) through HandleEvent.
  void Attach(QWidget* w);
  void Route(QObject* o);
  // Event hook; return true to swallow the event.
  virtual bool HandleEvent(QObject* obj, QEvent* e);
  // Mouse position in the units the control's mouse events use (its
  // container's units, relative to the control; picture boxes override).
  // A KeyPress handler replaced the typed character: returns true when the
  // control typed the replacement itself (text boxes), false to let the
  // original key through.
  virtual bool ReplaceKeyAscii(int ascii) { return false; }
  virtual double MouseX(double px) const;
  virtual double MouseY(double py) const;
  // Whether a press and release over the control raise Click (controls
  // without a click signal of their own: labels, images, picture boxes).
  bool synthClick_ = false;
  void ApplyColours();

  QPointer<QWidget> w_;
  Form* form_ = nullptr;
  Container* container_ = nullptr;

 private:
  friend class Form;
  friend void DisposeControl(std::unique_ptr<Control> c);
  bool KeyEvent(QObject* obj, QEvent* e);
  std::string name_;
  int index_ = -1;
  std::string tag_;
  Font font_;
  int32_t foreColor_ = vbButtonText;
  int32_t backColor_ = vbButtonFace;
  int tabIndex_ = 0;
  bool pressed_ = false;
  std::unique_ptr<QObject> relay_;
};

// A control array: items by index, loaded at design (constructor) or at run
// time with Load(index). New items copy the lowest item's properties and
// start hidden (menus start visible).
template <class T>
class ControlArray {
 public:
  // Creates items 0 .. count-1 (count 0: none yet).
  template <class P>
  ControlArray(P& parent, std::string name, int count = 1) : name_(std::move(name)) {
    make_ = [&parent, this](int i) { return std::make_unique<T>(parent, name_, i); };
    for (int i = 0; i < count; ++i) Create(i);
  }
  // Creates the given design indexes (arrays need not start at 0).
  template <class P>
  ControlArray(P& parent, std::string name, std::initializer_list<int> indexes)
      : name_(std::move(name)) {
    make_ = [&parent, this](int i) { return std::make_unique<T>(parent, name_, i); };
    for (int i : indexes) Create(i);
  }

  T& operator[](int i) {
    auto it = items_.find(i);
    if (it == items_.end())
      throw std::out_of_range("control array element " + name_ + "(" + std::to_string(i) + ") not loaded");
    return *it->second;
  }
  const T& operator[](int i) const { return const_cast<ControlArray*>(this)->operator[](i); }
  bool Exists(int i) const { return items_.count(i) != 0; }
  int Count() const { return static_cast<int>(items_.size()); }
  int LBound() const { return items_.empty() ? 0 : items_.begin()->first; }
  int UBound() const { return items_.empty() ? -1 : items_.rbegin()->first; }
  const std::string& Name() const { return name_; }

  // Loads a new item at run time (an existing index is an error).
  T& Load(int i) {
    if (Exists(i)) throw std::invalid_argument("control array element already loaded");
    T* first = items_.empty() ? nullptr : items_.begin()->second.get();
    T& c = Create(i);
    if (first) {
      c.CopyFrom(*first);
      c.SetVisible(T::kLoadedVisible);
    }
    return c;
  }
  // Unloads an item loaded at run time. It leaves the array at once; the
  // object goes when no handler of its form runs any more (an item may
  // unload itself from its own event).
  void Unload(int i) {
    auto it = items_.find(i);
    if (it == items_.end()) return;
    std::unique_ptr<T> c = std::move(it->second);
    items_.erase(it);
    DisposeControl(std::move(c));
  }

  // Runs f on every item now and on every item loaded later (event wiring).
  void OnEach(std::function<void(T&, int)> f) {
    wires_.push_back(f);
    for (auto& [i, c] : items_) f(*c, i);
  }

  // Iteration over (index, item) in index order.
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }

 private:
  T& Create(int i) {
    auto c = make_(i);
    T& ref = *c;
    items_[i] = std::move(c);
    for (auto& f : wires_) f(ref, i);
    return ref;
  }
  std::string name_;
  std::function<std::unique_ptr<T>(int)> make_;
  std::map<int, std::unique_ptr<T>> items_;
  std::vector<std::function<void(T&, int)>> wires_;
};

}  // namespace forms
