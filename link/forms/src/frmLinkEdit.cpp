// The radio link window's edit menu: copying the link to the clipboard and
// exporting it to a file that a program then opens.
#include <exception>
#include <optional>
#include <iostream>
#include <string>

#include "core/forms/dialogs.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/clipboard.h"
#include "link/details.h"
#include "link/export.h"
#include "link/exporttarget.h"
#include "linkforms/frmExport.h"
#include "linkforms/frmLink.h"
#include "platform/passover.h"
#include "platform/strings.h"
#include "core/helpers.h"
#include "platform/paths.h"

namespace {

template <class F>
void Skip(F&& f) {
  ksv::PassOver("radio link window", f);
}

// Why an export stopped short; written to standard error (a file that could
// not be written has been shown to the user as well).
void ExportStopped(const std::string& why) { std::cerr << "radio link window: export: " << why << '\n'; }

}  // namespace

void frmLink::SetUpEditMenu() {
  menu1[1].SetCaption("&Kopi\xC3\xABren");
  menu1[2].SetCaption("-");
  menu1[3].SetCaption("&Exporteer naar...");
  menu1[3].SetShortcut("Ctrl+F9");
  for (int i : {1, 3}) menu1[i].Click = [this, i] { menu1_Click(i); };
}

void frmLink::menu1_Click(int Index) {
  if (Index == 1) CopyLinkToClipboard();
  if (Index == 3) ExportLinkToFile();
}

void frmLink::CopyLinkToClipboard() {
  Skip([] { forms::Clipboard::Clear(); });
  // The whole profile picture as it stands; the box keeps its scale.
  Skip([&] { forms::Clipboard::SetData(Picture1.Image()); });
  Skip([] {
    forms::Clipboard::SetText(gLinkLines[0] + "\r\n" + gLinkLines[1] + "\r\n" + gLinkLines[2] + "\r\n" +
                              gLinkLines[3]);
  });
}

void frmLink::ExportLinkToFile() {
  ShowExportDialog(this);
  const int16_t destination = gBusy;
  if (destination == kExportCancelled) return;
  // Empty when the export ran to its end or the save dialog was cancelled;
  // otherwise why it stopped.
  const auto run = [&]() -> std::string {
    const std::string proposed = OfferedProfileName();
    if (unitA_ < 1 || unitB_ < 1 || unitA_ == unitB_) {
      MsgBoxU(Translate("Geen geldige gegevens te exporteren"), vbOKOnly);
      return "no valid pair of units";
    }
    const int16_t net = netOfItem_.at(static_cast<size_t>(Combo2.ListIndex()));
    const ExportFileType type = ExportFileTypeFor(destination);
    const std::optional<std::string> offered = WithExportExtension(proposed, type.extension);
    if (!offered) return "offered name too short: " + proposed;
    const std::string answer = ShowSaveFileDialog(Window(), *offered, type.description, "*." + type.extension,
                                                  Translate("Bewaar profiel"), type.extension);
    if (answer.empty()) return {};
    SaveSettingValue("profile", *offered);
    const std::string path = str::Trim(answer);
    SetMousePointer(11);
    if (!ExportLink(path, unitA_, unitB_, net, Caption())) {
      // The user must not believe the file was written.
      MsgBoxU(WithWriteReason(Translate("Kan niet schrijven naar ") + path, paths::LastWriteError()), vbExclamation);
      return "not written: " + path;
    }
    if (!OpenExportedFile(destination, path)) {
      // Written, but nothing shows it: the user is told where it is.
      MsgBoxU(CannotOpenText(path), vbExclamation);
      return "no program opened " + path;
    }
    return {};
  };
  std::string stopped;
  try {
    stopped = run();
  } catch (const std::exception& e) {
    stopped = e.what();
  }
  if (!stopped.empty()) ExportStopped(stopped);
  // Clean-up, after a failure too: the link is computed and drawn again.
  SetMousePointer(0);
  gBusy = 0;
  if (IsLoaded()) menu2_Click(1);
}
