// The About window.
#include "core/forms/frmAbout.h"
#include "platform/passover.h"

#include <QIcon>
#include <QWidget>
#include <QtGlobal>

#include <utility>

#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/picfiles.h"
#include "core/startup.h"
#include "core/text.h"
#include "core/ui.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "core/forms/windowplace.h"

namespace about {

namespace {
// A function-local static; SetAboutSeams swaps its content and returns the old set.
AboutSeams& Installed() {
  static AboutSeams seams;
  return seams;
}

// Strips one pair of matching single or double quotes. A lone quote, or quotes that do not match,
// stay in place.
std::string Unquote(std::string v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return v;
}
}  // namespace

AboutSeams SetAboutSeams(AboutSeams seams) { return std::exchange(Installed(), std::move(seams)); }

const AboutSeams& CurrentAboutSeams() { return Installed(); }

// When an openLink seam is installed, it replaces StartOpening; its result tells whether the link
// opened.
bool OpenLinkText(const std::string& link) {
  if (const auto& open = Installed().openLink) return open(link);
  return StartOpening(link);
}

// PRETTY_NAME wins over NAME wherever each appears, and a trailing CR is dropped so CRLF files
// read alike. For example, NAME=Foo with PRETTY_NAME="Foo 1" gives "Foo 1"; text with neither
// gives "Linux".
std::string OsNameFrom(const std::string& osRelease) {
  std::string pretty, name;
  size_t pos = 0;
  while (pos <= osRelease.size()) {
    size_t end = osRelease.find('\n', pos);
    if (end == std::string::npos) end = osRelease.size();
    std::string line = osRelease.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("PRETTY_NAME=", 0) == 0) pretty = Unquote(line.substr(12));
    else if (line.rfind("NAME=", 0) == 0) name = Unquote(line.substr(5));
    pos = end + 1;
  }
  if (!pretty.empty()) return pretty;
  if (!name.empty()) return name;
  return "Linux";
}

// os-release is a dozen KEY=value lines; 64 kB is far beyond it.
constexpr unsigned long long kOsReleaseMaxBytes = 64ULL << 10;

// /etc/os-release is tried first and /usr/lib/os-release only when that read fails.
std::string OsName() {
  std::string text;
  if (!paths::ReadFileBytes("/etc/os-release", text, kOsReleaseMaxBytes))
    paths::ReadFileBytes("/usr/lib/os-release", text, kOsReleaseMaxBytes);
  return OsNameFrom(text);
}

}  // namespace about

// cmdOK is both default and cancel button, so Enter and Escape both close the window. Both links
// start in colour 0xFF0000 and turn to 255 when pressed.
frmAbout::frmAbout() : Form("frmAbout") {
  SetCaption("Over");
  SetBorderStyle(3);
  Move(0, 0, 7200, 4800);
  picIcon.Move(240, 240, 540, 540);
  picIcon.SetBorderStyle(0);
  forms::Font big = lblTitle.GetFont();
  big.Size = 14;
  big.Bold = true;
  lblTitle.SetFont(big);
  lblTitle.Move(1050, 240, 5900, 420);
  lblVersion.Move(1050, 720, 5900, 1000);
  lblVersion.SetWordWrap(true);
  lblDescription.Move(1050, 1800, 5900, 1100);
  lblDescription.SetWordWrap(true);
  Label1.SetCaption("-");
  Label1.SetForeColor(0xFF0000);  // blue
  Label1.Move(1050, 3000, 5900, 255);
  Label2.SetForeColor(0xFF0000);
  Label2.Move(1050, 3300, 5900, 255);
  cmdOK.SetCaption("OK");
  cmdOK.SetDefault(true);
  cmdOK.SetCancel(true);
  cmdOK.Move(5700, 3840, 1260, 375);
  cmdOK.Click = [this] { cmdOK_Click(); };
  Label1.Click = [this] { Label1_Click(); };
  Label2.Click = [this] { Label2_Click(); };
  Label1.MouseDown = [this](int b, int s, double x, double y) { Label1_MouseDown(b, s, x, y); };
  Label2.MouseDown = [this](int b, int s, double x, double y) { Label2_MouseDown(b, s, x, y); };
}

// The main window's icon is copied to this window and then drawn into picIcon at 32 x 32.
void frmAbout::Form_Load() {
  TranslateForm(*this);
  if (forms::MDIForm* main = forms::MDIForm::Instance()) {
    if (main->Window() && Window()) Window()->setWindowIcon(main->Window()->windowIcon());
  }
  if (Window()) {
    const QIcon icon = Window()->windowIcon();
    if (!icon.isNull()) picIcon.SetPicture(icon.pixmap(32, 32).toImage());
  }
  // gTitle is appended after TranslateForm, so the title itself is never translated.
  SetCaptionU(this, GetCaptionU(this) + " " + gTitle);
  lblVersion.SetCaption(Translate("Versie ") + kProgramVersion + "\n" + about::OsName() + " OS" +
                        (gUnicodeMode ? " (Unicode)" : "") +
                        " Session codepage=" + std::to_string(textlayer::SystemAnsiCodePage()) +
                        "\nQt " + qVersion() + ", FreeImage " + FreeImageVersion());
  lblTitle.SetCaption(gTitle);
  lblDescription.SetCaption(gTagLine + "\n Id=" + gAppId + "\nFree Memory:\n" + MemoryText());
  Label2.SetCaption(about::kWebPage);
  // Opened at the screen's top-left it would cover the main window's menu
  // bar and toolbar.
  PlaceAtFirstOpening(*this);
}

void frmAbout::cmdOK_Click() { Unload(); }

// The two steps sit in separate try blocks, so a failure in the first still lets the link open.
// The window unloads in every case. The link is the label's caption in lower case.
void frmAbout::OpenLink(const forms::Label& label) {
  try {
    if (forms::MDIForm* main = forms::MDIForm::Instance()) main->SetWindowState(1);
  } catch (...) {
    ksv::ReportPassedOver("frmAbout::OpenLink");
  }
  try {
    const std::string link = cp::Lower(label.Caption());
    if (!about::OpenLinkText(link)) MsgBoxU(CannotOpenText(link), vbExclamation);
  } catch (...) {
    ksv::ReportPassedOver("frmAbout::OpenLink");
  }
  Unload();
}

void frmAbout::Label1_Click() { OpenLink(Label1); }
void frmAbout::Label2_Click() { OpenLink(Label2); }
// The red colour marks the press; it is never reset, because the click that follows unloads the
// window.
void frmAbout::Label1_MouseDown(int, int, double, double) { Label1.SetForeColor(255); }
void frmAbout::Label2_MouseDown(int, int, double, double) { Label2.SetForeColor(255); }
