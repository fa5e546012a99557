// The ordinary controls. Event rules (they differ from Qt's defaults and
// hold for changes made by code as well as by the user):
// - TextBox: assigning Text raises Change on every assignment, even with the
//   same text; typing raises Change.
// - ComboBox, ListBox: setting ListIndex raises Click only when it changes.
// - OptionButton: setting Value to true raises Click when it becomes chosen
//   and clears the other option buttons of its container (without events).
// - CheckBox: setting Value raises Click when it changes.
// - ScrollBar: setting Value raises Change when it changes. A scroll bar is a
//   Tab stop and moves from the keyboard.
#pragma once
#include <QImage>

#include "forms/control.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QComboBox;
class QListWidget;
class QScrollBar;
class QTimer;

namespace forms {

class Label : public Control {
 public:
  Label(Container& c, std::string name, int index = -1);
  const char* TypeName() const override { return "Label"; }
  bool HasCaption() const override { return true; }
  std::string Caption() const override;
  void SetCaption(const std::string& s) override;
  // 0 left, 1 right, 2 centre.
  void SetAlignment(int a);
  int Alignment() const { return alignment_; }
  // Grows or shrinks to fit the caption.
  void SetAutoSize(bool v);
  bool AutoSize() const { return autoSize_; }
  void SetWordWrap(bool v);
  // 0 transparent, 1 opaque.
  void SetBackStyle(int s);
  void SetBorderStyle(int s);
  void SetBackColor(int32_t c) override;
  void CopyFrom(const Control& o) override;

 private:
  void Fit();
  QLabel* label_;
  std::string caption_;
  int alignment_ = 0;
  bool autoSize_ = false;
  int backStyle_ = 1;
};

class TextBox : public Control {
 public:
  TextBox(Container& c, std::string name, int index = -1);
  const char* TypeName() const override { return "TextBox"; }
  std::string Text() const;
  // Raises Change, also when the text is the same.
  void SetText(const std::string& s);
  // MultiLine is a design property: set it in the form's constructor.
  void SetMultiLine(bool v);
  bool MultiLine() const { return multi_ != nullptr; }
  void SetLocked(bool v);
  bool Locked() const { return locked_; }
  void SetMaxLength(int n);
  void SetPasswordChar(const std::string& c);
  // 0 left, 1 right, 2 centre.
  void SetAlignment(int a);
  // 0 none, 1 horizontal, 2 vertical, 3 both (multi-line boxes).
  void SetScrollBars(int s);
  int SelStart() const;
  int SelLength() const;
  std::string SelText() const;
  void SetSelStart(int n);
  void SetSelLength(int n);
  void SetSelText(const std::string& s);
  // HideSelection (True by default): the selection of a box without the
  // focus is kept but not shown.
  void SetHideSelection(bool v);
  bool HideSelection() const { return hideSelection_; }
  void SetForeColor(int32_t c) override;
  void SetBackColor(int32_t c) override;
  void CopyFrom(const Control& o) override;

  std::function<void()> Change;

 protected:
  bool ReplaceKeyAscii(int ascii) override;
  bool HandleEvent(QObject* obj, QEvent* e) override;

 private:
  void RaiseChange();
  // Shows or hides the selection highlight for the box's focus state.
  void ApplySelectionColours();
  QLineEdit* line_ = nullptr;
  QPlainTextEdit* multi_ = nullptr;
  bool locked_ = false;
  bool settingText_ = false;
  bool hideSelection_ = true;
};

// The caption of the button kinds (command button, check box, option
// button): the text of a window of their own.
class ButtonControl : public Control {
 public:
  using Control::Control;
  bool HasCaption() const override { return true; }
  std::string Caption() const override;
  void SetCaption(const std::string& s) override;
  void CopyFrom(const Control& o) override;
};

class CommandButton : public ButtonControl {
 public:
  CommandButton(Container& c, std::string name, int index = -1);
  const char* TypeName() const override { return "CommandButton"; }
  // Enter on the form presses the Default button, Escape the Cancel button.
  void SetDefault(bool v);
  bool Default() const { return default_; }
  void SetCancel(bool v) { cancel_ = v; }
  bool Cancel() const { return cancel_; }
  // Setting Value true raises Click.
  void SetValue(bool v);
  void SetPicture(const QImage& img);

 private:
  bool default_ = false;
  bool cancel_ = false;
};

class CheckBox : public ButtonControl {
 public:
  CheckBox(Container& c, std::string name, int index = -1);
  const char* TypeName() const override { return "CheckBox"; }
  // vbUnchecked, vbChecked, vbGrayed.
  int Value() const;
  // Raises Click when the value changes.
  void SetValue(int v);
  // Checked (not cleared or grayed), and setting checked or cleared.
  bool Ticked() const { return Value() == vbChecked; }
  void SetTicked(bool on) { SetValue(on ? vbChecked : vbUnchecked); }
};

class OptionButton : public ButtonControl {
 public:
  OptionButton(Container& c, std::string name, int index = -1);
  const char* TypeName() const override { return "OptionButton"; }
  bool Value() const;
  // true: chooses this button, clears the others of its container and
  // raises Click when it was not chosen. false: clears it, no event.
  void SetValue(bool v);

 protected:
  // The arrow keys move among the option buttons of the container.
  bool HandleEvent(QObject* obj, QEvent* e) override;

 private:
  void SetValueQuiet();
  // Gives the focus to the next button of the group (forward) or the one
  // before it, wrapping round at either end, chooses it and raises its Click.
  void MoveInGroup(bool forward);
};

// Shared list behaviour of combo and list boxes.
class ListControl : public Control {
 public:
  using Control::Control;
  virtual void AddItem(const std::string& s, int index = -1) = 0;
  virtual void RemoveItem(int index) = 0;
  virtual void Clear() = 0;
  virtual int ListCount() const = 0;
  // Item text; empty outside 0 .. ListCount-1.
  virtual std::string List(int index) const = 0;
  virtual void SetList(int index, const std::string& s) = 0;
  virtual int ListIndex() const = 0;
  // Raises Click only when the index changes; -1 clears the choice.
  virtual void SetListIndex(int index) = 0;
  int32_t ItemData(int index) const;
  void SetItemData(int index, int32_t v);
  // Index of the item added last.
  int NewIndex() const { return newIndex_; }
  void SetSorted(bool v) { sorted_ = v; }
  bool Sorted() const { return sorted_; }

 protected:
  int InsertPos(const std::string& s, int index) const;
  void DataInsert(int pos);
  void DataRemove(int pos);
  std::vector<int32_t> itemData_;
  int newIndex_ = -1;
  bool sorted_ = false;
  bool quiet_ = false;
};

class ComboBox : public ListControl {
 public:
  // Style 0 drop-down combo (editable), 1 simple combo, 2 drop-down list.
  ComboBox(Container& c, std::string name, int index = -1);
  const char* TypeName() const override { return "ComboBox"; }
  void SetStyle(int style);
  int Style() const { return style_; }
  void AddItem(const std::string& s, int index = -1) override;
  void RemoveItem(int index) override;
  void Clear() override;
  int ListCount() const override;
  std::string List(int index) const override;
  void SetList(int index, const std::string& s) override;
  int ListIndex() const override;
  void SetListIndex(int index) override;
  // The edit text (style 0/1) or the chosen item's text (style 2).
  std::string Text() const;
  // Style 0/1: sets the edit text and raises Change. Style 2: chooses the
  // item with that text (Click when the index changes).
  void SetText(const std::string& s);
  void CopyFrom(const Control& o) override;

  std::function<void()> Change;
  std::function<void()> DropDown;

 private:
  void WireEdit();
  QComboBox* combo_;
  QLineEdit* wiredEdit_ = nullptr;
  int style_ = 0;
  int lastIndex_ = -1;
};

class ListBox : public ListControl {
 public:
  ListBox(Container& c, std::string name, int index = -1);
  const char* TypeName() const override { return "ListBox"; }
  void AddItem(const std::string& s, int index = -1) override;
  void RemoveItem(int index) override;
  void Clear() override;
  int ListCount() const override;
  std::string List(int index) const override;
  void SetList(int index, const std::string& s) override;
  int ListIndex() const override;
  void SetListIndex(int index) override;
  std::string Text() const;
  // 0 single choice, 1 simple multiple, 2 extended multiple.
  void SetMultiSelect(int m);
  int MultiSelect() const { return multiSelect_; }
  // 0 standard, 1 a check box before every entry. Set it in the form's
  // constructor, before entries are added.
  void SetStyle(int style);
  int Style() const { return style_; }
  // Standard style: whether the entry is selected. Check-box style: whether
  // its box is ticked.
  bool Selected(int index) const;
  // Standard style: raises Click when the selection changes. Check-box
  // style: ticks or unticks the entry's box and raises ItemCheck(index) when
  // it changes (as a tick by the user does); the list index stays.
  void SetSelected(int index, bool v);
  int SelCount() const;
  int TopIndex() const;
  void SetTopIndex(int index);
  void CopyFrom(const Control& o) override;

  std::function<void(int Item)> ItemCheck;

 private:
  QListWidget* list_;
  int multiSelect_ = 0;
  int style_ = 0;
  int lastIndex_ = -1;
};

// A frame: a captioned container for other controls (option button groups).
class Frame : public Control, public Container {
 public:
  Frame(Container& c, std::string name, int index = -1);
  const char* TypeName() const override { return "Frame"; }
  bool HasCaption() const override { return true; }
  std::string Caption() const override;
  void SetCaption(const std::string& s) override;
  QWidget* ClientWidget() const override;
  Form& ParentForm() override { return Parent(); }
  void SetBorderStyle(int s);
  void CopyFrom(const Control& o) override;

 protected:
  QSize ScalePixelSize() const override;
};

// An image control: shows a picture, optionally stretched; clickable.
class Image : public Control {
 public:
  Image(Container& c, std::string name, int index = -1);
  const char* TypeName() const override { return "Image"; }
  const QImage& Picture() const { return picture_; }
  void SetPicture(const QImage& img);
  void SetStretch(bool v);
  bool Stretch() const { return stretch_; }
  void SetBorderStyle(int s);
  void CopyFrom(const Control& o) override;

 private:
  friend class ImageWidget;
  QImage picture_;
  bool stretch_ = false;
  int border_ = 0;
};

// A line drawn on the container (not a window: no events).
class Line : public Control {
 public:
  Line(Container& c, std::string name, int index = -1);
  const char* TypeName() const override { return "Line"; }
  double X1() const { return x1_; }
  double Y1() const { return y1_; }
  double X2() const { return x2_; }
  double Y2() const { return y2_; }
  void SetX1(double v) { x1_ = v; Place(); }
  void SetY1(double v) { y1_ = v; Place(); }
  void SetX2(double v) { x2_ = v; Place(); }
  void SetY2(double v) { y2_ = v; Place(); }
  void SetEnds(double x1, double y1, double x2, double y2);
  int32_t BorderColor() const { return borderColor_; }
  void SetBorderColor(int32_t c);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int w);
  // 0 transparent, 1 solid, 2 dash, 3 dot, ...
  void SetBorderStyle(int s);
  int BorderStyle() const { return borderStyle_; }
  void CopyFrom(const Control& o) override;
  // Re-places the line after its container's scale changed.
  void Place();

 private:
  friend class LineWidget;
  double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  int32_t borderColor_ = vbWindowText;
  int borderWidth_ = 1;
  int borderStyle_ = 1;
};

// A shape (rectangle, square, oval, circle, rounded) on the container.
class Shape : public Control {
 public:
  Shape(Container& c, std::string name, int index = -1);
  const char* TypeName() const override { return "Shape"; }
  // 0 rectangle, 1 square, 2 oval, 3 circle, 4 rounded rectangle, 5 rounded square.
  void SetShape(int s);
  int ShapeKind() const { return shape_; }
  void SetBackStyle(int s);  // 0 transparent, 1 opaque
  void SetFillStyle(int s);  // 0 solid, 1 transparent
  void SetFillColor(int32_t c);
  int32_t FillColor() const { return fillColor_; }
  void SetBorderColor(int32_t c);
  int32_t BorderColor() const { return borderColor_; }
  void SetBorderWidth(int w);
  void SetBorderStyle(int s);  // 0 transparent, 1 solid, ...
  void SetBackColor(int32_t c) override;
  void CopyFrom(const Control& o) override;

 private:
  friend class ShapeWidget;
  int shape_ = 0;
  int backStyle_ = 0;
  int fillStyle_ = 1;
  int32_t fillColor_ = 0;
  int32_t borderColor_ = vbWindowText;
  int borderWidth_ = 1;
  int borderStyle_ = 1;
};

// Horizontal and vertical scroll bars.
class ScrollBar : public Control {
 public:
  ScrollBar(Container& c, std::string name, int index = -1, bool vertical = false);
  const char* TypeName() const override { return vertical_ ? "VScrollBar" : "HScrollBar"; }
  int Min() const;
  int Max() const;
  int Value() const;
  void SetMin(int v);
  void SetMax(int v);
  // Raises Change when the value changes.
  void SetValue(int v);
  void SetSmallChange(int v);
  void SetLargeChange(int v);
  void CopyFrom(const Control& o) override;

  std::function<void()> Change;
  std::function<void()> Scroll;

 protected:
  // The keys move the bar: the arrows by its small change (Left and Up
  // towards Min, Right and Down towards Max), Page Up and Page Down by its
  // large change, Home and End to Min and Max.
  bool HandleEvent(QObject* obj, QEvent* e) override;

 private:
  QScrollBar* bar_;
  bool vertical_;
  bool quiet_ = false;
};
class HScrollBar : public ScrollBar {
 public:
  HScrollBar(Container& c, std::string name, int index = -1) : ScrollBar(c, std::move(name), index, false) {}
};
class VScrollBar : public ScrollBar {
 public:
  VScrollBar(Container& c, std::string name, int index = -1) : ScrollBar(c, std::move(name), index, true) {}
};

// The timer: Tick runs every Interval ms while Enabled (and Interval > 0).
// It keeps ticking inside modal dialogs and nested event loops; a tick that
// falls due while the handler of an earlier tick still runs (it yielded
// with DoEvents) is skipped.
class Timer : public Control {
 public:
  Timer(Form& form, std::string name, int index = -1);
  ~Timer() override;
  const char* TypeName() const override { return "Timer"; }
  int Interval() const { return interval_; }
  void SetInterval(int ms);
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool v) override;
  bool Visible() const override { return false; }
  void SetVisible(bool) override {}
  // Whether a tick handler is running now.
  bool InTick() const { return inTick_; }
  // Runs one tick now (as if it fell due), with the same guard.
  void Fire();

  std::function<void()> Tick;

 private:
  void Update();
  std::unique_ptr<QTimer> timer_;
  int interval_ = 0;
  bool enabled_ = true;
  bool inTick_ = false;
};

}  // namespace forms
