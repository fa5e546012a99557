// The object editor window and its place in the program.
#include "imagery/forms/frmObject.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/forms/dialogs.h"
#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "imagery/objectrows.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/appdirs.h"
#include "platform/codepage.h"
#include "platform/passover.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "render/forms/mapdraw.h"
#include "render/forms/objectoverlays.h"
#include "core/forms/windowplace.h"

// Which kind of object the editor holds: Track rows (PLT) or Labels rows (DAT). mnuLine_Click,
// mnuLabel_Click and mnuLoad_Click set it, and every handler and PutWaypoint branch on it.
imagery::ObjectKind gObjectEdit2 = imagery::ObjectKind::Track;
// Whether clicks on the map add waypoints. Command3 toggles it, a new object sets it, loading a
// file or closing the window clears it, and updatelist picks Command3's caption from it.
bool gObjectEdit = false;

namespace {

using imagery::ObjectKind;

// Hands the callable to ksv::PassOver under this window's name. The overlay, cursor, scrolling,
// drawing and temp-file calls below all go through it.
template <class F>
void Skip(F&& f) {
  ksv::PassOver("frmObject", std::forward<F>(f));
}

// Every branch below treats "not Tracks" as the Labels kind.
bool Tracks() { return gObjectEdit2 == ObjectKind::Track; }

// The description of a new track: the date and the time in the user's forms.
std::string CreationStamp() {
  const QDateTime now = QDateTime::currentDateTime();
  const QLocale locale = QLocale::system();
  std::string stamp =
      (locale.toString(now.date(), QLocale::ShortFormat) + " " + locale.toString(now.time(), QLocale::ShortFormat))
          .toStdString();
  // A comma would split the style row's description.
  CommaToPoint(stamp);
  return stamp;
}

// Turns a row field into a number with vb::Val. getprm gives "" for a missing row, and that text
// goes through here as well.
double Number(const std::string& text) { return vb::Val(text); }

}  // namespace

// Lays out the controls and wires each event to its handler. Option1 and Text1 are control arrays
// whose handlers receive the index of the control that fired.
frmObject::frmObject() : Form("frmObject") {
  SetCaption("Object editor");
  SetKeyPreview(true);
  SetBorderStyle(4);
  Move(0, 0, 5220, 7560);
  Frame1.SetCaption("Lijnen");
  Frame1.Move(120, 60, 4860, 3360);
  // Text1[0] to Text1[3] hold latitude, longitude, sequence (or the label's text) and altitude.
  // updatefile renames Label2[2] to "Tekst" for labels.
  const char* labels[] = {"Latitude", "Longitude", "Volgorde", "Hoogte"};
  for (int i = 0; i < 4; ++i) {
    Label2[i].SetCaption(labels[i]);
    Label2[i].Move(120, 300 + i * 360, 1080, 255);
    Text1[i].Move(1260, 270 + i * 360, 1500, 315);
  }
  Label4.SetCaption("Breedte");
  Label4.Move(120, 1740, 1080, 255);
  Text2.Move(1260, 1710, 495, 315);
  Command1.SetCaption("Kleur");
  Command1.Move(2880, 270, 1200, 315);
  Shape1.SetBackStyle(1);
  Shape1.Move(4140, 270, 540, 315);
  Command2.SetCaption("Achtergrond");
  Command2.Move(2880, 660, 1200, 315);
  Shape2.SetBackStyle(1);
  Shape2.Move(4140, 660, 540, 315);
  Check1.SetCaption("Transparant");
  Check1.Move(2880, 1050, 1800, 255);
  Frame2.SetCaption("Positie");
  Frame2.Move(2880, 1380, 1800, 1260);
  // Four corners and the centre: lower right, upper right, upper left,
  // lower left, centre.
  const int optionX[] = {1260, 1260, 240, 240, 750};
  const int optionY[] = {840, 300, 300, 840, 570};
  // The Option1 index is the label position kept in field 5 of a label row. updatelist reads that
  // field and SetLabel writes it back.
  for (int i = 0; i < 5; ++i) Option1[i].Move(optionX[i], optionY[i], 255, 255);
  Check2.SetCaption("Toon posities");
  Check2.Move(120, 2160, 2400, 255);
  Command3.SetCaption("Start toevoegen");
  Command3.Move(120, 2520, 1560, 375);
  Command4.SetCaption("Verwijderen");
  Command4.Move(120, 2910, 1560, 375);
  Command5.SetCaption("Vind volgende reeks");
  Command5.Move(2880, 2100, 1800, 375);
  Command6.SetCaption("Start nieuwe reeks");
  Command6.Move(2880, 2520, 1800, 375);
  Label1.SetCaption("-");
  Label1.SetWordWrap(true);
  Label1.Move(120, 3480, 4860, 480);
  // Allows several rows to be selected, so Command4 can delete many at once. PutWaypoint refuses
  // to insert while two or more rows are selected.
  List1.SetMultiSelect(2);
  List1.Move(120, 4020, 4860, 2760);

  Check1.Click = [this] { Check1_Click(); };
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Command3.Click = [this] { Command3_Click(); };
  Command4.Click = [this] { Command4_Click(); };
  Command5.Click = [this] { Command5_Click(); };
  Command6.Click = [this] { Command6_Click(); };
  List1.Click = [this] { List1_Click(); };
  mnuDraw.Click = [this] { mnuDraw_Click(); };
  mnuExit.Click = [this] { mnuExit_Click(); };
  mnuLabel.Click = [this] { mnuLabel_Click(); };
  mnuLine.Click = [this] { mnuLine_Click(); };
  mnuLoad.Click = [this] { mnuLoad_Click(); };
  mnuSave.Click = [this] { mnuSave_Click(); };
  Option1.OnEach([this](forms::OptionButton& c, int i) { c.Click = [this, i] { Option1_Click(i); }; });
  Text1.OnEach([this](forms::TextBox& c, int i) { c.Change = [this, i] { Text1_Change(i); }; });
  Text2.Change = [this] { Text2_Change(); };
}

// --- Rows ----------------------------------------------------------------------

std::vector<std::string> frmObject::Rows() const {
  // Copies the list's rows in order; the file helpers work on this copy, not on the control.
  std::vector<std::string> rows;
  rows.reserve(static_cast<size_t>(List1.ListCount()));
  for (int i = 0; i < List1.ListCount(); ++i) rows.push_back(List1.List(i));
  return rows;
}

// Replaces the whole list; callers wrap it in Updating when List1_Click must not react.
void frmObject::SetRows(const std::vector<std::string>& rows) {
  List1.Clear();
  for (const std::string& row : rows) List1.AddItem(row);
}

std::string frmObject::ObjectFolder() const {
  // The predicate resolves each candidate folder before testing it. The error_code overload makes
  // a missing or unreadable folder count as absent instead of throwing.
  return imagery::ObjectStartFolder(gObjectDrive, appdirs::ProgramFolder(), [](const std::string& folder) {
    std::error_code ec;
    return std::filesystem::is_directory(paths::ResolvePath(folder), ec);
  });
}

// Takes a snapshot of the four Text1 boxes. KeepUneditedFields compares it with the one stored in
// Shown_.
imagery::FieldBoxTexts frmObject::BoxTexts() const {
  imagery::FieldBoxTexts texts;
  for (int i = 0; i < imagery::kFieldBoxes; ++i) texts[static_cast<size_t>(i)] = Text1[i].Text();
  return texts;
}

std::string frmObject::getprm(int index, int n) const {
  // An index outside the list gives an empty field, so reading a header row of a short list is
  // harmless.
  if (index < 0 || index >= List1.ListCount()) return {};
  return imagery::GetField(List1.List(index), n);
}

// --- Refreshing ----------------------------------------------------------------

void frmObject::updatefile() {
  // Updating stops the Change handlers (SetLine, SetLabel, Text2_Change) from rebuilding rows
  // while the boxes are filled here.
  Updating = true;
  const int count = List1.ListCount();
  if (!Tracks()) {
    // InsCount_ counts the rows after the header rows. For example, 10 rows with data starting at
    // row 4 give 6. max keeps a list with only headers at 0.
    InsCount_ = std::max(0, count - imagery::kLabelFirstDataRow);
    Text2.SetVisible(false);
    Label4.SetVisible(false);
    Label2[2].SetCaption(Translate("Tekst"));
    Frame2.SetCaption(Translate("Positie"));
  } else {
    InsCount_ = std::max(0, count - imagery::kTrackFirstDataRow);
    // In the track style row, field 3 holds the line colour and field 2 the width, which Text2
    // shows.
    Shape1.SetBackColor(static_cast<int32_t>(Number(getprm(imagery::kTrackStyleRow, 3))));
    Shape2.SetVisible(false);
    Command2.SetVisible(false);
    SetTextSelected(getprm(imagery::kTrackStyleRow, 2), Text2);
    Text2.SetVisible(true);
    Label4.SetVisible(true);
    Label2[2].SetCaption(Translate("Volgorde"));
    Label2[3].SetCaption(Translate("Hoogte") + (Metric ? "(m)" : "(')"));
  }
  // The position frame and the altitude box stay hidden until updatelist shows a selected data
  // row.
  Frame2.SetVisible(false);
  Label2[3].SetVisible(false);
  Text1[3].SetVisible(false);
  Label1.SetCaption(FileNameOf(ObjFile_) + "\r\n" + std::to_string(InsCount_) + Translate(" invoegingen"));
  mnuSave.SetEnabled(true);
  Updating = false;
  // Runs after Updating is cleared, because updatelist sets and clears the flag itself.
  updatelist();
}

void frmObject::updatelist() {
  Updating = true;
  const int count = List1.ListCount();
  const bool tracks = Tracks();
  if (!tracks) {
    Frame1.SetCaption(Translate("Labels"));
    Label4.SetVisible(false);
    Text2.SetVisible(false);
    Check2.SetVisible(false);
    InsCount_ = std::max(0, count - imagery::kLabelFirstDataRow);
  } else {
    Frame1.SetCaption(Translate("Lijnen"));
    for (forms::Control* c : std::initializer_list<forms::Control*>{&Command1, &Shape1, &Label4, &Text2, &Check2})
      c->SetVisible(true);
    Check1.SetVisible(false);
    InsCount_ = std::max(0, count - imagery::kTrackFirstDataRow);
  }
  const int index = List1.ListIndex();
  // Edits only when exactly one row is selected and it lies among the last InsCount_ rows, the
  // data rows. With 10 rows and InsCount_ 6, that means indices 4 to 9.
  if (List1.SelCount() == 1 && index >= 0 && index >= count - InsCount_ && index < count) {
    if (!tracks) {
      Shape1.SetBackColor(HexToInt(getprm(index, 1)));
      // "-1" in field 6 marks a transparent label background; any other value is read as a hex
      // colour.
      if (getprm(index, 6) == "-1") {
        Check1.SetValue(forms::vbChecked);
      } else {
        Shape2.SetBackColor(HexToInt(getprm(index, 6)));
        Check1.SetValue(forms::vbUnchecked);
      }
      Shape2.SetVisible(true);
      Check1.SetVisible(true);
      Command2.SetVisible(true);
      Text1[2].SetText(getprm(index, 4));
      for (int i = 0; i <= 2; ++i) {
        Text1[i].SetVisible(true);
        Label2[i].SetVisible(true);
      }
      const int position = static_cast<int>(Number(getprm(index, 5)));
      // A position outside 0 to 4 leaves the option buttons as they were.
      if (position >= 0 && position <= 4) Option1[position].SetValue(true);
      Frame1.SetCaption(Frame1.Caption() + " #" + std::to_string(index));
      Command5.SetVisible(false);
      Command6.SetVisible(false);
      Frame2.SetVisible(true);
    } else {
      Text1[2].SetText(getprm(index, 3));
      Text1[3].SetText(getprm(index, 4));
      for (int i = 0; i <= 3; ++i) {
        Text1[i].SetVisible(true);
        Label2[i].SetVisible(true);
      }
      // Track points are numbered from 1, starting at the first data row.
      Frame1.SetCaption(Frame1.Caption() + " #" + std::to_string(index - imagery::kTrackFirstDataRow + 1));
      Command5.SetVisible(true);
      Command6.SetVisible(true);
      Frame2.SetVisible(false);
    }
    // In label rows, field 1 is the colour, so the coordinates start one field later than in track
    // rows; longitude always follows latitude.
    const int latField = tracks ? 1 : 2;
    const float lat = static_cast<float>(Number(getprm(index, latField)));
    const float lon = static_cast<float>(Number(getprm(index, latField + 1)));
    Text1[0].SetText(vb::CStrSingle(lat));
    Text1[1].SetText(vb::CStrSingle(lon));
    // Records the row and the box texts as shown. SetLine and SetLabel then keep the fields of
    // boxes the user has not touched.
    Shown_ = {index, List1.List(index), BoxTexts()};
    for (forms::Control* c : std::initializer_list<forms::Control*>{&Command1, &Command3, &Command4, &Shape1})
      c->SetVisible(true);
    Skip([&] { ShowCursorInfo(lon, lat, false); });
    // DoEvents can run a handler that closes this window. The FormRef lets the loop stop, and the
    // function returns before it touches any control.
    forms::FormRef<frmObject> self(this);
    for (frmPic* pic : PictureWindows()) {
      if (!self) break;
      Skip([&] { ScrollPictureTo(*pic, lat, lon, true); });
      DoEvents();
    }
    if (!self) return;
  } else {
    // With no single data row selected, nothing counts as shown, and every editing control is
    // hidden.
    Shown_ = {};
    for (int i = 0; i <= 3; ++i) {
      Text1[i].SetVisible(false);
      Label2[i].SetVisible(false);
    }
    for (forms::Control* c : std::initializer_list<forms::Control*>{&Command2, &Check1, &Shape2, &Shape1, &Frame2})
      c->SetVisible(false);
    if (!tracks) Command1.SetVisible(false);
    // "Start toevoegen" is offered only while the list holds exactly the header rows, that is,
    // before the first point.
    Command3.SetVisible(count == imagery::FirstDataRow(gObjectEdit2));
    Command5.SetVisible(false);
    Command6.SetVisible(false);
  }
  // Delete is offered when something is selected and the current row is a data row.
  Command4.SetVisible(List1.SelCount() >= 1 && imagery::IsDataRow(gObjectEdit2, List1.ListIndex()));
  Command3.SetCaption(Translate(gObjectEdit ? "Stop toevoegen" : "Start toevoegen"));
  Updating = false;
}

// --- Rebuilding the selected row ----------------------------------------------------

void frmObject::SetLine() {
  // Skips the rebuild while boxes are being filled in code, and for anything but a data row of a
  // track.
  if (Updating) return;
  const int index = List1.ListIndex();
  if (!Tracks() || !imagery::IsDataRow(ObjectKind::Track, index) || index >= List1.ListCount()) return;
  // Each value is read through CheckRange with its own limits before the row is rebuilt from all
  // four.
  const double lat = CheckRange(imagery::kLatMin, imagery::kLatMax, Text1[0]);
  const double lon = CheckRange(imagery::kLonMin, imagery::kLonMax, Text1[1]);
  const double code = CheckRange(imagery::kCodeMin, imagery::kCodeMax, Text1[2]);
  const double alt = CheckRange(imagery::kAltitudeMin, imagery::kAltitudeMax, Text1[3]);
  List1.SetList(index, imagery::KeepUneditedFields(imagery::TrackPointRow(lat, lon, code, alt), ObjectKind::Track,
                                                   index, Shown_, BoxTexts()));
}

void frmObject::SetLabel() {
  if (Updating) return;
  const int index = List1.ListIndex();
  if (Tracks() || !imagery::IsDataRow(ObjectKind::Labels, index) || index >= List1.ListCount()) return;
  const double lat = CheckRange(imagery::kLatMin, imagery::kLatMax, Text1[0]);
  const double lon = CheckRange(imagery::kLonMin, imagery::kLonMax, Text1[1]);
  // Takes the first checked option from 1 to 4. If none of them is checked, the position is 0, the
  // lower-right corner.
  int position = 0;
  for (int i = 1; i <= 4; ++i)
    if (Option1[i].Value()) {
      position = i;
      break;
    }
  List1.SetList(index, imagery::KeepUneditedFields(
                           imagery::LabelRow(Shape1.BackColor(), lat, lon, Text1[2].Text(), position,
                                             Check1.Value() == forms::vbChecked, Shape2.BackColor()),
                           ObjectKind::Labels, index, Shown_, BoxTexts()));
}

// --- Handlers ----------------------------------------------------------------------

void frmObject::Check1_Click() { SetLabel(); }

void frmObject::Command1_Click() {
  // The colour is shown even while Updating. For tracks it goes into the style row, and only if
  // the list is long enough to have that row.
  Shape1.SetBackColor(ShowColorDialog(Window(), Shape1.BackColor()));
  if (Updating) return;
  if (!Tracks()) {
    SetLabel();
  } else if (List1.ListCount() > imagery::kTrackStyleRow) {
    List1.SetList(imagery::kTrackStyleRow,
                  imagery::StyleRowWithColour(List1.List(imagery::kTrackStyleRow), Shape1.BackColor()));
  }
}

void frmObject::Command2_Click() {
  Shape2.SetBackColor(ShowColorDialog(Window(), Shape2.BackColor()));
  // Choosing a background colour turns off transparency, so the new colour is stored instead of
  // "-1".
  Check1.SetValue(forms::vbUnchecked);
  SetLabel();
}

void frmObject::Command3_Click() {
  gObjectEdit = !gObjectEdit;
  updatelist();
}

void frmObject::Command4_Click() {
  // The selection flags are read before SetRows clears the list. Updating keeps List1_Click quiet
  // while the rows are replaced.
  Skip([] { ClearMapOverlays(); });
  std::vector<bool> selected;
  for (int i = 0; i < List1.ListCount(); ++i) selected.push_back(List1.Selected(i));
  Updating = true;
  SetRows(imagery::WithoutSelectedRows(Rows(), selected, gObjectEdit2));
  Updating = false;
  updatefile();
  updatelist();
}

void frmObject::Command5_Click() {
  if (!Tracks()) return;
  const int i = List1.ListIndex();
  // Deselects the current row so the search starts cleanly from i. NextSeriesRow gives a negative
  // value when no further series exists, and then nothing is selected.
  List1.SetListIndex(-1);
  if (i >= 0) List1.SetSelected(i, false);
  const int next = imagery::NextSeriesRow(Rows(), i);
  if (next >= 0) {
    List1.SetListIndex(next);
    List1.SetSelected(next, true);
  }
}

// Marks that the next waypoint starts a new series. PutWaypoint passes the flag to WaypointRow and
// clears it after a track point.
void frmObject::Command6_Click() { wsns = true; }

void frmObject::Form_KeyDown(int& KeyCode, int Shift) {
  if (KeyCode == forms::vbKeyEscape) Unload();
}

void frmObject::Form_Load() {
  // All editing controls stay hidden and Save stays off until a file is loaded or created, because
  // updatefile and updatelist show them.
  TranslateForm(*this);
  ObjFile_ = ObjectFolder();
  for (int i = 0; i <= 3; ++i) {
    Text1[i].SetVisible(false);
    Label2[i].SetVisible(false);
  }
  for (forms::Control* c : std::initializer_list<forms::Control*>{
           &Label4, &Text2, &Command1, &Shape1, &Command2, &Shape2, &Check1, &Frame2, &Check2, &Command3, &Command4,
           &Command5, &Command6})
    c->SetVisible(false);
  mnuSave.SetEnabled(false);
  // Opened at the screen's top-left it would cover the main window's menu
  // bar and toolbar.
  PlaceAtFirstOpening(*this);
}

void frmObject::Form_QueryUnload(int& Cancel, int UnloadMode) {
  // Adding stops before the question is asked. Answering No cancels the close, and updatelist then
  // shows "Start toevoegen" again.
  gObjectEdit = false;
  if (MsgBoxU(Translate("Sluit object editor"), vbYesNo | vbQuestion) == vbYes) return;
  Cancel = 1;
  updatelist();
  gBusy = 0;
}

void frmObject::List1_Click() {
  // Ignores the clicks raised while rows are changed in code.
  if (!Updating) updatelist();
}

void frmObject::mnuDraw_Click() {
  // Does nothing while a task is busy or the list is empty. The object is saved to a temporary
  // file whose extension matches its kind, and that copy is drawn.
  if (gBusy >= 1 || List1.ListCount() == 0) return;
  frmPic* pic = AsPicture(ActiveChildWindow());
  const std::string ext = Tracks() ? "plt" : "dat";
  const std::string temp = TempFileName(ext);
  BeginTask(kTaskDraw2D);
  Skip([] { ClearMapOverlays(); });
  // Old notices are cleared first, so ShowObjectNotices reports only this drawing. The temporary
  // file is removed even when nothing was drawn.
  ClearObjectNotices();
  gPic = pic;
  // What the drawing passes over is said of the user's file, not the copy.
  if (pic && SaveObject(temp))
    Skip([&] { DrawObjectFiles(*pic, temp, 0, Check2.Value() == forms::vbChecked, ObjFile_); });
  EndTask();
  ShowObjectNotices();
  Skip([&] { paths::RemoveFile(temp); });
}

void frmObject::mnuExit_Click() { Unload(); }

void frmObject::mnuLabel_Click() {
  List1.Clear();
  // A new labels object starts from the template rows, in the start folder, under the default
  // labels name.
  SetRows(imagery::NewLabelRows());
  ObjFile_ = ObjectFolder() + imagery::kNewLabelName;
  gObjectEdit2 = ObjectKind::Labels;
  gObjectEdit = true;
  updatefile();
  Skip([] { ClearMapOverlays(); });
}

void frmObject::mnuLine_Click() {
  List1.Clear();
  SetRows(imagery::NewTrackRows(CreationStamp()));
  // A new track always starts in metric units.
  Metric = true;
  ObjFile_ = ObjectFolder() + imagery::kNewTrackName;
  gObjectEdit2 = ObjectKind::Track;
  gObjectEdit = true;
  updatefile();
  Skip([] { ClearMapOverlays(); });
}

void frmObject::mnuLoad_Click() {
  std::string filter = Translate("Objectbestand (PLT DAT)");
  // Inserts " KML" after the first "DAT" of the translated filter text, for example "(PLT DAT)"
  // becomes "(PLT DAT KML)". A translation without "DAT" is left as it is.
  if (const size_t dat = filter.find("DAT"); dat != std::string::npos) filter.insert(dat + 3, " KML");
  const std::string path =
      ShowOpenFileDialog(Window(), ObjFile_, filter, "*.plt;*.dat;*.kml", Translate("Laden objectbestand"), "");
  if (path.empty()) return;
  ObjFile_ = path;
  gObjectDrive = PathOf(path);
  List1.Clear();
  Updating = true;
  // The kind is taken from the last three characters of the path, lowercased; a shorter path is
  // compared whole.
  const std::string ext = cp::Lower(path.size() >= 3 ? path.substr(path.size() - 3) : path);
  int first = imagery::kTrackFirstDataRow;
  if (ext == "kml") {
    Updating = false;
    if (!FileExists(path)) return;
    // A KML file becomes a new track: getkmlline builds it through mnuLine_Click and then appends
    // the points.
    getkmlline(path);
    Updating = true;
    gObjectEdit2 = ObjectKind::Track;
  } else {
    const ObjectKind kind = ext == "plt" ? ObjectKind::Track : ObjectKind::Labels;
    gObjectEdit2 = kind;
    const imagery::ObjectFileContent c = imagery::ReadObjectFile(path, kind);
    // A file that could not be opened returns silently and leaves the list empty. A refused file
    // also forgets ObjFile_ and shows its error.
    if (!c.opened) {
      Updating = false;
      return;
    }
    if (c.refused) {
      ObjFile_.clear();
      Updating = false;
      if (!c.error.empty()) MsgBoxU(c.error, vbCritical);
      return;
    }
    SetRows(c.rows);
    // Only PLT files carry the unit choice; label files leave Metric as it was.
    if (kind == ObjectKind::Track) Metric = c.metric;
    first = c.firstDataRow;
    if (c.truncated) MsgBoxU(imagery::TooManyLinesText(path), vbCritical);
    if (!c.error.empty()) MsgBoxU(c.error, vbCritical);
  }
  Updating = false;
  gObjectEdit = false;
  updatefile();
  // Selects the first data row, limited to the last row. For example, a first data row of 4 in a
  // 3-row list gives index 2, and IsDataRow then rejects it.
  const int index = std::min(first, List1.ListCount() - 1);
  if (index >= 0 && imagery::IsDataRow(gObjectEdit2, index)) {
    List1.SetListIndex(index);
    List1.SetSelected(index, true);
  }
}

void frmObject::mnuSave_Click() {
  const bool labels = !Tracks();
  const std::string ext = labels ? "dat" : "plt";
  // The dialog offers only the extension of the current kind. After saving, updatefile shows the
  // new file name.
  const std::string path =
      ShowSaveFileDialog(Window(), ObjFile_, Translate(labels ? "Labelbestand (DAT)" : "Lijnenbestand (PLT)"),
                         "*." + ext, Translate("Opslaan objectbestand"), ext);
  if (path.empty()) return;
  ObjFile_ = path;
  gObjectDrive = PathOf(path);
  SaveObject(path);
  updatefile();
}

void frmObject::Option1_Click(int Index) { SetLabel(); }

// Text boxes are shared by both kinds, so each change is sent to the rebuild for the current kind.
void frmObject::Text1_Change(int Index) {
  if (Tracks())
    SetLine();
  else
    SetLabel();
}

void frmObject::Text2_Change() {
  // The width is rounded half to even, so 2.5 becomes 2 and 3.5 becomes 4. It is written only when
  // the result lies within the limits and the style row exists.
  const int width = static_cast<int>(vb::RoundHalfEven(CheckRange(imagery::kWidthMin, imagery::kWidthMax, Text2)));
  if (Updating || !Tracks() || width < imagery::kWidthMin || width > imagery::kWidthMax) return;
  if (List1.ListCount() <= imagery::kTrackStyleRow) return;
  Updating = true;
  List1.SetList(imagery::kTrackStyleRow, imagery::StyleRowWithWidth(List1.List(imagery::kTrackStyleRow), width));
  Updating = false;
}

// --- Files ---------------------------------------------------------------------------

bool frmObject::SaveObject(const std::string& path) {
  // A failed save shows its error. mnuDraw uses the result to skip the drawing.
  const imagery::ObjectSaveResult r = imagery::SaveObjectFile(path, Rows(), gObjectEdit2);
  if (!r.ok) MsgBoxU(r.error, vbExclamation);
  return r.ok;
}

void frmObject::getkmlline(const std::string& path) {
  // mnuLine_Click resets the list to new track rows and the Track kind, and the KML points are
  // then added after them.
  if (!FileExists(path)) return;
  const imagery::KmlImport kml = imagery::ReadKmlCoordinates(path, imagery::SourceElevation());
  if (!kml.opened) return;
  mnuLine_Click();
  const std::vector<std::string>& points = kml.rows;
  for (const std::string& row : points) List1.AddItem(row);
  // The count row gets the number of points read from the KML file.
  if (List1.ListCount() > imagery::kTrackCountRow)
    List1.SetList(imagery::kTrackCountRow, std::to_string(points.size()));
  ObjFile_ = imagery::KmlTrackPath(path);
  if (kml.truncated) MsgBoxU(imagery::KmlTooManyPointsText(path), vbCritical);
  if (!kml.error.empty()) MsgBoxU(kml.error, vbExclamation);
}

// --- The program's side ----------------------------------------------------------------

void PutWaypoint() {
  // Works only while the editor window is open and not minimized, and does nothing while two or
  // more rows are selected.
  forms::Form* found = forms::FindForm("frmObject");
  auto* editor = dynamic_cast<frmObject*>(found);
  if (!editor || editor->WindowState() == forms::vbMinimized) return;
  forms::ListBox& list = editor->List1;
  if (list.SelCount() >= 2) return;
  std::vector<std::string> rows;
  for (int i = 0; i < list.ListCount(); ++i) rows.push_back(list.List(i));
  const std::string row =
      imagery::WaypointRow(gObjectEdit2, rows, gCursorLat, gCursorLon, CursorElevation(), editor->wsns, editor->Metric);
  if (gObjectEdit2 == ObjectKind::Track) editor->wsns = false;
  int last = -1;
  for (int i = 0; i < list.ListCount(); ++i)
    if (list.Selected(i)) last = i;
  if (last >= 0) list.SetSelected(last, false);
  // The new row goes at the place WaypointIndex gives from the last selected row (-1 when none is
  // selected). It then becomes the only selected row.
  const int at = imagery::WaypointIndex(last, list.ListCount());
  list.AddItem(row, at);
  list.SetListIndex(at);
  list.SetSelected(at, true);
}

// Shows the single default editor window without blocking its owner.
void ShowObjectEditor(forms::Form* owner) { forms::Default<frmObject>().Show(forms::vbModeless, owner); }
