// The About window "Over <title>": version, the system this build runs on
// (operating system, toolkit and picture library versions), the installation
// id, free memory, and two link labels that open through the desktop's
// opener (never a shell).
#pragma once
#include <string>

#include "forms/controls.h"
#include "forms/form.h"
#include "forms/picturebox.h"

class frmAbout : public forms::Form {
 public:
  frmAbout();

  forms::PictureBox picIcon{*this, "picIcon"};
  forms::Label lblTitle{*this, "lblTitle"};
  forms::Label lblVersion{*this, "lblVersion"};
  forms::Label lblDescription{*this, "lblDescription"};
  forms::Label Label1{*this, "Label1"};
  forms::Label Label2{*this, "Label2"};
  forms::CommandButton cmdOK{*this, "cmdOK"};

  void Form_Load() override;
  void cmdOK_Click();
  void Label1_Click();
  void Label1_MouseDown(int Button, int Shift, double X, double Y);
  void Label2_Click();
  void Label2_MouseDown(int Button, int Shift, double X, double Y);

 private:
  void OpenLink(const forms::Label& label);
};

namespace about {
// The maker's web page shown by Label2.
inline constexpr const char* kWebPage = "https://kestavo.example.org/";
// PRETTY_NAME (else NAME) of an os-release text; "Linux" when it has none.
std::string OsNameFrom(const std::string& osRelease);
// The running system's name from /etc/os-release (or /usr/lib/os-release).
std::string OsName();
// Opens a link label's text (lower case); the hook replaces the desktop's
// opener in tests. Returns what the opener answered.
using LinkOpener = bool (*)(const std::string& link);
LinkOpener SetLinkOpener(LinkOpener opener);
bool OpenLinkText(const std::string& link);
}  // namespace about
