// The GPS options window "GPS opties": the local GPS source, the unit it
// moves, the position sharing, the GPS log and its replay. OK and "Speel
// terug" store the settings and restart all GPS input; "Lezen" plays a
// multicast log.
#pragma once
#include "forms/forms.h"
#include "live/options.h"

class frmGPS : public forms::Form {
 public:
  frmGPS();

  // The local GPS.
  forms::Frame Frame1{*this, "Frame1"};  // "Lokale GPS ( NMEA0183 )"
  forms::ControlArray<forms::OptionButton> Option3{Frame1, "Option3", 2};  // "Seriële poort" / "TCP Klant"
  forms::CheckBox Check7{Frame1, "Check7"};  // "Gebruik ChkSum"
  forms::Frame Frame6{Frame1, "Frame6"};     // holds the sentence choice
  forms::ControlArray<forms::OptionButton> Option2{Frame6, "Option2", 2};  // "GPRMC" / "GPGGA"
  forms::Frame Frame5{Frame1, "Frame5"};     // serial settings
  forms::Label Label2{Frame5, "Label2"};     // "Serële poort"
  forms::TextBox Text1{Frame5, "Text1"};
  forms::Frame Frame7{Frame5, "Frame7"};
  forms::ControlArray<forms::OptionButton> Option1{Frame7, "Option1", 2};  // "4800 bps" / "9600 bps"
  forms::Frame Frame8{Frame1, "Frame8"};     // TCP settings, on the same place
  forms::Label Label10{Frame8, "Label10"};   // "IP adres"
  forms::TextBox Text2{Frame8, "Text2"};
  forms::Label Label11{Frame8, "Label11"};   // "Poort"
  forms::TextBox Text10{Frame8, "Text10"};
  // The unit the GPS moves.
  forms::Label Label1{*this, "Label1"};      // "Mijn station"
  forms::ComboBox Combo1{*this, "Combo1"};
  // The option bits.
  forms::Frame Frame2{*this, "Frame2"};      // "Opties"
  forms::CheckBox Check1{Frame2, "Check1"};
  forms::CheckBox Check2{Frame2, "Check2"};
  forms::CheckBox Check3{Frame2, "Check3"};
  forms::CheckBox Check4{Frame2, "Check4"};
  forms::CheckBox Check5{Frame2, "Check5"};
  forms::CheckBox Check8{Frame2, "Check8"};
  // The sharing.
  forms::Frame Frame4{*this, "Frame4"};      // "Multicast channel"
  forms::Label Label4{Frame4, "Label4"};
  forms::TextBox Text3{Frame4, "Text3"};
  forms::Label Label6{Frame4, "Label6"};
  forms::TextBox Text4{Frame4, "Text4"};
  forms::Label Label5{Frame4, "Label5"};
  forms::TextBox Text5{Frame4, "Text5"};
  forms::Label Label7{Frame4, "Label7"};
  forms::TextBox Text6{Frame4, "Text6"};
  forms::Label Label3{Frame4, "Label3"};
  forms::TextBox Text7{Frame4, "Text7"};
  forms::CheckBox Check9{Frame4, "Check9"};  // "Alles opnemen"
  forms::CommandButton Command5{Frame4, "Command5"};  // "Lezen"
  // The GPS log.
  forms::Frame Frame3{*this, "Frame3"};      // "Afspelen"
  forms::Label Label8{Frame3, "Label8"};
  forms::TextBox Text8{Frame3, "Text8"};
  forms::CommandButton Command4{Frame3, "Command4"};  // "Zoeken..."
  forms::Label Label9{Frame3, "Label9"};
  forms::TextBox Text9{Frame3, "Text9"};
  forms::CommandButton Command1{*this, "Command1"};  // "OK"
  forms::CommandButton Command2{*this, "Command2"};  // "Speel terug"
  forms::CommandButton Command3{*this, "Command3"};  // "Annuleren"

  void Form_Load() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Option3_Click(int Index);
  void Command1_Click();
  void Command2_Click();
  void Command3_Click() { Unload(); }
  void Command4_Click();
  void Command5_Click();
  // Copies the controls into the settings.
  void update();

 private:
  live::GpsOptionsForm Read() const;
};

// Shows the GPS options window modally.
void ShowGpsOptions(forms::Form* owner);
