// The station editor.
#include "network/forms/frmUnit.h"

#include <algorithm>

#include "core/forms/dialogs.h"
#include "core/forms/frmConversion.h"
#include "core/forms/frmDMS.h"
#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/grids.h"
#include "core/postext.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "network/clipboard.h"
#include "network/forms/editorseams.h"
#include "network/model.h"
#include "network/ordering.h"
#include "network/queries.h"
#include "network/seams.h"
#include "network/stationlist.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"
#include "platform/paths.h"

namespace {

// Maximum of the icon scroll bar when no iconCount seam is set.
constexpr int kDefaultIconCount = 89;
// ASCII control codes typed with Ctrl held: F is the 6th letter of the alphabet, O the 15th and P
// the 16th.
constexpr int kKeyCtrlF = 6;
constexpr int kKeyCtrlO = 15;
constexpr int kKeyCtrlP = 16;
// The F3 key code, two past F1.
constexpr int kKeyF3 = forms::vbKeyF1 + 2;

bool Ticked(const forms::CheckBox& c) { return c.Value() == forms::vbChecked; }

}  // namespace

frmUnit::frmUnit() : Form("frmUnit") {
  SetCaption("Stationseigenschappen");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  SetKeyPreview(true);
  Move(0, 0, 9720, 7500);

  List1.SetMultiSelect(2);
  List1.Move(120, 120, 2640, 6660);

  Frame3.Move(2880, 60, 6600, 720);
  Label3.SetCaption("Naam");
  Label3.Move(120, 330, 600, 255);
  Text1.Move(720, 300, 2520, 300);
  Label5.SetCaption("Hoogte (m)");
  Label5.SetToolTipText("-999 tot 9999m");
  Label5.Move(3360, 330, 1020, 255);
  Text2.Move(4440, 300, 900, 300);
  Command19.SetCaption("+");
  Command19.Move(5460, 270, 480, 360);

  // Frame5, the search panel, takes the same rectangle as Frame3. List1_Click shows one of the two
  // at a time, and Frame5 starts hidden.
  Frame5.Move(2880, 60, 6600, 720);
  Text3.Move(120, 300, 5640, 300);
  Command1.SetCaption("?");
  Command1.Move(5880, 270, 540, 360);
  Frame5.SetVisible(false);

  Frame1.SetCaption("Positie");
  Frame1.Move(2880, 840, 6600, 1860);
  // The grid reference ("32U KN 94071 65288") and the degree texts.
  Label1.Move(120, 300, 2040, 255);
  Label2.Move(2280, 300, 3720, 255);
  Command4.SetCaption("Voer LAT LON in, of ");
  Command4.Move(120, 620, 3960, 375);
  Command10.SetCaption("Kopieer");
  Command10.Move(4200, 620, 1140, 375);
  Command11.SetCaption("Plakken");
  Command11.Move(5400, 620, 1080, 375);
  Command5.SetCaption("Plaats station op aanwijzerpositie");
  Command5.Move(120, 1040, 3120, 375);
  Command6.SetCaption("Plaats aanwijzer op positie station");
  Command6.Move(3360, 1040, 3120, 375);
  Check4.SetCaption("Beveiligd");
  Check4.Move(120, 1480, 2400, 285);

  Frame2.SetCaption("Stijl");
  Frame2.Move(2880, 2760, 6600, 2220);
  Check1.SetCaption("Geactiveerd");
  Check1.Move(120, 300, 1860, 285);
  Check2.SetCaption("Transparant");
  Check2.Move(2040, 300, 1860, 285);
  Check5.SetCaption("Geen etiket");
  Check5.Move(3960, 300, 1980, 285);
  // Laid out left to right as "Links", "Center", "Rechts"; the index is the
  // position code.
  Option1[2].SetCaption("Links");
  Option1[2].Move(120, 660, 1320, 285);
  Option1[0].SetCaption("Center");
  Option1[0].Move(1500, 660, 1320, 285);
  Option1[1].SetCaption("Rechts");
  Option1[1].Move(2880, 660, 1320, 285);
  Command9.SetCaption("Voorgrond");
  Command9.Move(120, 1020, 1500, 375);
  Command8.SetCaption("Achtergrond");
  Command8.Move(1740, 1020, 1500, 375);
  Check6.SetCaption("Small font");
  Check6.Move(4920, 1060, 1260, 285);
  HScroll1.Move(120, 1560, 2400, 255);
  HScroll1.SetMin(0);
  Label6.SetCaption("Icoon");
  Label6.Move(2640, 1560, 1860, 255);
  Command20.SetCaption("+");
  Command20.Move(4560, 1500, 480, 360);
  Image1.Move(5280, 1440, 480, 480);
  Label4.SetCaption("Voorbeeld");
  Label4.Move(4920, 1440, 1320, 285);

  Frame4.Move(2880, 5040, 6600, 1080);
  Command7.SetCaption("Ongedaan maken station");
  Command7.Move(120, 240, 2280, 375);
  Command7.SetEnabled(false);
  Command13.SetCaption("Importeren");
  Command13.Move(2520, 240, 1080, 375);
  Command14.SetCaption("Exporteren");
  Command14.Move(3720, 240, 1080, 375);
  Command15.SetCaption("Sorteren");
  Command15.Move(4920, 240, 1080, 375);
  Command17.SetCaption("Naar beneden");
  Command17.Move(120, 660, 1440, 375);
  Command18.SetCaption("Naar boven");
  Command18.Move(1680, 660, 1440, 375);

  Command16.SetCaption("Opmaak toepassen");
  Command16.Move(2880, 6240, 1800, 420);
  Command12.SetCaption("Wissen");
  Command12.Move(4800, 6240, 1200, 420);
  Command2.SetCaption("OK");
  Command2.SetDefault(true);
  Command2.Move(8280, 6240, 1200, 420);
  Check3.SetCaption("Toon enkel stations lid van een zichtbaar netwerk");
  Check3.Move(2880, 6720, 6600, 285);

  List1.Click = [this] { List1_Click(); };
  Text1.Change = [this] { Text1_Change(); };
  Text2.Change = [this] { Text2_Change(); };
  Text2.MouseUp = [this](int b, int s, double, double) { Text2_MouseUp(b, s); };
  Check1.Click = [this] { Check1_Click(); };
  Check2.Click = [this] { Check2_Click(); };
  Check4.Click = [this] { Check4_Click(); };
  Check5.Click = [this] { Check5_Click(); };
  Check6.Click = [this] { Check6_Click(); };
  // Each option button passes its array index, which is the label position code.
  Option1.OnEach([this](forms::OptionButton& c, int i) { c.Click = [this, i] { Option1_Click(i); }; });
  HScroll1.Change = [this] { HScroll1_Change(); };
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Command4.Click = [this] { Command4_Click(); };
  Command5.Click = [this] { Command5_Click(); };
  Command6.Click = [this] { Command6_Click(); };
  Command7.Click = [this] { Command7_Click(); };
  Command8.Click = [this] { Command8_Click(); };
  Command9.Click = [this] { Command9_Click(); };
  Command10.Click = [this] { Command10_Click(); };
  Command11.Click = [this] { Command11_Click(); };
  Command12.Click = [this] { Command12_Click(); };
  Command13.Click = [this] { Command13_Click(); };
  Command14.Click = [this] { Command14_Click(); };
  Command15.Click = [this] { Command15_Click(); };
  Command16.Click = [this] { Command16_Click(); };
  Command17.Click = [this] { Command17_Click(); };
  Command18.Click = [this] { Command18_Click(); };
  Command19.Click = [this] { Command19_Click(); };
  Command20.Click = [this] { Command20_Click(); };
}

// --- Opening, the list and the fields -------------------------------------------

void frmUnit::Form_Load() {
  TranslateForm(*this);
  // mFilling is set while the list is refilled, so List1_Click ignores selection events raised by
  // the filling.
  mFilling = true;
  const NetEditorSeams& seams = CurrentNetEditorSeams();
  if (seams.clearPictures) seams.clearPictures();
  // gCurUnit is clamped to 1..UBound, and it stays 1 even when UBound is 0. For example, with 40
  // units and gCurUnit 55 it becomes 40.
  gCurUnit = static_cast<int16_t>(std::clamp<int>(gCurUnit, 1, std::max<int>(1, gUnits.UBound())));
  Label4.SetBorderStyle(0);
  List1.SetFont(Label1.GetFont());
  List1.Clear();
  // Row r shows unit r+1, because units count from 1 and list rows from 0.
  for (int16_t u = 1; u <= gUnits.UBound(); ++u) AddListItem(List1, TrimUnitName(u));
  List1.SetSelected(gCurUnit - 1, true);
  List1.SetListIndex(gCurUnit - 1);
  mFilling = false;
  // Called once after the filling to take up the selection as if it had been clicked.
  List1_Click();
  // The undo button starts disabled on every load, even when List1_Click kept the previous
  // snapshot.
  mUndoEnabled = false;
  SetCaptionU(&Command4, Translate("Voer LAT LON in, of ") + gGridSystem);
  HScroll1.SetMax(seams.iconCount ? seams.iconCount() : kDefaultIconCount);
  updatefields();
  Check3.SetValue(gUnitShowIfMember == 1 ? forms::vbChecked : forms::vbUnchecked);
  Check6.SetValue(gUnitFontSize == 0 ? forms::vbChecked : forms::vbUnchecked);
}

// One flag per list row; row i stands for unit i+1.
std::vector<bool> frmUnit::ListSelection() const {
  std::vector<bool> sel(static_cast<size_t>(List1.ListCount()));
  for (int i = 0; i < List1.ListCount(); ++i) sel[static_cast<size_t>(i)] = List1.Selected(i);
  return sel;
}

// Edits a unit only when exactly one row is selected and that row is the current one. Otherwise
// the editing frames give way to the search panel. Frame1's visibility serves as the current mode,
// so the frames are switched only when the mode changes.
void frmUnit::List1_Click() {
  if (mFilling) return;
  // The style frame's caption is saved once, so the unit-name suffix added below replaces the last
  // one instead of piling up.
  if (mStyleCaption.empty()) mStyleCaption = Frame2.Caption();
  const bool shown = Frame1.Visible();
  const int selected = List1.SelCount();
  Command12.SetEnabled(selected > 0);
  const int i = List1.ListIndex();
  const int16_t u = static_cast<int16_t>(i + 1);
  const bool one = selected == 1 && i >= 0 && List1.Selected(i) && gUnits.InRange(u);
  if (one) {
    // A snapshot is taken only when moving to another unit. Clicking the same unit again keeps the
    // undo state built up by earlier edits.
    if (u != mUndoUnit) {
      mUndo = TakeUnitSnapshot(u);
      mUndoEnabled = false;
      SetCaptionU(&Frame2, mStyleCaption + " - " + str::Trim(gUnits(u).name));
    }
    mUndoUnit = u;
    gCurUnit = u;
    updatefields();
  }
  if (shown != one) {
    Frame1.SetVisible(one);
    Frame3.SetVisible(one);
    Frame4.SetVisible(one);
    Frame5.SetVisible(!one);
  }
}

void frmUnit::updatefields() {
  if (!gUnits.InRange(gCurUnit)) return;
  // While mFilling is set, the change handlers neither write back to the record nor enable undo.
  mFilling = true;
  const std::string name = TrimUnitName(gCurUnit);
  const UnitRecord& rec = gUnits(gCurUnit);
  SetTextSelected(name, Text1);
  SetTextSelected(vb::CStrSingle(rec.elev), Text2);
  // Command4 reads the position back from gMapEdit after the DMS dialog closes.
  gMapEdit.lon = rec.lon;
  gMapEdit.lat = rec.lat;
  Label1.SetCaption(FormatLocator(rec.lon, rec.lat));
  Label2.SetCaption(FormatLatDms(rec.lat) + " " + FormatLonDms(rec.lon));
  Check1.SetValue((rec.flags & kUnitEnabled) ? forms::vbChecked : forms::vbUnchecked);
  Check4.SetValue(rec.locked != 0 ? forms::vbChecked : forms::vbUnchecked);
  Check4_Click();  // the position controls follow the lock also while filling
  Check2.SetValue((rec.labelStyle & kLabelTransparent) ? forms::vbChecked : forms::vbUnchecked);
  Check5.SetValue((rec.labelStyle & kLabelHidden) ? forms::vbChecked : forms::vbUnchecked);
  // The stored icon is clamped into the scroll bar range, so a number above the icon count still
  // gives a valid value.
  HScroll1.SetValue(std::clamp<int>(GetUnitIcon(gCurUnit), HScroll1.Min(), HScroll1.Max()));
  // The label position code from the style flags selects the matching option button.
  Option1[LabelPositionOf(rec.labelStyle)].SetValue(true);
  drawlabel();
  Command7.SetEnabled(mUndoEnabled);
  mFilling = false;
}

// The preview comes from the drawLabelPreview seam when one is set, and otherwise from Label4 with
// the unit's name and colours. While filling, it stops before enabling undo or redrawing the map.
void frmUnit::drawlabel() {
  const NetEditorSeams& seams = CurrentNetEditorSeams();
  if (seams.drawLabelPreview) {
    seams.drawLabelPreview(*this);
  } else if (gUnits.InRange(gCurUnit)) {
    const UnitRecord& rec = gUnits(gCurUnit);
    Label4.SetCaption(str::Trim(rec.name));
    Label4.SetForeColor(rec.foreColor);
    Label4.SetBackColor(rec.backColor);
  }
  if (mFilling) return;
  Command7.SetEnabled(mUndoEnabled);
  RedrawUnit();
}

void frmUnit::RedrawUnit() {
  // Draws only gCurUnit; Form_QueryUnload passes 0 to draw every unit.
  if (const auto& draw = CurrentNetworkSeams().drawUnits) draw(gCurUnit, 1);
}

void frmUnit::UndoOn() {
  mUndoEnabled = true;
  Command7.SetEnabled(true);
}

// --- Field edits -------------------------------------------------------------------

void frmUnit::Text1_Change() {
  // Letters the network files cannot hold are named above the field as they
  // are typed; a name shown from the model has none.
  SetCaptionU(&Frame3, UnstorableNameWarning(Text1.Text()));
  // The warning above is set before this check, so it also updates when the field is filled from
  // the model.
  if (mFilling || !gUnits.InRange(gCurUnit)) return;
  // The list row shows the name as StoreUnitName returns it, not the raw typed text.
  SetListItem(List1, gCurUnit - 1, StoreUnitName(gCurUnit, Text1.Text()));
  UndoOn();
}

void frmUnit::Text2_Change() {
  if (mFilling || !gUnits.InRange(gCurUnit)) return;
  // The elevation is kept within kUnitElevMin..kUnitElevMax; the tooltip gives -999 to 9999 m.
  gUnits(gCurUnit).elev = static_cast<float>(CheckRange(kUnitElevMin, kUnitElevMax, Text2));
  UndoOn();
}

void frmUnit::Text2_MouseUp(int /*Button*/, int Shift) {
  // Only a Shift+click opens the conversion dialog for the elevation field, with gUnitSystem set
  // to 1 first.
  if (Shift != forms::vbShiftMask) return;
  gUnitSystem = 1;
  ShowConversionFor(Text2);
}

void frmUnit::Check1_Click() {
  if (mFilling || !gUnits.InRange(gCurUnit)) return;
  UnitRecord& rec = gUnits(gCurUnit);
  rec.flags = WithEnabled(rec.flags, Ticked(Check1));
  UndoOn();
  drawlabel();
}

void frmUnit::Check2_Click() {
  if (mFilling || !gUnits.InRange(gCurUnit)) return;
  UnitRecord& rec = gUnits(gCurUnit);
  rec.labelStyle = WithTransparent(rec.labelStyle, Ticked(Check2));
  UndoOn();
  drawlabel();
}

void frmUnit::Check5_Click() {
  if (mFilling || !gUnits.InRange(gCurUnit)) return;
  UnitRecord& rec = gUnits(gCurUnit);
  rec.labelStyle = WithNoLabel(rec.labelStyle, Ticked(Check5));
  UndoOn();
  drawlabel();
}

void frmUnit::Option1_Click(int Index) {
  if (mFilling || !gUnits.InRange(gCurUnit)) return;
  UnitRecord& rec = gUnits(gCurUnit);
  rec.labelStyle = WithLabelPosition(rec.labelStyle, Index);
  UndoOn();
  drawlabel();
}

void frmUnit::Check4_Click() {
  const bool locked = Ticked(Check4);
  // These controls follow the lock even while filling, which is why updatefields calls this
  // handler.
  for (forms::Control* c : std::initializer_list<forms::Control*>{&Command4, &Command5, &Command11, &Text2})
    c->SetEnabled(!locked);
  if (mFilling || !gUnits.InRange(gCurUnit)) return;
  // A locked unit is stored as 255 and an unlocked one as 0.
  gUnits(gCurUnit).locked = locked ? 255 : 0;
  UndoOn();
}

void frmUnit::HScroll1_Change() {
  if (mFilling || !gUnits.InRange(gCurUnit)) return;
  SetUnitIcon(gCurUnit, static_cast<int16_t>(HScroll1.Value()));
  UndoOn();
  drawlabel();
}

void frmUnit::Check6_Click() {
  if (mFilling) return;
  // The font size is one global setting, not a per-unit field, so it needs no unit and enables no
  // undo.
  gUnitFontSize = Ticked(Check6) ? 0 : 1;
  drawlabel();
}

void frmUnit::Command9_Click() {
  if (!gUnits.InRange(gCurUnit)) return;
  // The colour dialog opens on the preview's current colour, and the result goes to both the
  // record and the preview.
  const int32_t c = ShowColorDialog(Window(), Label4.ForeColor());
  gUnits(gCurUnit).foreColor = c;
  Label4.SetForeColor(c);
  RedrawUnit();
  UndoOn();
}

void frmUnit::Command8_Click() {
  if (!gUnits.InRange(gCurUnit)) return;
  const int32_t c = ShowColorDialog(Window(), Label4.BackColor());
  gUnits(gCurUnit).backColor = c;
  Label4.SetBackColor(c);
  RedrawUnit();
  UndoOn();
}

// --- Position -----------------------------------------------------------------------

void frmUnit::Command4_Click() {
  // gBusy carries the DMS dialog's result: it is cleared before the dialog, 1 afterwards means a
  // position was accepted, and it is cleared again so the value does not leak to other code.
  gBusy = 0;
  forms::Default<frmDMS>().Show(forms::vbModal, this);
  if (gBusy == 1 && gUnits.InRange(gCurUnit)) {
    SetUnitPosition(gMapEdit.lon, gMapEdit.lat);
    UndoOn();
  }
  gBusy = 0;
  updatefields();
}

void frmUnit::Command5_Click() {
  const NetEditorSeams& seams = CurrentNetEditorSeams();
  const std::optional<std::pair<float, float>> cursor =
      seams.cursorPosition ? seams.cursorPosition() : std::nullopt;
  if (!cursor || !gUnits.InRange(gCurUnit)) return;
  SetUnitPosition(cursor->first, cursor->second);
  UndoOn();
  updatefields();
}

void frmUnit::Command6_Click() {
  if (!gUnits.InRange(gCurUnit)) return;
  const NetEditorSeams& seams = CurrentNetEditorSeams();
  if (seams.showCursorAt) seams.showCursorAt(gUnits(gCurUnit).lon, gUnits(gCurUnit).lat);
}

void frmUnit::Command10_Click() { CopyUnitToClipboard(); }

void frmUnit::Command11_Click() {
  // A locked unit is never pasted over; Check4 also disables this button and Ctrl+P.
  if (!gUnits.InRange(gCurUnit) || gUnits(gCurUnit).locked != 0) return;
  if (!PasteUnitFromClipboard()) return;
  forms::DoEvents();
  SetListItem(List1, gCurUnit - 1, str::Trim(gUnits(gCurUnit).name));
  UndoOn();
  updatefields();
}

// --- Undo and list commands --------------------------------------------------------

void frmUnit::Command7_Click() {
  // Undo applies only to the unit the snapshot was taken from.
  if (gCurUnit != mUndoUnit || !gUnits.InRange(gCurUnit)) return;
  RestoreUnitSnapshot(gCurUnit, mUndo);
  mUndoEnabled = false;
  SetListItem(List1, gCurUnit - 1, str::Trim(mUndo.record.name));
  updatefields();
  RedrawUnit();
}

void frmUnit::Command12_Click() {
  // The question lists the selected names under the button caption, separated by tabs.
  std::string question = GetCaptionU(&Command12) + "\r\n";
  const std::vector<bool> sel = ListSelection();
  for (size_t i = 0; i < sel.size(); ++i)
    if (sel[i] && gUnits.InRange(static_cast<int32_t>(i + 1)))
      question += str::Trim(gUnits(static_cast<int32_t>(i + 1)).name) + "\t";
  if (MsgBoxU(question, vbYesNo | vbQuestion) != vbYes) return;
  for (size_t i = 0; i < sel.size(); ++i)
    if (sel[i] && gUnits.InRange(static_cast<int32_t>(i + 1))) ResetUnit(static_cast<int16_t>(i + 1));
  // The form reloads so the list shows the reset units.
  Form_Load();
}

void frmUnit::Command16_Click() {
  if (!gUnits.InRange(gCurUnit)) return;
  if (MsgBoxU(Translate("Toepassen ") + str::Trim(gUnits(gCurUnit).name) + Translate(" opmaak aan alle stations"),
              vbYesNo) != vbYes)
    return;
  // More than one selected row passes the selection; otherwise an empty vector is passed.
  ApplyUnitStyle(gCurUnit, List1.SelCount() > 1 ? ListSelection() : std::vector<bool>{});
}

void frmUnit::Command1_Click() {
  std::vector<std::string> entries;
  for (int i = 0; i < List1.ListCount(); ++i) entries.push_back(List1.List(i));
  // The search runs over the list texts, and every row's selection is replaced by the result.
  const std::vector<bool> hit = SearchUnitList(entries, Text3.Text());
  for (size_t i = 0; i < hit.size(); ++i) List1.SetSelected(static_cast<int>(i), hit[i]);
}

void frmUnit::ShowSearchPanel() {
  Frame1.SetVisible(false);
  Frame3.SetVisible(false);
  Frame4.SetVisible(false);
  Frame5.SetVisible(true);
}

void frmUnit::Command13_Click() {
  const NetEditorSeams& seams = CurrentNetEditorSeams();
  if (seams.showStationImport) seams.showStationImport(*this);
  // The form reloads, since the import seam may have changed the units.
  Form_Load();
}

void frmUnit::Command14_Click() {
  const StationExportOffer offer = StationExportStart();
  const std::pair<const char*, const char*> filters[3] = {
      {"Kml bestand (KML)", "*.kml"}, {"Tekstbestand (TXT)", "*.txt"}, {"Labelbestand (DAT)", "*.dat"}};
  // offer.filterOrder picks which filter comes first. The other two follow as NUL-separated label
  // and pattern pairs. For example, order {1, 0, 2} offers TXT first, then KML, then DAT.
  const auto& first = filters[offer.filterOrder[0]];
  std::string further;
  for (int k = 1; k < 3; ++k) {
    const auto& f = filters[offer.filterOrder[static_cast<size_t>(k)]];
    further += std::string(1, '\0') + Translate(f.first) + std::string(1, '\0') + f.second;
  }
  const std::string path = ShowSaveFileDialog(Window(), offer.fileName, Translate(first.first),
                                              std::string(first.second) + further, Translate("Exporteer stations"),
                                              offer.extension);
  // An empty path means the save dialog was cancelled.
  if (path.empty()) return;
  const StationExportResult exported = ExportStations(path, ListSelection());
  const std::string message = StationExportMessage(exported, path, paths::LastWriteError());
  // An empty message shows nothing.
  if (!message.empty()) MsgBoxU(message, vbExclamation);
}

void frmUnit::ArrangeUnits(int16_t mode) {
  ::ArrangeUnits(mode);
  // The list is rebuilt after the unit order has changed.
  Form_Load();
}

void frmUnit::Command15_Click() {
  if (MsgBoxU(Translate("Sorteer stations alfabetisch?"), vbYesNo | vbQuestion) == vbYes) ArrangeUnits(kArrangeSort);
}

void frmUnit::Command17_Click() { ArrangeUnits(kArrangeDown); }
void frmUnit::Command18_Click() { ArrangeUnits(kArrangeUp); }

void frmUnit::Command19_Click() {
  const NetEditorSeams& seams = CurrentNetEditorSeams();
  if (seams.showDescriptionEditor) seams.showDescriptionEditor(*this);
}

void frmUnit::Command20_Click() {
  const NetEditorSeams& seams = CurrentNetEditorSeams();
  if (seams.showIconPicker) seams.showIconPicker(*this);
  // Fields and preview are refreshed after the picker, which may have changed the unit's icon.
  updatefields();
  drawlabel();
}

// --- Closing and keys ------------------------------------------------------------------

void frmUnit::Command2_Click() {
  // The member-only setting is saved only through OK; Escape closes without it.
  gUnitShowIfMember = Ticked(Check3) ? 1 : 0;
  Unload();
}

void frmUnit::Form_QueryUnload(int& /*Cancel*/, int UnloadMode) {
  // Closed by the user or by the program: every unit is drawn again; not
  // when the owner, the main window or the session ends.
  if (UnloadMode != forms::vbFormControlMenu && UnloadMode != forms::vbFormCode) return;
  if (const auto& draw = CurrentNetworkSeams().drawUnits) draw(0, 1);
}

void frmUnit::Form_KeyDown(int& KeyCode, int /*Shift*/) {
  if (KeyCode == forms::vbKeyEscape) {
    KeyCode = 0;
    Unload();
  } else if (KeyCode == kKeyF3) {
    KeyCode = 0;
    ShowSearchPanel();
  }
}

void frmUnit::Form_KeyPress(int& KeyAscii) {
  if (KeyAscii == kKeyCtrlO) {
    KeyAscii = 0;
    Command10_Click();
  } else if (KeyAscii == kKeyCtrlP) {
    KeyAscii = 0;
    // Ctrl+P pastes only while the paste button is enabled, that is, while the unit is not locked.
    if (Command11.Enabled()) Command11_Click();
  } else if (KeyAscii == kKeyCtrlF) {
    KeyAscii = 0;
    ShowSearchPanel();
  }
}

// Opens the editor modally over the main window.
void ShowStationEditor() { forms::Default<frmUnit>().Show(forms::vbModal, forms::MDIForm::Instance()); }
