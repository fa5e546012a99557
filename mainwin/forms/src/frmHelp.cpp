/*
 * The help window and its browser control. HelpBrowser wraps a QTextBrowser that follows links
 * between help pages itself and hands any other link to the desktop. frmHelp first reads the page
 * list with ReadPages. ShowContents or ShowSearch then fill List1 and listed_ in step, and during
 * a search hits_ is filled as well. A click in the list goes through listed_ to an entry in pages_
 * and opens that page, marking the first occurrence of the search words in words_. The free
 * functions open the form's default instance modeless over the main window, re-reading the pages
 * each time.
 */
#include "mainwin/forms/frmHelp.h"

#include <QDesktopServices>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/constants.h"
#include "platform/process.h"
#include "platform/strings.h"

HelpBrowser::HelpBrowser(forms::Container& c, std::string name) : Control(c, std::move(name)) {
  browser_ = new QTextBrowser;
  // Links between the pages are followed here; links out of the help go to
  // the user's browser.
  browser_->setOpenLinks(false);
  // A relative or local link is resolved against the page shown. Any other link goes to
  // OpenDocumentOrSay, which reports when it cannot be opened.
  QObject::connect(browser_, &QTextBrowser::anchorClicked, browser_, [this](const QUrl& url) {
    if (url.isRelative() || url.isLocalFile()) {
      browser_->setSource(browser_->source().resolved(url));
      return;
    }
    OpenDocumentOrSay(url.toString().toStdString());
  });
  Attach(browser_);
}

void HelpBrowser::Open(const std::string& path, const std::vector<std::string>& words) {
  browser_->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
  // Only the first word that is found gets selected and scrolled into view; the words after it are
  // not searched for.
  for (const std::string& w : words) {
    QTextCursor found = browser_->document()->find(QString::fromStdString(w));
    if (found.isNull()) continue;
    browser_->setTextCursor(found);
    browser_->ensureCursorVisible();
    break;
  }
}

std::string HelpBrowser::Current() const { return browser_->source().toLocalFile().toStdString(); }

frmHelp::frmHelp() : Form("frmHelp") {
  SetCaption("Kestavo Help");
  Label1.SetCaption("Zoeken naar:");
  Command1.SetCaption("Zoek");
  Command1.SetDefault(true);
  Command2.SetCaption("Inhoud");
  Label2.SetCaption("");
  Label2.SetWordWrap(true);
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  List1.Click = [this] { List1_Click(); };
}

void frmHelp::Form_Load() {
  TranslateForm(*this);
  SetScaleMode(forms::vbPixels);
  // 900 x 600 pixels, centred on the screen (the screen's size in twips).
  constexpr double kWidth = 900 * 15, kHeight = 600 * 15;
  // Clamping at 0 keeps the window's top-left corner on screen when the screen is smaller than 900
  // x 600.
  Move(std::max(0.0, (forms::Screen::Width() - kWidth) / 2), std::max(0.0, (forms::Screen::Height() - kHeight) / 2),
       kWidth, kHeight);
}

void frmHelp::Form_Resize() {
  if (WindowState() == forms::vbMinimized) return;
  // The left panel is 240 pixels wide and the browser takes the rest of the width. No control is
  // made narrower than its minimum size, even in a small window.
  constexpr double kPanel = 240, kGap = 6;
  const double w = ScaleWidth(), h = ScaleHeight();
  Label1.Move(kGap, kGap, kPanel - kGap, 18);
  Text1.Move(kGap, kGap + 20, kPanel - kGap, 24);
  Command1.Move(kGap, kGap + 50, (kPanel - 2 * kGap) / 2, 26);
  Command2.Move(kGap + (kPanel + kGap) / 2, kGap + 50, (kPanel - 2 * kGap) / 2, 26);
  const double listTop = kGap + 84, labelHeight = 90;
  List1.Move(kGap, listTop, kPanel - kGap, std::max(40.0, h - listTop - labelHeight - 2 * kGap));
  Label2.Move(kGap, std::max(listTop + 40, h - labelHeight - kGap), kPanel - kGap, labelHeight);
  Browser1.Move(kPanel + kGap, kGap, std::max(100.0, w - kPanel - 2 * kGap), std::max(100.0, h - 2 * kGap));
}

bool frmHelp::ReadPages(const std::string& helpFile) {
  pages_ = mainwin::ReadHelpPages(helpFile);
  const size_t slash = helpFile.rfind('/');
  // The folder is everything before the last slash, so "help/index.htm" gives "help". A name
  // without a slash gives ".".
  folder_ = slash == std::string::npos ? std::string(".") : helpFile.substr(0, slash);
  if (pages_.empty()) {
    MsgBoxU(Translate("Het helpbestand kan niet gelezen worden:") + "\r" + helpFile, vbExclamation);
    return false;
  }
  return true;
}

void frmHelp::OpenPage(int page) {
  // An index outside pages_ is ignored.
  if (page < 0 || page >= static_cast<int>(pages_.size())) return;
  Browser1.Open(folder_ + "/" + pages_[page].file, words_);
}

void frmHelp::ShowContents() {
  // Clearing words_ makes contents pages open without any marking. Clearing hits_ stops
  // List1_Click from showing a found count.
  words_.clear();
  hits_.clear();
  listed_.clear();
  List1.Clear();
  for (int i = 0; i < static_cast<int>(pages_.size()); ++i) {
    List1.AddItem(pages_[i].title);
    listed_.push_back(i);
  }
  Label2.SetCaption("");
  if (!pages_.empty()) OpenPage(0);
}

void frmHelp::ShowSearch(const std::string& query) {
  if (Text1.Text() != query) Text1.SetText(query);
  words_ = mainwin::HelpSearchWords(query);
  hits_ = mainwin::SearchHelp(pages_, query);
  listed_.clear();
  List1.Clear();
  for (const mainwin::HelpHit& h : hits_) {
    List1.AddItem(pages_[h.page].title);
    listed_.push_back(h.page);
  }
  // With no words, a prompt replaces any count or snippet and the focus moves to the search box.
  if (words_.empty()) {
    Label2.SetCaption(Translate("Typ een of meer woorden en klik Zoek."));
    Text1.SetFocus();
    return;
  }
  if (hits_.empty()) {
    Label2.SetCaption(Translate("Geen pagina gevonden."));
    return;
  }
  List1.SetListIndex(0);  // shows the first page found
}

void frmHelp::Command1_Click() { ShowSearch(Text1.Text()); }

void frmHelp::Command2_Click() {
  Text1.SetText("");
  ShowContents();
}

void frmHelp::List1_Click() {
  const int i = List1.ListIndex();
  if (i < 0 || i >= static_cast<int>(listed_.size())) return;
  // Only during a search does hits_ line up with listed_. In that case the label shows the count
  // and the item's snippet; for example, with 3 hits and item 1 it reads "3 pagina's gevonden", a
  // line break, then the snippet of hit 1.
  if (i < static_cast<int>(hits_.size())) {
    const int n = static_cast<int>(hits_.size());
    Label2.SetCaption(std::to_string(n) + " " + Translate(n == 1 ? "pagina gevonden" : "pagina's gevonden") + "\n" +
                      hits_[i].snippet);
  }
  OpenPage(listed_[i]);
}

namespace {

// When the pages cannot be read, the instance is unloaded and nullptr is returned, so callers do
// nothing further.
frmHelp* OpenHelpWindow() {
  frmHelp& f = forms::Default<frmHelp>();
  if (!f.ReadPages(gHelpFile)) {
    f.Unload();
    return nullptr;
  }
  f.Show(forms::vbModeless, forms::FindForm("frmMain"));
  return &f;
}

}  // namespace

void ShowHelpContents() {
  if (frmHelp* f = OpenHelpWindow()) {
    f->Text1.SetText("");
    f->ShowContents();
  }
}

void ShowHelpSearch(const std::string& query) {
  if (frmHelp* f = OpenHelpWindow()) {
    // The contents are shown first so that page 0 is open in the browser when the search lists
    // nothing.
    f->ShowContents();
    f->ShowSearch(query);
  }
}

void OpenDonatePage() {
  const std::string address = str::Trim(GetSettingValue(mainwin::kDonateSetting, ""));
  if (address.empty()) {
    MsgBoxU(Translate("Er is geen donatiepagina ingesteld."), vbInformation);
    return;
  }
  // The main window is minimised before the opener starts.
  if (forms::Form* main = forms::FindForm("frmMain")) main->SetWindowState(forms::vbMinimized);
  // The lambda holds its own copy of the address, so the opener can still call it after this
  // function has returned.
  const auto cannot = [address] {
    MsgBoxU(Translate("De donatiepagina kan niet geopend worden:") + "\r" + address, vbExclamation);
  };
  // Said now when no opener starts, or later when the one that started fails.
  if (!proc::OpenDocument(address, cannot)) cannot();
}
