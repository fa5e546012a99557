// The distance-scale dialog "Afstandenschaal": unit, distance and corner of
// a scale bar on the current picture window (gPic). It proposes a distance
// that suits the picture's scale; "Draw" stores the choices (LegendPosition,
// DistanceUnit, DistanceValue), draws the bar and asks whether it stays.
#pragma once
#include <string>

#include "forms/controls.h"
#include "forms/form.h"

class frmScale : public forms::Form {
 public:
  frmScale();

  forms::Frame Frame1{*this, "Frame1"};
  forms::ControlArray<forms::OptionButton> Option1{Frame1, "Option1", {1, 2, 3, 4, 5}};
  forms::Frame Frame2{*this, "Frame2"};
  forms::ControlArray<forms::OptionButton> Option2{Frame2, "Option2", {1, 2, 3, 4}};
  forms::TextBox Text1{*this, "Text1"};
  forms::CommandButton Command1{*this, "Command1"};
  forms::CommandButton Command2{*this, "Command2"};

  void Form_Load() override;
  void Option1_Click(int Index);  // unit
  void Option2_Click(int Index);  // corner
  void Command1_Click();          // "Draw"
  void Command2_Click() { Unload(); }

  // The state kept between the events.
  double PixelsPerKm() const { return pixelsPerKm_; }
  int16_t UnitCode() const { return unit_; }
  int16_t Corner() const { return corner_; }

 private:
  double pixelsPerKm_ = 0;
  int16_t unit_ = 0;
  int16_t corner_ = 4;
};

// Shows the scale dialog modally, owned by owner, for gPic.
void ShowScaleDialog(forms::Form* owner);
