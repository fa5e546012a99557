// Lifetime of forms and controls: a form unloaded by its own handler stays
// whole until that handler returns, however many events run in between; a
// stored reference learns when the form is gone; a control-array item may
// unload itself from its own event.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <string>

#include "forms/forms.h"
#include "platform/seams.h"
#include "qt_env.h"

namespace {

using formstest::Flush;
using formstest::WaitFor;

void Click(QWidget* w) {
  const QPoint p(3, 3);
  QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

// A message box that, like a real one, runs the event loop while it waits.
int PumpingMessageBox(const std::string&, int style, const std::string&) {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, 0);
    forms::DoEvents();
  }
  return forms::DefaultButtonResult(style);
}

class frmSelfClosing : public forms::Form {
 public:
  frmSelfClosing() : Form("frmSelfClosing") {
    Timer1.Tick = [this] { Timer1_Timer(); };
    Command1.Click = [this] { Command1_Click(); };
  }
  forms::Timer Timer1{*this, "Timer1"};
  forms::CommandButton Command1{*this, "Command1"};
  forms::Label Label1{*this, "Label1"};

  // Closes the window and goes on with a pass of events, then writes into
  // the form.
  void Timer1_Timer() {
    Unload();
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::sendPostedEvents(nullptr, 0);
      forms::DoEvents();
    }
    Label1.SetCaption("na de tik");
    ++finished;
  }
  void Command1_Click() {
    Unload();
    forms::ShowMessageBox("Venster gesloten", forms::kMbOKOnly, "Test");
    Label1.SetCaption("na het bericht");
    ++finished;
  }
  static inline int finished = 0;
};

TEST(FormsLifetime, ATickThatUnloadsItsFormAndYieldsFindsTheFormWhole) {
  frmSelfClosing::finished = 0;
  auto* f = forms::New<frmSelfClosing>();
  forms::FormRef<frmSelfClosing> ref(f);
  f->Show();
  f->Timer1.SetInterval(1);
  ASSERT_TRUE(WaitFor([&] { return frmSelfClosing::finished == 1; }));
  // Still there while the tick ran; gone once it returned and events ran.
  Flush();
  EXPECT_FALSE(ref);
  EXPECT_EQ(forms::FindForm("frmSelfClosing"), nullptr);
  EXPECT_EQ(frmSelfClosing::finished, 1);
}

TEST(FormsLifetime, AHandlerThatUnloadsItsFormAndShowsAMessageBox) {
  ksv::SeamGuard answer(forms::SetMessageBoxSeams, forms::MessageBoxSeams{PumpingMessageBox});
  frmSelfClosing::finished = 0;
  auto* f = forms::New<frmSelfClosing>();
  forms::FormRef<frmSelfClosing> ref(f);
  f->Show();
  Click(f->Command1.Widget());
  EXPECT_EQ(frmSelfClosing::finished, 1);
  ASSERT_TRUE(ref);  // the click has just returned: no event pass yet
  EXPECT_FALSE(ref.Loaded());
  EXPECT_EQ(ref->Label1.Caption(), "na het bericht");
  Flush();
  EXPECT_FALSE(ref);
}

TEST(FormsLifetime, AStoredReferenceKnowsTheFormIsGoneAfterAnEventPass) {
  auto* f = forms::New<frmSelfClosing>();
  forms::FormRef<frmSelfClosing> ref(f);
  forms::FormRef<> plain(f);
  forms::FormRef<> none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none.get(), nullptr);
  f->Show();
  EXPECT_TRUE(ref.Loaded());
  EXPECT_EQ(plain.get(), f);
  f->Unload();
  // Unloaded but not yet deleted: the object is still there.
  ASSERT_TRUE(ref);
  EXPECT_FALSE(ref.Loaded());
  Flush();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(plain);
  EXPECT_FALSE(ref.Loaded());
  EXPECT_EQ(ref.get(), nullptr);
}

TEST(FormsLifetime, AModalDialogUnloadedInsideItsLoopIsDeletedAfterShowReturns) {
  auto* owner = forms::New<frmSelfClosing>();
  owner->Show();
  auto* d = forms::New<frmSelfClosing>();
  forms::FormRef<frmSelfClosing> ref(d);
  d->Timer1.Tick = [d] {
    d->Unload();
    for (int i = 0; i < 3; ++i) forms::DoEvents();
  };
  d->Timer1.SetInterval(1);
  d->Show(forms::vbModal, owner);
  ASSERT_TRUE(ref);  // Show has returned into our code, no event pass yet
  EXPECT_FALSE(ref->IsLoaded());
  Flush();
  EXPECT_FALSE(ref);
  owner->Unload();
  Flush();
}

class frmItems : public forms::Form {
 public:
  frmItems() : Form("frmItems") {
    Command1.OnEach([this](forms::CommandButton& c, int i) { c.Click = [this, i] { Command1_Click(i); }; });
  }
  forms::ControlArray<forms::CommandButton> Command1{*this, "Command1", 1};
  void Command1_Click(int Index) {
    // The item unloads itself and lets events run.
    Command1.Unload(Index);
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::sendPostedEvents(nullptr, 0);
      forms::DoEvents();
    }
    ++clicks;
  }
  int clicks = 0;
};

TEST(FormsLifetime, AControlArrayItemMayUnloadItselfFromItsOwnEvent) {
  auto* f = forms::New<frmItems>();
  f->Show();
  forms::CommandButton& item = f->Command1.Load(1);
  item.SetVisible(true);
  const size_t before = f->Controls().size();
  Click(item.Widget());
  EXPECT_EQ(f->clicks, 1);
  EXPECT_FALSE(f->Command1.Exists(1));
  EXPECT_EQ(f->Controls().size(), before - 1);
  Flush();
  // Unloaded outside any handler: gone at once.
  f->Command1.Load(2);
  f->Command1.Unload(2);
  EXPECT_FALSE(f->Command1.Exists(2));
  EXPECT_EQ(f->Controls().size(), before - 1);
  f->Unload();
  Flush();
}

}  // namespace
