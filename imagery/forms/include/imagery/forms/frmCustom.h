// The calibration dialog "Beeld door gebruiker gemaakt": a picture window
// that is no elevation map or 3-D view is geo-referenced by hand, by its four
// corners or by a centre and a vertical size. OK checks the input first
// (imagery/calibration.h), then writes the corners and source into the
// window, makes it a calibrated image and offers to save its calibration
// file beside the image. Modeless.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "forms/controls.h"
#include "forms/form.h"

class frmPic;

class frmCustom : public forms::Form {
 public:
  frmCustom();

  forms::ControlArray<forms::CommandButton> Command7{*this, "Command7", 2};
  forms::ControlArray<forms::Frame> Frame1{*this, "Frame1", 2};
  forms::Label Label6{Frame1[1], "Label6"};  // "Vertikale afmeting (Km)"
  forms::TextBox SizeKm{Frame1[1], "SizeKm"};
  forms::Label Label7{*this, "Label7"};  // "Gegevensbron"
  forms::TextBox Text1{*this, "Text1"};
  forms::Label Label5{*this, "Label5"};
  forms::CommandButton Command8{*this, "Command8"};
  forms::CommandButton Command4{*this, "Command4"};

  // The box pairs 0..3 (corners 1..4) and 4 (the centre), with their
  // "Aanwijzer" (Command3) and "Aanpassen" (Command6) buttons.
  forms::TextBox& lon(int index) { return *lon_.at(index); }
  forms::TextBox& lat(int index) { return *lat_.at(index); }
  forms::CommandButton& Command3(int index) { return *pointer_.at(index); }
  forms::CommandButton& Command6(int index) { return *edit_.at(index); }
  // The method shown: 0 four corners, 1 centre and size.
  int Method() const { return method_; }

  void Form_Load() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Command3_Click(int Index);
  void Command4_Click();
  void Command6_Click(int Index);
  void Command7_Click(int Index);
  void Command8_Click();
  void lat_Change(int Index);
  void lon_Change(int Index);
  void SizeKm_Change();
  void SizeKm_MouseUp(int Button, int Shift, double X, double Y);

 private:
  forms::FormRef<frmPic> window_;
  int method_ = 0;
  std::map<int, std::unique_ptr<forms::TextBox>> lon_, lat_;
  std::map<int, std::unique_ptr<forms::CommandButton>> pointer_, edit_;
  std::map<int, std::unique_ptr<forms::Label>> captions_;
};

// Writes the calibration file of a picture window at path (".dat"): the
// geo-reference companions of Pictype 2, asking before an existing file is
// replaced. A signal-grid file of the same name stays unless the window holds
// a grid. Returns the texts of what failed (empty when written or declined).
std::vector<std::string> SaveCalibrationFile(frmPic& window, const std::string& path);

// Shows the dialog modeless over the owner for the active picture window.
void ShowCalibrationDialog(forms::Form* owner);
