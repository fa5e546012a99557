// The object editor "Object editor": one map object at a time, a track (a
// line of vertices, a track file) or a set of text labels (a label file).
// While adding is on, every press and Enter on a map picture window adds the
// cursor position as a row (PutWaypoint). The object lives in the list List1,
// one row per line of its file (imagery/objectfiles.h); the fields show the
// selected row and every edit rebuilds it (imagery/objectrows.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "forms/controls.h"
#include "forms/form.h"
#include "forms/menu.h"
#include "imagery/objectfiles.h"
#include "imagery/objectrows.h"

class frmPic;

// The kind of object in the editor (0 track, 1 labels) and whether clicks on
// map pictures add rows.
extern imagery::ObjectKind gObjectEdit2;
extern bool gObjectEdit;

class frmObject : public forms::Form {
 public:
  frmObject();

  forms::Menu mnuFile{*this, "mnuFile", "&Bestand"};
  forms::Menu mnuNew{mnuFile, "mnuNew", "&Nieuw"};
  forms::Menu mnuLine{mnuNew, "mnuLine", "&Lijnen"};
  forms::Menu mnuLabel{mnuNew, "mnuLabel", "&Labels"};
  forms::Menu mnuLoad{mnuFile, "mnuLoad", "&Openen"};
  forms::Menu mnuSave{mnuFile, "mnuSave", "&Opslaan"};
  forms::Menu mnuBar1{mnuFile, "mnuBar1", "-"};
  forms::Menu mnuExit{mnuFile, "mnuExit", "&Aanpassen"};
  forms::Menu mnuDraw{*this, "mnuDraw", "&Tekenen"};

  forms::Frame Frame1{*this, "Frame1"};
  forms::ControlArray<forms::Label> Label2{Frame1, "Label2", 4};
  forms::ControlArray<forms::TextBox> Text1{Frame1, "Text1", 4};
  forms::Label Label4{Frame1, "Label4"};
  forms::TextBox Text2{Frame1, "Text2"};
  forms::CommandButton Command1{Frame1, "Command1"};
  forms::Shape Shape1{Frame1, "Shape1"};
  forms::CommandButton Command2{Frame1, "Command2"};
  forms::Shape Shape2{Frame1, "Shape2"};
  forms::CheckBox Check1{Frame1, "Check1"};
  forms::Frame Frame2{Frame1, "Frame2"};
  forms::ControlArray<forms::OptionButton> Option1{Frame2, "Option1", 5};
  forms::CheckBox Check2{Frame1, "Check2"};
  forms::CommandButton Command3{Frame1, "Command3"};
  forms::CommandButton Command4{Frame1, "Command4"};
  forms::CommandButton Command5{Frame1, "Command5"};
  forms::CommandButton Command6{Frame1, "Command6"};
  forms::Label Label1{*this, "Label1"};
  forms::ListBox List1{*this, "List1"};

  // The next track vertex starts a new segment.
  bool wsns = false;
  // Altitudes of the track in metres, else feet.
  bool Metric = true;

  void updatefile();
  void updatelist();
  // Field n (from 1) of row index of List1.
  std::string getprm(int index, int n) const;
  void SetLabel();
  void SetLine();
  std::string FixNbr(float x) const { return imagery::FixNbr(x); }
  // Writes the list to path; false after telling the user what failed.
  bool SaveObject(const std::string& path);
  void getkmlline(const std::string& path);

  void Check1_Click();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();
  void Command6_Click();
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_Load() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void List1_Click();
  void mnuDraw_Click();
  void mnuExit_Click();
  void mnuLabel_Click();
  void mnuLine_Click();
  void mnuLoad_Click();
  void mnuSave_Click();
  void Option1_Click(int Index);
  void Text1_Change(int Index);
  void Text2_Change();

  // The current object file and the number of data rows.
  const std::string& ObjFile() const { return ObjFile_; }
  int InsCount() const { return InsCount_; }

 private:
  std::vector<std::string> Rows() const;
  void SetRows(const std::vector<std::string>& rows);
  std::string ObjectFolder() const;
  // The texts of the field boxes now.
  imagery::FieldBoxTexts BoxTexts() const;
  std::string ObjFile_;
  // The selected row as updatelist showed it in the field boxes: a field
  // whose box still holds that text keeps the row's own text when another
  // field rebuilds the row.
  imagery::ShownRow Shown_;
  int InsCount_ = 0;
  bool Updating = false;
};

// frmPic.putWaypoint: the map cursor (gCursorLat, gCursorLon, and its ground
// height, CursorElevation: a track point without one has no altitude) added
// to the object editor after its selected row; nothing while the
// editor is minimised or not loaded, or while two or more rows are selected.
void PutWaypoint();

// Shows the object editor modeless, owned by the given window.
void ShowObjectEditor(forms::Form* owner);
