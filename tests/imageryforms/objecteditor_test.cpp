// The object editor offscreen: new tracks and label sets, rows added by
// presses on a map picture (putWaypoint), the header rows the editor never
// removes, the fields that rebuild rows, opening, saving and the KML import,
// and an object built by clicks that is saved, opened again and drawn.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/calcbind.h"
#include "core/forms/dialogs.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/temp_dir.h"
#include "core/trackfile.h"
#include "core/ui.h"
#include "forms/forms.h"
#include "imagery/forms/frmObject.h"
#include "imagery/objectfiles.h"
#include "mainwin/commands.h"
#include "mainwin/forms/objectwiring.h"
#include "mainwin/forms/seams.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/appdirs.h"
#include "platform/seams.h"
#include "platform/vbnum.h"
#include "qt_app.h"
#include "picture_window_seams.h"
#include "render/forms/mapdraw.h"
#include "render/objects.h"
#include "srtm_map.h"
#include "terrain/grid.h"
#include "terrain/pointreaders.h"

namespace fs = std::filesystem;
using imagery::ObjectKind;

namespace {

constexpr int32_t Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ObjectEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    windows_.emplace(SetPictureWindowSeams, PicWindowSeams());
    PictureFormsSeams ps;
    ps.showPngOptions = [] {};
    ps.askKeep = [](const std::string&) { gKeepChoice = 3; };
    ps.activeChild = [this]() -> forms::Form* { return active_; };
    pictureForms_.emplace(SetPictureFormsSeams, ps);
    mainSeams_.emplace(mainwin::SetMainWindowSeams, mainwin::MainWindowSeams{});
    UiSeams ui = CurrentUiSeams();
    ui.msgBox = [this](const std::string& text, int style, const std::string&) {
      messages_.push_back(text);
      return (style & 0xF) == vbYesNo ? answer_ : vbOK;
    };
    ui_.emplace(SetUiSeams, ui);
    commondlg::DialogSeams ds;
    ds.answer = [this](const commondlg::Request& r) -> std::optional<commondlg::Answer> {
      requests_.push_back(r);
      if (r.kind == commondlg::Kind::Color) return commondlg::Answer{"", colour_};
      if (path_.empty()) return std::nullopt;
      return commondlg::Answer{path_};
    };
    dialogs_.emplace(commondlg::SetDialogSeams, ds);
    WireObjectEditor();
    appdirs::SetProgramFolder(dir_.path());
    fs::create_directories(dir_.path() + "/object");
    gTempFolder = dir_.path() + "/";
    gObjectDrive = "C";
    gObjectEdit = false;
    gObjectEdit2 = ObjectKind::Track;
    gBusy = 0;
    gPic = nullptr;
  }
  void TearDown() override {
    answer_ = vbYes;
    if (forms::Form* f = forms::FindForm("frmObject")) f->Unload();
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
    gPic = nullptr;
    gObjectEdit = false;
    appdirs::SetProgramFolder("");
    gTempFolder.clear();
    ResetTaskState();
  }

  frmObject& Editor() {
    frmObject& e = forms::Default<frmObject>();
    e.Show();
    return e;
  }
  // A 200 x 100 map picture over 4..6 E, 51..52 N.
  frmPic* MapWindow() {
    frmPic* w = PaperMapWindow();
    active_ = w;
    return w;
  }
  static std::vector<std::string> Rows(const frmObject& e) {
    std::vector<std::string> rows;
    for (int i = 0; i < e.List1.ListCount(); ++i) rows.push_back(e.List1.List(i));
    return rows;
  }
  static std::vector<int> SelectedRows(const frmObject& e) {
    std::vector<int> rows;
    for (int i = 0; i < e.List1.ListCount(); ++i)
      if (e.List1.Selected(i)) rows.push_back(i);
    return rows;
  }
  static void Select(frmObject& e, std::initializer_list<int> rows) {
    for (int i = 0; i < e.List1.ListCount(); ++i) e.List1.SetSelected(i, false);
    for (int r : rows) {
      e.List1.SetListIndex(r);
      e.List1.SetSelected(r, true);
    }
  }
  // A click on row r of the list, as the user selects a row.
  static void ClickRow(frmObject& e, int r) {
    auto* list = static_cast<QListWidget*>(e.List1.Widget());
    list->scrollToItem(list->item(r));
    const QPoint at = list->visualItemRect(list->item(r)).center();
    const QPoint global = list->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &release);
    forms::DoEvents();
  }
  // The text of a box selected whole and text (digits, "." and "-") typed
  // over it key by key.
  static void Type(forms::TextBox& box, const std::string& text) {
    QWidget* w = box.Widget();
    w->setFocus();
    box.SetSelStart(0);
    box.SetSelLength(static_cast<int>(box.Text().size()));
    for (const char c : text) {
      const auto key = static_cast<Qt::Key>(c);  // the key of a digit, "." or "-" is its character
      QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(c)));
      QApplication::sendEvent(w, &down);
      QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(QChar(c)));
      QApplication::sendEvent(w, &up);
    }
    forms::DoEvents();
  }
  static void Screenshot(forms::Form& f, const std::string& name) {
    if (const char* dir = std::getenv("KSV_SCREENSHOT_DIR")) {
      forms::DoEvents();
      f.Window()->grab().save(QString::fromStdString(std::string(dir) + "/" + name));
    }
  }

  TempDir dir_;
  forms::Form* active_ = nullptr;
  int answer_ = vbYes;
  int32_t colour_ = 0;
  std::string path_;
  std::vector<std::string> messages_;
  std::vector<commondlg::Request> requests_;
  std::optional<ksv::SeamGuard<PictureWindowSeams>> windows_;
  std::optional<ksv::SeamGuard<PictureFormsSeams>> pictureForms_;
  std::optional<ksv::SeamGuard<mainwin::MainWindowSeams>> mainSeams_;
  std::optional<ksv::SeamGuard<UiSeams>> ui_;
  std::optional<ksv::SeamGuard<commondlg::DialogSeams>> dialogs_;
};

TEST_F(ObjectEditor, OpensEmptyAndNewLinesStartsAddingAtOnce) {
  frmObject& e = Editor();
  EXPECT_EQ(e.List1.ListCount(), 0);
  EXPECT_EQ(e.Label1.Caption(), "-");
  EXPECT_FALSE(e.mnuSave.Enabled());
  EXPECT_FALSE(e.Command3.Visible());
  EXPECT_EQ(e.ObjFile(), dir_.path() + "/object/");  // the drive letter stands for the object folder
  Screenshot(e, "object_editor_empty.png");
  e.mnuLine_Click();
  EXPECT_EQ(e.List1.ListCount(), 6);
  EXPECT_EQ(e.List1.List(0), "OziExplorer Track Point File Version 2.1");
  EXPECT_EQ(e.List1.List(4).rfind("0,1,0,", 0), 0u);
  EXPECT_TRUE(gObjectEdit);
  EXPECT_TRUE(e.Metric);
  EXPECT_EQ(e.ObjFile(), dir_.path() + "/object/L1X-line00.plt");
  EXPECT_EQ(e.Label1.Caption(), "L1X-line00.plt\r\n0 invoegingen");
  EXPECT_EQ(e.Command3.Caption(), "Stop toevoegen");
  EXPECT_TRUE(e.Command3.Visible());
  EXPECT_FALSE(e.Command4.Visible());
  EXPECT_TRUE(e.mnuSave.Enabled());
  EXPECT_TRUE(CurrentPictureFormsSeams().objectEditing());
  EXPECT_TRUE(mainwin::CurrentMainWindowSeams().objectEditing());
  // A folder setting that names a folder is the start folder.
  gObjectDrive = dir_.path() + "/elsewhere";
  fs::create_directories(gObjectDrive);
  e.mnuLabel_Click();
  EXPECT_EQ(e.ObjFile(), dir_.path() + "/elsewhere/labels.dat");
  EXPECT_EQ(Rows(e), std::vector<std::string>{"Kestavo Labels"});
}

TEST_F(ObjectEditor, TheMainWindowsCommandShowsItAndEnterOnAPictureAddsARow) {
  const mainwin::CommandHandler command = mainwin::FindCommand("mnuObject");
  ASSERT_TRUE(command);
  command();
  forms::Form* shown = forms::FindForm("frmObject");
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->Visible());
  frmObject& e = forms::Default<frmObject>();
  frmPic* w = MapWindow();
  int key = forms::vbKeyReturn;
  w->Form_KeyDown(key, 0);  // adding is off: nothing
  EXPECT_EQ(e.List1.ListCount(), 0);
  e.mnuLine_Click();
  key = forms::vbKeyReturn;
  w->Form_KeyDown(key, 0);
  EXPECT_EQ(e.List1.ListCount(), 7);
  e.Command3_Click();  // adding off again
  EXPECT_EQ(e.Command3.Caption(), "Start toevoegen");
  w->Picture1_MouseDown(1, 0, 50, 50);
  EXPECT_EQ(e.List1.ListCount(), 7);
}

TEST_F(ObjectEditor, PutWaypointInsertsAfterTheSelectedRow) {
  frmObject& e = Editor();
  e.mnuLabel_Click();
  for (const char* row : {"FF00,1.00000,2.00000,Town,3,FFFFFF", "b", "c", "d"}) e.List1.AddItem(row);
  ASSERT_EQ(e.List1.ListCount(), 5);
  // Selecting a row moves the map cursor to it; the press puts it back.
  const auto put = [] {
    gCursorLat = 52.1f;
    gCursorLon = 5.1f;
    PutWaypoint();
  };
  Select(e, {2});
  put();
  ASSERT_EQ(e.List1.ListCount(), 6);
  EXPECT_EQ(e.List1.List(3), "FF00,52.10000,5.10000,Town,3,FFFFFF");  // the template's colour and text
  EXPECT_EQ(e.List1.List(4), "c");
  EXPECT_EQ(e.List1.List(5), "d");
  EXPECT_EQ(SelectedRows(e), std::vector<int>{3});
  EXPECT_EQ(e.List1.ListIndex(), 3);
  // The last row selected, or none: at the end.
  Select(e, {5});
  put();
  EXPECT_EQ(e.List1.ListCount(), 7);
  EXPECT_EQ(SelectedRows(e), std::vector<int>{6});
  Select(e, {});
  put();
  EXPECT_EQ(e.List1.ListCount(), 8);
  EXPECT_EQ(e.List1.ListIndex(), 7);
  // Two rows selected: nothing.
  Select(e, {1, 2});
  put();
  EXPECT_EQ(e.List1.ListCount(), 8);
  // A minimised editor: nothing.
  Select(e, {});
  e.SetWindowState(forms::vbMinimized);
  put();
  EXPECT_EQ(e.List1.ListCount(), 8);
  EXPECT_TRUE(CurrentPictureFormsSeams().objectEditorMinimised());
  e.SetWindowState(forms::vbNormal);
  // An empty label set: red, no text, position 0, no box.
  e.mnuLabel_Click();
  put();
  EXPECT_EQ(e.List1.List(1), "FF,52.10000,5.10000,,0,-1");
}

// A flat map at 100 m held around 52.1 N 5.1 E, or the blank grid of a
// network whose map was not found (no map held); put back afterwards.
class HeldMap {
 public:
  explicit HeldMap(bool held) : map_(gMap), corners_(gMapCorners), grid_(gElevGrid) {
    gElevGrid.Redim(21, 21, held ? 100 : 0);
    gMap = MapRecord{};
    gMap.lon = 5.1f;
    gMap.lat = 52.1f;
    gMap.sizeKm = 10;
    gMapCorners = MapCorners{};
    if (held) ComputeMapCorners(gMap);
  }
  ~HeldMap() {
    gMap = map_;
    gMapCorners = corners_;
    gElevGrid.swap(grid_);
  }

 private:
  MapRecord map_;
  MapCorners corners_;
  ElevGrid grid_;
};

TEST_F(ObjectEditor, TrackVerticesCarryTheSeriesCodeAndTheUnit) {
  const HeldMap map(true);
  frmObject& e = Editor();
  e.mnuLine_Click();
  gCursorLat = 52.1f;
  gCursorLon = 5.1f;
  e.Command6_Click();
  PutWaypoint();
  PutWaypoint();
  EXPECT_EQ(e.List1.List(6), "52.10000,5.10000,1,100");
  EXPECT_EQ(e.List1.List(7), "52.10000,5.10000,0,100");
  EXPECT_FALSE(e.wsns);
  e.Metric = false;
  PutWaypoint();
  EXPECT_EQ(e.List1.List(8), "52.10000,5.10000,0,328");
}

// With no map held the cursor has no ground height: the track point gets
// none (the track's -777), in metres and in feet alike, never a made-up 0;
// a label takes no height at all.
TEST_F(ObjectEditor, AVertexWithoutMapHasNoAltitude) {
  const HeldMap blank(false);
  const int16_t srtmUse = gSrtmUse;
  gSrtmUse = 0;
  frmObject& e = Editor();
  e.mnuLine_Click();
  gCursorLat = 52.1f;
  gCursorLon = 5.1f;
  ASSERT_FALSE(CursorElevation());
  e.Command6_Click();
  PutWaypoint();
  e.Metric = false;
  PutWaypoint();
  EXPECT_EQ(e.List1.List(6), "52.10000,5.10000,1,-777");
  EXPECT_EQ(e.List1.List(7), "52.10000,5.10000,0,-777");
  gSrtmUse = srtmUse;
}

TEST_F(ObjectEditor, HeaderRowsStayAndTheDeleteButtonFollowsTheCurrentRow) {
  frmObject& e = Editor();
  e.mnuLine_Click();
  for (const char* row : {"1,1,1,0", "2,2,0,0", "3,3,1,0", "4,4,0,0"}) e.List1.AddItem(row);
  e.updatefile();
  Select(e, {1, 3});
  EXPECT_FALSE(e.Command4.Visible());
  EXPECT_FALSE(e.Text1[0].Visible());
  Select(e, {2, 7, 6});  // the current row a data row: delete shows, fields hide
  EXPECT_TRUE(e.Command4.Visible());
  EXPECT_FALSE(e.Text1[0].Visible());
  e.Command4_Click();
  EXPECT_EQ(e.List1.ListCount(), 8);
  EXPECT_EQ(e.List1.List(2), "Altitude is in metre");
  EXPECT_EQ(e.List1.List(6), "3,3,1,0");
  EXPECT_EQ(e.Label1.Caption(), "L1X-line00.plt\r\n2 invoegingen");
  // The next series from a header row starts at row 6; after the last none.
  Select(e, {2});
  e.Command5_Click();
  EXPECT_EQ(e.List1.ListIndex(), 6);
  EXPECT_EQ(SelectedRows(e), std::vector<int>{6});
  EXPECT_EQ(e.Frame1.Caption(), "Lijnen #1");
  e.Command5_Click();
  EXPECT_EQ(e.List1.ListIndex(), -1);
  EXPECT_TRUE(SelectedRows(e).empty());
}

TEST_F(ObjectEditor, FieldsRebuildTheRowClampedAndTheStyleRow) {
  frmObject& e = Editor();
  e.mnuLine_Click();
  e.List1.AddItem("52.10000,5.10000,0,12");
  e.updatefile();
  Select(e, {6});
  EXPECT_EQ(e.Text1[3].Text(), "12");
  e.Text1[0].SetText("95");
  EXPECT_EQ(e.List1.List(6), "90.00000,5.10000,0,12");
  EXPECT_EQ(e.Text1[0].ForeColor(), 255);
  e.Text2.SetText("12");
  EXPECT_EQ(imagery::GetField(e.List1.List(4), 2), "9");
  colour_ = Rgb(255, 0, 0);
  e.Command1_Click();
  EXPECT_EQ(imagery::GetField(e.List1.List(4), 3), "255");
  // The style row changes only while its first field is "0".
  e.List1.SetList(4, "1,2,3,x");
  e.Text2.SetText("5");
  EXPECT_EQ(e.List1.List(4), "1,2,3,x");
  // Labels: a comma of the text becomes a point.
  e.mnuLabel_Click();
  PutWaypoint();
  Select(e, {1});
  e.Text1[2].SetText("Rome, Italy");
  EXPECT_EQ(imagery::GetField(e.List1.List(1), 4), "Rome. Italy");
  e.Option1[2].SetValue(true);
  EXPECT_EQ(imagery::GetField(e.List1.List(1), 5), "2");
  EXPECT_TRUE(e.Frame2.Visible());
  EXPECT_EQ(e.Frame1.Caption(), "Labels #1");
}

// A point east of 180 opened from a track: its height typed in the editor
// leaves its longitude as the file has it, in the row and in the saved file,
// which reads back at 180.12 (the longitude field takes what every track
// reader takes, so the untouched 180.12 is not out of range either).
TEST_F(ObjectEditor, APointEastOf180KeepsItsLongitudeWhenItsHeightIsTyped) {
  dir_.write("L1oost.plt", "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in metre\r\nReserved 3\r\n"
                           "0,2,255,oost,0,0,2,8421376\r\n1\r\n45.12,180.12,0,10\r\n");
  path_ = dir_.file("L1oost.plt");
  frmObject& e = Editor();
  e.mnuLoad_Click();
  ClickRow(e, 6);
  ASSERT_EQ(SelectedRows(e), std::vector<int>{6});
  EXPECT_EQ(e.Text1[1].Text(), "180.12");
  Type(e.Text1[3], "11");
  EXPECT_EQ(e.Text1[3].Text(), "11");
  EXPECT_EQ(e.List1.List(6), "45.12,180.12,0,11");
  EXPECT_EQ(e.Text1[1].ForeColor(), 0);
  e.mnuSave_Click();
  ASSERT_TRUE(messages_.empty()) << messages_.front();
  EXPECT_NE(Bytes(path_).find("\r\n45.12,180.12,0,11\r\n"), std::string::npos) << Bytes(path_);
  trackfile::Reader saved;
  ASSERT_TRUE(saved.Open(path_));
  const std::vector<trackfile::Point> points = saved.Points();
  ASSERT_EQ(points.size(), 1u);
  EXPECT_DOUBLE_EQ(points[0].lon, 180.12);
  EXPECT_DOUBLE_EQ(points[0].height.value_or(0), 11);
}

// Points beyond 180 either way (and a label beyond it) with each field
// edited in turn: the row keeps every field the user did not edit as the
// file has it, also one that is no number the field would write (a
// longitude of another form, an empty altitude); a longitude typed within
// 360 either way is written as typed, one beyond turns the box red and
// becomes its bound, as one beyond 180 did before. The saved file holds the
// row.
TEST_F(ObjectEditor, ARowKeepsTheFieldsTheUserDidNotEdit) {
  const std::string track = "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in metre\r\nReserved 3\r\n"
                            "0,2,255,rond,0,0,2,8421376\r\n4\r\n"
                            "45.12,-180.5,0,10\r\n45.12,359.9,0,10\r\n45.12,-359.9,0,10\r\n45.123456,359.123456,1,\r\n";
  const std::string labels = "Kestavo Labels\r\nFF,45.12,180.12,Haven,0,-1\r\n";
  const struct {
    const char* file;
    int row;
    int box;  // 0 latitude, 1 longitude, 2 code or the label's text, 3 altitude
    const char* typed;
    std::string after;
    bool red;
  } cases[] = {
      {"L1rond.plt", 6, 0, "46.5", "46.50000,-180.5,0,10", false},
      {"L1rond.plt", 6, 1, "-180.25", "45.12,-180.25000,0,10", false},
      {"L1rond.plt", 6, 2, "1", "45.12,-180.5,1,10", false},
      {"L1rond.plt", 6, 3, "11", "45.12,-180.5,0,11", false},
      {"L1rond.plt", 7, 0, "-46", "-46.00000,359.9,0,10", false},
      {"L1rond.plt", 7, 1, "359.95", "45.12,359.95000,0,10", false},
      {"L1rond.plt", 7, 2, "1", "45.12,359.9,1,10", false},
      {"L1rond.plt", 7, 3, "11", "45.12,359.9,0,11", false},
      {"L1rond.plt", 8, 0, "44", "44.00000,-359.9,0,10", false},
      {"L1rond.plt", 8, 1, "-400", "45.12,-360.00000,0,10", true},
      {"L1rond.plt", 8, 2, "1", "45.12,-359.9,1,10", false},
      {"L1rond.plt", 8, 3, "11", "45.12,-359.9,0,11", false},
      {"L1rond.plt", 9, 2, "0", "45.123456,359.123456,0,", false},
      {"L1rond.plt", 9, 3, "12", "45.123456,359.123456,1,12", false},
      {"haven.dat", 1, 2, "Kaai", "FF,45.12,180.12,Kaai,0,-1", false},
  };
  dir_.write("L1rond.plt", track);
  dir_.write("haven.dat", labels);
  frmObject& e = Editor();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " row " + std::to_string(c.row) + " box " + std::to_string(c.box));
    path_ = dir_.file(c.file);
    e.mnuLoad_Click();
    const std::vector<std::string> rows = Rows(e);
    ClickRow(e, c.row);
    Type(e.Text1[c.box], c.typed);
    std::vector<std::string> expected = rows;
    expected[static_cast<size_t>(c.row)] = c.after;
    EXPECT_EQ(Rows(e), expected);
    EXPECT_EQ(e.Text1[c.box].ForeColor() == 255, c.red);
    if (c.box != 1) {
      EXPECT_EQ(e.Text1[1].ForeColor(), 0);  // a longitude the file holds is within the range
    }
    path_ = dir_.file("saved.txt");
    e.mnuSave_Click();
    ASSERT_TRUE(messages_.empty()) << messages_.front();
    EXPECT_NE(Bytes(e.ObjFile()).find("\r\n" + c.after + "\r\n"), std::string::npos);
  }
}

TEST_F(ObjectEditor, NoToTheCloseQuestionKeepsTheWindowWithAddingOff) {
  frmObject& e = Editor();
  e.mnuLine_Click();
  answer_ = vbNo;
  e.mnuExit_Click();
  ASSERT_NE(forms::FindForm("frmObject"), nullptr);
  EXPECT_FALSE(gObjectEdit);
  EXPECT_EQ(e.Command3.Caption(), "Start toevoegen");
  EXPECT_EQ(messages_.back(), "Sluit object editor");
}

TEST_F(ObjectEditor, OpenReadsTracksLabelsAndKml) {
  frmObject& e = Editor();
  // A track in feet.
  path_ = std::string(KSV_TEST_DATA) + "/ozi/20070813_short.plt";
  e.mnuLoad_Click();
  ASSERT_EQ(requests_.back().kind, commondlg::Kind::Open);
  EXPECT_EQ(requests_.back().title, "Laden objectbestand");
  EXPECT_EQ(e.List1.ListCount(), 50);
  EXPECT_FALSE(e.Metric);
  EXPECT_FALSE(gObjectEdit);
  EXPECT_EQ(e.Label2[3].Caption(), "Hoogte(')");
  EXPECT_EQ(e.List1.ListIndex(), 6);
  EXPECT_EQ(e.Text1[3].Text(), "1258.8");
  EXPECT_EQ(e.Label1.Caption(), "20070813_short.plt\r\n44 invoegingen");
  EXPECT_EQ(gObjectDrive, std::string(KSV_TEST_DATA) + "/ozi/");
  // A file that is not there: an empty list, no message.
  for (const char* missing : {"none.plt", "none.kml", "none.dat"}) {
    path_ = dir_.file(missing);
    e.mnuLoad_Click();
    EXPECT_EQ(e.List1.ListCount(), 0) << missing;
    EXPECT_TRUE(messages_.empty()) << missing;
  }
  // A label file without its header is refused without a word.
  dir_.write("bad.dat", "FF,1,2,x\r\n");
  path_ = dir_.file("bad.dat");
  messages_.clear();
  e.mnuLoad_Click();
  EXPECT_EQ(e.List1.ListCount(), 0);
  EXPECT_EQ(e.ObjFile(), "");
  EXPECT_TRUE(messages_.empty());
  // Too many lines: what was read stays, and the message names the limit.
  std::string many = "Kestavo Labels\r\n";
  for (int i = 0; i < imagery::kObjectFileMaxLines + 2; ++i) many += "FF,1,2,x,0,-1\r\n";
  dir_.write("many.dat", many);
  path_ = dir_.file("many.dat");
  e.mnuLoad_Click();
  EXPECT_EQ(e.List1.ListCount(), imagery::kObjectFileMaxLines);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("32768"), std::string::npos);
  EXPECT_EQ(gObjectEdit2, ObjectKind::Labels);
  // A KML file becomes a new track named after it; nothing is written.
  dir_.write("route.kml", "<kml><coordinates>5.1,52.1,0 5.2,52.2,10</coordinates></kml>");
  path_ = dir_.file("route.kml");
  e.mnuLoad_Click();
  EXPECT_EQ(gObjectEdit2, ObjectKind::Track);
  EXPECT_EQ(e.ObjFile(), dir_.file("route.plt"));
  EXPECT_FALSE(fs::exists(dir_.file("route.plt")));
  ASSERT_EQ(e.List1.ListCount(), 8);
  EXPECT_EQ(e.List1.List(5), "2");
  EXPECT_EQ(e.List1.List(7), "52.2,5.2,0,10");
  // A KML file with more points than a track holds: the first ones, and the
  // message names the limit.
  std::string kml = "<kml><coordinates>";
  for (size_t i = 0; i <= imagery::kKmlMaxPoints; ++i) kml += "5.1,52.1,1 ";
  dir_.write("many.kml", kml + "</coordinates></kml>");
  path_ = dir_.file("many.kml");
  messages_.clear();
  e.mnuLoad_Click();
  EXPECT_EQ(e.List1.ListCount(), imagery::kObjectFileMaxLines);
  EXPECT_EQ(e.List1.List(5), std::to_string(imagery::kKmlMaxPoints));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], imagery::KmlTooManyPointsText(path_));
  Screenshot(e, "object_editor_kml_limit.png");
  // A line longer than the reader takes: the rows before it, and the message
  // names the file and the line.
  dir_.write("long.dat", "Kestavo Labels\r\nFF,1,2,x,0,-1\r\n" + std::string(kMaxTextLineBytes + 1, 'x'));
  path_ = dir_.file("long.dat");
  messages_.clear();
  e.mnuLoad_Click();
  EXPECT_EQ(e.List1.ListCount(), 2);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], LineTooLongText(path_, 3, kMaxTextLineBytes));
}

// A track of 40 points whose count line says 3, written with CR CR LF line
// ends (a file converted twice) and with one line ended by a CR alone among
// CR LF: the editor opens every point without a word, and "Tekenen" draws
// the track to its last point.
TEST_F(ObjectEditor, TracksOfAnyLineEndsOpenWholeAndDrawToTheirEnd) {
  frmPic* w = MapWindow();
  frmObject& e = Editor();
  for (const char* end : {"\r\r\n", "mixed"}) {
    SCOPED_TRACE(end);
    const std::string n = std::string(end) == "mixed" ? "\r\n" : end;
    std::string track = "OziExplorer Track Point File Version 2.1" + n + "WGS 84" + n + "Altitude is in Feet" + n +
                        "Reserved 3" + n + "0,3,255,veertig,0,0,2,8421376" + n + "3" + n;
    for (int i = 0; i < 40; ++i)
      track += "51.50000," + imagery::FixNbr(4.1f + 0.045f * static_cast<float>(i)) + ",0,-777" +
               (i == 20 && std::string(end) == "mixed" ? "\r" : n);
    dir_.write("L1ozi40.plt", track);
    path_ = dir_.file("L1ozi40.plt");
    messages_.clear();
    e.mnuLoad_Click();
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    ASSERT_EQ(e.List1.ListCount(), 46);
    EXPECT_EQ(e.List1.List(45), "51.50000,5.85500,0,-777");
    e.mnuDraw_Click();
    const QImage img = w->Picture1.Image();
    // The last stretch, near 5.8 E, is drawn.
    EXPECT_EQ(img.pixel(179, 50) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);
  }
}

TEST_F(ObjectEditor, AFailedSaveIsReportedAndTheOldFileStays) {
  frmObject& e = Editor();
  e.mnuLine_Click();
  fs::create_directories(dir_.file("taken.plt/inside"));
  path_ = dir_.file("taken.plt");
  e.mnuSave_Click();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("taken.plt"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(dir_.file("taken.plt/inside")));
}

TEST_F(ObjectEditor, ATrackBuiltByClicksIsSavedOpenedAgainAndDrawn) {
  frmPic* w = MapWindow();
  frmObject& e = Editor();
  e.mnuLine_Click();
  colour_ = Rgb(255, 0, 0);
  e.Command1_Click();
  e.Text2.SetText("3");
  // Three presses on the map, a new series, two more.
  const int xs[] = {20, 100, 180, 40, 160}, ys[] = {20, 80, 20, 60, 60};
  for (int i = 0; i < 5; ++i) {
    if (i == 3) e.Command6_Click();
    w->Picture1_MouseDown(1, 0, xs[i], ys[i]);
    w->Picture1_MouseUp(1, 0, xs[i], ys[i]);
  }
  ASSERT_EQ(e.List1.ListCount(), 11);
  EXPECT_EQ(imagery::GetField(e.List1.List(9), 3), "1");
  EXPECT_EQ(imagery::GetField(e.List1.List(10), 3), "0");
  EXPECT_NEAR(vb::Val(imagery::GetField(e.List1.List(6), 2)), 4 + 20.0 / 199 * 2, 1e-4);
  // Saved into the object folder under its proposed name.
  path_ = e.ObjFile();
  e.mnuSave_Click();
  ASSERT_TRUE(messages_.empty()) << messages_.front();
  const std::string saved = Bytes(path_);
  EXPECT_NE(saved.find("\r\n0,3,255,"), std::string::npos);
  EXPECT_NE(saved.find("\r\n5\r\n"), std::string::npos);
  EXPECT_EQ(e.Label1.Caption(), "L1X-line00.plt\r\n5 invoegingen");
  // Opened again: the same rows, adding off.
  const std::vector<std::string> rows = Rows(e);
  e.mnuLine_Click();
  e.mnuLoad_Click();
  std::vector<std::string> again = Rows(e);
  ASSERT_EQ(again.size(), rows.size());
  again[5] = rows[5];  // the count row is recomputed on saving
  EXPECT_EQ(again, rows);
  EXPECT_FALSE(gObjectEdit);
  // Drawn on the map picture: a red line of width 3, the vertices marked.
  e.Check2.SetValue(forms::vbChecked);
  e.mnuDraw_Click();
  EXPECT_EQ(gBusy, 0);
  const QImage img = w->Picture1.Image();
  const QRgb red = qRgb(255, 0, 0) & 0xFFFFFF;
  EXPECT_GT(CountColour(img, Rgb(255, 0, 0)), 600);  // three pixels wide, also with the vertices marked
  EXPECT_EQ(img.pixel(60, 50) & 0xFFFFFF, red);   // on the first segment
  EXPECT_EQ(img.pixel(100, 60) & 0xFFFFFF, red);  // on the second series
  EXPECT_NE(img.pixel(110, 40) & 0xFFFFFF, red);  // no line across the series break
  for (const auto& entry : fs::directory_iterator(dir_.path()))
    EXPECT_EQ(entry.path().filename().string().rfind("kstmp", 0), std::string::npos) << entry.path();
  if (const char* dir = std::getenv("KSV_SCREENSHOT_DIR")) img.save(QString::fromStdString(std::string(dir) + "/object_track_drawn.png"));
  Screenshot(e, "object_editor_track.png");
}

TEST_F(ObjectEditor, LabelsBuiltByClicksAreSavedOpenedAgainAndDrawn) {
  frmPic* w = MapWindow();
  frmObject& e = Editor();
  e.mnuLabel_Click();
  w->Picture1_MouseDown(1, 0, 30, 30);
  ASSERT_EQ(e.List1.ListCount(), 2);
  // The first label: blue text on a yellow box, placed upper right.
  colour_ = Rgb(0, 0, 255);
  e.Command1_Click();
  colour_ = Rgb(255, 255, 0);
  e.Command2_Click();
  e.Text1[2].SetText("Haven, oost");
  e.Option1[1].SetValue(true);
  EXPECT_EQ(e.List1.List(1).substr(0, 3), "FF0");
  EXPECT_EQ(imagery::GetField(e.List1.List(1), 4), "Haven. oost");
  EXPECT_EQ(imagery::GetField(e.List1.List(1), 6), "FFFF");
  // The next press takes the first label's colour, text and box.
  w->Picture1_MouseDown(1, 0, 120, 70);
  ASSERT_EQ(e.List1.ListCount(), 3);
  EXPECT_EQ(imagery::GetField(e.List1.List(2), 4), "Haven. oost");
  path_ = dir_.file("object/haven.dat");
  e.mnuSave_Click();
  ASSERT_TRUE(messages_.empty()) << messages_.front();
  EXPECT_EQ(gObjectDrive, dir_.path() + "/object/");
  e.mnuLine_Click();
  e.mnuLoad_Click();
  EXPECT_EQ(gObjectEdit2, ObjectKind::Labels);
  ASSERT_EQ(e.List1.ListCount(), 3);
  EXPECT_EQ(e.List1.ListIndex(), 1);
  EXPECT_TRUE(e.Frame2.Visible());
  EXPECT_TRUE(e.Option1[1].Value());
  Screenshot(e, "object_editor_labels.png");
  e.mnuDraw_Click();
  const QImage img = w->Picture1.Image();
  EXPECT_GT(CountColour(img, Rgb(255, 255, 0)), 100);  // two boxes
  EXPECT_GT(CountColour(img, Rgb(0, 0, 255)), 20);     // crosses and texts
  if (const char* dir = std::getenv("KSV_SCREENSHOT_DIR"))
    img.save(QString::fromStdString(std::string(dir) + "/object_labels_drawn.png"));
}

// --- On a real map -------------------------------------------------------------------

TEST_F(ObjectEditor, OnAnSrtmMapVerticesAndKmlPointsTakeTheTerrainHeight) {
  ::setenv("KSV_REGISTRY", dir_.file("registry.ini").c_str(), 1);
  ::setenv("KSV_CALC_LIB", KSV_BIN_DIR "/libksvcalc32.so", 1);
  ksvcalc::ResetCalcBinding();
  const bool landCover = gUseLandCover;
  gUseLandCover = false;
  gDrawObject = false;
  gStratLegend = 0;
  gPicBuilding = false;
  ASSERT_TRUE(rendertest::BuildSrtmTestMap(dir_.path(), -114.3f, 38.98f, 40, 400));
  gMap.Mapmode = 5;
  ASSERT_TRUE(DrawMapPicture(nullptr));
  frmPic& w = *gPic;
  active_ = &w;
  frmObject& e = Editor();
  e.mnuLine_Click();
  colour_ = Rgb(255, 0, 255);
  e.Command1_Click();
  e.Text2.SetText("2");
  // A walk up Wheeler Peak in presses: every vertex takes the ground height.
  const int xs[] = {60, 130, 200, 250, 300}, ys[] = {320, 260, 230, 200, 190};
  for (int i = 0; i < 5; ++i) w.Picture1_MouseDown(1, 0, xs[i], ys[i]);
  ASSERT_EQ(e.List1.ListCount(), 11);
  for (int r = 6; r < 11; ++r) {
    const double alt = vb::Val(imagery::GetField(e.List1.List(r), 4));
    EXPECT_GT(alt, 1500) << e.List1.List(r);
    EXPECT_LT(alt, 4000) << e.List1.List(r);
  }
  path_ = dir_.file("object/L1X-wheeler.plt");
  e.mnuSave_Click();
  ASSERT_TRUE(messages_.empty()) << messages_.front();
  e.mnuLabel_Click();
  e.mnuLoad_Click();
  ASSERT_EQ(e.List1.ListCount(), 11);
  e.Check2.SetValue(forms::vbChecked);
  e.mnuDraw_Click();
  EXPECT_GT(CountColour(w.Picture1.Image(), Rgb(255, 0, 255)), 400);
  if (const char* dir = std::getenv("KSV_SCREENSHOT_DIR"))
    w.Picture1.Image().save(QString::fromStdString(std::string(dir) + "/object_track_srtm.png"));
  // A KML point without an altitude takes the height of the elevation
  // source; one with an altitude keeps it.
  dir_.write("peak.kml", "<coordinates>-114.3142,38.9843,0 -114.2,38.95,1234.5</coordinates>");
  path_ = dir_.file("peak.kml");
  e.mnuLoad_Click();
  ASSERT_EQ(e.List1.ListCount(), 8);
  const double peak = vb::Val(imagery::GetField(e.List1.List(6), 4));
  EXPECT_GT(peak, 3500);
  EXPECT_LT(peak, 4000);
  EXPECT_EQ(e.List1.List(7), "38.95,-114.2,0,1234.5");
  Screenshot(e, "object_editor_srtm.png");
  gHgtCache.Close();
  gSourceTypes = {0, 0, 0, 0, 0};
  gUseLandCover = landCover;
  ksvcalc::ResetCalcBinding();
  ::unsetenv("KSV_CALC_LIB");
  ::unsetenv("KSV_REGISTRY");
}

}  // namespace

// --- A track cut at the editor's line bound -------------------------------------

namespace {

// A track of more lines than the editor holds: the rows up to its bound, and
// the cut is said before a save could write the cut file, also when the line
// after the bound is too long to read; a track of the bound exactly opens
// without a word.
TEST_F(ObjectEditor, ATrackCutAtTheLineBoundIsSaid) {
  frmObject& e = Editor();
  const auto track = [](int dataLines) {
    std::string s = "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in metre\r\nReserved 3\r\n"
                    "0,2,255,lang,0,0,2,8421376\r\n0\r\n";
    for (int i = 0; i < dataLines; ++i) s += "51.50000,4.50000,0,10\r\n";
    return s;
  };
  const int bound = imagery::kObjectFileMaxLines - imagery::kTrackFirstDataRow;
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
           {"L1lang.plt", track(bound + 10)},
           {"L1breed.plt", track(bound) + std::string(kMaxTextLineBytes + 1, '5') + "\r\n"}}) {
    SCOPED_TRACE(name);
    dir_.write(name, bytes);
    path_ = dir_.file(name);
    messages_.clear();
    e.mnuLoad_Click();
    EXPECT_EQ(e.List1.ListCount(), imagery::kObjectFileMaxLines);
    EXPECT_EQ(messages_, std::vector<std::string>{imagery::TooManyLinesText(path_)});
  }

  dir_.write("L1vol.plt", track(bound));
  path_ = dir_.file("L1vol.plt");
  messages_.clear();
  e.mnuLoad_Click();
  EXPECT_EQ(e.List1.ListCount(), imagery::kObjectFileMaxLines);
  EXPECT_TRUE(messages_.empty());
}

}  // namespace

// --- What "Tekenen" passed over -------------------------------------------------

namespace {

// "Tekenen" draws a copy of the rows, but a line the drawing passes over is
// said of the file the user has open, or for a track not saved yet of the
// name the editor gives it, never of the copy: an opened track whose line
// 27 holds an unreadable latitude, a label file whose second record does or
// whose second longitude is beyond 360, and a track imported from KML
// (named after it, nothing written).
TEST_F(ObjectEditor, WhatTheDrawingPassedOverNamesTheUsersFile) {
  MapWindow();
  frmObject& e = Editor();
  std::string track = "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in metre\r\nReserved 3\r\n"
                      "0,2,255,veertig,0,0,2,8421376\r\n40\r\n";
  for (int i = 0; i < 40; ++i) track += std::string(i == 20 ? "x" : "") + "51.50000,4.50000,0,10\r\n";
  const struct {
    const char* name;
    std::string bytes;
    std::string shown;  // the name the editor gives the rows
    int32_t line;
  } cases[] = {
      {"L1veertig.plt", track, dir_.file("L1veertig.plt"), 27},
      {"plaatsen.dat", "Kestavo Labels\r\nFF,51.5,4.5,A,0,-1\r\nFF,x51.6,4.6,B,0,-1\r\n", dir_.file("plaatsen.dat"), 3},
      // A longitude beyond 360 (5100.5 mistyped) is no position either.
      {"verweg.dat", "Kestavo Labels\r\nFF,51.5,4.5,A,0,-1\r\nFF,51.6,5100.5,B,0,-1\r\n", dir_.file("verweg.dat"), 3},
      {"rit.kml", "<kml><coordinates>4.5,51.5,0 4.6,x51.6,0</coordinates></kml>", dir_.file("rit.plt"), 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.write(c.name, c.bytes);
    path_ = dir_.file(c.name);
    messages_.clear();
    e.mnuLoad_Click();
    ASSERT_EQ(e.ObjFile(), c.shown);
    gStatusText.clear();
    e.mnuDraw_Click();
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    EXPECT_EQ(gStatusText, render::SkippedRecordText({c.shown, c.line}));
    EXPECT_EQ(gStatusText, "Regel " + std::to_string(c.line) + " van " + c.shown + " overgeslagen (onleesbare waarde)");
  }
  EXPECT_FALSE(fs::exists(dir_.file("rit.plt")));
}

}  // namespace
