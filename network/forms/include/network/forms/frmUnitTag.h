// The dialog "Gedetailleerde beschrijving van <unit>": the free description
// of the current unit (gCurUnit), several lines. "OK" stores the text as
// typed; "Annuleren", Escape and the close box leave it. Enter starts a new
// line (no button is the default one).
#pragma once
#include "forms/controls.h"
#include "forms/form.h"

class frmUnitTag : public forms::Form {
 public:
  frmUnitTag();

  forms::TextBox Text1{*this, "Text1"};
  forms::CommandButton Command1{*this, "Command1"};  // "OK"
  forms::CommandButton Command2{*this, "Command2"};  // "Annuleren"

  void Form_Load() override;
  void Command1_Click();
  void Command2_Click();
};

// Shows the description editor modally for gCurUnit with the given owner
// (the station editor). True when "OK" stored the text.
bool ShowUnitDescription(forms::Form* owner);
