// The observation views on the windows: the options dialog with its ranges,
// its Annuleren and a comma locale; the animation window's button and keys;
// the playback of a flight's frames (paused at the first missing one); and
// views and a flight over a real SRTM map of the Great Basin, from a unit
// looking at Wheeler Peak.
#include <gtest/gtest.h>

#include <QImage>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/skipping_clock.h"
#include "core/calcbind.h"
#include "core/forms/pictures.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/formcheck.h"
#include "forms/forms.h"
#include "imagery/forms/frmAnimate.h"
#include "imagery/forms/frmObs.h"
#include "imagery/forms/observeviews.h"
#include "imagery/observation.h"
#include "linkforms/frmLink.h"
#include "linkforms/observeview.h"
#include "network/model.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/appdirs.h"
#include "platform/seams.h"
#include "platform/vbnum.h"
#include "qt_app.h"
#include "render/forms/mapdraw.h"
#include "srtm_map.h"
#include "picture_window_seams.h"
#include "temp_dir.h"
#include "terrain/grid.h"
#include "terrain/profile.h"
#include "terrain/pointreaders.h"

namespace fs = std::filesystem;

namespace {

// Wheeler Peak, a place 10 km east of it on the range's eastern slope, and
// one in Snake Valley 27 km east of it.
constexpr float kPeakLon = -114.3136f, kPeakLat = 38.9858f;
constexpr float kEastLon = kPeakLon + 10.0f / 86.42f;
constexpr float kValleyLon = -114.0f;

class ObservationWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    files_.emplace(dir_);
    appdirs::SetProgramFolder(dir_.path());
    PictureFormsSeams ps;
    pictures_.emplace(ps, MapDrawingSeams{});
    UiSeams ui = CurrentUiSeams();
    ui.msgBox = [this](const std::string& text, int style, const std::string&) {
      messages_.push_back(text);
      return (style & 7) == vbYesNo ? answer_ : static_cast<int>(vbOK);
    };
    ui_.emplace(SetUiSeams, ui);
    linkSeams_.emplace(SetObservationSeams, ObservationSeams{});
    viewSeams_.emplace(imagery::SetObservationViewSeams, imagery::ObservationViewSeams{});
    InstallObservationViews();
    separator_ = vb::DecimalSeparator();
    gBusy = 0;
    gPic = nullptr;
    gPicBuilding = false;
    gWorldMapTitle = "Wereldkaart";
    gFixElevThreshold = 0;
    gMaxProfilePoints = 2000;
    gDefHeight1 = 2;
    gDefHeight2 = 2;
    InitNetwork(2, 4, 2);
    g3DParam1 = 500;
    g3DParam2 = 3;
    g3DParam3 = 20;
  }
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());
    gBusy = 0;
    vb::SetDecimalSeparator(separator_);
    for (const char* name : {"frmObs", "frmAnimate"})
      if (forms::FindForm(name)) forms::FindForm(name)->Unload();
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
    gPic = nullptr;
    gPicBuilding = false;
    gHgtCache.Close();
    appdirs::SetProgramFolder("");
    files_.reset();
  }
  void Shot(forms::Form& f, const std::string& name) {
    f.Show();
    forms::DoEvents();
    EXPECT_TRUE(formcheck::LooksRight(f));
    if (const char* shots = std::getenv("KSV_SCREENSHOTS")) {
      EXPECT_TRUE(f.Window()->grab().save(QString::fromStdString(std::string(shots) + "/" + name)));
    }
  }
  // The Great Basin map, 60 km around Wheeler Peak, drawn in a picture
  // window; units 1 (10 km east of the peak) and 2 (the peak) on it.
  bool GreatBasin() {
    if (!rendertest::BuildSrtmTestMap(dir_.path(), -114.25f, 39.0f, 60, 500)) return false;
    gMap.Mapmode = 1;
    gPicBuilding = false;
    if (!DrawMapPicture(nullptr) || !gPic) return false;
    float h = 0;
    gUnits(1).lon = kEastLon;
    gUnits(1).lat = kPeakLat;
    if (!ElevationAt(kEastLon, kPeakLat, h)) return false;
    gUnits(1).elev = h;
    gUnits(2).lon = kPeakLon;
    gUnits(2).lat = kPeakLat;
    if (!ElevationAt(kPeakLon, kPeakLat, h)) return false;
    gUnits(2).elev = h;
    gUnits(1).name = "Baker";
    gUnits(2).name = "Wheeler Peak";
    return true;
  }
  // Frames 1..n in the flights folder.
  void WriteFrames(int n) {
    const std::string folder = imagery::FlightFramesFolder();
    fs::create_directories(folder);
    QImage img(8, 6, QImage::Format_RGB32);
    for (int i = 1; i <= n; ++i) {
      img.fill(qRgb(i, 0, 0));
      ASSERT_TRUE(img.save(QString::fromStdString(folder + imagery::FlightFrameName(i)), "BMP"));
    }
  }

  TempDir dir_;
  std::vector<std::string> messages_;
  int answer_ = vbYes;
  char separator_ = '.';
  std::optional<TestCalcAndSettings> files_;
  std::optional<PictureWindowTestSeams> pictures_;
  std::optional<ksv::SeamGuard<UiSeams>> ui_;
  std::optional<ksv::SeamGuard<ObservationSeams>> linkSeams_;
  std::optional<ksv::SeamGuard<imagery::ObservationViewSeams>> viewSeams_;
};

// --- Options ---------------------------------------------------------------------------

TEST_F(ObservationWindows, OptionsFollowEveryEditAndAnnulerenPutsThemBack) {
  frmObs& f = forms::Default<frmObs>();
  f.Load();
  EXPECT_EQ(f.Text1.Text(), "20");
  EXPECT_EQ(f.Text2.Text(), "3");
  EXPECT_EQ(f.Text3.Text(), "500");
  EXPECT_EQ(f.Label1.Caption(), "Afstand tussen  de ogen (m)");
  struct Case {
    forms::TextBox* box;
    const char* text;
    float* value;
    float expected;
    bool red;
  };
  for (const Case c : {Case{&f.Text2, "0", &g3DParam2, 0.1f, true}, Case{&f.Text2, "11", &g3DParam2, 10, true},
                       Case{&f.Text2, "2.5", &g3DParam2, 2.5f, false}, Case{&f.Text1, "geen", &g3DParam3, 0.01f, true},
                       Case{&f.Text1, "0.01", &g3DParam3, 0.01f, false}, Case{&f.Text3, "", &g3DParam1, 0.1f, true},
                       Case{&f.Text3, "100000", &g3DParam1, 100000, false}}) {
    c.box->SetText(c.text);
    EXPECT_FLOAT_EQ(*c.value, c.expected) << c.text;
    EXPECT_EQ(c.box->ForeColor(), c.red ? 255 : 0) << c.text;
  }
  f.Command2_Click();  // Annuleren
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_FLOAT_EQ(g3DParam3, 20);
  EXPECT_FLOAT_EQ(g3DParam2, 3);
  EXPECT_FLOAT_EQ(g3DParam1, 500);
  forms::DoEvents();
  // OK keeps what was typed, also the minimum of an emptied box.
  frmObs& g = forms::Default<frmObs>();
  g.Load();
  g.Text2.SetText("");
  g.Text1.SetText("6.5");
  g.Command1_Click();
  EXPECT_FLOAT_EQ(g3DParam2, 0.1f);
  EXPECT_FLOAT_EQ(g3DParam3, 6.5f);
  forms::DoEvents();
  frmObs& h = forms::Default<frmObs>();
  h.Load();
  EXPECT_EQ(h.Text2.Text(), "0.1");
  Shot(h, "frmObs.png");
}

// The radio link window's "&Opties" shows the dialog modally, owned by it.
TEST_F(ObservationWindows, OptionsOpenModallyOverTheirOwner) {
  forms::Form& owner = forms::Default<frmAnimate>();
  owner.Show();
  bool seen = false;
  QTimer::singleShot(0, [&] {
    forms::Form* f = forms::FindForm("frmObs");
    if (!f || !f->IsLoaded()) return;
    seen = f->Owner() == &owner;
    forms::Default<frmObs>().Text3.SetText("250");
    forms::Default<frmObs>().Command1_Click();
  });
  CurrentObservationSeams().showOptions(owner);
  EXPECT_TRUE(seen);
  EXPECT_FLOAT_EQ(g3DParam1, 250);
  owner.Unload();
  forms::DoEvents();
}

// The boxes are shown in the form they are read in: under a comma locale the
// dialog opens with "0,5" and changes no value.
TEST_F(ObservationWindows, OptionsUnderACommaLocaleChangeNothing) {
  vb::SetDecimalSeparator(',');
  g3DParam3 = 0.25f;
  g3DParam2 = 0.5f;
  g3DParam1 = 1234.5f;
  frmObs& f = forms::Default<frmObs>();
  f.Load();
  EXPECT_EQ(f.Text1.Text(), "0,25");
  EXPECT_EQ(f.Text2.Text(), "0,5");
  EXPECT_EQ(f.Text3.Text(), "1234,5");
  EXPECT_FLOAT_EQ(g3DParam3, 0.25f);
  EXPECT_FLOAT_EQ(g3DParam2, 0.5f);
  EXPECT_FLOAT_EQ(g3DParam1, 1234.5f);
  for (forms::TextBox* b : {&f.Text1, &f.Text2, &f.Text3}) EXPECT_EQ(b->ForeColor(), 0);
  f.Text2.SetText("1,5");
  EXPECT_FLOAT_EQ(g3DParam2, 1.5f);
  f.Command1_Click();
  EXPECT_FLOAT_EQ(g3DParam3, 0.25f);
}

// --- Animation window and playback -----------------------------------------------------

TEST_F(ObservationWindows, AnimationButtonPausesAndRestartsAndAnyKeyStops) {
  frmAnimate& f = forms::Default<frmAnimate>();
  f.Show();
  forms::DoEvents();
  // The window fits around the picture with the bottom row under it.
  EXPECT_EQ(f.Picture1.PixelWidth(), kFlightFrameWidth);
  EXPECT_NEAR(f.ScaleWidth(), f.Picture1.Width(), 15);
  EXPECT_NEAR(f.HScroll1.Top(), f.Picture1.Height() + 15, 1);
  EXPECT_NEAR(f.Command1.Left() + f.Command1.Width(), f.Picture1.Width(), 1);
  EXPECT_NEAR(f.HScroll1.Width(), f.Command1.Left() - 15, 1);
  f.HScroll1.SetMax(20);
  f.HScroll1.SetValue(7);
  gBusy = 1;
  f.Command1_Click();
  EXPECT_EQ(gBusy, 2);
  EXPECT_EQ(f.Command1.Caption(), "Afspelen");
  f.Command1_Click();
  EXPECT_EQ(gBusy, 1);
  EXPECT_EQ(f.Command1.Caption(), "Pauze");
  EXPECT_EQ(f.HScroll1.Value(), 7);
  // After the last frame the button starts again from the first.
  gBusy = 2;
  f.HScroll1.SetValue(20);
  f.Command1_Click();
  EXPECT_EQ(f.HScroll1.Value(), 1);
  // Any key stops; only Escape closes.
  int key = 'A';
  f.Form_KeyDown(key, 0);
  EXPECT_EQ(gBusy, 0);
  EXPECT_TRUE(f.IsLoaded());
  gBusy = 1;
  key = 27;
  f.Form_KeyDown(key, 0);
  EXPECT_EQ(gBusy, 0);
  EXPECT_FALSE(f.IsLoaded());
  forms::DoEvents();
  // Closing it stops too.
  frmAnimate& g = forms::Default<frmAnimate>();
  g.Show();
  gBusy = 1;
  g.Unload();
  EXPECT_EQ(gBusy, 0);
  forms::DoEvents();
}

// The player shows frame after frame and pauses at the first missing one,
// with "Afspelen" on its button; closing the window ends it.
TEST_F(ObservationWindows, PlaybackPausesAtTheFirstMissingFrame) {
  struct Case {
    int frames;
    int pausedAt;
  };
  for (const Case c : {Case{150, 151}, Case{1, 2}}) {
    fs::remove_all(imagery::FlightFramesFolder());
    WriteFrames(c.frames);
    SkippingClock clock;
    int shownRed = -1;
    int pausedAt = -1;
    std::string caption;
    EventLoopSeams events = CurrentEventLoopSeams();
    events.doEvents = [&] {
      frmAnimate& f = forms::Default<frmAnimate>();
      if (gBusy == 1) shownRed = qRed(f.Picture1.Image().pixel(2, 2));
      if (gBusy == 2 && pausedAt < 0) {
        pausedAt = f.HScroll1.Value();
        caption = f.Command1.Caption();
        EXPECT_EQ(f.HScroll1.Max(), pausedAt);
        f.Unload();  // the user closes the player
      }
    };
    ksv::SeamGuard guard(SetEventLoopSeams, events);
    PlayFlight(3.0);
    EXPECT_EQ(pausedAt, c.pausedAt) << c.frames;
    EXPECT_EQ(caption, "Afspelen");
    EXPECT_EQ(gBusy, 0);
    if (c.frames > 0) {
      EXPECT_EQ(shownRed, c.frames);  // the last frame was on show
      // A third of a second per frame, waited on the clock.
      EXPECT_NEAR(clock.skipped(), c.frames / 3.0, 1.0);
    }
    forms::DoEvents();
  }
}

// Without a flight (no frames, or frames that do not start at the first) the
// player does not open: the user is told to make a flight first.
TEST_F(ObservationWindows, PlayingWithoutAFlightSaysToMakeOneFirst) {
  for (const bool later : {false, true}) {
    fs::remove_all(imagery::FlightFramesFolder());
    if (later) {
      WriteFrames(2);
      fs::remove(imagery::FlightFramesFolder() + imagery::FlightFrameName(1));
    }
    messages_.clear();
    gBusy = 0;
    PlayFlight(3.0);
    ASSERT_EQ(messages_.size(), 1u) << later;
    EXPECT_EQ(messages_[0], "Er is nog geen vlucht: maak eerst een vlucht.");
    const forms::Form* player = forms::FindForm("frmAnimate");
    EXPECT_TRUE(player == nullptr || !player->IsLoaded()) << later;
    EXPECT_EQ(gBusy, 0);
  }
  fs::remove_all(imagery::FlightFramesFolder());
}

// --- Views on a real map ---------------------------------------------------------------

TEST_F(ObservationWindows, ViewOfWheelerPeakInANewWindowAndInABox) {
  ASSERT_TRUE(GreatBasin());
  float h = 0;
  ASSERT_TRUE(ElevationAt(kValleyLon, kPeakLat, h));
  gUnits(1).lon = kValleyLon;
  gUnits(1).elev = h;
  gDefHeight1 = 20;
  const size_t before = PictureWindows().size();
  gPicBuilding = true;
  CurrentObservationSeams().drawObservationView(nullptr, 0, 1, 2, 40, 0, 0);
  ASSERT_EQ(PictureWindows().size(), before + 1);
  frmPic& w = *PictureWindows().back();
  EXPECT_EQ(w.filename, "Zicht1.bmp");
  EXPECT_EQ(GetCaptionU(static_cast<forms::Form*>(&w)), "Zicht1.bmp");
  EXPECT_EQ(w.Pictype, 4);
  EXPECT_EQ(w.Source, "Observatiezicht vanaf Baker tot Wheeler Peak");
  EXPECT_FLOAT_EQ(w.lon1, kValleyLon);
  EXPECT_FLOAT_EQ(w.lon2, kPeakLon);
  EXPECT_EQ(gBusy, 0);
  const QImage img = w.Picture1.Image();
  const int cw = img.width(), ch = img.height();
  ASSERT_GT(cw, 100);
  // Sky over the mountain, terrain under it; the peak in the middle stands
  // higher than the flanks at the picture's edges.
  EXPECT_EQ(img.pixel(cw / 2, 2) & 0xFFFFFF, qRgb(166, 202, 240) & 0xFFFFFF);
  auto skyline = [&](int x) {
    int y = 0;
    while (y < ch && (img.pixel(x, y) & 0xFFFFFF) == (qRgb(166, 202, 240) & 0xFFFFFF)) ++y;
    return y;
  };
  EXPECT_LT(skyline(cw / 2), ch / 2);
  EXPECT_LT(skyline(cw / 2), skyline(5));
  EXPECT_LT(skyline(cw / 2), skyline(cw - 5));
  // The target sits at the centre, marked by its white ring.
  EXPECT_EQ(img.pixel(cw / 2 + 5, ch / 2) & 0xFFFFFF, 0xFFFFFFu);
  if (const char* shots = std::getenv("KSV_SCREENSHOTS")) {
    img.save(QString::fromStdString(std::string(shots) + "/observation_wheeler.png"));
    gPic->Picture1.Image().save(QString::fromStdString(std::string(shots) + "/observation_map.png"));
  }
  // A second window counts on; a stereo pair is red and cyan.
  gPicBuilding = true;
  CurrentObservationSeams().drawObservationView(nullptr, 0, 1, 2, 40, -1, 0);
  frmPic& s = *PictureWindows().back();
  EXPECT_EQ(s.filename, "Zicht2.bmp");
  const QImage st = s.Picture1.Image();
  EXPECT_EQ(st.pixel(2, 2) & 0xFFFFFF, qRgb(200, 200, 200) & 0xFFFFFF);
  if (const char* shots = std::getenv("KSV_SCREENSHOTS"))
    st.save(QString::fromStdString(std::string(shots) + "/observation_stereo.png"));
  // Nothing for the same unit or a unit off the map, and no message.
  const size_t windows = PictureWindows().size();
  gPicBuilding = true;
  CurrentObservationSeams().drawObservationView(nullptr, 0, 1, 1, 40, 0, 0);
  gUnits(3).lon = -100;
  gUnits(3).lat = 39;
  CurrentObservationSeams().drawObservationView(nullptr, 0, 1, 3, 40, 0, 0);
  EXPECT_EQ(PictureWindows().size(), windows);
  EXPECT_TRUE(messages_.empty());
}

// The radio link window's angle items draw the view into its own picture,
// with the title over it.
TEST_F(ObservationWindows, AngleItemDrawsTheViewInTheLinkWindow) {
  ASSERT_TRUE(GreatBasin());
  float h = 0;
  ASSERT_TRUE(ElevationAt(kValleyLon, kPeakLat, h));
  gUnits(1).lon = kValleyLon;
  gUnits(1).elev = h;
  gCovNet = 0;
  gCovUnitA = 1;
  gCovUnitB = 2;
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  forms::DoEvents();
  f.menu21_Click(5);  // 80 degrees
  ASSERT_TRUE(f.IsLoaded());
  EXPECT_EQ(frmLink::lastangle, 80);
  const QImage img = f.Picture1.Image();
  EXPECT_EQ(img.pixel(img.width() / 2, 2) & 0xFFFFFF, qRgb(166, 202, 240) & 0xFFFFFF);
  EXPECT_NE(img.pixel(img.width() / 2, img.height() - 2) & 0xFFFFFF, qRgb(166, 202, 240) & 0xFFFFFF);
  EXPECT_TRUE(f.Picture3.Visible());
  EXPECT_GT(f.Picture3.Width(), f.Picture1.TextWidth(" Wheeler Peak "));  // both in the picture's pixels
  EXPECT_EQ(gBusy, 0);
  forms::DoEvents();
  EXPECT_TRUE(formcheck::LooksRight(f));
  if (const char* shots = std::getenv("KSV_SCREENSHOTS")) {
    f.Window()->grab().save(QString::fromStdString(std::string(shots) + "/link_observation_view.png"));
  }
  f.Unload();
  forms::DoEvents();
}

// A flight of 10 km at the default speed and rate: 60 frames, rendered into
// the animation window and written as flig0001.bmp .. flig0060.bmp.
TEST_F(ObservationWindows, AFlightTowardWheelerPeakWritesItsFramesAndPlaysBack) {
  ASSERT_TRUE(GreatBasin());
  gDefHeight1 = 300;
  const std::string folder = imagery::FlightFramesFolder();
  std::vector<std::string> captions;
  imagery::ObservationViewSeams s = imagery::CurrentObservationViewSeams();
  const auto shown = s.frameShown;
  s.frameShown = [&](int32_t i, int32_t n, const std::string& name) {
    shown(i, n, name);
    captions.push_back(GetCaptionU(forms::FindForm("frmAnimate")));
  };
  ksv::SeamGuard guard(imagery::SetObservationViewSeams, s);
  CurrentObservationSeams().startObservationView(40, 1, 2, 0, 0);
  ASSERT_EQ(captions.size(), 60u);
  EXPECT_EQ(captions.front(), "flig0001.bmp (1/60)");
  EXPECT_EQ(captions.back(), "flig0060.bmp (60/60)");
  for (int i = 1; i <= 60; ++i) EXPECT_TRUE(fs::is_regular_file(folder + imagery::FlightFrameName(i))) << i;
  EXPECT_FALSE(fs::exists(folder + "flig0061.bmp"));
  frmAnimate& f = forms::Default<frmAnimate>();
  EXPECT_TRUE(f.Command1.Enabled());
  EXPECT_EQ(GetCaptionU(static_cast<forms::Form*>(&f)), "Animatie");
  const QImage frame(QString::fromStdString(folder + "flig0060.bmp"));
  EXPECT_EQ(frame.width(), kFlightFrameWidth);
  EXPECT_EQ(frame.height(), kFlightFrameHeight);
  f.Command1.SetCaption("Pauze");
  Shot(f, "frmAnimate.png");
  // A second flight asks before it overwrites; no keeps the frames.
  answer_ = vbNo;
  const auto written = fs::last_write_time(folder + "flig0001.bmp");
  captions.clear();
  CurrentObservationSeams().startObservationView(40, 1, 2, 0, -1);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "Overschrijven flig BMP bestanden ?");
  EXPECT_TRUE(captions.empty());
  EXPECT_EQ(fs::last_write_time(folder + "flig0001.bmp"), written);
  // Yes: the old frames go; a key pressed in the window during the third
  // frame stops the flight there, and the window is ready again.
  answer_ = vbYes;
  imagery::ObservationViewSeams k = imagery::CurrentObservationViewSeams();
  k.frameShown = [&](int32_t i, int32_t n, const std::string& name) {
    shown(i, n, name);
    if (i != 3) return;
    int key = 'Q';
    forms::Default<frmAnimate>().Form_KeyDown(key, 0);
  };
  ksv::SeamGuard keyGuard(imagery::SetObservationViewSeams, k);
  CurrentObservationSeams().startObservationView(40, 1, 2, 0, 0);
  EXPECT_TRUE(fs::exists(folder + "flig0003.bmp"));
  EXPECT_FALSE(fs::exists(folder + "flig0004.bmp"));
  EXPECT_FALSE(fs::exists(folder + "flig0060.bmp"));
  EXPECT_TRUE(f.Command1.Enabled());
  CurrentObservationSeams().unloadAnimation();
  EXPECT_FALSE(forms::FindForm("frmAnimate") && forms::FindForm("frmAnimate")->IsLoaded());
  forms::DoEvents();
}

}  // namespace
