// The window "Prestatierapport": one net's performance report drawn below
// the frame with the net list and the two modes; "Afdrukken" prints every
// net, "Bestand" saves every net as a text report or, under a name ending in
// "kml", as the network KML document, and opens the file. Always modal; the
// link-status matrix is filled before it opens.
#pragma once
#include <cstdint>

#include "analysis/report.h"
#include "forms/controls.h"
#include "forms/form.h"

class frmReport : public forms::Form {
 public:
  frmReport();

  forms::Frame Frame1{*this, "Frame1"};
  forms::Label Label1{Frame1, "Label1"};
  forms::ComboBox Combo1{Frame1, "Combo1"};
  forms::ControlArray<forms::OptionButton> Option1{Frame1, "Option1", 2};
  forms::CommandButton Command1{Frame1, "Command1"};
  forms::CommandButton Command2{Frame1, "Command2"};

  void Form_Load() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  // The drawing area follows the window: the current net is drawn again.
  void Form_Resize() override;
  void Combo1_Click();
  void Option1_Click(int Index);
  void Command1_Click();  // "Afdrukken"
  void Command2_Click();  // "Bestand"

  int16_t Mode() const { return mMode; }
  // Widens the window (never past the screen) so that the report drawn last
  // shows whole up to its last column: the antenna's height and direction.
  // At the opening and when the net or mode changes; a window the user
  // makes narrower stays so.
  void FitToReport();

  // How far right the report drawn last reaches from its left margin (scale
  // units).
  double mReportWidth = 0;

 private:
  int16_t mMode = 1;
};

// The report of the nets firstNet..lastNet in a mode to the window (target
// Window, onto frmReport), the printer or a file chosen by the user. A
// failed write or print is shown; nothing is opened then.
void WritePerformanceReport(int16_t firstNet, int16_t lastNet, int16_t mode, analysis::ReportTarget target);

// Where "Bestand" asks for the file. For tests only: empty (the program's
// state) is the save dialog.
struct ReportDialogSeams {
  std::function<std::string(const std::string& proposal, const std::string& defaultExtension)> chooseFile;
};
ReportDialogSeams SetReportDialogSeams(ReportDialogSeams seams);

// Shows the window modally with the given owner.
void ShowReportWindow(forms::Form* owner);
