// The separator window of the CSV network set.
#include "network/forms/frmCSV.h"

#include "core/forms/wintext.h"
#include "network/csvset.h"
#include "network/seams.h"

frmCSV::frmCSV() : Form("frmCSV") {
  SetCaption("Bewaar netwerken (CSV)");
  SetBorderStyle(1);
  SetStartUpPosition(1);
  Move(0, 0, 3720, 1650);
  Option1[0].SetCaption(",");
  Option1[0].Move(360, 240, 900, 315);
  Option1[1].SetCaption(";");
  Option1[1].Move(360, 600, 900, 315);
  // Comma is the starting choice; Form_Load switches to the semicolon when the stored choice asks
  // for it.
  Option1[0].SetValue(true);
  Command1.SetCaption("OK");
  Command1.Move(1920, 180, 1320, 375);
  Command2.SetCaption("Annuleren");
  Command2.Move(1920, 660, 1320, 375);
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
}

void frmCSV::Form_Load() {
  TranslateForm(*this);
  // A true result from CsvDialogLoad ticks the semicolon, which unticks the comma set in the
  // constructor.
  if (CsvDialogLoad()) Option1[1].SetValue(true);
}

void frmCSV::Command1_Click() {
  // The two buttons exclude each other, so "comma not ticked" means the semicolon was chosen.
  CsvDialogOk(!Option1[0].Value());
  Unload();
}

void frmCSV::Command2_Click() {
  CsvDialogCancel();
  Unload();
}

void InstallCsvDialog() {
  // Only the separator-dialog entry of a copy of the current seams is replaced, so every other
  // installed seam is kept.
  NetworkSeams seams = CurrentNetworkSeams();
  seams.showCsvSeparatorDialog = [] {
    forms::Default<frmCSV>().Show(forms::vbModal, forms::MDIForm::Instance());
  };
  SetNetworkSeams(std::move(seams));
}
