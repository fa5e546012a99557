// The APRS options window "APRS opties": switching APRS on, the host and port
// of the packet engine or APRS-IS server (with the last five pairs), the
// server filter, the log and the path display; the heard stations beside the
// units, the first unit APRS may take over, moving a heard station onto a
// unit, clearing the stations and replaying an APRS log. Modal; the window
// object and its host list and first-unit choice live for the whole run.
#pragma once
#include "forms/forms.h"
#include "live/aprsoptions.h"

class frmAPRS : public forms::Form {
 public:
  frmAPRS();

  // The connection.
  forms::Frame Frame1{*this, "Frame1"};
  forms::CheckBox Check1{Frame1, "Check1"};  // "APRS activeren"
  forms::CheckBox Check3{Frame1, "Check3"};  // "Alles opslaan"
  forms::CheckBox Check4{Frame1, "Check4"};  // "o-o-o"
  forms::Label Label1{Frame1, "Label1"};     // "APRS Server of AGW Host"
  forms::ComboBox Combo1{Frame1, "Combo1"};
  forms::Label Label2{Frame1, "Label2"};     // "Poort"
  forms::TextBox Text2{Frame1, "Text2"};
  forms::CommandButton Command6{Frame1, "Command6"};  // "Lezen"
  // The stations and the filter.
  forms::Frame Frame2{*this, "Frame2"};
  forms::CommandButton Command3{Frame2, "Command3"};  // "APRS stations gehoord"
  forms::CommandButton Command4{Frame2, "Command4"};  // "Wissen"
  forms::ListBox List1{Frame2, "List1"};
  forms::CommandButton Command2{Frame2, "Command2"};  // "->"
  forms::Label Label3{Frame2, "Label3"};     // "Kestavo Stationslijst"
  forms::Label Label4{Frame2, "Label4"};     // the hint
  forms::ListBox List2{Frame2, "List2"};
  forms::Label Label5{Frame2, "Label5"};     // counter or station information
  forms::CommandButton Command8{Frame2, "Command8"};  // range filter
  forms::TextBox Text1{Frame2, "Text1"};
  forms::CommandButton Command7{Frame2, "Command7"};  // "R"
  forms::CommandButton Command1{*this, "Command1"};  // "Toepassen"
  forms::CommandButton Command5{*this, "Command5"};  // "Annuleren"

  void Form_Load() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Check1_Click();
  void Combo1_Click();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click() { update(); }
  void Command4_Click();
  void Command5_Click() { Unload(); }
  void Command6_Click();
  void Command7_Click();
  void Command8_Click();
  void List1_Click();
  void List2_ItemCheck(int Item);
  // Refreshes both lists, the counter and the first APRS unit, and redraws
  // the units.
  void update();

  // The first-unit choice (1-based; 0 before any tick in this run).
  static int32_t FirstUnitChoice();

 private:
  void LoadAprsHostList();

  bool inItemCheck_ = false;
};

// What the window keeps from one opening to the next for the whole run: the
// host list and the first-unit choice. Forget starts as a new run does.
struct AprsWindowMemory {
  live::AprsHostList hosts;
  int32_t firstUnit = 0;
};
AprsWindowMemory& AprsWindowKept();
void ForgetAprsWindowMemory();

// Shows the APRS options window modally.
void ShowAprsOptions(forms::Form* owner);
