// The data options dialog: what it opens with, what OK stores and what it
// leaves alone, the clutter table with its defaults and its file, and the
// timing test.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QPixmap>
#include <QWidget>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/calcbind.h"
#include "core/forms/dialogs.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/ui.h"
#include "forms/formcheck.h"
#include "forms/forms.h"
#include "platform/seams.h"
#include "platform/vbnum.h"
#include "qt_app.h"
#include "temp_dir.h"
#include "terrain/forms/frmData.h"
#include "terrain/landcover.h"
#include "terrain/profile.h"

namespace {

// Each test gets its own registry and settings file in a temporary folder, and the real 32-bit
// calc library. It also gets a message box that records its text and answers OK, and a file dialog
// that gives dialogAnswer_ as the chosen path or no answer when dialogAnswer_ is empty.
class DataOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("KSV_REGISTRY", dir_.file("registry.ini").c_str(), 1);
    ::setenv("KSV_CALC_LIB", KSV_BIN_DIR "/libksvcalc32.so", 1);
    ksvcalc::ResetCalcBinding();
    gSettingsPath = dir_.file("ksv.ini");
    UiSeams ui;
    ui.msgBox = [this](const std::string& text, int, const std::string&) {
      messages_.push_back(text);
      return vbOK;
    };
    commondlg::DialogSeams d;
    d.answer = [this](const commondlg::Request&) -> std::optional<commondlg::Answer> {
      if (dialogAnswer_.empty()) return std::nullopt;
      commondlg::Answer a;
      a.path = dialogAnswer_;
      return a;
    };
    // The guards sit in optionals so they are built here, after their seams. uiGuard_ is declared
    // last, so it is destroyed first.
    ui_.emplace(commondlg::SetDialogSeams, d);
    uiGuard_.emplace(SetUiSeams, ui);
    gBusy = 0;
    gSrtmUse = 0;
    gNoDataElev = 0;
    // 2000 is above the 1999 the form stores, so a form opened untouched shows this count red.
    gMaxProfilePoints = 2000;
    gUseLandCover = false;
    gLandCoverIcon = false;
    gLandCoverFile = "c:\\ksv\\landcover\\*.lcv";
    gLandHeightFile = dir_.file("landheight.dat");
    gDataPage = 0;
    InitLandCoverTables();
    GetLandCoverHeight(-1);
    gClutterParamM = 0;
  }
  void TearDown() override {
    // The check runs while the form is still shown. Unload and the following DoEvents then close
    // it, so the next test's Open starts from a fresh load.
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
    gSettingsPath.clear();
    if (forms::Form* f = forms::FindForm("frmData")) f->Unload();
    forms::DoEvents();
    gBusy = 0;
    GetLandCoverHeight(-1);
    ksvcalc::ResetCalcBinding();
  }
  static frmData& Open() { return forms::Default<frmData>(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  TempDir dir_;
  std::string dialogAnswer_;
  std::vector<std::string> messages_;
  std::optional<ksv::SeamGuard<commondlg::DialogSeams>> ui_;
  std::optional<ksv::SeamGuard<UiSeams>> uiGuard_;
};

TEST_F(DataOptions, DirectExtractionWithoutLinksOnMissingDataOpensAndStoresAsItWas) {
  // With gSrtmUse 2 the form opens on direct extraction with Frame2 shown and Check1 set. OK keeps
  // 2 and writes it to SRTMuse.
  gSrtmUse = 2;
  frmData& f = Open();
  EXPECT_TRUE(f.Option1[1].Value());
  EXPECT_TRUE(f.Frame2.Visible());
  EXPECT_EQ(f.Check1.Value(), 1);
  f.Command1.Click();
  EXPECT_EQ(gSrtmUse, 2);
  EXPECT_EQ(GetSettingValue("SRTMuse", ""), "2");
}

TEST_F(DataOptions, ProfilePointsAreHeldWithinTheirRange) {
  struct Case {
    const char* typed;
    int32_t stored;
    bool red;
  } cases[] = {{nullptr, 1999, true}, {"10", 49, true}, {"5000", 1999, true}, {"500", 499, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed ? c.typed : "default");
    gMaxProfilePoints = 2000;
    frmData& f = Open();
    if (c.typed) f.Text3.SetText(c.typed);
    EXPECT_EQ(f.Text3.ForeColor() == forms::vbRed, c.red);
    f.Command1.Click();
    forms::DoEvents();
    EXPECT_EQ(gMaxProfilePoints, c.stored);
    EXPECT_EQ(GetSettingValue("MaxPflPts", ""), std::to_string(c.stored));
  }
}

// The first pass edits slot 2 and the no-data value but returns to the map in memory before OK, so
// neither reaches the globals or the settings. The second pass keeps direct extraction and stores
// type 4, the trimmed path and -9999.
TEST_F(DataOptions, SlotsAreStoredOnlyWithDirectExtraction) {
  SaveSettingValue("DRV2", "d:\\old");
  SaveSettingValue("DATASOURCE2", "1");
  {
    frmData& f = Open();
    EXPECT_EQ(f.Combo1[2].ListIndex(), 1);
    EXPECT_EQ(f.Text7[2].Text(), "d:\\old");
    f.Option1[1].SetValue(true);
    f.Combo1[2].SetListIndex(4);  // GLOBE: shown red
    // The Click runs the form's handler that recolours the path box for the chosen source.
    f.Combo1[2].Click();
    EXPECT_EQ(f.Text7[2].ForeColor(), forms::RGB(255, 0, 0));
    f.Text7[2].SetText("  D:\\Globe\\Tiles ");
    f.Text8.SetText("-9999");
    f.Option1[0].SetValue(true);  // back to the map in memory
    f.Command1.Click();
    forms::DoEvents();
  }
  EXPECT_EQ(gSrtmUse, 0);
  EXPECT_EQ(GetSettingValue("DATASOURCE2", ""), "1");
  EXPECT_EQ(GetSettingValue("DRV2", ""), "d:\\old");
  EXPECT_EQ(gNoDataElev, 0);
  {
    frmData& f = Open();
    f.Option1[1].SetValue(true);
    f.Combo1[2].SetListIndex(4);
    f.Text7[2].SetText("  D:\\Globe\\Tiles ");
    f.Text8.SetText("-9999");
    f.Command1.Click();
    forms::DoEvents();
  }
  EXPECT_EQ(gSrtmUse, 1);
  EXPECT_EQ(gSourceTypes[2], 4);
  EXPECT_EQ(GetSettingValue("DATASOURCE2", ""), "4");
  EXPECT_EQ(gSourcePaths[2], "D:\\Globe\\Tiles");  // trimmed, as spelled
  EXPECT_EQ(GetSettingValue("DRV2", ""), "D:\\Globe\\Tiles");
  EXPECT_EQ(gNoDataElev, -9999);
  EXPECT_EQ(GetSettingValue("mapNoData", ""), "-9999");
}

TEST_F(DataOptions, CancelChangesNothing) {
  frmData& f = Open();
  f.Option1[1].SetValue(true);
  f.Text3.SetText("100");
  f.Check2.SetValue(1);
  f.Text1[3].SetText("40");
  f.Command2.Click();
  forms::DoEvents();
  EXPECT_EQ(gSrtmUse, 0);
  EXPECT_EQ(gMaxProfilePoints, 2000);
  EXPECT_FALSE(gUseLandCover);
  EXPECT_EQ(gClutterHeight[3], DefaultClutterHeight(3));
  // SRTMuse was never written, so the lookup returns its default "none".
  EXPECT_EQ(GetSettingValue("SRTMuse", "none"), "none");
}

// Row 0 is locked and row 1 editable. Coefficients are stored divided by 100, so 800 becomes 8.
// Row 2's 250 and 1200 are held to 200 and 1000 before saving, and row 3's text that is not a
// number keeps the default.
TEST_F(DataOptions, ClutterTableRowsAndTheirLimits) {
  frmData& f = Open();
  EXPECT_FALSE(f.Text1[0].Enabled());
  EXPECT_TRUE(f.Text1[1].Enabled());
  EXPECT_EQ(f.Label1[1].Caption().substr(0, 6), " 01   ");
  EXPECT_GT(f.Label1[2].Top(), f.Label1[1].Top());
  f.Text1[1].SetText("150");
  f.Text2[1].SetText("800");
  f.Text1[2].SetText("250");
  f.Text2[2].SetText("1200");
  f.Text1[3].SetText("geen getal");
  // The saved table is the one OK applies.
  dialogAnswer_ = dir_.file("saved.dat");
  // Saving records the new file name and writes the table, but only OK changes gClutterHeight.
  f.Command9.Click();
  EXPECT_EQ(gLandHeightFile, dialogAnswer_);
  const std::string saved = Read(dialogAnswer_);
  EXPECT_NE(saved.find("\r\n 150, 800\r\n 200, 1000\r\n"), std::string::npos) << saved;
  EXPECT_EQ(gClutterHeight[1], DefaultClutterHeight(1));  // saving changes no table
  f.Command1.Click();
  forms::DoEvents();
  EXPECT_EQ(gClutterHeight[1], 150);
  EXPECT_EQ(gClutterCoef[1], 8);
  EXPECT_EQ(gClutterHeight[2], 200);
  EXPECT_EQ(gClutterCoef[2], 10);
  EXPECT_EQ(gClutterHeight[3], DefaultClutterHeight(3));  // no number: kept
  // Loading the saved file gives the same table.
  const auto heights = gClutterHeight;
  const auto coefs = gClutterCoef;
  gLandHeightFile = dialogAnswer_;
  // Reading the saved file back with -2 gives the tables OK applied.
  GetLandCoverHeight(-2);
  EXPECT_EQ(gClutterHeight, heights);
  EXPECT_EQ(gClutterCoef, coefs);
}

// A land-height file that cannot be saved (read-only, whoever runs the
// program; a folder in its place) is said with its reason; the file and the
// file the tables come from stay as they were.
TEST_F(DataOptions, ALandHeightFileThatCannotBeSavedIsSaid) {
  const std::string kept = dir_.file("kept.dat");
  dir_.write("kept.dat", "old heights");
  ASSERT_EQ(::chmod(kept.c_str(), 0444), 0);
  ASSERT_EQ(::mkdir(dir_.file("folder.dat").c_str(), 0755), 0);
  const std::string before = gLandHeightFile;
  frmData& f = Open();
  f.Text1[1].SetText("150");
  // Both targets fail. The Dutch messages carry the reason, read-only or a folder in the way.
  // gLandHeightFile and the old content are left unchanged.
  for (const std::string& name : {std::string("kept.dat"), std::string("folder.dat")}) {
    dialogAnswer_ = dir_.file(name);
    f.Command9.Click();
  }
  EXPECT_EQ(messages_, (std::vector<std::string>{"Schrijven mislukt: " + kept + " (alleen-lezen)",
                                                 "Schrijven mislukt: " + dir_.file("folder.dat") +
                                                     " (een map staat op die plaats)"}));
  EXPECT_EQ(gLandHeightFile, before);
  ::chmod(kept.c_str(), 0644);
  EXPECT_EQ(Read(kept), "old heights");
}

TEST_F(DataOptions, DefaultsThenCancelKeepTheTablesButClearTheParameters) {
  gClutterHeight[4] = 33;
  gClutterParamM = 4;
  gClutterParamK = 1.5;
  frmData& f = Open();
  EXPECT_NE(f.Label4.Caption().find("K=1.500"), std::string::npos) << f.Label4.Caption();
  // Defaults refill the boxes and blank the M/K caption. Cancel then keeps the tables, but
  // gClutterParamM is already 0.
  f.Command6.Click();
  EXPECT_EQ(f.Text1[4].Text(), vb::CStrDouble(DefaultClutterHeight(4)));
  EXPECT_EQ(f.Label4.Caption(), "");
  f.Command2.Click();
  forms::DoEvents();
  EXPECT_EQ(gClutterHeight[4], 33);
  EXPECT_EQ(gClutterParamM, 0);
}

TEST_F(DataOptions, TimingTestShowsItsTableAndPutsTheLinkBack) {
  gLink.FreqMHz = 433;
  gProfile[5] = 12;
  frmData& f = Open();
  // One message with the timing table. Afterwards gBusy is 0 and the link and profile values set
  // above are back.
  f.Command3.Click();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].substr(0, 20), "Computerprestaties\r\n");
  EXPECT_NE(messages_[0].find("\r\n100\t\t"), std::string::npos);
  EXPECT_EQ(gBusy, 0);
  EXPECT_EQ(gLink.FreqMHz, 433);
  EXPECT_EQ(gProfile[5], 12);
  // While a task runs the button does nothing.
  gBusy = 4;
  // With gBusy nonzero the click shows nothing more.
  f.Command3.Click();
  EXPECT_EQ(messages_.size(), 1u);
  gBusy = 0;
  // Both pages as the user sees them.
  const char* dir = std::getenv("KSV_SCREENSHOT_DIR");
  f.Show();
  f.Option1[1].SetValue(true);  // the extraction rules of the sources too
  EXPECT_TRUE(formcheck::LooksRight(f));
  if (dir) f.Window()->grab().save(QString::fromStdString(std::string(dir) + "/data_elevation.png"));
  // Command5[1] switches to the page saved as data_landcover.png.
  f.Command5[1].Click();
  EXPECT_TRUE(formcheck::LooksRight(f));
  if (dir) f.Window()->grab().save(QString::fromStdString(std::string(dir) + "/data_landcover.png"));
}

}  // namespace
