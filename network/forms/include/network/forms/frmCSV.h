// The separator window of the CSV network set "Bewaar netwerken (CSV)": a
// comma or a semicolon. OK stores the choice (gNetSaveType and the setting
// "NetSaveType"); Annuleren empties gNetSaveType, which the writer takes as a
// cancel; the close box leaves the stored choice in gNetSaveType.
#pragma once
#include "forms/controls.h"
#include "forms/form.h"

class frmCSV : public forms::Form {
 public:
  frmCSV();

  forms::ControlArray<forms::OptionButton> Option1{*this, "Option1", 2};  // "," and ";"
  forms::CommandButton Command1{*this, "Command1"};                      // "OK"
  forms::CommandButton Command2{*this, "Command2"};                      // "Annuleren"

  void Form_Load() override;
  void Command1_Click();
  void Command2_Click();
};

// Makes the window the CSV writer's separator dialog (shown modally, owned by
// the main window when there is one).
void InstallCsvDialog();
