// The export target dialog "Exporteer pad profiel": where the exported link
// goes (the path viewer, a text editor or a globe viewer) and how many profile
// points are written (the profile's own or a number of the user's). Modal.
// "OK" hands the destination back in gBusy (kExportPathViewer,
// kExportTextEditor or kExportGlobe of link/exporttarget.h; 0 when none was
// chosen) and the points in gProfileLimit (0 for the profile's own); Escape
// or the close box leave both as they were. The destination clicked is kept
// in the setting "pflExport" at once.
#pragma once
#include <cstdint>

#include "forms/controls.h"
#include "forms/form.h"

class frmExport : public forms::Form {
 public:
  frmExport();

  forms::Frame Frame1{*this, "Frame1"};  // "Bestemming"
  forms::ControlArray<forms::OptionButton> Option1{Frame1, "Option1", 3};
  forms::Frame Frame2{*this, "Frame2"};  // "Resolutie"
  forms::ControlArray<forms::OptionButton> Option2{Frame2, "Option2", 2};
  forms::Label Label1{Frame2, "Label1"};
  forms::TextBox Text1{Frame2, "Text1"};  // records to write
  forms::CommandButton Command1{*this, "Command1"};

  void Form_Load() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Option1_Click(int Index);
  void Option2_Click(int Index);
  void Command1_Click();

  // The chosen destination: the option's index + 1, 0 while none is chosen.
  int16_t Destination() const { return destination_; }

 private:
  int16_t destination_ = 0;
};

// Shows the export target dialog modally with the given owner.
void ShowExportDialog(forms::Form* owner);
