// The About window "Over <title>": version, the system this build runs on
// (operating system, toolkit and picture library versions), the installation
// id, free memory, and two link labels that open through the desktop's
// opener (never a shell).
#pragma once
#include <functional>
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
// What the about window calls outside itself.
struct AboutSeams {
  // Opens a link and returns whether that worked. Default (empty): the
  // desktop's opener (another program, started with an argument list).
  std::function<bool(const std::string& link)> openLink;
};
// Installs a set and returns the one it replaces.
AboutSeams SetAboutSeams(AboutSeams seams);
// The installed set.
const AboutSeams& CurrentAboutSeams();
// Opens a link label's text (lower case). Returns whether the opener started
// (StartOpening: one that fails later says so itself).
bool OpenLinkText(const std::string& link);
}  // namespace about
