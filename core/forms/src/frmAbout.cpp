#include "core/forms/frmAbout.h"

#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/startup.h"
#include "core/text.h"
#include "platform/codepage.h"
#include "platform/process.h"

const char* const kMakerWebPage = "https://example.org/kestavo";
forms::Form* frmAbout::mainWindow = nullptr;
QImage frmAbout::mainIcon;

namespace {
std::string Hex(const std::string& s) { return "$!" + textlayer::EncodeHexText(s); }
}  // namespace

frmAbout::frmAbout() : Form("frmAbout") {
  SetBorderStyle(3);
  SetCaption(Hex("Over"));
  Move(0, 0, 6000, 3900);
  forms::Font big = lblTitle.GetFont();
  big.Size = 14;
  big.Bold = true;
  lblTitle.SetFont(big);
  lblTitle.Move(300, 200, 5200, 420);
  lblVersion.Move(300, 700, 5200, 500);
  lblDescription.Move(300, 1250, 5200, 1200);
  Label1.SetCaption("-");
  Label1.Move(300, 2500, 2400, 250);
  Label2.Move(300, 2800, 4000, 250);
  Label1.SetForeColor(0xFF0000);
  Label2.SetForeColor(0xFF0000);
  cmdOK.SetCaption("OK");
  cmdOK.SetDefault(true);
  cmdOK.SetCancel(true);
  cmdOK.Move(4500, 2800, 1100, 400);
  cmdOK.Click = [this] { cmdOK_Click(); };
  Label1.Click = [this] { Label1_Click(); };
  Label2.Click = [this] { Label2_Click(); };
  Label1.MouseDown = [this](int b, int s, double x, double y) { Label1_MouseDown(b, s, x, y); };
  Label2.MouseDown = [this](int b, int s, double x, double y) { Label2_MouseDown(b, s, x, y); };
}

void frmAbout::Form_Load() {
  TranslateForm(*this);
  try {
    if (!mainIcon.isNull()) SetIcon(mainIcon);
  } catch (...) {
  }
  try {
    SetCaptionU(static_cast<forms::Form*>(this), GetCaptionU(static_cast<forms::Form*>(this)) + " " + gTitle);
  } catch (...) {
  }
  try {
    lblVersion.SetCaption(Translate("Versie ") + kProgramVersion + "\r\n" + (IsWine() ? "Linux" : "Windows") +
                          " OS" + (gUnicodeMode ? " (Unicode)" : "") + " Session codepage=" +
                          std::to_string(textlayer::SystemAnsiCodePage()));
  } catch (...) {
  }
  try {
    lblTitle.SetCaption(gTitle);
    lblDescription.SetCaption(gTagLine + "\r\n Id=" + gAppId + "\r\nFree Memory:\r\n" + MemoryText());
    Label2.SetCaption(kMakerWebPage);
  } catch (...) {
  }
}

void frmAbout::cmdOK_Click() { Unload(); }

namespace {
void OpenLink(frmAbout& f, const std::string& text) {
  try {
    if (frmAbout::mainWindow) frmAbout::mainWindow->SetWindowState(forms::vbMinimized);
    proc::OpenDocument(cp::Lower(text));
    f.Unload();
  } catch (...) {
  }
}
}  // namespace

void frmAbout::Label1_Click() { OpenLink(*this, Label1.Caption()); }
void frmAbout::Label2_Click() { OpenLink(*this, Label2.Caption()); }
void frmAbout::Label1_MouseDown(int, int, double, double) { Label1.SetForeColor(255); }
void frmAbout::Label2_MouseDown(int, int, double, double) { Label2.SetForeColor(255); }
