// The separator window of the CSV network set, driven offscreen: the stored
// choice shown at load, OK storing the choice, Annuleren and the close box
// leaving the setting alone, the window as the writer's dialog, and a
// screenshot.
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>

#include "core/globals.h"
#include "core/settings.h"
#include "core/task.h"
#include "forms/form.h"
#include "forms/formcheck.h"
#include "network/csvset.h"
#include "network/forms/frmCSV.h"
#include "network/model.h"
#include "network/seams.h"
#include "platform/seams.h"
#include "../coreforms/qt_app.h"  // one QApplication, message boxes that never wait

namespace fs = std::filesystem;

namespace {

class CsvWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/ksv_networkforms_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = std::string(tmpl) + "/";
    gSettingsPath = dir + "ksv.ini";
    noSeams_.emplace(SetNetworkSeams, NetworkSeams{});
    gNetSaveType = "x";  // no value the window could leave by chance
    gBusy = 0;
  }
  std::optional<ksv::SeamGuard<NetworkSeams>> noSeams_;
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
    for (forms::Form* f : std::vector<forms::Form*>(forms::Forms())) f->Unload();
    forms::DoEvents();
    noSeams_.reset();
    gSettingsPath.clear();
    gBusy = 0;
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // The setting as stored; "-" when it was never written.
  std::string Stored() { return GetSettingValue("NetSaveType", "-"); }

  std::string dir;
};

// A freshly loaded window (the default instance, as the writer shows it).
frmCSV& Loaded() { return forms::Default<frmCSV>(); }

TEST_F(CsvWindowTest, ControlsAndCaptions) {
  frmCSV& f = Loaded();
  EXPECT_EQ(f.Caption(), "Bewaar netwerken (CSV)");
  EXPECT_EQ(f.BorderStyle(), 1);
  ASSERT_EQ(f.Option1.Count(), 2);
  EXPECT_EQ(f.Option1[0].Caption(), ",");
  EXPECT_EQ(f.Option1[1].Caption(), ";");
  EXPECT_EQ(f.Command1.Caption(), "OK");
  EXPECT_EQ(f.Command2.Caption(), "Annuleren");
  // Neither button answers Enter or Escape.
  EXPECT_FALSE(f.Command1.Default());
  EXPECT_FALSE(f.Command1.Cancel());
  EXPECT_FALSE(f.Command2.Default());
  EXPECT_FALSE(f.Command2.Cancel());
}

TEST_F(CsvWindowTest, LoadShowsTheStoredChoice) {
  struct Case {
    const char* stored;  // nullptr: never stored
    bool comma;
    const char* loaded;
  };
  const Case cases[] = {
      {nullptr, true, ","},  // the default
      {",", true, ","},
      {";", false, ";"},
      {"|", true, "|"},      // anything else keeps the comma option
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    std::error_code ec;
    fs::remove(gSettingsPath, ec);
    if (c.stored) SaveSettingValue("NetSaveType", c.stored);
    frmCSV& f = Loaded();
    EXPECT_EQ(f.Option1[0].Value(), c.comma);
    EXPECT_EQ(f.Option1[1].Value(), !c.comma);
    EXPECT_EQ(gNetSaveType, c.loaded);
    f.Unload();
    forms::DoEvents();
  }
}

TEST_F(CsvWindowTest, OkHandsBackTheChoiceAndStoresIt) {
  struct Case {
    const char* stored;
    int choose;  // option to click, -1 none
    const char* result;
  };
  const Case cases[] = {
      {",", -1, ","}, {",", 1, ";"}, {";", -1, ";"}, {";", 0, ","}, {",", 0, ","}, {";", 1, ";"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " choose " + std::to_string(c.choose));
    SaveSettingValue("NetSaveType", c.stored);
    frmCSV& f = Loaded();
    if (c.choose >= 0) f.Option1[c.choose].SetValue(true);
    f.Command1.SetValue(true);  // a press of the button
    EXPECT_FALSE(f.IsLoaded());
    forms::DoEvents();
    EXPECT_EQ(gNetSaveType, c.result);
    EXPECT_EQ(Stored(), c.result);
  }
}

TEST_F(CsvWindowTest, CancelChangesNothingStored) {
  for (const char* stored : {",", ";"}) {
    SCOPED_TRACE(stored);
    SaveSettingValue("NetSaveType", stored);
    frmCSV& f = Loaded();
    f.Option1[std::string(stored) == "," ? 1 : 0].SetValue(true);  // choose the other, then cancel
    f.Command2.SetValue(true);
    EXPECT_FALSE(f.IsLoaded());
    forms::DoEvents();
    EXPECT_EQ(gNetSaveType, "");
    EXPECT_EQ(Stored(), stored);
  }
}

TEST_F(CsvWindowTest, CancelWithNothingStoredWritesNoSetting) {
  frmCSV& f = Loaded();
  f.Command2.SetValue(true);
  forms::DoEvents();
  EXPECT_EQ(gNetSaveType, "");
  EXPECT_EQ(Stored(), "-");
}

TEST_F(CsvWindowTest, CloseBoxKeepsTheLoadedChoice) {
  SaveSettingValue("NetSaveType", ";");
  frmCSV& f = Loaded();
  f.Show();
  f.Option1[0].SetValue(true);  // changed, but not confirmed
  f.Window()->close();
  forms::DoEvents();
  EXPECT_EQ(gNetSaveType, ";");
  EXPECT_EQ(Stored(), ";");
}

// The window through the writer's seam: modal, and its answer decides
// whether the set is written.
class CsvWriterTest : public CsvWindowTest {
 protected:
  void SetUp() override {
    CsvWindowTest::SetUp();
    InitNetwork(2, 3, 2);
    InstallCsvDialog();
  }
  // Answers the window once it is shown modally.
  void AnswerWith(std::function<void(frmCSV&)> answer) {
    QTimer::singleShot(0, [this, answer] {
      forms::Form* open = forms::FindForm("frmCSV");
      if (!open) return;
      auto* f = static_cast<frmCSV*>(open);
      seenModal = f->Visible();
      answer(*f);
    });
  }
  bool seenModal = false;
};

std::string SecondLineOfVersion(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  return lines.size() > 3 ? lines[3] : "";
}

TEST_F(CsvWriterTest, OkWritesWithTheChosenSeparator) {
  SaveSettingValue("NetSaveType", ",");
  AnswerWith([](frmCSV& f) {
    f.Option1[1].SetValue(true);
    f.Command1.SetValue(true);
  });
  std::string error;
  gBusy = 1;
  EXPECT_EQ(WriteNetCsvSet(dir + "Net1.CSV", error), CsvWriteResult::Written) << error;
  EXPECT_TRUE(seenModal);
  EXPECT_EQ(gBusy, 1);
  EXPECT_EQ(SecondLineOfVersion(dir + "Net1.CSV"), "\";\"\r");
  EXPECT_EQ(Stored(), ";");
  EXPECT_EQ(forms::FindForm("frmCSV"), nullptr);
}

TEST_F(CsvWriterTest, CancelWritesNothing) {
  SaveSettingValue("NetSaveType", ";");
  AnswerWith([](frmCSV& f) { f.Command2.SetValue(true); });
  std::string error;
  gBusy = 1;
  EXPECT_EQ(WriteNetCsvSet(dir + "net.csv", error), CsvWriteResult::Cancelled);
  EXPECT_TRUE(seenModal);
  EXPECT_EQ(gBusy, 0);
  EXPECT_FALSE(fs::exists(dir + "net.csv"));
  EXPECT_EQ(Stored(), ";");
}

TEST_F(CsvWriterTest, CloseBoxSavesWithTheStoredChoice) {
  SaveSettingValue("NetSaveType", ";");
  AnswerWith([](frmCSV& f) { f.Window()->close(); });
  std::string error;
  EXPECT_EQ(WriteNetCsvSet(dir + "net.csv", error), CsvWriteResult::Written) << error;
  EXPECT_TRUE(seenModal);
  EXPECT_EQ(SecondLineOfVersion(dir + "net.csv"), "\";\"\r");
}

TEST_F(CsvWindowTest, Screenshot) {
  SaveSettingValue("NetSaveType", ";");
  frmCSV& f = Loaded();
  f.Show();
  forms::DoEvents();
  // The stored separator is the one chosen, in a window that looks right.
  EXPECT_FALSE(f.Option1[0].Value());
  EXPECT_TRUE(f.Option1[1].Value());
  EXPECT_TRUE(formcheck::LooksRight(f));
  const fs::path shots = fs::path(KSV_BIN_DIR) / ".." / "networkforms-shots";
  fs::create_directories(shots);
  const QPixmap shot = f.Window()->grab();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QString::fromStdString((shots / "frmCSV.png").string())));
}

}  // namespace
