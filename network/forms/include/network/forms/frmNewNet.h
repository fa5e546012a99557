// The dialog "Initialiseren nieuw net": the numbers of nets, units and
// systems of a new network, with the memory they need and the home position
// the new map gets. "OK" re-creates the network arrays at these sizes
// (InitNetwork) and stores the numbers; Escape and the close box cancel:
// nothing changes and gBusy is set to 0 for the caller.
#pragma once
#include <cstdint>

#include "forms/controls.h"
#include "forms/form.h"

class frmNewNet : public forms::Form {
 public:
  frmNewNet();

  forms::Label Label1{*this, "Label1"};  // "Aantal netwerken"
  forms::TextBox Text1{*this, "Text1"};
  forms::Label Label2{*this, "Label2"};  // "Aantal stations"
  forms::TextBox Text2{*this, "Text2"};
  forms::Label Label3{*this, "Label3"};  // "Aantal systemen"
  forms::TextBox Text3{*this, "Text3"};
  forms::Label Label4{*this, "Label4"};  // "Geschat benodigd geheugen"
  forms::Label Label5{*this, "Label5"};  // the estimate
  forms::Label Label6{*this, "Label6"};  // the home line
  forms::CommandButton Command1{*this, "Command1"};  // "OK"
  forms::CommandButton Command2{*this, "Command2"};  // "Standaard"
  forms::CommandButton Command3{*this, "Command3"};  // "Gebruik kaart"

  void Form_Load() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Text1_Change();
  void Text2_Change();
  void Text3_Change();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();

  int32_t Nets() const { return mNbNet; }
  int32_t Units() const { return mNbUnit; }
  int32_t Systems() const { return mNbSystem; }

 private:
  void UpdateEstimate();
  int32_t mNbNet = 25, mNbUnit = 50, mNbSystem = 25;
  bool mApply = false;
};

// The middle step of "Nieuwe netwerken": shows the dialog modally with the
// main window as owner. True when the user chose "OK" (the arrays are then
// re-created at the chosen sizes); false after a cancel.
bool ShowNewNetDialog();
