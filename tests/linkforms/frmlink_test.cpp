// The radio link window over a small map built from SRTM tiles: the pair,
// the net, the value labels, the cursor read-out and the S-meters against the
// propagation library called directly, the height steps and the swap.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>
#include <string>

#include "../coreforms/qt_app.h"
#include "common/queued_input.h"
#include "core/calcbind.h"
#include "core/globals.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "forms/constants.h"
#include "forms/form.h"
#include "forms/formcheck.h"
#include "link/details.h"
#include "link/linkprofile.h"
#include "link/pathloss.h"
#include "link/profile.h"
#include "link/sunits.h"
#include "link_fixture.h"
#include "platform/seams.h"
#include "linkforms/frmAntenna.h"
#include "linkforms/frmLink.h"
#include "linkforms/linklines.h"
#include "linkforms/observeview.h"
#include "render/forms/mapdraw.h"
#include "linkdraw/largeprofile.h"
#include "linkdraw/profiledraw.h"
#include "core/forms/frmConversion.h"
#include "core/forms/pictures.h"
#include "core/forms/wintext.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "picture/georef.h"
#include "linkforms/signalbar.h"
#include "network/model.h"
#include "network/queries.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"
#include "terrain/mapfile.h"
#include "terrain/pointreaders.h"
#include "terrain/profile.h"
#include "terrain/srtm.h"

namespace fs = std::filesystem;

namespace {

class LinkWindow : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    if (std::getenv("KSV_CALC_LIB") == nullptr) ::setenv("KSV_CALC_LIB", KSV_BIN_DIR "/libksvcalc32.so", 1);
    ksvcalc::ResetCalcBinding();
    fs::create_directories(dir + "srtm");
    for (const char* t : {"N38W115.hgt", "N38W114.hgt", "N39W115.hgt", "N39W114.hgt"})
      fs::create_symlink(std::string(KSV_TEST_DATA) + "/srtm3/" + t, dir + "srtm/" + t);
    gSettingsPath = dir + "ksv.ini";
    gSourceTypes = {1, 0, 0, 0, 0};
    gSourcePaths = {dir + "srtm", "", "", "", ""};
    gSrtmInternet = 2;
    gMap = MapRecord{};
    gMap.lat = 39.0f;
    gMap.lon = -114.15f;
    gMap.sizeKm = 12;
    gMap.Mapmode = 5;
    gElevGrid.Redim(121, 121);
    ComputeMapCorners(gMap);
    ASSERT_TRUE(BuildMapFromSources(121, 121, false).ok);
    gBusy = 0;
    gHgtCache.Close();
    // Two units on the map in one 2 m net; a third outside every net.
    for (int u = 1; u <= 3; ++u) {
      gUnits(u).flags = 1;
      gUnits(u).name = "Unit " + std::to_string(u) + "   ";
    }
    PlaceUnit(1, -114.19, 39.02);
    PlaceUnit(2, -114.10, 38.97);
    PlaceUnit(3, -114.15, 39.0);
    for (int u = 1; u <= 3; ++u) gUnits(u).elev = GridElevation(gUnits(u).lon, gUnits(u).lat);
    TwoMetreLink();
    gSystems(1).lineLoss = 1;
  }
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
    if (forms::FindForm("frmLink")) forms::Default<frmLink>().Unload();
    forms::DoEvents();
    LinkTest::TearDown();
  }
  static float GridElevation(float lon, float lat) {
    const MapCorners& m = gMapCorners;
    const int c = static_cast<int>(std::lround((lon - m.lon1) / (m.lon3 - m.lon1) * gElevGrid.UBound1()));
    const int r = static_cast<int>(std::lround((lat - m.lat3) / (m.lat1 - m.lat3) * gElevGrid.UBound2()));
    return gElevGrid(c, r);
  }
};

TEST_F(LinkWindow, ShowsTheLinkAndAgreesWithTheLibraryCalledDirectly) {
  frmLink& f = forms::Default<frmLink>();
  // Opening passes over nothing (the units chosen while loading compare the
  // heights with the ones to go back to, which must be there by then).
  testing::internal::CaptureStderr();
  f.Show();
  const std::string passedOver = testing::internal::GetCapturedStderr();
  EXPECT_EQ(passedOver.find("passed over"), std::string::npos) << passedOver;
  EXPECT_EQ(f.Combo1[0].Text(), "Unit 1");
  EXPECT_EQ(f.Combo1[1].Text(), "Unit 2");
  ASSERT_EQ(f.Combo2.ListCount(), 1);
  EXPECT_EQ(f.Combo2.Text(), "Twee meter");
  EXPECT_EQ(f.Label5[2].Caption(), "5 W");
  EXPECT_EQ(f.Label5[3].Caption(), "36.99 dBm");
  EXPECT_EQ(f.Label5[17].Caption(), "-117 dBm");
  EXPECT_EQ(f.Text1[0].Text(), "10");
  EXPECT_FALSE(gLinkLines[0].empty());
  EXPECT_TRUE(messages.empty());
  const int n = static_cast<int>(gProfile[1]);
  ASSERT_GT(n, 10);
  EXPECT_EQ(f.CursorX(), n);
  const std::string shownLoss = f.ReadOut()[2][0];
  const std::string shownMeter = f.Label1[1].Caption();
  const std::string details = gLinkLines[0] + gLinkLines[1] + gLinkLines[2] + gLinkLines[3];

  // The same link through the library, with the window's own parameters.
  SetLinkParameters(1, 2, 1);
  double clutterHeight[16] = {}, clutterCoef[16] = {};
  gLink.PointsWanted = 0;
  ASSERT_EQ(ksvcalc::LRnew(gProfile.data(), gProfileLoss.data(), clutterHeight, clutterCoef, gProfileCover.data(),
                           &gLink),
            0);
  const double L = gLink.LossTotal;
  EXPECT_EQ(shownLoss, "Padverlies=" + vb::Format(L, "0.0dB"));
  const double rel = gNominalGainAB - L + (gAntGainA - 2.15) + (gAntGainB - 2.15);
  const double P = -117 + gNominalGainAB + (gAntGainA - 2.15) + (gAntGainB - 2.15) - L;
  const int s = LevelToSUnits(static_cast<float>(P), static_cast<float>(rel), static_cast<float>(gLink.FreqMHz));
  EXPECT_EQ(shownMeter, s < 10 ? "S" + std::to_string(s) : "S9+" + std::to_string(s));
  // The details name the loss the library gave.
  EXPECT_NE(details.find(vb::Format(L, "0.0")), std::string::npos) << details;
}

TEST_F(LinkWindow, SavesAPictureOfTheWindow) {
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  const char* out = std::getenv("KSV_LINK_SCREENSHOT");
  const std::string path = out ? out : dir + "link.png";
  forms::DoEvents();
  EXPECT_TRUE(f.Picture1.SavePicture(path));
  EXPECT_GT(fs::file_size(path), 1000u);
}

// The window's picture, for looking at: <build>/linkforms-shots/<name>.png.
void SaveWindowShot(frmLink& f, const std::string& name) {
  forms::DoEvents();
  const fs::path shots = fs::path(KSV_BIN_DIR) / ".." / "linkforms-shots";
  fs::create_directories(shots);
  const QPixmap shot = f.Window()->grab();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QString::fromStdString((shots / (name + ".png")).string())));
}

TEST_F(LinkWindow, LayoutAndCaptionsOfTheWindow) {
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  SaveWindowShot(f, "link_window");
  const double px = forms::kTwipsPerPixel;
  // The client area of the design, reaching 50 twips below the network frame
  // and no further.
  EXPECT_NEAR(f.ScaleWidth(), 10365, px);
  EXPECT_NEAR(f.ScaleHeight(), f.Frame1.Top() + f.Frame1.Height() + 50, px);
  EXPECT_NEAR(f.ScaleHeight(), 6885, 2 * px);
  EXPECT_NEAR(f.Picture1.Width(), 10275, px);
  EXPECT_NEAR(f.Picture1.Height(), 2895, px);
  for (forms::Frame* side : {&f.Frame2, &f.Frame3}) {
    EXPECT_NEAR(side->Width(), 5100, px);
    EXPECT_NEAR(side->Height(), 2955, px);
    EXPECT_GE(side->Top(), f.Picture1.Top() + f.Picture1.Height());
  }
  for (forms::Frame* bottom : {&f.Frame1, &f.Frame4}) {
    EXPECT_NEAR(bottom->Width(), 5100, px);
    EXPECT_NEAR(bottom->Height(), 855, px);
    EXPECT_GE(bottom->Top(), f.Frame2.Top() + f.Frame2.Height());
  }
  EXPECT_LT(f.Frame2.Left() + f.Frame2.Width(), f.Frame3.Left());
  // The caption rows of the two side frames, top to bottom.
  const std::array<const char*, 7> tx = {"Rol", "Tx Systeem naam", "Tx vemogen", "Transmissie demping",
                                         "Antennewinst", "Uitgestraald vermogen", "Antennehoogte (m)"};
  const std::array<const char*, 7> rx = {"Rol", "Rx Systeem naam", "Vereist E veld", "Antennewinst",
                                         "Transmissie demping", "Rx gevoeligheid", "Antennehoogte (m)"};
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(f.Label5[100 + k].Caption(), tx[static_cast<size_t>(k)]);
    EXPECT_EQ(f.Label5[200 + k].Caption(), rx[static_cast<size_t>(k)]);
    EXPECT_NEAR(f.Label5[100 + k].Top(), f.Label5[200 + k].Top(), 1);
    if (k > 0) {
      EXPECT_GT(f.Label5[100 + k].Top(), f.Label5[100 + k - 1].Top());
    }
  }
  EXPECT_EQ(f.Label5[300].Caption(), "Minimum");
  EXPECT_EQ(f.Label5[301].Caption(), "Maximum");
  // The rows' controls stand beside their captions.
  const auto sameRow = [](const forms::Control& caption, const forms::Control& c) {
    return c.Top() < caption.Top() + caption.Height() && caption.Top() < c.Top() + c.Height();
  };
  for (int side = 0; side < 2; ++side) {
    const int base = side == 0 ? 100 : 200;
    EXPECT_EQ(f.Command1[side].Caption(), "Ongedaan maken");
    EXPECT_EQ(f.Command2[side].Caption(), "+");
    EXPECT_LE(f.Command2[side].Width(), 400);  // the small button at the end of the gain row
    EXPECT_TRUE(sameRow(f.Label5[base + 1], f.Combo3[side])) << side;
    EXPECT_TRUE(sameRow(f.Label5[base + (side == 0 ? 4 : 3)], f.Command2[side])) << side;
    EXPECT_TRUE(sameRow(f.Label5[base + 6], f.Text1[side])) << side;
    for (forms::Control* c : std::initializer_list<forms::Control*>{&f.Command3[side], &f.Command4[side], &f.Command1[side]})
      EXPECT_TRUE(sameRow(f.Label5[base + 6], *c)) << side;
  }
  EXPECT_TRUE(sameRow(f.Label5[104], f.Label5[5]));
  EXPECT_TRUE(sameRow(f.Label5[203], f.Label5[13]));
  EXPECT_LT(f.Label5[6].Left() + f.Label5[6].Width(), f.Command2[0].Left() + 1);
}

// The read-out box: a chess board of two greens over the top of the
// profile, two rows without loss terms, three with land cover; the azimuth
// as the azimuth text gives it; a long text pushes the next one on rather
// than running over it.
TEST_F(LinkWindow, ReadOutBoxCellsAndTexts) {
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  const int n = static_cast<int>(gProfile[1]);
  ASSERT_EQ(f.CursorX(), n);
  EXPECT_EQ(f.ReadOut()[0][0], "Azimuth=" + FormatAzimuth(gAzimuthAB));
  EXPECT_EQ(f.ReadOutRows(), 2);
  const auto cellColours = [&](int rows) {
    const QImage img = f.Picture3.Image();
    const int w = img.width(), h = img.height();
    EXPECT_NEAR(f.Picture3.Height(), std::fabs(f.Picture1.TextHeight("0") * (rows + 0.2)), forms::kTwipsPerPixel);
    for (int r = 0; r < rows; ++r)
      for (int k = 0; k < 5; ++k) {
        // The lower right corner of each cell holds no text.
        const QRgb c = img.pixel(std::min(w - 1, (k + 1) * w / 5 - 2), std::min(h - 1, (r + 1) * h / rows - 2));
        const QRgb expected = (k + r) % 2 == 0 ? qRgb(160, 255, 160) : qRgb(220, 255, 160);
        EXPECT_EQ(c & 0xFFFFFF, expected & 0xFFFFFF) << k << "," << r;
      }
  };
  cellColours(2);
  gUseLandCover = true;
  f.menu2_Click(1);
  EXPECT_EQ(f.ReadOutRows(), 3);
  EXPECT_FALSE(f.ReadOut()[1][0].empty());
  cellColours(3);
  SaveWindowShot(f, "link_readout_landcover");
  gUseLandCover = false;
  // Texts of a row never overlap, whatever their length.
  for (int r : {0, 2}) {
    double end = 0;
    for (int k = 0; k < 5; ++k) {
      const auto [left, right] = f.ReadOutTextSpan(r, k);
      if (right == 0) continue;
      EXPECT_GT(left, end) << r << "," << k;
      end = right;
    }
  }
}

// Unit 3 is a member of the net without a system: the link 1-3 after the
// link 1-2 shows no verdict and no values of the receiver before, and says
// why.
TEST_F(LinkWindow, AMemberWithoutASystemGivesNoVerdict) {
  JoinNet(1, 3, 0);
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  ASSERT_TRUE(gLinkBudget.ok);
  ASSERT_NE(f.Label5[17].Caption(), "-");
  f.Combo1[1].SetListIndex(2);
  ASSERT_EQ(f.UnitB(), 3);
  ASSERT_EQ(f.Combo2.Text(), "Twee meter");
  EXPECT_FALSE(gLinkBudget.ok);
  const std::string why = "Geen linkbudget: Geen systeem in het netwerk voor Unit 3";
  EXPECT_EQ(f.ReadOut()[2][1], why);
  EXPECT_FALSE(f.ReadOut()[2][0].empty());  // the path loss is known
  for (int k : {2, 3, 4}) EXPECT_EQ(f.ReadOut()[2][static_cast<size_t>(k)], "") << k;
  for (int i : {12, 15, 16, 17}) EXPECT_EQ(f.Label5[i].Caption(), "-") << i;
  for (int i : {13, 14}) EXPECT_EQ(f.Label5[i].Caption(), "") << i;
  EXPECT_EQ(f.Combo3[1].ListIndex(), -1);
  EXPECT_EQ(f.Label1[1].Caption(), "S0");
  EXPECT_NE(gLinkLines[3].find(why), std::string::npos);
  EXPECT_EQ(gLinkLines[3].find("Slechtste ontvangst"), std::string::npos);
  SaveWindowShot(f, "link_no_budget");
  // The distribution: no graph and no verdict, the reason.
  f.menu2_Click(5);
  const QImage img = f.Picture1.Image();
  int green = 0, red = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y) & 0xFFFFFF;
      green += c == 0x00FF00;
      red += c == 0xFF0000;
    }
  EXPECT_EQ(green + red, 0);
  // Nor a range plot.
  f.menu2_Click(4);
  EXPECT_FALSE(f.Line1.Visible());
  EXPECT_TRUE(messages.empty());
}

TEST_F(LinkWindow, HeightStepsFollowTheHalfMetreGridAndRecompute) {
  frmLink& f = forms::Default<frmLink>();
  struct Case {
    const char* before;
    int button;  // 3 "-", 4 "+"
    const char* after;
  };
  for (const Case& c : {Case{"0.7", 3, "0.5"}, Case{"0.5", 3, "0.5"}, Case{"10.3", 4, "11"}, Case{"10.3", 3, "10"},
                        Case{"99998.8", 4, "99999"}}) {
    f.Text1[0].SetText(c.before);
    if (c.button == 3) f.Command3_Click(0); else f.Command4_Click(0);
    EXPECT_EQ(f.Text1[0].Text(), c.after) << c.before;
  }
  f.Text1[0].SetText("25");
  EXPECT_FLOAT_EQ(gNetAntHeight(1, 1), 25);
  EXPECT_TRUE(f.Command1[0].Enabled());
  f.Command1_Click(0);  // undo
  EXPECT_EQ(f.Text1[0].Text(), "10");
  EXPECT_FLOAT_EQ(gNetAntHeight(1, 1), 0);  // back to the system's height
}

// The S-meter's twelve segments as drawn: G and R lit green and red, g and
// r dark.
std::string SMeterSegments(const forms::PictureBox& meter) {
  const QImage img = meter.Image();
  std::string s;
  for (int k = 1; k <= 12; ++k) {
    const QRgb c = img.pixel(static_cast<int>((16 * k - 8) / 195.0 * img.width()), img.height() / 2) & 0xFFFFFF;
    s += c == 0x00FF00 ? 'G' : c == 0x008000 ? 'g' : c == 0xFF0000 ? 'R' : c == 0x800000 ? 'r' : '?';
  }
  return s;
}

TEST_F(LinkWindow, SMeterBarsAndTexts) {
  frmLink& f = forms::Default<frmLink>();
  struct Case {
    double x;
    const char* text;
    int32_t colour;
    const char* segments;
  };
  for (const Case& c : {Case{0, "S0", forms::RGB(255, 0, 0), "gggggggggrrr"}, Case{1, "S1", 0, "Gggggggggrrr"},
                        Case{4.4, "S4", 0, "GGGGgggggrrr"}, Case{4.6, "S5", 0, "GGGGGggggrrr"},
                        Case{9, "S9", 0, "GGGGGGGGGrrr"}, Case{10, "S9+10", 0, "GGGGGGGGGRrr"},
                        Case{30, "S9+30", 0, "GGGGGGGGGRRR"}, Case{60, "S9+60", 0, "GGGGGGGGGRRR"},
                        Case{-100, "S-100", 0, "gggggggggrrr"}}) {
    f.smeter(c.x, 1);
    EXPECT_EQ(f.Label1[1].Caption(), c.text);
    EXPECT_EQ(f.Label1[1].ForeColor(), c.colour) << c.text;
    EXPECT_EQ(SMeterSegments(f.Picture2[1]), c.segments) << c.text;
  }
}

TEST_F(LinkWindow, SwapKeepsTheNetAndNoCommonNetIsSaid) {
  frmLink& f = forms::Default<frmLink>();
  f.menu_Click(3);
  EXPECT_EQ(f.UnitA(), 2);
  EXPECT_EQ(f.UnitB(), 1);
  EXPECT_EQ(gCovNet, 1);
  EXPECT_EQ(f.Combo2.Text(), "Twee meter");
  f.Combo1[1].SetListIndex(2);  // unit 3 is in no net
  ASSERT_EQ(f.Combo2.ListCount(), 1);
  EXPECT_EQ(f.Combo2.Text(), "Geen gemeenschappelijk netwerk");
  EXPECT_FALSE(f.Combo3[0].Enabled());
  EXPECT_FALSE(f.Command2[1].Enabled());
  f.Combo1[1].SetListIndex(1);  // the same unit on both sides
  EXPECT_EQ(f.Combo2.ListCount(), 0);
}

TEST_F(LinkWindow, AFailingPropagationCallIsShownOnce) {
  ::setenv("KSV_CALC_LIB", "/nonexistent/libksvcalc32.so", 1);
  ksvcalc::ResetCalcBinding();
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  f.menu2_Click(1);
  f.menu2_Click(1);
  f.menu2_Click(5);  // three more calls for the distribution
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_TRUE(f.FailureShown());
  ::setenv("KSV_CALC_LIB", KSV_BIN_DIR "/libksvcalc32.so", 1);
  ksvcalc::ResetCalcBinding();
}

TEST_F(LinkWindow, SignalDistributionKeepsTheNetsPercentages) {
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  gNets(1).pctTime = 90;
  gNets(1).pctLocations = 70;
  gNets(1).pctSituations = 60;
  f.menu2_Click(1);
  const double lossReq = gLink.LossTotal;
  const double pct[3] = {gLink.PctTime, gLink.PctLocations, gLink.PctSituations};
  ASSERT_NE(pct[0], 50);
  const SignalDistribution d = ComputeSignalDistribution(1);
  EXPECT_DOUBLE_EQ(gLink.PctTime, pct[0]);
  EXPECT_DOUBLE_EQ(gLink.PctLocations, pct[1]);
  EXPECT_DOUBLE_EQ(gLink.PctSituations, pct[2]);
  EXPECT_DOUBLE_EQ(gLink.LossTotal, lossReq);  // the results belong to the net's own statistics again
  EXPECT_DOUBLE_EQ(d.lossReq, lossReq);
  EXPECT_GE(d.sigma, 1);
  EXPECT_GT(d.left, d.right);
  EXPECT_FLOAT_EQ(static_cast<float>(d.margin), static_cast<float>(d.gain - d.lossReq));

  int index = 5;
  f.menu2_Click(index);
  EXPECT_TRUE(f.menu2[5].Checked());
  EXPECT_FALSE(f.menu2[1].Checked());
  const QImage img = f.Picture1.Image();
  int green = 0, red = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      if (qRed(c) == 0 && qGreen(c) == 255 && qBlue(c) == 0) ++green;
      if (qRed(c) == 255 && qGreen(c) == 0 && qBlue(c) == 0) ++red;
    }
  EXPECT_GT(green + red, 100);
  EXPECT_TRUE(messages.empty());
}

TEST_F(LinkWindow, TheCursorPointGoesToTheMapsAndClosingHidesTheLinkLines) {
  std::vector<std::pair<float, float>> places;
  std::vector<std::string> texts;
  int hidden = 0;
  LinkWindowSeams seams;
  seams.showCursorInfo = [&](float lon, float lat) { places.emplace_back(lon, lat); };
  seams.showOnMap = [&](const std::string& text) { texts.push_back(text); };
  seams.hideLinkLines = [&] { ++hidden; };
  ksv::SeamGuard guard(SetLinkWindowSeams, seams);
  frmLink& f = forms::Default<frmLink>();
  ASSERT_FALSE(places.empty());
  EXPECT_FLOAT_EQ(places.back().first, gUnits(2).lon);  // the cursor starts on unit B
  EXPECT_FLOAT_EQ(places.back().second, gUnits(2).lat);
  EXPECT_EQ(texts.back().rfind("Rx relatief=", 0), 0u) << texts.back();
  f.Picture1_MouseDown(1, 1, 5, 0);  // Shift with the left button: the first point, unit A
  EXPECT_EQ(f.CursorX(), 0);
  EXPECT_FLOAT_EQ(places.back().first, gUnits(1).lon);
  f.Unload();
  EXPECT_EQ(hidden, 1);
}

// Everything a click on the profile shows: the cursor point and line, the
// read-out box's texts and colours, the antenna gains, the S-meters and what
// goes to the map pictures. One text per item, so a table can pin them.
class LinkWindowClicks : public LinkWindow {
 protected:
  void SetUp() override {
    LinkWindow::SetUp();
    LinkWindowSeams seams;
    seams.showCursorInfo = [this](float lon, float lat) { place = Number(lon) + "," + Number(lat); };
    seams.showOnMap = [this](const std::string& text) { status = text; };
    guard_.emplace(SetLinkWindowSeams, seams);
  }
  void TearDown() override {
    if (forms::FindForm("frmLink")) forms::Default<frmLink>().Unload();
    guard_.reset();
    LinkWindow::TearDown();
  }
  static std::string Number(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.9g", v);
    return b;
  }
  std::vector<std::string> Shown(frmLink& f) const {
    std::vector<std::string> s;
    s.push_back("point " + Number(f.CursorX()) + " line " + Number(f.Line1.X1()));
    s.push_back("rows " + std::to_string(f.ReadOutRows()) + " warning " + std::to_string(f.ReadOutWarningShown()) +
                " red " + std::to_string(f.ReadOutRelativeRed()));
    for (size_t r = 0; r < 3; ++r)
      for (size_t k = 0; k < 5; ++k)
        if (!f.ReadOut()[r][k].empty()) s.push_back(std::to_string(r) + std::to_string(k) + " " + f.ReadOut()[r][k]);
    s.push_back("gains " + f.Label5[5].Caption() + "|" + f.Label5[6].Caption() + "|" + f.Label5[13].Caption() + "|" +
                f.Label5[14].Caption());
    for (int side : {0, 1})
      s.push_back("meter " + f.Label1[side].Caption() + " " + std::to_string(f.Label1[side].ForeColor()));
    s.push_back("map " + place + " " + status);
    return s;
  }
  struct Click {
    int button, shift;
    double x;
  };
  // Clicks on the profile in points (button, shift, x); a button of -1 is a
  // click on the read-out box (the worst clearance).
  void Check(frmLink& f, const Click& c, const std::vector<std::string>& expected) {
    if (c.button < 0)
      f.Picture3_Click();
    else
      f.Picture1_MouseDown(c.button, c.shift, c.x, 0);
    EXPECT_EQ(Shown(f), expected) << c.button << " " << c.shift << " " << c.x;
  }
  std::string place, status;

 private:
  std::optional<ksv::SeamGuard<LinkWindowSeams>> guard_;
};

// The texts each click shows, as the window showed them when its read-out
// was first pinned: a click keeps showing exactly these.
TEST_F(LinkWindowClicks, ClicksOnTheProfileShowTheReadOutOfTheirPoint) {
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  ASSERT_EQ(gProfile[1], 96);
  // Either end (unit A's shows the distance alone and leaves the gains and
  // S-meters as they were), points between them rounded to the nearest,
  // Shift with the left button unit A and with any other unit B, Ctrl as a
  // plain click, points beyond the ends, and the read-out box's click that
  // goes to the worst clearance.
  const std::vector<std::pair<Click, std::vector<std::string>>> plain = {
      {{1, 0, 0}, {"point 0 line 51.0749996", "rows 2 warning 0 red 0", "04 Afstand=0.00km ",
        "gains 2.2 dBi|0 dBd|2.2 dBi|0 dBd", "meter S9+30 0", "meter S9+30 0", "map -114.190002,39.0200005 "}},
      {{1, 0, 3.4}, {"point 3 line 367.133188", "rows 2 warning 0 red 0", "00 Hoogte=1888.3m",
        "01 Elev. Hoek=-6.628\xC2\xB0", "02 Vrije ruimte=35.97m", "03 Fresnel=1.5F1", "04 Afstand=0.30km ",
        "20 Padverlies=69.8dB", "21 E veld=88.7dB\xC2\xB5V/m", "22 Rx niveau=-30.6dBm", "23 Rx niveau=6641.64\xC2\xB5V",
        "24 Rx relatief=86.4dB", "gains 2.2 dBi|0 dBd|2.2 dBi|0 dBd", "meter S9+60 0", "meter S9+60 0",
        "map -114.187187,39.0184364 Rx relatief=86.4dB"}},
      {{2, 0, 7.5}, {"point 8 line 893.896809", "rows 2 warning 0 red 0", "00 Hoogte=1872.7m",
        "01 Elev. Hoek=-3.617\xC2\xB0", "02 Vrije ruimte=37.06m", "03 Fresnel=1.0F1", "04 Afstand=0.80km ",
        "20 Padverlies=79.2dB", "21 E veld=79.4dB\xC2\xB5V/m", "22 Rx niveau=-39.9dBm", "23 Rx niveau=2266.24\xC2\xB5V",
        "24 Rx relatief=77.1dB", "gains 2.2 dBi|0 dBd|2.2 dBi|0 dBd", "meter S9+50 0", "meter S9+50 0",
        "map -114.182503,39.0158348 Rx relatief=77.1dB"}},
      {{1, 1, 5}, {"point 0 line 51.0749996", "rows 2 warning 0 red 0", "04 Afstand=0.00km ",
        "gains 2.2 dBi|0 dBd|2.2 dBi|0 dBd", "meter S9+50 0", "meter S9+50 0", "map -114.190002,39.0200005 "}},
      {{2, 1, 5}, {"point 96 line 10164.9362", "rows 2 warning 0 red 0", "00 Azimuth=125.53\xC2\xB0",
        "01 Elev. Hoek=-1.685\xC2\xB0", "02 Vrije ruimte bij 9.16km", "03 Slechtste Fresnel=0.7F1",
        "04 Afstand=9.55km ", "20 Padverlies=101.6dB", "21 E veld=57.0dB\xC2\xB5V/m", "22 Rx niveau=-62.3dBm",
        "23 Rx niveau=172.07\xC2\xB5V", "24 Rx relatief=54.7dB", "gains 2.2 dBi|0 dBd|2.2 dBi|0 dBd", "meter S9+30 0",
        "meter S9+30 0", "map -114.099998,38.9700012 Rx relatief=54.7dB"}},
      {{0, 1, 5}, {"point 96 line 10164.9362", "rows 2 warning 0 red 0", "00 Azimuth=125.53\xC2\xB0",
        "01 Elev. Hoek=-1.685\xC2\xB0", "02 Vrije ruimte bij 9.16km", "03 Slechtste Fresnel=0.7F1",
        "04 Afstand=9.55km ", "20 Padverlies=101.6dB", "21 E veld=57.0dB\xC2\xB5V/m", "22 Rx niveau=-62.3dBm",
        "23 Rx niveau=172.07\xC2\xB5V", "24 Rx relatief=54.7dB", "gains 2.2 dBi|0 dBd|2.2 dBi|0 dBd", "meter S9+30 0",
        "meter S9+30 0", "map -114.099998,38.9700012 Rx relatief=54.7dB"}},
      {{1, 2, 40}, {"point 40 line 4265.18372", "rows 2 warning 0 red 0", "00 Hoogte=1742.9m",
        "01 Elev. Hoek=-2.607\xC2\xB0", "02 Vrije ruimte=74.63m", "03 Fresnel=1.1F1", "04 Afstand=3.98km ",
        "20 Padverlies=99.9dB", "21 E veld=58.7dB\xC2\xB5V/m", "22 Rx niveau=-60.6dBm", "23 Rx niveau=208.65\xC2\xB5V",
        "24 Rx relatief=56.4dB", "gains 2.2 dBi|0 dBd|2.2 dBi|0 dBd", "meter S9+30 0", "meter S9+30 0",
        "map -114.152504,38.9991684 Rx relatief=56.4dB"}},
      {{0, 0, -3}, {"point 0 line 51.0749996", "rows 2 warning 0 red 0", "04 Afstand=0.00km ",
        "gains 2.2 dBi|0 dBd|2.2 dBi|0 dBd", "meter S9+30 0", "meter S9+30 0", "map -114.190002,39.0200005 "}},
      {{0, 0, 500}, {"point 96 line 10164.9362", "rows 2 warning 0 red 0", "00 Azimuth=125.53\xC2\xB0",
        "01 Elev. Hoek=-1.685\xC2\xB0", "02 Vrije ruimte bij 9.16km", "03 Slechtste Fresnel=0.7F1",
        "04 Afstand=9.55km ", "20 Padverlies=101.6dB", "21 E veld=57.0dB\xC2\xB5V/m", "22 Rx niveau=-62.3dBm",
        "23 Rx niveau=172.07\xC2\xB5V", "24 Rx relatief=54.7dB", "gains 2.2 dBi|0 dBd|2.2 dBi|0 dBd", "meter S9+30 0",
        "meter S9+30 0", "map -114.099998,38.9700012 Rx relatief=54.7dB"}},
      {{1, 0, 48}, {"point 48 line 5108.00583", "rows 2 warning 0 red 0", "00 Hoogte=1715.5m",
        "01 Elev. Hoek=-2.508\xC2\xB0", "02 Vrije ruimte=79.16m", "03 Fresnel=1.1F1", "04 Afstand=4.78km ",
        "20 Padverlies=100.5dB", "21 E veld=58.1dB\xC2\xB5V/m", "22 Rx niveau=-61.2dBm", "23 Rx niveau=194.57\xC2\xB5V",
        "24 Rx relatief=55.8dB", "gains 2.2 dBi|0 dBd|2.2 dBi|0 dBd", "meter S9+30 0", "meter S9+30 0",
        "map -114.145004,38.9950027 Rx relatief=55.8dB"}},
      {{-1, 0, 0}, {"point 92 line 9743.52539", "rows 2 warning 0 red 0", "00 Hoogte=1651.1m",
        "01 Elev. Hoek=-1.742\xC2\xB0", "02 Vrije ruimte=19.10m", "03 Slechtste Fresnel=0.7F1", "04 Afstand=9.16km ",
        "20 Padverlies=101.2dB", "21 E veld=57.4dB\xC2\xB5V/m", "22 Rx niveau=-61.9dBm", "23 Rx niveau=180.00\xC2\xB5V",
        "24 Rx relatief=55.1dB", "gains 2.2 dBi|0 dBd|2.2 dBi|0 dBd", "meter S9+30 0", "meter S9+30 0",
        "map -114.103752,38.972084 Rx relatief=55.1dB"}},
  };
  for (const auto& [click, shown] : plain) Check(f, click, shown);
  SaveWindowShot(f, "link_cursor_worst_clearance");
  // Land cover on: the loss terms' row, filled at unit B only.
  gUseLandCover = true;
  f.menu2_Click(1);
  const std::vector<std::pair<Click, std::vector<std::string>>> landcover = {
      {{2, 1, 0}, {"point 96 line 10164.9362", "rows 3 warning 0 red 0", "00 Azimuth=125.53\xC2\xB0",
        "01 Elev. Hoek=-1.685\xC2\xB0", "02 Vrije ruimte bij 9.16km", "03 Slechtste Fresnel=0.7F1",
        "04 Afstand=9.55km ", "10 Vrije ruimte= 95.3 dB", "11 Obstruktie= 0.0 dB TR", "12 Stedelijk=0.0 dB",
        "13 Bos=0.0 dB", "14 Statistieken=6.3 dB", "20 Padverlies=101.6dB", "21 E veld=57.0dB\xC2\xB5V/m",
        "22 Rx niveau=-62.3dBm", "23 Rx niveau=172.07\xC2\xB5V", "24 Rx relatief=54.7dB",
        "gains 2.2 dBi|0 dBd|2.2 dBi|0 dBd", "meter S9+30 0", "meter S9+30 0",
        "map -114.099998,38.9700012 Rx relatief=54.7dB"}},
      {{1, 0, 50}, {"point 50 line 5318.71078", "rows 3 warning 0 red 0", "00 Hoogte=1709.1m",
        "01 Elev. Hoek=-2.483\xC2\xB0", "02 Vrije ruimte=79.85m", "03 Fresnel=1.1F1", "04 Afstand=4.98km ",
        "20 Padverlies=100.5dB", "21 E veld=58.1dB\xC2\xB5V/m", "22 Rx niveau=-61.2dBm", "23 Rx niveau=194.48\xC2\xB5V",
        "24 Rx relatief=55.8dB", "gains 2.2 dBi|0 dBd|2.2 dBi|0 dBd", "meter S9+30 0", "meter S9+30 0",
        "map -114.143127,38.9939575 Rx relatief=55.8dB"}},
      {{1, 1, 0}, {"point 0 line 51.0749996", "rows 3 warning 0 red 0", "04 Afstand=0.00km ",
        "gains 2.2 dBi|0 dBd|2.2 dBi|0 dBd", "meter S9+30 0", "meter S9+30 0", "map -114.190002,39.0200005 "}},
  };
  for (const auto& [click, shown] : landcover) Check(f, click, shown);
  gUseLandCover = false;
  // A receiver far less sensitive than the signal: the relative level
  // negative (red), both S-meters below their scale.
  gSystems(1).rxThreshold = 60;
  f.menu2_Click(1);
  const std::vector<std::pair<Click, std::vector<std::string>>> weak = {
      {{2, 1, 0}, {"point 96 line 10164.9362", "rows 2 warning 0 red 1", "00 Azimuth=125.53\xC2\xB0",
        "01 Elev. Hoek=-1.685\xC2\xB0", "02 Vrije ruimte bij 9.16km", "03 Slechtste Fresnel=0.7F1",
        "04 Afstand=9.55km ", "20 Padverlies=101.6dB", "21 E veld=57.0dB\xC2\xB5V/m", "22 Rx niveau=-62.3dBm",
        "23 Rx niveau=172.07\xC2\xB5V", "24 Rx relatief=-122.3dB", "gains 2.2 dBi|0 dBd|2.2 dBi|0 dBd", "meter S0 255",
        "meter S0 255", "map -114.099998,38.9700012 Rx relatief=-122.3dB"}},
      {{1, 0, 30}, {"point 30 line 3211.65665", "rows 2 warning 0 red 1", "00 Hoogte=1783.8m",
        "01 Elev. Hoek=-2.682\xC2\xB0", "02 Vrije ruimte=62.42m", "03 Fresnel=1.0F1", "04 Afstand=2.99km ",
        "20 Padverlies=93.9dB", "21 E veld=64.7dB\xC2\xB5V/m", "22 Rx niveau=-54.6dBm", "23 Rx niveau=417.31\xC2\xB5V",
        "24 Rx relatief=-114.6dB", "gains 2.2 dBi|0 dBd|2.2 dBi|0 dBd", "meter S0 255", "meter S0 255",
        "map -114.161873,39.0043755 Rx relatief=-114.6dB"}},
      {{1, 1, 0}, {"point 0 line 51.0749996", "rows 2 warning 0 red 0", "04 Afstand=0.00km ",
        "gains 2.2 dBi|0 dBd|2.2 dBi|0 dBd", "meter S0 255", "meter S0 255", "map -114.190002,39.0200005 "}},
  };
  for (const auto& [click, shown] : weak) Check(f, click, shown);
  f.Picture1_MouseDown(1, 0, 30, 0);
  SaveWindowShot(f, "link_cursor_below_the_scale");
  gSystems(1).rxThreshold = -117;
  // A strong transmitter and high-gain antennas: the S-meters past S9 up to
  // their end, the voltage in exponent form.
  gSystems(1).txPower = 1000;
  gSystems(1).antGain = 12;
  f.menu2_Click(1);
  const std::vector<std::pair<Click, std::vector<std::string>>> strong = {
      {{2, 1, 0}, {"point 96 line 10164.9362", "rows 2 warning 0 red 0", "00 Azimuth=125.53\xC2\xB0",
        "01 Elev. Hoek=-1.685\xC2\xB0", "02 Vrije ruimte bij 9.16km", "03 Slechtste Fresnel=0.7F1",
        "04 Afstand=9.55km ", "20 Padverlies=101.6dB", "21 E veld=89.9dB\xC2\xB5V/m", "22 Rx niveau=-19.6dBm",
        "23 Rx niveau=2.35E+4\xC2\xB5V", "24 Rx relatief=97.4dB", "gains 12 dBi|9.8 dBd|12 dBi|9.8 dBd",
        "meter S9+60 0", "meter S9+60 0", "map -114.099998,38.9700012 Rx relatief=97.4dB"}},
      {{1, 0, 30}, {"point 30 line 3211.65665", "rows 2 warning 0 red 0", "00 Hoogte=1783.8m",
        "01 Elev. Hoek=-2.682\xC2\xB0", "02 Vrije ruimte=62.42m", "03 Fresnel=1.0F1", "04 Afstand=2.99km ",
        "20 Padverlies=93.9dB", "21 E veld=97.6dB\xC2\xB5V/m", "22 Rx niveau=-11.9dBm", "23 Rx niveau=5.70E+4\xC2\xB5V",
        "24 Rx relatief=105.1dB", "gains 12 dBi|9.8 dBd|12 dBi|9.8 dBd", "meter S9+60 0", "meter S9+60 0",
        "map -114.161873,39.0043755 Rx relatief=105.1dB"}},
      {{1, 1, 0}, {"point 0 line 51.0749996", "rows 2 warning 0 red 0", "04 Afstand=0.00km ",
        "gains 12 dBi|9.8 dBd|12 dBi|9.8 dBd", "meter S9+60 0", "meter S9+60 0", "map -114.190002,39.0200005 "}},
  };
  for (const auto& [click, shown] : strong) Check(f, click, shown);
  f.Picture1_MouseDown(1, 0, 30, 0);
  SaveWindowShot(f, "link_cursor_past_s9");
  gSystems(1).txPower = 5;
  gSystems(1).antGain = 2.15f;
  // A map that reaches past 180 degrees east: the point goes there too.
  gMapCorners.lon2 = 181;
  const std::vector<std::pair<Click, std::vector<std::string>>> wrap = {
      {{1, 0, 10}, {"point 10 line 1104.60217", "rows 2 warning 0 red 0", "00 Hoogte=1865.1m",
        "01 Elev. Hoek=-3.333\xC2\xB0", "02 Vrije ruimte=38.86m", "03 Fresnel=0.9F1", "04 Afstand=1.00km ",
        "20 Padverlies=80.9dB", "21 E veld=110.6dB\xC2\xB5V/m", "22 Rx niveau=1.1dBm", "23 Rx niveau=2.55E+5\xC2\xB5V",
        "24 Rx relatief=118.1dB", "gains 2.2 dBi|0 dBd|2.2 dBi|0 dBd", "meter S9+60 0", "meter S9+60 0",
        "map 245.819366,39.0147934 Rx relatief=118.1dB"}},
  };
  for (const auto& [click, shown] : wrap) Check(f, click, shown);
  // Unit 3 is a member without a system: no link budget, no levels and no
  // gains; its profile is shorter, so a click beyond it stops at unit B.
  JoinNet(1, 3, 0);
  f.Combo1[1].SetListIndex(2);
  const std::vector<std::pair<Click, std::vector<std::string>>> nobudget = {
      {{2, 1, 0}, {"point 22 line 10164.9362", "rows 2 warning 1 red 0", "00 Azimuth=122.75\xC2\xB0",
        "01 Elev. Hoek=-2.805\xC2\xB0", "02 Obstructies bij 2.12km", "03 Slechtste Fresnel=-26.1F1",
        "04 Afstand=2.22km ", "20 Padverlies=180.4dB (51074)",
        "21 Geen linkbudget: Geen systeem in het netwerk voor Unit 3", "gains |||", "meter S0 255", "meter S0 255",
        "map 245.850006,39 "}},
      {{1, 0, 30}, {"point 22 line 10164.9362", "rows 2 warning 1 red 0", "00 Azimuth=122.75\xC2\xB0",
        "01 Elev. Hoek=-2.805\xC2\xB0", "02 Obstructies bij 2.12km", "03 Slechtste Fresnel=-26.1F1",
        "04 Afstand=2.22km ", "20 Padverlies=180.4dB (51074)",
        "21 Geen linkbudget: Geen systeem in het netwerk voor Unit 3", "gains |||", "meter S0 255", "meter S0 255",
        "map 245.850006,39 "}},
      {{1, 1, 0}, {"point 0 line 51.0749996", "rows 2 warning 0 red 0", "04 Afstand=0.00km ", "gains |||",
        "meter S0 255", "meter S0 255", "map 245.809998,39.0200005 "}},
  };
  for (const auto& [click, shown] : nobudget) Check(f, click, shown);
}

TEST_F(LinkWindow, AntennaButtonOpensTheViewerTowardTheOtherUnit) {
  gSystems(1).antGain = 6;
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  bool seen = false;
  float az = -5, el = -5, gain = -5;
  QTimer::singleShot(0, [&] {
    forms::Form* v = forms::FindForm("frmAntenna");
    if (!v || !v->IsLoaded()) return;
    seen = true;
    az = gAntViewAz;
    el = gAntViewEl;
    gain = static_cast<float>(gAntGainA);
    v->Unload();
  });
  f.Command2[1].SetValue(true);
  forms::DoEvents();
  EXPECT_TRUE(seen);
  EXPECT_FLOAT_EQ(az, static_cast<float>(gAzimuthBA));
  EXPECT_FLOAT_EQ(el, static_cast<float>(gElevAngleBA));
  EXPECT_FLOAT_EQ(gain, 6);
}

TEST_F(LinkWindow, SettingsComeBackAndTheSamePairLeavesTheProfileBlank) {
  SaveSettingValue("LinkAntDraw", "5");
  SaveSettingValue("ShwLnkCoor", "True");
  gCovUnitB = 1;  // the same unit on both sides
  frmLink& f = forms::Default<frmLink>();
  EXPECT_TRUE(f.menu22[0].Checked());
  EXPECT_FALSE(f.menu22[1].Checked());
  EXPECT_TRUE(f.menu22[2].Checked());
  EXPECT_EQ(f.menu22[3].Caption(), "omni.ant");
  EXPECT_TRUE(f.menu2[12].Checked());
  EXPECT_EQ(f.Combo2.ListCount(), 0);
  EXPECT_FALSE(f.Text1[0].Enabled());
  int key = forms::vbKeyPageUp;  // no height keys without a pair
  f.Form_KeyDown(key, 0);
  EXPECT_TRUE(f.Text1[0].Text().empty());
  f.menu22_Click(1);
  f.Unload();
  EXPECT_EQ(GetSettingValue("LinkAntDraw", ""), "7");
  EXPECT_EQ(GetSettingValue("ShwLnkCoor", ""), "True");
  EXPECT_FALSE(GetSettingValue("LinkLeft", "").empty());
}

TEST_F(LinkWindow, HeightKeysStepOnTheirGrid) {
  frmLink& f = forms::Default<frmLink>();
  struct Case {
    const char* before;
    int key, shift;
    const char* after;
  };
  for (const Case& c : {Case{"23", forms::vbKeyPageUp, 2, "30"}, Case{"23", forms::vbKeyPageDown, 2, "10"},
                        Case{"10.04", forms::vbKeyPageUp, 1, "10.1"}, Case{"7.6", forms::vbKeyPageUp, 0, "9"}}) {
    f.Text1[1].SetText(c.before);
    f.UpdateLinkControls(1);
    int key = c.key;
    f.Form_KeyDown(key, c.shift);
    EXPECT_EQ(f.Text1[1].Text(), c.after) << c.before << " " << c.shift;
  }
}

// Ctrl+A and typing in the transmitter's antenna height box, the keys
// delivered to the window as the window system does. The window takes the
// focus back on every Ctrl key; the box clicked into keeps it, so Ctrl+A
// selects its text, 45 typed next replaces it and Backspace takes the 5 off.
// (Before, the window's own widget took the focus and nothing reached the
// box.)
TEST_F(LinkWindow, CtrlAThenTypingReachTheHeightBoxClickedInto) {
  ShowLinkWindow();
  frmLink& f = forms::Default<frmLink>();
  for (int i = 0; i < 500 && !f.Window()->isActiveWindow(); ++i) forms::DoEvents();
  ASSERT_TRUE(f.Window()->isActiveWindow());
  ASSERT_NE(f.Window()->windowHandle(), nullptr);
  QWidget* box = f.Text1[0].Widget();
  ASSERT_FALSE(f.Text1[0].Text().empty());
  queuedinput::QueueClick(box, QPoint(box->width() / 2, box->height() / 2));
  forms::DoEvents();
  ASSERT_EQ(QApplication::focusWidget(), box);
  const auto key = [&](int k, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    queuedinput::QueueKey(f.Window(), k, text, mods);
    forms::DoEvents();
  };
  key(Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
  key(Qt::Key_4, QStringLiteral("4"));
  key(Qt::Key_5, QStringLiteral("5"));
  EXPECT_EQ(f.Text1[0].Text(), "45");
  key(Qt::Key_Backspace, QStringLiteral("\b"));
  EXPECT_EQ(f.Text1[0].Text(), "4");
  EXPECT_EQ(QApplication::focusWidget(), box);
}

TEST_F(LinkWindow, SignalVerdictAndMarginTexts) {
  struct Case {
    double margin;
    const char* verdict;
    const char* text;
  };
  for (const Case& c : {Case{3.5, " Sukses", " (Marge = 3.50 dB)"}, Case{0, " Sukses", " (Marge = 0.00 dB)"},
                        Case{-2.25, " Mislukking", " (Marge = -2.25 dB)"}}) {
    EXPECT_EQ(SignalVerdict(c.margin), c.verdict);
    EXPECT_EQ(SignalMarginText(c.margin), c.text);
  }
}

TEST_F(LinkWindow, NoDistributionWithoutAComputedLink) {
  frmLink& f = forms::Default<frmLink>();
  for (auto& l : gLinkLines) l.clear();
  f.Picture1.SetPicture(QImage());
  f.Picture1.SetBackColor(forms::RGB(1, 2, 3));
  DrawSignalBar(f.Picture1, 1, 1, 2);
  EXPECT_EQ(f.Picture1.Image().pixel(5, 5) & 0xFFFFFF, 0x010203u);
}

TEST_F(LinkWindow, DetailsViewShowsTheLinesAndProfileComesBack) {
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  f.menu2_Click(3);
  EXPECT_TRUE(f.menu2[3].Checked());
  EXPECT_FALSE(f.Line1.Visible());
  // A click on the details changes nothing: the cursor belongs to the profile.
  const double before = f.CursorX();
  f.Picture1_MouseDown(1, 0, 3, 0);
  EXPECT_EQ(f.CursorX(), before);
  EXPECT_FALSE(f.Line1.Visible());
  f.menu2_Click(1);
  EXPECT_TRUE(f.menu2[1].Checked());
  EXPECT_TRUE(f.Line1.Visible());
  EXPECT_EQ(f.CursorX(), gProfile[1]);
  int index = 12;  // coordinates on: the caller's index becomes the profile
  f.menu2_Click(index);
  EXPECT_EQ(index, 1);
  EXPECT_NE(f.Frame2.Caption().find(' '), std::string::npos);
  EXPECT_GT(f.Frame2.Caption().size(), std::string("Zender ").size());
}

TEST_F(LinkWindow, RangePlotPutsTheCursorWhereTheMarginFirstFails) {
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  const int n = static_cast<int>(gProfile[1]);
  ASSERT_GT(n, 10);
  // The lower threshold one dB above the margin at unit B, so the margin
  // falls below it somewhere along the path.
  const double end = PointMargin(1, 1, 2, static_cast<int16_t>(n));
  const int low = static_cast<int>(std::floor(end)) + 1;
  ASSERT_GT(low, -50);
  ASSERT_LT(low, 70);
  gLinkThresholds = {static_cast<uint8_t>(0x80 | (low + 50)), static_cast<uint8_t>(0x80 | (low + 56)), 129};
  int expected = n;
  for (int j = 1; j <= n && expected == n; ++j)
    if (PointMargin(1, 1, 2, static_cast<int16_t>(j)) < low) expected = j;
  const std::array<double, kProfileSize> losses = gProfileLoss;

  f.menu2_Click(4);
  EXPECT_TRUE(f.menu2[4].Checked());
  EXPECT_FALSE(f.menu2[1].Checked());
  EXPECT_TRUE(f.Line1.Visible());
  EXPECT_TRUE(f.Picture3.Visible());
  EXPECT_EQ(f.CursorX(), expected);
  EXPECT_EQ(gProfileLoss, losses);  // nothing recomputed
  // The cursor line stands on that point of the plot: points -0.05 n .. 1.05 n
  // across the picture.
  const double width = f.Picture1.ScaleX(f.Picture1.ScaleWidth(), f.Picture1.ScaleMode(), forms::vbPixels);
  const double x = (expected + 0.05 * n) / (1.1 * n) * static_cast<int>(width);
  EXPECT_NEAR(f.Line1.X1() / forms::kTwipsPerPixel, x, 1.0);
  // A click goes to the point under it on the plot.
  f.Picture1.MouseDown(1, 0, (0.5 * n + 0.05 * n) / (1.1 * n) * static_cast<int>(width) * forms::kTwipsPerPixel, 0);
  EXPECT_NEAR(f.CursorX(), std::round(0.5 * n), 1.0);
  const QImage img = f.Picture1.Image();
  int good = 0, failed = 0, band = 0;
  for (int py = 0; py < img.height(); ++py)
    for (int px = 0; px < img.width(); ++px) {
      const QRgb c = img.pixel(px, py) & 0xFFFFFF;
      good += c == 0x00FF00;
      failed += c == 0xFF0000;
      band += c == 0x808080;
    }
  EXPECT_GT(good, 20);
  EXPECT_GT(failed, 2);
  EXPECT_GT(band, 100);
  EXPECT_TRUE(formcheck::LooksRight(f));
  if (const char* shots = std::getenv("KSV_SCREENSHOTS")) {
    forms::DoEvents();
    f.Window()->grab().save(QString::fromStdString(std::string(shots) + "/link_range.png"));
  }
  // Back to the profile: the cursor goes by the profile's scaling again.
  f.menu2_Click(1);
  EXPECT_NEAR(f.Line1.X1() / forms::kTwipsPerPixel, ProfileX(static_cast<float>(n)), 1.0);
  EXPECT_TRUE(messages.empty());
}

TEST_F(LinkWindow, RangePlotNeedsThePerPointLossesAndACommonNet) {
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  gProfileLoss[5] = 0;  // the last computation gave the loss of the whole path alone
  f.menu2_Click(4);
  EXPECT_TRUE(f.menu2[4].Checked());
  EXPECT_FALSE(f.Line1.Visible());
  EXPECT_FALSE(f.Picture3.Visible());
  const QImage img = f.Picture1.Image();
  for (int py = 0; py < img.height(); py += 7)
    for (int px = 0; px < img.width(); px += 7)
      ASSERT_EQ(img.pixel(px, py) & 0xFFFFFF, 0xBEBEBEu) << px << "," << py;
  // Unit 3 shares no net with unit 1: nothing is drawn either.
  f.menu2_Click(1);
  f.Combo1[1].SetListIndex(2);
  f.menu2_Click(4);
  EXPECT_FALSE(f.Line1.Visible());
}

// A map picture window over the link's map, for what the window draws there.
class LinkWindowOnMap : public LinkWindow {
 protected:
  void SetUp() override {
    LinkWindow::SetUp();
    windows_.emplace(SetPictureWindowSeams, PicWindowSeams());
    gAntennaOutlinesDrawn = false;
    pic = OpenPicWindow("", -1, false);
    pic->Picture1.Move(0, 0, 121, 121);
    pic->Picture1.SetVisible(true);
    pic->Picture1.Line(0, 0, 120, 120, kMapColour, "BF");
    pic->PicSet();
    const MapCorners& m = gMapCorners;
    pic->SetGeo({1, {m.lon1, m.lon2, m.lon3, m.lon4}, {m.lat1, m.lat2, m.lat3, m.lat4}});
  }
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
    if (forms::FindForm("frmLink")) forms::Default<frmLink>().Unload();
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
    windows_.reset();
    gAntennaOutlinesDrawn = false;
    LinkWindow::TearDown();
  }
  std::pair<int, int> Pixel(int unit) const {
    float x = 0, y = 0;
    EXPECT_TRUE(picture::LonLatToPicXY(pic->Geo(), pic->PicWidth(), pic->PicHeight(), gUnits(unit).lon,
                                       gUnits(unit).lat, x, y));
    return {static_cast<int>(x), static_cast<int>(y)};
  }
  static constexpr int32_t kMapColour = forms::RGB(40, 120, 200);
  static constexpr int32_t kYellow = forms::RGB(255, 255, 0);
  frmPic* pic = nullptr;

 private:
  std::optional<ksv::SeamGuard<PictureWindowSeams>> windows_;
};

TEST_F(LinkWindowOnMap, AntennaOptionsDrawTheOutlinesAtBothEnds) {
  SaveSettingValue("LinkAntDraw", "3");  // draw, small
  gSystemAntenna(1) = "omni.ant";
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  for (int u : {1, 2}) {
    const auto [x, y] = Pixel(u);
    EXPECT_EQ(pic->Picture1.Point(x, y - 30), kYellow) << u;
    EXPECT_EQ(pic->Picture1.Point(u == 1 ? x + 30 : x - 30, y), kYellow) << u;  // toward the map's middle
  }
  EXPECT_TRUE(gAntennaOutlinesDrawn);
  // Without "Klein" the outlines are twice as large; the small ones go.
  f.menu22_Click(1);
  const auto [x, y] = Pixel(1);
  EXPECT_EQ(pic->Picture1.Point(x + 30, y), kMapColour);
  EXPECT_EQ(pic->Picture1.Point(x, y - 60), y >= 60 ? kYellow : -1);
  // Ticking the drawing off clears the pictures.
  f.menu22_Click(0);
  for (int dx : {-60, -30, 30, 60}) {
    const int32_t c = pic->Picture1.Point(x + dx, y);
    EXPECT_TRUE(c == kMapColour || c == -1) << dx;
  }
}

TEST_F(LinkWindowOnMap, UnitsWithoutAPatternFileNeedTheirOwnOption) {
  SaveSettingValue("LinkAntDraw", "3");
  gSystemAntenna(1) = "";
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  const auto [x, y] = Pixel(1);
  EXPECT_EQ(pic->Picture1.Point(x + 30, y), kMapColour);
  EXPECT_FALSE(gAntennaOutlinesDrawn);
  f.menu22_Click(3);  // also units with an empty file name
  EXPECT_EQ(pic->Picture1.Point(x + 30, y), kYellow);
}

TEST_F(LinkWindowOnMap, LinkLineAndOutlinesOnTheMapAndGoneWhenTheWindowCloses) {
  SaveSettingValue("LinkAntDraw", "7");  // draw, small, shaded
  gSystemAntenna(1) = "omni.ant";
  ProfileDrawSeams draw = CurrentProfileDrawSeams();
  draw.drawLinkOnPictures = [](int16_t a, int16_t b, int32_t colour) { DrawLinkOnPictures(a, b, colour); };
  ksv::SeamGuard drawGuard(SetProfileDrawSeams, draw);
  LinkWindowSeams closing = CurrentLinkWindowSeams();
  closing.hideLinkLines = [] { HideLinkLinesEverywhere(nullptr); };
  ksv::SeamGuard closeGuard(SetLinkWindowSeams, closing);
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  const auto [xA, yA] = Pixel(1);
  const auto [xB, yB] = Pixel(2);
  ASSERT_TRUE(pic->Line4[0].Visible());
  EXPECT_DOUBLE_EQ(pic->Line4[0].X1(), xA);
  EXPECT_DOUBLE_EQ(pic->Line4[0].X2(), xB);
  EXPECT_NE(pic->Line4[0].BorderColor(), 0);
  // The shaded disc halves the map's colour.
  EXPECT_EQ(pic->Picture1.Point(xA + 10, yA), forms::RGB(40 & 128, 120 & 128, 200 & 128));
  pic->Show();
  pic->Move(0, 0, 121 * 15 + 600, 121 * 15 + 900);
  forms::DoEvents();
  if (const char* shots = std::getenv("KSV_SCREENSHOTS"))
    pic->Picture1.Widget()->grab().save(QString::fromStdString(std::string(shots) + "/link_on_map.png"));
  f.Unload();
  forms::DoEvents();
  for (int k = 0; k <= 5; ++k) EXPECT_FALSE(pic->Line4[k].Visible()) << k;
}

TEST_F(LinkWindow, ShiftMouseUpOnAHeightBoxOpensTheFeetAndMetresConversion) {
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  for (int side : {0, 1}) {
    gUnitSystem = 0;
    bool seen = false;
    forms::TextBox* bound = nullptr;
    QTimer::singleShot(0, [&] {
      forms::Form* c = forms::FindForm("frmConversion");
      if (!c || !c->IsLoaded()) return;
      seen = true;
      bound = ConversionTarget();
      c->Unload();
    });
    ASSERT_TRUE(f.Text1[side].MouseUp);
    f.Text1[side].MouseUp(1, forms::vbShiftMask, 0, 0);
    EXPECT_TRUE(seen) << side;
    EXPECT_EQ(bound, &f.Text1[side]) << side;
    EXPECT_EQ(gUnitSystem, 1) << side;
  }
  // Without Shift, or with Ctrl as well, nothing opens.
  for (int shift : {0, forms::vbShiftMask | forms::vbCtrlMask}) {
    gUnitSystem = 0;
    f.Text1[0].MouseUp(1, shift, 0, 0);
    EXPECT_EQ(gUnitSystem, 0) << shift;
    EXPECT_EQ(forms::FindForm("frmConversion"), nullptr) << shift;
  }
  SetConversionTarget(nullptr);
}

TEST_F(LinkWindow, NegativeRelativeLevelIsShownInRed) {
  struct Case {
    float threshold;
    bool red;
  };
  for (const Case c : {Case{-117, false}, Case{60, true}}) {
    gSystems(1).rxThreshold = c.threshold;
    frmLink& f = forms::Default<frmLink>();
    f.Show();
    f.menu2_Click(1);
    EXPECT_EQ(f.ReadOutRelativeRed(), c.red) << c.threshold;
    EXPECT_EQ(f.ReadOutWarningShown(), gLink.WarningCode > 0) << c.threshold;
    const QImage shown = f.Picture3.Image();
    bool redSeen = false;
    for (int x = 0; x < shown.width() && !redSeen; ++x)
      for (int y = 0; y < shown.height() && !redSeen; ++y) redSeen = (shown.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
    EXPECT_EQ(redSeen, c.red || gLink.WarningCode > 0) << c.threshold;
    EXPECT_EQ(f.Picture3.ForeColor(), 0) << c.threshold;  // black again afterwards
    f.Unload();
    forms::DoEvents();
  }
}

// The large window of the view menu and the observation submenu.
class LinkViews : public LinkWindow {
 protected:
  void SetUp() override {
    LinkWindow::SetUp();
    windows_.emplace(SetPictureWindowSeams, PicWindowSeams());
    frmLink::lastangle = 0;
  }
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
    if (forms::FindForm("frmLink")) forms::Default<frmLink>().Unload();
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
    windows_.reset();
    frmLink::lastangle = 0;
    gLinkTracking = false;
    gPicBuilding = false;
    LinkWindow::TearDown();
  }
  // The picture window opened last.
  static frmPic* LastPicture() {
    const std::vector<frmPic*> all = PictureWindows();
    return all.empty() ? nullptr : all.back();
  }
  // Pixels of a colour (an RGB value of the forms) in a rectangle.
  static int Count(const QImage& img, int x0, int y0, int x1, int y1, int32_t rgb) {
    const QRgb colour = qRgb(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    int k = 0;
    for (int x = std::max(0, x0); x <= std::min(img.width() - 1, x1); ++x)
      for (int y = std::max(0, y0); y <= std::min(img.height() - 1, y1); ++y)
        if ((img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++k;
    return k;
  }
  // The column holding the most pixels of the colour; -1 for none.
  static int Column(const QImage& img, int32_t colour) {
    int best = -1, most = 0;
    for (int x = 0; x < img.width(); ++x) {
      const int k = Count(img, x, 0, x, img.height() - 1, colour);
      if (k > most) {
        most = k;
        best = x;
      }
    }
    return best;
  }
  // What the observation views were asked for.
  struct Call {
    std::string what;
    forms::PictureBox* picture = nullptr;
    int16_t net = -1, a = -1, b = -1, stereo = 9, flight = 9;
    float angle = -1;
    double rate = 0;
    bool building = false;
  };
  ObservationSeams Recording() {
    ObservationSeams s;
    s.drawObservationView = [this](forms::PictureBox* p, int16_t net, int16_t a, int16_t b, float angle,
                                   int16_t stereo, int16_t flight) {
      calls.push_back({"draw", p, net, a, b, stereo, flight, angle, 0, gPicBuilding});
    };
    s.startObservationView = [this](float angle, int16_t a, int16_t b, int16_t net, int16_t stereo) {
      calls.push_back({"start", nullptr, net, a, b, stereo, 9, angle, 0, gPicBuilding});
    };
    s.unloadAnimation = [this] { calls.push_back({"unload"}); };
    s.playFlight = [this](double rate) {
      Call c{"play"};
      c.rate = rate;
      calls.push_back(c);
    };
    s.showOptions = [this](forms::Form& owner) {
      Call c{"options"};
      c.what += owner.Name();
      calls.push_back(c);
    };
    return s;
  }
  std::vector<Call> calls;

 private:
  std::optional<ksv::SeamGuard<PictureWindowSeams>> windows_;
};

TEST_F(LinkViews, LargeWindowRedrawsTheProfileWithNamesCursorAndReadOut) {
  SaveSettingValue("PicExt", "png");
  frmLink::profilePicNo = 0;
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  const double linkRatio = f.Picture1.Height() / f.Picture1.Width();
  f.Picture1_MouseDown(0, 0, 12, 0);  // the cursor on point 12
  const QImage readOut = f.Picture3.Image();
  const int n = static_cast<int>(gProfile[1]);
  f.menu2_Click(7);
  forms::DoEvents();
  EXPECT_EQ(forms::FindForm("frmLink"), nullptr);  // the link window closed
  frmPic* w = LastPicture();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->filename, "Pad1.png");
  EXPECT_EQ(GetCaptionU(static_cast<forms::Form*>(w)), "Pad1.png");
  EXPECT_EQ(w->Pictype, 4);
  EXPECT_EQ(w->Source, "Radioverbinding vanaf Unit 1 naar Unit 2");
  EXPECT_FLOAT_EQ(w->lon1, gUnits(1).lon);
  EXPECT_FLOAT_EQ(w->lat1, gUnits(1).lat);
  EXPECT_FLOAT_EQ(w->lon2, gUnits(2).lon);
  EXPECT_FLOAT_EQ(w->lat2, gUnits(2).lat);
  // 95 % of the screen's width, the link picture's proportions.
  const int width = static_cast<int>(std::floor(0.95 * forms::Screen::Width() / forms::Screen::TwipsPerPixelX()));
  EXPECT_EQ(w->PicWidth(), width);
  EXPECT_EQ(w->PicHeight(), static_cast<int>(std::floor(width * linkRatio)));
  // The drawing is the window's lasting picture, and shown.
  ASSERT_NE(w->dib, nullptr);
  EXPECT_TRUE(w->Picture1.Visible());
  const QImage img = w->Picture1.Image();
  ASSERT_EQ(img.width(), width);
  EXPECT_GT(Count(img, 0, 0, width - 1, img.height() - 1, kProfileSkyColour), 1000);
  // The cursor line at point 12 of the new picture.
  const int x = Column(img, kLargeProfileCursorColour);
  EXPECT_NEAR(x, ((12.0 / n) / 1.01 + 0.005) * width, 1.0);
  // The read-out box of the link window, centred at the top.
  const int left = static_cast<int>(std::lround((width - readOut.width()) / 2.0));
  ASSERT_LE(readOut.width(), width);
  int same = 0;
  for (int bx = 0; bx < readOut.width(); ++bx)
    for (int by = 0; by < readOut.height(); ++by)
      if ((img.pixel(left + bx, by) & 0xFFFFFF) == (readOut.pixel(bx, by) & 0xFFFFFF)) ++same;
  EXPECT_EQ(same, readOut.width() * readOut.height());
  w->Show();
  w->Move(0, 0, (width + 40) * forms::kTwipsPerPixel, (img.height() + 60) * forms::kTwipsPerPixel);
  forms::DoEvents();
  EXPECT_TRUE(formcheck::LooksRight(*w));
  if (const char* shots = std::getenv("KSV_SCREENSHOTS"))
    w->Window()->grab().save(QString::fromStdString(std::string(shots) + "/link_large_window.png"));
}

// In a main window narrower than the picture the window opens on the
// picture's top-left corner, where the unit names and the read-out box are,
// as wide as the main window and tall enough for the picture and the scroll
// bar under it.
TEST_F(LinkViews, LargeWindowOpensAtTheTopLeftOfItsPictureShownWholeInHeight) {
  PictureFormsSeams narrow = CurrentPictureFormsSeams();
  narrow.mainInnerSize = [](int32_t& width, int32_t& height) {
    width = 500;
    height = 400;
  };
  ksv::SeamGuard narrowGuard(SetPictureFormsSeams, narrow);
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  f.menu2_Click(7);
  forms::DoEvents();
  frmPic* w = LastPicture();
  ASSERT_NE(w, nullptr);
  ASSERT_GT(w->PicWidth(), 500);
  ASSERT_LT(w->PicHeight(), 300);
  EXPECT_TRUE(w->HScroll1.Visible());
  EXPECT_FALSE(w->VScroll1.Visible());
  EXPECT_EQ(w->HScroll1.Value(), 0);
  EXPECT_EQ(w->Picture1.Left(), 0);
  EXPECT_EQ(w->Picture1.Top(), 0);
  EXPECT_EQ(w->Width() / forms::Screen::TwipsPerPixelX(), 500);
  EXPECT_GE(w->ScaleHeight(), w->PicHeight() + w->HScroll1.Height());
}

TEST_F(LinkViews, LargeWindowsAreNumberedAndACursorOnTheEndDrawsNoLine) {
  frmLink::profilePicNo = 0;
  for (const char* name : {"Pad1.bmp", "Pad2.bmp"}) {
    frmLink& f = forms::Default<frmLink>();
    f.Show();  // the profile view leaves the cursor on unit B
    const QImage readOut = f.Picture3.Image();
    f.menu2_Click(7);
    forms::DoEvents();
    frmPic* w = LastPicture();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->filename, name);
    const QImage img = w->Picture1.Image();
    EXPECT_EQ(Column(img, kLargeProfileCursorColour), -1) << name;
    // The box is the one of the last read-out.
    const int left = static_cast<int>(std::lround((img.width() - readOut.width()) / 2.0));
    EXPECT_EQ(img.copy(left, 0, readOut.width(), readOut.height()).convertToFormat(QImage::Format_RGB32),
              readOut.convertToFormat(QImage::Format_RGB32))
        << name;
  }
  EXPECT_EQ(frmLink::profilePicNo, 2);
}

// Chosen from the menu, the item's own handler closes the window it runs in:
// each choice makes the next numbered window, and nothing of the closed link
// window is used afterwards (it is gone once events have run).
TEST_F(LinkViews, LargeWindowChosenFromTheMenuClosesItsOwnWindowSafely) {
  frmLink::profilePicNo = 0;
  for (const char* name : {"Pad1.bmp", "Pad2.bmp"}) {
    frmLink& f = forms::Default<frmLink>();
    f.Show();
    forms::FormRef<frmLink> ref(&f);
    ASSERT_NE(f.menu2[7].Action(), nullptr);
    f.menu2[7].Action()->trigger();
    EXPECT_FALSE(ref.Loaded()) << name;
    forms::DoEvents();
    EXPECT_EQ(ref.get(), nullptr) << name;
    ASSERT_NE(LastPicture(), nullptr);
    EXPECT_EQ(LastPicture()->filename, name);
  }
  EXPECT_EQ(frmLink::profilePicNo, 2);
}

TEST_F(LinkViews, LargeWindowNeedsAPairInANet) {
  gCovUnitB = 1;  // the same unit on both sides
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  const size_t before = PictureWindows().size();
  const int32_t count = frmLink::profilePicNo;
  f.menu2_Click(7);
  EXPECT_EQ(PictureWindows().size(), before);
  EXPECT_EQ(frmLink::profilePicNo, count);
  EXPECT_TRUE(f.IsLoaded());
  for (int i = 1; i <= 6; ++i) EXPECT_FALSE(f.menu2[i].Checked()) << i;
  // While the route window tracks the link, the item does nothing at all.
  gLinkTracking = true;
  f.menu2_Click(1);
  f.menu2_Click(7);
  EXPECT_TRUE(f.menu2[1].Checked());
}

TEST_F(LinkViews, ObservationItemsNeedTheViewsAndTheAngleItemsTick) {
  {
    frmLink& f = forms::Default<frmLink>();
    for (int i : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 13}) EXPECT_FALSE(f.menu21[i].Enabled()) << i;
    EXPECT_EQ(f.menu21[4].Caption(), "40" + gDegText);
    EXPECT_EQ(f.menu21[1].Shortcut(), "Ctrl+F1");
    EXPECT_EQ(f.menu21[6].Shortcut(), "Ctrl+F6");
    EXPECT_EQ(f.menu21[8].Caption(), "-");
    // Without the views a click only moves the ticks.
    f.menu21_Click(2);
    EXPECT_TRUE(f.menu21[2].Checked());
    EXPECT_EQ(frmLink::lastangle, 10);
    f.Unload();
    forms::DoEvents();
  }
  ksv::SeamGuard guard(SetObservationSeams, Recording());
  frmLink& f = forms::Default<frmLink>();
  for (int i : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 13}) EXPECT_TRUE(f.menu21[i].Enabled()) << i;
  EXPECT_EQ(frmLink::lastangle, 10);  // kept from the window closed before
  struct Case {
    int item;
    int16_t angle;
  };
  for (const Case c : {Case{1, 5}, Case{5, 80}, Case{3, 20}}) {
    calls.clear();
    f.menu21_Click(c.item);
    ASSERT_EQ(calls.size(), 1u) << c.item;
    EXPECT_EQ(calls[0].what, "draw");
    EXPECT_EQ(calls[0].picture, &f.Picture1);
    EXPECT_FALSE(calls[0].building);
    EXPECT_EQ(calls[0].angle, c.angle);
    EXPECT_EQ(calls[0].stereo, 0);
    EXPECT_EQ(calls[0].flight, 0);
    EXPECT_EQ(calls[0].net, 1);
    EXPECT_EQ(calls[0].a, 1);
    EXPECT_EQ(calls[0].b, 2);
    EXPECT_EQ(frmLink::lastangle, c.angle);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(f.menu21[i].Checked(), i == c.item) << c.item << " " << i;
    for (int i = 1; i <= 6; ++i) EXPECT_FALSE(f.menu2[i].Checked()) << i;
  }
  // The title over the view, the inputs enabled again, the S-meters cleared.
  EXPECT_TRUE(f.Picture3.Visible());
  EXPECT_FALSE(f.Line1.Visible());
  EXPECT_TRUE(f.Combo1[0].Enabled());
  EXPECT_TRUE(f.Combo3[0].Enabled());
  EXPECT_EQ(f.Label1[1].Caption(), "S-100");
  const double titleWidth = f.Picture1.TextWidth(" Unit 2 zoals gezien vanaf Unit 1 ") + 2;
  EXPECT_NEAR(f.Picture3.Width(), titleWidth, forms::kTwipsPerPixel);  // whole pixels
  EXPECT_NEAR(f.Picture3.Left(), (f.Picture1.ScaleWidth() - titleWidth) / 2, forms::kTwipsPerPixel);
  f.Show();
  forms::DoEvents();
  EXPECT_TRUE(formcheck::LooksRight(f));
  if (const char* shots = std::getenv("KSV_SCREENSHOTS"))
    f.Window()->grab().save(QString::fromStdString(std::string(shots) + "/link_observation_title.png"));
  // Flights and playback use the angle chosen; separators only move the ticks.
  calls.clear();
  f.menu21_Click(10);
  f.menu21_Click(9);
  f.menu21_Click(11);
  f.menu21_Click(8);
  f.menu21_Click(12);
  f.menu21_Click(13);
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].what, "start");
  EXPECT_EQ(calls[0].stereo, -1);
  EXPECT_EQ(calls[0].angle, 20);
  EXPECT_EQ(calls[0].net, 1);
  EXPECT_EQ(calls[1].what, "unload");
  EXPECT_EQ(calls[2].what, "start");
  EXPECT_EQ(calls[2].stereo, 0);
  EXPECT_EQ(calls[4].what, "play");
  EXPECT_DOUBLE_EQ(calls[4].rate, 3.0);
  EXPECT_EQ(calls[5].what, "optionsfrmLink");
  for (int i = 1; i <= 5; ++i) EXPECT_FALSE(f.menu21[i].Checked()) << i;
  EXPECT_TRUE(f.IsLoaded());
}

TEST_F(LinkViews, NewWindowViewsCloseTheLinkWindowAndStartAt40Degrees) {
  ksv::SeamGuard guard(SetObservationSeams, Recording());
  for (int item : {6, 7}) {
    frmLink::lastangle = 0;
    calls.clear();
    frmLink& f = forms::Default<frmLink>();
    f.Show();
    f.menu21_Click(item);
    EXPECT_FALSE(f.IsLoaded()) << item;
    ASSERT_EQ(calls.size(), 1u) << item;
    EXPECT_EQ(calls[0].picture, nullptr);
    EXPECT_TRUE(calls[0].building);
    EXPECT_EQ(calls[0].angle, 40);
    EXPECT_EQ(calls[0].stereo, item == 7 ? -1 : 0);
    EXPECT_EQ(frmLink::lastangle, 40);
    forms::DoEvents();
  }
}

// The view leaves the picture in pixels: the title box inside it is measured
// and placed in the picture's own scale.
TEST_F(LinkViews, TitleOverAViewLeftInPixels) {
  ObservationSeams s = Recording();
  s.drawObservationView = [](forms::PictureBox* p, int16_t, int16_t, int16_t, float, int16_t, int16_t) {
    p->SetScaleMode(forms::vbPixels);
  };
  ksv::SeamGuard guard(SetObservationSeams, s);
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  f.menu21_Click(4);
  ASSERT_EQ(f.Picture1.ScaleMode(), forms::vbPixels);
  const std::string title = " Unit 2 zoals gezien vanaf Unit 1 ";
  const double width = f.Picture1.TextWidth(title) + 2;
  EXPECT_NEAR(f.Picture3.Width(), width, 1);
  EXPECT_NEAR(f.Picture3.Left(), (f.Picture1.ScaleWidth() - width) / 2, 1);
  EXPECT_LT(f.Picture3.Left() + f.Picture3.Width(), f.Picture1.ScaleWidth());
  EXPECT_TRUE(f.Picture3.Visible());
}

TEST_F(LinkViews, AngleItemClosedDuringTheViewLeavesTheWindowAlone) {
  ObservationSeams s = Recording();
  s.drawObservationView = [](forms::PictureBox*, int16_t, int16_t, int16_t, float, int16_t, int16_t) {
    forms::Default<frmLink>().Unload();  // the user closes the window meanwhile
  };
  ksv::SeamGuard guard(SetObservationSeams, s);
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  f.menu21_Click(1);
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_FALSE(f.Picture3.Visible());  // no title after the window closed
  EXPECT_FALSE(f.Combo1[0].Enabled());
  forms::DoEvents();
}

TEST_F(LinkViews, AngleItemsRaiseUnsetUnitsToTheFirst) {
  ksv::SeamGuard guard(SetObservationSeams, Recording());
  frmLink& f = forms::Default<frmLink>();
  gCovUnitA = 0;
  gCovUnitB = 0;
  f.menu21_Click(4);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].a, 1);
  EXPECT_EQ(calls[0].b, 1);
  EXPECT_EQ(gCovUnitA, 1);
  EXPECT_EQ(gCovUnitB, 1);
}

}  // namespace
