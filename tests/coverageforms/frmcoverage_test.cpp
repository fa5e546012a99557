// The polar coverage dialog driven offscreen: the unit and net lists, the
// threshold unit switch, the enabling rules, the option bits, "Toon" closing
// before the plot, the refusal of rainbow colours between equal thresholds,
// the settings saved on every close, and screenshots.
#include "colour_editor_probe.h"
#include "core/forms/landcoverpicture.h"
#include "coverage/forms/frmCoverage.h"

#include <gtest/gtest.h>

#include <QPixmap>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/forms/dialogs.h"
#include "core/forms/frmConversion.h"
#include "core/globals.h"
#include "core/settings.h"
#include "coverage/engines.h"
#include "dialog_fixture.h"
#include "forms/constants.h"
#include "forms/formcheck.h"
#include "link/antenna.h"
#include "link/pathloss.h"
#include "linkforms/frmAntenna.h"
#include "network/model.h"
#include "qt_app.h"
#include "render/forms/frmColors.h"
#include "render/palette.h"

namespace fs = std::filesystem;

namespace {

// Fixture for the polar dialog. Its plot seam counts plots and records whether frmCoverage was
// already gone or unloaded when the plot started. The fixed previewRandom makes previews repeat
// from run to run. TearDown checks the forms still shown before unloading the dialog.
class CoverageDialog : public CoverageDialogTest {
 protected:
  void SetUp() override {
    CoverageDialogTest::SetUp();
    gStyle.contour = 1;
    gStyle.colorContour = 0xFF0000;
    gStyle.colorArea = 0x00FFFF;
    gCovColor = 0x00FFFF;
    gStyle.dMin = 0.01f;
    gStyle.aztInc = 1;
    gCombSav = 0;
    gCovAutoset = 0;
    // Both the global and the stored setting start at 0, so a later "1" can only come from the
    // dialog saving it.
    SaveSettingValue("CovAutoset", "0");
    PolarDialogSeams s;
    s.plot = [this] {
      ++plots;
      dialogGoneAtPlot = !forms::FindForm("frmCoverage") || !forms::FindForm("frmCoverage")->IsLoaded();
    };
    s.showAntennaViewer = [this](forms::Form&) { ++viewers; };
    s.showConversion = [this](forms::TextBox&) { ++conversions; };
    s.previewRandom = [] { return 0.5; };
    guard_ = std::make_unique<ksv::SeamGuard<PolarDialogSeams>>(SetPolarDialogSeams, s);
  }
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
    if (forms::Form* f = forms::FindForm("frmCoverage")) f->Unload();
    forms::DoEvents();
    guard_.reset();
    gCovAutoset = 1;
    CoverageDialogTest::TearDown();
  }
  frmCoverage& Dialog() { return forms::Default<frmCoverage>(); }
  // Checks the dialog as the user sees it and saves a picture of it.
  void Screenshot(forms::Form& f, const std::string& name) {
    f.Show();
    forms::DoEvents();
    EXPECT_TRUE(formcheck::LooksRight(f)) << name;
    // Screenshots are written to a coverage-shots folder next to the binary folder. The folder is
    // created when it is missing.
    const fs::path shots = fs::path(KSV_BIN_DIR) / ".." / "coverage-shots";
    fs::create_directories(shots);
    const QPixmap shot = f.Window()->grab();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromStdString((shots / (name + ".png")).string())));
  }

  int plots = 0, viewers = 0, conversions = 0;
  bool dialogGoneAtPlot = false;

 private:
  std::unique_ptr<ksv::SeamGuard<PolarDialogSeams>> guard_;
};

TEST_F(CoverageDialog, OpensOnTheStoredUnitsAndNet) {
  ShareNetThree();
  frmCoverage& f = Dialog();
  ASSERT_NO_FATAL_FAILURE(ExpectTheStoredUnitsAndNet(f));
  EXPECT_TRUE(f.Option2[2].Value());  // CovDir defaults to worst case
}

TEST_F(CoverageDialog, SameUnitOrNoCommonNetDisablesToon) {
  frmCoverage& f = Dialog();
  f.Combo2[1].SetListIndex(0);
  EXPECT_EQ(f.Combo3.ListCount(), 0);
  EXPECT_FALSE(f.Command1.Enabled());
  // Unit 5 belongs to no net. The net combo then holds only the "no common net" entry and "Toon"
  // stays disabled.
  f.Combo2[1].SetListIndex(4);  // unit 5 is in no net
  ASSERT_EQ(f.Combo3.ListCount(), 1);
  EXPECT_EQ(f.Combo3.List(0), "Geen gemeenschappelijk net");
  EXPECT_FALSE(f.Command1.Enabled());
  f.Combo2[1].SetListIndex(2);
  EXPECT_TRUE(f.Command1.Enabled());
  EXPECT_EQ(f.MobileUnit(), 3);
}

// A smaller network opened after a plot of a larger one: stored units beyond
// it fall back to the first units, so the lists hold a pair, their common net
// is listed and "Toon" can be pressed.
TEST_F(CoverageDialog, StoredUnitsBeyondASmallerNetworkFallBackToTheFirstUnits) {
  struct Case {
    int16_t centre, mobile;            // stored
    int16_t wantCentre, wantMobile;    // shown
  };
  // Each case stores a centre and mobile against a 3-unit net. An index beyond 3 or at 0 falls
  // back: (5,6) → (1,2), (2,6) → (2,1), (6,3) → (1,3), (0,3) → (1,3). A mobile that falls back
  // takes the first unit other than the centre.
  for (const Case& c : {Case{5, 6, 1, 2}, Case{2, 6, 2, 1}, Case{6, 3, 1, 3}, Case{0, 3, 1, 3}}) {
    InitNetwork(1, 3, 1);
    for (int u = 1; u <= 3; ++u) {
      gUnits(u).name = "Unit " + std::to_string(u);
      JoinNet(1, u, 1);
    }
    gNets(1).name = "Klein";
    gCovNet = 1;
    gCovUnitA = c.centre;
    gCovUnitB = c.mobile;
    frmCoverage& f = Dialog();
    const std::string at = std::to_string(c.centre) + "," + std::to_string(c.mobile);
    ASSERT_EQ(f.Combo2[0].ListCount(), 3) << at;
    EXPECT_EQ(f.Combo2[0].ListIndex(), c.wantCentre - 1) << at;
    EXPECT_EQ(f.Combo2[1].ListIndex(), c.wantMobile - 1) << at;
    EXPECT_EQ(f.CentreUnit(), c.wantCentre) << at;
    EXPECT_EQ(f.MobileUnit(), c.wantMobile) << at;
    ASSERT_EQ(f.Combo3.ListCount(), 1) << at;
    EXPECT_EQ(f.Combo3.List(0), "Klein") << at;
    EXPECT_TRUE(f.Command1.Enabled()) << at;
    // Unloading lets the next case open a new dialog on the rebuilt network.
    f.Unload();
  }
}

TEST_F(CoverageDialog, UnitSwitchRefillsTheBoxesFromTheStoredPair) {
  gCovThresholdFrom = -107;
  gCovThresholdTo = -67;
  SaveSettingValue("CovLow", "-107");
  SaveSettingValue("CovHigh", "-67");
  frmCoverage& f = Dialog();
  struct Case {
    int unit;
    const char* low;
    const char* high;
  };
  // Each unit option refills the boxes from the stored pair. Units 0, 3 and 2 show their own
  // pairs, and unit 2 is shown to four decimals. Switching back to dBm (unit 1) shows -107.0 and
  // -67.0, to one decimal.
  for (const Case& c : {Case{0, "1", "40"}, Case{3, "50", "200"}, Case{2, "1.0000", "100.0000"}, Case{1, "-107.0", "-67.0"}}) {
    f.Option1[c.unit].SetValue(true);
    EXPECT_EQ(f.Text6.Text(), c.low) << c.unit;
    EXPECT_EQ(f.Text7.Text(), c.high) << c.unit;
  }
}

TEST_F(CoverageDialog, EnablingRulesFollowTheChecks) {
  frmCoverage& f = Dialog();
  f.Option1[1].SetValue(true);
  f.Check1[2].SetValue(0);
  EXPECT_FALSE(f.Command2[2].Enabled());
  EXPECT_FALSE(f.Check1[3].Enabled());
  EXPECT_FALSE(f.Check3.Enabled());
  f.Check1[2].SetValue(1);
  EXPECT_TRUE(f.Check1[3].Enabled());
  EXPECT_TRUE(f.Check10.Enabled());
  f.Check3.SetValue(1);
  EXPECT_TRUE(f.Check1[4].Enabled());
  EXPECT_TRUE(f.Text7.Enabled());
  // dBuV/m: no network style, no automatic threshold.
  f.Option1[3].SetValue(true);
  EXPECT_FALSE(f.Check10.Enabled());
  EXPECT_FALSE(f.Check5.Enabled());
  f.Option1[1].SetValue(true);
  // Auto setting writes gCovAutoset at once and disables both threshold boxes.
  f.Check5.SetValue(1);
  EXPECT_EQ(gCovAutoset, 1);
  EXPECT_FALSE(f.Text6.Enabled());
  EXPECT_FALSE(f.Text7.Enabled());
  f.Check10.SetValue(1);
  EXPECT_FALSE(f.Frame1.Visible());
  EXPECT_FALSE(f.Check3.Enabled());
  f.Check1[1].SetValue(0);
  EXPECT_FALSE(f.Command4.Visible());
  f.Check4.SetValue(0);
  EXPECT_FALSE(f.Check6.Enabled());
  EXPECT_FALSE(f.Check7.Enabled());
}

TEST_F(CoverageDialog, CheckBoxesKeepTheirBitsAtOnce) {
  frmCoverage& f = Dialog();
  EXPECT_EQ(f.Check6.Value(), 1);  // bit 0x8 clear: background drawn
  struct Case {
    forms::CheckBox* box;
    int16_t bit;
    bool setWhenTicked;
  };
  // Each box is ticked and then unticked, and its bit is checked after each change. Check6 works
  // the other way: ticking it clears kCombSavNoPatternBackground.
  for (const Case& c : {Case{&f.Check11, kCombSavDataTable, true}, Case{&f.Check6, kCombSavNoPatternBackground, false},
                        Case{&f.Check7, kCombSavSmallPattern, true}, Case{&f.Check8, kCombSavNetAntennas, true},
                        Case{&f.Check9, kCombSavCompleteSound, true}, Case{&f.Check2, kCombSavUpperLimit, true},
                        Case{&f.Check10, kCombSavNetStyle, true}}) {
    c.box->SetValue(1);
    EXPECT_EQ((gCombSav & c.bit) != 0, c.setWhenTicked) << c.box->Name();
    c.box->SetValue(0);
    EXPECT_EQ((gCombSav & c.bit) != 0, !c.setWhenTicked) << c.box->Name();
  }
}

TEST_F(CoverageDialog, NetworkStyleBitIsClearedForDbuvPerMetre) {
  // thresholdMode 3 is dBuV/m, and opening the dialog with it clears the stored network-style bit.
  gStyle.thresholdMode = 3;
  gCombSav = kCombSavNetStyle;
  frmCoverage& f = Dialog();
  EXPECT_EQ(f.Check10.Value(), 0);
  EXPECT_EQ(gCombSav & kCombSavNetStyle, 0);
}

TEST_F(CoverageDialog, HalfDegreeStepHidesTheDataTable) {
  frmCoverage& f = Dialog();
  f.Text1.SetText("0");
  f.Text2.SetText("360");
  f.Text3.SetText("1");
  EXPECT_TRUE(f.Check11.Visible());
  // With a range of 0..360, a step of 0.5 hides the data-table box, while a step of 1 keeps it
  // visible.
  f.Text3.SetText("0.5");
  EXPECT_FALSE(f.Check11.Visible());
}

// A lower threshold above the upper one turns both boxes red but does not block "Toon". The values
// are stored as typed.
TEST_F(CoverageDialog, ThresholdsOutOfOrderTurnRedButAreStored) {
  frmCoverage& f = Dialog();
  f.Option1[1].SetValue(true);
  f.Text6.SetText("-60");
  f.Text7.SetText("-67");
  EXPECT_EQ(f.Text6.ForeColor(), forms::RGB(255, 0, 0));
  EXPECT_EQ(f.Text7.ForeColor(), forms::RGB(255, 0, 0));
  f.Command1_Click();
  EXPECT_EQ(plots, 1);
  EXPECT_FLOAT_EQ(gCovThresholdFrom, -60);
  EXPECT_FLOAT_EQ(gCovThresholdTo, -67);
}

TEST_F(CoverageDialog, ToonClosesTheDialogBeforeThePlot) {
  frmCoverage& f = Dialog();
  f.Option1[1].SetValue(true);
  f.Text6.SetText("-100");
  f.Text7.SetText("-70");
  f.Option2[0].SetValue(true);
  f.Command1_Click();
  EXPECT_EQ(plots, 1);
  // The seam saw no loaded frmCoverage, which shows the dialog closes before the plot runs.
  EXPECT_TRUE(dialogGoneAtPlot);
  EXPECT_EQ(gCovDir, 0);
  EXPECT_FLOAT_EQ(gCovThresholdFrom, -100);
  EXPECT_EQ(GetSettingValue("CovLow", ""), "-100");
  EXPECT_EQ(GetSettingValue("CovDir", ""), "0");
}

TEST_F(CoverageDialog, RainbowBetweenEqualThresholdsIsRefusedAndTheDialogStays) {
  frmCoverage& f = Dialog();
  f.Option1[1].SetValue(true);
  f.Check1[2].SetValue(1);
  f.Check3.SetValue(1);
  f.Text6.SetText("-80");
  f.Text7.SetText("-80");
  f.Command1_Click();
  EXPECT_EQ(plots, 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "De onderste en bovenste drempel zijn gelijk");
  EXPECT_TRUE(f.IsLoaded());
  // Once the thresholds differ the same click plots, so the refusal depends only on the equal
  // pair.
  f.Text7.SetText("-60");
  f.Command1_Click();
  EXPECT_EQ(plots, 1);
}

TEST_F(CoverageDialog, NothingToDrawKeepsTheDialogOpen) {
  frmCoverage& f = Dialog();
  // With both contour and area unticked nothing can be drawn, so "Toon" does nothing and the
  // dialog stays loaded.
  f.Check1[1].SetValue(0);
  f.Check1[2].SetValue(0);
  f.Command1_Click();
  EXPECT_EQ(plots, 0);
  EXPECT_TRUE(f.IsLoaded());
}

TEST_F(CoverageDialog, CancelAndEscapeSaveTheSettings) {
  // Cancel and Escape are run in turn. The setting is reset to "0" after each pass, so the Escape
  // pass has to save "1" on its own.
  for (bool escape : {false, true}) {
    frmCoverage& f = Dialog();
    f.Check5.SetValue(1);
    gCovDir = 1;
    if (escape) {
      int key = forms::vbKeyEscape;
      f.Form_KeyDown(key, 0);
    } else {
      f.Command3_Click();
    }
    forms::DoEvents();
    EXPECT_EQ(GetSettingValue("CovAutoset", ""), "1") << escape;
    EXPECT_EQ(GetSettingValue("CovDir", ""), "1") << escape;
    SaveSettingValue("CovAutoset", "0");
    gCovAutoset = 0;
  }
  EXPECT_EQ(plots, 0);
}

TEST_F(CoverageDialog, OmniAntennaHidesItsDirectionAndResetsIt) {
  gAntViewFile = "OMNI.ANT";
  gStyle.antAzt = 30;
  gAntViewTilt = 4;
  frmCoverage& f = Dialog();
  // The stored name is shown in lower case. An omni pattern hides the direction box and label and
  // sets the stored azimuth and tilt to 0.
  EXPECT_EQ(f.Combo1.Text(), "omni.ant");
  EXPECT_FALSE(f.Text4.Visible());
  EXPECT_FALSE(f.Label10.Visible());
  EXPECT_FLOAT_EQ(gStyle.antAzt, 0);
  EXPECT_FLOAT_EQ(gAntViewTilt, 0);
}

TEST_F(CoverageDialog, NetworkAntennaFillsTheDirection) {
  // The net keeps azimuth and tilt in tenths: 1200 → 120° and -15 → -1.5°. Ticking Check8 also
  // copies the system's gain of 6 into gAntGainA and disables the pattern combo.
  gNetAntAzimuth(1, 1) = 1200;
  gNetAntTilt(1, 1) = -15;
  gSystems(1).antGain = 6;
  frmCoverage& f = Dialog();
  f.Check8.SetValue(1);
  EXPECT_FALSE(f.Combo1.Enabled());
  EXPECT_FLOAT_EQ(gStyle.antAzt, 120);
  EXPECT_FLOAT_EQ(gAntViewTilt, -1.5f);
  EXPECT_EQ(f.Text4.Text(), "120");
  EXPECT_EQ(f.Text9.Text(), "-1.5");
  EXPECT_DOUBLE_EQ(gAntGainA, 6);
}

TEST_F(CoverageDialog, ViewerAndConversionOpenThroughTheirSeams) {
  frmCoverage& f = Dialog();
  f.Command5_Click();
  EXPECT_EQ(viewers, 1);
  EXPECT_FLOAT_EQ(gAntViewAz, -2);
  // With button 1 the mouse-up on a text box picks the unit system for that box (0 for Text5, 2
  // for Text3) and opens the conversion. With 3 only the conversion opens, so it opens twice and
  // the unit system stays 2.
  f.Text_MouseUp(f.Text5, 1);
  EXPECT_EQ(gUnitSystem, 0);
  f.Text_MouseUp(f.Text3, 1);
  EXPECT_EQ(gUnitSystem, 2);
  f.Text_MouseUp(f.Text3, 3);  // not Shift alone
  EXPECT_EQ(conversions, 2);
}

TEST_F(CoverageDialog, BoldContourMeansAThickLine) {
  frmCoverage& f = Dialog();
  f.Check1[1].SetValue(1);
  // Each click of Command4 switches the contour between bold and normal and changes the label
  // fonts to match. Choice() reports the bold contour.
  f.Command4_Click();
  EXPECT_TRUE(f.Check1[1].GetFont().Bold);
  EXPECT_TRUE(f.Choice().contourBold);
  f.Command4_Click();
  EXPECT_FALSE(f.Check1[1].GetFont().Bold);
  EXPECT_TRUE(f.Command4.GetFont().Bold);
}

TEST_F(CoverageDialog, ColourButtonsChooseTheColoursOrOpenTheEditor) {
  // Every colour request is answered with green, so both the contour and the area colour become
  // 0x00FF00.
  commondlg::DialogSeams d;
  d.answer = [](const commondlg::Request&) {
    commondlg::Answer a;
    a.color = 0x00FF00;
    return std::optional<commondlg::Answer>(a);
  };
  ksv::SeamGuard<commondlg::DialogSeams> dlg(commondlg::SetDialogSeams, d);
  frmCoverage& f = Dialog();
  f.Command2_Click(1);
  EXPECT_EQ(f.ContourColor(), 0x00FF00);
  f.Check3.SetValue(0);
  f.Command2_Click(2);
  EXPECT_EQ(f.AreaColor(), 0x00FF00);
  // Rainbow or network style: the colour editor over the dialog.
  f.Option1[1].SetValue(true);
  f.Text6.SetText("-107");
  f.Text7.SetText("-67");
  f.Check1[2].SetValue(1);
  struct Case {
    bool network;
    int16_t mode;
    const char* caption;
  };
  // With rainbow or network style the area button opens the colour editor instead. The area colour
  // stays green afterwards, and the levels are refilled from -107 and -67.
  for (const Case& c : {Case{false, 1, "Regenboogkleuren"}, Case{true, 3, "Stijl van het netwerk"}}) {
    f.Check10.SetValue(c.network ? 1 : 0);
    f.Check3.SetValue(c.network ? 0 : 1);
    gRainbowLevels.fill(0);
    ColourEditorProbe probe;
    probe.Arm();
    f.Command2_Click(2);
    forms::DoEvents();
    EXPECT_EQ(probe.caption, c.caption);
    EXPECT_EQ(probe.owner, &f);
    EXPECT_EQ(probe.mode, c.mode);
    EXPECT_FLOAT_EQ(gRainbowLevels[0], -107);
    EXPECT_FLOAT_EQ(gRainbowLevels[10], -67);
  }
  EXPECT_EQ(f.AreaColor(), 0x00FF00);
}

TEST_F(CoverageDialog, Screenshots) {
  PolarDialogSeams s = CurrentPolarDialogSeams();
  double v = 0.3;
  // Each call gives the fractional part of v·7.31 + 0.17, starting from 0.3 (the first value is
  // 0.363), so screenshots show varied but repeatable previews.
  s.previewRandom = [&v] { return v = std::fmod(v * 7.31 + 0.17, 1.0); };
  ksv::SeamGuard<PolarDialogSeams> g(SetPolarDialogSeams, s);
  {
    std::ofstream ant(dir + "yagi.ant");
    // A pattern of 360 zero lines, one per degree, lets "yagi.ant" load as a directed antenna.
    for (int i = 0; i < 360; ++i) ant << "0\n";
  }
  frmCoverage& f = Dialog();
  f.Check1[1].SetValue(1);
  f.Check1[2].SetValue(1);
  f.Check3.SetValue(1);
  // Twelve colours fade from red towards green so that the rainbow preview shows distinct bands.
  for (int i = 0; i < 12; ++i) gSignalColors[static_cast<size_t>(i)] = forms::RGB(255 - 20 * i, 20 * i, 128);
  gRainbowCount = 12;
  f.DrawCov();
  Screenshot(f, "frmCoverage");
  // "Auto instelling" takes the thresholds: their boxes are disabled and look it.
  f.Option1[1].SetValue(true);
  f.Check5.SetTicked(true);
  EXPECT_FALSE(f.Text6.Enabled());
  EXPECT_FALSE(f.Text7.Enabled());
  Screenshot(f, "frmCoverage-auto");
  f.Check5.SetTicked(false);
  const fs::path shots = fs::path(KSV_BIN_DIR) / ".." / "coverage-shots";
  // The style preview is scaled up four times before saving so it can be inspected.
  EXPECT_TRUE(f.Picture1.Image().scaled(4 * kStylePreviewSide, 4 * kStylePreviewSide)
                  .save(QString::fromStdString((shots / "stylepreview.png").string())));
  // Network style with a directed antenna of the network.
  gSystemAntenna(1) = "yagi.ant";
  // 450 tenths is 45°. The net antenna shows "yagi.ant" with its direction box visible.
  gNetAntAzimuth(1, 1) = 450;
  f.Check10.SetValue(1);
  f.Check8.SetValue(1);
  Screenshot(f, "frmCoverage-netstyle");
  EXPECT_EQ(f.Combo1.Text(), "yagi.ant");
  EXPECT_TRUE(f.Text4.Visible());
}

}  // namespace

TEST_F(CoverageDialog, LandCoverStateIsTheBackgroundWhenTheSettingIsOn) {
  struct Case {
    bool icon, inUse;
  };
  // The land-cover picture is shown only when gLandCoverIcon is set. Its image then depends on
  // whether land cover is in use. With the icon off the picture is null.
  for (const Case c : {Case{false, true}, Case{true, true}, Case{true, false}}) {
    SCOPED_TRACE(std::to_string(c.icon) + std::to_string(c.inUse));
    gLandCoverIcon = c.icon;
    gUseLandCover = c.inUse;
    frmCoverage& f = Dialog();
    if (c.icon)
      EXPECT_EQ(f.Picture(), LandCoverIcon(c.inUse));
    else
      EXPECT_TRUE(f.Picture().isNull());
    f.Unload();
    forms::DoEvents();
  }
  // The two globals are reset so that later tests open without the land-cover picture.
  gLandCoverIcon = false;
  gUseLandCover = false;
}
