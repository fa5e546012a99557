// Printing the picture of a picture window on one page: the dialog with the
// printer choice, a preview and two caption lines, and the printing itself
// on the printer object (see picture/printlayout.h for the page).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <QImage>

#include "forms/forms.h"

class frmPic;
namespace forms {
class PrinterObject;
}

// What the print dialog asks of the system. Empty members take the default.
struct PrintSeams {
  // The device names of the installed printers (default: forms::Printers()).
  std::function<std::vector<std::string>()> printers;
  // The printer object jobs go to (default: forms::Printer()).
  std::function<forms::PrinterObject&()> printer;
};
PrintSeams SetPrintSeams(PrintSeams seams);

class frmPrint : public forms::Form {
 public:
  frmPrint();
  forms::ComboBox Combo1{*this, "Combo1"};
  forms::PictureBox Picture1{*this, "Picture1"};
  forms::CheckBox Check1{*this, "Check1"};
  forms::TextBox Text1{*this, "Text1"};
  forms::CheckBox Check2{*this, "Check2"};
  forms::TextBox Text2{*this, "Text2"};
  forms::CommandButton Command1{*this, "Command1"};
  forms::CommandButton Command2{*this, "Command2"};

  // The picture window printed (gPic when the dialog loads).
  forms::FormRef<frmPic> Source;

  void Form_Load() override;
  void Form_Activate() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Command1_Click();
  void Command2_Click() { Unload(); }

 private:
  double proportion_ = 1;
  bool switchesShown_ = false;
  bool previewDrawn_ = false;
};

// Prints the picture with the caption under it on one page of the printer
// and ends the job. False when the printer did not take the page.
bool PrintPictureOn(forms::PrinterObject& printer, const QImage& picture, const std::string& caption);

// The print dialog for gPic, modal over the main window.
void ShowPrintDialog();
