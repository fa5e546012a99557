// The internet options.
#include "mainwin/forms/frmPreferences.h"

#include <algorithm>
#include <string>

#include "core/forms/dialogs.h"
#include "core/forms/textbox.h"
#include "core/forms/windowplace.h"
#include "core/forms/wintext.h"
#include "core/helpers.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/constants.h"
#include "platform/appdirs.h"
#include "platform/strings.h"
#include "skip.h"
#include "web/download.h"

// Page last shown in the list: List1_Click sets it, and Form_Load clamps it and selects it again,
// so the dialog reopens on the same page.
int16_t gPrefPage = 0;

using mainwin::Skip;

namespace {

// Layout in twips.
constexpr double kListLeft = 120;
constexpr double kListWidth = 1800;
constexpr double kPageLeft = 2 * kListLeft + kListWidth;  // where the page shown stands
constexpr double kPageTop = 60;
constexpr double kPageWidth = 10080;
constexpr double kPageHeight = 4260;
// Pages not shown are moved to this left edge rather than hidden, and List1_Click moves the chosen
// one back to kPageLeft (2 * 120 + 1800 = 2040).
constexpr double kOutOfView = -20000;  // where the other pages wait
constexpr double kRow = 285;
constexpr double kButtonHeight = 375;

}  // namespace

frmPreferences::frmPreferences() : Form("frmPreferences") {
  SetCaption("Internet opties");
  SetBorderStyle(3);
  // Placed by Form_Load (PlaceAtFirstOpening): centred over a main window
  // narrower than itself it would open partly off the screen.
  SetStartUpPosition(0);
  // Width 2040 + 10080 + 240 = 12360 twips; height stacks page, gap, button row and 420 more, 5355
  // in all.
  Move(0, 0, kPageLeft + kPageWidth + 120 + 120, kPageTop + kPageHeight + 120 + kButtonHeight + 120 + 420);

  List1.Move(kListLeft, kPageTop + 90, kListWidth, kPageHeight - 90);

  Frame1.SetCaption("Verbindings (Proxy) instellingen");
  Frame1.Move(kOutOfView, kPageTop, kPageWidth, kPageHeight);
  Check3.SetCaption("Gebruik Proxy");
  Check3.Move(240, 330, 3000, kRow);
  Label1.SetCaption("Proxy naam");
  Label1.Move(240, 780, 1500, 255);
  Text7.Move(1800, 750, 3900, kRow + 30);
  Label2.SetCaption("Poort");
  Label2.Move(5880, 780, 700, 255);
  Text8.Move(6600, 750, 1200, kRow + 30);
  Check1.SetCaption("Direct FTP ");
  Check1.Move(240, 1290, 3000, kRow);
  Check8.SetCaption("Passieve FTP");
  Check8.Move(240, 1620, 3000, kRow);
  Label3.SetCaption("User Agent");
  Label3.Move(240, 2130, 1500, 255);
  Text2.Move(1800, 2100, kPageWidth - 1800 - 240, kRow + 30);

  Frame2.SetCaption("Web update");
  Frame2.Move(kOutOfView, kPageTop, kPageWidth, kPageHeight);
  Check5.SetCaption(std::string("Controleer op ") + mainwin::kUpdateSiteCaption1);
  Check5.Move(240, 330, 6000, kRow);
  Check6.SetCaption(std::string("Controleer op ") + mainwin::kUpdateSiteCaption2);
  Check6.Move(240, 660, 6000, kRow);
  Check4.SetCaption("Controleer iedere keer bij starten programma");
  Check4.Move(240, 990, 6000, kRow);

  Frame4.Move(kOutOfView, kPageTop, kPageWidth, kPageHeight);
  const char* modes[3] = {"Download van Internet als een bestand niet lokaal gevonden wordt",
                          "Download van Internet als een bestand niet gevonden wordt lokaal en bewaar vervolgens een "
                          "kopie lokaal",
                          "Gebruik enkel lokale bestanden"};
  for (int i = 0; i < 3; ++i) {
    Option1[i].SetCaption(modes[i]);
    Option1[i].Move(240, 330 + i * 330, kPageWidth - 360, kRow);
    // Each option button passes its own index to Option1_Click, which stores it as the mode of the
    // source page open.
    Option1[i].Click = [this, i] { Option1_Click(i); };
  }
  Label4.SetCaption("Pad lokale bestanden");
  Label4.Move(240, 1410, 3000, 255);
  Text1.Move(240, 1710, kPageWidth - 240 - 1740, kRow + 30);
  Command1.SetCaption("Zoeken...");
  Command1.Move(kPageWidth - 1620, 1680, 1380, kButtonHeight);
  Frame3.SetCaption("Internet FTP directory");
  Frame3.Move(240, 2250, kPageWidth - 480, 1320);
  // Both combo and text pairs share one spot in Frame3: index 0 serves the SRTM page, index 1 the
  // land-cover page, and List1_Click shows only the pair of the page open.
  for (int i = 0; i < 2; ++i) {
    Combo1[i].SetStyle(2);
    Combo1[i].Move(240, 330, 3600, 315);
    Combo1[i].Click = [this, i] { Combo1_Click(i); };
    Text3[i].Move(240, 810, kPageWidth - 480 - 480, kRow + 30);
    Text3[i].Change = [this, i] { Text3_Change(i); };
  }

  const double buttonsTop = kPageTop + kPageHeight + 120;
  Command3.SetCaption("OK");
  // OK and Cancel are 1320 wide with 120 between them, so OK starts at 9360 and Cancel at 10800,
  // ending at the page's right edge.
  Command3.Move(kPageLeft + kPageWidth - 2 * 1320 - 120, buttonsTop, 1320, kButtonHeight);
  Command3.SetDefault(true);
  Command5.SetCaption("Annuleren");
  Command5.Move(kPageLeft + kPageWidth - 1320, buttonsTop, 1320, kButtonHeight);
  Command5.SetCancel(true);

  List1.Click = [this] { List1_Click(); };
  Check3.Click = [this] { Check3_Click(); };
  Text1.Change = [this] { Text1_Change(); };
  Command1.Click = [this] { Command1_Click(); };
  Command3.Click = [this] { Command3_Click(); };
  Command5.Click = [this] { Command5_Click(); };
}

void frmPreferences::Form_Load() {
  Skip([&] { TranslateForm(*this); });
  // Edits go into the working copy prefs_ and are passed on only by Command3_Click.
  prefs_ = mainwin::InternetPreferencesFromGlobals();
  mirrors_ = mainwin::ReadInternetSources(JoinPath(appdirs::ProgramFolder(), mainwin::kInternetSourcesFile));
  const std::vector<mainwin::Mirror>* lists[2] = {&mirrors_.srtm, &mirrors_.land};
  for (int i = 0; i < 2; ++i) {
    // Each combo lists its mirrors in order with "Ander" appended last, so an index equal to the
    // mirror count means a location typed by hand.
    for (const mainwin::Mirror& m : *lists[i]) AddListItem(Combo1[i], m.name);
    AddListItem(Combo1[i], Translate("Ander"));
  }
  // The location first, so that "Ander" shows it in its box.
  const std::string srtm = prefs_.srtmLocation, land = prefs_.lcvLocation;
  Text3[0].SetText(srtm);
  Text3[1].SetText(land);
  Combo1[0].SetListIndex(mainwin::MirrorIndexFor(mirrors_.srtm, srtm));
  Combo1[1].SetListIndex(mainwin::MirrorIndexFor(mirrors_.land, land));
  if (!mirrors_.error.empty()) MsgBoxU(mirrors_.error, vbExclamation);

  pages_ = mainwin::PreferencePageTexts();
  // Empty texts stay empty, so their list rows are blank and List1_Click shows no page for them.
  for (std::string& p : pages_) p = p.empty() ? p : Translate(p);
  for (const std::string& p : pages_) AddListItem(List1, p);

  Text7.SetText(prefs_.proxyHost);
  Text8.SetText(prefs_.proxyPort);
  Text2.SetText(prefs_.userAgent);
  Check3.SetValue(prefs_.useProxy ? forms::vbChecked : forms::vbUnchecked);
  // Called directly so the host and port boxes are enabled to match the box just set.
  Check3_Click();
  Check8.SetValue(prefs_.passiveFtp ? forms::vbChecked : forms::vbUnchecked);
  Check1.SetValue(prefs_.directFtp ? forms::vbChecked : forms::vbUnchecked);
  Check5.SetValue(prefs_.site1 ? forms::vbChecked : forms::vbUnchecked);
  Check6.SetValue(prefs_.site2 ? forms::vbChecked : forms::vbUnchecked);
  Check4.SetValue(prefs_.checkAtStart ? forms::vbChecked : forms::vbUnchecked);
  // The clamp keeps a stored page outside 0..kPrefPageCount - 1 from selecting a row that does not
  // exist.
  List1.SetListIndex(std::clamp<int>(gPrefPage, 0, mainwin::kPrefPageCount - 1));
  PlaceAtFirstOpening(*this);
}

void frmPreferences::List1_Click() {
  const int index = List1.ListIndex();
  // -1 means no row is selected; the page stays as it was.
  if (index < 0) return;
  gPrefPage = static_cast<int16_t>(index);
  page_ = -1;  // no edits of the source boxes while they are filled
  forms::Frame* shown = &Frame4;
  if (index == mainwin::kPrefPageProxy) {
    shown = &Frame1;
  } else if (index == mainwin::kPrefPageWebUpdate) {
    shown = &Frame2;
  } else {
    // Every index other than the proxy and web-update pages is a download source, found at index -
    // kPrefFirstSource in prefs_.sources; its mode and folder fill the shared Frame4.
    const mainwin::DownloadSource& s = prefs_.sources[index - mainwin::kPrefFirstSource];
    Frame4.SetCaption(pages_[index]);
    // A mode outside 0..2 leaves the option buttons as the previous page set them.
    if (s.mode >= 0 && s.mode <= 2) Option1[s.mode].SetValue(true);
    Text1.SetText(s.folder);
    Frame3.SetVisible(index == mainwin::kPrefPageSrtm || index == mainwin::kPrefPageLandCover);
    Combo1[0].SetVisible(index == mainwin::kPrefPageSrtm);
    Text3[0].SetVisible(index == mainwin::kPrefPageSrtm);
    Combo1[1].SetVisible(index == mainwin::kPrefPageLandCover);
    Text3[1].SetVisible(index == mainwin::kPrefPageLandCover);
  }
  // From here on Option1_Click and Text1_Change write into this page's source.
  page_ = index;
  for (forms::Frame* f : {&Frame1, &Frame2, &Frame4}) {
    // A page without a text (a tile service without a host) shows nothing.
    const bool show = f == shown && !pages_[index].empty();
    f->SetLeft(show ? kPageLeft : kOutOfView);
  }
}

void frmPreferences::Check3_Click() {
  const bool on = Check3.Value() == forms::vbChecked;
  Text7.SetEnabled(on);
  Text8.SetEnabled(on);
}

void frmPreferences::Option1_Click(int Index) {
  // Only a source page stores a mode; on other pages, and while List1_Click fills the boxes, the
  // click is dropped.
  if (page_ >= mainwin::kPrefFirstSource)
    prefs_.sources[page_ - mainwin::kPrefFirstSource].mode = static_cast<int16_t>(Index);
}

void frmPreferences::Text1_Change() {
  if (page_ >= mainwin::kPrefFirstSource) prefs_.sources[page_ - mainwin::kPrefFirstSource].folder = Text1.Text();
}

void frmPreferences::Command1_Click() {
  const std::string folder =
      BrowseForFolder(Window(), Translate("Geef pad naar directory ") + Frame4.Caption(), 0, Text1.Text());
  // An empty result keeps the path already in the box.
  if (!folder.empty()) Text1.SetText(folder);
}

void frmPreferences::Combo1_Click(int Index) {
  const std::vector<mainwin::Mirror>& list = Index == 0 ? mirrors_.srtm : mirrors_.land;
  const int chosen = Combo1[Index].ListIndex();
  // A mirror fills in its location and locks the box; an index past the mirrors ("Ander" or no
  // choice) leaves the box open for a location typed by hand.
  if (chosen >= 0 && chosen < static_cast<int>(list.size())) {
    Text3[Index].SetText(list[chosen].location);
    Text3[Index].SetEnabled(false);
  } else {
    Text3[Index].SetEnabled(true);
  }
}

// Runs on every edit, including the text Combo1_Click sets, so the trimmed location is stored at
// once.
void frmPreferences::Text3_Change(int Index) { Location(Index) = str::Trim(Text3[Index].Text()); }

// Only the proxy, FTP and update boxes are read here; source modes, folders and locations are
// already in prefs_ from their change handlers.
void frmPreferences::Command3_Click() {
  prefs_.useProxy = Check3.Value() == forms::vbChecked;
  prefs_.proxyHost = Text7.Text();
  prefs_.proxyPort = Text8.Text();
  prefs_.userAgent = Text2.Text();
  prefs_.passiveFtp = Check8.Value() == forms::vbChecked;
  prefs_.directFtp = Check1.Value() == forms::vbChecked;
  prefs_.site1 = Check5.Value() == forms::vbChecked;
  prefs_.site2 = Check6.Value() == forms::vbChecked;
  prefs_.checkAtStart = Check4.Value() == forms::vbChecked;
  const mainwin::PreferencesSaved saved = mainwin::ApplyInternetPreferences(prefs_);
  if (!saved.applied) {
    // The proxy cannot be used: its page shows, with the port to fill in.
    List1.SetListIndex(mainwin::kPrefPageProxy);
    MsgBoxU(saved.error, vbOKOnly | vbExclamation);
    Text8.SetFocus();
    // Returning keeps the dialog open with the edits as they are.
    return;
  }
  // The next download opens a connection with the new proxy and user agent.
  Skip([] { CloseInternetSession(); });
  // Applied, but a message that came with it is still shown before the dialog closes.
  if (!saved.error.empty()) MsgBoxU(saved.error, vbOKOnly | vbExclamation);
  Unload();
}

// Shows the form's default instance modally over owner.
void ShowInternetPreferences(forms::Form* owner) { forms::Default<frmPreferences>().Show(forms::vbModal, owner); }
