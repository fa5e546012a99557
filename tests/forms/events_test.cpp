// The event rules of the controls, as a table of assignments and the
// handlers they must raise.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>

#include "forms/forms.h"
#include "qt_env.h"

namespace {

class frmRules : public forms::Form {
 public:
  frmRules() : Form("frmRules") {
    Text1.Change = [this] { log.push_back("Text1_Change"); };
    Combo1.Click = [this] { log.push_back("Combo1_Click"); };
    Combo1.Change = [this] { log.push_back("Combo1_Change"); };
    List1.Click = [this] { log.push_back("List1_Click"); };
    Check1.Click = [this] { log.push_back("Check1_Click"); };
    Option1.OnEach([this](forms::OptionButton& c, int i) {
      c.Click = [this, i] { log.push_back("Option1_Click(" + std::to_string(i) + ")"); };
    });
    Option2.Click = [this] { log.push_back("Option2_Click"); };
    HScroll1.Change = [this] { log.push_back("HScroll1_Change"); };
  }
  forms::TextBox Text1{*this, "Text1"};
  forms::ComboBox Combo1{*this, "Combo1"};
  forms::ListBox List1{*this, "List1"};
  forms::CheckBox Check1{*this, "Check1"};
  forms::ControlArray<forms::OptionButton> Option1{*this, "Option1", 3};
  forms::Frame Frame1{*this, "Frame1"};
  forms::OptionButton Option2{Frame1, "Option2"};
  forms::HScrollBar HScroll1{*this, "HScroll1"};
  std::vector<std::string> log;
};

struct Case {
  const char* what;
  std::function<void(frmRules&)> act;
  std::vector<std::string> expected;
};

// Each row below acts on the same form, one after the other, so a row's expected events depend on
// the rows before it: "same text again", "combo same index" and "check on again" repeat the value
// the previous row just set.
TEST(FormsEvents, RulesTable) {
  auto* f = forms::New<frmRules>();
  f->Load();
  // Three items in both the combo and the list make indexes 0 to 2 valid. "combo AddItem" later
  // adds a fourth item to the combo only.
  for (const char* s : {"a", "b", "c"}) {
    f->Combo1.AddItem(s);
    f->List1.AddItem(s);
  }
  // With a maximum of 100, the value 5 used by the scroll rows is inside the bar's range.
  f->HScroll1.SetMax(100);
  f->log.clear();
  // Rows show that a repeated text assignment still raises Change. An unchanged index, check value
  // or scroll value raises nothing. Clearing an option button raises no Click.
  const std::vector<Case> cases = {
      {"text assignment", [](frmRules& g) { g.Text1.SetText("x"); }, {"Text1_Change"}},
      {"same text again", [](frmRules& g) { g.Text1.SetText("x"); }, {"Text1_Change"}},
      {"empty text", [](frmRules& g) { g.Text1.SetText(""); }, {"Text1_Change"}},
      {"combo index set", [](frmRules& g) { g.Combo1.SetListIndex(1); }, {"Combo1_Click"}},
      {"combo same index", [](frmRules& g) { g.Combo1.SetListIndex(1); }, {}},
      {"combo cleared", [](frmRules& g) { g.Combo1.SetListIndex(-1); }, {"Combo1_Click"}},
      {"combo AddItem", [](frmRules& g) { g.Combo1.AddItem("d"); }, {}},
      {"combo text (editable)", [](frmRules& g) { g.Combo1.SetText("zz"); }, {"Combo1_Change"}},
      {"list index set", [](frmRules& g) { g.List1.SetListIndex(2); }, {"List1_Click"}},
      {"list same index", [](frmRules& g) { g.List1.SetListIndex(2); }, {}},
      {"list other index", [](frmRules& g) { g.List1.SetListIndex(0); }, {"List1_Click"}},
      {"list clear", [](frmRules& g) { g.List1.Clear(); }, {}},
      {"check on", [](frmRules& g) { g.Check1.SetValue(forms::vbChecked); }, {"Check1_Click"}},
      {"check on again", [](frmRules& g) { g.Check1.SetValue(forms::vbChecked); }, {}},
      {"check off", [](frmRules& g) { g.Check1.SetValue(forms::vbUnchecked); }, {"Check1_Click"}},
      {"check grayed", [](frmRules& g) { g.Check1.SetValue(forms::vbGrayed); }, {"Check1_Click"}},
      {"option chosen", [](frmRules& g) { g.Option1[1].SetValue(true); }, {"Option1_Click(1)"}},
      {"option chosen again", [](frmRules& g) { g.Option1[1].SetValue(true); }, {}},
      {"other option", [](frmRules& g) { g.Option1[2].SetValue(true); }, {"Option1_Click(2)"}},
      {"option cleared", [](frmRules& g) { g.Option1[2].SetValue(false); }, {}},
      {"option in a frame", [](frmRules& g) { g.Option2.SetValue(true); }, {"Option2_Click"}},
      {"scroll value", [](frmRules& g) { g.HScroll1.SetValue(5); }, {"HScroll1_Change"}},
      {"scroll same value", [](frmRules& g) { g.HScroll1.SetValue(5); }, {}},
  };
  for (const auto& c : cases) {
    // The log is cleared before each action, so a row is compared only with the events its own
    // action raised; c.what names the failing row.
    f->log.clear();
    c.act(*f);
    EXPECT_EQ(f->log, c.expected) << c.what;
  }
  f->Unload();
}

// Sends a key press and a key release for each character, synchronously, to the given widget. The
// key code is derived from the letter: 'b' gives Qt::Key_A + ('B' - 'A'), which is Qt::Key_B. Only
// letters map to their own key this way.
void Type(QWidget* w, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c.toUpper().unicode() - 'A'), Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + (c.toUpper().unicode() - 'A'), Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
  }
}

TEST(FormsEvents, TypingRaisesChange) {
  auto* f = forms::New<frmRules>();
  f->Load();
  f->log.clear();
  Type(f->Text1.Widget(), "ab");
  // An editable combo box holds a line edit for its typed text. The ASSERT stops the test if there
  // is none, because typing into a null widget would crash.
  QWidget* comboEdit = f->Combo1.Widget()->findChild<QLineEdit*>();
  ASSERT_NE(comboEdit, nullptr);
  Type(comboEdit, "c");
  // Each typed character raises one Change: "ab" gives two for Text1, and "c" gives one for the
  // combo.
  EXPECT_EQ(f->log, (std::vector<std::string>{"Text1_Change", "Text1_Change", "Combo1_Change"}));
  EXPECT_EQ(f->Text1.Text(), "ab");
  EXPECT_EQ(f->Combo1.Text(), "c");
  f->Unload();
}

// A user click toggles only between checked and unchecked, raising one Click each time. A box set
// to grayed by code goes to checked on the next click.
TEST(FormsEvents, UserClicksOnACheckBoxNeverGrayIt) {
  auto* f = forms::New<frmRules>();
  f->Show();
  auto* box = static_cast<QAbstractButton*>(f->Check1.Widget());
  struct Step {
    int start;  // set by code first (-1: go on from the previous click)
    int after;  // the value after one user click
  };
  const Step steps[] = {
      {forms::vbUnchecked, forms::vbChecked}, {-1, forms::vbUnchecked}, {forms::vbGrayed, forms::vbChecked},
      {-1, forms::vbUnchecked},               {-1, forms::vbChecked},   {-1, forms::vbUnchecked},
      {forms::vbChecked, forms::vbUnchecked},
  };
  for (const Step& s : steps) {
    // A start of -1 keeps the value left by the previous click. Any other start is first set by
    // code, and its Click is then cleared at the next line.
    if (s.start >= 0) f->Check1.SetValue(s.start);
    f->log.clear();
    box->click();
    EXPECT_EQ(f->Check1.Value(), s.after) << s.start;
    EXPECT_EQ(f->log, std::vector<std::string>{"Check1_Click"}) << s.start;
  }
  f->Unload();
}

// Option2 sits in Frame1, so choosing it leaves Option1's choice alone. Choosing Option1[2] clears
// only its siblings in the form.
TEST(FormsEvents, OptionButtonsClearTheirContainerOnly) {
  auto* f = forms::New<frmRules>();
  f->Load();
  f->Option1[0].SetValue(true);
  f->Option2.SetValue(true);
  EXPECT_TRUE(f->Option1[0].Value());  // a frame is another group
  f->Option1[2].SetValue(true);
  EXPECT_FALSE(f->Option1[0].Value());
  EXPECT_FALSE(f->Option1[1].Value());
  EXPECT_TRUE(f->Option1[2].Value());
  EXPECT_TRUE(f->Option2.Value());
  f->Unload();
}

TEST(FormsEvents, ControlArrayLoadCopiesTheFirstItemHidden) {
  auto* f = forms::New<frmRules>();
  f->Load();
  f->Option1[0].Move(150, 150, 1200, 300);
  f->Option1[0].SetCaption("Eerste");
  f->Option1[0].SetTag("t");
  // Load copies position, caption and tag from item 0 but leaves the copy hidden.
  forms::OptionButton& o = f->Option1.Load(7);
  EXPECT_EQ(o.Index(), 7);
  EXPECT_EQ(o.Caption(), "Eerste");
  EXPECT_EQ(o.Tag(), "t");
  EXPECT_DOUBLE_EQ(o.Width(), 1200);
  EXPECT_FALSE(o.Visible());
  // UBound is the highest index loaded (7). Count is the number of items: the three built ones
  // plus item 7, giving 4.
  EXPECT_EQ(f->Option1.UBound(), 7);
  EXPECT_EQ(f->Option1.Count(), 4);
  // Handlers wired with OnEach reach the new item with its index.
  f->log.clear();
  o.SetValue(true);
  EXPECT_EQ(f->log, std::vector<std::string>{"Option1_Click(7)"});
  // Loading an index that already exists throws. Index 5 was never loaded, so subscripting it
  // throws out_of_range.
  EXPECT_THROW(f->Option1.Load(7), std::invalid_argument);
  EXPECT_THROW(f->Option1[5], std::out_of_range);
  f->Option1.Unload(7);
  EXPECT_FALSE(f->Option1.Exists(7));
  f->Unload();
}

TEST(FormsEvents, LabelCaptionsKeepTheirAccessKeyMark) {
  auto* f = forms::New<frmRules>();
  {
    // The label lives in an inner block so it is destroyed before the form it belongs to is
    // deleted at the end.
    forms::Label l(*f, "Label1");
    l.SetCaption("&Naam && adres");
    // Caption returns the text as set. The QLabel shows "&&" as one ampersand and drops the single
    // "&" that marks the access key.
    EXPECT_EQ(l.Caption(), "&Naam && adres");
    EXPECT_EQ(static_cast<QLabel*>(l.Widget())->text().toStdString(), "Naam & adres");
  }
  delete f;
}

TEST(FormsEvents, ListTextsAndItemData) {
  auto* f = forms::New<frmRules>();
  f->Load();
  f->List1.AddItem("b");
  // Inserting "a" at index 0 moves "b" to index 1. NewIndex is then 0, so the item data 42 goes to
  // "a".
  f->List1.AddItem("a", 0);
  f->List1.SetItemData(f->List1.NewIndex(), 42);
  EXPECT_EQ(f->List1.List(0), "a");
  EXPECT_EQ(f->List1.ItemData(0), 42);
  EXPECT_EQ(f->List1.List(2), "");  // index equal to the count
  f->List1.SetList(5, "nothing");   // out of range: nothing happens
  EXPECT_EQ(f->List1.ListCount(), 2);
  f->List1.SetListIndex(1);
  EXPECT_EQ(f->List1.Text(), "b");
  // Removing the selected item leaves no selection, so ListIndex becomes -1.
  f->List1.RemoveItem(1);
  EXPECT_EQ(f->List1.ListIndex(), -1);
  // With style 2, giving the combo an item's text selects that item ("y" is index 1) and raises
  // Click, not Change.
  f->Combo1.SetStyle(2);
  f->Combo1.AddItem("x");
  f->Combo1.AddItem("y");
  f->log.clear();
  f->Combo1.SetText("y");
  EXPECT_EQ(f->Combo1.ListIndex(), 1);
  EXPECT_EQ(f->log, std::vector<std::string>{"Combo1_Click"});
  f->Unload();
}

// A list with a check box before every entry: ticking by code or by the
// user raises ItemCheck with the entry, never Click, and the list index stays.
class frmChecks : public forms::Form {
 public:
  // Style 1 gives each entry a check box. Click and ItemCheck log separately, so the test can tell
  // which one fired.
  frmChecks() : Form("frmChecks") {
    List1.SetStyle(1);
    List1.Click = [this] { log.push_back("Click"); };
    List1.ItemCheck = [this](int item) { log.push_back("ItemCheck(" + std::to_string(item) + ")"); };
  }
  forms::ListBox List1{*this, "List1"};
  std::vector<std::string> log;
};

TEST(FormsEvents, CheckBoxListRaisesItemCheck) {
  auto* f = forms::New<frmChecks>();
  f->Load();
  for (const char* s : {"a", "b", "c"}) f->List1.AddItem(s);
  EXPECT_TRUE(f->log.empty());
  EXPECT_FALSE(f->List1.Selected(1));
  f->List1.SetListIndex(0);
  f->log.clear();
  f->List1.SetSelected(2, true);
  // The second tick and the untick of the already unticked item 1 change nothing, so they raise
  // nothing.
  f->List1.SetSelected(2, true);  // no change: no event
  f->List1.SetSelected(1, false);
  EXPECT_EQ(f->log, std::vector<std::string>{"ItemCheck(2)"});
  EXPECT_TRUE(f->List1.Selected(2));
  EXPECT_EQ(f->List1.ListIndex(), 0);
  f->log.clear();
  // A tick by the user (the item's own check state).
  auto* list = static_cast<QListWidget*>(f->List1.Widget());
  // Setting the item's own check state stands for a tick by the user. It goes through the widget
  // rather than SetSelected, and still raises ItemCheck with the entry's index.
  list->item(1)->setCheckState(Qt::Checked);
  EXPECT_EQ(f->log, std::vector<std::string>{"ItemCheck(1)"});
  EXPECT_TRUE(f->List1.Selected(1));
  f->Unload();
}

}  // namespace

// Two filled boxes, both with their whole text selected: only the box with
// the focus shows the highlight; the other keeps its selection unseen, also
// after it has lost the focus.
int HighlightPixels(QWidget* w) {
  // The active palette's highlight colour is compared by exact RGB match. Grab renders the widget
  // as it would be drawn now, so an unfocused box that hides its selection counts zero.
  const QColor hl = QApplication::palette(w).color(QPalette::Active, QPalette::Highlight);
  const QImage img = w->grab().toImage();
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, y).rgb() == hl.rgb()) ++n;
  return n;
}

TEST(FormsEvents, SelectionShownOnlyInTheFocusedBox) {
  auto* f = forms::New<frmRules>();
  f->Load();
  f->Show();
  // Making the form's window active lets SetFocus take effect and the active highlight colour
  // apply.
  QApplication::setActiveWindow(f->Text1.Widget()->window());
  f->Text1.SetText("WWWWWW");
  f->Combo1.SetText("x");
  // A second box made at run time is held by reference. It is deleted by hand only after the form
  // is unloaded.
  forms::TextBox& t2 = *new forms::TextBox(*f, "Text2");
  t2.Move(0, 600, 1500, 300);
  t2.SetText("WWWWWW");
  for (forms::TextBox* t : {&f->Text1, &t2}) {
    // Both boxes get their whole six-character text selected, so only focus differs between them.
    t->SetSelStart(0);
    t->SetSelLength(6);
  }
  t2.SetFocus();
  // Focus changes arrive through the event loop. Without processing events, hasFocus and the
  // grabbed pixels would still show the old state.
  QApplication::processEvents();
  ASSERT_TRUE(t2.Widget()->hasFocus());
  struct Row {
    const char* what;
    forms::TextBox* box;
    bool highlighted;
  };
  for (const Row& r : {Row{"unfocused box", &f->Text1, false}, Row{"focused box", &t2, true}}) {
    EXPECT_EQ(HighlightPixels(r.box->Widget()) > 0, r.highlighted) << r.what;
    EXPECT_EQ(r.box->SelLength(), 6) << r.what;  // the selection is kept
  }
  f->Text1.SetFocus();
  QApplication::processEvents();
  EXPECT_GT(HighlightPixels(f->Text1.Widget()), 0) << "focus moved in";
  EXPECT_EQ(HighlightPixels(t2.Widget()), 0) << "focus moved out";
  EXPECT_EQ(t2.SelLength(), 6) << "selection kept after losing the focus";
  // With HideSelection off, the unfocused box draws its kept selection again.
  t2.SetHideSelection(false);
  EXPECT_GT(HighlightPixels(t2.Widget()), 0) << "HideSelection off";
  f->Unload();
  // The form is already unloaded here, so the box is deleted last.
  delete &t2;
}
