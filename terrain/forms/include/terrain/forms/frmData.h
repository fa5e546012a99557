// The data options dialog "Gegevensopties", on two pages: how the radio link
// takes heights (from the map in memory or straight from the source files)
// with the five source slots, the no-data height, the most profile points and
// the timing test of the propagation call; and the land-cover file, the use
// of clutter heights and the clutter table per class with its land-height
// file. Everything takes effect on OK, except loading, saving and the
// defaults of the land-height file and the timing test.
#pragma once
#include <cstdint>
#include <string>

#include "forms/controls.h"
#include "forms/form.h"

// The page shown last (0 elevation, 1 land cover), until the program ends.
extern int16_t gDataPage;

class frmData : public forms::Form {
 public:
  frmData();

  forms::ControlArray<forms::CommandButton> Command5{*this, "Command5", 2};  // page buttons
  forms::ControlArray<forms::Frame> Frame4{*this, "Frame4", 2};              // the pages
  forms::CommandButton Command1{*this, "Command1"};  // "OK"
  forms::CommandButton Command2{*this, "Command2"};  // "Annuleren"
  // Elevation page.
  forms::Frame Frame1{Frame4[0], "Frame1"};
  forms::ControlArray<forms::OptionButton> Option1{Frame1, "Option1", 2};
  forms::Frame Frame2{Frame4[0], "Frame2"};
  forms::Label Label5{Frame2, "Label5"};  // "Bovenste laag"
  forms::Label Label6{Frame2, "Label6"};  // "Disk of pad"
  forms::Label Label7{Frame2, "Label7"};  // "Hoge kwaliteit"
  forms::Label Label8{Frame2, "Label8"};  // "Onderste laag"
  forms::Label Label9{Frame2, "Label9"};  // "Lage kwaliteit"
  forms::ControlArray<forms::ComboBox> Combo1{Frame2, "Combo1", 5};
  forms::ControlArray<forms::TextBox> Text7{Frame2, "Text7", 5};
  forms::ControlArray<forms::CommandButton> Command7{Frame2, "Command7", 5};
  forms::Label Label10{Frame2, "Label10"};
  forms::TextBox Text8{Frame2, "Text8"};
  forms::CheckBox Check1{Frame2, "Check1"};
  forms::Frame Frame3{Frame4[0], "Frame3"};
  forms::Label Label11{Frame3, "Label11"};
  forms::TextBox Text3{Frame3, "Text3"};
  forms::CommandButton Command3{Frame3, "Command3"};  // "Prestatietest"
  // Land-cover page.
  forms::Label Label12{Frame4[1], "Label12"};  // "Stofferingsbestand"
  forms::TextBox Text24{Frame4[1], "Text24"};
  forms::CommandButton Command4{Frame4[1], "Command4"};
  forms::Frame Frame5{Frame4[1], "Frame5"};
  forms::ControlArray<forms::OptionButton> Option2{Frame5, "Option2", 2};
  forms::CheckBox Check2{Frame4[1], "Check2"};
  forms::CheckBox Check3{Frame4[1], "Check3"};
  forms::Label Label2{Frame4[1], "Label2"};  // "Hoogte (m)"
  forms::Label Label3{Frame4[1], "Label3"};  // "Dichtheid (%)"
  forms::ControlArray<forms::Label> Label1{Frame4[1], "Label1", 15};
  forms::ControlArray<forms::TextBox> Text1{Frame4[1], "Text1", 15};
  forms::ControlArray<forms::TextBox> Text2{Frame4[1], "Text2", 15};
  forms::Label Label4{Frame4[1], "Label4"};
  forms::CommandButton Command6{Frame4[1], "Command6"};  // "Standaard"
  forms::CommandButton Command8{Frame4[1], "Command8"};  // "Laden"
  forms::CommandButton Command9{Frame4[1], "Command9"};  // "Bewaar"

  void Form_Load() override;
  // Refills the land-cover page from the land-cover tables.
  void updatelh();

  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Command5_Click(int Index);
  void Command6_Click();
  void Command7_Click(int Index);
  void Command8_Click();
  void Command9_Click();
  void Combo1_Click(int Index);
  void Option1_Click(int Index);
  void Option2_Click(int Index);
  void Text3_Change();
  void Text8_Change();
  void Text1_MouseUp(int Index, int Button, int Shift, double X, double Y);
  void Text8_MouseUp(int Button, int Shift, double X, double Y);

 private:
  int16_t mNoData = 0;
  int32_t mPoints = 0;
  std::string mWorldImage;
  std::string mTilePattern;
};

// Shows the dialog modally over the main window.
void ShowDataOptions();
