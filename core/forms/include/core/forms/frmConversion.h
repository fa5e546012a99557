// The unit conversion pop-up "Conversiegereedschap": miles and kilometres,
// feet and metres, mils and degrees, dB per foot and dB per metre. Dialogs
// open it bound to one of their text boxes (ShowConversionFor); the main
// window opens it as a free calculator (gUnitSystem -1).
#pragma once
#include <cstdint>

#include "forms/controls.h"
#include "forms/form.h"

// The kind of conversion for the next opening: 0 distance, 1 height, 2 angle,
// 3 loss per length, -1 free choice (starts with distance and shows the
// "Eenheden" button).
extern int16_t gUnitSystem;

// The text box the pop-up is bound to (its value is in the right-hand unit),
// or nullptr. It forgets a box whose window has gone.
forms::TextBox* ConversionTarget();
void SetConversionTarget(forms::TextBox* box);

// Binds the pop-up to the box, closes a pop-up that is already shown and
// opens it modally, owned by the box's window. Failures are passed over.
void ShowConversionFor(forms::TextBox& box);

class frmConversion : public forms::Form {
 public:
  frmConversion();

  forms::Frame Frame1{*this, "Frame1"};
  forms::Label Label1{Frame1, "Label1"};
  forms::TextBox Text1{Frame1, "Text1"};
  forms::Label Label2{Frame1, "Label2"};
  forms::TextBox Text2{Frame1, "Text2"};
  forms::CommandButton Command1{Frame1, "Command1"};
  forms::CommandButton Command2{Frame1, "Command2"};
  forms::CommandButton Command3{*this, "Command3"};
  forms::CommandButton Command4{*this, "Command4"};
  forms::CommandButton Command5{*this, "Command5"};

  void Form_Load() override;
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();

  // Right-hand units per left-hand unit.
  double Factor() const { return mFactor; }

 private:
  void LoadUnits();
  double mFactor = 1;
};

namespace conversion {
// The row of a kind (0..3): frame caption, left and right unit, factor.
struct Kind {
  const char* frame;
  const char* left;
  const char* right;
  double factor;
};
const Kind& KindOf(int16_t unitSystem);
}  // namespace conversion
