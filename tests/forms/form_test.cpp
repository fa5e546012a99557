// Form lifecycle, the Forms collection, modal loops with the timer, key
// preview, twips placement, menus and the MDI parent.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/queued_input.h"
#include "forms/forms.h"
#include "forms/placement.h"
#include "platform/seams.h"
#include "qt_env.h"

namespace {

std::vector<std::string> gLog;

using formstest::Flush;
using formstest::WaitFor;

class frmA : public forms::Form {
 public:
  frmA() : Form("frmA") {}
  void Form_Load() override { gLog.push_back("frmA_Load"); ++loads; }
  void Form_Activate() override { gLog.push_back("frmA_Activate"); }
  void Form_QueryUnload(int& Cancel, int UnloadMode) override {
    gLog.push_back("frmA_QueryUnload(" + std::to_string(UnloadMode) + ")");
    Cancel = cancelQuery;
  }
  void Form_Unload(int& Cancel) override {
    gLog.push_back("frmA_Unload");
    Cancel = cancelUnload;
  }
  int loads = 0;
  int cancelQuery = 0;
  int cancelUnload = 0;
};

class frmB : public forms::Form {
 public:
  frmB() : Form("frmB") {}
  void Form_Load() override { gLog.push_back("frmB_Load"); }
  void Form_QueryUnload(int&, int UnloadMode) override {
    gLog.push_back("frmB_QueryUnload(" + std::to_string(UnloadMode) + ")");
  }
  void Form_Unload(int&) override { gLog.push_back("frmB_Unload"); }
};

TEST(FormsLifecycle, DefaultInstanceIsMadeOnFirstUseAndAgainAfterUnload) {
  gLog.clear();
  frmA& a = forms::Default<frmA>();
  EXPECT_EQ(&a, &forms::Default<frmA>());
  EXPECT_EQ(a.loads, 1);
  EXPECT_TRUE(a.IsLoaded());
  EXPECT_EQ(forms::FindForm("frmA"), &a);
  EXPECT_TRUE(a.Unload());
  EXPECT_EQ(forms::FindForm("frmA"), nullptr);
  Flush();
  frmA& again = forms::Default<frmA>();
  EXPECT_EQ(again.loads, 1);  // a fresh object, loaded once
  EXPECT_EQ(gLog, (std::vector<std::string>{"frmA_Load", "frmA_QueryUnload(1)", "frmA_Unload", "frmA_Load"}));
  again.Unload();
  Flush();
}

TEST(FormsLifecycle, FormsCollectionKeepsLoadOrder) {
  auto* b = forms::New<frmB>();
  auto* a = forms::New<frmA>();
  auto* b2 = forms::New<frmB>();
  b->Load();
  a->Load();
  b2->Load();
  const auto& all = forms::Forms();
  ASSERT_GE(all.size(), 3u);
  const size_t n = all.size();
  EXPECT_EQ(all[n - 3], b);
  EXPECT_EQ(all[n - 2], a);
  EXPECT_EQ(all[n - 1], b2);
  a->Unload();
  EXPECT_EQ(forms::Forms().size(), n - 1);
  EXPECT_EQ(forms::Forms()[n - 3], b);
  EXPECT_EQ(forms::Forms()[n - 2], b2);
  b->Unload();
  b2->Unload();
  Flush();
}

TEST(FormsLifecycle, QueryUnloadAndUnloadCanCancel) {
  gLog.clear();
  auto* a = forms::New<frmA>();
  a->Show();
  a->cancelQuery = 1;
  EXPECT_FALSE(a->Unload());
  EXPECT_TRUE(a->IsLoaded());
  EXPECT_TRUE(a->Visible());
  a->cancelQuery = 0;
  a->cancelUnload = 1;
  EXPECT_FALSE(a->Unload());
  EXPECT_TRUE(a->IsLoaded());
  // The user closing the window: QueryUnload with the control-menu mode.
  a->cancelUnload = 0;
  gLog.clear();
  a->Window()->close();
  EXPECT_EQ(gLog, (std::vector<std::string>{"frmA_QueryUnload(0)", "frmA_Unload"}));
  Flush();
}

TEST(FormsLifecycle, OwnedFormsGoWithTheirOwner) {
  gLog.clear();
  auto* a = forms::New<frmA>();
  auto* b = forms::New<frmB>();
  a->Show();
  b->Show(forms::vbModeless, a);
  EXPECT_EQ(b->Owner(), a);
  gLog.clear();
  EXPECT_TRUE(a->Unload());
  EXPECT_FALSE(b->IsLoaded());
  EXPECT_EQ(gLog, (std::vector<std::string>{"frmA_QueryUnload(1)", "frmB_QueryUnload(5)", "frmB_Unload",
                                            "frmA_Unload"}));
  Flush();
}

TEST(FormsLifecycle, AnOwnerDeletedOutrightLeavesItsOwnedFormsUsable) {
  auto* a = new frmA;  // not through the layer: its owner deletes it
  auto* b = forms::New<frmB>();
  a->Show();
  b->Show(forms::vbModeless, a);
  delete a;  // takes b's window with it
  EXPECT_EQ(b->Owner(), nullptr);
  EXPECT_EQ(b->Window(), nullptr);
  EXPECT_FALSE(b->Visible());
  b->SetCaption("x");
  EXPECT_TRUE(b->Unload());
  Flush();
}

TEST(FormsLifecycle, TwipsPlacement) {
  auto* a = forms::New<frmA>();
  a->Load();
  a->Move(1500, 750, 4500, 3000);
  EXPECT_EQ(a->Window()->width(), 300);
  EXPECT_EQ(a->Window()->height(), 200);
  EXPECT_DOUBLE_EQ(a->Width(), 4500);
  EXPECT_DOUBLE_EQ(a->Left(), 1500);
  forms::Label l(*a, "Label1");
  l.Move(150, 300, 1500, 450);
  EXPECT_EQ(l.Widget()->geometry(), QRect(10, 20, 100, 30));
  EXPECT_DOUBLE_EQ(l.Top(), 300);
  a->SetScaleMode(forms::vbPixels);
  l.Move(5, 6, 7, 8);
  EXPECT_EQ(l.Widget()->geometry(), QRect(5, 6, 7, 8));
  a->Unload();
  Flush();
}

TEST(FormsLifecycle, ASizeGivenBeforeTheFirstShowIsTheOuterSizeAfterIt) {
  // Each run sizes a new window from what the last one reported, as a
  // program that saves its placement at exit and restores it at start.
  for (int border : {2, 0}) {
    double left = 1500, top = 1200, width = 6555, height = 4500;
    for (int run = 0; run < 4; ++run) {
      auto* a = forms::New<frmA>();
      a->Load();
      a->SetBorderStyle(border);
      a->Move(left, top, width, height);
      a->Show();
      Flush();
      EXPECT_DOUBLE_EQ(a->Width(), 6555) << "border " << border << " run " << run;
      EXPECT_DOUBLE_EQ(a->Height(), 4500) << "border " << border << " run " << run;
      EXPECT_DOUBLE_EQ(a->Left(), 1500) << "border " << border << " run " << run;
      EXPECT_DOUBLE_EQ(a->Top(), 1200) << "border " << border << " run " << run;
      left = a->Left();
      top = a->Top();
      width = a->Width();
      height = a->Height();
      a->Unload();
      Flush();
    }
  }
}

// A window is at least as wide as its title needs, whenever its caption or
// its size changes: a fixed dialog, a sizable window and a caption given
// after the window is shown.
TEST(FormsLifecycle, AWindowIsAtLeastAsWideAsItsTitle) {
  const std::string title = "Bewaren radiodekking in afbeelding?";
  const double need = forms::TitleBarWidth(title) * forms::kTwipsPerPixel;
  EXPECT_EQ(forms::TitleBarWidth(""), 0);
  EXPECT_GT(forms::TitleBarWidth(title), forms::TitleBarWidth("Kort"));
  for (int border : {3, 2}) {
    for (bool captionFirst : {true, false}) {
      SCOPED_TRACE("border " + std::to_string(border) + (captionFirst ? ", caption first" : ", caption after show"));
      auto* a = forms::New<frmA>();
      a->SetBorderStyle(border);
      if (captionFirst) a->SetCaption(title);
      a->Move(0, 0, 750, 1500);
      a->Show();
      if (!captionFirst) a->SetCaption(title);
      Flush();
      EXPECT_GE(a->Width(), need);
      EXPECT_DOUBLE_EQ(a->Height(), 1500);
      // Code that sizes it narrower again gets the title's width.
      a->SetWidth(750);
      EXPECT_GE(a->Width(), need);
      a->Unload();
      Flush();
    }
  }
  // A window without a title bar keeps the width given.
  auto* bare = forms::New<frmA>();
  bare->SetBorderStyle(0);
  bare->SetCaption(title);
  bare->Move(0, 0, 750, 1500);
  bare->Show();
  Flush();
  EXPECT_DOUBLE_EQ(bare->Width(), 750);
  bare->Unload();
  Flush();
}

// The title rule holds the whole caption under a window manager that draws
// titles bold in a wide sans font of its own (8 points at 96 dpi, about 11
// pixels, with a window icon and three buttons on the bar: some 80 pixels
// beside the text), and never gives less than the program's own title-bar
// font with the decoration beside it.
TEST(FormsTitleRule, ATitleFitsInABoldWindowManagerFont) {
  QFont managerFont(QStringLiteral("DejaVu Sans"));
  managerFont.setPixelSize(11);
  managerFont.setBold(true);
  const QFontMetrics manager(managerFont);
  const QFontMetrics plain(QApplication::font("QMdiSubWindowTitleBar"));
  const int managerDecoration = 80;
  EXPECT_TRUE(forms::TitleMeasureFont().bold());
  EXPECT_GE(forms::TitleMeasureFont().pixelSize(), forms::kTitleFontMinPixels);
  for (const char* title :
       {"Bewaren dekking in afbeelding?", "Bewaren rasters in afbeelding?",
        "Bewaren gecombineerde dekking in afbeelding?", "Bewaren Legenda verbindingen in afbeelding?",
        "Bewaren interferentie dekking in afbeelding?", "Draaien/Uitrekken (in nieuwe afbeelding)", "OK", "Wmmmmmmmmm"}) {
    SCOPED_TRACE(title);
    const QString t = QString::fromUtf8(title);
    const int need = forms::TitleBarWidth(title);
    EXPECT_GE(need, manager.horizontalAdvance(t) + managerDecoration);
    EXPECT_GE(need, plain.horizontalAdvance(t) + forms::kTitleBarDecoration);
    // A margin that grows with the title: a title one tenth longer still fits.
    EXPECT_GE(need, manager.horizontalAdvance(t) * 11 / 10 + managerDecoration);
  }
}

// A picture kept clear of the controls: the first free place from the top
// right, a gap from every control and edge, nothing when there is no room.
TEST(FormsFreeSpot, FindsTheFirstPlaceClearOfTheControls) {
  struct Case {
    const char* what;
    QSize area;
    std::vector<QRect> taken;
    std::optional<QPoint> spot;
  };
  const QSize icon(16, 16);
  const int gap = 4;
  const Case cases[] = {
      {"empty area: the top right corner", QSize(100, 80), {}, QPoint(80, 4)},
      {"a caption in the corner: left of it",
       QSize(100, 80),
       {QRect(70, 0, 30, 20)},
       QPoint(70 - gap - 16, 4)},
      {"a row full across: below it",
       QSize(100, 80),
       {QRect(0, 0, 100, 20)},
       QPoint(80, 20 + gap)},
      {"two controls in the row: the gap between them",
       QSize(100, 80),
       {QRect(0, 0, 40, 40), QRect(70, 0, 30, 40)},
       QPoint(70 - gap - 16, 4)},
      {"a gap too narrow is passed over",
       QSize(100, 80),
       {QRect(0, 0, 40, 30), QRect(62, 0, 38, 30)},
       QPoint(80, 30 + gap)},
      {"no room at all", QSize(100, 80), {QRect(0, 0, 100, 80)}, std::nullopt},
      {"an area smaller than the picture", QSize(20, 20), {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<QPoint> spot = forms::FreeSpot(c.area, c.taken, icon, gap);
    EXPECT_EQ(spot, c.spot);
    if (!spot) continue;
    const QRect placed(*spot, icon);
    EXPECT_TRUE(QRect(QPoint(0, 0), c.area).contains(placed));
    for (const QRect& r : c.taken) EXPECT_FALSE(r.intersects(placed.adjusted(-gap, -gap, gap, gap)));
  }
}

// A form's background picture at the top left, or clear of its controls
// where it has room; the place follows the window's size and its controls.
TEST(FormsFreeSpot, AFormsPictureGoesClearOfItsControls) {
  auto* a = forms::New<frmA>();
  a->SetBorderStyle(2);
  a->Load();
  forms::Label caption{*a, "Label1"};
  caption.Move(0, 0, 4500, 300);  // 300 x 20 pixels across the top left
  caption.SetCaption("Opties");
  QImage icon(16, 16, QImage::Format_ARGB32);
  icon.fill(Qt::green);
  a->Show();
  a->SetClientSize(6000, 3000);  // 400 x 200 pixels
  Flush();
  a->SetPicture(icon);
  EXPECT_EQ(a->PictureRect(), QRect(0, 0, 16, 16));
  a->SetPicture(icon, forms::Form::PicturePlace::ClearOfControls);
  EXPECT_EQ(a->PictureRect(), QRect(400 - 4 - 16, 4, 16, 16));
  a->SetClientSize(4500, 3000);  // the caption spans the whole width now
  Flush();
  EXPECT_EQ(a->PictureRect(), QRect(300 - 4 - 16, 24, 16, 16));
  const QImage shown = a->ClientWidget()->grab().toImage();
  EXPECT_EQ(shown.pixelColor(300 - 4 - 8, 24 + 8), QColor(Qt::green));
  // A frame over all the rest: the picture goes into its empty room, clear
  // of its caption, its border and the controls in it.
  forms::Frame frame{*a, "Frame1"};
  frame.SetCaption("Route");
  frame.Move(0, 300, 4500, 2700);
  forms::Label inside{frame, "Label2"};
  inside.Move(0, 0, 4500, 600);  // across the frame's top
  inside.SetCaption("Routebestand");
  const QRect placed = a->PictureRect();
  const QRect frameRect = frame.Widget()->geometry();
  const QRect room = static_cast<QWidget*>(frame.Widget())->contentsRect().translated(frameRect.topLeft());
  EXPECT_TRUE(room.contains(placed)) << placed.x() << "," << placed.y() << " in " << room.x() << "," << room.y()
                                     << " " << room.width() << "x" << room.height() << " of the client "
                                     << a->ClientWidget()->width() << "x" << a->ClientWidget()->height();
  EXPECT_FALSE(caption.Widget()->geometry().intersects(placed));
  EXPECT_FALSE(QRect(inside.Widget()->mapTo(a->ClientWidget(), QPoint(0, 0)), inside.Widget()->size()).intersects(placed));
  a->SetPicture(QImage());
  EXPECT_TRUE(a->PictureRect().isNull());
  a->Unload();
  Flush();
}

// SetClientSize gives the inside size below the menu bar, whatever frame
// the window has; Width and Height stay the outer size.
TEST(FormsLifecycle, AClientSizeIsTheInsideBelowTheMenuBar) {
  class frmMenu : public forms::Form {
   public:
    frmMenu() : Form("frmMenu") {}
    forms::Menu mnuEdit{*this, "mnuEdit", "&Aanpassen"};
    forms::Menu mnuCopy{mnuEdit, "mnuCopy", "&Kopieren"};
  };
  for (int border : {3, 2}) {
    SCOPED_TRACE("border " + std::to_string(border));
    auto* f = forms::New<frmMenu>();
    f->SetBorderStyle(border);
    f->SetClientSize(6000, 3000);
    f->Show();
    Flush();
    EXPECT_DOUBLE_EQ(f->ScaleWidth(), 6000);
    EXPECT_DOUBLE_EQ(f->ScaleHeight(), 3000);
    EXPECT_GT(f->Height(), 3000 + f->MenuBar()->height() * forms::kTwipsPerPixel - 1);
    f->Unload();
    Flush();
  }
}

class frmEvents : public forms::Form {
 public:
  frmEvents() : Form("frmEvents") {
    Image1.MouseDown = [this](int b, int, double x, double y) {
      log.push_back("Image1_MouseDown(" + std::to_string(b) + "," + std::to_string(int(x)) + "," + std::to_string(int(y)) + ")");
    };
    Image1.Click = [this] { log.push_back("Image1_Click"); };
    Picture1.MouseDown = [this](int, int, double, double) { log.push_back("Picture1_MouseDown"); };
  }
  void Form_Resize() override { ++resizes; }
  void Form_Activate() override { log.push_back("Form_Activate"); }
  void Form_Deactivate() override { log.push_back("Form_Deactivate"); }
  void Form_MouseDown(int b, int, double x, double y) override {
    log.push_back("Form_MouseDown(" + std::to_string(b) + "," + std::to_string(int(x)) + "," + std::to_string(int(y)) + ")");
  }
  forms::PictureBox Picture1{*this, "Picture1"};
  forms::Image Image1{Picture1, "Image1"};
  std::vector<std::string> log;
  int resizes = 0;
};

void Click(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
  QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), b, b, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), b, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

TEST(FormsLifecycle, ResizeActivateAndMouseEvents) {
  auto* f = forms::New<frmEvents>();
  f->Picture1.SetScaleMode(forms::vbPixels);
  f->Picture1.Move(0, 0, 1500, 1500);
  f->Image1.Move(10, 10, 20, 20);
  f->Show();
  EXPECT_EQ(f->log, std::vector<std::string>{"Form_Activate"});
  const int r = f->resizes;
  f->SetWidth(6000);
  EXPECT_GT(f->resizes, r);
  // A click on the image goes to the image only, in the box's units.
  f->log.clear();
  Click(f->Image1.Widget(), QPoint(3, 4), Qt::LeftButton);
  EXPECT_EQ(f->log, (std::vector<std::string>{"Image1_MouseDown(1,3,4)", "Image1_Click"}));
  // A click on the form's free area: the form's handler in twips.
  f->log.clear();
  Click(f->ClientWidget(), QPoint(200, 100), Qt::RightButton);
  EXPECT_EQ(f->log, std::vector<std::string>{"Form_MouseDown(2,3000,1500)"});
  // Another form becomes active.
  auto* g = forms::New<frmEvents>();
  f->log.clear();
  g->Show();
  EXPECT_EQ(f->log, std::vector<std::string>{"Form_Deactivate"});
  g->Unload();
  f->Unload();
  Flush();
}

TEST(FormsLifecycle, AModalDialogGivesTheActivationBackToItsOwner) {
  auto* owner = forms::New<frmEvents>();
  owner->Show();
  struct Case {
    const char* name;
    bool unload;  // else hidden
  };
  for (const Case& c : {Case{"unloaded", true}, Case{"hidden", false}}) {
    auto* d = forms::New<frmEvents>();
    owner->log.clear();
    std::vector<std::string> during;
    QTimer::singleShot(20, [&] {
      // Let the dialog settle first: activation events arrive late.
      for (int i = 0; i < 5; ++i) forms::DoEvents();
      during = owner->log;
      if (c.unload) d->Unload();
      else d->Hide();
    });
    d->Show(forms::vbModal, owner);
    EXPECT_EQ(during, std::vector<std::string>{"Form_Deactivate"}) << c.name;
    Flush();
    EXPECT_EQ(owner->log, (std::vector<std::string>{"Form_Deactivate", "Form_Activate"})) << c.name;
    EXPECT_EQ(forms::Screen::ActiveForm(), owner) << c.name;
    if (!c.unload) d->Unload();
    Flush();
  }
  owner->Unload();
  Flush();
}

TEST(FormsLifecycle, FixedBordersAndCentredStart) {
  auto* a = forms::New<frmA>();
  a->Load();
  a->Move(0, 0, 3000, 1500);
  a->SetBorderStyle(3);  // fixed dialog
  EXPECT_EQ(a->Window()->minimumSize(), QSize(200, 100));
  EXPECT_EQ(a->Window()->maximumSize(), QSize(200, 100));
  a->SetWidth(4500);  // code may still size it
  EXPECT_EQ(a->Window()->width(), 300);
  EXPECT_EQ(a->Window()->maximumWidth(), 300);
  a->SetBorderStyle(2);
  EXPECT_GT(a->Window()->maximumWidth(), 300);
  a->SetStartUpPosition(2);
  a->Show();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_LE((a->Window()->frameGeometry().center() - screen.center()).manhattanLength(), 2);
  a->Unload();
  Flush();
}

// A centred window covers as little as it can of what the user looks at.
TEST(FormsPlacement, ACentredWindowGoesClearOfTheView) {
  const QRect screen(0, 0, 1600, 1000);
  struct Case {
    const char* name;
    QRect centred, view;
    QPoint at;
  } cases[] = {
      {"clear of it already", {500, 20, 600, 200}, {650, 350, 300, 300}, {500, 20}},
      {"no view", {500, 300, 600, 400}, {}, {500, 300}},
      // A 300-pixel map in the middle of a maximised window, a dialog as
      // large as the station editor over it: beside it on the right.
      {"room on the right", {500, 300, 640, 420}, {650, 350, 300, 300}, {950, 300}},
      // No room beside it: on the side where it covers least (31 columns
      // of the map on the right, as far right as the screen goes).
      {"least on the right", {460, 280, 681, 440}, {650, 350, 300, 300}, {919, 280}},
      {"room on the left", {800, 300, 640, 420}, {900, 350, 300, 300}, {260, 300}},
      {"room below", {400, 100, 800, 300}, {0, 50, 1600, 200}, {400, 250}},
      {"room above", {400, 600, 800, 300}, {0, 700, 1600, 300}, {400, 400}},
      // The view takes the whole screen: the window stays where it was.
      {"no better place", {500, 300, 600, 400}, {0, 0, 1600, 1000}, {500, 300}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(forms::PlaceClearOf(screen, c.centred, c.view), c.at) << c.name;
}

TEST(FormsPlacement, ACentredWindowShownKeepsClearOfTheAreaGiven) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect view(screen.center() - QPoint(50, 50), QSize(100, 100));
  auto* a = forms::New<frmA>();
  a->Load();
  a->Move(0, 0, 3000, 1500);  // 200 x 100 pixels
  a->SetStartUpPosition(2);
  {
    ksv::SeamGuard keep(forms::SetCentredWindowsKeepClear, std::function<QRect()>([view] { return view; }));
    a->Show();
    EXPECT_FALSE(a->Window()->frameGeometry().intersects(view));
    EXPECT_TRUE(screen.contains(a->Window()->frameGeometry()));
  }
  a->Unload();
  Flush();
}

// --- modal loops and the timer ---------------------------------------------------

class frmTimer : public forms::Form {
 public:
  frmTimer() : Form("frmTimer") {
    Timer1.Tick = [this] { Timer1_Timer(); };
  }
  forms::Timer Timer1{*this, "Timer1"};
  void Timer1_Timer() {
    ++ticks;
    if (inside) ++reentries;
    inside = true;
    if (nestedFire) Timer1.Fire();  // falls due while this tick runs
    if (yieldInTick) {
      // A long step that yields: further ticks must not start inside.
      QElapsedTimer t;
      t.start();
      while (t.elapsed() < 60) forms::DoEvents();
    }
    inside = false;
    if (onTick) onTick(ticks);
  }
  int ticks = 0;
  int reentries = 0;
  bool inside = false;
  bool nestedFire = false;
  bool yieldInTick = false;
  std::function<void(int)> onTick;
};

class frmDialog : public forms::Form {
 public:
  frmDialog() : Form("frmDialog") {
    Command1.SetCancel(true);
    Command1.Click = [this] { Command1_Click(); };
  }
  forms::CommandButton Command1{*this, "Command1"};
  void Command1_Click() { Unload(); }
};

TEST(FormsTimer, TicksInsideAModalDialogAndNeverInsideItself) {
  auto* t = forms::New<frmTimer>();
  t->Load();
  auto* d = forms::New<frmDialog>();
  t->onTick = [d](int n) {
    if (n == 5 && d->IsLoaded()) d->Command1.SetValue(true);  // closes the dialog
  };
  t->Timer1.SetInterval(5);
  d->Show(forms::vbModal, t);  // returns when the timer has closed it
  EXPECT_GE(t->ticks, 5);
  EXPECT_FALSE(d->IsLoaded());
  EXPECT_EQ(t->reentries, 0);
  t->onTick = nullptr;
  // A handler that yields for longer than the interval: no tick starts
  // inside it.
  t->yieldInTick = true;
  const int before = t->ticks;
  ASSERT_TRUE(WaitFor([&] { return t->ticks >= before + 3; }));
  EXPECT_EQ(t->reentries, 0);
  t->yieldInTick = false;
  // A tick that falls due inside a tick is skipped.
  t->Timer1.SetEnabled(false);
  t->nestedFire = true;
  const int n = t->ticks;
  t->Timer1.Fire();
  EXPECT_EQ(t->ticks, n + 1);
  EXPECT_EQ(t->reentries, 0);
  t->Unload();
  Flush();
}

TEST(FormsTimer, UnloadStopsTheFormsTimers) {
  auto* t = forms::New<frmTimer>();
  t->Load();
  t->Timer1.SetInterval(1);
  ASSERT_TRUE(WaitFor([&] { return t->ticks > 0; }));
  t->Unload();
  EXPECT_FALSE(t->Timer1.Enabled());
  Flush();
}

TEST(FormsTimer, DisabledOrZeroIntervalDoesNotTick) {
  auto* t = forms::New<frmTimer>();
  t->Load();
  t->Timer1.SetInterval(0);
  for (int i = 0; i < 20; ++i) forms::DoEvents();
  EXPECT_EQ(t->ticks, 0);
  t->Timer1.SetEnabled(false);
  t->Timer1.SetInterval(1);
  QElapsedTimer e;
  e.start();
  while (e.elapsed() < 20) forms::DoEvents();
  EXPECT_EQ(t->ticks, 0);
  t->Unload();
  Flush();
}

// --- keys ------------------------------------------------------------------------

class frmKeys : public forms::Form {
 public:
  frmKeys() : Form("frmKeys") {
    Text1.KeyDown = [this](int& k, int) { log.push_back("Text1_KeyDown(" + std::to_string(k) + ")"); };
    Text1.KeyPress = [this](int& a) { log.push_back("Text1_KeyPress(" + std::to_string(a) + ")"); };
    Command2.SetCancel(true);
    Command2.Click = [this] { log.push_back("Command2_Click"); };
  }
  forms::TextBox Text1{*this, "Text1"};
  forms::CommandButton Command2{*this, "Command2"};
  void Form_KeyDown(int& KeyCode, int Shift) override {
    log.push_back("Form_KeyDown(" + std::to_string(KeyCode) + "," + std::to_string(Shift) + ")");
    if (KeyCode == swallow) KeyCode = 0;
  }
  void Form_KeyPress(int& KeyAscii) override { log.push_back("Form_KeyPress(" + std::to_string(KeyAscii) + ")"); }
  std::vector<std::string> log;
  int swallow = -1;
};

void Key(QWidget* w, int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
}

TEST(FormsKeys, KeyPreviewRunsTheFormFirst) {
  auto* f = forms::New<frmKeys>();
  f->Load();
  Key(f->Text1.Widget(), Qt::Key_A, "a");
  EXPECT_EQ(f->log, (std::vector<std::string>{"Text1_KeyDown(65)", "Text1_KeyPress(97)"}));
  f->log.clear();
  f->SetKeyPreview(true);
  Key(f->Text1.Widget(), Qt::Key_S, "S", Qt::ShiftModifier);
  EXPECT_EQ(f->log, (std::vector<std::string>{"Form_KeyDown(83,1)", "Text1_KeyDown(83)", "Form_KeyPress(83)",
                                              "Text1_KeyPress(83)"}));
  f->log.clear();
  f->swallow = forms::vbKeySpace;
  Key(f->Text1.Widget(), Qt::Key_Space, " ");
  EXPECT_EQ(f->log, (std::vector<std::string>{"Form_KeyDown(32,0)"}));
  // Escape presses the Cancel button.
  f->log.clear();
  f->swallow = -1;
  Key(f->Text1.Widget(), Qt::Key_Escape, "\x1b");
  EXPECT_EQ(f->log, (std::vector<std::string>{"Form_KeyDown(27,0)", "Command2_Click"}));
  f->Unload();
  Flush();
}

// A form whose controls log the keys they hear: a picture box on the form,
// one inside a frame, and a text box.
class frmKeyPaths : public forms::Form {
 public:
  frmKeyPaths() : Form("frmKeyPaths") {
    Logged(Picture1, "Picture1");
    Logged(Picture2, "Picture2");
    Logged(Frame1, "Frame1");
    Logged(Text1, "Text1");
  }
  forms::PictureBox Picture1{*this, "Picture1"};
  forms::Frame Frame1{*this, "Frame1"};
  forms::PictureBox Picture2{Frame1, "Picture2"};
  forms::TextBox Text1{*this, "Text1"};
  forms::ComboBox Combo1{*this, "Combo1"};  // editable: an edit part inside
  void Form_KeyDown(int& k, int) override {
    log.push_back("Form_KeyDown(" + std::to_string(k) + ")");
    // As a handler that redraws a window and lets it show does.
    if (runEvents) forms::DoEvents();
  }
  void Form_KeyUp(int& k, int) override { log.push_back("Form_KeyUp(" + std::to_string(k) + ")"); }
  void Form_KeyPress(int& a) override { log.push_back("Form_KeyPress(" + std::to_string(a) + ")"); }
  std::vector<std::string> log;
  bool runEvents = false;

 private:
  void Logged(forms::Control& c, const std::string& name) {
    c.KeyDown = [this, name](int& k, int) { log.push_back(name + "_KeyDown(" + std::to_string(k) + ")"); };
    c.KeyUp = [this, name](int& k, int) { log.push_back(name + "_KeyUp(" + std::to_string(k) + ")"); };
    c.KeyPress = [this, name](int& a) { log.push_back(name + "_KeyPress(" + std::to_string(a) + ")"); };
  }
};

void PressAndRelease(QWidget* w, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

// With KeyPreview the form sees a key once, first, whichever control has it:
// a key the control leaves goes on to the frame around it and to the form's
// window, which no longer show it to the form again. Without KeyPreview
// the form hears what its controls leave, as before.
TEST(FormsKeys, TheFormsPreviewSeesEachKeyOnce) {
  struct Case {
    const char* what;
    bool preview;
    const char* target;  // a control's name, or "" for the form's window
    int key;
    const char* text;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"arrow left by a picture box", true, "Picture1", Qt::Key_Right, "",
       {"Form_KeyDown(39)", "Picture1_KeyDown(39)", "Form_KeyUp(39)", "Picture1_KeyUp(39)"}},
      {"letter left by a picture box", true, "Picture1", Qt::Key_A, "a",
       {"Form_KeyDown(65)", "Picture1_KeyDown(65)", "Form_KeyPress(97)", "Picture1_KeyPress(97)", "Form_KeyUp(65)",
        "Picture1_KeyUp(65)"}},
      {"arrow left by a picture box in a frame", true, "Picture2", Qt::Key_Left, "",
       {"Form_KeyDown(37)", "Picture2_KeyDown(37)", "Frame1_KeyDown(37)", "Form_KeyUp(37)", "Picture2_KeyUp(37)",
        "Frame1_KeyUp(37)"}},
      {"letter a text box takes", true, "Text1", Qt::Key_A, "a",
       {"Form_KeyDown(65)", "Text1_KeyDown(65)", "Form_KeyPress(97)", "Text1_KeyPress(97)", "Form_KeyUp(65)",
        "Text1_KeyUp(65)"}},
      {"arrow on the form's window", true, "", Qt::Key_Right, "", {"Form_KeyDown(39)", "Form_KeyUp(39)"}},
      {"Down the combo box takes from its edit part", true, "Combo1", Qt::Key_Down, "",
       {"Form_KeyDown(40)", "Form_KeyUp(40)"}},
      {"F2 left by a combo box's edit part", true, "Combo1", Qt::Key_F2, "", {"Form_KeyDown(113)", "Form_KeyUp(113)"}},
      {"arrow left by a picture box, no preview", false, "Picture1", Qt::Key_Right, "",
       {"Picture1_KeyDown(39)", "Form_KeyDown(39)", "Picture1_KeyUp(39)", "Form_KeyUp(39)"}},
  };
  auto* f = forms::New<frmKeyPaths>();
  f->Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f->SetKeyPreview(c.preview);
    const std::string target = c.target;
    QWidget* w = target == "Picture1" ? f->Picture1.Widget()
                 : target == "Picture2" ? f->Picture2.Widget()
                 : target == "Text1"    ? f->Text1.Widget()
                 : target == "Combo1"   ? static_cast<QComboBox*>(f->Combo1.Widget())->lineEdit()
                                        : f->Window();
    // Twice: the same key again, made at the same place, is a key of its own.
    for (int round = 0; round < 2; ++round) {
      f->log.clear();
      PressAndRelease(w, c.key, QString::fromLatin1(c.text));
      EXPECT_EQ(f->log, c.heard) << "round " << round;
    }
  }
  f->Unload();
  Flush();
}

// The window system queues a key's press and release (and the next key's)
// as they come; a key handler that runs the event loop has the release, or
// the next key, delivered while its own key is still on its way up to the
// form's window. The form's preview sees each key once all the same.
TEST(FormsKeys, KeysDeliveredWhileAKeyIsHandledArePreviewedOnceEach) {
  struct Case {
    const char* what;
    const char* target;  // the control with the focus, or "" for none
    int keys;            // Right arrows queued at once
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"arrow left by a picture box", "Picture1", 1,
       {"Form_KeyDown(39)", "Form_KeyUp(39)", "Picture1_KeyUp(39)", "Picture1_KeyDown(39)"}},
      {"arrow left by a picture box in a frame", "Picture2", 1,
       {"Form_KeyDown(39)", "Form_KeyUp(39)", "Picture2_KeyUp(39)", "Frame1_KeyUp(39)", "Picture2_KeyDown(39)",
        "Frame1_KeyDown(39)"}},
      {"two arrows left by a picture box", "Picture1", 2,
       {"Form_KeyDown(39)", "Form_KeyUp(39)", "Picture1_KeyUp(39)", "Form_KeyDown(39)", "Picture1_KeyDown(39)",
        "Form_KeyUp(39)", "Picture1_KeyUp(39)", "Picture1_KeyDown(39)"}},
      {"arrow on the form's window", "", 1, {"Form_KeyDown(39)", "Form_KeyUp(39)"}},
  };
  auto* f = forms::New<frmKeyPaths>();
  f->Load();
  f->Show();
  f->SetKeyPreview(true);
  f->runEvents = true;
  QWindow* window = f->Window()->windowHandle();
  ASSERT_NE(window, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string target = c.target;
    QWidget* w = target == "Picture1" ? f->Picture1.Widget() : target == "Picture2" ? f->Picture2.Widget() : nullptr;
    if (w) {
      w->setFocusPolicy(Qt::StrongFocus);
      w->setFocus();
    } else if (QWidget* focus = f->Window()->focusWidget()) {
      focus->clearFocus();
    }
    Flush();
    ASSERT_EQ(f->Window()->focusWidget(), w);
    f->log.clear();
    for (int k = 0; k < c.keys; ++k) {
      QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
      QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier));
    }
    Flush();
    EXPECT_EQ(f->log, c.heard);
  }
  f->Unload();
  Flush();
}

// A key held down in a text box: the box takes each press (its character),
// and each press, made at the same place and alike but for its time, is
// shown to the form's preview; so is the same key pressed next on the form's
// window (the focus left the box).
TEST(FormsKeys, EveryPressOfAKeyHeldDownInATextBoxIsPreviewed) {
  auto* f = forms::New<frmKeyPaths>();
  f->Load();
  f->SetKeyPreview(true);
  std::optional<QKeyEvent> press;
  const auto pressAt = [&](QWidget* w, int i) {
    press.emplace(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
    press->setTimestamp(1000 + 33 * i);
    QApplication::sendEvent(w, &*press);
  };
  for (int i = 1; i <= 3; ++i) pressAt(f->Text1.Widget(), i);
  const std::vector<std::string> once = {"Form_KeyDown(65)", "Text1_KeyDown(65)", "Form_KeyPress(97)",
                                         "Text1_KeyPress(97)"};
  std::vector<std::string> thrice;
  for (int i = 0; i < 3; ++i) thrice.insert(thrice.end(), once.begin(), once.end());
  EXPECT_EQ(f->log, thrice);
  EXPECT_EQ(f->Text1.Text(), "aaa");
  f->log.clear();
  pressAt(f->Window(), 4);
  EXPECT_EQ(f->log, (std::vector<std::string>{"Form_KeyDown(65)", "Form_KeyPress(97)"}));
  f->Unload();
  Flush();
}

// A key that a frame takes after the control inside it left it ends there:
// the next key, made at the same place and alike in every way (a key held
// down), is shown to the form's preview again.
TEST(FormsKeys, AKeyAFrameTakesLeavesTheNextKeyToThePreview) {
  auto* f = forms::New<frmKeyPaths>();
  f->Load();
  f->SetKeyPreview(true);
  f->Frame1.KeyDown = [f](int& k, int) {
    f->log.push_back("Frame1_KeyDown(" + std::to_string(k) + ")");
    k = 0;
  };
  for (int round = 0; round < 2; ++round) {
    f->log.clear();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(f->Picture2.Widget(), &press);
    EXPECT_EQ(f->log, (std::vector<std::string>{"Form_KeyDown(46)", "Picture2_KeyDown(46)", "Frame1_KeyDown(46)"}))
        << "round " << round;
  }
  f->Unload();
  Flush();
}

TEST(FormsKeys, KeyPressCanReplaceOrDropTheTypedCharacter) {
  auto* f = forms::New<frmKeys>();
  f->Load();
  int changes = 0;
  f->Text1.Change = [&] { ++changes; };
  f->Text1.KeyPress = [](int& a) {
    if (a >= 'a' && a <= 'z') a -= 32;  // upper case
    if (a == '#') a = 0;                // dropped
  };
  Key(f->Text1.Widget(), Qt::Key_Q, "q");
  Key(f->Text1.Widget(), Qt::Key_NumberSign, "#");
  Key(f->Text1.Widget(), Qt::Key_1, "1");
  EXPECT_EQ(f->Text1.Text(), "Q1");
  EXPECT_EQ(changes, 2);
  f->Unload();
  Flush();
}

// Delivers a key's press and release as the window system does: to the
// window, which hands them to the widget with the focus.
void KeyOnWindow(forms::Form& f, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWindow* window = f.Window()->windowHandle();
  ASSERT_NE(window, nullptr);
  QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, mods, text));
  QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, mods, text));
  Flush();
}

// Shown and active, so that keys reach the control with the focus.
void ShowActive(forms::Form& f) {
  f.Show();
  f.Window()->activateWindow();
  ASSERT_TRUE(WaitFor([&] { return f.Window()->isActiveWindow(); }));
}

// Option buttons in a frame, one on the form, and a text box.
class frmOptions : public forms::Form {
 public:
  frmOptions() : Form("frmOptions") {
    Option1.OnEach([this](forms::OptionButton& o, int i) {
      o.Move(120, 240 + 360 * i, 2400, 300);
      o.Click = [this, i] { log.push_back("Option1_Click(" + std::to_string(i) + ")"); };
    });
    Frame1.Move(120, 120, 3000, 1800);
    Option2.Move(120, 2040, 2400, 300);
    Option2.Click = [this] { log.push_back("Option2_Click"); };
    Text1.Move(120, 2400, 2400, 300);
  }
  forms::Frame Frame1{*this, "Frame1"};
  forms::ControlArray<forms::OptionButton> Option1{Frame1, "Option1", 4};
  forms::OptionButton Option2{*this, "Option2"};
  forms::TextBox Text1{*this, "Text1"};
  void Form_KeyDown(int& k, int) override {
    log.push_back("Form_KeyDown(" + std::to_string(k) + ")");
    if (k == swallow) k = 0;
  }
  std::vector<std::string> log;
  int swallow = -1;
};

// An arrow key in a group of option buttons chooses the button it moves to
// and raises its Click: Down and Right forwards, Up and Left back, round
// from the end, past disabled and hidden buttons; the option button of
// another container stays chosen. A form that previews keys sees the arrow
// first, once, and may drop it.
TEST(FormsKeys, ArrowKeysChooseInAGroupOfOptionButtons) {
  struct Case {
    const char* what;
    int start;  // the button chosen and with the focus
    std::vector<int> keys;
    int chosen;  // then chosen, and with the focus
    std::vector<std::string> heard;
    bool preview = false;
    int swallow = -1;
    int disabled = -1;
    int hidden = -1;
  };
  const Case cases[] = {
      {"three Downs from the first", 0, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, 3,
       {"Option1_Click(1)", "Option1_Click(2)", "Option1_Click(3)"}},
      {"Down on the last goes round to the first", 3, {Qt::Key_Down}, 0, {"Option1_Click(0)"}},
      {"Up on the first goes round to the last", 0, {Qt::Key_Up}, 3, {"Option1_Click(3)"}},
      {"Right forwards, Left back", 1, {Qt::Key_Right, Qt::Key_Left, Qt::Key_Left}, 0,
       {"Option1_Click(2)", "Option1_Click(1)", "Option1_Click(0)"}},
      {"past a disabled button", 0, {Qt::Key_Down}, 2, {"Option1_Click(2)"}, false, -1, 1},
      {"past a hidden button, back", 3, {Qt::Key_Up}, 1, {"Option1_Click(1)"}, false, -1, -1, 2},
      {"seen by the preview first, once", 0, {Qt::Key_Down}, 1, {"Form_KeyDown(40)", "Option1_Click(1)"}, true},
      {"dropped by the preview", 0, {Qt::Key_Down}, 0, {"Form_KeyDown(40)"}, true, forms::vbKeyDown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* f = forms::New<frmOptions>();
    f->Load();
    f->SetKeyPreview(c.preview);
    f->swallow = c.swallow;
    if (c.disabled >= 0) f->Option1[c.disabled].SetEnabled(false);
    if (c.hidden >= 0) f->Option1[c.hidden].SetVisible(false);
    ShowActive(*f);
    f->Option2.SetValue(true);
    f->Option1[c.start].SetValue(true);
    f->Option1[c.start].SetFocus();
    Flush();
    f->log.clear();
    for (int key : c.keys) KeyOnWindow(*f, key);
    EXPECT_EQ(f->log, c.heard);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f->Option1[i].Value(), i == c.chosen) << "Option1(" << i << ")";
    EXPECT_TRUE(f->Option2.Value());
    EXPECT_EQ(QApplication::focusWidget(), f->Option1[c.chosen].Widget());
    f->Unload();
    Flush();
  }
}

// Tab, Enter on the default button, Escape on the cancel button and typed
// text go on as before beside an option group.
class frmOptionsDialog : public frmOptions {
 public:
  frmOptionsDialog() {
    OKButton.SetDefault(true);
    CancelButton.SetCancel(true);
    OKButton.Click = [this] { log.push_back("OKButton_Click"); };
    CancelButton.Click = [this] { log.push_back("CancelButton_Click"); };
  }
  forms::CommandButton OKButton{*this, "OKButton"};
  forms::CommandButton CancelButton{*this, "CancelButton"};
};

TEST(FormsKeys, TabEnterEscapeAndTypingBesideAnOptionGroup) {
  auto* f = forms::New<frmOptionsDialog>();
  f->Load();
  ShowActive(*f);
  f->Option1[1].SetValue(true);
  f->Option1[1].SetFocus();
  Flush();
  f->log.clear();
  KeyOnWindow(*f, Qt::Key_Return, "\r");
  KeyOnWindow(*f, Qt::Key_Escape, "\x1b");
  EXPECT_EQ(f->log, (std::vector<std::string>{"OKButton_Click", "CancelButton_Click"}));
  EXPECT_TRUE(f->Option1[1].Value());
  // Tab leaves the group.
  f->Option1[3].SetFocus();
  Flush();
  KeyOnWindow(*f, Qt::Key_Tab, "\t");
  EXPECT_EQ(QApplication::focusWidget(), f->Option2.Widget());
  f->Text1.SetFocus();
  Flush();
  KeyOnWindow(*f, Qt::Key_A, "a");
  KeyOnWindow(*f, Qt::Key_B, "b");
  EXPECT_EQ(f->Text1.Text(), "ab");
  f->Unload();
  Flush();
}

// Whether the widget draws the focus mark now: it has the focus and its
// window shows the mark (as after a key, not a click).
bool ShowsFocusMark(QWidget* w) {
  QStyleOption o;
  o.initFrom(w);
  return (o.state & QStyle::State_HasFocus) && (o.state & QStyle::State_KeyboardFocusChange);
}

// The name of the control with the focus, "" for none of the form's.
std::string FocusedName(forms::Form& f) {
  for (forms::Control* c : f.Controls())
    if (c->Widget() && c->Widget() == QApplication::focusWidget())
      return c->Name() + (c->Index() >= 0 ? "(" + std::to_string(c->Index()) + ")" : "");
  return "";
}

// A group of option buttons is one Tab stop: Tab and Shift+Tab enter it at
// its chosen button (the first that can take the focus when none is, or the
// chosen one cannot) and the next Tab leaves it; an arrow then chooses from
// the button chosen. The button reached shows the focus mark. Before, Tab
// stopped at every button and entered the group at its first.
TEST(FormsKeys, AnOptionGroupIsOneTabStopEnteredAtItsChoice) {
  struct Step {
    int key;
    Qt::KeyboardModifiers mods;
    const char* focused;
  };
  struct Case {
    const char* what;
    int chosen;    // Option1's chosen button, -1 for none
    int disabled;  // an Option1 button disabled, -1 for none
    std::vector<Step> steps;  // from the focus on Text1
    int chosenAfter;
  };
  const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier;
  const Case cases[] = {
      {"Tab enters at the chosen button, Down chooses the next after it, Tab leaves", 1, -1,
       {{Qt::Key_Tab, none, "Option1(1)"},
        {Qt::Key_Down, none, "Option1(2)"},
        {Qt::Key_Tab, none, "Option2"},
        {Qt::Key_Tab, none, "Text1"}},
       2},
      {"Shift+Tab enters at the chosen button from after the group", 2, -1,
       {{Qt::Key_Tab, none, "Option1(2)"},
        {Qt::Key_Tab, none, "Option2"},
        {Qt::Key_Backtab, shift, "Option1(2)"},
        {Qt::Key_Backtab, shift, "Text1"}},
       2},
      {"none chosen: the first", -1, -1, {{Qt::Key_Tab, none, "Option1(0)"}}, -1},
      {"the chosen one disabled: the first that can take it", 0, 0, {{Qt::Key_Tab, none, "Option1(1)"}}, 0},
      {"Up wraps from the button entered at", 0, -1,
       {{Qt::Key_Tab, none, "Option1(0)"}, {Qt::Key_Up, none, "Option1(3)"}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* f = forms::New<frmOptions>();
    f->Load();
    f->Option2.SetValue(true);
    if (c.chosen >= 0) f->Option1[c.chosen].SetValue(true);
    if (c.disabled >= 0) f->Option1[c.disabled].SetEnabled(false);
    ShowActive(*f);
    f->Text1.SetFocus();
    Flush();
    for (const Step& s : c.steps) {
      KeyOnWindow(*f, s.key, "\t", s.mods);
      EXPECT_EQ(FocusedName(*f), s.focused) << "after key " << s.key;
      EXPECT_TRUE(ShowsFocusMark(QApplication::focusWidget())) << "after key " << s.key;
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f->Option1[i].Value(), i == c.chosenAfter) << "Option1(" << i << ")";
    EXPECT_TRUE(f->Option2.Value());
    f->Unload();
    Flush();
  }
}

// A window whose first control is an option group opens with the focus on
// the group's chosen button, so that the first arrow chooses from it.
class frmGroupFirst : public forms::Form {
 public:
  frmGroupFirst() : Form("frmGroupFirst") {
    Option1.OnEach([](forms::OptionButton& o, int i) { o.Move(120, 120 + 360 * i, 2400, 300); });
    Text1.Move(120, 1300, 2400, 300);
  }
  forms::ControlArray<forms::OptionButton> Option1{*this, "Option1", 3};
  forms::TextBox Text1{*this, "Text1"};
  void Form_Load() override {
    if (remembered >= 0) Option1[remembered].SetValue(true);
  }
  static inline int remembered = -1;
};

TEST(FormsFocus, AWindowOpensWithTheFocusOnItsGroupsChoice) {
  for (const auto& [remembered, focused, afterDown] :
       std::vector<std::tuple<int, const char*, int>>{{2, "Option1(2)", 0}, {1, "Option1(1)", 2}, {-1, "Option1(0)", 1}}) {
    SCOPED_TRACE(remembered);
    frmGroupFirst::remembered = remembered;
    auto* f = forms::New<frmGroupFirst>();
    ShowActive(*f);
    Flush();
    EXPECT_EQ(FocusedName(*f), focused);
    KeyOnWindow(*f, Qt::Key_Down);
    EXPECT_TRUE(f->Option1[afterDown].Value());
    EXPECT_EQ(FocusedName(*f), "Option1(" + std::to_string(afterDown) + ")");
    f->Unload();
    Flush();
  }
  frmGroupFirst::remembered = -1;
}

// A scroll bar is a Tab stop; the arrows move it by its small change, Page
// Up and Page Down by its large change, Home and End to its ends, each
// raising Change. Left and Up go towards Min, also on a bar that runs
// backwards (Min above Max).
class frmBars : public forms::Form {
 public:
  frmBars() : Form("frmBars") {
    Text1.Move(120, 120, 2400, 300);
    HScroll1.Move(120, 600, 2400, 255);
    VScroll1.Move(2700, 120, 255, 1800);
    HScroll1.Change = [this] { changes.push_back(HScroll1.Value()); };
    VScroll1.Change = [this] { changes.push_back(VScroll1.Value()); };
  }
  forms::TextBox Text1{*this, "Text1"};
  forms::HScrollBar HScroll1{*this, "HScroll1"};
  forms::VScrollBar VScroll1{*this, "VScroll1"};
  std::vector<int> changes;
};

TEST(FormsKeys, AScrollBarIsATabStopAndMovesFromTheKeyboard) {
  struct Case {
    const char* what;
    int tabs;  // from Text1: 1 reaches HScroll1, 2 VScroll1
    int min, max;
    std::vector<int> keys;
    std::vector<int> changes;
  };
  const Case cases[] = {
      {"arrows, pages and ends", 1, 0, 100,
       {Qt::Key_Right, Qt::Key_Left, Qt::Key_Left, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_End,
        Qt::Key_End, Qt::Key_Down, Qt::Key_Up},
       {51, 50, 49, 59, 49, 0, 100, 99}},
      {"a bar that runs backwards", 2, 100, 0,
       {Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End}, {49, 50, 51, 41, 100, 0}},
      {"held at its ends", 1, 45, 55, {Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_End, Qt::Key_Right}, {45, 55}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* f = forms::New<frmBars>();
    f->Load();
    for (forms::ScrollBar* b : {static_cast<forms::ScrollBar*>(&f->HScroll1), static_cast<forms::ScrollBar*>(&f->VScroll1)}) {
      b->SetMin(c.min);
      b->SetMax(c.max);
      b->SetSmallChange(1);
      b->SetLargeChange(10);
      b->SetValue(50);
    }
    ShowActive(*f);
    f->Text1.SetFocus();
    Flush();
    f->changes.clear();
    for (int i = 0; i < c.tabs; ++i) KeyOnWindow(*f, Qt::Key_Tab, "\t");
    EXPECT_EQ(FocusedName(*f), c.tabs == 1 ? "HScroll1" : "VScroll1");
    for (int key : c.keys) KeyOnWindow(*f, key);
    EXPECT_EQ(f->changes, c.changes);
    f->Unload();
    Flush();
  }
}

// A label, a text box in a frame, another on the form and a button.
class frmFocus : public forms::Form {
 public:
  frmFocus() : Form("frmFocus") {
    Label1.Move(120, 120, 1200, 300);
    Frame1.Move(120, 480, 3000, 900);
    Text1.Move(120, 300, 2400, 300);
    Text2.Move(120, 1500, 2400, 300);
    Command1.Move(120, 1920, 1200, 375);
  }
  forms::Label Label1{*this, "Label1"};
  forms::Frame Frame1{*this, "Frame1"};
  forms::TextBox Text1{Frame1, "Text1"};
  forms::TextBox Text2{*this, "Text2"};
  forms::CommandButton Command1{*this, "Command1"};
  QWidget* Named(const std::string& name) {
    for (forms::Control* c : Controls())
      if (c->Name() == name) return c->Widget();
    return Window();
  }
};

// A form's SetFocus gives the focus to its active control: the one that had
// it last, else the first in tab order that can take it; the form's window
// has it only when no control can. Before, the window took it, and the keys
// typed next reached no control.
TEST(FormsFocus, SetFocusGoesToTheActiveControl) {
  // Windows a case opens in front, closed after it.
  static std::vector<forms::FormRef<>> inFront;
  struct Case {
    const char* what;
    std::function<void(frmFocus&)> before;
    const char* focused;  // a control, or "" for the form's window
  };
  const Case cases[] = {
      {"none had it: the first in tab order that can take it", [](frmFocus&) {}, "Text1"},
      {"the one that had it last, after the window took it",
       [](frmFocus& f) {
         f.Text2.SetFocus();
         forms::DoEvents();
         f.Window()->setFocus();
       },
       "Text2"},
      {"the one given it by code last", [](frmFocus& f) { f.Command1.SetFocus(); }, "Command1"},
      {"the box clicked into, after a click on the window's empty area",
       [](frmFocus& f) {
         QWidget* box = f.Text2.Widget();
         queuedinput::QueueClick(box, QPoint(5, box->height() / 2));
         Flush();
         ASSERT_EQ(QApplication::focusWidget(), box);
         QWidget* client = f.ClientWidget();
         queuedinput::QueueClick(client, QPoint(client->width() - 4, client->height() - 4));
         Flush();
         ASSERT_EQ(QApplication::focusWidget(), f.Window());
       },
       "Text2"},
      {"where the window moved it when its box was disabled behind another window",
       [](frmFocus& f) {
         f.Text2.SetFocus();
         Flush();
         auto* other = forms::New<frmFocus>();
         inFront.emplace_back(other);
         ShowActive(*other);
         f.Text2.SetEnabled(false);
         Flush();
       },
       "Command1"},
      {"past a disabled box", [](frmFocus& f) { f.Text1.SetEnabled(false); }, "Text2"},
      {"past a box in a hidden frame", [](frmFocus& f) { f.Frame1.SetVisible(false); }, "Text2"},
      {"the one that had it is disabled now",
       [](frmFocus& f) {
         f.Command1.SetFocus();
         forms::DoEvents();
         f.Command1.SetEnabled(false);
       },
       "Text1"},
      {"no control can take it",
       [](frmFocus& f) {
         f.Text1.SetEnabled(false);
         f.Text2.SetVisible(false);
         f.Command1.SetEnabled(false);
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* f = forms::New<frmFocus>();
    f->Load();
    ShowActive(*f);
    c.before(*f);
    f->SetFocus();
    Flush();
    QWidget* want = f->Named(c.focused);
    EXPECT_EQ(f->Window()->focusWidget(), want);
    EXPECT_EQ(QApplication::focusWidget(), want);
    f->Unload();
    for (forms::FormRef<>& other : inFront)
      if (other.Loaded()) other->Unload();
    inFront.clear();
    Flush();
  }
}

// A form that takes the focus back on a key (as the radio link window does
// on every Ctrl key) leaves it with the box clicked into: Ctrl+A selects the
// box's text, and what is typed next replaces it.
class frmTakesFocusBack : public frmFocus {
 public:
  frmTakesFocusBack() { SetKeyPreview(true); }
  void Form_KeyDown(int&, int Shift) override {
    if (Shift == forms::vbCtrlMask) SetFocus();
  }
};

TEST(FormsFocus, TypingAfterAKeyThatGivesTheFormTheFocusReachesTheBox) {
  auto* f = forms::New<frmTakesFocusBack>();
  f->Load();
  ShowActive(*f);
  f->Text2.SetText("10");
  QWidget* box = f->Text2.Widget();
  queuedinput::QueueClick(box, QPoint(5, box->height() / 2));
  Flush();
  ASSERT_EQ(QApplication::focusWidget(), box);
  KeyOnWindow(*f, Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
  KeyOnWindow(*f, Qt::Key_4, "4");
  KeyOnWindow(*f, Qt::Key_5, "5");
  EXPECT_EQ(f->Text2.Text(), "45");
  KeyOnWindow(*f, Qt::Key_Backspace, "\b");
  EXPECT_EQ(f->Text2.Text(), "4");
  EXPECT_EQ(QApplication::focusWidget(), box);
  f->Unload();
  Flush();
}

// --- menus -------------------------------------------------------------------------

class frmMenus : public forms::Form {
 public:
  frmMenus() : Form("frmMenus") {
    mnuFile.Click = [this] { log.push_back("mnuFile_Click"); };
    mnuFileOpen.Click = [this] { log.push_back("mnuFileOpen_Click"); };
    mnuRecent.OnEach([this](forms::Menu& m, int i) {
      m.Click = [this, i] { log.push_back("mnuRecent_Click(" + std::to_string(i) + ")"); };
    });
    mnuStop.Click = [this] { log.push_back("mnuStop_Click"); };
  }
  forms::Menu mnuFile{*this, "mnuFile", "&Bestand"};
  forms::Menu mnuFileOpen{mnuFile, "mnuFileOpen", "&Open..."};
  forms::ControlArray<forms::Menu> mnuRecent{mnuFile, "mnuRecent"};
  forms::Menu mnuSep{mnuFile, "mnuSep", "-"};
  forms::Menu mnuFileExit{mnuFile, "mnuFileExit", "&Einde"};
  forms::Menu mnuStop{*this, "mnuStop", "Stop"};
  std::vector<std::string> log;
};

TEST(FormsMenus, ItemsArraysCommandItemAndOpenedEvent) {
  auto* f = forms::New<frmMenus>();
  f->Load();
  f->mnuRecent[0].SetCaption("&1 a.net");
  f->mnuRecent.Load(2).SetCaption("&3 c.net");
  f->mnuRecent.Load(1).SetCaption("&2 b.net");
  std::vector<std::string> texts;
  for (QAction* a : f->mnuFile.DropDown()->actions()) texts.push_back(a->isSeparator() ? "-" : a->text().toStdString());
  EXPECT_EQ(texts, (std::vector<std::string>{"&Open...", "&1 a.net", "&2 b.net", "&3 c.net", "-", "&Einde"}));
  // Menu bar: the drop-down menu and the command item.
  const auto bar = f->MenuBar()->actions();
  ASSERT_EQ(bar.size(), 2);
  EXPECT_EQ(bar[1]->text().toStdString(), "Stop");
  bar[1]->trigger();
  f->mnuRecent[1].Action()->trigger();
  emit f->mnuFile.DropDown()->aboutToShow();
  EXPECT_EQ(f->log, (std::vector<std::string>{"mnuStop_Click", "mnuRecent_Click(1)", "mnuFile_Click"}));
  f->mnuFileOpen.SetChecked(true);
  EXPECT_TRUE(f->mnuFileOpen.Action()->isChecked());
  f->mnuStop.SetEnabled(false);
  EXPECT_FALSE(bar[1]->isEnabled());
  // Items of a disabled menu do nothing, also through their shortcuts.
  f->mnuFileOpen.SetShortcut("Ctrl+O");
  EXPECT_EQ(f->mnuFileOpen.Shortcut(), "Ctrl+O");
  f->log.clear();
  f->mnuFile.SetEnabled(false);
  f->mnuFileOpen.Action()->trigger();
  EXPECT_TRUE(f->log.empty());
  f->mnuFile.SetEnabled(true);
  f->mnuFileOpen.Action()->trigger();
  EXPECT_EQ(f->log, std::vector<std::string>{"mnuFileOpen_Click"});
  f->mnuRecent.Unload(1);
  EXPECT_EQ(f->mnuFile.DropDown()->actions().size(), 5);
  f->Unload();
  Flush();
}

// --- MDI ----------------------------------------------------------------------------

class frmMain : public forms::MDIForm {
 public:
  frmMain() : MDIForm("frmMain") {
    Picture1.SetAlign(forms::vbAlignTop);
    Picture1.SetScaleMode(forms::vbPixels);
    Picture1.SetHeight(26 * 15);
    Picture2.SetAlign(forms::vbAlignBottom);
    Picture2.SetHeight(300);
  }
  forms::PictureBox Picture1{*this, "Picture1"};
  forms::PictureBox Picture2{*this, "Picture2"};
  void MDIForm_QueryUnload(int&, int mode) override { gLog.push_back("frmMain_QueryUnload(" + std::to_string(mode) + ")"); }
  void MDIForm_Unload(int&) override { gLog.push_back("frmMain_Unload"); }
};

class frmPic : public forms::Form {
 public:
  frmPic() : Form("frmPic") { SetMDIChild(true); }
  void Form_QueryUnload(int& Cancel, int mode) override {
    gLog.push_back("frmPic_QueryUnload(" + std::to_string(mode) + ")");
    Cancel = cancel;
  }
  void Form_Unload(int&) override { gLog.push_back("frmPic_Unload"); }
  int cancel = 0;
};

// A child window with a text box.
class frmChildBox : public forms::Form {
 public:
  frmChildBox() : Form("frmChildBox") { SetMDIChild(true); }
  forms::TextBox Text1{*this, "Text1"};
};

// An MDI parent's SetFocus goes to its active child window (that child's
// active control); without one its own window has it, not its toolbar. A
// child's SetFocus makes its window the active one of the area.
TEST(FormsFocus, AnMdiParentHandsTheFocusToItsActiveChild) {
  auto* m = forms::New<frmMain>();
  ShowActive(*m);
  m->SetFocus();
  Flush();
  EXPECT_EQ(QApplication::focusWidget(), m->Window());
  auto* first = forms::New<frmChildBox>();
  first->Show();
  auto* second = forms::New<frmChildBox>();
  second->Show();
  Flush();
  first->SetFocus();
  Flush();
  EXPECT_EQ(m->Area()->activeSubWindow(), first->SubWindow());
  EXPECT_EQ(QApplication::focusWidget(), first->Text1.Widget());
  second->Text1.SetFocus();
  Flush();
  m->SetFocus();
  Flush();
  EXPECT_EQ(m->Area()->activeSubWindow(), second->SubWindow());
  EXPECT_EQ(QApplication::focusWidget(), second->Text1.Widget());
  m->Unload();
  Flush();
}

// The parent's SetFocus hands the focus only to a child that is shown and
// not minimised; else the parent's window keeps it, and what is typed goes
// into no hidden box.
TEST(FormsFocus, AnMdiParentKeepsTheFocusWhenItsActiveChildIsHiddenOrMinimised) {
  for (const bool minimise : {false, true}) {
    SCOPED_TRACE(minimise ? "minimised" : "hidden");
    auto* m = forms::New<frmMain>();
    ShowActive(*m);
    auto* a = forms::New<frmChildBox>();
    a->Show();
    auto* b = forms::New<frmChildBox>();
    b->Show();
    Flush();
    b->SetFocus();
    Flush();
    ASSERT_EQ(QApplication::focusWidget(), b->Text1.Widget());
    if (minimise)
      b->SetWindowState(forms::vbMinimized);
    else
      b->Hide();
    Flush();
    m->SetFocus();
    Flush();
    KeyOnWindow(*m, Qt::Key_X, "x");
    EXPECT_EQ(b->Text1.Text(), "");
    EXPECT_EQ(a->Text1.Text(), "");
    QWidget* fw = QApplication::focusWidget();
    EXPECT_FALSE(fw && b->Window()->isAncestorOf(fw));
    m->Unload();
    Flush();
  }
}

// A child window that hears its keys itself, as a picture window does.
class frmChildKeys : public frmChildBox {
 public:
  void Form_KeyDown(int& KeyCode, int Shift) override {
    heard.push_back(std::to_string(KeyCode) + "/" + std::to_string(Shift));
  }
  std::vector<std::string> heard;
};

// The active child minimised by its title button keeps the keys, as the
// active window of the area: they reach the form itself (its Form_KeyDown),
// not the box hidden with it; also when the parent's own window has the
// focus. Before, they reached nothing until a click.
TEST(FormsKeys, AMinimisedActiveChildHearsTheKeys) {
  for (const bool parentFocused : {false, true}) {
    SCOPED_TRACE(parentFocused ? "the parent given the focus" : "as minimised");
    auto* m = forms::New<frmMain>();
    ShowActive(*m);
    auto* a = forms::New<frmChildKeys>();
    a->Show();
    auto* b = forms::New<frmChildKeys>();
    b->Show();
    Flush();
    a->SubWindow()->showMinimized();
    b->SetFocus();
    Flush();
    b->SubWindow()->showMinimized();
    Flush();
    ASSERT_EQ(m->ActiveForm(), b);
    if (parentFocused) {
      m->SetFocus();
      Flush();
    }
    KeyOnWindow(*m, Qt::Key_1, "1", Qt::ControlModifier);
    KeyOnWindow(*m, Qt::Key_Right);
    KeyOnWindow(*m, Qt::Key_X, "x");
    EXPECT_EQ(b->heard, (std::vector<std::string>{"49/2", "39/0", "88/0"}));
    EXPECT_TRUE(a->heard.empty());
    EXPECT_EQ(b->Text1.Text(), "");
    m->Unload();
    Flush();
  }
}

std::vector<QRect> Geometries(const std::vector<forms::Form*>& v) {
  std::vector<QRect> out;
  for (auto* f : v) out.push_back(f->SubWindow()->geometry());
  return out;
}

TEST(FormsMdi, AChildKeepsItsSizeInsideTheFrameAndTitleBarOfItsSubWindow) {
  auto* m = forms::New<frmMain>();
  m->Show();
  m->Window()->resize(900, 600);
  forms::DoEvents();
  auto* p = forms::New<frmPic>();
  const QSize before = p->Window()->size();
  ASSERT_GT(before.width(), 100);
  p->Show();
  forms::DoEvents();
  // Never collapsed to a bare title bar: the form is as large as before, and
  // the sub-window adds its frame around it and its title bar above it.
  EXPECT_EQ(p->Window()->size(), before);
  const QRect inner = p->Window()->geometry();
  const QSize outer = p->SubWindow()->size();
  EXPECT_GT(inner.top(), inner.left());
  EXPECT_EQ(outer.width(), before.width() + 2 * inner.left());
  EXPECT_GT(outer.height(), before.height() + inner.left());
  EXPECT_TRUE(m->Unload(forms::vbFormControlMenu));
  Flush();
}

// A small picture opens in a child window wide enough for its title.
TEST(FormsMdi, AChildWindowIsAtLeastAsWideAsItsTitle) {
  auto* m = forms::New<frmMain>();
  m->Show();
  m->Window()->resize(900, 600);
  forms::DoEvents();
  auto* p = forms::New<frmPic>();
  p->SetCaption("Afb3D1.bmp - 50 x 50 beeldpunten");
  p->Move(0, 0, 750, 750);
  p->Show();
  forms::DoEvents();
  EXPECT_GE(p->SubWindow()->width(), forms::TitleBarWidth(p->Caption()));
  p->SetWidth(750);
  EXPECT_GE(p->SubWindow()->width(), forms::TitleBarWidth(p->Caption()));
  EXPECT_TRUE(m->Unload(forms::vbFormControlMenu));
  Flush();
}

TEST(FormsMdi, ChildrenLayoutsAndClosing) {
  auto* m = forms::New<frmMain>();
  m->Show();
  m->Window()->resize(900, 600);
  forms::DoEvents();
  // Toolbar on top, status bar at the bottom, client area between.
  const QRect client = m->ClientWidget()->rect();
  EXPECT_EQ(m->Picture1.Widget()->geometry(), QRect(0, 0, client.width(), 26));
  EXPECT_EQ(m->Picture2.Widget()->geometry(), QRect(0, client.height() - 20, client.width(), 20));
  EXPECT_EQ(m->Area()->geometry(), QRect(0, 26, client.width(), client.height() - 46));

  std::vector<forms::Form*> kids;
  for (int i = 0; i < 3; ++i) {
    auto* p = forms::New<frmPic>();
    p->Show();
    kids.push_back(p);
  }
  EXPECT_EQ(m->Children().size(), 3u);
  EXPECT_EQ(m->ActiveForm(), kids[2]);

  m->Arrange(forms::vbTileHorizontal);
  const auto h = Geometries(kids);
  m->Arrange(forms::vbTileVertical);
  const auto v = Geometries(kids);
  m->Arrange(forms::vbCascade);
  const auto c = Geometries(kids);
  const QRect area = m->Area()->viewport()->rect();
  // Horizontal tiling: full-width strips one above the other.
  std::set<int> tops, lefts;
  for (const auto& r : h) {
    EXPECT_EQ(r.width(), area.width());
    tops.insert(r.top());
  }
  EXPECT_EQ(tops.size(), 3u);
  // Vertical tiling: full-height columns side by side.
  for (const auto& r : v) {
    EXPECT_EQ(r.height(), area.height());
    lefts.insert(r.left());
  }
  EXPECT_EQ(lefts.size(), 3u);
  // Cascade: each window further right and down, all the same size.
  std::set<std::pair<int, int>> corners;
  for (const auto& r : c) {
    EXPECT_EQ(r.size(), c[0].size());
    corners.insert({r.left(), r.top()});
  }
  EXPECT_EQ(corners.size(), 3u);
  EXPECT_NE(h, v);
  EXPECT_NE(v, c);

  // The user closing one child window unloads that child.
  auto* extra = forms::New<frmPic>();
  extra->Show();
  gLog.clear();
  extra->SubWindow()->close();
  EXPECT_FALSE(extra->IsLoaded());
  EXPECT_EQ(gLog, (std::vector<std::string>{"frmPic_QueryUnload(0)", "frmPic_Unload"}));
  EXPECT_EQ(m->Children().size(), 3u);

  // Closing the parent asks every child first; one child can refuse.
  static_cast<frmPic*>(kids[1])->cancel = 1;
  gLog.clear();
  EXPECT_FALSE(m->Unload(forms::vbFormControlMenu));
  EXPECT_TRUE(m->IsLoaded());
  EXPECT_TRUE(kids[0]->IsLoaded());
  static_cast<frmPic*>(kids[1])->cancel = 0;
  gLog.clear();
  EXPECT_TRUE(m->Unload(forms::vbFormControlMenu));
  EXPECT_EQ(gLog, (std::vector<std::string>{"frmMain_QueryUnload(0)", "frmPic_QueryUnload(4)", "frmPic_QueryUnload(4)",
                                            "frmPic_QueryUnload(4)", "frmPic_Unload", "frmPic_Unload",
                                            "frmPic_Unload", "frmMain_Unload"}));
  for (auto* k : kids) EXPECT_FALSE(k->IsLoaded());
  Flush();
}

}  // namespace
