// The colour editor driven offscreen: what each mode shows, the scale and
// count changes, the colour buttons, OK and Annuleren, "Bewaar" and "Laden"
// with their colour files, and the modal opening with a caption.
#include <gtest/gtest.h>

#include <QImage>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/forms/dialogs.h"
#include "core/forms/frmConversion.h"
#include "core/globals.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/constants.h"
#include "forms/formcheck.h"
#include "forms/forms.h"
#include "network/model.h"
#include "platform/seams.h"
#include "platform/vbnum.h"
#include "qt_app.h"
#include "render/colorfile.h"
#include "render/forms/frmColors.h"
#include "render/palette.h"
#include "temp_dir.h"
#include "terrain/grid.h"

namespace {

using forms::RGB;

// Builds twelve distinct colours from a base: red is base + 10i, green 200 − 10i and blue 40 +
// 15i. For base 10 this runs from RGB(10, 200, 40) to RGB(120, 90, 205). The bases 10, 50 and 100
// give different palettes, so a test can tell which array ended up where.
std::array<int32_t, 12> Colours(int base) {
  std::array<int32_t, 12> c{};
  for (int i = 0; i < 12; ++i) c[i] = RGB(base + 10 * i, 200 - 10 * i, 40 + 15 * i);
  return c;
}

// Each test starts from fixed settings in the globals. Message boxes and the common dialogs are
// replaced by seams that record what the editor asks and answer from the answer and colour fields.
class ColourEditorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The separator is forced to '.' so texts such as "12.5" parse the same everywhere; TearDown
    // puts the saved one back.
    separator_ = vb::DecimalSeparator();
    vb::SetDecimalSeparator('.');
    gElevColors = Colours(10);
    // The thresholds become 50i − 5, so index 0 holds −5 and index 10 holds 495, the values the
    // elevation tests read back.
    for (int i = 0; i <= 10; ++i) gElevSteps[i] = static_cast<int16_t>(50 * i - 5);
    gElevColorRelative = 1;
    gElevLayered = 1;
    gSignalColors = Colours(100);
    // Eleven levels from −110 to −80 in steps of 3; with gRainbowCount 5 the signal mode shows
    // five colours and four thresholds.
    gRainbowLevels = {-110, -107, -104, -101, -98, -95, -92, -89, -86, -83, -80};
    gRainbowCount = 5;
    gStratLegend = 3;
    gStratLegendCov = 2;
    gStyle.thresholdMode = 1;
    gMapEdit.minx = 0;
    gMapEdit.maxx = 500;
    // Both colour files live in the temporary folder; Label2 shows only the file name of the one
    // in use.
    gColorFile = dir_.file("hoogte.dat");
    gColorFile2 = dir_.file("signaal.dat");
    gColorMode = 0;
    UiSeams ui;
    // Every message is recorded and answered with 1.
    ui.msgBox = [this](const std::string& text, int, const std::string&) {
      messages.push_back(text);
      return 1;
    };
    // The guard stays alive until TearDown resets it.
    ui_ = std::make_unique<ksv::SeamGuard<UiSeams>>(SetUiSeams, ui);
    commondlg::DialogSeams d;
    // Records every request. An empty answer cancels any dialog except the colour dialog, which is
    // cancelled by a negative colour. Otherwise both the path and the colour are handed back.
    d.answer = [this](const commondlg::Request& r) -> std::optional<commondlg::Answer> {
      requests.push_back(r);
      if (answer.empty() && r.kind != commondlg::Kind::Color) return std::nullopt;
      if (r.kind == commondlg::Kind::Color && colour < 0) return std::nullopt;
      commondlg::Answer a;
      a.path = answer;
      a.color = colour;
      return a;
    };
    dialogs_ = std::make_unique<ksv::SeamGuard<commondlg::DialogSeams>>(commondlg::SetDialogSeams, d);
  }
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
    // The forms are unloaded and pending events handled before the seams are dropped, so whatever
    // the unload triggers still reaches the recording seams.
    if (forms::FindForm("frmColors")) forms::Default<frmColors>().Unload();
    if (forms::FindForm("frmConversion")) forms::Default<frmConversion>().Unload();
    forms::DoEvents();
    dialogs_.reset();
    ui_.reset();
    gColorMode = 0;
    vb::SetDecimalSeparator(separator_);
  }
  // The mode is set before the default instance is fetched, so the form it loads sees the right
  // mode.
  frmColors& Open(int16_t mode) {
    gColorMode = mode;
    return forms::Default<frmColors>();
  }
  static bool IsOpen() { return forms::FindForm("frmColors") != nullptr; }
  // Checks the window as the user sees it; saves its picture when
  // KSV_SCREENSHOTS names a folder.
  static void Shot(frmColors& f, const std::string& name) {
    // The window is shown before it is checked and grabbed, so the picture has its real layout.
    f.Show();
    EXPECT_TRUE(formcheck::LooksRight(f)) << name;
    const QImage img = f.Window()->grab().toImage();
    EXPECT_FALSE(img.isNull());
    if (const char* folder = std::getenv("KSV_SCREENSHOTS"))
      img.save(QString::fromStdString(std::string(folder) + "/" + name));
  }
  // A control's index is appended to its name when it has one, so Option1 with index 1 is listed
  // as "Option11".
  static std::vector<std::string> Visible(const frmColors& f) {
    std::vector<std::string> names;
    for (const forms::Control* c : f.Controls())
      if (c->Visible()) names.push_back(c->Name() + (c->Index() >= 0 ? std::to_string(c->Index()) : ""));
    return names;
  }

  TempDir dir_;
  std::vector<std::string> messages;
  std::vector<commondlg::Request> requests;
  std::string answer;
  int32_t colour = -1;  // the colour dialog's answer; -1 cancels

 private:
  char separator_ = '.';
  std::unique_ptr<ksv::SeamGuard<UiSeams>> ui_;
  std::unique_ptr<ksv::SeamGuard<commondlg::DialogSeams>> dialogs_;
};

// Mode 0 starts from the elevation globals: gElevColorRelative 1 selects Option2[1], gElevLayered
// 1 ticks Check4, and gStratLegend 3 ticks Check1 and selects Option1[3].
TEST_F(ColourEditorWindow, ElevationModeShowsThePaletteItsScaleAndLegend) {
  frmColors& f = Open(0);
  Shot(f, "frmColors_mode0.png");
  EXPECT_EQ(f.Caption(), "Regenboogkleuren");
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(f.Shape1[i].FillColor(), gElevColors[i]) << i;
    EXPECT_TRUE(f.Shape1[i].Visible()) << i;
    EXPECT_EQ(f.Command1[i].Caption(), std::to_string(i + 1));
  }
  // The palette's own thresholds, although selecting "Absolute" filled its heights.
  EXPECT_TRUE(f.Option2[1].Value());
  EXPECT_EQ(f.ScaleChoice(), 1);
  // The thresholds appear as stored, −5 to 495, and are not refilled on opening.
  EXPECT_EQ(f.Text1[0].Text(), "-5");
  EXPECT_EQ(f.Text1[10].Text(), "495");
  EXPECT_TRUE(f.Text1[3].Enabled());
  // Label8 names the range below the first threshold, so it follows Text1[0].
  EXPECT_EQ(f.Label8.Caption(), "< -5");
  EXPECT_EQ(f.Label1.Caption(), "Hoogte (m)");
  EXPECT_EQ(f.Check4.Value(), forms::vbChecked);
  EXPECT_TRUE(f.Frame2.Visible());
  EXPECT_FALSE(f.Combo1.Visible());
  EXPECT_EQ(f.Check1.Value(), forms::vbChecked);
  EXPECT_TRUE(f.Frame1.Visible());
  EXPECT_TRUE(f.Option1[3].Value());
  EXPECT_EQ(f.Label2.Caption(), "hoogte.dat");
}

// Option2[0] fills 0, 50, …, 500, which is gMapEdit's 0 to 500 in ten steps of 50. Option2[1] then
// gives 1, then 500 at index 5 and 1000 at index 10.
TEST_F(ColourEditorWindow, ScaleChoicesFillTheThresholds) {
  frmColors& f = Open(0);
  f.Option2[0].SetValue(true);
  EXPECT_EQ(f.ScaleChoice(), 0);
  EXPECT_EQ(f.Text1[0].Text(), "0");
  EXPECT_EQ(f.Text1[1].Text(), "50");
  EXPECT_EQ(f.Text1[10].Text(), "500");
  EXPECT_EQ(f.Label8.Caption(), "< 0");
  f.Option2[1].SetValue(true);
  EXPECT_EQ(f.Text1[0].Text(), "1");
  EXPECT_EQ(f.Text1[5].Text(), "500");
  EXPECT_EQ(f.Text1[10].Text(), "1000");
  // Annuleren drops the refilled thresholds, so the stored 495 survives.
  f.Command3.SetValue(true);  // Annuleren
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(gElevSteps[10], 495);
}

// In mode 1 only gRainbowCount colours show, with one threshold box fewer, all read-only. The four
// boxes show −110 and −80 at their ends, not the stored levels −107 and −104.
TEST_F(ColourEditorWindow, SignalModeShowsTheColoursInUse) {
  frmColors& f = Open(1);
  Shot(f, "frmColors_mode1.png");
  EXPECT_EQ(f.Label1.Caption(), "Signaal");
  EXPECT_TRUE(f.Combo1.Visible());
  EXPECT_EQ(f.Combo1.ListCount(), 10);
  EXPECT_EQ(f.Combo1.Text(), "5");
  EXPECT_FALSE(f.Frame2.Visible());
  EXPECT_FALSE(f.Check4.Visible());
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(f.Shape1[i].FillColor(), gSignalColors[i]) << i;
    EXPECT_EQ(f.Shape1[i].Visible(), i < 5) << i;
    EXPECT_EQ(f.Command1[i].Visible(), i < 5) << i;
  }
  for (int i = 0; i <= 10; ++i) {
    EXPECT_EQ(f.Text1[i].Visible(), i < 4) << i;
    EXPECT_FALSE(f.Text1[i].Enabled()) << i;
  }
  EXPECT_EQ(f.Text1[0].Text(), "-110");
  EXPECT_EQ(f.Text1[3].Text(), "-80");
  EXPECT_EQ(f.Label2.Caption(), "signaal.dat");
  EXPECT_TRUE(f.Option1[2].Value());
  // Eight colours: the levels spread again over six steps.
  f.Combo1.SetListIndex(5);
  EXPECT_TRUE(f.Shape1[7].Visible());
  EXPECT_FALSE(f.Shape1[8].Visible());
  EXPECT_TRUE(f.Text1[6].Visible());
  EXPECT_FALSE(f.Text1[7].Visible());
  EXPECT_EQ(f.Text1[1].Text(), "-105");
  EXPECT_EQ(f.Text1[6].Text(), "-80");
  // OK stores the new count, but neither palette changes, since no colour was picked.
  f.Command2.SetValue(true);  // OK
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(gRainbowCount, 8);
  EXPECT_EQ(gSignalColors, Colours(100));
  EXPECT_EQ(gElevColors, Colours(10));
}

// Mode 2 shows all twelve colours and the stored levels unchanged, with no count list.
TEST_F(ColourEditorWindow, PercentageModeShowsTheLevelsAsTheyAre) {
  gRainbowLevels = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
  frmColors& f = Open(2);
  EXPECT_EQ(f.Label1.Caption(), "%");
  EXPECT_FALSE(f.Combo1.Visible());
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(f.Shape1[i].Visible()) << i;
  EXPECT_EQ(f.Text1[1].Text(), "10");
  EXPECT_EQ(f.Text1[10].Text(), "100");
  f.Command2.SetValue(true);
  EXPECT_EQ(gRainbowCount, 5);  // no count chosen in this mode
}

// Mode 3 leaves only the legend switch, its four positions and the OK and Annuleren buttons. Its
// choice goes to gStratLegendCov, while gStratLegend keeps 3.
TEST_F(ColourEditorWindow, LinkStatusModeOffersOnlyTheLegend) {
  frmColors& f = Open(3);
  Shot(f, "frmColors_mode3.png");
  EXPECT_EQ(Visible(f), (std::vector<std::string>{"Check1", "Frame1", "Option11", "Option12", "Option13",
                                                   "Option14", "Command2", "Command3"}));
  EXPECT_TRUE(f.Option1[2].Value());
  f.Check1.SetValue(forms::vbUnchecked);
  EXPECT_FALSE(f.Frame1.Visible());
  f.Check1.SetValue(forms::vbChecked);
  EXPECT_TRUE(f.Frame1.Visible());
  f.Option1[4].SetValue(true);
  f.Command2.SetValue(true);
  EXPECT_EQ(gStratLegendCov, 4);
  EXPECT_EQ(gStratLegend, 3);
  EXPECT_EQ(gElevColors, Colours(10));
  EXPECT_EQ(gSignalColors, Colours(100));
}

TEST_F(ColourEditorWindow, UntickedLegendIsStoredAsPositionZero) {
  // Position 0 means no legend: Check1 opens unticked and Frame1 hidden, and Option1[1] is
  // selected in its place.
  gStratLegendCov = 0;
  frmColors& f = Open(3);
  EXPECT_EQ(f.Check1.Value(), forms::vbUnchecked);
  EXPECT_FALSE(f.Frame1.Visible());
  EXPECT_TRUE(f.Option1[1].Value());
  f.Command2.SetValue(true);
  EXPECT_EQ(gStratLegendCov, 0);

  // In mode 0 the same unticking stores 0 in gStratLegend.
  frmColors& g = Open(0);
  g.Check1.SetValue(forms::vbUnchecked);
  g.Command2.SetValue(true);
  EXPECT_EQ(gStratLegend, 0);
}

// The colour dialog opens on the button's current colour. A chosen colour is shown at once, while
// a cancelled one leaves the shape as it was.
TEST_F(ColourEditorWindow, ColourButtonsTakeTheChosenColour) {
  frmColors& f = Open(0);
  colour = RGB(1, 2, 3);
  f.Command1[4].SetValue(true);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, commondlg::Kind::Color);
  EXPECT_EQ(requests[0].color, gElevColors[4]);
  EXPECT_EQ(f.Shape1[4].FillColor(), RGB(1, 2, 3));
  colour = -1;  // cancelled: the colour stays
  f.Command1[5].SetValue(true);
  EXPECT_EQ(f.Shape1[5].FillColor(), gElevColors[5]);
  // Nothing is stored before OK.
  EXPECT_EQ(gElevColors[4], Colours(10)[4]);
  // The scale choice refills every threshold, so the 77 typed earlier becomes 100. The 160 typed
  // after it is kept.
  f.Text1[2].SetText("77");
  f.Check4.SetValue(forms::vbUnchecked);
  f.Option2[0].SetValue(true);
  f.Text1[3].SetText("160");
  f.Command2.SetValue(true);
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(gElevColors[4], RGB(1, 2, 3));
  EXPECT_EQ(gElevColors[5], Colours(10)[5]);
  EXPECT_EQ(gElevColorRelative, 0);
  EXPECT_EQ(gElevLayered, 0);
  EXPECT_EQ(gElevSteps[2], 100);  // the relative scale filled it
  EXPECT_EQ(gElevSteps[3], 160);
}

// The window must be shown for the key event to reach the text box. Escape drops the picked
// colour, the typed threshold and the unticked legend alike.
TEST_F(ColourEditorWindow, EscapeClosesWithoutStoring) {
  frmColors& f = Open(0);
  f.Show();
  colour = RGB(9, 9, 9);
  f.Command1[0].SetValue(true);
  f.Text1[0].SetText("3");
  f.Check1.SetValue(forms::vbUnchecked);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(f.Text1[0].Widget(), &press);
  forms::DoEvents();
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(gElevColors, Colours(10));
  EXPECT_EQ(gElevSteps[0], -5);
  EXPECT_EQ(gStratLegend, 3);
}

TEST_F(ColourEditorWindow, ShiftReleaseOnAThresholdOpensTheConversion) {
  frmColors& f = Open(0);
  bool shown = false;
  // The timer fires inside the event loop that MouseUp runs while the conversion window is up. It
  // records that the window is loaded and unloads it, so MouseUp can return.
  QTimer::singleShot(0, [&] {
    shown = forms::FindForm("frmConversion") != nullptr;
    if (shown) forms::Default<frmConversion>().Unload();
  });
  gUnitSystem = 0;
  // Releasing the mouse with Shift held opens the conversion and switches gUnitSystem from 0 to 1.
  f.Text1[4].MouseUp(1, forms::vbShiftMask, 0, 0);
  EXPECT_TRUE(shown);
  EXPECT_EQ(gUnitSystem, 1);
  shown = false;
  // With Ctrl held as well, no conversion window opens.
  f.Text1[4].MouseUp(1, forms::vbShiftMask | forms::vbCtrlMask, 0, 0);
  forms::DoEvents();
  EXPECT_FALSE(shown);
}

TEST_F(ColourEditorWindow, SaveWritesTheFileShownAndNamesIt) {
  frmColors& f = Open(0);
  answer = dir_.file("nieuw.dat");
  colour = RGB(250, 0, 0);
  f.Command1[0].SetValue(true);
  f.Text1[1].SetText("12.5");
  f.Option1[4].SetValue(true);
  // The first request was the colour dialog, so the save dialog is the second one.
  f.Command7.SetValue(true);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].kind, commondlg::Kind::Save);
  EXPECT_EQ(requests[1].title, gTitle);
  EXPECT_EQ(requests[1].defaultExtension, "dat");
  EXPECT_EQ(messages, std::vector<std::string>{});
  const std::string bytes = dir_.read("nieuw.dat");
  const render::ColorFileRead r = render::DecodeColorFile(bytes);
  ASSERT_TRUE(r.complete());
  EXPECT_EQ(r.scale, 1);
  EXPECT_EQ(r.layered, 1);
  EXPECT_EQ(r.steps[1], 12);  // read back as a whole number
  EXPECT_EQ(r.colors[0], RGB(250, 0, 0));
  // The threshold text is written exactly as typed. The file ends with the legend position chosen
  // in Option1, 4 here.
  EXPECT_NE(bytes.find("\r\n12.5\r\n"), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 3), "4\r\n");
  // Only the elevation file setting and Label2 follow the saved name; the signal file stays as it
  // was.
  EXPECT_EQ(gColorFile, answer);
  EXPECT_EQ(gColorFile2, dir_.file("signaal.dat"));
  EXPECT_EQ(f.Label2.Caption(), "nieuw.dat");
  // "Bewaar" stores nothing in the palette.
  EXPECT_EQ(gElevColors, Colours(10));
}

TEST_F(ColourEditorWindow, SaveOfAThresholdThatIsNoNumberWritesNothing) {
  frmColors& f = Open(0);
  answer = dir_.file("nieuw.dat");
  // A threshold that is no number gives a message quoting it, and no file is written.
  f.Text1[6].SetText("zes");
  f.Command7.SetValue(true);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("zes"), std::string::npos);
  EXPECT_FALSE(dir_.exists("nieuw.dat"));
  EXPECT_EQ(gColorFile, dir_.file("hoogte.dat"));
  // A folder that does not exist: a message, the setting unchanged.
  messages.clear();
  f.Text1[6].SetText("6");
  answer = dir_.file("geen/map.dat");
  f.Command7.SetValue(true);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(gColorFile, dir_.file("hoogte.dat"));
  // Cancelled: nothing at all.
  messages.clear();
  // An empty answer cancels the save dialog, and nothing is reported.
  answer.clear();
  f.Command7.SetValue(true);
  EXPECT_TRUE(messages.empty());
}

// In mode 1 the save dialog proposes the signal file's name. The file holds the signal colours,
// and only gColorFile2 is updated.
TEST_F(ColourEditorWindow, SignalSaveNamesTheSignalFile) {
  frmColors& f = Open(1);
  answer = dir_.file("rood.dat");
  f.Command7.SetValue(true);
  EXPECT_EQ(requests.back().proposedName, "signaal.dat");
  EXPECT_EQ(gColorFile2, answer);
  EXPECT_EQ(gColorFile, dir_.file("hoogte.dat"));
  EXPECT_EQ(render::DecodeColorFile(dir_.read("rood.dat")).colors, Colours(100));
}

// Every value differs from the fixture's settings: scale 0, unticked layers, thresholds 1000 to
// 1010, base-50 colours and legend 1. This way each one's effect can be seen after loading.
render::ColorFileContent Loaded() {
  render::ColorFileContent c;
  c.scale = 0;
  c.layered = 0;
  for (int i = 0; i < 11; ++i) c.steps[i] = 1000 + i;
  c.colors = Colours(50);
  c.legend = 1;
  return c;
}

// Loading stores straight into the globals and refills the rows, so Annuleren cannot undo it.
TEST_F(ColourEditorWindow, LoadFillsThePaletteAndTheRows) {
  dir_.write("geladen.dat", render::EncodeColorFile(Loaded()));
  frmColors& f = Open(0);
  answer = dir_.file("geladen.dat");
  f.Command4.SetValue(true);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, commondlg::Kind::Open);
  EXPECT_EQ(messages, std::vector<std::string>{});
  EXPECT_EQ(gElevColors, Colours(50));
  EXPECT_EQ(gElevColorRelative, 0);
  EXPECT_EQ(gColorFile, answer);
  EXPECT_EQ(f.Shape1[11].FillColor(), Colours(50)[11]);
  EXPECT_EQ(f.Text1[10].Text(), "1010");
  EXPECT_TRUE(f.Option2[0].Value());
  EXPECT_EQ(f.Check4.Value(), forms::vbUnchecked);
  EXPECT_EQ(f.Label2.Caption(), "geladen.dat");
  // Annuleren does not take back what was loaded.
  f.Command3.SetValue(true);
  EXPECT_EQ(gElevColors, Colours(50));
}

TEST_F(ColourEditorWindow, LoadOfADamagedFileSaysSoAndChangesNothing) {
  std::string bytes = render::EncodeColorFile(Loaded());
  // Half the bytes are cut off, so the file cannot be read completely.
  bytes.resize(bytes.size() / 2);
  dir_.write("kapot.dat", bytes);
  frmColors& f = Open(0);
  colour = RGB(7, 7, 7);
  f.Command1[1].SetValue(true);
  answer = dir_.file("kapot.dat");
  f.Command4.SetValue(true);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("kapot.dat"), std::string::npos);
  EXPECT_EQ(gElevColors, Colours(10));
  EXPECT_EQ(gElevSteps[0], -5);
  EXPECT_EQ(gElevColorRelative, 1);
  EXPECT_EQ(gColorFile, dir_.file("hoogte.dat"));
  // The failed load keeps the colour picked before it, and every stored setting stays unchanged.
  EXPECT_EQ(f.Shape1[1].FillColor(), RGB(7, 7, 7));
  EXPECT_EQ(f.Label2.Caption(), "hoogte.dat");
}

TEST_F(ColourEditorWindow, ShownModallyWithTheCallersCaption) {
  gColorMode = 3;
  std::string caption;
  bool modal = false;
  // The timer runs inside the modal loop of ShowColourEditor. It reads the caption and the
  // modality, then presses Annuleren so the call returns.
  QTimer::singleShot(0, [&] {
    auto* f = static_cast<frmColors*>(forms::FindForm("frmColors"));
    if (!f) return;
    caption = f->Caption();
    modal = f->Window()->isModal();
    f->Command3.SetValue(true);
  });
  ShowColourEditor(nullptr, "Stijl van het netwerk");
  EXPECT_EQ(caption, "Stijl van het netwerk");
  EXPECT_TRUE(modal);
  EXPECT_FALSE(IsOpen());
}

}  // namespace
