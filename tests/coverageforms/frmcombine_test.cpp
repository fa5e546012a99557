// The combined coverage dialog driven offscreen: the controls it opens with,
// the stores its controls write, when "Toon" may run, the unit frame, the
// settings file buttons, "Laad gegevens" and "Toon" closing the dialog and
// drawing on the current picture.
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "colour_editor_probe.h"
#include "forms/formcheck.h"
#include "selection_mode_probe.h"
#include "../common/test_files.h"
#include "combined_dialog_fixture.h"
#include "core/forms/dialogs.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/ui.h"
#include "coverage/covfile.h"
#include "coverage/forms/frmCombine.h"
#include "forms/constants.h"
#include "forms/forms.h"
#include "link/antenna.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "picture/target.h"
#include "platform/seams.h"
#include "qt_app.h"
#include "render/forms/frmColors.h"
#include "render/palette.h"

namespace {

// Fixture for the combined dialog. It sends message boxes, file dialogs and plot messages into the
// vectors below, and it starts every test on net 1 with mobile unit 1 and fixed units 2 and 3.
// Each seam is held by a SeamGuard that TearDown resets, releasing the plot seam first and the UI
// seam last, after the dialog and its pictures are closed.
class CombineDialog : public CombinedDialogTest {
 protected:
  void SetUp() override {
    CombinedDialogTest::SetUp();
    ResetTaskState();
    UiSeams ui;
    // Every message box answers 1 and records its text, so a test can compare the exact sequence
    // of messages shown.
    ui.msgBox = [this](const std::string& text, int, const std::string&) {
      messages.push_back(text);
      return 1;
    };
    ui_ = std::make_unique<ksv::SeamGuard<UiSeams>>(SetUiSeams, ui);
    dialogs_ = std::make_unique<ksv::SeamGuard<commondlg::DialogSeams>>(commondlg::SetDialogSeams, RecordingDialogs());
    CoveragePlotSeams p;
    p.showMessage = [this](const std::string& text) { plotMessages.push_back(text); };
    plot_ = std::make_unique<ksv::SeamGuard<CoveragePlotSeams>>(SetCoveragePlotSeams, p);
    // Net 1 with mobile 1 and fixed units 2 and 3 chosen.
    gCombNet = 1;
    gCombMobile = 1;
    // Bit 0x1 of a unit's flags marks it as checked in the list. Unit 3 also carries 0x2, the bit
    // that Check3 sets and clears in the unit frame. When unit 3 is unchecked its flags fall from
    // 3 to 2.
    gUnitFlags(2) = 1;
    gUnitFlags(3) = 3;
    // The later "Toon" test expects this 50 to have become 0.01 after a typed 0.0005, so the
    // starting value has to differ from that result.
    gStyle.dMax = 50;
  }
  void TearDown() override {
    CloseDialogAndPictures("frmCombine");
    plot_.reset();
    dialogs_.reset();
    ui_.reset();
    ResetTaskState();
    CombinedDialogTest::TearDown();
  }
  frmCombine& Open() { return forms::Default<frmCombine>(); }
  bool IsOpen() const { return forms::FindForm("frmCombine") != nullptr; }
  static void Type(forms::TextBox& box, const std::string& text) { box.SetText(text); }
  // A red foreground is 255 as an RGB int. The dialog uses it to flag a value that was limited or
  // refused.
  static bool Red(const forms::TextBox& box) { return box.ForeColor() == 255; }

  // The fixture collects message-box texts, plot-engine messages and the output titles a picture
  // offered. boxes counts the squares a TablePicture drew.
  std::vector<std::string> messages, plotMessages, offered;
  int boxes = 0;

 private:
  std::unique_ptr<ksv::SeamGuard<UiSeams>> ui_;
  std::unique_ptr<ksv::SeamGuard<commondlg::DialogSeams>> dialogs_;
  std::unique_ptr<ksv::SeamGuard<CoveragePlotSeams>> plot_;
};

TEST_F(CombineDialog, OpensWithTheStores) {
  gCombSav = kCombSavNetAntennas | kCombSavBestServer | kCombSavFrames;
  frmCombine& f = Open();
  Shot(f, "frmCombine.png");
  EXPECT_EQ(f.Caption(), "Gecombineerde cartesiaanse Radiodekking");
  // Combo1 has five entries. Index i is unit i+1, so index 0 is the stored mobile unit 1 and index
  // 1 is "Mast A", unit 2.
  EXPECT_EQ(f.Combo1.ListCount(), 5);
  EXPECT_EQ(f.Combo1.List(1), "Mast A");
  EXPECT_EQ(f.Combo1.ListIndex(), 0);
  EXPECT_EQ(f.Combo2.Text(), "Noord");
  // List1 uses the same mapping as Combo1. The mobile (index 0) is not ticked, while units 2 and 3
  // are ticked because their flags carry bit 0x1.
  EXPECT_FALSE(f.List1.Selected(0));
  EXPECT_TRUE(f.List1.Selected(1));
  EXPECT_TRUE(f.List1.Selected(2));
  EXPECT_TRUE(f.Option1[1].Value());
  // The default dBm thresholds are shown: -107 for the lower bound and -67 for the upper.
  EXPECT_EQ(f.Text1[0].Text(), "-107");
  EXPECT_EQ(f.Text1[1].Text(), "-67");
  EXPECT_EQ(f.Text2.Text(), "5");
  EXPECT_EQ(f.Text5.Text(), "50");
  EXPECT_TRUE(f.Command2.Enabled());
  EXPECT_TRUE(f.Command5.Enabled());
  EXPECT_EQ(f.Check2.Caption(), "Bewaar rastergegevens in bestand (TXT)");
  EXPECT_EQ(f.Check15.Caption(), "Bewaar rastergegevens in bestand (SIG)");
  // The option bits checked their boxes and the boxes their dependants.
  EXPECT_EQ(f.Check8.Value(), forms::vbChecked);
  // Check8 takes the antennas from the net, so the per-unit antenna combo is disabled.
  EXPECT_FALSE(f.Combo3.Enabled());
  EXPECT_EQ(f.Check12.Value(), forms::vbChecked);
  EXPECT_TRUE(f.Text7.Visible());
  EXPECT_TRUE(f.Check17.Visible());
  EXPECT_EQ(f.Check6.Value(), forms::vbChecked);  // bit 0x8 clear: background drawn
  EXPECT_EQ(gCombSav, 0x20 | 0x200 | 0x2);
  // No picture with a selection: the whole picture.
  EXPECT_FALSE(f.Option3[1].Enabled());
  EXPECT_EQ(gCovSelectionOnly, 0);
}

// "Toon" needs the mobile to be in the chosen net and at least one other ticked unit in that same
// net. Each list or combo change reruns this check.
TEST_F(CombineDialog, ShowRunsOnlyWithAMobileInTheNetAndAnotherCheckedMember) {
  frmCombine& f = Open();
  EXPECT_TRUE(f.Command2.Enabled());
  f.List1.SetSelected(1, false);
  f.List1.SetSelected(2, false);
  EXPECT_FALSE(f.Command2.Enabled());
  EXPECT_EQ(gUnitFlags(3), 2);  // the check is stored as it changes
  f.List1.SetSelected(2, true);
  EXPECT_TRUE(f.Command2.Enabled());
  // Combo1 index 3 is unit 4, "Mast C". It is not in net 1, so it cannot serve as the mobile
  // there.
  f.Combo1.SetListIndex(3);  // Mast C is not in net 1
  EXPECT_FALSE(f.Command2.Enabled());
  f.Combo2.SetListIndex(1);  // net 2 has Mast C and the mobile unit 1
  f.Combo1.SetListIndex(0);
  // Net 2 holds unit 1 and unit 4. The ticked units 2 and 3 are not in it, so "Toon" stays off
  // until index 3 (unit 4) is ticked.
  EXPECT_FALSE(f.Command2.Enabled());
  f.List1.SetSelected(3, true);
  EXPECT_TRUE(f.Command2.Enabled());
}

TEST_F(CombineDialog, TypedValuesAreLimitedAsStored) {
  frmCombine& f = Open();
  // The store for the lower dBm threshold is gCombThresholds[1][0]. Typing -5 leaves -10 in it and
  // turns the box red.
  Type(f.Text1[0], "-5");
  EXPECT_TRUE(Red(f.Text1[0]));
  EXPECT_FLOAT_EQ(gCombThresholds[1][0], -10);
  struct Case {
    const char* text;
    int16_t size;
  };
  // Size is stored as an int16_t between 1 and 50. "0" becomes 1 and "51" becomes 50. "2.5"
  // becomes 2 because the fraction is dropped. "7" is kept.
  for (const Case& c : {Case{"0", 1}, Case{"51", 50}, Case{"2.5", 2}, Case{"7", 7}}) {
    Type(f.Text2, c.text);
    EXPECT_EQ(gCombSize, c.size) << c.text;
  }
  Type(f.Text5, "0.0005");
  EXPECT_TRUE(Red(f.Text5));
  // Typing 600 into the interference box stores 500.
  Type(f.Text7, "600");
  EXPECT_FLOAT_EQ(gIntfSI, 500);
  // Another unit of measure shows its own thresholds.
  f.Option1[2].SetValue(true);
  EXPECT_EQ(gCombLevelUnit, 2);
  EXPECT_EQ(f.Text1[0].Text(), "1");
  EXPECT_EQ(f.Text1[1].Text(), "100");
}

// Each option box writes its bit into gCombSav at the moment it changes, and it shows, hides or
// enables its dependent controls. Starting from zero makes the final mask exact: 0x8 from
// unticking Check6, then 0x40|0x800 from ticking Check1 and Check14.
TEST_F(CombineDialog, OptionBoxesWriteTheirBitsAndShowTheirControls) {
  gCombSav = 0;
  frmCombine& f = Open();
  EXPECT_EQ(gCombSav, 0);
  f.Check6.SetValue(forms::vbUnchecked);
  EXPECT_EQ(gCombSav, 0x8);
  f.Check9.SetValue(forms::vbChecked);
  EXPECT_TRUE(f.Text5.Enabled());
  f.Check16.SetValue(forms::vbChecked);
  // Check16 hides the threshold boxes and Shape1, and it disables Check1. Unticking Check16 brings
  // Shape1 back but leaves the upper threshold disabled until Check1 is ticked. Ticking Check1
  // then hides Shape1 again.
  EXPECT_FALSE(f.Text1[0].Visible());
  EXPECT_FALSE(f.Check1.Enabled());
  EXPECT_FALSE(f.Shape1.Visible());
  f.Check16.SetValue(forms::vbUnchecked);
  EXPECT_TRUE(f.Shape1.Visible());
  EXPECT_FALSE(f.Text1[1].Enabled());
  f.Check1.SetValue(forms::vbChecked);
  EXPECT_TRUE(f.Text1[1].Enabled());
  EXPECT_FALSE(f.Shape1.Visible());
  f.Check14.SetValue(forms::vbChecked);
  EXPECT_EQ(gCombSav, 0x8 | 0x40 | 0x800);
}

TEST_F(CombineDialog, UnitFrameShowsTheUnitAtTheCursor) {
  // With gCombSav at 0, Check8 is off. Each unit keeps its own pattern file and azimuth, and the
  // frame edits them.
  gCombSav = 0;  // the units' own antennas, not the net's
  gUnitCovAntenna(2) = "YAGI.ANT";
  gUnitCovAzimuth(2) = 45;
  gUnitCovAntenna(3) = "verloren.ant";
  gNetAntHeight(1, 2) = 12;
  frmCombine& f = Open();
  EXPECT_FALSE(f.Frame4.Visible());  // the mobile is not checked
  // Moving the list cursor to index 1 (unit 2) shows Frame4 for that unit. Showing it also writes
  // the lower-cased file name back into the unit's store.
  f.List1.SetListIndex(1);
  EXPECT_TRUE(f.Frame4.Visible());
  EXPECT_EQ(f.Frame4.Caption(), "Mast A");
  EXPECT_EQ(f.Combo3.Text(), "yagi.ant");
  EXPECT_EQ(gUnitCovAntenna(2), "yagi.ant");
  EXPECT_EQ(f.Text3.Text(), "45");
  // The height box reads gNetAntHeight(1, 2), which is the height for net 1 and unit 2.
  EXPECT_EQ(f.Text4.Text(), "12");
  EXPECT_FALSE(f.Frame5.Visible());
  Type(f.Text3, "400");
  // An azimuth of 400 is stored as 359.999. The stored value is kept below 360.
  EXPECT_FLOAT_EQ(gUnitCovAzimuth(2), 359.999f);
  Type(f.Text4, "30");
  EXPECT_FLOAT_EQ(gNetAntHeight(1, 2), 30);
  f.Check3.SetValue(forms::vbChecked);
  // Check3 sets bit 0x2 on unit 2 (flags 1 → 3) and shows Frame5.
  EXPECT_EQ(gUnitFlags(2), 3);
  EXPECT_TRUE(f.Frame5.Visible());
  Shot(f, "frmCombine_unit.png");
  // A pattern file that is not in the list: the unit takes "omni.ant" and
  // the angle boxes go.
  f.List1.SetListIndex(2);
  EXPECT_EQ(f.Combo3.Text(), "omni.ant");
  EXPECT_EQ(gUnitCovAntenna(3), "omni.ant");
  // "omni.ant" has no direction, so the azimuth box is hidden. Frame5 stays visible because unit 3
  // already carries bit 0x2.
  EXPECT_FALSE(f.Text3.Visible());
  EXPECT_TRUE(f.Frame5.Visible());  // unit 3 draws its pattern
  f.Check3.SetValue(forms::vbUnchecked);
  EXPECT_EQ(gUnitFlags(3), 1);
}

// Ticking Check8 copies the net's antenna into the unit's stores. System 2 gives "yagi.ant". The
// net azimuth 900 is stored as 90, so the net keeps azimuth in tenths of a degree.
TEST_F(CombineDialog, NetAntennasReplaceTheUnitsOwn) {
  gNetSystem(1, 2) = 2;
  gNetAntAzimuth(1, 2) = 900;
  gUnitCovAntenna(2) = "dipool.ant";
  frmCombine& f = Open();
  f.Check8.SetValue(forms::vbChecked);
  EXPECT_EQ(gUnitCovAntenna(2), "yagi.ant");
  EXPECT_FLOAT_EQ(gUnitCovAzimuth(2), 90);
  EXPECT_FALSE(f.Combo3.Enabled());
}

// The first Ctrl+A ticks all five units because some are unticked. The second Ctrl+A clears them
// all. The list cursor stays at index 2 through both presses.
TEST_F(CombineDialog, CtrlAChecksOrClearsEveryUnit) {
  frmCombine& f = Open();
  f.List1.SetListIndex(2);
  int key = forms::vbKeyA;
  f.Form_KeyDown(key, forms::vbCtrlMask);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(f.List1.Selected(i)) << i;
  // key is set again before the second press, so the second call sees vbKeyA whatever the first
  // call left in it.
  key = forms::vbKeyA;
  f.Form_KeyDown(key, forms::vbCtrlMask);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(f.List1.Selected(i)) << i;
  EXPECT_EQ(f.List1.ListIndex(), 2);
}

// Rainbow colours need a span between the two thresholds. With both at -80 the dialog shows the
// message and stays open, and the plot engine is never reached.
TEST_F(CombineDialog, RainbowWithEqualThresholdsStaysOpenWithAMessage) {
  frmCombine& f = Open();
  f.Check1.SetValue(forms::vbChecked);
  Type(f.Text1[0], "-80");
  Type(f.Text1[1], "-80");
  f.Command2_Click();
  EXPECT_EQ(messages, std::vector<std::string>{"De onderste en bovenste drempel zijn gelijk"});
  EXPECT_TRUE(IsOpen());
  EXPECT_TRUE(plotMessages.empty());  // the engine did not run
}

TEST_F(CombineDialog, ShowStoresCloseAndRunThePlot) {
  frmCombine& f = Open();
  // Unit 3 is unticked here, so after "Toon" its flags lose bit 0x1 while unit 2 keeps it.
  f.List1.SetSelected(2, false);
  Type(f.Text5, "0.0005");
  f.Check1.SetValue(forms::vbChecked);
  Type(f.Text7, "12");
  f.Combo1.SetListIndex(0);
  f.Command2_Click();
  // DoEvents lets the deferred close and plot run before the checks below.
  forms::DoEvents();
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(gCombMobile, 1);
  EXPECT_EQ(gCombNet, 1);
  EXPECT_EQ(gUnitFlags(2) & 1, 1);
  EXPECT_EQ(gUnitFlags(3) & 1, 0);
  EXPECT_EQ(gColorMode, 1);
  EXPECT_NE(gCombRainbow, 0);
  // The 0.0005 typed earlier is stored as 0.01.
  EXPECT_FLOAT_EQ(gStyle.dMax, 0.01f);
  // The rainbow levels run from -107 to -67 over indices 0..10, so each step is 40/10 = 4. Level 1
  // is therefore -107 + 4 = -103.
  EXPECT_FLOAT_EQ(gRainbowLevels[1], -103);
  // "Toon" saves the interference value 12 to the settings store under "IntfSI".
  EXPECT_EQ(GetSettingValue("IntfSI", ""), "12");
  // The engine ran: without a picture it says why it could not draw.
  EXPECT_FALSE(plotMessages.empty());
}

TEST_F(CombineDialog, SettingsFileSavedAndLoadedThroughTheButtons) {
  gCombThresholds[1] = {-99, -70};
  frmCombine& f = Open();
  // A cancelled dialog writes nothing.
  f.Command5_Click();
  // The first click only records its request, which ends with no file. The test then sets answer
  // so the second click saves to setup.cov.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, "Bewaar een dekkingsbestand");
  EXPECT_EQ(requests[0].defaultExtension, "cov");
  answer = Path("setup.cov");
  f.Command5_Click();
  EXPECT_EQ(gCovFile, answer);
  // The saved bytes are decoded again and checked: net name "Noord" and two units, namely the
  // ticked units 2 and 3.
  const CovReadResult read = DecodeCovSettings(ReadBytes(answer));
  ASSERT_EQ(read.status, CovReadStatus::Ok);
  EXPECT_EQ(read.settings.netName, "Noord");
  EXPECT_EQ(read.settings.units.size(), 2u);

  // Loaded into a network without "Mast B": one unit missing, the rest set
  // and shown.
  gUnits(3).name = FixedText("Mast Z", kUnitNameLen);
  gUnits(5).name = FixedText("Mast Y", kUnitNameLen);
  gCombThresholds[1] = {-120, -50};
  gUnitFlags(2) = 0;
  gCombMobile = 0;
  f.Command4_Click();
  EXPECT_EQ(requests.back().title, "Open een dekkingsbestand");
  EXPECT_EQ(messages, std::vector<std::string>{"1 stations ontbreken"});
  EXPECT_EQ(gCombMobile, 1);
  EXPECT_EQ(f.Combo1.ListIndex(), 0);
  EXPECT_EQ(gUnitFlags(2), 1);
  EXPECT_TRUE(f.List1.Selected(1));
  EXPECT_EQ(f.Text1[0].Text(), "-99");
  EXPECT_TRUE(IsOpen());
}

// A picture on which every position lies at (10, 10); it counts the squares
// drawn on it and records what is offered.
class TablePicture : public picture::MemoryPicture {
 public:
  TablePicture(int& boxes, std::vector<std::string>& offered)
      : picture::MemoryPicture(121, 121, picture::PicGeo{}), boxes_(boxes), offered_(offered) {}
  bool LonLatToXY(float, float, float& x, float& y) const override {
    x = 10;
    y = 10;
    return true;
  }
  void FillBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t rgb, bool copyPen) override {
    ++boxes_;
    picture::MemoryPicture::FillBox(x0, y0, x1, y1, rgb, copyPen);
  }
  picture::OutputChoice ChooseOutput(const std::string& title) override {
    offered_.push_back(title);
    return picture::MemoryPicture::ChooseOutput(title);
  }

 private:
  int& boxes_;
  std::vector<std::string>& offered_;
};

// "Laad gegevens" asks for a data text file. A cancel leaves the dialog open but still sets the
// default name "Dekkingsgegevens.txt". A chosen file closes the dialog and draws one box per data
// row on the current picture.
TEST_F(CombineDialog, LoadDataClosesAndDrawsTheTable) {
  TablePicture pic(boxes, offered);
  CoveragePlotSeams p = CurrentCoveragePlotSeams();
  p.currentTarget = [&]() -> picture::PictureTarget* { return &pic; };
  ksv::SeamGuard<CoveragePlotSeams> guard(SetCoveragePlotSeams, p);
  frmCombine& f = Open();
  gCovTextFile.clear();
  f.Command7_Click();  // cancelled
  EXPECT_TRUE(IsOpen());
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, "Laad dekkingsgegevens");
  EXPECT_EQ(gCovTextFile, "Dekkingsgegevens.txt");
  answer = Path("data.txt");
  WriteBytes(answer, "Reikwijdte\t50.0dB\r\n52.1\t5.1\t010.0\r\n52.1\t5.2\t020.0\r\n");
  f.Command7_Click();
  forms::DoEvents();
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(gCovTextFile, answer);
  EXPECT_EQ(gColorMode, 0);
  EXPECT_EQ(boxes, 2);
  EXPECT_EQ(offered, std::vector<std::string>{"Signaal uitzetten"});
}

// A picture on which every unit stands at (60, 60).
class CentredPicture : public picture::MemoryPicture {
 public:
  CentredPicture() : picture::MemoryPicture(121, 121, picture::PicGeo{}) {}
  bool LonLatToXY(float, float, float& x, float& y) const override {
    x = 60;
    y = 60;
    return true;
  }
};

// "Command8" clears the overlays and draws once on the current picture. The dialog stays open.
TEST_F(CombineDialog, PreviewOutlinesTheChosenUnitsOnTheCurrentPicture) {
  CentredPicture pic;
  bool overlaysCleared = false;
  CoveragePlotSeams p = CurrentCoveragePlotSeams();
  p.currentTarget = [&]() -> picture::PictureTarget* { return &pic; };
  p.clearOverlays = [&] { overlaysCleared = true; };
  ksv::SeamGuard<CoveragePlotSeams> guard(SetCoveragePlotSeams, p);
  frmCombine& f = Open();
  f.Command8_Click();
  EXPECT_TRUE(IsOpen());
  EXPECT_TRUE(overlaysCleared);
  EXPECT_EQ(pic.Refreshes(), 1);
  // Unit 3 asks for its outline: a yellow ring round it.
  const QImage img = pic.Image();
  int yellow = 0;
  // The pixel is masked with 0xFFFFFF so the alpha byte is ignored. Only pure yellow (0xFFFF00)
  // pixels are counted.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) == 0xFFFF00) ++yellow;
  EXPECT_GT(yellow, 50);
}

TEST_F(CombineDialog, SelectionOfThePictureIsChosenAtOpening) {
  ExpectSelectionChosenAtOpening([this]() -> frmCombine& { return Open(); });
}

// With rainbow colours (Check1) the colour button opens the colour editor in mode 1. With the
// network style (Check16) it opens in mode 3. The rainbow levels are reset to 0 each time, so the
// -107 at index 0 and -67 at index 10 show they are refilled from the thresholds before the editor
// opens.
TEST_F(CombineDialog, ColourOpensTheEditorOfTheColoursDrawn) {
  frmCombine& f = Open();
  struct Case {
    bool network;
    int16_t mode;
    const char* caption;
  };
  for (const Case& c : {Case{false, 1, "Regenboogkleuren"}, Case{true, 3, "Stijl van het netwerk"}}) {
    SCOPED_TRACE(c.caption);
    f.Check1.SetValue(c.network ? forms::vbUnchecked : forms::vbChecked);
    f.Check16.SetValue(c.network ? forms::vbChecked : forms::vbUnchecked);
    gRainbowLevels.fill(0);
    ColourEditorProbe probe;
    probe.Arm();
    f.Command1.SetValue(true);
    EXPECT_EQ(probe.caption, c.caption);
    EXPECT_EQ(probe.owner, &f);
    EXPECT_EQ(probe.mode, c.mode);
    EXPECT_FLOAT_EQ(gRainbowLevels[0], -107);
    EXPECT_FLOAT_EQ(gRainbowLevels[10], -67);
    EXPECT_TRUE(IsOpen());
  }
  EXPECT_TRUE(requests.empty());  // no colour dialog
  // A single colour: the colour dialog instead.
  f.Check16.SetValue(forms::vbUnchecked);
  f.Check1.SetValue(forms::vbUnchecked);
  answer = "x";
  f.Command1.SetValue(true);
  EXPECT_EQ(forms::FindForm("frmColors"), nullptr);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, commondlg::Kind::Color);
  EXPECT_EQ(gCovColor, 0x0000FF);
}

// Cancel closes the dialog but keeps what was typed, because each box writes its store as it
// changes.
TEST_F(CombineDialog, CancelKeepsWhatWasTyped) {
  frmCombine& f = Open();
  Type(f.Text1[0], "-90");
  f.Command3_Click();
  forms::DoEvents();
  EXPECT_FALSE(IsOpen());
  EXPECT_FLOAT_EQ(gCombThresholds[1][0], -90);
}

}  // namespace
