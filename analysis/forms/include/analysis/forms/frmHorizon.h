// The window "Zichtbare horizon": the horizon elevation angle around a unit
// or the map cursor, drawn against azimuth with the smooth-earth horizon;
// a cursor with its read-out (moving the map cursor to the horizon point of
// a unit's view), the graph to the clipboard and the table exported as a
// text file that is then opened. Always modal.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "analysis/horizon.h"
#include "forms/controls.h"
#include "forms/form.h"
#include "forms/picturebox.h"

class frmHorizon : public forms::Form {
 public:
  frmHorizon();

  forms::Frame Frame1{*this, "Frame1"};
  forms::ComboBox Combo1{Frame1, "Combo1"};
  forms::Label Label2{Frame1, "Label2"};
  forms::Label Label3{Frame1, "Label3"};
  forms::Label Label4{Frame1, "Label4"};
  forms::TextBox Text1{Frame1, "Text1"};
  forms::Frame Frame3{*this, "Frame3"};
  forms::TextBox Text4{Frame3, "Text4"};
  forms::Frame Frame2{*this, "Frame2"};
  forms::CheckBox Check1{Frame2, "Check1"};
  forms::Label Label6{Frame2, "Label6"};
  forms::TextBox Text2{Frame2, "Text2"};
  forms::Label Label7{Frame2, "Label7"};
  forms::TextBox Text3{Frame2, "Text3"};
  forms::CommandButton Command1{*this, "Command1"};
  forms::CommandButton Command2{*this, "Command2"};
  forms::CommandButton Command3{*this, "Command3"};
  forms::PictureBox Picture1{*this, "Picture1"};
  forms::Line Line1{Picture1, "Line1"};
  forms::Label Label5{*this, "Label5"};

  void Form_Load() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Combo1_Click();
  void Check1_Click();
  void Command1_Click();  // "Tekenen"
  void Command2_Click();  // "Kopiëren"
  void Command3_Click();  // "Exporteren"
  void Picture1_MouseDown(int Button, int Shift, double X, double Y);
  void Picture1_KeyDown(int& KeyCode, int Shift);

  bool GraphDrawn() const { return mGraphLeft > 0; }
  const analysis::HorizonResult& Result() const { return mResult; }

 private:
  void Text_MouseUp(forms::TextBox& box, int Shift, int16_t kind);
  // A height box: its text red while it holds no number; the number it
  // holds, if any.
  std::optional<double> CheckHeightBox(forms::TextBox& box);
  analysis::HorizonResult mResult;
  analysis::HorizonExportHead mHead;
  int16_t mGraphLeft = 0;
  bool mCursorBusy = false;
  std::string mRefusal;  // the status line's text while "Tekenen" was refused
};

// Where the export asks for its file. For tests only: empty (the program's
// state) is the save dialog.
struct HorizonDialogSeams {
  std::function<std::string(const std::string& proposal)> chooseFile;
};
HorizonDialogSeams SetHorizonDialogSeams(HorizonDialogSeams seams);

// Shows the window modally with the given owner.
void ShowHorizonWindow(forms::Form* owner);
