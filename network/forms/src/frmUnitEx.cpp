// The station import dialog.
#include "network/forms/frmUnitEx.h"

#include <algorithm>
#include <array>

#include "core/forms/dialogs.h"
#include "core/forms/wintext.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/ui.h"
#include "formhelpers.h"

using netforms::Skip;

// The constructor lays out the controls and connects each click to its handler. KeyPreview lets
// the form see Escape before the focused control does.
frmUnitEx::frmUnitEx() : Form("frmUnitEx") {
  SetCaption("Importeer stations");
  SetStartUpPosition(1);
  SetKeyPreview(true);
  Move(0, 0, 9600, 6600);
  Label1.SetCaption("-");
  Label1.Move(120, 60, 3900, 255);
  List1.Move(120, 360, 3900, 5400);
  // Wide and high enough for the count with the warning under it (five
  // wrapped lines) and for the first slot's name.
  Frame1.Move(3900, 360, 1800, 3240);
  Label4.SetCaption("-");
  Label4.SetWordWrap(true);
  Label4.Move(60, 240, 1680, 1500);
  Command2.SetCaption("<-");
  Command2.Move(480, 1800, 840, 375);
  Label3.SetCaption("-");
  Label3.SetWordWrap(true);
  Label3.Move(60, 2280, 1680, 900);
  Label2.SetCaption("-");
  Label2.Move(5580, 60, 3900, 255);
  // Several import rows can be selected at once; List2_Click counts them against the free slots.
  List2.SetMultiSelect(2);
  List2.Move(5580, 360, 3900, 5400);
  List1.Click = [this] { List1_Click(); };
  List2.Click = [this] { List2_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  mnuApply.Click = [this] { mnuApply_Click(); };
  mnuCancel.Click = [this] { mnuCancel_Click(); };
  mnuLoad.Click = [this] { mnuLoad_Click(); };
}

// The left list shows the model's slots as copied into mSlots. The right list is filled from the
// file named by the "UnitFile" setting, with a translated default name. The KML reader is chosen
// by what IsKmlStationList reports, and the plain reader otherwise.
void frmUnitEx::Form_Load() {
  TranslateForm(*this);
  mSlots = SlotsFromModel();
  for (const std::string& row : mSlots.rows) AddListItem(List1, row);
  // Selecting the first slot gives Command2 a start position. With no slots, no row is selected
  // here.
  if (List1.ListCount() > 0) List1.SetListIndex(0);
  Label1.SetCaption(Translate("Lijst van stations van ") + gTitle);
  mImportPath = GetSettingValue("UnitFile", Translate("Stations"));
  if (IsKmlStationList(mImportPath))
    LoadUnitKml(mImportPath);
  else
    LoadUnit(mImportPath);
}

// Frame1 is centred, and the two lists fill the space on either side with 120-unit margins, below
// their 360-unit top. For example, with ScaleWidth 9480 and Frame1 1800 wide, Frame1's left is
// 3840, List1 is 3600 wide, and List2 starts at 5760 and is 3600 wide. std::max keeps a width from
// going negative in a narrow window.
void frmUnitEx::Form_Resize() {
  Skip([&] {
    const double h = ScaleHeight() - 360;
    Frame1.SetLeft((ScaleWidth() - Frame1.Width()) / 2);
    List1.Move(120, List1.Top(), std::max(0.0, Frame1.Left() - 240), h);
    List2.Move(Frame1.Left() + Frame1.Width() + 120, List2.Top(),
               std::max(0.0, ScaleWidth() - (Frame1.Left() + Frame1.Width() + 240)), h);
    // The heads span their lists.
    Label1.SetWidth(List1.Width());
    Label2.Move(List2.Left(), Label2.Top(), List2.Width());
  });
}

void frmUnitEx::Form_KeyDown(int& KeyCode, int) {
  if (KeyCode == forms::vbKeyEscape) {
    // Clearing KeyCode consumes the key before the form closes.
    KeyCode = 0;
    Unload();
  }
}

// Clear drops the old selection, so List2_Click recounts and rechecks the fit for the new rows.
void frmUnitEx::FillImportList() {
  List2.Clear();
  for (const std::string& row : mImport.rows) AddListItem(List2, row);
  Label2.SetCaption(mImport.label);
  List2_Click();
  // A read that ended early says why; the stations before it stay listed.
  if (!mImport.error.empty()) MsgBoxU(mImport.error, vbExclamation);
}

void frmUnitEx::LoadUnit(const std::string& path) {
  ::LoadUnit(path, mImport);
  FillImportList();
}

void frmUnitEx::LoadUnitKml(const std::string& path) {
  ::LoadUnitKml(path, mImport);
  FillImportList();
}

// A new start slot changes how many selected rows fit, so the fit is rechecked.
void frmUnitEx::List1_Click() {
  Label3.SetCaption(Translate("Overschrijven vanaf") + "\r\n" + List1.List(List1.ListIndex()));
  List2_Click();
}

void frmUnitEx::List2_Click() {
  const int n = List2.SelCount();
  std::string text = std::to_string(n) + Translate(" voor importeren geselecteerde stations");
  // Command2 is enabled only when ImportFits accepts n rows from the chosen start. Command2_Click
  // therefore runs only for a selection that fits.
  const bool fits = ImportFits(n, List1.ListCount(), List1.ListIndex());
  Command2.SetEnabled(fits);
  if (!fits) text += "\r\n" + Translate("**Teveel stations geselecteerd !**");
  Label4.SetCaption(text);
}

// A mask of List2's selection goes to CopyIntoSlots, which returns how many rows it wrote into
// mSlots. Only those rows are redrawn. For example, start 3 and copied 2 redraw slots 3 and 4.
void frmUnitEx::Command2_Click() {
  const int start = List1.ListIndex();
  std::vector<bool> selected(static_cast<size_t>(List2.ListCount()));
  for (int r = 0; r < List2.ListCount(); ++r) selected[static_cast<size_t>(r)] = List2.Selected(r);
  const int copied = CopyIntoSlots(mSlots, mImport, selected, start);
  for (int s = start; s < start + copied; ++s) SetListItem(List1, s, mSlots.rows[static_cast<size_t>(s)]);
}

// Nothing in this form writes to the model before ApplySlots; Cancel therefore closes without
// applying mSlots.
void frmUnitEx::mnuApply_Click() {
  ApplySlots(mSlots);
  Unload();
}

void frmUnitEx::mnuCancel_Click() { Unload(); }

// The offer fixes the default file, the extension and the order of the three filters. The first
// pair goes to the dialog on its own, and the other two are joined with NUL characters. For
// example, filterOrder {1,0,2} gives first = TXT and more = "KML\0*.kml\0DAT\0*.dat".
void frmUnitEx::mnuLoad_Click() {
  const StationListOffer o = StationImportOffer(mImportPath);
  mImportPath = o.fileName;
  const std::array<std::pair<std::string, std::string>, 3> types{{
      {Translate("Kml bestand (KML)"), "*.kml"},
      {Translate("Tekstbestand (TXT)"), "*.txt"},
      {Translate("Labelbestand (DAT)"), "*.dat"},
  }};
  const auto& first = types[static_cast<size_t>(o.filterOrder[0])];
  std::string more;
  for (size_t k = 1; k < 3; ++k) {
    const auto& t = types[static_cast<size_t>(o.filterOrder[k])];
    // A NUL goes between pairs, never before the first one.
    if (!more.empty()) more += '\0';
    more += t.first + '\0' + t.second;
  }
  const std::string path = ShowOpenFileDialog(Window(), o.fileName, first.first, first.second + '\0' + more,
                                              Translate("Importeer stations"), o.extension);
  // An empty path means nothing was chosen: the setting is not saved and the lists stay as they
  // are.
  if (path.empty()) return;
  mImportPath = path;
  SaveSettingValue("UnitFile", path);
  if (IsKmlStationList(path))
    LoadUnitKml(path);
  else
    LoadUnit(path);
}

// Opens the default instance modally over owner.
void ShowStationImport(forms::Form* owner) { forms::Default<frmUnitEx>().Show(forms::vbModal, owner); }
