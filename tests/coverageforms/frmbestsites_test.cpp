// The best-sites search dialog driven offscreen: what it opens with, the net
// list of either source, the percentage boxes, the file kind, the colour
// scale, and "Teken" storing the choice and starting the search or closing
// without one.
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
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
#include "core/trackfile.h"
#include "core/ui.h"
#include "coverage/bestsites.h"
#include "coverage/engines.h"
#include "coverage/forms/frmBestSites.h"
#include "forms/constants.h"
#include "forms/forms.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "picture/outputchoice.h"
#include "render/forms/mapdraw.h"
#include "platform/seams.h"
#include "qt_app.h"
#include "render/palette.h"
#include "terrain/profile.h"

namespace {

// One search that "Teken" asked the seam for, noted in place of running the real search.
struct SearchCall {
  std::string file;
  float lo = 0, hi = 0;
  // −1 when the matching check box was ticked and 0 when not: Check1 gives frames, Check2 gives
  // heights.
  int16_t frames = 0, heights = 0;
};

class BestSitesDialog : public CombinedDialogTest {
 protected:
  void SetUp() override {
    CombinedDialogTest::SetUp();
    // The dialog writes these stores and gCovDir when it starts a search, so they are saved here
    // and put back in TearDown.
    stores_ = {gCovUnitA, gCovUnitB, gCovNet};
    covDir_ = gCovDir;
    ResetTaskState();
    BestSitesDialogSeams s;
    // The search seam only notes its arguments, so tests of "Teken" check what would be searched
    // without a map or a track.
    s.search = [this](const std::string& file, float lo, float hi, int16_t frames, int16_t heights) {
      calls.push_back({file, lo, hi, frames, heights});
    };
    // The guards are held in unique_ptr so TearDown can drop them at a point it chooses, after the
    // dialog has been closed.
    seams_ = std::make_unique<ksv::SeamGuard<BestSitesDialogSeams>>(SetBestSitesDialogSeams, s);
    dialogs_ = std::make_unique<ksv::SeamGuard<commondlg::DialogSeams>>(commondlg::SetDialogSeams, RecordingDialogs());
    // Unit 2 is central and unit 1 mobile, so the centre list opens at index 1. A cell size of 5
    // shows as "5", and the green area colour fills Shape1.
    gCovUnitA = 2;
    gCovUnitB = 1;
    gCovNet = 1;
    gCombSize = 5;
    gStyle.colorArea = 0x00FF00;
  }
  void TearDown() override {
    // The dialog and pictures are closed while the seams are still installed. The seams are
    // removed afterwards, then the task state and the stores.
    CloseDialogAndPictures("frmBestSites");
    dialogs_.reset();
    seams_.reset();
    ResetTaskState();
    gCovUnitA = stores_[0];
    gCovUnitB = stores_[1];
    gCovNet = stores_[2];
    gCovDir = covDir_;
    CombinedDialogTest::TearDown();
  }
  frmBestSites& Open() { return forms::Default<frmBestSites>(); }
  bool IsOpen() const { return forms::FindForm("frmBestSites") != nullptr; }
  // A forecolour of 255 marks a box whose typed value was not taken as it stands.
  static bool Red(const forms::TextBox& box) { return box.ForeColor() == 255; }
  static std::vector<std::string> Items(const forms::ComboBox& c) {
    std::vector<std::string> items;
    for (int i = 0; i < c.ListCount(); ++i) items.push_back(str(c.List(i)));
    return items;
  }
  // Drops trailing spaces, because unit names are stored padded. For an all-space or empty string,
  // find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
  static std::string str(const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

  std::vector<SearchCall> calls;

 private:
  std::array<int16_t, 3> stores_{};
  uint8_t covDir_ = 0;
  std::unique_ptr<ksv::SeamGuard<BestSitesDialogSeams>> seams_;
  std::unique_ptr<ksv::SeamGuard<commondlg::DialogSeams>> dialogs_;
};

// The dialog opens from the settings file of the fixture and from the stores SetUp put in place.
TEST_F(BestSitesDialog, OpensWithTheSettingsAndTheStores) {
  gCombSav = kCombSavCompleteSound;
  frmBestSites& f = Open();
  f.Show();
  forms::DoEvents();
  Shot(f, "frmBestSites.png");
  EXPECT_EQ(f.Caption(), "Zoek potentiëel beste plaatsen voor centraal station");
  EXPECT_EQ(f.Combo2[0].ListCount(), 5);
  EXPECT_EQ(f.Combo2[0].ListIndex(), 1);
  EXPECT_EQ(f.CentreUnit(), 2);
  EXPECT_TRUE(f.Option1[0].Value());
  EXPECT_FALSE(f.Frame1.Visible());
  EXPECT_FALSE(f.Combo2[1].Visible());
  EXPECT_EQ(Items(f.Combo3), std::vector<std::string>{"Noord"});
  EXPECT_EQ(f.Text1.Text(), "L1.plt");
  EXPECT_EQ(f.Text2.Text(), "90");
  EXPECT_EQ(f.Text4.Text(), "100");
  EXPECT_EQ(f.Text3.Text(), "5");
  EXPECT_TRUE(f.Option2[2].Value());
  EXPECT_TRUE(f.Option3[0].Value());
  EXPECT_FALSE(f.Option3[1].Enabled());
  EXPECT_EQ(f.Check6.Value(), forms::vbChecked);
  EXPECT_EQ(f.Check1.Value(), forms::vbUnchecked);
  EXPECT_FALSE(f.Command5.Enabled());
  EXPECT_FALSE(f.Shape1.Visible());
  EXPECT_EQ(f.Shape1.FillColor(), 0x00FF00);
}

// With the net as source, the list shows the nets of the central unit, and unit 1 is in both. With
// a file as source, only the nets the two units share are listed. A mobile equal to the central
// unit leaves "Geen netwerk".
TEST_F(BestSitesDialog, FileSourceListsTheNetsOfBothUnits) {
  gCovUnitA = 1;  // member of both nets
  gCovUnitB = 4;  // only of "Zuid"
  frmBestSites& f = Open();
  EXPECT_EQ(Items(f.Combo3), (std::vector<std::string>{"Noord", "Zuid"}));
  f.Option1[1].SetValue(true);
  EXPECT_TRUE(f.Frame1.Visible());
  EXPECT_TRUE(f.Combo2[1].Visible());
  EXPECT_EQ(Items(f.Combo3), std::vector<std::string>{"Zuid"});
  f.Show();
  forms::DoEvents();
  Shot(f, "frmBestSites_file.png");
  f.Combo2[1].SetListIndex(0);  // the central unit as mobile
  EXPECT_EQ(Items(f.Combo3), std::vector<std::string>{"Geen netwerk"});
}

// A minimum of 95 above the maximum of 90 is held at 90, and its box turns red. The maximum is
// capped at 100. The cell size is kept within 1 to 50, and the box writes it straight into
// gCombSize.
TEST_F(BestSitesDialog, PercentageBoxesHoldEachOtherAndTheCellSizeIsBounded) {
  frmBestSites& f = Open();
  f.Text4.SetText("90");
  f.Text2.SetText("95");
  EXPECT_FLOAT_EQ(f.MinCov(), 90);
  EXPECT_TRUE(Red(f.Text2));
  // 40.5 lies halfway between 40 and 41 and rounds to the even 40, which no longer passes the
  // maximum, so the red goes.
  f.Text2.SetText("40.5");  // whole numbers, halves to even
  EXPECT_FLOAT_EQ(f.MinCov(), 40);
  EXPECT_FALSE(Red(f.Text2));
  f.Text4.SetText("120");
  EXPECT_FLOAT_EQ(f.MaxCov(), 100);
  f.Text3.SetText("0");
  EXPECT_EQ(gCombSize, 1);
  f.Text3.SetText("80");
  EXPECT_EQ(gCombSize, 50);
}

TEST_F(BestSitesDialog, TheFileKindEnablesRouteDrawingAndHeights) {
  frmBestSites& f = Open();
  struct Case {
    const char* file;
    bool route, heights;
  };
  // Case does not matter in the extension ("B.DAT"). The ".kml" case must follow ".txt": it
  // changes nothing, so the ".txt" state is still expected.
  const Case cases[] = {{"a.plt", true, true}, {"B.DAT", true, false}, {"c.txt", false, true},
                        {"d.kml", false, true}};  // another kind changes nothing
  for (const Case& c : cases) {
    f.Text1.SetText(c.file);
    EXPECT_EQ(f.Command6.Enabled(), c.route) << c.file;
    EXPECT_EQ(f.Check2.Enabled(), c.heights) << c.file;
  }
}

// The editor is owned by the dialog, opens in colour mode 2, and gets eleven levels spread evenly
// from the minimum to the maximum percentage.
TEST_F(BestSitesDialog, ColourScaleOpensTheEditorWithThePercentageLevels) {
  frmBestSites& f = Open();
  f.Text2.SetText("90");
  f.Text4.SetText("100");
  ColourEditorProbe probe;
  probe.Arm();
  f.Command2.SetValue(true);
  EXPECT_EQ(probe.owner, &f);
  EXPECT_EQ(probe.mode, 2);
  // With 90 and 100 the step is (100 − 90) / 10 = 1, so level i is 90 + i, giving 90 to 100.
  for (int i = 0; i <= 10; ++i) EXPECT_FLOAT_EQ(gRainbowLevels[static_cast<size_t>(i)], 90.0f + i);
}

// A browse answered with a path puts it in Text1. A ".DAT" path disables the heights box. A browse
// left unanswered (empty answer) keeps the text that was there.
TEST_F(BestSitesDialog, BrowseTakesTheChosenFile) {
  frmBestSites& f = Open();
  answer = Path("track.DAT");
  f.Command1.SetValue(true);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(f.Text1.Text(), answer);
  EXPECT_FALSE(f.Check2.Enabled());
  answer.clear();
  f.Command1.SetValue(true);
  EXPECT_EQ(f.Text1.Text(), Path("track.DAT"));
}

// The net source searches "net" with the two percentages. Option2[0] becomes gCovDir 0, and Check1
// gives frames −1. Each choice is written to the settings file.
TEST_F(BestSitesDialog, StartStoresTheChoiceAndSearchesTheNet) {
  frmBestSites& f = Open();
  f.Text2.SetText("60");
  f.Text4.SetText("80");
  f.Option2[0].SetValue(true);
  f.Check1.SetValue(forms::vbChecked);
  // Any non-empty answer makes the recording colour dialog reply, and its colour is 0x0000FF,
  // which the area colour store then holds.
  answer = "colour";
  f.Command5.SetValue(true);  // the colour answer: red
  f.Command3.SetValue(true);
  forms::DoEvents();
  EXPECT_FALSE(IsOpen());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].file, "net");
  EXPECT_FLOAT_EQ(calls[0].lo, 60);
  EXPECT_FLOAT_EQ(calls[0].hi, 80);
  EXPECT_EQ(calls[0].frames, -1);
  EXPECT_EQ(calls[0].heights, 0);
  EXPECT_EQ(gCovUnitA, 2);
  EXPECT_EQ(gCovNet, 1);
  EXPECT_EQ(gCovDir, 0);
  EXPECT_EQ(gStyle.colorArea, 0x0000FF);
  EXPECT_EQ(GetSettingValue("MinCovPer", ""), "60");
  EXPECT_EQ(GetSettingValue("MaxCovPer", ""), "80");
  EXPECT_EQ(GetSettingValue("SavMobPic", ""), "1");
  EXPECT_EQ(GetSettingValue("WayUseNet", ""), "0");
  EXPECT_EQ(GetSettingValue("CovDir", ""), "0");
  // The next opening reads them back.
  frmBestSites& again = Open();
  EXPECT_EQ(again.Text2.Text(), "60");
  EXPECT_TRUE(again.Option2[0].Value());
  EXPECT_EQ(again.Check1.Value(), forms::vbChecked);
}

// A file search passes the path and heights −1 for Check2, and stores the route and WayUseNet 1. A
// second start with the central unit as mobile closes the dialog and starts no search, so the call
// count stays at one.
TEST_F(BestSitesDialog, StartWithAFileNeedsADistinctMobileUnit) {
  gCovUnitA = 1;
  gCovUnitB = 2;
  frmBestSites& f = Open();
  f.Option1[1].SetValue(true);
  f.Text1.SetText(Path("route.plt"));
  f.Check2.SetValue(forms::vbChecked);
  f.Command3.SetValue(true);
  forms::DoEvents();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].file, Path("route.plt"));
  EXPECT_EQ(calls[0].heights, -1);
  EXPECT_EQ(gCovUnitB, 2);
  EXPECT_EQ(GetSettingValue("MobileRoute", ""), Path("route.plt"));
  EXPECT_EQ(GetSettingValue("WayUseNet", ""), "1");

  frmBestSites& g = Open();
  g.Combo2[1].SetListIndex(0);  // the central unit: "Geen netwerk"
  g.Command3.SetValue(true);
  forms::DoEvents();
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(calls.size(), 1u);
}

// A central unit that is in no net gives only "Geen netwerk", and "Teken" then closes the dialog
// without searching.
TEST_F(BestSitesDialog, ACentralUnitInNoNetOnlyCloses) {
  gCovUnitA = 5;
  frmBestSites& f = Open();
  EXPECT_EQ(Items(f.Combo3), std::vector<std::string>{"Geen netwerk"});
  f.Command3.SetValue(true);
  forms::DoEvents();
  EXPECT_FALSE(IsOpen());
  EXPECT_TRUE(calls.empty());
}

TEST_F(BestSitesDialog, SelectionOfThePictureIsChosenAtOpening) {
  ExpectSelectionChosenAtOpening([this]() -> frmBestSites& { return Open(); });
}

// Drawing the route trims the spaces around the path and draws it on the current picture in mode 0
// without positions. gBusy is set while drawing and cleared after, and the dialog stays open and
// shown.
TEST_F(BestSitesDialog, DrawRouteDrawsTheFileOnThePictureAndComesBack) {
  frmPic* pic = OpenPicWindow("", -1, true);
  ASSERT_NE(pic, nullptr);
  gPic = pic;
  // gNoKeepQuestion is cleared again at the end, because this fixture's closing does not put it
  // back.
  gNoKeepQuestion = true;
  struct Drawn {
    frmPic* window;
    std::string pattern;
    int16_t mode;
    bool positions;
  };
  std::vector<Drawn> drawn;
  MapDrawingSeams md = CurrentMapDrawingSeams();
  md.drawObjects = [&](frmPic& w, const std::string& pattern, int16_t mode, bool positions) {
    drawn.push_back({&w, pattern, mode, positions});
    EXPECT_NE(gBusy, 0);
  };
  ksv::SeamGuard<MapDrawingSeams> guard(SetMapDrawingSeams, md);
  frmBestSites& f = Open();
  f.Option1[1].SetValue(true);
  f.Text1.SetText("  " + Path("route.plt") + " ");
  f.Command6.SetValue(true);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].window, pic);
  EXPECT_EQ(drawn[0].pattern, Path("route.plt"));
  EXPECT_EQ(drawn[0].mode, 0);
  EXPECT_FALSE(drawn[0].positions);
  EXPECT_EQ(gBusy, 0);
  EXPECT_TRUE(IsOpen());
  EXPECT_TRUE(f.Visible());
  gNoKeepQuestion = false;
}

}  // namespace

// --- What the search passed over ----------------------------------------------

namespace {

// "Teken" with a track whose line 27 holds an unreadable latitude: the search
// runs on the other positions, and the status line says the line it passed
// over as the map drawing says it, not "Beëindigd" alone; of two such lines
// the first. So too when the points follow a run of empty lines longer than
// the reader passes over in one call: the search reads on through it. A
// search that ends in a stop says the stop instead of the line: Stop pressed
// while a run of empty lines after the line is read, or more positions than
// a search takes ("Teveel posities").
TEST_F(BestSitesDialog, ALineOfTheTrackPassedOverIsSaidOnTheStatusLine) {
  // Three times the lines the reader passes over in one call, so reading through the run takes
  // several calls.
  const int32_t run = 3 * trackfile::kTurnLines;
  const std::string line27 = "Regel 27 van " + Path("route.plt") + " overgeslagen (onleesbare waarde)";
  const struct {
    const char* what;
    int32_t emptyLines;  // a run of empty lines before point runAt
    int runAt;
    std::vector<int> bad;  // points (from 0) written with an unreadable latitude
    int points;
    bool stop;  // Stop pressed while the run is read
    std::string said;
    std::vector<std::string> told;  // the messages shown
  } cases[] = {
      {"the points at once", 0, 0, {20}, 40, false, line27, {}},
      {"the points after a long run of empty lines", run, 0, {20}, 40, false,
       "Regel " + std::to_string(27 + run) + " van " + Path("route.plt") + " overgeslagen (onleesbare waarde)", {}},
      {"two lines that give no position", 0, 0, {20, 23}, 40, false, line27, {}},
      {"Stop pressed in a long run of empty lines after the line", run, 30, {20}, 40, true, "Gestopt door gebruiker",
       {}},
      {"more positions than a search takes after the line", 0, 0, {20}, kMaxBestSitePositions + 2, false, "Beëindigd",
       {"Teveel posities (max=1024)"}},
  };
  // Each case writes its own track, runs the real search with the messages caught, and checks what
  // the status line ends with.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string track = "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\nReserved 3\r\n"
                        "0,2,255,track,0,0,2,8421376\r\n40\r\n";
    for (int i = 0; i < c.points; ++i) {
      for (int32_t e = 0; i == c.runAt && e < c.emptyLines; ++e) track += "\r\n";
      const bool bad = std::find(c.bad.begin(), c.bad.end(), i) != c.bad.end();
      // A leading "x" makes the latitude of that point unreadable.
      track += std::string(bad ? "x" : "") + "52.05,5.05,0,300\r\n";
    }
    WriteBytes(Path("route.plt"), track);
    // Empty dialog seams make "Teken" run the real search, so calls stays empty.
    ksv::SeamGuard<BestSitesDialogSeams> search(SetBestSitesDialogSeams, BestSitesDialogSeams{});
    std::vector<std::string> told;
    UiSeams ui = CurrentUiSeams();
    // Each message is noted and answered OK at once, so no modal box waits.
    ui.msgBox = [&told](const std::string& text, int, const std::string&) {
      told.push_back(text);
      return vbOK;
    };
    ksv::SeamGuard<UiSeams> messages(SetUiSeams, ui);
    // Stop at the first pass of events once the positions are being read
    // (the picture is brought forward just before).
    bool reading = false;
    CoveragePlotSeams plot = CurrentCoveragePlotSeams();
    // The original clearOverlays is kept and still called. The wrapper only flags that reading of
    // the positions has begun.
    plot.clearOverlays = [&reading, clear = plot.clearOverlays] {
      reading = true;
      if (clear) clear();
    };
    ksv::SeamGuard<CoveragePlotSeams> plots(SetCoveragePlotSeams, plot);
    EventLoopSeams events = CurrentEventLoopSeams();
    // The stop is pressed only in a stop case and only once reading has begun. Every pass still
    // runs the original event handling.
    events.doEvents = [&, pass = events.doEvents] {
      if (reading && c.stop) StopTask();
      if (pass) pass();
    };
    ksv::SeamGuard<EventLoopSeams> stop(SetEventLoopSeams, events);
    gCovUnitA = 1;
    gCovUnitB = 2;
    frmBestSites& f = Open();
    f.Option1[1].SetValue(true);
    f.Text1.SetText(Path("route.plt"));
    f.Command3.SetValue(true);
    forms::DoEvents();
    EXPECT_FALSE(IsOpen());
    EXPECT_TRUE(calls.empty());
    // A stop replaces the line message with "Gestopt door gebruiker". With too many positions the
    // count message is shown instead, and the status is "Beëindigd".
    EXPECT_EQ(gStatusText, c.said);
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(gBusy, 0);
  }
}

}  // namespace
