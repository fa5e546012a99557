// The save dialog for the network, the map and the pictures.
#include "network/forms/frmSaveNet.h"

#include <filesystem>
#include <system_error>

#include "core/forms/dialogs.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "formhelpers.h"
#include "network/forms/editorseams.h"
#include "network/netio.h"
#include "terrain/grid.h"
#include "terrain/mapfile.h"

using netforms::Skip;

namespace {

// Owner window for the file dialogs; null when there is no MDI main form.
QWidget* MainWindowHandle() {
  forms::MDIForm* m = forms::MDIForm::Instance();
  return m ? m->Window() : nullptr;
}

std::string NetType() { return Translate("Netwerkbestand (NET)"); }
// Builds the CSV filter label from the translated NET label by dropping its last four characters
// and appending "CSV)". For example, "Netwerkbestand (NET)" becomes "Netwerkbestand (CSV)". A
// label shorter than four characters gives just "CSV)".
std::string CsvType() {
  const std::string d = NetType();
  return (d.size() >= 4 ? d.substr(0, d.size() - 4) : std::string()) + "CSV" + ")";
}

}  // namespace

frmSaveNet::frmSaveNet() : Form("frmSaveNet") {
  SetCaption("Opslaan netwerken");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  Move(0, 0, 6300, 3450);
  Label1.SetCaption("Opslaan bestanden in relatie met");
  Label1.Move(120, 120, 5940, 285);
  List1.SetStyle(1);
  List1.Move(120, 480, 4320, 2400);
  Command1.SetCaption("Ja");
  Command1.SetDefault(true);
  Command1.Move(4680, 480, 1320, 375);
  Command2.SetCaption("Neen");
  Command2.Move(4680, 960, 1320, 375);
  Command3.SetCaption("Annuleren");
  Command3.SetCancel(true);
  Command3.Move(4680, 1440, 1320, 375);
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Command3.Click = [this] { Command3_Click(); };
}

void frmSaveNet::Form_Load() {
  TranslateForm(*this);
  const NetEditorSeams& s = CurrentNetEditorSeams();
  Skip([&] {
    if (s.restoreMainWindow) s.restoreMainWindow();
  });
  // mSavePaths and mSavePics run in parallel: index 0 is the network, index 1 the map, and index 2
  // onward the picture windows in the order OpenPictureWindows gives them.
  mSavePaths = {gNetFile, gMapFile};
  mSavePics = {nullptr, nullptr};
  std::vector<SavePicture> pictures;
  Skip([&] {
    for (forms::Form* pic : netforms::OpenPictureWindows()) {
      SavePicture p;
      // Without the pictureFileName seam, the window caption serves as the file path.
      p.path = s.pictureFileName ? s.pictureFileName(*pic) : GetCaptionU(pic);
      p.isNew = s.pictureIsNew && s.pictureIsNew(*pic);
      pictures.push_back(p);
      mSavePaths.push_back(p.path);
      mSavePics.push_back(pic);
    }
  });
  const std::vector<SaveEntry> entries =
      SaveListEntries(gNetFile, gMapFile, gMapInMemory, gMapUnsaved != 0, pictures,
                      [](const std::string& p) { return FileExists(p); });
  // mRows maps each entry index to its list row, or to -1 when SaveListEntries leaves that entry
  // out of the list.
  mRows.assign(entries.size(), -1);
  int row = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].listed) continue;
    mRows[i] = row++;
    Skip([&] {
      AddListItem(List1, FileNameOf(entries[i].path));
      List1.SetSelected(mRows[i], entries[i].ticked);
    });
  }
  // No row is current, so the list shows only the ticks.
  Skip([&] { List1.SetListIndex(-1); });
  // The label ends with the name in the first list row.
  Skip([&] { Label1.SetCaption(Label1.Caption() + " " + ListItemAt(List1, 0)); });
}

void frmSaveNet::Command1_Click() {
  std::vector<SaveEntry> entries;
  for (size_t i = 0; i < mSavePaths.size(); ++i) {
    const int row = i < mRows.size() ? mRows[i] : -1;
    // Entries are rebuilt from the list ticks. Picture entries carry their picture index i-2, and
    // the network and map carry -1. An unlisted entry can never be ticked.
    entries.push_back({mSavePaths[i], row >= 0 && List1.Selected(row), i >= 2 ? static_cast<int>(i - 2) : -1, row >= 0});
  }
  Skip([&] { Hide(); });
  const NetEditorSeams& s = CurrentNetEditorSeams();
  // pics holds only the picture windows, so picture index i used by RunSaveAll is mSavePics entry
  // i+2.
  std::vector<forms::Form*> pics(mSavePics.begin() + std::min<size_t>(2, mSavePics.size()), mSavePics.end());
  SaveAllActions a;
  a.fileExists = [](const std::string& p) { return FileExists(p); };
  std::error_code ec;
  a.currentFolder = std::filesystem::current_path(ec).string();
  // The filter argument is a NUL-separated list of label and pattern pairs. csvFirst puts the CSV
  // pair first and makes "csv" the default extension.
  a.askNetworkPath = [](const std::string& base, bool csvFirst) {
    const std::string net = NetType(), csv = CsvType();
    if (csvFirst)
      return ShowSaveFileDialog(MainWindowHandle(), base, csv, std::string("*.csv") + '\0' + net + '\0' + "*.net",
                                Translate("Opslaan netwerken"), "csv");
    return ShowSaveFileDialog(MainWindowHandle(), base, net, std::string("*.net") + '\0' + csv + '\0' + "*.csv",
                              Translate("Opslaan netwerken"), "net");
  };
  a.askMapPath = [](const std::string& path) {
    return ShowSaveFileDialog(MainWindowHandle(), path, Translate("Kaartenbestand (MAP)"), "*.map",
                              Translate("Bewaar kaart"), "map");
  };
  // A failed write is said here (the writers return their messages); the
  // dialog then stops as after a cancel.
  a.saveMap = [](const std::string& path) {
    const MapFileResult r = SaveMapFile(path);
    if (!r.ok) MsgBoxU(r.error.empty() ? Translate("Kan het kaartbestand niet schrijven: ") + path : r.error, vbCritical);
    return r.ok;
  };
  // A picture window closed while a save dialog ran counts as not written.
  a.askPicturePath = [&](int i, const std::string& path) {
    forms::Form* pic = pics.at(static_cast<size_t>(i));
    if (!netforms::FormAlive(pic) || !s.savePicMain) return std::string();
    return s.savePicMain(*pic, path);
  };
  a.savePicture = [&](int i, const std::string& path) {
    forms::Form* pic = pics.at(static_cast<size_t>(i));
    return netforms::FormAlive(pic) && s.savePicGo && s.savePicGo(*pic, path);
  };
  a.saveNetwork = [](const std::string& path) {
    const NetworkFileResult r = SaveNetwork(path);
    ShowMessages(r.messages);
    return r.ok;
  };
  SaveAllOutcome outcome = SaveAllOutcome::Failed;
  Skip([&] { outcome = RunSaveAll(entries, a); });
  // Any outcome other than Saved clears gBusy, the same signal Command3 gives for a cancel.
  if (outcome != SaveAllOutcome::Saved) gBusy = 0;
  // The form is unloaded only if it still exists after the save dialogs have run.
  if (netforms::FormAlive(this)) Unload();
}

// "Neen" closes without saving and, unlike "Annuleren", leaves gBusy as it is.
void frmSaveNet::Command2_Click() { Unload(); }

void frmSaveNet::Command3_Click() {
  gBusy = 0;
  Unload();
}

void ShowSaveNetDialog() { forms::Default<frmSaveNet>().Show(forms::vbModal, forms::MDIForm::Instance()); }
