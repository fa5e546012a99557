// The interference coverage dialog "Interferentie Radioreikwijdte": a wanted
// transmitter, a second transmitter on the same channel and a mobile
// receiving station with a net all three share, each transmitter's antenna,
// the least signal, the least S/I and, with "Tijdvertraging", the largest
// acceptable delay between the arrivals and a start time per transmitter.
// Antenna values, the S/I, the cell size, the option bits, the outline flags
// and the selection choice are stored as they change; "Tekenen" stores the
// rest (coverage/interferencesetup.h), closes the dialog and runs the
// interference engine on the current picture gPic. Always modal.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "forms/controls.h"
#include "forms/form.h"

// What the dialog opens or starts besides itself. Empty members do what is
// said beside them.
struct InterferenceDialogSeams {
  // The antenna pattern viewer. Empty: ShowAntennaViewer(&owner).
  std::function<void(forms::Form& owner)> showAntennaViewer;
  // The unit conversion pop-up bound to a box. Empty: ShowConversionFor(box).
  std::function<void(forms::TextBox& box)> showConversion;
  // The plot, after the dialog has closed. Empty: PlotInterferenceCoverage().
  std::function<void()> plot;
};
InterferenceDialogSeams SetInterferenceDialogSeams(InterferenceDialogSeams s);
const InterferenceDialogSeams& CurrentInterferenceDialogSeams();

class frmInterference : public forms::Form {
 public:
  frmInterference();

  // The wanted transmitter.
  forms::Frame Frame2{*this, "Frame2"};
  forms::Label Label4{Frame2, "Label4"};
  forms::Label Label10{Frame2, "Label10"};
  forms::ComboBox Combo4{Frame2, "Combo4"};
  forms::Label Label5{Frame2, "Label5"};
  forms::TextBox Text4{Frame2, "Text4"};
  forms::Label Label22{Frame2, "Label22"};
  forms::TextBox Text10{Frame2, "Text10"};
  forms::CheckBox Check1{Frame2, "Check1"};
  forms::CommandButton Command4{Frame2, "Command4"};
  forms::Label Label18{Frame2, "Label18"};
  forms::TextBox Text7{Frame2, "Text7"};
  // The second transmitter.
  forms::Frame Frame5{*this, "Frame5"};
  forms::Label Label9{Frame5, "Label9"};
  forms::Label Label13{Frame5, "Label13"};
  forms::ComboBox Combo5{Frame5, "Combo5"};
  forms::Label Label12{Frame5, "Label12"};
  forms::TextBox Text5{Frame5, "Text5"};
  forms::Label Label21{Frame5, "Label21"};
  forms::TextBox Text9{Frame5, "Text9"};
  forms::CheckBox Check2{Frame5, "Check2"};
  forms::CommandButton Command5{Frame5, "Command5"};
  forms::Label Label20{Frame5, "Label20"};
  forms::TextBox Text8{Frame5, "Text8"};
  // The mobile and the net.
  forms::Frame Frame6{*this, "Frame6"};
  forms::Label Label16{Frame6, "Label16"};
  forms::Label Label7{Frame6, "Label7"};
  forms::ComboBox Combo6{Frame6, "Combo6"};
  forms::Label Label1{Frame6, "Label1"};
  // The station lists: 0 wanted (Frame2), 1 second (Frame5), 2 mobile (Frame6).
  forms::ControlArray<forms::ComboBox> Combo1{*this, "Combo1", 3};

  forms::CheckBox Check8{*this, "Check8"};
  forms::CheckBox Check6{*this, "Check6"};
  forms::CheckBox Check7{*this, "Check7"};
  forms::CheckBox Check4{*this, "Check4"};

  // The rule of the plot and its colours.
  forms::Frame Frame4{*this, "Frame4"};
  forms::ControlArray<forms::OptionButton> Option1{Frame4, "Option1", 4};
  forms::Label Label11{Frame4, "Label11"};
  forms::TextBox Text1{Frame4, "Text1"};
  forms::Label Label14{Frame4, "Label14"};
  forms::TextBox Text2{Frame4, "Text2"};
  forms::CheckBox Check3{Frame4, "Check3"};
  forms::Label Label8{Frame4, "Label8"};
  forms::TextBox Text6{Frame4, "Text6"};
  forms::Label Label6{Frame4, "Label6"};
  forms::TextBox Text3{Frame4, "Text3"};
  forms::ControlArray<forms::Shape> Shape1{Frame4, "Shape1", 3};
  forms::ControlArray<forms::CommandButton> Command1{Frame4, "Command1", 3};
  forms::Label Label19{Frame4, "Label19"};
  forms::Label Label2{Frame4, "Label2"};
  forms::Label Label3{Frame4, "Label3"};
  forms::Label Label15{Frame4, "Label15"};
  forms::Label Label17{Frame4, "Label17"};

  forms::Frame Frame3{*this, "Frame3"};
  forms::ControlArray<forms::OptionButton> Option3{Frame3, "Option3", 2};

  forms::CommandButton Command2{*this, "Command2"};
  forms::CommandButton Command3{*this, "Command3"};
  forms::CommandButton Command6{*this, "Command6"};

  void Form_Load() override;

  void Combo1_Click(int Index);
  void Combo4_Click();
  void Combo5_Click();
  void Combo6_Click();
  void Option1_Click(int Index);
  void Option1_KeyDown(int Index, int& KeyCode, int Shift);
  void Option3_Click(int Index);
  void Text1_Change();
  void Text2_Change();
  void Text3_Change();
  void Text4_Change();
  void Text5_Change();
  void Text9_Change();
  void Text10_Change();
  void Check1_Click();
  void Check2_Click();
  void Check3_Click();
  void Check4_Click();
  void Check6_Click();
  void Check7_Click();
  void Check8_Click();
  void Command1_Click(int Index);  // "Kleur"
  void Command2_Click();           // "Tekenen"
  void Command3_Click();           // "Annuleren"
  void Command4_Click();           // "Toon antennediagram" of the wanted transmitter
  void Command5_Click();           // the same for the second one
  void Command6_Click();           // "Omkeren"

  // Takes the coverage antennas of every unit from the chosen net.
  void LoadNetAntenna();
  // The chosen units (0 none) and the nets behind the net list.
  int16_t WantedUnit() const { return mWantedUnit; }
  int16_t InterfererUnit() const { return mInterfererUnit; }
  int16_t ReceiverUnit() const { return mReceiverUnit; }
  const std::vector<int16_t>& NetOfEntry() const { return mNetOfEntry; }
  // The unit of the least signal ticked (0..3).
  int16_t ThresholdUnit() const;

 private:
  void ShowAntennaSettings();
  void ShowAntenna(int16_t unit, forms::ComboBox& list, forms::TextBox& azimuth, forms::TextBox& tilt);
  void ShowPattern(int16_t unit, forms::ComboBox& list, forms::TextBox& azimuth, forms::TextBox& tilt);
  void Antenna_Click(int side, forms::ComboBox& list, forms::TextBox& azimuth, forms::TextBox& tilt,
                     forms::Label& azimuthLabel, forms::Label& tiltLabel);
  void Angle_MouseUp(forms::TextBox& box, int Shift);
  int16_t UnitOf(int side) const;

  int16_t mWantedUnit = 0;
  int16_t mInterfererUnit = 0;
  int16_t mReceiverUnit = 0;
  std::vector<int16_t> mNetOfEntry;
};

// Shows the dialog modally with the given owner.
void ShowInterferenceCoverage(forms::Form* owner);
