// The dialog "Opslaan netwerken": the network file, the map file and every
// open picture (the world map left out), each with a check box; "Ja" writes
// the ticked ones (the map, the pictures in the order they were opened, then
// the network, so it records the names just written), naming through a save
// dialog those whose file does not exist yet. A cancel in any save dialog, or
// a write that failed, sets gBusy to 0 (the caller's "cancelled"), as
// "Annuleren" does; "Neen" and the close box write nothing and leave gBusy.
#pragma once
#include <string>
#include <vector>

#include "forms/controls.h"
#include "forms/form.h"
#include "network/savenet.h"

class frmSaveNet : public forms::Form {
 public:
  frmSaveNet();

  forms::Label Label1{*this, "Label1"};
  forms::ListBox List1{*this, "List1"};
  forms::CommandButton Command1{*this, "Command1"};  // "Ja"
  forms::CommandButton Command2{*this, "Command2"};  // "Neen"
  forms::CommandButton Command3{*this, "Command3"};  // "Annuleren"

  void Form_Load() override;
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();

  // The path of each entry, and the picture window of each entry from 2 on
  // (nullptr for the network and the map). A map that is not held has its
  // entry here but no row in the list.
  const std::vector<std::string>& SavePaths() const { return mSavePaths; }
  const std::vector<forms::Form*>& SavePics() const { return mSavePics; }

 private:
  std::vector<std::string> mSavePaths;
  std::vector<forms::Form*> mSavePics;
  std::vector<int> mRows;  // the list row of each entry, -1 when not listed
};

// Shows the dialog modally with the main window as owner.
void ShowSaveNetDialog();
