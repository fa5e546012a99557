// The dialog "Importeer stations": stations read from a station list (text,
// label or KML form) overwrite units the user chooses. The left list holds
// the network's units (the slots), the right one the stations read; "<-"
// copies the selected stations into the slots from the selected one on.
// "&OK" writes the slots into the network; "&Annuleren", Escape and the close
// box leave it unchanged.
#pragma once
#include <string>

#include "forms/controls.h"
#include "forms/form.h"
#include "forms/menu.h"
#include "network/stationimport.h"
#include "network/stationlist.h"

class frmUnitEx : public forms::Form {
 public:
  frmUnitEx();

  forms::Menu mnufile{*this, "mnufile", "&Bestand"};
  forms::Menu mnuLoad{mnufile, "mnuLoad", "&Laden"};
  forms::Menu mnuExit{mnufile, "mnuExit", "&Verlaten"};
  forms::Menu mnuCancel{*this, "mnuCancel", "&Annuleren"};
  forms::Menu mnuApply{*this, "mnuApply", "&OK"};

  forms::Label Label1{*this, "Label1"};
  forms::ListBox List1{*this, "List1"};
  forms::Frame Frame1{*this, "Frame1"};
  forms::Label Label4{Frame1, "Label4"};
  forms::CommandButton Command2{Frame1, "Command2"};  // "<-"
  forms::Label Label3{Frame1, "Label3"};
  forms::Label Label2{*this, "Label2"};
  forms::ListBox List2{*this, "List2"};

  void Form_Load() override;
  void Form_Resize() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void List1_Click();
  void List2_Click();
  void Command2_Click();
  void mnuApply_Click();
  void mnuCancel_Click();
  void mnuLoad_Click();

  // The stations read from a station list into the import list.
  void LoadUnit(const std::string& path);
  void LoadUnitKml(const std::string& path);

  const ImportSlots& Slots() const { return mSlots; }
  const StationImport& Imported() const { return mImport; }
  const std::string& ImportPath() const { return mImportPath; }

 private:
  void FillImportList();
  ImportSlots mSlots;
  StationImport mImport;
  std::string mImportPath;
};

// Shows the import dialog modally with the given owner (the station editor),
// which reloads its fields afterwards.
void ShowStationImport(forms::Form* owner);
