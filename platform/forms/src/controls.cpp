// The ordinary controls and their event rules; see controls.h.
#include "forms/controls.h"

#include <QApplication>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "forms/form.h"
#include "widgets.h"

namespace forms {

// Q converts a std::string to a QString with fromStdString, which reads the bytes as UTF-8. Every
// text passing between these controls and their Qt widgets goes through it.
static QString Q(const std::string& s) { return QString::fromStdString(s); }

// --- Label ---------------------------------------------------------------------

Label::Label(Container& c, std::string name, int index) : Control(c, std::move(name), index) {
  // The label is built as a plain-text QLabel with a 65 by 17 default size. synthClick_ is set
  // here and in Image, the two controls in this file whose widgets are not buttons.
  label_ = new QLabel();
  label_->setAutoFillBackground(true);
  label_->setMouseTracking(true);
  label_->setTextFormat(Qt::PlainText);
  label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label_->resize(65, 17);
  synthClick_ = true;
  Attach(label_);
  SetForeColor(vbButtonText);
  SetBackColor(vbButtonFace);
}
// Returns the stored caption with its "&" marks, not the text the QLabel shows.
std::string Label::Caption() const { return caption_; }
void Label::SetCaption(const std::string& s) {
  caption_ = s;
  // "&" marks an access key and is not shown; "&&" shows one "&".
  QString shown;
  const QString q = Q(s);
  // Each "&" that has a following character is skipped and that character is kept. A final lone
  // "&" is dropped. For example, "&File" shows "File", "a&&b" shows "a&b", and "x&" shows "x".
  for (qsizetype i = 0; i < q.size(); ++i) {
    if (q[i] == '&' && i + 1 < q.size()) ++i;
    else if (q[i] == '&') continue;
    shown += q[i];
  }
  label_->setText(shown);
  // Fit runs only while AutoSize is on, so a fixed-size label keeps its size when the caption
  // changes.
  if (autoSize_) Fit();
}
void Label::SetAlignment(int a) {
  alignment_ = a;
  // Alignment 1 is right, 2 is centre, and any other value is left. The vertical alignment is
  // always top.
  Qt::Alignment h = a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
  label_->setAlignment(h | Qt::AlignTop);
}
void Label::SetAutoSize(bool v) {
  autoSize_ = v;
  // Turning AutoSize off leaves the current size as it is. Turning it on fits the label at once.
  if (v) Fit();
}
void Label::Fit() {
  const QSize s = label_->sizeHint();
  // Without word wrap the label takes its size hint. With word wrap it keeps its width and takes
  // the height needed at that width. For example, at width 100 the height is heightForWidth(100).
  label_->resize(label_->wordWrap() ? label_->width() : s.width(),
                 label_->wordWrap() ? label_->heightForWidth(label_->width()) : s.height());
  // The container is told that the size changed so it can update its own layout.
  if (container_) container_->ChildLayoutChanged(*this);
}
void Label::SetWordWrap(bool v) { label_->setWordWrap(v); }
void Label::SetBackStyle(int s) {
  backStyle_ = s;
  // BackStyle 0 leaves the background unfilled, so whatever lies behind shows through. Any other
  // value fills it with the back colour.
  label_->setAutoFillBackground(s != 0);
}
void Label::SetBorderStyle(int s) {
  // Any non-zero border style gives a sunken panel frame. Zero gives no frame.
  label_->setFrameStyle(s ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
}
void Label::SetBackColor(int32_t c) {
  Control::SetBackColor(c);
  // The BackStyle rule is applied again after the base colour change, so a label with backStyle_ 0
  // stays unfilled whatever colour it gets.
  label_->setAutoFillBackground(backStyle_ != 0);
}
void Label::CopyFrom(const Control& o) {
  Control::CopyFrom(o);
  if (auto* l = dynamic_cast<const Label*>(&o)) {
    SetCaption(l->Caption());
    SetAlignment(l->alignment_);
    SetBackStyle(l->backStyle_);
    SetBackColor(l->BackColor());
    // autoSize_ is copied last and without calling Fit. The SetCaption above therefore fits only
    // if this label was already auto-sized.
    autoSize_ = l->autoSize_;
  }
}

// --- TextBox -------------------------------------------------------------------

TextBox::TextBox(Container& c, std::string name, int index) : Control(c, std::move(name), index) {
  // Each box starts as a one-line QLineEdit. SetMultiLine later swaps it for a QPlainTextEdit.
  line_ = new QLineEdit();
  line_->resize(100, 20);
  // textEdited comes only from user edits. settingText_ also silences it while code writes the
  // text. The line edit is the context object, so the connection ends when SetMultiLine deletes
  // that widget.
  QObject::connect(line_, &QLineEdit::textEdited, line_, [this](const QString&) {
    if (!settingText_) RaiseChange();
  });
  Attach(line_);
  SetForeColor(vbWindowText);
  SetBackColor(vbWindowBackground);
}

void TextBox::RaiseChange() { Raise(Change); }

void TextBox::SetHideSelection(bool v) {
  hideSelection_ = v;
  // The colours are applied at once, so the choice takes effect without waiting for a focus
  // change.
  ApplySelectionColours();
}

void TextBox::SetForeColor(int32_t c) {
  Control::SetForeColor(c);
  // The hidden-selection colours are copied from the palette's Text and Base. Any change of fore
  // or back colour must therefore run them again.
  ApplySelectionColours();
}

void TextBox::SetBackColor(int32_t c) {
  Control::SetBackColor(c);
  ApplySelectionColours();
}

// Qt paints the selection of a box that has lost the focus; the program's
// dialogs fill and select several boxes at once, so only the box with the
// focus shows its selection. The selection itself (SelStart, SelLength)
// stays as it is.
void TextBox::ApplySelectionColours() {
  // w_.data() is null when no widget is attached. In that case nothing is done.
  QWidget* w = w_.data();
  if (!w) return;
  // With HideSelection off the selection always shows. With it on, the selection shows only while
  // the box has the focus.
  const bool show = !hideSelection_ || w->hasFocus();
  const QPalette app = QApplication::palette(w);
  QPalette pal = w->palette();
  // All three colour groups are set so that the rule also holds when the window itself is inactive
  // or the box is disabled.
  for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    if (show) {
      pal.setBrush(g, QPalette::Highlight, app.brush(g, QPalette::Highlight));
      pal.setBrush(g, QPalette::HighlightedText, app.brush(g, QPalette::HighlightedText));
    } else {
      // Hiding paints the highlight in the box's own background and text colours. The selected
      // text then looks unselected while the selection is still there.
      pal.setBrush(g, QPalette::Highlight, pal.brush(g, QPalette::Base));
      pal.setBrush(g, QPalette::HighlightedText, pal.brush(g, QPalette::Text));
    }
  }
  w->setPalette(pal);
}

bool TextBox::HandleEvent(QObject* obj, QEvent* e) {
  if ((e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) && obj == w_.data()) {
    // The focus state is already the new one when the event arrives.
    const bool handled = Control::HandleEvent(obj, e);
    ApplySelectionColours();
    // The reselect path is taken only for an unhandled focus-out on a one-line box that has
    // selected text. Every other focus event returns here.
    if (handled || e->type() != QEvent::FocusOut || !line_ || !line_->hasSelectedText())
      return handled;
    // A one-line box keeps its selection when it loses the focus (Qt's line
    // edit drops it): let the box handle the event, then select again.
    const int start = line_->selectionStart();
    // The start and length are saved before the line edit handles the event, because handling it
    // clears them.
    const int length = static_cast<int>(line_->selectedText().size());
    // Casting to QObject reaches the public virtual event(). The line edit then handles the
    // focus-out now, through its own override.
    static_cast<QObject*>(line_)->event(e);
    QLineEdit* edit = line_;
    // The lambda copies the pointer and both numbers. It reselects only while the box still has no
    // focus and no selection, so a selection the user has made meanwhile is kept.
    auto reselect = [edit, start, length] {
      if (!edit->hasFocus() && !edit->hasSelectedText()) edit->setSelection(start, length);
    };
    reselect();
    // The line edit also drops the selection in a call it posts to itself.
    QMetaObject::invokeMethod(edit, reselect, Qt::QueuedConnection);
    // Returning true stops the event from being delivered a second time.
    return true;
  }
  return Control::HandleEvent(obj, e);
}

void TextBox::SetMultiLine(bool v) {
  if (v == MultiLine()) return;
  // The text is read before the swap. In multi-line mode it comes back with CR LF line ends.
  const std::string text = Text();
  QWidget* old = w_.data();
  // Without a widget the new one gets a 100 by 40 rectangle at the origin.
  const QRect g = old ? old->geometry() : QRect(0, 0, 100, 40);
  // isHidden reads the widget's own hidden flag, not whether its parents are shown. A box on a
  // form that is not yet shown therefore keeps its setting.
  const bool vis = old ? !old->isHidden() : true;
  if (v) {
    multi_ = new QPlainTextEdit();
    multi_->setPlainText(Q(text));
    multi_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    multi_->setReadOnly(locked_);
    // textChanged also fires for changes made by code, so settingText_ is what keeps those out of
    // Change.
    QObject::connect(multi_, &QPlainTextEdit::textChanged, multi_, [this] {
      if (!settingText_) RaiseChange();
    });
    // After either branch exactly one of line_ and multi_ is set. The other methods pick the
    // widget by testing them.
    line_ = nullptr;
    Attach(multi_);
    // A QPlainTextEdit receives its mouse events on its viewport child, so the viewport is routed
    // as well as the edit.
    Route(multi_->viewport());
  } else {
    line_ = new QLineEdit();
    line_->setText(Q(text));
    line_->setReadOnly(locked_);
    QObject::connect(line_, &QLineEdit::textEdited, line_, [this](const QString&) {
    if (!settingText_) RaiseChange();
  });
    multi_ = nullptr;
    Attach(line_);
  }
  // By this point w_ is the new widget, because Attach has just set it.
  w_->setGeometry(g);
  w_->setVisible(vis);
  // The old widget is deleted only after the new one is in place. Connections whose context was
  // the old widget end with it.
  delete old;
  ApplyColours();
  // SetBackColor also runs ApplySelectionColours for the new widget.
  SetBackColor(BackColor());
}

std::string TextBox::Text() const {
  if (!multi_) return line_->text().toStdString();
  // Lines of a multi-line box end with CR LF, as the program writes them.
  QString q = multi_->toPlainText();
  // For example, "a\nb" in the widget is returned as "a\r\nb".
  q.replace("\n", "\r\n");
  return q.toStdString();
}

void TextBox::SetText(const std::string& s) {
  // settingText_ keeps the widget's own signals from raising Change. Exactly one Change is raised
  // at the end.
  settingText_ = true;
  if (multi_) {
    // Line breaks are CR LF in the program's texts.
    QString q = Q(s);
    // For example, "a\r\nb" becomes "a\nb". A lone CR is left as it is.
    q.replace("\r\n", "\n");
    multi_->setPlainText(q);
  } else {
    line_->setText(Q(s));
  }
  settingText_ = false;
  RaiseChange();  // on every assignment, also with the same text
}

void TextBox::SetLocked(bool v) {
  // locked_ is kept so that a widget built later by SetMultiLine, and ReplaceKeyAscii, follow it.
  locked_ = v;
  if (multi_) multi_->setReadOnly(v);
  else line_->setReadOnly(v);
}
void TextBox::SetMaxLength(int n) {
  // A value of zero or less means 32767. Multi-line boxes ignore this setting.
  if (line_) line_->setMaxLength(n > 0 ? n : 32767);
}
void TextBox::SetPasswordChar(const std::string& c) {
  // Any non-empty text switches on password echo. Qt then shows its own mask character, not c.
  if (line_) line_->setEchoMode(c.empty() ? QLineEdit::Normal : QLineEdit::Password);
}
void TextBox::SetAlignment(int a) {
  const Qt::Alignment h = a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
  // Only one-line boxes take the alignment, centred vertically.
  if (line_) line_->setAlignment(h | Qt::AlignVCenter);
}
void TextBox::SetScrollBars(int s) {
  if (!multi_) return;
  // Bit 1 means horizontal and bit 2 means vertical. For example, s = 3 keeps both bars on and
  // stops wrapping, while s = 2 keeps only the vertical bar on and wraps at the widget width.
  multi_->setHorizontalScrollBarPolicy((s & 1) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
  multi_->setVerticalScrollBarPolicy((s & 2) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
  // A permanent horizontal bar goes with no wrapping, since wrapped text never needs one.
  multi_->setLineWrapMode((s & 1) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}
int TextBox::SelStart() const {
  if (multi_) return multi_->textCursor().selectionStart();
  // With no selection the cursor position is returned. This matches the multi-line case, where
  // selectionStart equals the position.
  return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
}
int TextBox::SelLength() const {
  if (multi_) {
    const auto c = multi_->textCursor();
    return c.selectionEnd() - c.selectionStart();
  }
  return static_cast<int>(line_->selectedText().size());
}
std::string TextBox::SelText() const {
  if (multi_) return multi_->textCursor().selectedText().toStdString();
  return line_->selectedText().toStdString();
}
void TextBox::SetSelStart(int n) {
  // Negative values become 0. In the multi-line box the position is also capped at the text
  // length.
  n = std::max(0, n);
  if (multi_) {
    auto c = multi_->textCursor();
    c.setPosition(std::min(n, static_cast<int>(multi_->toPlainText().size())));
    multi_->setTextCursor(c);
  } else {
    // Setting the start always collapses any selection, in both kinds of box.
    line_->deselect();
    line_->setCursorPosition(n);
  }
}
void TextBox::SetSelLength(int n) {
  // The new selection begins at the current SelStart. For example, on "abcdefg" with SelStart 2
  // and n = 3, "cde" is selected. Negative n selects nothing.
  const int start = SelStart();
  if (multi_) {
    auto c = multi_->textCursor();
    c.setPosition(start);
    // In a multi-line box the end is capped at the text length.
    c.setPosition(std::min(start + std::max(0, n), static_cast<int>(multi_->toPlainText().size())),
                  QTextCursor::KeepAnchor);
    multi_->setTextCursor(c);
  } else {
    line_->setSelection(start, std::max(0, n));
  }
}
void TextBox::SetSelText(const std::string& s) {
  settingText_ = true;
  // textCursor() returns a copy, but inserting through that copy still edits the document. Both
  // branches replace the selected text.
  if (multi_) multi_->textCursor().insertText(Q(s));
  else line_->insert(Q(s));
  settingText_ = false;
  RaiseChange();
}

bool TextBox::ReplaceKeyAscii(int ascii) {
  // The method returns false for a locked box or a control character below 32, so that the caller
  // can handle the key itself.
  if (locked_ || ascii < 32) return false;
  // The code becomes one UTF-16 character. For example, 65 inserts "A" at the cursor, replacing
  // any selection, and raises one Change.
  const QString rep(QChar(static_cast<char16_t>(ascii)));
  if (multi_) {
    settingText_ = true;
    multi_->insertPlainText(rep);
    settingText_ = false;
    RaiseChange();
  } else {
    settingText_ = true;
    line_->insert(rep);
    settingText_ = false;
    RaiseChange();
  }
  return true;
}

void TextBox::CopyFrom(const Control& o) {
  Control::CopyFrom(o);
  if (auto* t = dynamic_cast<const TextBox*>(&o)) {
    // The widget is swapped first, so the locked state is applied to the widget this box will
    // keep.
    SetMultiLine(t->MultiLine());
    SetLocked(t->locked_);
    // hideSelection_ is copied without being applied. The SetBackColor that follows runs
    // ApplySelectionColours with the copied value.
    hideSelection_ = t->hideSelection_;
    SetBackColor(t->BackColor());
  }
}

std::string ButtonControl::Caption() const {
  // The static cast depends on w_ being a QAbstractButton. Each ButtonControl constructor in this
  // file attaches one.
  return static_cast<const QAbstractButton*>(w_.data())->text().toStdString();
}
void ButtonControl::SetCaption(const std::string& s) { static_cast<QAbstractButton*>(w_.data())->setText(Q(s)); }
void ButtonControl::CopyFrom(const Control& o) {
  Control::CopyFrom(o);
  // Caption is called on the other control, so the copy takes whatever caption text that control
  // returns.
  SetCaption(o.Caption());
}

// --- CommandButton ---------------------------------------------------------------

CommandButton::CommandButton(Container& c, std::string name, int index) : ButtonControl(c, std::move(name), index) {
  auto* b = new QPushButton();
  b->resize(81, 25);
  // With autoDefault off, the button does not become the default just by taking the focus. Only
  // SetDefault makes it the default.
  b->setAutoDefault(false);
  QObject::connect(b, &QPushButton::clicked, b, [this] { Raise(Click); });
  Attach(b);
}
void CommandButton::SetDefault(bool v) {
  default_ = v;
  static_cast<QPushButton*>(w_.data())->setDefault(v);
}
void CommandButton::SetValue(bool v) {
  // A true value acts like a press and raises Click without the widget being pressed. A false
  // value does nothing.
  if (v) Raise(Click);
}
void CommandButton::SetPicture(const QImage& img) {
  auto* b = static_cast<QPushButton*>(w_.data());
  b->setIcon(QIcon(QPixmap::fromImage(img)));
  // The icon size is the image's own size, so the picture is drawn unscaled.
  b->setIconSize(img.size());
}

// --- CheckBox --------------------------------------------------------------------

namespace {
// A user's click checks a grayed or unchecked box and clears a checked one;
// only code sets the grayed state.
class CheckBoxWidget : public QCheckBox {
 protected:
  // Checked goes to Unchecked, and Unchecked or PartiallyChecked goes to Checked. A user's click
  // therefore never reaches the grayed state.
  void nextCheckState() override { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }
};
}  // namespace

CheckBox::CheckBox(Container& c, std::string name, int index) : ButtonControl(c, std::move(name), index) {
  auto* b = new CheckBoxWidget();
  b->resize(120, 17);
  // A user click toggles between unchecked and checked, then raises Click.
  QObject::connect(b, &QCheckBox::clicked, b, [this](bool) { Raise(Click); });
  Attach(b);
}
int CheckBox::Value() const {
  switch (static_cast<QCheckBox*>(w_.data())->checkState()) {
    case Qt::Checked: return vbChecked;
    case Qt::PartiallyChecked: return vbGrayed;
    default: return vbUnchecked;
  }
}
void CheckBox::SetValue(int v) {
  // Setting the value it already has changes nothing and raises no Click.
  if (v == Value()) return;
  auto* b = static_cast<QCheckBox*>(w_.data());
  // Tristate is on only while the grayed state is set. It is turned off again for the two plain
  // states.
  if (v == vbGrayed) b->setTristate(true);
  b->setCheckState(v == vbChecked ? Qt::Checked : v == vbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
  if (v != vbGrayed) b->setTristate(false);
  // Click is raised for changes made by code as well as by the user.
  Raise(Click);
}

// --- OptionButton ----------------------------------------------------------------

OptionButton::OptionButton(Container& c, std::string name, int index) : ButtonControl(c, std::move(name), index) {
  auto* b = new QRadioButton();
  b->resize(120, 17);
  // With auto-exclusion on, Qt would group every radio button under the same parent widget. Here
  // the group is the container, and SetValueQuiet does the clearing.
  b->setAutoExclusive(false);  // the container group is kept here
  QObject::connect(b, &QRadioButton::clicked, b, [this, b](bool) {
    // The user chose it: it stays chosen; Click only when it became chosen.
    const bool was = !b->isChecked();  // clicked toggled it
    b->setChecked(true);
    if (!was) {
      SetValueQuiet();
      Raise(Click);
    }
  });
  Attach(b);
}
bool OptionButton::Value() const { return static_cast<QRadioButton*>(w_.data())->isChecked(); }
void OptionButton::SetValueQuiet() {
  // Clears the other option buttons of the same container.
  for (Control* c : form_->Controls()) {
    auto* o = dynamic_cast<OptionButton*>(c);
    if (o && o != this && o->ContainerOf() == ContainerOf() && o->Widget())
      static_cast<QRadioButton*>(o->Widget())->setChecked(false);
  }
  static_cast<QRadioButton*>(w_.data())->setChecked(true);
}
void OptionButton::SetValue(bool v) {
  auto* b = static_cast<QRadioButton*>(w_.data());
  // Unchecking touches only this button and raises no Click, so a group can end up with none
  // chosen.
  if (!v) {
    b->setChecked(false);
    return;
  }
  const bool was = b->isChecked();
  SetValueQuiet();
  // Click is raised only when the button was not already chosen.
  if (!was) Raise(Click);
}

// The group is the option buttons of one container. An arrow key chooses the
// button it moves to, in tab order, past disabled and hidden ones, round
// from the last to the first: Down and Right forwards, Up and Left back. The
// form's preview and the button's KeyDown see the key first and may drop it
// (KeyCode 0).
bool OptionButton::HandleEvent(QObject* obj, QEvent* e) {
  // Only key presses on this button's own widget are looked at here. Everything else goes to the
  // base handler.
  if (e->type() != QEvent::KeyPress || obj != w_.data()) return ButtonControl::HandleEvent(obj, e);
  const int key = static_cast<QKeyEvent*>(e)->key();
  const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
  if (!forward && key != Qt::Key_Up && key != Qt::Key_Left) return ButtonControl::HandleEvent(obj, e);
  HandlerScope scope(form_);
  // The base handler returning true means a handler dropped the key.
  if (ButtonControl::HandleEvent(obj, e)) return true;  // dropped by a handler
  // Taken here (Qt's button would move the focus along the whole window).
  ForgetKeyPreviewed(e);
  // The group is moved only while the form is loaded and not unloading, since the handlers that
  // have just run may have unloaded it.
  if (form_ && form_->IsLoaded() && !form_->IsUnloadingNow()) MoveInGroup(forward);
  return true;
}

void OptionButton::MoveInGroup(bool forward) {
  std::vector<OptionButton*> group;
  for (Control* c : form_->TabOrder()) {
    auto* o = dynamic_cast<OptionButton*>(c);
    // This button is kept even when hidden or disabled, so that it can be found. Its neighbours
    // must be visible and enabled.
    if (o && o->ContainerOf() == ContainerOf() && (o == this || (o->Visible() && o->Enabled()))) group.push_back(o);
  }
  const auto at = std::find(group.begin(), group.end(), this);
  if (at == group.end()) return;
  const int n = static_cast<int>(group.size());
  // Adding n − 1 instead of subtracting 1 keeps the value non-negative. For example, with n = 4,
  // forward from position 3 gives (3 + 1) % 4 = 0, and back from 0 gives (0 + 3) % 4 = 3. A lone
  // button moves to itself.
  OptionButton* next = group[static_cast<size_t>(((at - group.begin()) + (forward ? 1 : n - 1)) % n)];
  next->SetFocus();
  // The button reached from the keyboard shows the focus mark.
  if (QWidget* w = next->Widget()) {
    // The keyboard-focus-change attribute on the window makes the style draw the focus mark.
    // update repaints the button to show it.
    w->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    w->update();
  }
  // SetValue clears the rest of the group and raises Click only if next was not chosen.
  next->SetValue(true);
}

// --- list controls ---------------------------------------------------------------

int32_t ListControl::ItemData(int index) const {
  // An index out of range reads as 0. itemData_ is kept parallel to the items by DataInsert and
  // DataRemove.
  if (index < 0 || index >= static_cast<int>(itemData_.size())) return 0;
  return itemData_[static_cast<size_t>(index)];
}
void ListControl::SetItemData(int index, int32_t v) {
  if (index < 0 || index >= static_cast<int>(itemData_.size())) return;
  itemData_[static_cast<size_t>(index)] = v;
}
int ListControl::InsertPos(const std::string& s, int index) const {
  const int n = ListCount();
  // A sorted list ignores index. The new item goes after every item that compares less or equal,
  // ignoring case, so equal items keep their order of adding. For example, adding "banana" to
  // "apple", "Cherry" gives position 1, and adding "APPLE" also gives 1.
  if (sorted_) {
    const QString q = Q(s);
    int pos = 0;
    while (pos < n && QString::compare(Q(List(pos)), q, Qt::CaseInsensitive) <= 0) ++pos;
    return pos;
  }
  // In an unsorted list, −1 or any index past the end appends the item at position n.
  if (index < 0 || index > n) return n;
  return index;
}
void ListControl::DataInsert(int pos) {
  // The position is clamped to the vector, and the new item's data starts at 0.
  itemData_.insert(itemData_.begin() + std::clamp(pos, 0, static_cast<int>(itemData_.size())), 0);
}
void ListControl::DataRemove(int pos) {
  if (pos >= 0 && pos < static_cast<int>(itemData_.size())) itemData_.erase(itemData_.begin() + pos);
}

// --- ComboBox --------------------------------------------------------------------

namespace {
class Combo : public QComboBox {
 public:
  std::function<void()> onPopup;
  void showPopup() override {
    // DropDown is raised before the list opens, so a handler can still fill in the items.
    if (onPopup) onPopup();
    QComboBox::showPopup();
  }
};
}  // namespace

ComboBox::ComboBox(Container& c, std::string name, int index) : ListControl(c, std::move(name), index) {
  auto* cb = new Combo();
  combo_ = cb;
  combo_->resize(120, 21);
  combo_->setEditable(true);
  // NoInsert keeps Enter in the edit part from adding the typed text as an item.
  combo_->setInsertPolicy(QComboBox::NoInsert);
  combo_->setMaxVisibleItems(12);
  cb->onPopup = [this] { Raise(DropDown); };
  // lastIndex_ is the value ListIndex returns. quiet_ silences changes made by code. When both
  // signals fire for one choice, the lastIndex_ test lets only the first one raise Click.
  QObject::connect(combo_, QOverload<int>::of(&QComboBox::activated), combo_, [this](int i) {
    // The user chose an item: Click when the index changed.
    if (quiet_) return;
    if (i != lastIndex_) {
      lastIndex_ = i;
      Raise(Click);
    }
  });
  QObject::connect(combo_, QOverload<int>::of(&QComboBox::currentIndexChanged), combo_, [this](int i) {
    // Keyboard selection in a closed box also counts as the user's choice.
    if (quiet_) return;
    if (i != lastIndex_) {
      lastIndex_ = i;
      Raise(Click);
    }
  });
  Attach(combo_);
  WireEdit();
  // A new box starts with no item chosen.
  combo_->setCurrentIndex(-1);
}

void ComboBox::WireEdit() {
  // Typing in the edit part raises Change (and leaves no item chosen).
  QLineEdit* edit = combo_->lineEdit();
  // There is no line edit when the box is not editable. wiredEdit_ stops the same edit from being
  // connected twice when SetStyle runs again.
  if (!edit || edit == wiredEdit_) return;
  wiredEdit_ = edit;
  QObject::connect(edit, &QLineEdit::textEdited, combo_, [this](const QString&) {
    // Typing means no item is chosen, so the next pick of any item, even the same one, raises
    // Click again.
    lastIndex_ = -1;
    Raise(Change);
  });
  Route(edit);
}

void ComboBox::SetStyle(int style) {
  style_ = style;
  quiet_ = true;
  // Style 2 is the only non-editable style. The index is set back quietly because changing
  // editability may disturb it.
  combo_->setEditable(style != 2);
  WireEdit();
  combo_->setCurrentIndex(lastIndex_);
  quiet_ = false;
}

void ComboBox::AddItem(const std::string& s, int index) {
  const int pos = InsertPos(s, index);
  quiet_ = true;
  // The edit text is saved so it can be put back when no item is chosen.
  const QString keep = combo_->isEditable() ? combo_->currentText() : QString();
  combo_->insertItem(pos, Q(s));
  // Inserting into an empty box would choose the item: keep the choice.
  if (lastIndex_ >= pos && lastIndex_ >= 0) ++lastIndex_;
  combo_->setCurrentIndex(lastIndex_);
  if (combo_->isEditable() && lastIndex_ < 0) combo_->setEditText(keep);
  quiet_ = false;
  DataInsert(pos);
  // newIndex_ records where the item went, which in a sorted list may differ from index.
  newIndex_ = pos;
}
void ComboBox::RemoveItem(int index) {
  if (index < 0 || index >= ListCount()) return;
  quiet_ = true;
  combo_->removeItem(index);
  // Removing the chosen item leaves none chosen, and removing an earlier item shifts the choice
  // down by one. No Click is raised.
  if (lastIndex_ == index) lastIndex_ = -1;
  else if (lastIndex_ > index) --lastIndex_;
  combo_->setCurrentIndex(lastIndex_);
  quiet_ = false;
  DataRemove(index);
}
void ComboBox::Clear() {
  quiet_ = true;
  // Clear raises no Click or Change. The typed text is cleared as well.
  combo_->clear();
  if (combo_->isEditable()) combo_->setEditText(QString());
  quiet_ = false;
  lastIndex_ = -1;
  itemData_.clear();
  newIndex_ = -1;
}
int ComboBox::ListCount() const { return combo_->count(); }
std::string ComboBox::List(int index) const {
  if (index < 0 || index >= ListCount()) return {};
  return combo_->itemText(index).toStdString();
}
void ComboBox::SetList(int index, const std::string& s) {
  if (index < 0 || index >= ListCount()) return;
  combo_->setItemText(index, Q(s));
}
int ComboBox::ListIndex() const { return lastIndex_; }
void ComboBox::SetListIndex(int index) {
  // −1 is accepted and means no choice. Other out-of-range indices are ignored.
  if (index < -1 || index >= ListCount()) return;
  quiet_ = true;
  combo_->setCurrentIndex(index);
  if (index < 0 && combo_->isEditable()) combo_->setEditText(QString());
  quiet_ = false;
  // Click follows only a real change, but it is raised for assignments by code too.
  if (index != lastIndex_) {
    lastIndex_ = index;
    Raise(Click);
  }
}
std::string ComboBox::Text() const {
  if (combo_->isEditable()) return combo_->currentText().toStdString();
  // A list-style box returns the chosen item's text, or an empty string when nothing is chosen.
  return lastIndex_ >= 0 ? combo_->itemText(lastIndex_).toStdString() : std::string();
}
void ComboBox::SetText(const std::string& s) {
  if (style_ == 2) {
    // MatchFixedString matches the whole text regardless of case. When nothing matches, the call
    // does nothing.
    const int i = combo_->findText(Q(s), Qt::MatchFixedString);
    if (i >= 0) SetListIndex(i);
    return;
  }
  quiet_ = true;
  // In an editable box the edit text is always set. lastIndex_ becomes the exact match or −1, and
  // Change is raised every time.
  const int i = combo_->findText(Q(s), Qt::MatchExactly);
  if (i >= 0) combo_->setCurrentIndex(i);
  combo_->setEditText(Q(s));
  quiet_ = false;
  lastIndex_ = i;
  Raise(Change);
}
void ComboBox::CopyFrom(const Control& o) {
  Control::CopyFrom(o);
  // Only the style is copied. The items themselves are not.
  if (auto* cb = dynamic_cast<const ComboBox*>(&o)) SetStyle(cb->style_);
}

// --- ListBox ---------------------------------------------------------------------

ListBox::ListBox(Container& c, std::string name, int index) : ListControl(c, std::move(name), index) {
  list_ = new QListWidget();
  list_->resize(120, 97);
  // The single-select path uses currentRowChanged and the multi-select path uses
  // itemSelectionChanged. Each checks multiSelect_, so only one of them raises Click.
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  QObject::connect(list_, &QListWidget::currentRowChanged, list_, [this](int row) {
    if (quiet_ || multiSelect_ != 0) return;
    if (row != lastIndex_) {
      lastIndex_ = row;
      Raise(Click);
    }
  });
  QObject::connect(list_, &QListWidget::itemSelectionChanged, list_, [this] {
    if (quiet_ || multiSelect_ == 0) return;
    // With multiple selection, ListIndex follows the focus row, and every change of selection
    // raises Click.
    lastIndex_ = list_->currentRow();
    Raise(Click);
  });
  QObject::connect(list_, &QListWidget::itemDoubleClicked, list_, [this](QListWidgetItem*) { Raise(DblClick); });
  QObject::connect(list_, &QListWidget::itemChanged, list_, [this](QListWidgetItem* item) {
    // ItemCheck is raised only for the check-box style (style_ 1), with the row as its argument.
    if (quiet_ || style_ != 1 || !item) return;
    const int row = list_->row(item);
    if (row >= 0) Raise(ItemCheck, row);
  });
  Attach(list_);
  // Mouse events of the list land on its viewport, so the viewport is routed too.
  Route(list_->viewport());
  SetForeColor(vbWindowText);
  Control::SetBackColor(vbWindowBackground);
}

void ListBox::AddItem(const std::string& s, int index) {
  const int pos = InsertPos(s, index);
  quiet_ = true;
  list_->insertItem(pos, Q(s));
  // Check boxes are added only to items added while style_ is 1. SetStyle does not change items
  // already in the list.
  if (style_ == 1) {
    QListWidgetItem* item = list_->item(pos);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  // The chosen index shifts as in ComboBox::AddItem, with no Click.
  if (lastIndex_ >= pos && lastIndex_ >= 0) ++lastIndex_;
  quiet_ = false;
  DataInsert(pos);
  newIndex_ = pos;
}
void ListBox::RemoveItem(int index) {
  if (index < 0 || index >= ListCount()) return;
  quiet_ = true;
  // takeItem hands the item over without deleting it, so it is deleted here.
  delete list_->takeItem(index);
  if (lastIndex_ == index) {
    lastIndex_ = -1;
    list_->setCurrentRow(-1);
  } else if (lastIndex_ > index) {
    --lastIndex_;
  }
  quiet_ = false;
  DataRemove(index);
}
void ListBox::Clear() {
  quiet_ = true;
  list_->clear();
  quiet_ = false;
  lastIndex_ = -1;
  itemData_.clear();
  newIndex_ = -1;
}
int ListBox::ListCount() const { return list_->count(); }
std::string ListBox::List(int index) const {
  if (index < 0 || index >= ListCount()) return {};
  return list_->item(index)->text().toStdString();
}
void ListBox::SetList(int index, const std::string& s) {
  if (index < 0 || index >= ListCount()) return;
  list_->item(index)->setText(Q(s));
}
int ListBox::ListIndex() const { return lastIndex_; }
void ListBox::SetListIndex(int index) {
  if (index < -1 || index >= ListCount()) return;
  quiet_ = true;
  if (index < 0) {
    list_->setCurrentRow(-1);
    // Clearing also drops the selection in single-select mode. In multi-select mode only the focus
    // row is cleared.
    if (multiSelect_ == 0) list_->clearSelection();
  } else if (multiSelect_ == 0) {
    list_->setCurrentRow(index);
  } else {
    // The Current flag moves only the focus row and leaves the selection as it is.
    list_->setCurrentRow(index, QItemSelectionModel::Current);
  }
  quiet_ = false;
  if (index != lastIndex_) {
    lastIndex_ = index;
    Raise(Click);
  }
}
std::string ListBox::Text() const { return List(lastIndex_); }
void ListBox::SetMultiSelect(int m) {
  multiSelect_ = m;
  // 0 means single selection, 1 means each click toggles an item, and any other value means
  // extended selection with Shift and Ctrl.
  list_->setSelectionMode(m == 0 ? QAbstractItemView::SingleSelection
                                 : m == 1 ? QAbstractItemView::MultiSelection
                                          : QAbstractItemView::ExtendedSelection);
}
// Any style other than 1 is stored as 0.
void ListBox::SetStyle(int style) { style_ = style == 1 ? 1 : 0; }
bool ListBox::Selected(int index) const {
  if (index < 0 || index >= ListCount()) return false;
  // In the check-box style, "selected" means checked.
  if (style_ == 1) return list_->item(index)->checkState() == Qt::Checked;
  return list_->item(index)->isSelected();
}
void ListBox::SetSelected(int index, bool v) {
  if (index < 0 || index >= ListCount()) return;
  // When nothing would change, no event is raised.
  if (Selected(index) == v) return;
  if (style_ == 1) {
    quiet_ = true;
    list_->item(index)->setCheckState(v ? Qt::Checked : Qt::Unchecked);
    quiet_ = false;
    Raise(ItemCheck, index);
    return;
  }
  quiet_ = true;
  if (multiSelect_ == 0) {
    // In single-select mode, selecting makes the item current. Deselecting clears only that item
    // and leaves ListIndex as it was.
    if (v) list_->setCurrentRow(index);
    else list_->item(index)->setSelected(false);
    lastIndex_ = v ? index : lastIndex_;
  } else {
    list_->item(index)->setSelected(v);
    // In multi-select mode the item's selection is set and the focus row moves to it, so ListIndex
    // follows.
    list_->setCurrentRow(index, QItemSelectionModel::Current);
    lastIndex_ = index;
  }
  quiet_ = false;
  Raise(Click);
}
// This counts selected items, not checked ones.
int ListBox::SelCount() const { return static_cast<int>(list_->selectedItems().size()); }
int ListBox::TopIndex() const {
  // The item at (2, 2) of the viewport is the topmost one shown. An empty list gives 0.
  const QModelIndex i = list_->indexAt(QPoint(2, 2));
  return i.isValid() ? i.row() : 0;
}
void ListBox::SetTopIndex(int index) {
  if (index < 0 || index >= ListCount()) return;
  list_->scrollToItem(list_->item(index), QAbstractItemView::PositionAtTop);
}
void ListBox::CopyFrom(const Control& o) {
  Control::CopyFrom(o);
  if (auto* l = dynamic_cast<const ListBox*>(&o)) {
    // Only the selection mode and the style are copied, not the items.
    SetMultiSelect(l->multiSelect_);
    SetStyle(l->style_);
  }
}

// --- Frame -----------------------------------------------------------------------

Frame::Frame(Container& c, std::string name, int index) : Control(c, std::move(name), index) {
  auto* g = new QGroupBox();
  g->resize(160, 100);
  Attach(g);
}
std::string Frame::Caption() const { return static_cast<QGroupBox*>(w_.data())->title().toStdString(); }
void Frame::SetCaption(const std::string& s) { static_cast<QGroupBox*>(w_.data())->setTitle(Q(s)); }
// Child controls are placed directly in the group box, including the area under its title.
QWidget* Frame::ClientWidget() const { return w_.data(); }
// The size is the whole group box. An empty QSize is returned when there is no widget.
QSize Frame::ScalePixelSize() const { return w_ ? w_->size() : QSize(); }
// Border style 0 draws the group box flat.
void Frame::SetBorderStyle(int s) { static_cast<QGroupBox*>(w_.data())->setFlat(s == 0); }
void Frame::CopyFrom(const Control& o) {
  Control::CopyFrom(o);
  SetCaption(o.Caption());
}

// --- Image -----------------------------------------------------------------------

class ImageWidget : public QWidget {
 public:
  // Mouse tracking lets moves without a pressed button reach the control.
  explicit ImageWidget(Image* o) : owner(o) { setMouseTracking(true); }
  Image* owner;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (!owner->picture_.isNull()) {
      // Stretch scales the picture to the whole widget. Otherwise it is drawn at its own size from
      // the top left and clipped.
      if (owner->stretch_) p.drawImage(rect(), owner->picture_);
      else p.drawImage(0, 0, owner->picture_);
    }
    if (owner->border_) {
      p.setPen(Qt::black);
      // The rectangle is shrunk by one pixel so the right and bottom edges fall inside the widget.
      p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
  }
};

Image::Image(Container& c, std::string name, int index) : Control(c, std::move(name), index) {
  auto* w = new ImageWidget(this);
  w->resize(32, 32);
  synthClick_ = true;
  Attach(w);
}
void Image::SetPicture(const QImage& img) {
  picture_ = img;
  // Without stretch the widget takes the picture's size. A null picture keeps the current size.
  if (!stretch_ && w_ && !img.isNull()) {
    w_->resize(img.size());
    if (container_) container_->ChildLayoutChanged(*this);
  }
  Refresh();
}
void Image::SetStretch(bool v) {
  stretch_ = v;
  Refresh();
}
void Image::SetBorderStyle(int s) {
  border_ = s;
  Refresh();
}
void Image::CopyFrom(const Control& o) {
  Control::CopyFrom(o);
  if (auto* i = dynamic_cast<const Image*>(&o)) {
    stretch_ = i->stretch_;
    border_ = i->border_;
    // The fields are copied without Refresh or a resize.
    picture_ = i->picture_;
  }
}

// --- Line ------------------------------------------------------------------------

class LineWidget : public QWidget {
 public:
  explicit LineWidget(class Line* o) : owner(o) {
    // The line neither takes mouse events nor paints a background, so only its stroke covers what
    // lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  class Line* owner;
  QPoint a, b;

 protected:
  void paintEvent(QPaintEvent*) override {
    // Border style 0 draws nothing.
    if (owner->borderStyle_ == 0) return;
    QPainter p(this);
    QPen pen(ToQColor(owner->borderColor_));
    // A width of 1 or less gives pen width 0, Qt's one-pixel cosmetic pen.
    pen.setWidth(owner->borderWidth_ <= 1 ? 0 : owner->borderWidth_);
    static const Qt::PenStyle styles[] = {Qt::NoPen, Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                          Qt::DashDotLine, Qt::DashDotDotLine, Qt::SolidLine};
    // The style is clamped to 0 through 6 before it is used as an index, so values outside that
    // range take the nearest end of the table.
    pen.setStyle(styles[std::clamp(owner->borderStyle_, 0, 6)]);
    p.setPen(pen);
    p.drawLine(a, b);
    // Thin lines also paint the end point b.
    if (owner->borderWidth_ <= 1) p.drawPoint(b);
  }
};

Line::Line(Container& c, std::string name, int index) : Control(c, std::move(name), index) {
  auto* w = new LineWidget(this);
  Attach(w);
  Place();
}
void Line::SetEnds(double x1, double y1, double x2, double y2) {
  x1_ = x1; y1_ = y1; x2_ = x2; y2_ = y2;
  Place();
}
void Line::Place() {
  if (!w_ || !container_) return;
  auto* w = static_cast<LineWidget*>(w_.data());
  // The ends are converted by the container to pixels and rounded. The widget is then sized to the
  // line's bounding box plus padding.
  const int px1 = static_cast<int>(std::lround(container_->ToPixelX(x1_)));
  const int py1 = static_cast<int>(std::lround(container_->ToPixelY(y1_)));
  const int px2 = static_cast<int>(std::lround(container_->ToPixelX(x2_)));
  const int py2 = static_cast<int>(std::lround(container_->ToPixelY(y2_)));
  const int pad = std::max(1, borderWidth_);
  const int left = std::min(px1, px2) - pad, top = std::min(py1, py2) - pad;
  // For example, ends (10, 20) and (40, 5) with width 1 give pad 1, left 9, top 4 and a 33 by 18
  // widget, with a = (1, 16) and b = (31, 1).
  w->setGeometry(left, top, std::abs(px2 - px1) + 2 * pad + 1, std::abs(py2 - py1) + 2 * pad + 1);
  w->a = QPoint(px1 - left, py1 - top);
  w->b = QPoint(px2 - left, py2 - top);
  w->update();
}
void Line::SetBorderColor(int32_t c) { borderColor_ = c; Refresh(); }
// The width is at least 1. Place runs again because the padding depends on the width.
void Line::SetBorderWidth(int w) { borderWidth_ = std::max(1, w); Place(); }
void Line::SetBorderStyle(int s) { borderStyle_ = s; Refresh(); }
void Line::CopyFrom(const Control& o) {
  // Control::CopyFrom is not called. Only Enabled and the line's own fields are copied, and
  // SetEnds re-places the line using the copied width.
  SetEnabled(o.Enabled());
  if (auto* l = dynamic_cast<const class Line*>(&o)) {
    borderColor_ = l->borderColor_;
    borderWidth_ = l->borderWidth_;
    borderStyle_ = l->borderStyle_;
    SetEnds(l->x1_, l->y1_, l->x2_, l->y2_);
  }
}

// --- Shape -----------------------------------------------------------------------

class ShapeWidget : public QWidget {
 public:
  explicit ShapeWidget(Shape* o) : owner(o) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  Shape* owner;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // bw is 0 when the border style is 0, and otherwise the border width, at least 1.
    const int bw = owner->borderStyle_ ? std::max(1, owner->borderWidth_) : 0;
    // Half of the border goes on each side so the stroke stays inside the widget. For example, bw
    // 5 insets the left and top by 2 and the right and bottom by 3.
    QRect r = rect().adjusted(bw / 2, bw / 2, -(bw + 1) / 2, -(bw + 1) / 2);
    if (owner->shape_ == 1 || owner->shape_ == 3 || owner->shape_ == 5) {
      const int s = std::min(r.width(), r.height());
      // Shapes 1, 3 and 5 are made square and centred. For example, a 100 by 60 area becomes 60 by
      // 60.
      r = QRect(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
    }
    auto draw = [&](QPainter& pp) {
      // Shapes 2 and 3 are ellipses, 4 and 5 are rounded with radius 8, and every other value is a
      // rectangle.
      switch (owner->shape_) {
        case 2: case 3: pp.drawEllipse(r); break;
        case 4: case 5: pp.drawRoundedRect(r, 8, 8); break;
        default: pp.drawRect(r); break;
      }
    };
    // Both fills are drawn without a pen. The back colour goes first when backStyle_ is 1, then
    // the fill colour when fillStyle_ is 0, and finally the border with no brush.
    p.setPen(Qt::NoPen);
    if (owner->backStyle_ == 1) {
      p.setBrush(ToQColor(owner->BackColor()));
      draw(p);
    }
    if (owner->fillStyle_ == 0) {
      p.setBrush(ToQColor(owner->fillColor_));
      draw(p);
    }
    if (bw > 0) {
      QPen pen(ToQColor(owner->borderColor_));
      pen.setWidth(bw <= 1 ? 0 : bw);
      static const Qt::PenStyle styles[] = {Qt::NoPen, Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                            Qt::DashDotLine, Qt::DashDotDotLine, Qt::SolidLine};
      pen.setStyle(styles[std::clamp(owner->borderStyle_, 0, 6)]);
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      draw(p);
    }
  }
};

Shape::Shape(Container& c, std::string name, int index) : Control(c, std::move(name), index) {
  auto* w = new ShapeWidget(this);
  w->resize(65, 65);
  Attach(w);
}
void Shape::SetShape(int s) { shape_ = s; Refresh(); }
void Shape::SetBackStyle(int s) { backStyle_ = s; Refresh(); }
void Shape::SetFillStyle(int s) { fillStyle_ = s; Refresh(); }
void Shape::SetFillColor(int32_t c) { fillColor_ = c; Refresh(); }
void Shape::SetBorderColor(int32_t c) { borderColor_ = c; Refresh(); }
// The width is at least 1.
void Shape::SetBorderWidth(int w) { borderWidth_ = std::max(1, w); Refresh(); }
void Shape::SetBorderStyle(int s) { borderStyle_ = s; Refresh(); }
void Shape::SetBackColor(int32_t c) {
  Control::SetBackColor(c);
  Refresh();
}
void Shape::CopyFrom(const Control& o) {
  Control::CopyFrom(o);
  if (auto* s = dynamic_cast<const Shape*>(&o)) {
    // The fields are copied without a Refresh.
    shape_ = s->shape_;
    backStyle_ = s->backStyle_;
    fillStyle_ = s->fillStyle_;
    fillColor_ = s->fillColor_;
    borderColor_ = s->borderColor_;
    borderWidth_ = s->borderWidth_;
    borderStyle_ = s->borderStyle_;
  }
}

// --- ScrollBar -------------------------------------------------------------------

ScrollBar::ScrollBar(Container& c, std::string name, int index, bool vertical)
    : Control(c, std::move(name), index), vertical_(vertical) {
  bar_ = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal);
  bar_->resize(vertical ? 17 : 120, vertical ? 120 : 17);
  // New bars run from 0 to 32767 in steps of 1.
  bar_->setRange(0, 32767);
  bar_->setSingleStep(1);
  bar_->setPageStep(1);
  // A Tab stop, focused by a click as well.
  bar_->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(bar_, &QScrollBar::valueChanged, bar_, [this](int) {
    if (quiet_) return;
    // Moves while the slider is held raise Scroll. All others raise Change, and releasing the
    // slider raises one Change at the end of a drag.
    if (bar_->isSliderDown()) Raise(Scroll);
    else Raise(Change);
  });
  QObject::connect(bar_, &QScrollBar::sliderReleased, bar_, [this] {
    if (!quiet_) Raise(Change);
  });
  Attach(bar_);
}
// The toolkit allows Min > Max (the bar then runs backwards).
int ScrollBar::Min() const { return bar_->invertedAppearance() ? bar_->maximum() : bar_->minimum(); }
int ScrollBar::Max() const { return bar_->invertedAppearance() ? bar_->minimum() : bar_->maximum(); }
int ScrollBar::Value() const { return bar_->value(); }
void ScrollBar::SetMin(int v) {
  quiet_ = true;
  const int mx = Max();
  // For example, SetMin(100) with Max 0 gives the range 0 to 100, inverted. Min() then returns 100
  // and Max() returns 0. Neither setter raises an event.
  bar_->setInvertedAppearance(v > mx);
  bar_->setRange(std::min(v, mx), std::max(v, mx));
  quiet_ = false;
}
void ScrollBar::SetMax(int v) {
  quiet_ = true;
  const int mn = Min();
  bar_->setInvertedAppearance(mn > v);
  bar_->setRange(std::min(v, mn), std::max(v, mn));
  quiet_ = false;
}
void ScrollBar::SetValue(int v) {
  // Setting the current value raises nothing. Any other value raises exactly one Change, with the
  // bar's own signal kept quiet.
  if (v == bar_->value()) return;
  quiet_ = true;
  bar_->setValue(v);
  quiet_ = false;
  Raise(Change);
}
bool ScrollBar::HandleEvent(QObject* obj, QEvent* e) {
  if (e->type() != QEvent::KeyPress || obj != w_.data()) return Control::HandleEvent(obj, e);
  const int key = static_cast<QKeyEvent*>(e)->key();
  // Only the arrow keys, Page Up, Page Down, Home and End are taken here. Other keys go to the
  // base handler.
  if (key != Qt::Key_Left && key != Qt::Key_Up && key != Qt::Key_Right && key != Qt::Key_Down &&
      key != Qt::Key_PageUp && key != Qt::Key_PageDown && key != Qt::Key_Home && key != Qt::Key_End)
    return Control::HandleEvent(obj, e);
  HandlerScope scope(form_);
  if (Control::HandleEvent(obj, e)) return true;  // dropped by a handler
  ForgetKeyPreviewed(e);
  // After the handlers have run, a form that is unloaded or unloading is left alone.
  if (!form_ || !form_->IsLoaded() || form_->IsUnloadingNow()) return true;
  // Towards Max is up in value, or down where the bar runs backwards.
  const int lo = Min(), hi = Max(), toMax = hi >= lo ? 1 : -1;
  // The arithmetic is done in long long so that adding a step near the int limits cannot overflow
  // before the clamp.
  const long long v = bar_->value();
  long long to = v;
  switch (key) {
    // For example, with Min 100, Max 0, value 50 and small change 10, toMax is −1, so Right gives
    // 40 and Left gives 60. Home goes to Min and End goes to Max.
    case Qt::Key_Left: case Qt::Key_Up: to = v - toMax * static_cast<long long>(bar_->singleStep()); break;
    case Qt::Key_Right: case Qt::Key_Down: to = v + toMax * static_cast<long long>(bar_->singleStep()); break;
    case Qt::Key_PageUp: to = v - toMax * static_cast<long long>(bar_->pageStep()); break;
    case Qt::Key_PageDown: to = v + toMax * static_cast<long long>(bar_->pageStep()); break;
    case Qt::Key_Home: to = lo; break;
    default: to = hi; break;
  }
  // The target is clamped to the bar's real range.
  to = std::clamp<long long>(to, bar_->minimum(), bar_->maximum());
  // Raises Change (the slider is not held).
  if (to != v) bar_->setValue(static_cast<int>(to));
  return true;
}
// The steps set here are also the ones the key handler adds.
void ScrollBar::SetSmallChange(int v) { bar_->setSingleStep(v); }
void ScrollBar::SetLargeChange(int v) { bar_->setPageStep(v); }
void ScrollBar::CopyFrom(const Control& o) {
  Control::CopyFrom(o);
  if (auto* s = dynamic_cast<const ScrollBar*>(&o)) {
    // The range, inversion and steps are copied quietly. The value is not copied.
    quiet_ = true;
    bar_->setInvertedAppearance(s->bar_->invertedAppearance());
    bar_->setRange(s->bar_->minimum(), s->bar_->maximum());
    bar_->setSingleStep(s->bar_->singleStep());
    bar_->setPageStep(s->bar_->pageStep());
    quiet_ = false;
  }
}

// --- Timer -----------------------------------------------------------------------

Timer::Timer(Form& form, std::string name, int index)
    : Control(form, std::move(name), index, nullptr), timer_(std::make_unique<QTimer>()) {
  // A coarse timer may fire somewhat early or late, in exchange for fewer wake-ups.
  timer_->setTimerType(Qt::CoarseTimer);
  QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] { Fire(); });
}
Timer::~Timer() { timer_->stop(); }
void Timer::Update() {
  if (enabled_ && interval_ > 0) {
    // The timer is restarted only when it is not running or its interval has changed. Re-setting
    // the same interval does not restart the countdown.
    if (!timer_->isActive() || timer_->interval() != interval_) timer_->start(interval_);
  } else {
    // A disabled timer or an interval of 0 stops it.
    timer_->stop();
  }
}
void Timer::SetInterval(int ms) {
  // Negative intervals become 0, which stops the timer.
  interval_ = std::max(0, ms);
  Update();
}
void Timer::SetEnabled(bool v) {
  enabled_ = v;
  Update();
}
void Timer::Fire() {
  // If a Tick handler lets events run and the timer fires again inside it, that tick is dropped
  // rather than nested.
  if (inTick_) return;  // a tick is still running (it yielded): skip this one
  inTick_ = true;
  struct Reset {
    bool& f;
    // The guard clears inTick_ however Raise returns, including by an exception.
    ~Reset() { f = false; }
  } reset{inTick_};
  Raise(Tick);
}

}  // namespace forms
