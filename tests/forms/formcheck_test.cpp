// The look check of shown forms: what it finds (clipped captions, controls
// reaching out of their form or frame, disabled controls that look enabled,
// windows too narrow for their title) and what it passes over (parked pages,
// the contents of picture boxes).
#include <gtest/gtest.h>

#include <QPalette>
#include <functional>
#include <string>
#include <vector>

#include "forms/formcheck.h"
#include "forms/forms.h"
#include "qt_env.h"

namespace {

// A form laid out so that the check finds no fault; each case below spoils one thing on a fresh
// copy of it. Label2 reaching out of Picture1 and the clipped Label3 in the far-off borderless
// Frame2 show what the check passes over.
class frmLook : public forms::Form {
 public:
  frmLook() : Form("frmLook") {
    Move(0, 0, 6000, 4000);
    Label1.Move(120, 120, 3000, 255);
    Label1.SetCaption("Kort");
    Text1.Move(120, 480, 2000, 315);
    Command1.Move(120, 900, 1500, 375);
    Command1.SetCaption("OK");
    Check1.Move(120, 1380, 2500, 255);
    Check1.SetCaption("Vinkje");
    Frame1.Move(3240, 120, 2400, 1500);
    Frame1.SetCaption("Kader");
    Option1.Move(120, 300, 2000, 255);
    Option1.SetCaption("Keuze");
    Picture1.Move(120, 1800, 1500, 1000);
    // Label2 starts left of its picture box and so reaches out of it, yet the form passes: the
    // contents of picture boxes are not checked.
    Label2.Move(-600, 60, 3000, 255);
    Label2.SetCaption("Schuift mee");
    Frame2.SetBorderStyle(0);
    // Frame2 sits far left of the form, and Label3's caption is longer than its 600 width allows,
    // yet the form passes: a parked page and its controls are skipped.
    Frame2.Move(-20000, 0, 3000, 1000);
    Label3.Move(0, 0, 600, 255);
    Label3.SetCaption("Een tekst die niet in dit label past");
  }
  forms::Label Label1{*this, "Label1"};
  forms::TextBox Text1{*this, "Text1"};
  forms::CommandButton Command1{*this, "Command1"};
  forms::CheckBox Check1{*this, "Check1"};
  forms::Frame Frame1{*this, "Frame1"};
  // Option1's coordinates are inside Frame1, so at 120 + 2000 = 2120 it ends within the frame's
  // 2400 width; the width of 3000 in the cases ends it at 3120, past the frame.
  forms::OptionButton Option1{Frame1, "Option1"};
  forms::PictureBox Picture1{*this, "Picture1"};
  forms::Label Label2{Picture1, "Label2"};  // scrolled: the box shows a part
  forms::Frame Frame2{*this, "Frame2"};     // a page parked out of sight
  forms::Label Label3{Frame2, "Label3"};
};

class LookCheck : public ::testing::Test {
 protected:
  // Unloads the default instance if a test left it loaded and runs the pending events, so the next
  // test's Open builds the form anew from its constructor layout.
  void TearDown() override {
    if (forms::Form* f = forms::FindForm("frmLook")) f->Unload();
    formstest::Flush();
  }
  // The event pass after Show lets the window take its size before any check reads it.
  frmLook& Open() {
    frmLook& f = forms::Default<frmLook>();
    f.Show();
    forms::DoEvents();
    return f;
  }
};

// Control names of the faults in the order Faults returns them; empty for a form that looks right.
std::vector<std::string> Culprits(forms::Form& f) {
  std::vector<std::string> names;
  for (const formcheck::Fault& fault : formcheck::Faults(f)) names.push_back(fault.control);
  return names;
}

TEST_F(LookCheck, ARightFormHasNoFault) {
  frmLook& f = Open();
  EXPECT_TRUE(formcheck::LooksRight(f));
}

TEST_F(LookCheck, EachFaultIsFoundOnItsControl) {
  struct Case {
    const char* what;
    std::function<void(frmLook&)> spoil;
    std::vector<std::string> culprits;
  } cases[] = {
      {"label caption too wide", [](frmLook& f) { f.Label1.SetCaption(std::string(60, 'W')); }, {"Label1"}},
      {"multi-line label too low", [](frmLook& f) { f.Label1.SetCaption("een\r\ntwee\r\ndrie"); }, {"Label1"}},
      {"wrapped label too low",
       [](frmLook& f) {
         f.Label1.SetWordWrap(true);
         f.Label1.SetCaption("woorden die over meer regels lopen dan het label hoog is");
       },
       {"Label1"}},
      {"button caption too wide", [](frmLook& f) { f.Command1.SetCaption("Een veel te lange knoptekst"); }, {"Command1"}},
      {"check box caption too wide",
       [](frmLook& f) { f.Check1.SetCaption("Een vinkje met een tekst die niet past"); },
       {"Check1"}},
      {"frame caption too wide",
       [](frmLook& f) { f.Frame1.SetCaption("Een kader met een titel die langer is dan het kader"); },
       {"Frame1"}},
      {"option in a frame too wide", [](frmLook& f) { f.Option1.SetWidth(3000); }, {"Option1"}},
      {"text box out of the form", [](frmLook& f) { f.Text1.Move(5000, 480, 2000, 315); }, {"Text1"}},
      {"label covered by a later control", [](frmLook& f) { f.Command1.Move(120, 60, 1500, 375); }, {"Label1"}},
      {"frame caption covered by its control", [](frmLook& f) { f.Option1.Move(120, 0, 2000, 255); }, {"Frame1"}},
      {"title wider than a window held at its width",
       [](frmLook& f) {
         // The width is read before the long title is set and the window is then held at it, so
         // the title cannot widen the window and the form itself is named.
         const int width = f.Window()->width();
         f.SetCaption(std::string(60, 'W'));
         f.Window()->setMinimumWidth(0);
         f.Window()->setFixedWidth(width);
       },
       {"frmLook"}},
      {"scrolled picture box", [](frmLook& f) { f.Picture1.Move(-600, 1800, 9000, 1000); }, {}},
      {"disabled with one colour in every state",
       [](frmLook& f) {
         // The disabled colours are made the same as the active ones, so the disabled Text1 looks
         // just like an enabled one.
         QPalette pal = f.Text1.Widget()->palette();
         for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
           pal.setColor(g, QPalette::Text, Qt::black);
           pal.setColor(g, QPalette::Base, Qt::white);
         }
         f.Text1.Widget()->setPalette(pal);
         f.Text1.SetEnabled(false);
       },
       {"Text1"}},
  };
  // Each case unloads and flushes its form, so every spoil starts from the unspoilt layout and no
  // fault carries over to the next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frmLook& f = Open();
    c.spoil(f);
    // On a mismatch the check's own message is printed to show what it found.
    EXPECT_EQ(Culprits(f), c.culprits) << formcheck::LooksRight(f).message();
    f.Unload();
    formstest::Flush();
  }
}

// With the desktop frame, a form sized by its outer size keeps its controls
// clear of the room a desktop's title bar and borders take; a form sized by
// its client area keeps that area whole.
TEST_F(LookCheck, ControlsStayClearOfADesktopFrame) {
  const formcheck::Options desktop{.desktopFrame = true};
  {
    frmLook& f = Open();
    f.SetBorderStyle(3);
    EXPECT_TRUE(formcheck::LooksRight(f, desktop));
    // 400 above the bottom of the client area leaves the button inside the form as it is, but
    // within the room a desktop title bar and borders take of an outer size, so only the desktop
    // check names it.
    f.Command1.Move(120, f.ScaleHeight() - 400, 1500, 375);
    EXPECT_TRUE(formcheck::LooksRight(f));
    std::vector<std::string> names;
    for (const formcheck::Fault& fault : formcheck::Faults(f, desktop)) names.push_back(fault.control);
    EXPECT_EQ(names, std::vector<std::string>{"Command1"});
    f.Unload();
    formstest::Flush();
  }
  frmLook& f = Open();
  f.SetBorderStyle(3);
  // With the client area set to 6000 by 4000, the same button at 3600 stays clear even under the
  // desktop check.
  f.SetClientSize(6000, 4000);
  f.Command1.Move(120, 4000 - 400, 1500, 375);
  EXPECT_TRUE(formcheck::LooksRight(f, desktop));
}

TEST_F(LookCheck, DisabledControlsWithTheirOwnColoursLookDisabled) {
  frmLook& f = Open();
  f.Text1.SetText("12");
  f.Text1.SetBackColor(forms::RGB(255, 255, 255));
  f.Text1.SetForeColor(forms::RGB(0, 0, 0));
  f.Label1.SetForeColor(forms::vbRed);
  for (forms::Control* c : std::vector<forms::Control*>{&f.Text1, &f.Label1, &f.Command1, &f.Check1, &f.Frame1})
    c->SetEnabled(false);
  EXPECT_TRUE(formcheck::LooksRight(f));
  // Enabled again, they take their own colours back.
  f.Text1.SetEnabled(true);
  // After enabling again, the active colours are the ones set before, while the disabled text
  // colour is still not the own black.
  const QPalette pal = f.Text1.Widget()->palette();
  EXPECT_EQ(pal.color(QPalette::Active, QPalette::Base), QColor(255, 255, 255));
  EXPECT_EQ(pal.color(QPalette::Active, QPalette::Text), QColor(0, 0, 0));
  EXPECT_NE(pal.color(QPalette::Disabled, QPalette::Text), QColor(0, 0, 0));
}

// A form that was never shown is itself the one culprit.
TEST_F(LookCheck, AFormNotShownIsAFault) {
  frmLook& f = forms::Default<frmLook>();
  EXPECT_EQ(Culprits(f), std::vector<std::string>{"frmLook"});
}

}  // namespace
