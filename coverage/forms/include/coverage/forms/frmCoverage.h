// The polar coverage dialog "Enkelvoudige polaire Radioreikwijdte": centre
// and mobile unit, their common net, the link direction, the azimuth and
// distance ranges, the threshold unit and thresholds, the display style with
// its live preview, and the centre unit's antenna. "Toon" stores everything
// into the engine's inputs (coverage/polardialog.h), closes the dialog and
// runs the polar engine. Always modal.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "coverage/polardialog.h"
#include "coverage/stylepreview.h"
#include "forms/controls.h"
#include "forms/form.h"
#include "forms/picturebox.h"

// What the dialog opens or starts besides itself. Empty members do what is
// said beside them.
struct PolarDialogSeams {
  // The signal colour editor, modal over the dialog, with a caption ("" keeps
  // its own). Empty: ShowColourEditor(&owner, caption).
  std::function<void(forms::Form& owner, const std::string& caption)> showColorEditor;
  // The antenna pattern viewer. Empty: ShowAntennaViewer(&owner).
  std::function<void(forms::Form& owner)> showAntennaViewer;
  // The unit conversion pop-up bound to a box. Empty: ShowConversionFor(box).
  std::function<void(forms::TextBox& box)> showConversion;
  // The plot, after the dialog has closed. Empty: PlotPolarCoverage().
  std::function<void()> plot;
  // Random numbers of the style preview in [0, 1). Empty: its own generator.
  std::function<double()> previewRandom;
};
PolarDialogSeams SetPolarDialogSeams(PolarDialogSeams s);
const PolarDialogSeams& CurrentPolarDialogSeams();

class frmCoverage : public forms::Form {
 public:
  frmCoverage();

  forms::Label Label4{*this, "Label4"};
  forms::Label Label5{*this, "Label5"};
  forms::ControlArray<forms::ComboBox> Combo2{*this, "Combo2", 2};
  forms::Label Label6{*this, "Label6"};
  forms::ComboBox Combo3{*this, "Combo3"};
  forms::Frame Frame6{*this, "Frame6"};
  forms::ControlArray<forms::OptionButton> Option2{Frame6, "Option2", 3};
  forms::Frame Frame3{*this, "Frame3"};
  forms::Label Label2{Frame3, "Label2"};
  forms::TextBox Text1{Frame3, "Text1"};
  forms::Label Label3{Frame3, "Label3"};
  forms::TextBox Text2{Frame3, "Text2"};
  forms::Label Label7{Frame3, "Label7"};
  forms::TextBox Text3{Frame3, "Text3"};
  forms::Frame Frame5{*this, "Frame5"};
  forms::Label Label8{Frame5, "Label8"};
  forms::TextBox Text8{Frame5, "Text8"};
  forms::Label Label9{Frame5, "Label9"};
  forms::TextBox Text5{Frame5, "Text5"};
  forms::Frame Frame1{*this, "Frame1"};
  forms::ControlArray<forms::OptionButton> Option1{Frame1, "Option1", 4};
  forms::Label Label11{Frame1, "Label11"};
  forms::TextBox Text6{Frame1, "Text6"};
  forms::CheckBox Check2{Frame1, "Check2"};
  forms::Label Label12{Frame1, "Label12"};
  forms::TextBox Text7{Frame1, "Text7"};
  forms::CheckBox Check5{Frame1, "Check5"};
  forms::Frame Frame2{*this, "Frame2"};
  forms::ControlArray<forms::CheckBox> Check1{Frame2, "Check1", {1, 2, 3, 4}};
  forms::ControlArray<forms::CommandButton> Command2{Frame2, "Command2", {1, 2}};
  forms::CommandButton Command4{Frame2, "Command4"};
  forms::CheckBox Check3{Frame2, "Check3"};
  forms::CheckBox Check10{Frame2, "Check10"};
  forms::CheckBox Check9{Frame2, "Check9"};
  forms::PictureBox Picture1{Frame2, "Picture1"};
  forms::Frame Frame4{*this, "Frame4"};
  forms::CheckBox Check8{Frame4, "Check8"};
  forms::ComboBox Combo1{Frame4, "Combo1"};
  forms::Label Label1{Frame4, "Label1"};
  forms::TextBox Text4{Frame4, "Text4"};
  forms::Label Label10{Frame4, "Label10"};
  forms::TextBox Text9{Frame4, "Text9"};
  forms::CommandButton Command5{Frame4, "Command5"};
  forms::CheckBox Check4{Frame4, "Check4"};
  forms::CheckBox Check6{Frame4, "Check6"};
  forms::CheckBox Check7{Frame4, "Check7"};
  forms::CheckBox Check11{*this, "Check11"};
  forms::CommandButton Command1{*this, "Command1"};
  forms::CommandButton Command3{*this, "Command3"};

  void Form_Load() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Combo1_Click();
  void Combo2_Click(int Index);
  void Combo3_Click();
  void Option1_Click(int Index);
  void Check1_Click(int Index);
  void Check2_Click();
  void Check3_Click();
  void Check4_Click();
  void Check5_Click();
  void Check6_Click();
  void Check7_Click();
  void Check8_Click();
  void Check9_Click();
  void Check10_Click();
  void Check11_Click();
  void Command1_Click();
  void Command2_Click(int Index);
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();
  void Text_Change(forms::TextBox& box);
  void Text_MouseUp(forms::TextBox& box, int Shift);

  // Redraws the style preview.
  void DrawCov();

  // The chosen units, the nets behind the net list and the two colours.
  int16_t CentreUnit() const { return mCentreUnit; }
  int16_t MobileUnit() const { return mMobileUnit; }
  const std::vector<int16_t>& NetOfItem() const { return mNetOfItem; }
  int32_t ContourColor() const { return mContourColor; }
  int32_t AreaColor() const { return mAreaColor; }
  // The threshold unit ticked (0..3).
  int16_t ThresholdUnit() const;
  // What "Toon" reads from the controls.
  PolarDialogChoice Choice() const;

 private:
  void EnableCovOptions();
  void LoadNetAntenna();
  StylePreviewStyle PreviewStyle() const;

  int16_t mCentreUnit = 0;
  int16_t mMobileUnit = 0;
  std::vector<int16_t> mNetOfItem;
  int32_t mContourColor = 0;
  int32_t mAreaColor = 0;
};

// Shows the dialog modally with the given owner.
void ShowPolarCoverageDialog(forms::Form* owner);
