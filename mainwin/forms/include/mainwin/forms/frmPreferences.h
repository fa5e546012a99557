// The internet options "Internet opties": proxy and user agent, FTP mode,
// the update sites, and for each download source (SRTM, land cover and the
// map-tile services) the download mode, the local folder and, for SRTM and
// land cover, the mirror. A list on the left chooses the page. "OK" stores
// (mainwin/internetprefs.h), "Annuleren" leaves everything as it was.
#pragma once
#include <cstdint>

#include "forms/controls.h"
#include "forms/form.h"
#include "mainwin/internetprefs.h"

// The page the window opens on; every page change stores the new page.
extern int16_t gPrefPage;

class frmPreferences : public forms::Form {
 public:
  frmPreferences();

  forms::ListBox List1{*this, "List1"};
  // Page 0: the connection.
  forms::Frame Frame1{*this, "Frame1"};  // "Verbindings (Proxy) instellingen"
  forms::CheckBox Check3{Frame1, "Check3"};  // "Gebruik Proxy"
  forms::Label Label1{Frame1, "Label1"};     // "Proxy naam"
  forms::TextBox Text7{Frame1, "Text7"};
  forms::Label Label2{Frame1, "Label2"};  // "Poort"
  forms::TextBox Text8{Frame1, "Text8"};
  forms::CheckBox Check1{Frame1, "Check1"};  // "Direct FTP "
  forms::CheckBox Check8{Frame1, "Check8"};  // "Passieve FTP"
  forms::Label Label3{Frame1, "Label3"};     // "User Agent"
  forms::TextBox Text2{Frame1, "Text2"};
  // Page 1: the version check.
  forms::Frame Frame2{*this, "Frame2"};      // "Web update"
  forms::CheckBox Check5{Frame2, "Check5"};  // the first update site
  forms::CheckBox Check6{Frame2, "Check6"};  // the second update site
  forms::CheckBox Check4{Frame2, "Check4"};  // "Controleer iedere keer bij starten programma"
  // Pages 2..8: a download source.
  forms::Frame Frame4{*this, "Frame4"};
  forms::ControlArray<forms::OptionButton> Option1{Frame4, "Option1", 3};
  forms::Label Label4{Frame4, "Label4"};  // "Pad lokale bestanden"
  forms::TextBox Text1{Frame4, "Text1"};
  forms::CommandButton Command1{Frame4, "Command1"};  // "Zoeken..."
  forms::Frame Frame3{Frame4, "Frame3"};              // "Internet FTP directory"
  forms::ControlArray<forms::ComboBox> Combo1{Frame3, "Combo1", 2};
  forms::ControlArray<forms::TextBox> Text3{Frame3, "Text3", 2};
  forms::CommandButton Command3{*this, "Command3"};  // "OK"
  forms::CommandButton Command5{*this, "Command5"};  // "Annuleren"

  void Form_Load() override;
  void List1_Click();
  void Check3_Click();
  void Option1_Click(int Index);
  void Text1_Change();
  void Command1_Click();
  void Combo1_Click(int Index);
  void Text3_Change(int Index);
  void Command3_Click();
  void Command5_Click() { Unload(); }

  // What the window holds so far (the boxes of the connection and update
  // pages are read on "OK").
  const mainwin::InternetPreferences& Preferences() const { return prefs_; }

 private:
  std::string& Location(int box) { return box == 0 ? prefs_.srtmLocation : prefs_.lcvLocation; }

  mainwin::InternetPreferences prefs_;
  mainwin::InternetSources mirrors_;
  std::array<std::string, mainwin::kPrefPageCount> pages_;
  int page_ = -1;
};

// Shows the window modally over owner, on page gPrefPage.
void ShowInternetPreferences(forms::Form* owner);
