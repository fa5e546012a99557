// The picture window offscreen: opening, laying out, saving with companions and
// opening again, the output choice, the cursor read-out and navigation.
#include <FreeImage.h>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>

#include "core/forms/pictures.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "forms/formcheck.h"
#include "network/model.h"
#include "platform/codepage.h"
#include "core/picfiles.h"
#include "core/postext.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/forms.h"
#include "picture/companions.h"
#include "picture/forms/frmKeep.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/seams.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"
#include "common/captured_output.h"
#include "forms/platformnotes.h"
#include "qt_app.h"
#include "temp_dir.h"

using picture::PicGeo;

namespace {

// Message boxes answered from a queue (Yes when it is empty); every text kept.
struct Answers {
  std::deque<int> queue;
  std::vector<std::string> asked;
};
Answers* gAnswers = nullptr;

class PicWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    windows_.emplace(SetPictureWindowSeams, PicWindowSeams());
    gAnswers = &answers_;
    UiSeams ui = CurrentUiSeams();
    ui.msgBox = [](const std::string& text, int, const std::string&) {
      gAnswers->asked.push_back(text);
      if (gAnswers->queue.empty()) return static_cast<int>(vbYes);
      const int a = gAnswers->queue.front();
      gAnswers->queue.pop_front();
      return a;
    };
    ui_.emplace(SetUiSeams, ui);
    PictureFormsSeams s;
    s.showPngOptions = [] {};
    seams_ = std::make_unique<ksv::SeamGuard<PictureFormsSeams>>(SetPictureFormsSeams, s);
    picture::PictureSeams ps;
    ps.findGeotifcp = [] { return std::string(); };
    pictureSeams_ = std::make_unique<ksv::SeamGuard<picture::PictureSeams>>(picture::SetPictureSeams, ps);
    gBusy = 0;
    gCursorLabel = 0;
    gKeepChoice = 0;
    gNoKeepQuestion = false;
  }
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
    gBusy = 0;  // a window refuses to close while a task runs
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
    ui_.reset();
    windows_.reset();
    gAnswers = nullptr;
    gBusy = 0;
    gPic = nullptr;
  }

  // A new 200 x 100 map window drawn with a few colours, corners 4..6 E, 52..51 N.
  frmPic* MapWindow() {
    frmPic* w = OpenPicWindow("", -1, false);
    w->Move(0, 0, 4000 * 15 / 15, 3000);
    w->Picture1.Move(0, 0, 200, 100);
    w->Picture1.SetVisible(true);
    w->Picture1.Line(0, 0, 199, 99, forms::RGB(200, 30, 30), "BF");
    w->Picture1.Line(20, 20, 80, 60, forms::RGB(30, 160, 30), "BF");
    w->PicSet();
    w->SetGeo({1, {4, 6, 6, 4}, {52, 52, 51, 51}});
    w->Source = "noord.map";
    w->Mapmode = 3;
    w->hmax = 321;
    w->ObjDrive = "c:\\obj";
    picture::gSigHeader = {};
    picture::gSigHeader.LevelUnit = 1;
    picture::gSigHeader.RefLevel = 20;
    picture::gSigHeader.GridW = 19;
    picture::gSigHeader.GridH = 9;
    picture::gSigHeader.CellSize = 10;
    picture::SigGrid g(19, 9, picture::kSigUnreached);
    g.Set(5, 5, 1234);
    w->SetSig(g);
    picture::gSigHeader = {};
    return w;
  }

  Answers answers_;
  std::optional<ksv::SeamGuard<PictureWindowSeams>> windows_;
  std::optional<ksv::SeamGuard<UiSeams>> ui_;
  std::unique_ptr<ksv::SeamGuard<PictureFormsSeams>> seams_;
  std::unique_ptr<ksv::SeamGuard<picture::PictureSeams>> pictureSeams_;
  TempDir dir_;
};

}  // namespace

TEST_F(PicWindowTest, NewWindowsAreNamedAndTyped) {
  frmPic* a = OpenPicWindow("", 2, false);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Name(), "frmPic");
  EXPECT_EQ(a->Pictype, 2);
  EXPECT_EQ(a->lon1, 0);
  EXPECT_EQ(a->dib, nullptr);
  EXPECT_EQ(a->filename.rfind("Afbeelding", 0), 0u);
  EXPECT_EQ(a->filename.substr(a->filename.size() - 4), ".bmp");
  EXPECT_EQ(a->Caption(), "..\\" + a->filename);
  EXPECT_EQ(a->CurSig(0, 0), "");
  frmPic* b = OpenPicWindow("", -1, false);
  EXPECT_EQ(b->Pictype, 1);
  EXPECT_NE(a->filename, b->filename);
  EXPECT_EQ(PictureWindows().size(), 2u);
}

TEST_F(PicWindowTest, MissingFileOpensNothing) {
  EXPECT_EQ(OpenPicWindow(dir_.file("none.png"), 0, false), nullptr);
  EXPECT_TRUE(PictureWindows().empty());
}

TEST_F(PicWindowTest, EveryFormatSavesAndOpensAtTheSameGeoReference) {
  for (const char* ext : {"png", "jpg", "bmp", "gif", "tif"}) {
    frmPic* w = MapWindow();
    w->PicIsNew = true;
    const std::string path = dir_.file(std::string("kaart.") + ext);
    ASSERT_EQ(w->PicWidth(), 200);
    PicSaveResult r = SavePicWindow(*w, path, false);
    ASSERT_TRUE(r.saved) << ext;
    EXPECT_TRUE(r.errors.empty()) << ext;
    EXPECT_FALSE(w->PicIsNew) << ext;
    EXPECT_EQ(w->filename, path);
    for (const char* c : {"dat", "sig", "inf", "geo", "kml"}) EXPECT_TRUE(dir_.exists(std::string("kaart.") + c)) << c;
    w->Unload();
    forms::DoEvents();
    frmPic* back = OpenPicWindow(path, 2, false);
    ASSERT_NE(back, nullptr) << ext;
    EXPECT_EQ(back->Pictype, 1) << ext;
    EXPECT_EQ(back->Geo().lon, (std::array<float, 4>{4, 6, 6, 4})) << ext;
    EXPECT_EQ(back->Geo().lat, (std::array<float, 4>{52, 52, 51, 51})) << ext;
    EXPECT_EQ(back->Source, "noord.map");
    EXPECT_EQ(back->Mapmode, 3);
    EXPECT_EQ(back->hmax, 321);
    EXPECT_EQ(back->ObjDrive, "c:\\obj");
    EXPECT_EQ(back->PicWidth(), 200) << ext;
    EXPECT_EQ(back->PicHeight(), 100) << ext;
    EXPECT_EQ(back->CurSig(55, 55), "-103.4dBm") << ext;
    // Opening the same file again reuses its window.
    EXPECT_EQ(OpenPicWindow(path, 2, false), back);
    back->Unload();
    forms::DoEvents();
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) std::filesystem::remove(e.path());
  }
}

TEST_F(PicWindowTest, OverwriteRefusedLeavesTheWholeOldSet) {
  dir_.write("k.dat", "old dat");
  dir_.write("k.sig", "old sig");
  frmPic* w = MapWindow();
  w->PicIsNew = true;
  answers_.queue = {vbNo};
  PicSaveResult r = SavePicWindow(*w, dir_.file("k.bmp"), false);
  EXPECT_TRUE(r.saved);
  EXPECT_EQ(dir_.read("k.dat"), "old dat");
  EXPECT_EQ(dir_.read("k.sig"), "old sig");
  EXPECT_FALSE(dir_.exists("k.inf"));
  ASSERT_EQ(answers_.asked.size(), 1u);
  EXPECT_NE(answers_.asked[0].find("k.dat?"), std::string::npos);
}

TEST_F(PicWindowTest, QuietSaveThatFailsAsksNothingAndStaysNew) {
  frmPic* w = MapWindow();
  w->PicIsNew = true;
  for (const std::string& path : {dir_.file("k.xyz"), std::string("/nonexistent-ksv/k.png")}) {
    PicSaveResult r = SavePicWindow(*w, path, true);
    EXPECT_FALSE(r.saved) << path;
    EXPECT_FALSE(r.errors.empty()) << path;
    EXPECT_TRUE(w->PicIsNew) << path;
  }
  EXPECT_TRUE(answers_.asked.empty());
}

// A picture that cannot be written (a read-only file the user keeps, a full
// disk) is said with the system's reason, never as saved: the old picture
// and the companions that describe it stay byte for byte, the window keeps
// its name and stays new, and no box about a picture "not recognised"
// offers to save the .dat alone.
TEST_F(PicWindowTest, APictureThatCannotBeWrittenIsSaidWithItsReasonAndNotSaved) {
  struct Case {
    const char* name;
    bool fullDisk;  // else the old picture is read-only
    bool quiet;
    const char* reason;
  };
  const Case cases[] = {
      {"ro.bmp", false, false, "(alleen-lezen)"},
      {"ro.bmp", false, true, "(alleen-lezen)"},
      {"full.bmp", true, false, "("},
      {"full.bmp", true, true, "("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.quiet ? " quiet" : " asked"));
    const std::string path = dir_.file(c.name);
    const std::string base(c.name, std::strlen(c.name) - 3);
    dir_.write(c.name, "old picture");
    dir_.write(base + "dat", "old dat");
    if (!c.fullDisk) ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    frmPic* w = MapWindow();
    w->PicIsNew = true;
    const std::string caption = w->Caption();
    const std::string name = w->filename;
    answers_.asked.clear();
    gStatusText.clear();
    PicSaveResult r;
    {
      struct rlimit saved {};
      ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
      auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
      if (c.fullDisk) {
        struct rlimit small = saved;
        small.rlim_cur = 1000;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
      }
      r = SavePicWindow(*w, path, c.quiet);
      ::setrlimit(RLIMIT_FSIZE, &saved);
      ::signal(SIGXFSZ, oldHandler);
    }
    EXPECT_FALSE(r.saved);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].rfind("Schrijven mislukt: " + path + " (", 0), 0u) << r.errors[0];
    EXPECT_NE(r.errors[0].find(c.reason), std::string::npos) << r.errors[0];
    EXPECT_EQ(gStatusText.find("werd opgeslagen"), std::string::npos) << gStatusText;
    EXPECT_EQ(gStatusText, r.errors[0]);
    if (c.quiet) {
      EXPECT_TRUE(answers_.asked.empty());
    } else {
      EXPECT_EQ(answers_.asked, std::vector<std::string>{r.errors[0]});
    }
    EXPECT_TRUE(w->PicIsNew);
    EXPECT_EQ(w->Caption(), caption);
    EXPECT_EQ(w->filename, name);
    ::chmod(path.c_str(), 0644);
    EXPECT_EQ(dir_.read(c.name), "old picture");
    EXPECT_EQ(dir_.read(base + "dat"), "old dat");
    for (const char* other : {"sig", "inf", "geo", "kml"}) EXPECT_FALSE(dir_.exists(base + other)) << other;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names.size(), 2u);  // no temporary left
    w->Unload();
    forms::DoEvents();
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) std::filesystem::remove(e.path());
  }
}

// A signal grid the window cannot read is passed over: the picture opens
// without it, and the reason is said whole in a message box once the
// picture window is up (not only in the status line, where a long path is
// cut off). A damaged grid, and a named pipe, which is never opened (the
// opening would wait for a writer for ever).
TEST_F(PicWindowTest, UnreadableSignalGridIsPassedOverAndSaid) {
  const struct {
    const char* what;
    const char* name;                                // the picture, its grid beside it
    std::function<void(const std::string&)> spoil;  // given the grid's file name
    std::string reason;                              // after "<grid>: "; "" any
  } cases[] = {
      {"damaged", "d",
       [this](const std::string& sig) {
         std::string bytes = dir_.read(sig);
         bytes.resize(bytes.size() - 2);
         dir_.write(sig, bytes);
       },
       ""},
      {"named pipe", "p",
       [this](const std::string& sig) {
         std::filesystem::remove(dir_.file(sig));
         ASSERT_EQ(::mkfifo(dir_.file(sig).c_str(), 0600), 0);
       },
       "kan niet gelezen worden"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string pic = dir_.file(std::string(c.name) + ".bmp"), sig = dir_.file(std::string(c.name) + ".sig");
    frmPic* w = MapWindow();
    ASSERT_TRUE(SavePicWindow(*w, pic, true).saved);
    w->Unload();
    forms::DoEvents();
    ASSERT_NO_FATAL_FAILURE(c.spoil(std::string(c.name) + ".sig"));  // an ASSERT in the step ends the test
    answers_.asked.clear();
    frmPic* back = OpenPicWindow(pic, 0, false);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back->dib, nullptr);  // the picture itself is there
    EXPECT_EQ(back->Pictype, 1);
    EXPECT_EQ(back->CurSig(55, 55), "");
    ASSERT_EQ(answers_.asked.size(), 1u);
    EXPECT_EQ(answers_.asked[0].rfind(sig + ": ", 0), 0u) << answers_.asked[0];
    EXPECT_GT(answers_.asked[0].size(), sig.size() + 2);
    if (!c.reason.empty()) {
      EXPECT_EQ(answers_.asked[0], sig + ": " + c.reason);
    }
    EXPECT_EQ(gStatusText, answers_.asked[0]);
    back->Unload();
    forms::DoEvents();
  }
}

// The window closed while the signal grid's refusal is shown: nothing is
// returned and nothing touches the window afterwards.
TEST_F(PicWindowTest, WindowClosedWhileTheSignalGridRefusalIsShown) {
  frmPic* w = MapWindow();
  ASSERT_TRUE(SavePicWindow(*w, dir_.file("c.bmp"), true).saved);
  w->Unload();
  forms::DoEvents();
  dir_.write("c.sig", "no grid");
  UiSeams ui = CurrentUiSeams();
  ui.msgBox = [](const std::string& text, int, const std::string&) {
    gAnswers->asked.push_back(text);
    for (frmPic* p : PictureWindows()) p->Unload();
    return static_cast<int>(vbOK);
  };
  ksv::SeamGuard<UiSeams> closing(SetUiSeams, ui);
  EXPECT_EQ(OpenPicWindow(dir_.file("c.bmp"), 0, false), nullptr);
  ASSERT_EQ(answers_.asked.size(), 1u);
  EXPECT_NE(answers_.asked[0].find(dir_.file("c.sig")), std::string::npos);
  EXPECT_TRUE(PictureWindows().empty());
}

TEST_F(PicWindowTest, DamagedGeoReferenceIsToldAndThePictureOpensWithoutOne) {
  frmPic* w = MapWindow();
  ASSERT_TRUE(SavePicWindow(*w, dir_.file("g.bmp"), true).saved);
  w->Unload();
  forms::DoEvents();
  const std::string dat = dir_.read("g.dat");
  std::filesystem::remove(dir_.file("g.sig"));
  struct Case {
    const char* what;
    const char* companion;  // the file written, the other removed
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"cut short", "g.dat", dat.substr(0, dat.find("\r\n6,51") + 5)},
      {"x,y corners", "g.dat", "1\r\nx,y\r\nx,y\r\nx,y\r\nx,y\r\nnoord.map\r\n"},
      {"NaN corners", "g.dat", "2\r\nNaN,52\r\n6,52\r\n6,NaN\r\n4,51\r\nscan\r\n"},
      {"20 MB line", "g.dat", "1\r\n4,52\r\n6,52\r\n6,51\r\n4,51\r\n" + std::string(20 << 20, 'x') + "\r\n"},
      {"garbage older form", "g.adr", std::string("\xff\xfe\x00garbage\n\x01,\x02\n", 16)},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir_.file("g.dat"));
    std::filesystem::remove(dir_.file("g.adr"));
    dir_.write(c.companion, c.bytes);
    answers_.asked.clear();
    frmPic* back = OpenPicWindow(dir_.file("g.bmp"), 2, false);
    ASSERT_NE(back, nullptr) << c.what;
    ASSERT_EQ(answers_.asked.size(), 1u) << c.what;
    EXPECT_NE(answers_.asked[0].find(dir_.file(c.companion)), std::string::npos) << c.what << ": " << answers_.asked[0];
    EXPECT_NE(answers_.asked[0].find("zonder geo-referentie"), std::string::npos) << c.what;
    EXPECT_EQ(back->Pictype, 0) << c.what;
    EXPECT_EQ(back->Geo().lon, (std::array<float, 4>{})) << c.what;
    EXPECT_EQ(back->Geo().lat, (std::array<float, 4>{})) << c.what;
    EXPECT_EQ(back->Source, "Gebruikers afbeelding") << c.what;
    EXPECT_NE(back->dib, nullptr) << c.what;  // the picture itself is there
    float x = 0, y = 0;
    EXPECT_FALSE(picture::LonLatToPicXY(back->Geo(), back->PicWidth(), back->PicHeight(), 5, 51.5f, x, y)) << c.what;
    back->Unload();
    forms::DoEvents();
  }
  // A whole companion opens as before, without a word.
  std::filesystem::remove(dir_.file("g.adr"));
  dir_.write("g.dat", dat);
  answers_.asked.clear();
  frmPic* back = OpenPicWindow(dir_.file("g.bmp"), 2, false);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(answers_.asked.empty());
  EXPECT_EQ(back->Pictype, 1);
  EXPECT_EQ(back->Geo().lon, (std::array<float, 4>{4, 6, 6, 4}));
}

// What is no picture the program can hold opens no window, with a message
// naming it: a header declaring 20000 x 20000 pixels (254 bytes that decode
// to gigabytes), a pipe, a folder and a file that is no picture at all.
TEST_F(PicWindowTest, PicturesItCannotHoldOpenNothingAndSayWhy) {
  auto le = [](uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(v >> (8 * i));
    return s;
  };
  std::string bmp = "BM" + le(254, 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(20000, 4) + le(20000, 4) + le(1, 2) +
                    le(24, 2) + std::string(24, '\0');
  bmp.resize(254, '\0');
  dir_.write("big.bmp", bmp);
  dir_.write("text.bmp", "no picture");
  ASSERT_EQ(::mkfifo(dir_.file("pipe.bmp").c_str(), 0600), 0);
  std::filesystem::create_directory(dir_.file("folder.bmp"));
  struct Case {
    std::string name, message;
  } cases[] = {
      {"big.bmp", "Afbeelding te groot: " + dir_.file("big.bmp") +
                      " (20000 x 20000 beeldpunten, ten hoogste 12000 x 12000)"},
      {"pipe.bmp", "Geen gewoon bestand: " + dir_.file("pipe.bmp")},
      {"folder.bmp", "Geen gewoon bestand: " + dir_.file("folder.bmp")},
      {"text.bmp", dir_.file("text.bmp") + " afbeelding werd niet herkend"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answers_.asked.clear();
    EXPECT_EQ(OpenPicWindow(dir_.file(c.name), 2, false), nullptr);
    forms::DoEvents();
    EXPECT_TRUE(PictureWindows().empty());
    EXPECT_EQ(answers_.asked, std::vector<std::string>{c.message});
  }
}

TEST_F(PicWindowTest, LayoutAddsScrollBarsOnlyWhenNeeded) {
  frmPic* w = MapWindow();
  w->SetScaleMode(forms::vbPixels);
  const double innerW = w->ScaleWidth(), innerH = w->ScaleHeight();
  w->Picture1.Move(0, 0, innerW, innerH);
  w->PicSet();
  LayoutPicWindow(*w);
  EXPECT_FALSE(w->HScroll1.Visible());
  EXPECT_FALSE(w->VScroll1.Visible());
  EXPECT_EQ(w->Picture1.Left(), 0);
  EXPECT_EQ(w->Picture1.Top(), 0);
  w->Picture1.Move(0, 0, innerW + 1, innerH);
  w->PicSet();
  EXPECT_TRUE(w->HScroll1.Visible());
  EXPECT_TRUE(w->VScroll1.Visible());  // the bar takes height
  EXPECT_TRUE(w->Picture2.Visible());
  w->HScroll1.SetValue(1);
  EXPECT_EQ(w->Picture1.Left(), -1);
}

TEST_F(PicWindowTest, ANewWindowShowsWhatWasDrawnOnceItIsKept) {
  frmPic* w = OpenPicWindow("", -1, false);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->Picture1.Visible());  // nothing to show yet
  w->Picture1.Move(0, 0, 40, 30);
  w->Picture1.Line(0, 0, 39, 29, forms::RGB(10, 20, 30), "BF");
  w->PicSet();
  ASSERT_NE(w->dib, nullptr);
  EXPECT_TRUE(w->Picture1.Visible());
}

TEST_F(PicWindowTest, OutputChoice) {
  frmPic* w = MapWindow();
  const QImage committed = w->Picture1.Image();
  auto draw = [&] { w->Picture1.Line(0, 0, 199, 99, forms::RGB(0, 0, 255), "BF"); };
  // No task: nothing asked, the drawing stays uncommitted.
  draw();
  EXPECT_FALSE(ChooseOutputPicture(w->Picture1, "dekking"));
  w->PicCls();
  EXPECT_EQ(w->Picture1.Image(), committed);
  // Forced commit.
  gBusy = kTaskDraw2D;
  gNoKeepQuestion = true;
  draw();
  EXPECT_TRUE(ChooseOutputPicture(w->Picture1, "dekking"));
  EXPECT_FALSE(gNoKeepQuestion);
  EXPECT_EQ(gBusy, kTaskDraw2D);
  EXPECT_TRUE(w->PicIsNew);
  const QImage blue = w->Picture1.Image();
  w->PicCls();
  EXPECT_EQ(w->Picture1.Image(), blue);
  // Into a new window through the real dialog: the copy gets the raster too.
  gKeepChoice = 3;  // "Niet bewaren" is never preselected
  std::string caption;
  w->Picture1.Line(10, 10, 30, 30, forms::RGB(255, 255, 0), "BF");
  QTimer::singleShot(0, [&] {
    frmKeep* k = dynamic_cast<frmKeep*>(forms::FindForm("frmKeep"));
    ASSERT_NE(k, nullptr);
    caption = k->Caption();
    // The question is as wide as its title.
    EXPECT_TRUE(formcheck::LooksRight(*k));
    if (const char* out = std::getenv("KSV_SCREENSHOT_DIR"))
      formcheck::WithTitleBar(*k).save(QString::fromStdString(std::string(out) + "/keep_question.png"));
    EXPECT_TRUE(k->Option1[0].Value());
    k->Option1[1].SetValue(true);
    k->OKButton_Click();
  });
  EXPECT_FALSE(ChooseOutputPicture(w->Picture1, "dekking"));
  EXPECT_EQ(caption, "Bewaren dekking in afbeelding?");
  EXPECT_EQ(gKeepChoice, 1);
  ASSERT_NE(gPic, nullptr);
  ASSERT_NE(gPic, w);
  EXPECT_EQ(gPic->Geo().lon, w->Geo().lon);
  EXPECT_TRUE(gPic->PicIsNew);
  EXPECT_EQ(gPic->CurSig(55, 55), "-103.4dBm");
  EXPECT_EQ(w->Picture1.Image(), blue);  // W reverted
  EXPECT_NE(gPic->Picture1.Image(), blue);
  // A stored choice outside the table selects nothing and discards.
  PictureFormsSeams s = CurrentPictureFormsSeams();
  s.askKeep = [](const std::string&) { gKeepChoice = 7; };
  ksv::SeamGuard guard(SetPictureFormsSeams, s);
  draw();
  EXPECT_FALSE(ChooseOutputPicture(w->Picture1, "ringen"));
  EXPECT_EQ(w->Picture1.Image(), blue);
}

// The picture window as the target engines draw on: its size and
// positions, the shapes on Picture1, the selection, the signal grid and the
// output choice, whose holder is the window the result went to.
TEST_F(PicWindowTest, WindowIsAPictureTarget) {
  frmPic* w = MapWindow();
  picture::PictureTarget& t = *w;
  int32_t pw = 0, ph = 0;
  ASSERT_TRUE(t.PicSize(pw, ph));
  EXPECT_EQ(pw, 200);
  EXPECT_EQ(ph, 100);
  EXPECT_EQ(t.MapMode(), 3);
  float x = 0, y = 0;
  ASSERT_TRUE(t.LonLatToXY(5.0f, 51.5f, x, y));
  EXPECT_NEAR(x, 100, 1);
  EXPECT_NEAR(y, 50, 1);
  t.FillBox(150, 70, 160, 80, forms::RGB(0, 0, 255), true);
  EXPECT_EQ(w->Picture1.Point(155, 75), forms::RGB(0, 0, 255));
  EXPECT_EQ(&t.DrawingCanvas(), static_cast<forms::Canvas*>(&w->Picture1));
  // The clean picture comes back; its pixels are the window's bitmap.
  t.ClearDrawing();
  EXPECT_EQ(w->Picture1.Point(155, 75), forms::RGB(200, 30, 30));
  PixelArray pixels;
  ASSERT_TRUE(t.ReadPixels(pixels));
  EXPECT_EQ(pixels.Width(), 200);
  EXPECT_EQ(pixels(30, 30) & 0xFFFFFF, 0x1EA01Eu);
  // No selection until the rectangle is shown.
  EXPECT_FALSE(t.SelectionRect().has_value());
  w->Shape2.Move(10, 20, 30, 40);
  w->Shape2.SetVisible(true);
  ASSERT_TRUE(t.SelectionRect().has_value());
  EXPECT_EQ(*t.SelectionRect(), (picture::PicRect{10, 20, 40, 60}));
  // A grid of the wrong size clears the window's raster.
  EXPECT_NE(w->CurSig(55, 55), "");
  t.SetSignalGrid(picture::SigHeader{}, std::vector<int16_t>(3, 0), 4, 4);
  picture::SigGrid g;
  EXPECT_FALSE(w->GetSig(g));
  // A forced commit keeps the result in this window.
  gBusy = kTaskDraw2D;
  gNoKeepQuestion = true;
  const picture::OutputChoice c = t.ChooseOutput("dekking");
  EXPECT_TRUE(c.stays);
  EXPECT_EQ(c.holder, static_cast<picture::PictureTarget*>(gPic));
}

// The legends known on a window follow its pixels: every path that gives
// the window a new picture, or writes pixels over a legend, forgets it
// (pixels thrown away bring it back with the clean picture); pixels written
// beside it, a cleared drawing and a commit keep it; a result moved into a
// new window takes the legends drawn with it.
TEST_F(PicWindowTest, LegendsGoWithThePixelsTheyWereDrawnOn) {
  const picture::PicRect legend{3, 3, 60, 30};
  QImage other(120, 80, QImage::Format_RGB32);
  other.fill(QColor(10, 90, 200));
  const std::string file = dir_.file("ander.png");
  ASSERT_TRUE(other.save(QString::fromStdString(file), "PNG"));
  // Pixels of the clean picture with one changed, written over the picture.
  const auto writeChanged = [](frmPic& w, int32_t x, int32_t y) {
    PixelArray px;
    ASSERT_TRUE(w.ReadPixels(px));
    px(x + 1, y + 1) = 0x123456;
    w.WritePixels(px);
  };
  const struct {
    const char* what;
    std::function<void(frmPic&)> act;
    bool kept;            // right after it
    bool keptUnderneath;  // once the drawing is cleared
  } cases[] = {
      {"another picture loaded", [&](frmPic& w) { EXPECT_EQ(w.PicLoad(file), ""); }, false, false},
      {"a picture pasted",
       [&](frmPic& w) {
         QGuiApplication::clipboard()->setImage(other);
         ASSERT_FALSE(QGuiApplication::clipboard()->image().isNull());
         PasteClipboardPicture(w.Picture1);
         EXPECT_EQ(w.PicWidth(), 120);
       },
       false, false},
      {"a new bitmap", [](frmPic& w) { w.SetBitmap(NewBitmap24(200, 100)); }, false, false},
      {"pixels written over it and kept",
       [&](frmPic& w) {
         writeChanged(w, 30, 20);
         w.PicSet();
       },
       false, false},
      {"pixels written over it and thrown away", [&](frmPic& w) { writeChanged(w, 30, 20); }, false, true},
      {"pixels written beside it", [&](frmPic& w) { writeChanged(w, 150, 80); }, true, true},
      {"a drawing cleared",
       [](frmPic& w) {
         w.Picture1.Line(0, 0, 199, 99, forms::RGB(0, 0, 255), "BF");
         w.PicCls();
       },
       true, true},
      {"committed again", [](frmPic& w) { w.PicSet(); }, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    frmPic* w = MapWindow();
    w->Picture1.Line(legend.left, legend.top, legend.right, legend.bottom, forms::RGB(200, 200, 200), "BF");
    w->AddLegendArea(legend);
    w->PicSet();
    c.act(*w);
    EXPECT_EQ(w->LegendAreas(), c.kept ? std::vector<picture::PicRect>{legend} : std::vector<picture::PicRect>{});
    w->PicCls();
    EXPECT_EQ(w->LegendAreas().empty(), !c.keptUnderneath);
    w->Unload();
  }
  // A legend drawn with a result that moves into a new window goes with it;
  // the window drawn on is back to its own picture, without it.
  frmPic* w = MapWindow();
  w->Picture1.Line(legend.left, legend.top, legend.right, legend.bottom, forms::RGB(200, 200, 200), "BF");
  w->AddLegendArea(legend);
  PictureFormsSeams s = CurrentPictureFormsSeams();
  s.askKeep = [](const std::string&) { gKeepChoice = 1; };
  ksv::SeamGuard guard(SetPictureFormsSeams, s);
  gBusy = kTaskDraw2D;
  EXPECT_FALSE(ChooseOutputPicture(w->Picture1, "dekking"));
  gBusy = 0;
  ASSERT_NE(gPic, nullptr);
  ASSERT_NE(gPic, w);
  EXPECT_EQ(gPic->LegendAreas(), std::vector<picture::PicRect>{legend});
  gPic->PicCls();
  EXPECT_EQ(gPic->LegendAreas(), std::vector<picture::PicRect>{legend});
  EXPECT_TRUE(w->LegendAreas().empty());
}

TEST_F(PicWindowTest, CursorReadoutWithSignalAndCrossHair) {
  frmPic* w = MapWindow();
  frmPic* other = OpenPicWindow("", 2, false);
  std::string readout, decLat, decLon;
  PictureFormsSeams s = CurrentPictureFormsSeams();
  s.activeChild = [w] { return static_cast<forms::Form*>(w); };
  s.readoutCaption = [&] { return readout; };
  s.setReadoutCaption = [&](const std::string& t) { readout = t; };
  s.setDecimalPosition = [&](const std::string& la, const std::string& lo) {
    decLat = la;
    decLon = lo;
  };
  ksv::SeamGuard guard(SetPictureFormsSeams, s);
  // Pixel (55, 55) of a 200 x 100 picture from 4 to 6 E and 52 to 51 N.
  const float lon = 4 + 55.0f / 199 * 2, lat = 52 - 55.0f / 99;
  ShowCursorInfo(lon, lat, false);
  EXPECT_EQ(readout, "<Buiten de kaartlimieten> S=-103.4dBm");
  EXPECT_TRUE(w->Line1.Visible());
  EXPECT_EQ(w->Line1.X1(), 55);
  EXPECT_EQ(w->Line2.Y1(), 55);
  EXPECT_FALSE(other->Line1.Visible());  // no geo-reference
  EXPECT_EQ(decLon.substr(0, 5), " 4.55");
  ShowCursorInfo(190, 51.5f, false);
  EXPECT_FLOAT_EQ(gCursorLon, -170);
  EXPECT_EQ(decLon, " 190");
  EXPECT_FALSE(w->Line1.Visible());
  gBusy = kTaskDraw2D;
  ShowCursorInfo(lon, lat, false);
  EXPECT_EQ(decLon, " 190");
}

TEST_F(PicWindowTest, WithoutAMapEveryPositionIsOffTheMap) {
  // The map grid and corners are put back for the other tests.
  struct Restore {
    ElevGrid grid = gElevGrid;
    MapCorners corners = gMapCorners;
    bool landCover = gUseLandCover;
    std::string water = gLandCoverNames[0];
    int16_t srtm = gSrtmUse;
    ~Restore() {
      gElevGrid = grid;
      gMapCorners = corners;
      gUseLandCover = landCover;
      gLandCoverNames[0] = water;
      gSrtmUse = srtm;
    }
  } restore;
  // A new network dimensions the grid before any map is built.
  gElevGrid.Redim(514, 514);
  gMapCorners = {};
  gUseLandCover = true;
  gLandCoverNames[0] = "Water";
  gSrtmUse = 0;
  gCursorLabel = 4 + 8 + 16;
  gCursorX = 17;
  gCursorY = 23;
  for (const auto& [lon, lat] : std::vector<std::pair<float, float>>{{0, 0}, {5, 52}, {-120.5f, -40}, {0.001f, 0.001f}}) {
    EXPECT_EQ(CursorReadoutText(lon, lat), "<Buiten de kaartlimieten> ") << lon << " " << lat;
    EXPECT_EQ(gCursorX, 17);  // the cell of the last position on a map stays
    EXPECT_EQ(gCursorY, 23);
  }
  // The mouse read-out over a picture shows no elevation either.
  frmPic* w = MapWindow();
  SetStatus("");
  gCursorLabel = 8;
  w->Picture1_MouseMove(0, 0, 55, 55);
  EXPECT_EQ(gStatusText.find('m'), std::string::npos) << gStatusText;
  // Once a map is there, its positions read their cell and elevation.
  gMapCorners = {4, 6, 6, 4, 52, 52, 51, 51, 0};
  gElevGrid(256, 256) = 42;  // the middle: 256.5 rounds to the even 256
  gCursorLabel = 4 + 8;
  EXPECT_EQ(CursorReadoutText(5, 51.5f), " x=256 y=256 Kaart= 42m");
  EXPECT_EQ(CursorReadoutText(7, 51.5f), "<Buiten de kaartlimieten>");
}

TEST_F(PicWindowTest, KeyboardSwitchesAndEscapeStopsATask) {
  frmPic* a = OpenPicWindow("", 2, false);
  frmPic* b = OpenPicWindow("", 2, false);
  int key = '2';
  a->Form_KeyDown(key, 2);
  forms::DoEvents();
  EXPECT_EQ(forms::Screen::ActiveForm(), b);
  gBusy = kTaskOpenMapFile;
  key = forms::vbKeyEscape;
  b->Form_KeyDown(key, 0);
  EXPECT_EQ(gBusy, 0);
  // Closing during a task stops it and keeps the window.
  gBusy = kTaskImportGtopo30;
  EXPECT_FALSE(a->Unload());
  EXPECT_EQ(gBusy, 0);
  gPic = a;
  EXPECT_TRUE(a->Unload());
  EXPECT_EQ(gPic, nullptr);
}

TEST_F(PicWindowTest, SelectionDragShowsItsSizeAndDistance) {
  frmPic* w = MapWindow();
  w->Picture1_MouseDown(1, 0, 10, 10);
  w->Picture1_MouseMove(1, 0, 13, 15);
  EXPECT_FALSE(w->Shape2.Visible());
  w->Picture1_MouseMove(1, 0, 14, 10);
  EXPECT_TRUE(w->Shape2.Visible());
  w->Picture1_MouseMove(1, 0, 500, -40);
  EXPECT_EQ(w->mSelX1, 200);
  EXPECT_EQ(w->mSelY1, 0);
  EXPECT_EQ(w->mSelText, " Selektie W=190 H=10");  // one past the edge has no position
  w->Picture1_MouseMove(1, 0, 109.5, 10);          // 99.5 of 199 pixels: half of 2 degrees east
  EXPECT_EQ(w->mSelText.substr(0, 22), " Selektie W=100 H=0 D=");
  EXPECT_NE(w->mSelText.find(" Az=89.6"), std::string::npos) << w->mSelText;  // great circle, not the parallel
  EXPECT_NE(gStatusText.find("Selektie"), std::string::npos);
}

TEST_F(PicWindowTest, ZoomOfTheSelectionIsGeoReferenced) {
  frmPic* w = MapWindow();
  w->Picture1_MouseDown(1, 0, 20, 20);
  w->Picture1_MouseMove(1, 0, 80, 50);
  ASSERT_TRUE(w->Shape2.Visible());
  w->Picture1_MouseDown(2, 0, 50, 30);
  ASSERT_EQ(PictureWindows().size(), 2u);
  frmPic* z = PictureWindows()[1];
  EXPECT_EQ(z->Pictype, 2);
  EXPECT_EQ(z->Source, "Zoom van " + w->filename);
  EXPECT_GT(z->lon2, z->lon1);
  EXPECT_GT(z->lat1, z->lat4);
  EXPECT_NE(z->dib, nullptr);
}

TEST_F(PicWindowTest, WorldMapOpensOnce) {
  gWorldMapTitle = "Wereldkaart";
  OpenWorldMap(false);
  OpenWorldMap(false);
  ASSERT_EQ(PictureWindows().size(), 1u);
  frmPic* w = PictureWindows()[0];
  EXPECT_EQ(w->PicWidth(), 721);
  EXPECT_EQ(w->PicHeight(), 361);
  float x, y;
  EXPECT_TRUE(picture::LonLatToPicXY(w->Geo(), 721, 361, 0, 0, x, y));
  EXPECT_EQ(x, 360);
  EXPECT_EQ(y, 180);
}

TEST_F(PicWindowTest, TheWorldMapShowsLandAndSeaWhereTheyAre) {
  gWorldMapTitle = "Wereldkaart";
  OpenWorldMap(false);
  ASSERT_EQ(PictureWindows().size(), 1u);
  frmPic* w = PictureWindows()[0];
  const QImage map = w->Picture1.Image();
  ASSERT_EQ(map.size(), QSize(721, 361));
  // Land and sea as the shipped picture paints them; a coast pixel mixes both.
  const QColor land(196, 186, 146), sea(70, 110, 170);
  auto isLand = [&](float lon, float lat) {
    float x = 0, y = 0;
    EXPECT_TRUE(picture::LonLatToPicXY(w->Geo(), 721, 361, lon, lat, x, y)) << lon << " " << lat;
    const QColor c = map.pixelColor(static_cast<int>(x), static_cast<int>(y));
    auto distance = [&](const QColor& o) {
      return std::abs(c.red() - o.red()) + std::abs(c.green() - o.green()) + std::abs(c.blue() - o.blue());
    };
    return distance(land) < distance(sea);
  };
  struct Place {
    const char* name;
    float lon, lat;
    bool land;
  };
  // (Places off the graticule lines; the Natural Earth land has the Caspian
  // Sea as its one lake.)
  for (const Place& p : {Place{"Congo basin", 22, -2, true}, Place{"mid Atlantic", -31, 2, false},
                         Place{"Andorra", 1.5f, 42.5f, true}, Place{"central Pacific", -151, 5, false},
                         Place{"near the South Pole", 10, -89, true}, Place{"Arctic Ocean", 10, 88, false},
                         Place{"Australia", 134, -25, true}, Place{"Ionian Sea", 19, 37, false},
                         Place{"Caspian Sea", 51, 42, false}, Place{"Greenland", -40, 72, true},
                         Place{"Chukotka, west of 180", 178, 67.5f, true},
                         Place{"Chukotka, east of 180", -175, 66.5f, true}, Place{"Bering Sea", -178, 58, false},
                         Place{"Sahara", 10, 23, true}})
    EXPECT_EQ(isLand(p.lon, p.lat), p.land) << p.name;
  // Most of the earth is sea.
  int seaPixels = 0;
  for (int y = 0; y < 361; ++y)
    for (int x = 0; x < 721; ++x) seaPixels += map.pixelColor(x, y) == sea;
  EXPECT_GT(seaPixels, 721 * 361 / 2);
  if (const char* out = std::getenv("KSV_SCREENSHOT_DIR")) {
    w->Show();
    forms::DoEvents();
    w->Window()->grab().save(QString::fromStdString(std::string(out) + "/worldmap.png"));
  }
}

TEST_F(PicWindowTest, ScreenshotWithCursorReadout) {
  frmPic* w = MapWindow();
  w->Move(0, 0, 3600, 2100);
  w->Show();
  std::string readout;
  PictureFormsSeams s = CurrentPictureFormsSeams();
  s.activeChild = [w] { return static_cast<forms::Form*>(w); };
  s.readoutCaption = [&] { return readout; };
  s.setReadoutCaption = [&](const std::string& t) { readout = t; };
  ksv::SeamGuard guard(SetPictureFormsSeams, s);
  gCursorLabel = 1 + 2;
  ShowCursorInfo(4 + 55.0f / 199 * 2, 52 - 55.0f / 99, false);
  forms::DoEvents();
  EXPECT_NE(readout.find("S=-103.4dBm"), std::string::npos);
  EXPECT_TRUE(formcheck::LooksRight(*w));
  const QImage shot = w->Window()->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  if (const char* out = std::getenv("KSV_SCREENSHOT_DIR")) shot.save(QString::fromStdString(std::string(out) + "/frmpic.png"));
  // The cross-hair is drawn over the picture at the cursor.
  EXPECT_TRUE(w->Line1.Visible());
  EXPECT_TRUE(w->Line2.Visible());
}

TEST_F(PicWindowTest, ImageWithoutCompanionAndQuotedPaths) {
  frmPic* w = MapWindow();
  ASSERT_TRUE(SavePicWindow(*w, dir_.file("Plain.bmp"), true).saved);
  w->Unload();
  forms::DoEvents();
  std::filesystem::remove(dir_.file("Plain.dat"));
  frmPic* back = OpenPicWindow("\"" + dir_.file("Plain.bmp") + "\"", 2, false);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Pictype, 0);
  EXPECT_EQ(back->filename, dir_.file("Plain.bmp"));  // as the file system spells it
  EXPECT_EQ(back->lon2, 0);
  EXPECT_NE(back->dib, nullptr);
  // A path with type -1 names the window after the file but loads nothing.
  frmPic* named = OpenPicWindow(dir_.file("Absent.bmp"), -1, false);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->filename, "Absent.bmp");
  EXPECT_EQ(named->Pictype, 1);
  EXPECT_EQ(named->dib, nullptr);
}

TEST_F(PicWindowTest, SavingToADatPathWritesTheCompanionsOnly) {
  frmPic* w = MapWindow();
  const std::string name = w->filename;
  gStatusText.clear();
  PicSaveResult r = SavePicWindow(*w, dir_.file("only.dat"), false);
  EXPECT_TRUE(r.saved);
  EXPECT_EQ(gStatusText, "only.dat werd opgeslagen");
  EXPECT_EQ(w->filename, name);
  EXPECT_TRUE(dir_.exists("only.dat"));
  EXPECT_TRUE(dir_.exists("only.kml"));
  EXPECT_TRUE(dir_.exists("only.sig"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), std::filesystem::directory_iterator()), 5);
}

// A save as ".dat" alone that cannot be written (a folder of that name in
// the way) is said with its reason, in the box and on the status line, and
// never called saved.
TEST_F(PicWindowTest, ADatOnlySaveThatFailsIsNotSaidSaved) {
  ASSERT_EQ(::mkdir(dir_.file("q.dat").c_str(), 0755), 0);
  frmPic* w = MapWindow();
  w->PicIsNew = true;
  gStatusText.clear();
  const PicSaveResult r = SavePicWindow(*w, dir_.file("q.dat"), false);
  EXPECT_FALSE(r.saved);
  const std::string reason = dir_.file("q.dat") + ": kan niet geschreven worden (een map staat op die plaats)";
  ASSERT_FALSE(r.errors.empty());
  EXPECT_EQ(r.errors[0], reason);
  EXPECT_EQ(answers_.asked, (std::vector<std::string>{"Overschrijven " + dir_.file("q.dat") + "?", reason}));
  EXPECT_EQ(gStatusText, reason);
  EXPECT_TRUE(w->PicIsNew);
}

// A picture saved under a type the program cannot write, with "Ja" to
// saving the .dat anyway: only the companions are written; the window keeps
// its name and stays new, and nothing says the picture was saved.
TEST_F(PicWindowTest, APictureOfAnUnknownTypeIsNotSavedButItsDatIs) {
  frmPic* w = MapWindow();
  w->PicIsNew = true;
  const std::string caption = w->Caption();
  const std::string name = w->filename;
  gStatusText = "vorige melding";
  answers_.queue = {vbYes};
  const PicSaveResult r = SavePicWindow(*w, dir_.file("k.xyz"), false);
  EXPECT_FALSE(r.saved);
  ASSERT_EQ(answers_.asked.size(), 1u);
  EXPECT_NE(answers_.asked[0].find("Bewaar .dat bestand in elk geval?"), std::string::npos) << answers_.asked[0];
  EXPECT_FALSE(dir_.exists("k.xyz"));
  EXPECT_TRUE(dir_.exists("k.dat"));
  EXPECT_EQ(w->filename, name);
  EXPECT_EQ(w->Caption(), caption);
  EXPECT_TRUE(w->PicIsNew);
  EXPECT_EQ(gStatusText.find("werd opgeslagen"), std::string::npos) << gStatusText;
}

// Every save that wrote the picture says so on the status line, in place of
// what the line said before: asked or quiet, with the .dat replaced or kept
// at the user's "Nee".
TEST_F(PicWindowTest, ASaveThatWroteThePictureSaysSoOnTheStatusLine) {
  struct Case {
    const char* what;
    const char* name;
    bool oldDat;       // a .dat of that name is there before
    int overwrite;     // the answer to "Overschrijven ...?"
    bool quiet;
  };
  const Case cases[] = {
      {"new picture", "nieuw.bmp", false, vbYes, false},
      {"old .dat replaced", "vervang.bmp", true, vbYes, false},
      {"old .dat kept", "houd.bmp", true, vbNo, false},
      {"quiet", "stil.bmp", false, vbYes, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string base(c.name, std::strlen(c.name) - 3);
    if (c.oldDat) dir_.write(base + "dat", "old dat");
    frmPic* w = MapWindow();
    gStatusText = "vorige melding";
    answers_.queue = {c.overwrite};
    const PicSaveResult r = SavePicWindow(*w, dir_.file(c.name), c.quiet);
    EXPECT_TRUE(r.saved);
    EXPECT_TRUE(r.errors.empty());
    EXPECT_TRUE(dir_.exists(c.name));
    EXPECT_EQ(gStatusText, std::string(c.name) + " werd opgeslagen");
    if (c.oldDat && c.overwrite == vbNo) {
      EXPECT_EQ(dir_.read(base + "dat"), "old dat");
    }
    w->Unload();
    forms::DoEvents();
  }
}

// "Bewaar .dat bestand in elk geval?" answered "Ja" after a picture of a type
// the program cannot write: the status line no longer shows what it said
// before the save, never says the picture was saved, and where a companion
// could not be written it says that one's reason.
TEST_F(PicWindowTest, TheDatSavedAnywayLeavesNoOldStatusAndSaysAFailedCompanion) {
  struct Case {
    const char* what;
    bool infBlocked;  // a folder stands where the .inf goes
  };
  for (const Case& c : {Case{"all written", false}, Case{"the .inf not written", true}}) {
    SCOPED_TRACE(c.what);
    if (c.infBlocked) {
      ASSERT_EQ(::mkdir(dir_.file("k.inf").c_str(), 0755), 0);
    }
    frmPic* w = MapWindow();
    gStatusText = "vorige melding";
    answers_.asked.clear();
    answers_.queue = {vbYes, vbOK};
    const PicSaveResult r = SavePicWindow(*w, dir_.file("k.xyz"), false);
    EXPECT_FALSE(r.saved);
    ASSERT_FALSE(answers_.asked.empty());
    EXPECT_NE(answers_.asked[0].find("Bewaar .dat bestand in elk geval?"), std::string::npos) << answers_.asked[0];
    EXPECT_TRUE(dir_.exists("k.dat"));
    EXPECT_NE(gStatusText, "vorige melding");
    EXPECT_EQ(gStatusText.find("werd opgeslagen"), std::string::npos) << gStatusText;
    if (c.infBlocked) {
      ASSERT_FALSE(r.errors.empty());
      EXPECT_EQ(gStatusText, r.errors.front());
      EXPECT_NE(gStatusText.find(dir_.file("k.inf")), std::string::npos) << gStatusText;
    } else {
      EXPECT_TRUE(r.errors.empty());
      EXPECT_EQ(gStatusText, "");
    }
    w->Unload();
    forms::DoEvents();
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) std::filesystem::remove_all(e.path());
  }
}

TEST_F(PicWindowTest, WindowsCarryOneIconAndLabelPerUnit) {
  InitNetwork(2, 5, 2);
  frmPic* w = OpenPicWindow("", 2, false);
  EXPECT_TRUE(w->Image1.Exists(5));
  EXPECT_TRUE(w->Label4.Exists(5));
  EXPECT_FALSE(w->Image1[5].Visible());
}

TEST_F(PicWindowTest, ArrowKeysMoveTheCursorOnePixel) {
  frmPic* w = MapWindow();
  ShowCursorInfo(4 + 55.0f / 199 * 2, 52 - 55.0f / 99, false);
  ASSERT_EQ(w->Line1.X1(), 55);
  int key = forms::vbKeyRight;
  w->Form_KeyDown(key, 0);
  EXPECT_EQ(w->Line1.X1(), 56);
  key = forms::vbKeyDown;
  w->Form_KeyDown(key, 0);
  EXPECT_EQ(w->Line2.Y1(), 56);
}

// The arrow keys pressed where the focus is after a click on the picture
// (the picture then has it): one pixel a press, as before the click.
TEST_F(PicWindowTest, ArrowKeysMoveTheCursorOnePixelAfterAClickOnThePicture) {
  frmPic* w = MapWindow();
  w->Show();
  w->Window()->activateWindow();
  forms::DoEvents();
  QWidget* pic = w->Picture1.Widget();
  const QPoint at(55, 55);
  QMouseEvent down(QEvent::MouseButtonPress, at, pic->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(pic, &down);
  QMouseEvent up(QEvent::MouseButtonRelease, at, pic->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(pic, &up);
  forms::DoEvents();
  ASSERT_EQ(w->Window()->focusWidget(), pic);
  ASSERT_EQ(w->Line1.X1(), 55);
  const struct {
    Qt::Key key;
    double x, y;
  } presses[] = {{Qt::Key_Right, 56, 55}, {Qt::Key_Right, 57, 55}, {Qt::Key_Down, 57, 56}, {Qt::Key_Left, 56, 56}};
  for (const auto& p : presses) {
    QKeyEvent press(QEvent::KeyPress, p.key, Qt::NoModifier);
    QApplication::sendEvent(pic, &press);
    QKeyEvent release(QEvent::KeyRelease, p.key, Qt::NoModifier);
    QApplication::sendEvent(pic, &release);
    EXPECT_EQ(w->Line1.X1(), p.x) << p.key;
    EXPECT_EQ(w->Line2.Y1(), p.y) << p.key;
  }
}

// The stereo cursor follows the keyboard cursor to where it moved; the
// keypad's + and - only change its depth, where it stands.
TEST_F(PicWindowTest, KeysMoveTheStereoCursorAndChangeItsDepth) {
  frmPic* w = MapWindow();
  struct Call {
    float x, y, step;
    bool relative;
  };
  std::vector<Call> calls;
  PictureFormsSeams s = CurrentPictureFormsSeams();
  s.placeStereoCursor = [&](frmPic&, float x, float y, float step, bool relative) {
    calls.push_back({x, y, step, relative});
  };
  ksv::SeamGuard guard(SetPictureFormsSeams, s);
  ShowCursorInfo(4 + 55.0f / 199 * 2, 52 - 55.0f / 99, false);
  int key = forms::vbKeyRight;
  w->Form_KeyDown(key, 0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].x, 56);
  EXPECT_EQ(calls[0].y, 55);
  EXPECT_EQ(calls[0].step, 0);
  EXPECT_FALSE(calls[0].relative);
  key = forms::vbKeyAdd;
  w->Form_KeyDown(key, 0);
  key = forms::vbKeySubtract;
  w->Form_KeyDown(key, 0);
  ASSERT_EQ(calls.size(), 3u);
  for (int i : {1, 2}) {
    EXPECT_EQ(calls[i].x, 0);
    EXPECT_EQ(calls[i].y, 0);
    EXPECT_TRUE(calls[i].relative);
  }
  EXPECT_EQ(calls[1].step, 1);
  EXPECT_EQ(calls[2].step, -1);
}

TEST_F(PicWindowTest, ScrollingPanningAndScrollingToAPosition) {
  frmPic* w = MapWindow();
  w->Picture1.Move(0, 0, 1000, 800);
  w->Picture1.Line(0, 0, 999, 799, forms::RGB(90, 90, 200), "BF");
  w->PicSet();
  ASSERT_TRUE(w->HScroll1.Visible());
  ASSERT_TRUE(w->VScroll1.Visible());
  const int centre = w->HScroll1.Value();
  EXPECT_EQ(centre, (w->HScroll1.Max() + w->HScroll1.Min()) / 2);  // a new size is centred
  // Ctrl-drag pans.
  w->Picture1_MouseMove(1, 2, 500, 400);
  EXPECT_TRUE(w->mPanning);
  w->Picture1_MouseMove(1, 2, 490, 400);
  EXPECT_EQ(w->HScroll1.Value(), centre + 10);
  w->Picture1_MouseUp(1, 2, 490, 400);
  EXPECT_FALSE(w->mPanning);
  // Near the west edge the scroll value stops at the minimum.
  ScrollPictureTo(*w, 51.5f, 4.01f, true);
  EXPECT_EQ(w->HScroll1.Value(), w->HScroll1.Min());
  EXPECT_EQ(-w->Picture1.Left(), w->HScroll1.Value());
}

TEST_F(PicWindowTest, KeysActivateWindowsInOpeningOrder) {
  frmPic* a = OpenPicWindow("", 2, false);
  frmPic* b = OpenPicWindow("", 2, false);
  a->SetWindowState(forms::vbMinimized);
  b->SetWindowState(forms::vbMinimized);
  gPicWindowState = forms::vbNormal;
  ActivateMapWindow('3', 2);  // only two windows: nothing
  EXPECT_EQ(b->WindowState(), forms::vbMinimized);
  ActivateMapWindow('2', 2);
  EXPECT_EQ(b->WindowState(), forms::vbNormal);
  EXPECT_EQ(a->WindowState(), forms::vbMinimized);
  ActivateMapWindow(33, 0);  // Page Up: the one before the last reached
  EXPECT_EQ(a->WindowState(), forms::vbNormal);
}

TEST_F(PicWindowTest, PictureOptionsWindow) {
  gPngWhiteTrans = true;
  gPngOptPalette = false;
  frmPng* f = forms::New<frmPng>();
  f->Load();
  EXPECT_EQ(f->Check1.Value(), 1);
  EXPECT_EQ(f->Check2.Value(), 0);
  EXPECT_EQ(f->Caption(), "Afbeelding opslaan - Opties");
  f->Text1.SetText("300");
  EXPECT_EQ(gPngTransparency, 255);
  EXPECT_EQ(f->Text1.ForeColor(), 255);
  f->Text1.SetText("-5");
  EXPECT_EQ(gPngTransparency, 0);
  f->Text1.SetText("128");
  EXPECT_EQ(gPngTransparency, 128);
  EXPECT_EQ(f->Text1.ForeColor(), 0);
  f->Check1.SetValue(0);
  EXPECT_FALSE(gPngWhiteTrans);
  f->Check2.SetValue(1);
  EXPECT_TRUE(gPngOptPalette);
  f->Command1_Click();
  forms::DoEvents();
  gPngTransparency = 255;
  gPngWhiteTrans = true;
  gPngOptPalette = false;
}

TEST_F(PicWindowTest, OverlayTwinOfAMapWindow) {
  frmPic* w = MapWindow();
  w->filename = "/maps/holland.map.bmp";
  int shown = 0;
  PictureFormsSeams s = CurrentPictureFormsSeams();
  s.showPngOptions = [&] { ++shown; };
  ksv::SeamGuard guard(SetPictureFormsSeams, s);
  gPngWhiteTrans = false;
  PrepareOverlayPng(*w);
  ASSERT_NE(gPic, w);
  EXPECT_EQ(gPic->filename, "W_holland.png");
  EXPECT_EQ(gPic->Caption(), "W_holland.png");
  EXPECT_EQ(gPic->PicWidth(), 200);
  EXPECT_EQ(gPic->Geo().lat, w->Geo().lat);
  EXPECT_TRUE(gPic->PicIsNew);
  EXPECT_EQ(gPic->CurSig(55, 55), "");  // the raster stays with the map
  EXPECT_TRUE(gPngWhiteTrans);
  EXPECT_EQ(shown, 1);
  w->Pictype = 3;
  frmPic* before = gPic;
  PrepareOverlayPng(*w);
  EXPECT_EQ(gPic, before);
}

TEST_F(PicWindowTest, ActivationPutsTheSignalAtTheCursorInTheReadOut) {
  frmPic* w = MapWindow();
  std::string readout = "52N 4E S=old";
  PictureFormsSeams s = CurrentPictureFormsSeams();
  s.readoutCaption = [&] { return readout; };
  s.setReadoutCaption = [&](const std::string& t) { readout = t; };
  ksv::SeamGuard guard(SetPictureFormsSeams, s);
  w->Line1.SetEnds(55, 0, 55, 99);
  w->Line2.SetEnds(0, 55, 199, 55);
  w->Line1.SetVisible(true);
  w->Form_Activate();
  EXPECT_EQ(readout, "52N 4E S=-103.4dBm");
  EXPECT_EQ(gStatusText, "noord.map");
  w->Shape2.SetVisible(true);  // a shown selection: no signal part
  w->Form_Activate();
  EXPECT_EQ(readout, "52N 4E");
}

TEST_F(PicWindowTest, LoadingNothingRemovesThePicture) {
  frmPic* w = MapWindow();
  ASSERT_NE(w->dib, nullptr);
  w->PicLoad("");
  EXPECT_EQ(w->dib, nullptr);
  EXPECT_FALSE(w->Picture1.Visible());
  EXPECT_FALSE(w->HScroll1.Visible());
  w->PicLoad(dir_.file("not-a-picture.png"));
  EXPECT_EQ(w->dib, nullptr);
}

TEST_F(PicWindowTest, WindowStateCarriesToTheNextWindow) {
  int16_t state = 0;
  PictureFormsSeams s = CurrentPictureFormsSeams();
  s.childState = [&] { return state; };
  s.setChildState = [&](int16_t v) { state = v; };
  ksv::SeamGuard guard(SetPictureFormsSeams, s);
  frmPic* a = OpenPicWindow("", 2, false);
  a->SetWindowState(forms::vbMinimized);
  a->Form_Resize();
  EXPECT_EQ(state, 0);
  a->SetWindowState(forms::vbMaximized);
  a->Form_Resize();
  EXPECT_EQ(state, 2);
  frmPic* b = OpenPicWindow("", 2, false);
  EXPECT_EQ(b->WindowState(), forms::vbMaximized);
  // The size grip of a maximised window does not resize it.
  const double width = b->Width();
  b->Picture2_MouseDown(1, 0, 0, 0);
  b->Picture2_MouseUp(1, 0, 30, 30);
  EXPECT_EQ(b->Width(), width);
}

TEST_F(PicWindowTest, TiffSaveStartsTheGeoTiffTool) {
  std::vector<std::string> args;
  picture::PictureSeams ps = picture::CurrentPictureSeams();
  ps.findGeotifcp = [] { return std::string("/opt/tools/geotifcp"); };
  ps.runProgram = [&](const std::string&, const std::vector<std::string>& a) {
    args = a;
    std::filesystem::copy_file(a.at(2), a.at(3), std::filesystem::copy_options::overwrite_existing);
    return 0;
  };
  ksv::SeamGuard guard(picture::SetPictureSeams, ps);
  frmPic* w = MapWindow();
  const PicSaveResult r = SavePicWindow(*w, dir_.file("k.tiff"), false);
  ASSERT_TRUE(r.saved);
  EXPECT_TRUE(r.errors.empty());
  EXPECT_TRUE(dir_.exists("k.tag"));
  ASSERT_EQ(args.size(), 4u);
  EXPECT_EQ(args[0], "-g");
  EXPECT_EQ(args[1], dir_.file("k.tag"));
  EXPECT_EQ(args[2], dir_.file("k.tiff"));
  EXPECT_EQ(args[3].rfind(dir_.file(".k_geo.tif.ksv.tmp"), 0), 0u) << args[3];  // written beside, then put in place
  EXPECT_EQ(dir_.read("k_geo.tif"), dir_.read("k.tiff"));
}

// The window's events pass while the GeoTIFF tool runs: a window closed
// meanwhile ends the save there, the copy made and nothing of the window
// touched after.
TEST_F(PicWindowTest, WindowClosedWhileTheGeoTiffToolRuns) {
  frmPic* w = MapWindow();
  picture::PictureSeams ps = picture::CurrentPictureSeams();
  ps.findGeotifcp = [] { return std::string("/opt/tools/geotifcp"); };
  ps.runProgram = [w](const std::string&, const std::vector<std::string>& a) {
    w->Unload();
    forms::DoEvents();
    std::filesystem::copy_file(a.at(2), a.at(3), std::filesystem::copy_options::overwrite_existing);
    return 0;
  };
  ksv::SeamGuard guard(picture::SetPictureSeams, ps);
  const PicSaveResult r = SavePicWindow(*w, dir_.file("gone.tiff"), true);
  EXPECT_TRUE(r.saved);
  EXPECT_TRUE(r.errors.empty());
  EXPECT_TRUE(PictureWindows().empty());
  EXPECT_EQ(dir_.read("gone_geo.tif"), dir_.read("gone.tiff"));
}

TEST_F(PicWindowTest, WindowClosedDuringTheKeepQuestion) {
  frmPic* w = MapWindow();
  PictureFormsSeams s = CurrentPictureFormsSeams();
  s.askKeep = [w](const std::string&) {
    gBusy = 0;
    w->Unload();
    forms::DoEvents();
    gKeepChoice = 1;
  };
  ksv::SeamGuard guard(SetPictureFormsSeams, s);
  gBusy = kTaskDraw2D;
  EXPECT_FALSE(ChooseOutputPicture(w->Picture1, "dekking"));
  EXPECT_EQ(gBusy, kTaskDraw2D);
  EXPECT_TRUE(PictureWindows().empty());
}

TEST_F(PicWindowTest, ShiftPressWithOneSelectedUnitSpansTheSelectionFromTheUnit) {
  frmPic* w = MapWindow();
  float unitLon = 4 + 20.0f / 199 * 2, unitLat = 52 - 10.0f / 99;  // pixel (20, 10)
  PictureFormsSeams s = CurrentPictureFormsSeams();
  s.soleSelectedUnit = [] { return int32_t{3}; };
  s.unitPosition = [&](int32_t unit, float& lon, float& lat) {
    lon = unitLon;
    lat = unitLat;
    return unit == 3;
  };
  ksv::SeamGuard guard(SetPictureFormsSeams, s);
  w->Picture1_MouseDown(1, 1, 100, 60);
  EXPECT_EQ(w->mSelX0, 20);
  EXPECT_EQ(w->mSelY0, 10);
  EXPECT_EQ(w->mSelX1, 100);
  EXPECT_EQ(w->mSelY1, 60);
  EXPECT_TRUE(w->Shape2.Visible());
  // A unit off the picture: the press is a plain one and hides the selection.
  unitLon = 10;
  w->Picture1_MouseDown(1, 1, 50, 50);
  EXPECT_FALSE(w->Shape2.Visible());
  EXPECT_EQ(w->mSelX0, 50);
}

TEST_F(PicWindowTest, DoubleClickOpensTheMapPropertiesOnlyAfterAPlainLeftPress) {
  frmPic* w = MapWindow();
  int opened = 0;
  float atLon = 0, atLat = 0;
  bool editing = false;
  PictureFormsSeams s = CurrentPictureFormsSeams();
  s.showMapDialogAt = [&](float lon, float lat) {
    ++opened;
    atLon = lon;
    atLat = lat;
  };
  s.objectEditing = [&] { return editing; };
  ksv::SeamGuard guard(SetPictureFormsSeams, s);
  struct Case {
    int button, shift;
    bool edit;
    int opens;
  };
  for (const Case c : {Case{1, 0, false, 1}, Case{1, 1, false, 0}, Case{2, 0, false, 0}, Case{1, 0, true, 0}}) {
    opened = 0;
    editing = c.edit;
    w->Picture1_MouseDown(c.button, c.shift, 55, 55);
    w->Picture1_DblClick();
    EXPECT_EQ(opened, c.opens) << c.button << " " << c.shift << " " << c.edit;
  }
  EXPECT_FLOAT_EQ(atLon, gCursorLon);
  EXPECT_FLOAT_EQ(atLat, gCursorLat);
  EXPECT_NEAR(atLon, 4 + 55.0f / 199 * 2, 1e-4);
}

TEST_F(PicWindowTest, RightPressOnTheSelectionBorderOffersAZoomOnlyOnMapsAndCalibratedPictures) {
  for (int16_t type : {0, 1, 2, 3, 4}) {
    frmPic* w = MapWindow();
    w->Picture1_MouseDown(1, 0, 20, 20);
    w->Picture1_MouseMove(1, 0, 80, 50);
    ASSERT_TRUE(w->Shape2.Visible());
    w->Pictype = type;
    answers_.asked.clear();
    answers_.queue = {vbNo};
    w->Picture1_MouseDown(2, 0, 80, 50);  // the bottom-right corner of the rectangle
    EXPECT_EQ(answers_.asked.size(), type == 1 || type == 2 ? 1u : 0u) << type;
    EXPECT_TRUE(w->Shape2.Visible()) << type;  // No, or no offer: the selection stays
    EXPECT_EQ(PictureWindows().size(), 1u) << type;
    w->Unload();
    forms::DoEvents();
  }
}

TEST_F(PicWindowTest, EscapeDuringATaskOnlyStopsTheTask) {
  frmPic* w = MapWindow();
  int cleared = 0;
  PictureFormsSeams s = CurrentPictureFormsSeams();
  s.clearMapOverlays = [&] { ++cleared; };
  ksv::SeamGuard guard(SetPictureFormsSeams, s);
  w->Picture1_MouseDown(1, 0, 20, 20);
  w->Picture1_MouseMove(1, 0, 80, 50);
  gBusy = kTaskDraw2D;
  int key = forms::vbKeyEscape;
  w->Form_KeyDown(key, 0);
  EXPECT_EQ(gBusy, 0);
  EXPECT_TRUE(w->Shape2.Visible());
  EXPECT_EQ(cleared, 0);
  key = forms::vbKeyEscape;
  w->Form_KeyDown(key, 0);
  EXPECT_EQ(cleared, 1);
}

TEST_F(PicWindowTest, SelectionTextShowsWithTheMouseReadOutOff) {
  frmPic* w = MapWindow();
  bool readout = false;
  PictureFormsSeams s = CurrentPictureFormsSeams();
  s.mouseCoordinates = [&] { return readout; };
  ksv::SeamGuard guard(SetPictureFormsSeams, s);
  gCursorLabel = 4;
  w->Picture1_MouseDown(1, 0, 20, 20);
  w->Picture1_MouseMove(1, 0, 80, 50);
  SetStatus("");
  w->Picture1_MouseMove(0, 0, 120, 70);
  // The status line shows its text trimmed.
  EXPECT_EQ(gStatusText.substr(0, 21), "Selektie W=60 H=30 D=") << gStatusText;
  readout = true;
  w->Picture1_MouseMove(0, 0, 121, 70);
  EXPECT_EQ(gStatusText.substr(0, 20), "X=121 Y=29 Selektie ") << gStatusText;
}

TEST_F(PicWindowTest, StereoAndThreeDPicturesShowTheirOwnCrossHair) {
  // A map at 250 m held under the cursor; grid, record and corners are put
  // back for the other tests.
  struct Restore {
    ElevGrid grid = gElevGrid;
    MapRecord map = gMap;
    MapCorners corners = gMapCorners;
    int16_t srtmUse = gSrtmUse;
    ~Restore() {
      gElevGrid = grid;
      gMap = map;
      gMapCorners = corners;
      gSrtmUse = srtmUse;
    }
  } restore;
  gElevGrid.Redim(21, 11, 250);
  gMap = MapRecord{};
  gMap.lon = 5;
  gMap.lat = 51.5f;
  gMap.sizeKm = 20;
  ComputeMapCorners(gMap);
  gSrtmUse = 0;
  frmPic* stereo = MapWindow();
  stereo->Source = "STEREO links";
  frmPic* view = OpenPicWindow("", 2, false);
  view->Pictype = 3;
  view->Picture1.Move(0, 0, 100, 80);
  bool projects = true;
  std::vector<float> heights;
  PictureFormsSeams s = CurrentPictureFormsSeams();
  s.restore3D = [&](frmPic&, float, float, float height, float& x, float& y) {
    heights.push_back(height);
    x = 30;
    y = 40;
    return projects;
  };
  ksv::SeamGuard guard(SetPictureFormsSeams, s);
  ShowCursorInfo(5, 51.5f, false);
  EXPECT_FALSE(stereo->Line1.Visible());
  EXPECT_FALSE(stereo->Line2.Visible());
  EXPECT_TRUE(view->Line1.Visible());
  EXPECT_FALSE(view->Line2.Visible());
  EXPECT_EQ(view->Line1.X1(), 30);
  EXPECT_EQ(view->Line1.Y1(), view->Picture1.ScaleTop());
  EXPECT_EQ(view->Line1.Y2(), 40);
  EXPECT_EQ(heights, std::vector<float>{250});  // the ground under the cursor
  projects = false;
  view->Shape2.SetVisible(true);
  ShowCursorInfo(5, 51.5f, false);
  EXPECT_FALSE(view->Line1.Visible());
  EXPECT_FALSE(view->Shape2.Visible());
  // With no map held the cursor has no ground height to stand on: the view
  // hides its cross hair, unprojected.
  projects = true;
  heights.clear();
  gMapCorners = MapCorners{};
  ShowCursorInfo(5, 51.5f, false);
  EXPECT_FALSE(view->Line1.Visible());
  EXPECT_TRUE(heights.empty());
}

TEST_F(PicWindowTest, ArrowKeysOnAThreeDViewMoveByWholeGridCells) {
  frmPic* view = OpenPicWindow("", 2, false);
  view->Pictype = 3;
  // The map grid and corners are put back for the other tests.
  struct Restore {
    ElevGrid grid = gElevGrid;
    MapCorners corners = gMapCorners;
    ~Restore() {
      gElevGrid = grid;
      gMapCorners = corners;
    }
  } restore;
  gElevGrid.Redim(21, 11);  // upper bounds 20 and 10
  gMapCorners = {};
  gMapCorners.lon1 = 4, gMapCorners.lon2 = 6;
  gMapCorners.lat2 = 52, gMapCorners.lat3 = 51;
  gCursorX = 5;
  gCursorY = 5;
  gCursorLat = 51.5f;
  int key = forms::vbKeyRight;
  view->Form_KeyDown(key, 0);
  EXPECT_FLOAT_EQ(gCursorLon, 4 + 6.0f / 20 * 2);
  EXPECT_FLOAT_EQ(gCursorLat, 51.5f);
  gCursorX = 5;
  gCursorY = 5;
  key = forms::vbKeyUp;
  view->Form_KeyDown(key, 0);
  EXPECT_FLOAT_EQ(gCursorLat, 51 + 6.0f / 10);
}

TEST_F(PicWindowTest, QuietSaveOverAnExistingSetAsksNothingAndKeepsTheWindowsName) {
  dir_.write("q.dat", "old dat");
  dir_.write("q.sig", "old sig");
  frmPic* w = MapWindow();
  const std::string name = w->filename;
  w->PicIsNew = true;
  PicSaveResult r = SavePicWindow(*w, dir_.file("q.png"), true);
  EXPECT_TRUE(r.saved);
  EXPECT_TRUE(r.errors.empty());
  EXPECT_TRUE(answers_.asked.empty());
  EXPECT_FALSE(w->PicIsNew);
  EXPECT_EQ(w->filename, name);  // a batch frame does not rename the window
  EXPECT_NE(dir_.read("q.dat"), "old dat");
  EXPECT_NE(dir_.read("q.sig"), "old sig");
  EXPECT_TRUE(dir_.exists("q.kml"));
}

TEST_F(PicWindowTest, MissingPathFallsBackToTheNetworkFolder) {
  frmPic* w = MapWindow();
  ASSERT_TRUE(SavePicWindow(*w, dir_.file("Buur.bmp"), true).saved);
  w->Unload();
  forms::DoEvents();
  const std::string netFile = gNetFile;
  gNetFile = dir_.file("plan.net");
  frmPic* back = OpenPicWindow("/nonexistent-ksv/elders/buur.bmp", 2, false);
  gNetFile = netFile;
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->filename, dir_.file("Buur.bmp"));  // found without regard to case, shown as spelled
  EXPECT_EQ(back->Pictype, 1);  // its companions came along
  EXPECT_EQ(back->Geo().lon, (std::array<float, 4>{4, 6, 6, 4}));
}

TEST_F(PicWindowTest, KeepDialogWithAStoredChoiceOutsideItsTableSelectsNothingAndDiscards) {
  frmPic* w = MapWindow();
  const QImage committed = w->Picture1.Image();
  gBusy = kTaskDraw2D;
  gKeepChoice = 7;
  bool anySelected = true;
  w->Picture1.Line(0, 0, 199, 99, forms::RGB(0, 0, 255), "BF");
  QTimer::singleShot(0, [&] {
    frmKeep* k = dynamic_cast<frmKeep*>(forms::FindForm("frmKeep"));
    ASSERT_NE(k, nullptr);
    anySelected = false;
    for (int i = 0; i < 4; ++i) anySelected = anySelected || k->Option1[i].Value();
    k->OKButton_Click();
  });
  EXPECT_FALSE(ChooseOutputPicture(w->Picture1, "dekking"));
  EXPECT_FALSE(anySelected);
  EXPECT_EQ(w->Picture1.Image(), committed);  // the drawing is removed
  EXPECT_EQ(PictureWindows().size(), 1u);
}

// Enter answers the keep question with the option chosen, as OK does.
TEST_F(PicWindowTest, EnterInTheKeepQuestionPressesOK) {
  frmPic* w = MapWindow();
  gBusy = kTaskDraw2D;
  gKeepChoice = 0;
  bool isDefault = false;
  bool closedByEnter = false;
  w->Picture1.Line(0, 0, 199, 99, forms::RGB(0, 0, 255), "BF");
  QTimer::singleShot(0, [&] {
    frmKeep* k = dynamic_cast<frmKeep*>(forms::FindForm("frmKeep"));
    ASSERT_NE(k, nullptr);
    forms::FormRef<frmKeep> ref(k);
    isDefault = k->OKButton.Default();
    k->Option1[2].SetValue(true);  // "Bewaar tijdelijk"
    k->Option1[2].SetFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(k->Option1[2].Widget(), &press);
    closedByEnter = !ref.Loaded();
    if (!closedByEnter) k->OKButton_Click();  // ends the question all the same
  });
  EXPECT_FALSE(ChooseOutputPicture(w->Picture1, "dekking"));
  EXPECT_TRUE(isDefault);
  EXPECT_TRUE(closedByEnter);
  EXPECT_EQ(gKeepChoice, 2);
  EXPECT_EQ(forms::FindForm("frmKeep"), nullptr);
  EXPECT_EQ(PictureWindows().size(), 1u);
}

TEST_F(PicWindowTest, PageDownWalksTheWindowsAndCtrlShiftReachesBeyondTen) {
  std::vector<frmPic*> windows;
  for (int i = 0; i < 11; ++i) {
    windows.push_back(OpenPicWindow("", 2, false));
    windows.back()->SetWindowState(forms::vbMinimized);
  }
  gPicWindowState = forms::vbNormal;
  ActivateMapWindow('1', 2);  // Ctrl+1, then Page Down twice: the next ones in turn
  EXPECT_EQ(windows[0]->WindowState(), forms::vbNormal);
  for (size_t i = 1; i < 3; ++i) {
    ActivateMapWindow(34, 0);
    EXPECT_EQ(windows[i]->WindowState(), forms::vbNormal) << i;
    EXPECT_EQ(windows[i + 1]->WindowState(), forms::vbMinimized) << i;
  }
  ActivateMapWindow('1', 3);  // Ctrl+Shift+1: the eleventh
  EXPECT_EQ(windows[10]->WindowState(), forms::vbNormal);
  windows[10]->SetWindowState(forms::vbMinimized);
  ActivateMapWindow(34, 0);  // nothing after the last
  EXPECT_EQ(windows[10]->WindowState(), forms::vbMinimized);
  ActivateMapWindow(33, 0);  // Page Up: the tenth
  EXPECT_EQ(windows[9]->WindowState(), forms::vbNormal);
  EXPECT_EQ(windows[3]->WindowState(), forms::vbMinimized);
}

namespace {

// A picture file of w x h pixels in one colour, written by the picture library.
void WritePictureFile(const std::string& path, FREE_IMAGE_FORMAT format, int w, int h) {
  FIBITMAP* b = FreeImage_Allocate(w, h, 24);
  ASSERT_NE(b, nullptr);
  RGBQUAD c{40, 120, 200, 0};
  FreeImage_FillBackground(b, &c, 0);
  ASSERT_TRUE(FreeImage_Save(format, b, path.c_str(), 0));
  FreeImage_Unload(b);
}

// An uncompressed RGB TIFF as another program writes it, with the name of
// that program in its "Software" tag (an EXIF tag of the main directory).
std::string TiffFromAnotherProgram(uint16_t w, uint16_t h, const std::string& software) {
  std::string b;
  auto u16 = [&](uint32_t v) { b.append({static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  const std::string text = software + '\0';
  struct Entry {
    uint16_t tag, type;
    uint32_t count, value;
  };
  const uint32_t ifdEnd = 8 + 2 + 11 * 12 + 4, bits = ifdEnd, name = bits + 6;
  const uint32_t pixels = name + static_cast<uint32_t>(text.size());
  const Entry entries[] = {{256, 3, 1, w}, {257, 3, 1, h}, {258, 3, 3, bits}, {259, 3, 1, 1}, {262, 3, 1, 2},
                           {273, 4, 1, pixels}, {277, 3, 1, 3}, {278, 3, 1, h}, {279, 4, 1, 3u * w * h},
                           {284, 3, 1, 1}, {305, 2, static_cast<uint32_t>(text.size()), name}};
  b = "II*";
  b += '\0';
  u32(8);
  u16(11);
  for (const Entry& e : entries) {
    u16(e.tag), u16(e.type), u32(e.count);
    if (e.type == 3 && e.count == 1) u16(e.value), u16(0);
    else u32(e.value);
  }
  u32(0);
  u16(8), u16(8), u16(8);
  b += text;
  for (int i = 0; i < w * h; ++i) b.append({'\x28', '\x78', '\xC8'});
  return b;
}

bool ShowsItsTopLeft(const frmPic& w) {
  return w.HScroll1.Visible() && w.VScroll1.Visible() && w.HScroll1.Value() == w.HScroll1.Min() &&
         w.VScroll1.Value() == w.VScroll1.Min() && w.Picture1.Left() == 0 && w.Picture1.Top() == 0;
}

}  // namespace

// A picture file opens at its top-left corner with scroll bars that match;
// opened again into its window after it was scrolled to the far corner (and
// the file became smaller meanwhile) it does the same, never showing a
// band without picture.
TEST_F(PicWindowTest, APictureFileOpensAtItsTopLeftWithMatchingScrollBars) {
  const std::string path = dir_.file("Groot.tif");
  WritePictureFile(path, FIF_TIFF, 2600, 2200);
  frmPic* w = OpenPicWindow(path, 2, false);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(ShowsItsTopLeft(*w));
  w->SetWindowState(forms::vbMaximized);
  LayoutPicWindow(*w);
  w->HScroll1.SetValue(w->HScroll1.Max());
  w->VScroll1.SetValue(w->VScroll1.Max());
  ASSERT_EQ(w->Picture1.Top(), -w->VScroll1.Max());
  WritePictureFile(path, FIF_TIFF, 2300, 2000);
  EXPECT_EQ(OpenPicWindow(path, 2, false), w);
  EXPECT_EQ(w->PicHeight(), 2000);
  EXPECT_TRUE(ShowsItsTopLeft(*w));
}

// However the scroll range changes (a smaller picture, a larger window), the
// picture stays where its scroll bars say.
TEST_F(PicWindowTest, ThePictureFollowsItsScrollBarsWhenTheirRangeShrinks) {
  frmPic* w = MapWindow();
  w->Picture1.Move(0, 0, 2000, 1600);
  w->PicSet();
  ASSERT_TRUE(w->VScroll1.Visible());
  w->HScroll1.SetValue(w->HScroll1.Max());
  w->VScroll1.SetValue(w->VScroll1.Max());
  const int oldMax = w->VScroll1.Max();
  w->Picture1.Move(w->Picture1.Left(), w->Picture1.Top(), 1500, 1200);
  LayoutPicWindow(*w);
  ASSERT_LT(w->VScroll1.Max(), oldMax);
  EXPECT_EQ(w->Picture1.Top(), -w->VScroll1.Value());
  EXPECT_EQ(w->Picture1.Left(), -w->HScroll1.Value());
  // The bottom of the picture is the bottom of what the window shows.
  EXPECT_EQ(w->Picture1.Top() + w->Picture1.Height(), w->VScroll1.Height());
}

// On a file system that tells case, "kaarten/andorra" names another folder
// than "Kaarten/Andorra": a window found without regard to case keeps and
// shows the name as the file system spells it, and so do its messages.
TEST_F(PicWindowTest, PathsAreShownAsTheFileSystemSpellsThem) {
  std::filesystem::create_directories(dir_.file("Kaarten/Andorra"));
  frmPic* made = MapWindow();
  ASSERT_TRUE(SavePicWindow(*made, dir_.file("Kaarten/Andorra/Vall.bmp"), true).saved);
  made->Unload();
  forms::DoEvents();
  dir_.write("Kaarten/Andorra/Kapot.png", "no picture at all");
  struct Case {
    const char* asked;
    const char* shown;
    bool opens;
  } cases[] = {
      {"kaarten/andorra/vall.bmp", "Kaarten/Andorra/Vall.bmp", true},
      {"KAARTEN/ANDORRA/VALL.BMP", "Kaarten/Andorra/Vall.bmp", true},
      {"kaarten/andorra/kapot.png", "Kaarten/Andorra/Kapot.png", false},
  };
  for (const Case& c : cases) {
    answers_.asked.clear();
    frmPic* w = OpenPicWindow(dir_.file(c.asked), 2, false);
    if (c.opens) {
      ASSERT_NE(w, nullptr) << c.asked;
      EXPECT_EQ(w->filename, dir_.file(c.shown));
      EXPECT_EQ(GetCaptionU(static_cast<forms::Form*>(w)), "..\\" + std::filesystem::path(c.shown).filename().string());
      EXPECT_EQ(w->Pictype, 1) << "its companions were found";
      EXPECT_TRUE(answers_.asked.empty());
    } else {
      EXPECT_EQ(w, nullptr) << c.asked;
      EXPECT_EQ(answers_.asked, std::vector<std::string>{PictureNotRecognisedText(dir_.file(c.shown))});
    }
  }
  EXPECT_EQ(PictureWindows().size(), 1u);  // the two spellings found one window
}

// Saving a TIFF read from another program's file prints nothing: the old
// file's EXIF tags (which the TIFF writer cannot place) stay behind and the
// GeoTIFF tool's chatter is dropped. The picture reads back with its
// geo-reference, and so does the GeoTIFF copy when the tool is installed.
// The offscreen platform's notes about window sizes (a real display prints
// none) are dropped as the program drops them.
TEST_F(PicWindowTest, SavingATiffPrintsNothingAndReadsBackWithItsGeoReference) {
  forms::DropOffscreenPlatformNotes();
  const std::string source = dir_.file("Bron.tif");
  dir_.write("Bron.tif", TiffFromAnotherProgram(120, 80, "another program"));
  frmPic* w = nullptr;
  std::string openingErr;
  {
    CapturedOutput stderrText(2);
    w = OpenPicWindow(source, 2, false);
    openingErr = stderrText.Take();
  }
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(openingErr, "");  // its EXIF tags are read without a word
  ASSERT_GT(FreeImage_GetMetadataCount(FIMD_EXIF_MAIN, w->dib), 0u);  // carried along from the file
  w->SetGeo({1, {4, 6, 6, 4}, {52, 52, 51, 51}});
  const bool haveTool = std::filesystem::exists("/usr/bin/geotifcp");
  picture::PictureSeams ps = picture::CurrentPictureSeams();
  ps.findGeotifcp = [haveTool] { return haveTool ? std::string("/usr/bin/geotifcp") : std::string(); };
  ps.runProgram = nullptr;  // the real run
  ksv::SeamGuard guard(picture::SetPictureSeams, ps);
  const std::string saved = dir_.file("Kaart.tif");
  PicSaveResult r;
  std::string out, err;
  {
    CapturedOutput stdoutText(1), stderrText(2);
    r = SavePicWindow(*w, saved, false);
    err = stderrText.Take();  // once the tool has ended too
    out = stdoutText.Take();
  }
  ASSERT_TRUE(r.saved);
  EXPECT_TRUE(r.errors.empty());
  EXPECT_EQ(err, "");
  EXPECT_EQ(out, "");
  w->Unload();
  forms::DoEvents();
  frmPic* back = OpenPicWindow(saved, 2, false);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Pictype, 1);
  EXPECT_EQ(back->Geo().lon, (std::array<float, 4>{4, 6, 6, 4}));
  EXPECT_EQ(back->Geo().lat, (std::array<float, 4>{52, 52, 51, 51}));
  EXPECT_EQ(FreeImage_GetMetadataCount(FIMD_EXIF_MAIN, back->dib), 0u);
  if (!haveTool) GTEST_SKIP() << "geotifcp (geotiff-bin) is not installed: the GeoTIFF copy is not checked";
  // The copy's tie point is the outer corner of the top-left pixel.
  FIBITMAP* copy = FreeImage_Load(FIF_TIFF, dir_.file("Kaart_geo.tif").c_str(), 0);
  ASSERT_NE(copy, nullptr);
  FITAG* tag = nullptr;
  std::vector<double> tie;
  FIMETADATA* it = FreeImage_FindFirstMetadata(FIMD_GEOTIFF, copy, &tag);
  for (bool more = it != nullptr; more; more = FreeImage_FindNextMetadata(it, &tag)) {
    if (FreeImage_GetTagID(tag) != 33922 || FreeImage_GetTagType(tag) != FIDT_DOUBLE) continue;
    const double* v = static_cast<const double*>(FreeImage_GetTagValue(tag));
    tie.assign(v, v + FreeImage_GetTagCount(tag));
  }
  if (it) FreeImage_FindCloseMetadata(it);
  FreeImage_Unload(copy);
  const picture::PictureEdges e = picture::OuterEdges(back->Geo(), 120, 80);
  ASSERT_EQ(tie.size(), 6u);
  EXPECT_NEAR(tie[3], e.west, 1e-9);
  EXPECT_NEAR(tie[4], e.north, 1e-9);
}
