// The save dialog for the network, the map and the pictures, driven
// offscreen: the list and its ticks, "Ja" writing the ticked entries in order
// with the network last, cancels and failed writes reported as a cancel,
// "Neen", "Annuleren" and the close box, and the modal showing.
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <map>

#include "core/globals.h"
#include "platform/codepage.h"
#include "core/task.h"
#include "dialogs_fixture.h"
#include "network/forms/frmSaveNet.h"
#include "network/model.h"
#include "network/netio.h"
#include "terrain/grid.h"
#include "terrain/mapfile.h"

namespace fs = std::filesystem;

namespace {

// Writes a single byte, so the file exists with size 1; a file_size above 1 later shows the code
// under test really wrote it.
void Touch(const std::string& path) { std::ofstream(path) << "x"; }

class SaveNetTest : public DialogTest {
 protected:
  // Replaces picture handling with seams backed by the maps below, so each ask and write is logged
  // in call order and no real picture is saved.
  void SetUp() override {
    DialogTest::SetUp();
    NetEditorSeams s;
    // operator[] gives an empty path or false for a form that was never registered.
    s.pictureFileName = [this](forms::Form& f) { return picPaths[&f]; };
    s.pictureIsNew = [this](forms::Form& f) { return picNew[&f]; };
    // Logs "ask" and returns the prepared answer. With no answer the result is an empty string,
    // and the dialog treats that as a cancel (see the cancelling test).
    s.savePicMain = [this](forms::Form& f, const std::string& path) {
      log.push_back("ask " + picPaths[&f]);
      const std::string answer = picAnswer.count(&f) ? picAnswer[&f] : std::string();
      (void)path;
      return answer;
    };
    // Logs "write" and fails only for failPic. Otherwise it creates the file and records it as the
    // picture's new path.
    s.savePicGo = [this](forms::Form& f, const std::string& path) {
      log.push_back("write " + path);
      if (failPic == &f) return false;
      Touch(path);
      picPaths[&f] = path;
      return true;
    };
    InstallSeams(s);
  }
  // Creates and loads a fake picture form and registers its file path and whether it counts as
  // new.
  FakePicture& Picture(const std::string& path, bool isNew, const std::string& caption = "pic") {
    FakePicture* p = forms::New<FakePicture>();
    p->Load();
    p->SetCaption(caption);
    picPaths[p] = path;
    picNew[p] = isNew;
    return *p;
  }
  frmSaveNet& Open() { return forms::Default<frmSaveNet>(); }

  // All maps are keyed by the picture's form.
  std::map<forms::Form*, std::string> picPaths, picAnswer;
  std::map<forms::Form*, bool> picNew;
  forms::Form* failPic = nullptr;
  std::vector<std::string> log;
};

bool Ticked(frmSaveNet& f, int i);
}  // namespace


namespace {
// A row is ticked when its list entry is selected.
bool Ticked(frmSaveNet& f, int i) { return f.List1.Selected(i); }

TEST_F(SaveNetTest, ListsTheNetworkAndTheMap) {
  Touch(gNetFile);
  Touch(gMapFile);
  frmSaveNet& f = Open();
  EXPECT_EQ(f.Caption(), "Opslaan netwerken");
  ASSERT_EQ(f.List1.ListCount(), 2);
  EXPECT_EQ(f.List1.List(0), "test.net");
  EXPECT_EQ(f.List1.List(1), "test.map");
  EXPECT_TRUE(Ticked(f, 0));
  EXPECT_FALSE(Ticked(f, 1));  // the map's file exists and it is saved
  EXPECT_EQ(f.List1.ListIndex(), -1);
  EXPECT_EQ(f.Label1.Caption(), "Opslaan bestanden in relatie met test.net");
  EXPECT_TRUE(f.Command1.Default());
  EXPECT_TRUE(f.Command3.Cancel());
  // Unloading and pumping events lets Open build a new form, which reads gMapUnsaved again and now
  // ticks the map.
  f.Unload();
  forms::DoEvents();
  gMapUnsaved = -1;
  EXPECT_TRUE(Ticked(Open(), 1));
}

// After a network whose map was found nowhere no map is held: the list shows
// the network and the pictures, no map row, and "Ja" writes no map, neither
// under the name the network gives nor anywhere else.
TEST_F(SaveNetTest, NoMapRowWhenNoMapIsHeld) {
  // No map is held, so the map gets no row even though gMapFile names one.
  gMapInMemory = false;
  gMapUnsaved = -1;
  gMapFile = "andorra.map";
  Touch(gNetFile);
  Picture("Afbeelding2.bmp", false);
  frmSaveNet& f = Open();
  ASSERT_EQ(f.List1.ListCount(), 2);
  EXPECT_EQ(f.List1.List(0), "test.net");
  EXPECT_EQ(f.List1.List(1), "Afbeelding2.bmp");
  EXPECT_TRUE(Ticked(f, 0));
  EXPECT_TRUE(Ticked(f, 1));
  f.List1.SetSelected(1, false);
  // gBusy 1 stands for a caller waiting on the dialog. Only a cancel drops it to 0, so after "Ja"
  // it stays 1.
  gBusy = 1;
  f.Command1.SetValue(true);
  forms::DoEvents();
  EXPECT_EQ(gBusy, 1);
  // The only picture was unticked, so it was neither asked for nor written.
  EXPECT_TRUE(log.empty());
  EXPECT_GT(fs::file_size(gNetFile), 1u);
  EXPECT_FALSE(fs::exists(dir + "andorra.map"));
  EXPECT_EQ(gMapFile, "andorra.map");
}

TEST_F(SaveNetTest, ListsThePicturesButNotTheWorldMap) {
  Touch(dir + "old.bmp");
  Touch(dir + "drawn.bmp");
  Picture(dir + "old.bmp", false);
  // The picture titled gWorldMapTitle is left out of the list. The other rows show file names
  // without their folder.
  Picture(dir + "world.bmp", true, gWorldMapTitle);
  Picture(dir + "drawn.bmp", true);
  Picture("Afbeelding3.bmp", false);
  frmSaveNet& f = Open();
  ASSERT_EQ(f.List1.ListCount(), 5);
  EXPECT_EQ(f.List1.List(2), "old.bmp");
  EXPECT_EQ(f.List1.List(3), "drawn.bmp");
  EXPECT_EQ(f.List1.List(4), "Afbeelding3.bmp");
  EXPECT_FALSE(Ticked(f, 2));
  EXPECT_TRUE(Ticked(f, 3));  // new, though its file exists
  EXPECT_TRUE(Ticked(f, 4));  // no file yet
  // SavePics runs parallel to the list, one slot per row, and the network's row 0 has no picture.
  EXPECT_EQ(f.SavePics().size(), 5u);
  EXPECT_EQ(f.SavePics()[0], nullptr);
  Screenshot(f, "frmSaveNet");
}

// A picture with a file is written straight to it, while one without a file is asked for a name
// first. The map and the network are written as well.
TEST_F(SaveNetTest, YesWritesMapPicturesThenTheNetwork) {
  Touch(dir + "drawn.bmp");
  FakePicture& drawn = Picture(dir + "drawn.bmp", true);
  FakePicture& fresh = Picture("Afbeelding2.bmp", false);
  picAnswer[&fresh] = dir + "pics.png";
  gUnits(1).name = FixedText("Written", kUnitNameLen);
  Touch(gNetFile);
  Touch(gMapFile);
  gMapUnsaved = -1;
  gBusy = 1;
  frmSaveNet& f = Open();
  f.Command1.SetValue(true);
  forms::DoEvents();
  EXPECT_EQ(gBusy, 1);
  EXPECT_GT(fs::file_size(gMapFile), 1u);  // overwritten without a question
  EXPECT_EQ(gMapUnsaved, 0);
  EXPECT_GT(fs::file_size(dir + "test.net"), 1u);
  EXPECT_EQ(log, (std::vector<std::string>{"write " + dir + "drawn.bmp", "ask Afbeelding2.bmp", "write " + dir + "pics.png"}));
  EXPECT_EQ(forms::FindForm("frmSaveNet"), nullptr);
  (void)drawn;
  // The network reads back with the change.
  InitNetwork(3, 12, 4);
  ASSERT_TRUE(OpenNetwork(dir + "test.net"));
  EXPECT_EQ(gUnits(1).name.substr(0, 7), "Written");
}

TEST_F(SaveNetTest, UntickedEntriesStayUnwritten) {
  Touch(dir + "drawn.bmp");
  Picture(dir + "drawn.bmp", true);
  gBusy = 1;
  frmSaveNet& f = Open();
  // With every row unticked, "Ja" writes nothing and the caller still carries on.
  for (int i = 0; i < f.List1.ListCount(); ++i) f.List1.SetSelected(i, false);
  f.Command1.SetValue(true);
  forms::DoEvents();
  EXPECT_EQ(gBusy, 1);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(fs::exists(gMapFile));
  EXPECT_FALSE(fs::exists(gNetFile));
}

// A network file with the csv extension is treated as unnamed: the save dialog proposes its base
// name and csv, and offers the csv filter first and NET second.
TEST_F(SaveNetTest, ANewNetworkIsNamedThroughTheSaveDialog) {
  gNetFile = dir + "net7.csv";
  Touch(gMapFile);
  answerFile = [this](const commondlg::Request&) { return std::optional<std::string>(dir + "named.net"); };
  gBusy = 1;
  Open().Command1.SetValue(true);
  forms::DoEvents();
  ASSERT_EQ(fileRequests.size(), 1u);
  EXPECT_EQ(fileRequests[0].kind, commondlg::Kind::Save);
  EXPECT_EQ(fileRequests[0].title, "Opslaan netwerken");
  EXPECT_EQ(fileRequests[0].proposedName, "net7");
  EXPECT_EQ(fileRequests[0].defaultExtension, "csv");
  ASSERT_EQ(fileRequests[0].filters.size(), 2u);
  EXPECT_EQ(fileRequests[0].filters[0].second, "*.csv");
  EXPECT_EQ(fileRequests[0].filters[1].first, "Netwerkbestand (NET)");
  EXPECT_TRUE(fs::exists(dir + "named.net"));
  EXPECT_EQ(gNetFile, dir + "named.net");  // as spelled, the recent-file list folds nothing
  EXPECT_EQ(gBusy, 1);
}

// The first picture gets a name; the second has none, which cancels, so the third is never asked
// and the network is not written.
TEST_F(SaveNetTest, CancellingAPictureStopsTheRestAndCancelsTheCaller) {
  FakePicture& first = Picture("Afbeelding1.bmp", true);
  FakePicture& second = Picture("Afbeelding2.bmp", true);
  FakePicture& third = Picture("Afbeelding3.bmp", true);
  picAnswer[&first] = dir + "one.bmp";
  (void)second;
  (void)third;
  // The map has no file yet, so its name comes from the file dialog and it is written first.
  answerFile = [this](const commondlg::Request&) { return std::optional<std::string>(dir + "map1.map"); };
  gBusy = 1;
  Open().Command1.SetValue(true);
  forms::DoEvents();
  EXPECT_EQ(gBusy, 0);
  EXPECT_TRUE(fs::exists(dir + "map1.map"));  // written before the cancel
  EXPECT_TRUE(fs::exists(dir + "one.bmp"));
  EXPECT_EQ(log, (std::vector<std::string>{"ask Afbeelding1.bmp", "write " + dir + "one.bmp", "ask Afbeelding2.bmp"}));
  EXPECT_FALSE(fs::exists(gNetFile));
}

// When a picture write fails, the caller is cancelled and nothing after it is written.
TEST_F(SaveNetTest, AFailedWriteCancelsWhatWasToFollow) {
  Touch(dir + "a.bmp");
  FakePicture& pic = Picture(dir + "a.bmp", true);
  failPic = &pic;
  Touch(gMapFile);
  gBusy = 1;
  Open().Command1.SetValue(true);
  forms::DoEvents();
  EXPECT_EQ(gBusy, 0);
  EXPECT_FALSE(fs::exists(gNetFile));  // nothing after the failure
  // A network that cannot be written (its folder is missing) cancels too.
  log.clear();
  failPic = nullptr;
  gNetFile = dir + "missing/folder/x.net";
  // A plain file sits where the folder should be, so writing the network fails.
  Touch(dir + "missing");  // a file where the folder should be
  gBusy = 1;
  Open().Command1.SetValue(true);
  forms::DoEvents();
  EXPECT_EQ(gBusy, 0);
}

TEST_F(SaveNetTest, NoCancelAndCloseBox) {
  gMapUnsaved = -1;
  struct Case {
    const char* how;
    int16_t busyAfter;
  };
  // "Neen" and the close box let the caller continue without saving, while "Annuleren" cancels it.
  // All three unload the form and write nothing.
  const Case cases[] = {{"Neen", 1}, {"close box", 1}, {"Annuleren", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    gBusy = 1;
    frmSaveNet& f = Open();
    f.Show();
    forms::DoEvents();
    const std::string how = c.how;
    if (how == "Neen")
      f.Command2.SetValue(true);
    else if (how == "Annuleren")
      f.Command3.SetValue(true);
    else
      f.Window()->close();
    forms::DoEvents();
    EXPECT_EQ(gBusy, c.busyAfter);
    EXPECT_EQ(forms::FindForm("frmSaveNet"), nullptr);
    EXPECT_FALSE(fs::exists(gNetFile));
    EXPECT_FALSE(fs::exists(gMapFile));
  }
  // From the menu (gBusy 0) both just close.
  gBusy = 0;
  // With gBusy already 0 there is nothing to cancel, so "Annuleren" just closes.
  Open().Command3.SetValue(true);
  EXPECT_EQ(gBusy, 0);
}

// Command3 is the Cancel button, so Escape in the list cancels the caller the same way "Annuleren"
// does.
TEST_F(SaveNetTest, ShownModallyWithEscapeAsCancel) {
  bool shown = false;
  QTimer::singleShot(0, [&] {
    forms::Form* f = forms::FindForm("frmSaveNet");
    if (!f) return;
    shown = f->Visible();
    PressKey(static_cast<frmSaveNet*>(f)->List1.Widget(), Qt::Key_Escape);
  });
  gBusy = 1;
  ShowSaveNetDialog();
  EXPECT_TRUE(shown);
  EXPECT_EQ(gBusy, 0);
  EXPECT_EQ(forms::FindForm("frmSaveNet"), nullptr);
}

}  // namespace

namespace {
// "Ja" in the modal dialog writes the network, keeps the caller going and unloads the form.
TEST_F(SaveNetTest, ShownModallyYesWritesAndCloses) {
  Touch(gNetFile);
  Touch(gMapFile);
  QTimer::singleShot(0, [&] {
    auto* f = static_cast<frmSaveNet*>(forms::FindForm("frmSaveNet"));
    if (f) f->Command1.SetValue(true);
  });
  gBusy = 1;
  ShowSaveNetDialog();
  EXPECT_EQ(gBusy, 1);
  EXPECT_GT(fs::file_size(dir + "test.net"), 1u);
  EXPECT_EQ(forms::FindForm("frmSaveNet"), nullptr);
}
}  // namespace
