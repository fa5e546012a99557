// The interference coverage dialog driven offscreen: what it opens with, the
// station lists and the common nets, the threshold unit switch, the values
// stored as they change, the net's antennas, the time-delay mode, the swap,
// "Tekenen" closing before the plot, and the ways it closes without one.
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/formcheck.h"
#include "selection_mode_probe.h"
#include "../common/test_files.h"
#include "combined_dialog_fixture.h"
#include "core/forms/dialogs.h"
#include "core/forms/frmConversion.h"
#include "core/settings.h"
#include "core/ui.h"
#include "coverage/combinedsetup.h"
#include "coverage/forms/frmInterference.h"
#include "coverage/interference.h"
#include "forms/constants.h"
#include "forms/forms.h"
#include "link/antenna.h"
#include "link/pathloss.h"
#include "network/ordering.h"
#include "network/seams.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/seams.h"
#include "qt_app.h"

namespace {

// Wanted Mast A (2), second Mast B (3), mobile Mobiel (1), all in "Noord".
class InterferenceDialog : public CombinedDialogTest {
 protected:
  void SetUp() override {
    CombinedDialogTest::SetUp();
    saved_ = {gCovUnitA, gIntfUnit, gCovUnitB, gCovNet};
    savedLow_ = gCovThresholdFrom;
    gCovUnitA = 2;
    gIntfUnit = 3;
    gCovUnitB = 1;
    gCovNet = 1;
    gCovThresholdFrom = -107;
    gStyle.thresholdMode = 1;
    gStyle.colorArea = 0x00FF00;
    gCombSav = 0;
    SaveSettingValue("IntfUnit", "3");
    commondlg::DialogSeams d;
    d.answer = [](const commondlg::Request&) -> std::optional<commondlg::Answer> {
      commondlg::Answer a;
      a.color = 0x123456;
      return a;
    };
    dialogs_ = std::make_unique<ksv::SeamGuard<commondlg::DialogSeams>>(commondlg::SetDialogSeams, d);
    InterferenceDialogSeams s;
    s.plot = [this] {
      ++plots;
      dialogGoneAtPlot = !forms::FindForm("frmInterference");
    };
    s.showAntennaViewer = [this](forms::Form& owner) { viewerOwners.push_back(&owner); };
    s.showConversion = [this](forms::TextBox& box) { converted.push_back(&box); };
    seams_ = std::make_unique<ksv::SeamGuard<InterferenceDialogSeams>>(SetInterferenceDialogSeams, s);
  }
  void TearDown() override {
    CloseDialogAndPictures("frmInterference");
    seams_.reset();
    dialogs_.reset();
    gCovUnitA = saved_[0];
    gIntfUnit = saved_[1];
    gCovUnitB = saved_[2];
    gCovNet = saved_[3];
    gCovThresholdFrom = savedLow_;
    CombinedDialogTest::TearDown();
  }
  frmInterference& Open() { return forms::Default<frmInterference>(); }
  static bool IsOpen() { return forms::FindForm("frmInterference") != nullptr; }
  static bool Red(const forms::TextBox& box) { return box.ForeColor() == 255; }

  int plots = 0;
  bool dialogGoneAtPlot = false;
  std::vector<forms::Form*> viewerOwners;
  std::vector<forms::TextBox*> converted;

 private:
  std::array<int16_t, 4> saved_{};
  float savedLow_ = 0;
  std::unique_ptr<ksv::SeamGuard<commondlg::DialogSeams>> dialogs_;
  std::unique_ptr<ksv::SeamGuard<InterferenceDialogSeams>> seams_;
};

TEST_F(InterferenceDialog, OpensWithTheStores) {
  frmInterference& f = Open();
  Shot(f, "frmInterference.png");
  EXPECT_EQ(f.Caption(), "Interferentie Radioreikwijdte");
  EXPECT_EQ(f.Combo1[0].ListCount(), 5);
  EXPECT_EQ(f.Combo1[0].ListIndex(), 1);
  EXPECT_EQ(f.Combo1[1].ListIndex(), 2);
  EXPECT_EQ(f.Combo1[2].ListIndex(), 0);
  EXPECT_EQ(f.WantedUnit(), 2);
  EXPECT_EQ(f.InterfererUnit(), 3);
  EXPECT_EQ(f.ReceiverUnit(), 1);
  ASSERT_EQ(f.Combo6.ListCount(), 1);
  EXPECT_EQ(f.NetOfEntry(), std::vector<int16_t>{1});
  EXPECT_EQ(f.Label1.Caption(), "1 Gemeenschappelijk(e) netwerk(en)");
  EXPECT_TRUE(f.Command2.Enabled());
  EXPECT_TRUE(f.Option1[1].Value());
  EXPECT_EQ(f.Text1.Text(), "-107.0");
  EXPECT_EQ(f.Text2.Text(), "10");
  EXPECT_EQ(f.Text3.Text(), "5");
  EXPECT_EQ(f.Frame5.Caption(), "Interferentie");
  EXPECT_EQ(f.Shape1[0].FillColor(), 0x00FF00);
  EXPECT_EQ(f.Shape1[1].FillColor(), 255);
  EXPECT_EQ(f.Shape1[2].FillColor(), 65535);
  EXPECT_FALSE(f.Text6.Visible());
  EXPECT_FALSE(f.Text7.Visible());
  EXPECT_TRUE(f.Command6.Visible());
  EXPECT_EQ(f.Check6.Value(), forms::vbChecked);  // bit 3 clear: background drawn
  EXPECT_EQ(gCombSav, 0);
  EXPECT_FALSE(f.Option3[1].Enabled());
  EXPECT_EQ(gCovSelectionOnly, 0);
  EXPECT_NE(f.Label5.Caption().find("Azimuth"), std::string::npos);
  EXPECT_EQ(f.Label5.Caption(), f.Label12.Caption());
}

TEST_F(InterferenceDialog, StationsWithoutACommonNetDisableDrawing) {
  gUnitFlags(2) = 2;
  frmInterference& f = Open();
  EXPECT_EQ(f.Check1.Value(), forms::vbChecked);
  // One unit twice: no nets, the outline boxes stay as they were.
  gUnitFlags(2) = 0;
  f.Combo1[1].SetListIndex(1);
  EXPECT_EQ(f.Combo6.ListCount(), 0);
  EXPECT_FALSE(f.Command2.Enabled());
  EXPECT_EQ(f.Label1.Caption(), "Geen gemeenschappelijk netwerk");
  EXPECT_EQ(f.Check1.Value(), forms::vbChecked);
  // Three different units, Mast C only in "Zuid".
  f.Combo1[1].SetListIndex(3);
  EXPECT_FALSE(f.Command2.Enabled());
  EXPECT_EQ(f.Check1.Value(), forms::vbUnchecked);  // unit 2's flag read again
  f.Command2_Click();  // nothing to draw in
  EXPECT_TRUE(IsOpen());
  EXPECT_EQ(plots, 0);
}

TEST_F(InterferenceDialog, ThresholdUnitSwitchAndRange) {
  frmInterference& f = Open();
  f.Option1[2].SetValue(true);
  EXPECT_EQ(f.Text1.Text(), "1.0000");
  f.Text1.SetText("0");
  EXPECT_TRUE(Red(f.Text1));
  EXPECT_FLOAT_EQ(gCovThresholdFrom, -107);  // nothing stored while typing
  gCovThresholdFrom = 0;
  f.Option1[1].SetValue(true);
  EXPECT_EQ(f.Text1.Text(), "-107.0");
  f.Option1[3].SetValue(true);
  EXPECT_EQ(f.Text1.Text(), "0");
  f.Option1[0].SetValue(true);
  EXPECT_EQ(f.Text1.Text(), "1");
  gCovThresholdFrom = -107;
  f.Option1[3].SetValue(true);
  EXPECT_EQ(f.Text1.Text(), "50");
}

TEST_F(InterferenceDialog, ValuesStoredAsTheyChange) {
  frmInterference& f = Open();
  f.Combo4.SetListIndex(1);  // a pattern with a direction
  EXPECT_TRUE(f.Text4.Visible());
  f.Text4.SetText("400");
  EXPECT_TRUE(Red(f.Text4));
  EXPECT_FLOAT_EQ(gUnitCovAzimuth(2), 359.999f);
  f.Text10.SetText("-12");
  EXPECT_FLOAT_EQ(gUnitCovTilt(2), -12);
  f.Text5.SetText("45");
  EXPECT_FLOAT_EQ(gUnitCovAzimuth(3), 45);
  f.Text2.SetText("600");
  EXPECT_FLOAT_EQ(gIntfSI, 500);
  f.Text3.SetText("2.5");
  EXPECT_EQ(gCombSize, 2);
  f.Check2.SetValue(forms::vbChecked);
  EXPECT_EQ(gUnitFlags(3) & 2, 2);
  f.Check6.SetValue(forms::vbUnchecked);
  f.Check7.SetValue(forms::vbChecked);
  f.Check4.SetValue(forms::vbChecked);
  EXPECT_EQ(gCombSav, 0x8 | 0x10 | 0x80);
  // "omni.ant" has no direction to set.
  f.Combo4.SetListIndex(0);
  EXPECT_EQ(gUnitCovAntenna(2), "omni.ant");
  EXPECT_FALSE(f.Text4.Visible());
  EXPECT_FALSE(f.Label5.Visible());
  // Shift and a mouse release on an angle box: the conversion for angles.
  gUnitSystem = 0;
  f.Text9.MouseUp(1, forms::vbShiftMask, 0, 0);
  f.Text9.MouseUp(1, 0, 0, 0);
  EXPECT_EQ(converted, std::vector<forms::TextBox*>{&f.Text9});
  EXPECT_EQ(gUnitSystem, 2);
  // "Annuleren" keeps what was stored.
  f.Text5.SetText("90");
  f.Command3_Click();
  EXPECT_FALSE(IsOpen());
  EXPECT_FLOAT_EQ(gUnitCovAzimuth(3), 90);
}

TEST_F(InterferenceDialog, UnitAntennaShownOnlyWhenInTheList) {
  gUnitCovAntenna(2) = "YAGI.ANT";
  gUnitCovAntenna(3) = "verloren.ant";
  gUnitCovAzimuth(3) = 33;
  frmInterference& f = Open();
  EXPECT_EQ(f.Combo4.Text(), "yagi.ant");
  // An azimuth of 360 is shown as it is, red, and stored back limited.
  gUnitCovAzimuth(2) = 360;
  f.Combo1_Click(2);
  EXPECT_EQ(f.Text4.Text(), "360");
  EXPECT_TRUE(Red(f.Text4));
  EXPECT_FLOAT_EQ(gUnitCovAzimuth(2), 359.999f);
  EXPECT_EQ(f.Combo5.ListIndex(), -1);  // not in the list: nothing shown
  EXPECT_EQ(f.Text5.Text(), "");
  EXPECT_EQ(gUnitCovAntenna(3), "verloren.ant");
}

TEST_F(InterferenceDialog, NetAntennasReplaceTheUnitsOwn) {
  gNetSystem(1, 2) = 2;
  gNetAntAzimuth(1, 2) = 1234;
  gAntGainA = 99;
  frmInterference& f = Open();
  f.Check8.SetValue(forms::vbChecked);
  EXPECT_EQ(gCombSav & 0x20, 0x20);
  EXPECT_EQ(gUnitCovAntenna(2), "yagi.ant");
  EXPECT_EQ(f.Combo4.Text(), "yagi.ant");
  EXPECT_EQ(f.Text4.Text(), "123.4");
  EXPECT_FALSE(f.Combo4.Enabled());
  EXPECT_FALSE(f.Text9.Enabled());
  EXPECT_EQ(gAntGainA, 99);
  f.Check8.SetValue(forms::vbUnchecked);
  EXPECT_TRUE(f.Combo5.Enabled());
}

TEST_F(InterferenceDialog, TimeDelayModeAndSwap) {
  frmInterference& f = Open();
  f.Command6_Click();  // "Omkeren"
  EXPECT_EQ(f.Combo1[0].ListIndex(), 2);
  EXPECT_EQ(f.Combo1[1].ListIndex(), 1);
  EXPECT_EQ(f.WantedUnit(), 3);
  EXPECT_TRUE(f.Command2.Enabled());
  f.Check3.SetValue(forms::vbChecked);
  EXPECT_FALSE(f.Command6.Visible());
  EXPECT_TRUE(f.Text6.Visible());
  EXPECT_TRUE(f.Text8.Visible());
  EXPECT_TRUE(f.Shape1[2].Visible());
  EXPECT_EQ(f.Frame2.Caption(), "Tx #1");
  EXPECT_EQ(f.Frame5.Caption(), "Tx #2");
  Shot(f, "frmInterference_delay.png");
  f.Check3.SetValue(forms::vbUnchecked);
  EXPECT_EQ(f.Frame5.Caption(), "Interfereerder");
  EXPECT_TRUE(f.Command6.Visible());
}

TEST_F(InterferenceDialog, ColourAndAntennaViewer) {
  gSystems(1).antGain = 7.5;
  gNetSystem(1, 3) = 1;
  frmInterference& f = Open();
  f.Command1_Click(1);
  EXPECT_EQ(f.Shape1[1].FillColor(), 0x123456);
  EXPECT_EQ(gIntfColor, 255);  // stored by "Tekenen" only
  f.Combo5.SetListIndex(2);
  f.Text5.SetText("400");
  f.Text9.SetText("5");
  f.Command5_Click();
  EXPECT_EQ(viewerOwners, std::vector<forms::Form*>{&f});
  EXPECT_FLOAT_EQ(gStyle.antAzt, 360);
  EXPECT_FLOAT_EQ(gAntViewTilt, 5);
  EXPECT_EQ(gAntViewFile, f.Combo5.Text());
  EXPECT_FLOAT_EQ(gAntViewAz, -2);
  EXPECT_DOUBLE_EQ(gAntGainA, 7.5);
}

TEST_F(InterferenceDialog, DrawStoresClosesAndThenPlots) {
  SaveSettingValue("IntfTO1", "0.25");
  frmInterference& f = Open();
  f.Option1[2].SetValue(true);
  f.Text1.SetText("1");
  f.Command1_Click(0);
  f.Text6.SetText("0.001");
  f.Command2_Click();
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(plots, 1);
  EXPECT_TRUE(dialogGoneAtPlot);
  EXPECT_EQ(gStyle.thresholdMode, 2);
  EXPECT_FLOAT_EQ(gCovThresholdFrom, -107);
  EXPECT_EQ(gStyle.colorArea, 0x123456);
  EXPECT_EQ(gCovUnitA, 2);
  EXPECT_EQ(gIntfUnit, 3);
  EXPECT_EQ(gCovUnitB, 1);
  EXPECT_EQ(gCovNet, 1);
  EXPECT_FLOAT_EQ(gIntfAD, 0);  // "Tijdvertraging" was not ticked
  EXPECT_FLOAT_EQ(gIntfTO1, 0.25f);
  EXPECT_EQ(GetSettingValue("IntfColor", ""), "255");
  EXPECT_EQ(GetSettingValue("CovLow", ""), "-107");
}

TEST_F(InterferenceDialog, EscapeOnAUnitButtonCloses) {
  frmInterference& f = Open();
  int key = forms::vbKeyEscape;
  f.Option1[1].KeyDown(key, 0);
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(plots, 0);
}

TEST_F(InterferenceDialog, SelectionOfThePictureIsChosenAtOpening) {
  ExpectSelectionChosenAtOpening([this]() -> frmInterference& { return Open(); });
}

}  // namespace

namespace {

// Moving the interferer's station up a place while the program renumbers the
// coverage units: every later opening of the dialog shows the same stations
// at their new numbers, however often the dialog reads its settings.
TEST_F(InterferenceDialog, TheStationsFollowAReorderIntoEveryOpening) {
  NetworkSeams net = CurrentNetworkSeams();
  net.unitsRenumbered = {[](const UnitRenumbering& r) { RenumberCoverageUnits(r); }};
  ksv::SeamGuard guard(SetNetworkSeams, net);
  const int16_t savedCurrent = gCurUnit;
  Open().Unload();  // the dialog has read "IntfUnit" before
  gCurUnit = 3;
  ArrangeUnits(kArrangeUp);  // Mast B (3) and Mast A (2) swap places
  gCurUnit = savedCurrent;
  EXPECT_EQ(GetSettingValue("IntfUnit", ""), "2");
  for (int opening = 0; opening < 2; ++opening) {
    frmInterference& f = Open();
    EXPECT_EQ(f.Combo1[0].Text(), "Mast A") << opening;
    EXPECT_EQ(f.Combo1[1].Text(), "Mast B") << opening;
    EXPECT_EQ(f.Combo1[2].Text(), "Mobiel") << opening;
    EXPECT_EQ(f.WantedUnit(), 3) << opening;
    EXPECT_EQ(f.InterfererUnit(), 2) << opening;
    EXPECT_EQ(f.ReceiverUnit(), 1) << opening;
    EXPECT_EQ(f.Label1.Caption(), "1 Gemeenschappelijk(e) netwerk(en)") << opening;
    f.Unload();
  }
}

// A stored interferer that is no number is left as it is; the one in memory
// still follows its station.
TEST_F(InterferenceDialog, AStoredInterfererThatIsNoNumberIsNotRewritten) {
  SaveSettingValue("IntfUnit", "x");
  RenumberCoverageUnits({0, 1, 3, 2, 4, 5});
  EXPECT_EQ(GetSettingValue("IntfUnit", ""), "x");
  EXPECT_EQ(gIntfUnit, 2);
}

}  // namespace
