// The network manager.
#include "network/forms/frmManager.h"

#include <algorithm>
#include <array>

#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "formhelpers.h"
#include "network/forms/frmSaveNet.h"
#include "network/forms/editorseams.h"
#include "network/model.h"
#include "platform/vbnum.h"

using netforms::Skip;

namespace {

// Kept while the program runs: the view and the entry last picked in each.
int16_t gView = 0;
// Remembers, per view (0 to 2), the 1-based position last clicked in List3. Zero means no pick
// yet, and Option1_Click then falls back to the current net or unit. Because this is at namespace
// scope, it outlives each form instance until ForgetPicks resets it.
std::array<int, 3> gLastPick{0, 0, 0};

// Geometry of the direction arrow in twips. The shaft lies at y 330. Each head line spans 120
// horizontally and rises or drops 90 to meet the tip.
constexpr double kShaftY = 330, kHead = 120, kHeadRise = 90;

// The windows that enlarging the tables closes before the pictures.
constexpr const char* kClosedWindows[] = {"frmGrid", "frmMapPro", "frmLink", "frmCustom", "frmObject", "frmDebug"};

// Looks the window up by name and unloads it if it is open. A name with no open window does
// nothing.
void UnloadByName(const char* name) {
  Skip([&] {
    if (forms::Form* f = forms::FindForm(name)) f->Unload();
  });
}

}  // namespace

// Lays out every control at fixed twip positions and wires the events. Form_Load later resizes the
// form to the screen and fills the lists.
frmManager::frmManager() : Form("frmManager") {
  SetCaption("Netwerkbeheerder");
  SetStartUpPosition(0);
  Move(0, 0, 9600, 8000);
  Frame1.SetCaption("Sorteren op");
  Frame1.Move(120, 60, 4500, 700);
  const char* views[] = {"Netwerk", "Stations", "Systeem"};
  // The three view options sit 1440 apart, at x 120, 1560 and 3000. Each click passes its index,
  // which becomes gView.
  for (int i = 0; i < 3; ++i) {
    Option1[i].SetCaption(views[i]);
    Option1[i].Move(120 + i * 1440, 300, 1320, 300);
    Option1[i].Click = [this, i] { Option1_Click(i); };
  }
  Frame4.SetCaption("Vergroot afmetingen en bewaar de gegevens");
  Frame4.Move(4740, 60, 4740, 1500);
  Label3.SetCaption("Netwerken");
  Label3.Move(120, 300, 1020, 255);
  Text1.Move(120, 600, 960, 315);
  Label4.SetCaption("Stations");
  Label4.Move(1200, 300, 1020, 255);
  Text2.Move(1200, 600, 960, 315);
  Label5.SetCaption("Systemen");
  Label5.Move(2280, 300, 1020, 255);
  Text3.Move(2280, 600, 960, 315);
  Command1.SetCaption("Toepassen");
  Command1.Move(3360, 570, 1260, 375);
  Frame2.Move(120, 1680, 3300, 6000);
  List3.Move(120, 600, 3060, 5200);
  // A fixed right-pointing arrow in Frame2. The shaft runs from 2700 to 3150 at y 330, and the
  // heads run from (3030, 240) and (3030, 420) to the tip (3150, 330).
  Line4.SetEnds(2700, 330, 3150, 330);
  Line5.SetEnds(3030, 240, 3150, 330);
  Line6.SetEnds(3030, 420, 3150, 330);
  Frame3.Move(3540, 1680, 5940, 6000);
  Label1.Move(120, 240, 2400, 255);
  Label2.Move(3360, 240, 2400, 255);
  // MultiSelect 2 lets the user pick several entries. The side lists then count as a single pick
  // only when exactly one is selected.
  List1.SetMultiSelect(2);
  List1.Move(120, 600, 2700, 5200);
  List2.SetMultiSelect(2);
  List2.Move(3120, 600, 2700, 5200);
  // Line1 to Line3 form the direction arrow between the two side lists. It stays hidden until
  // exactly one entry is selected in one of them.
  for (forms::Line* l : {&Line1, &Line2, &Line3}) {
    l->SetBorderColor(forms::RGB(0, 0, 255));
    l->SetBorderWidth(2);
    l->SetVisible(false);
  }
  // The shaft spans x 2280 to 3240. The heads start at x 3120 (3240 - 120) and y 240 and 420, so
  // the arrow first points right; dArrow only moves their X ends.
  Line1.SetEnds(2280, kShaftY, 3240, kShaftY);
  Line2.SetEnds(3240 - kHead, kShaftY - kHeadRise, 3240, kShaftY);
  Line3.SetEnds(3240 - kHead, kShaftY + kHeadRise, 3240, kShaftY);
  List3.Click = [this] { List3_Click(); };
  List1.Click = [this] { List1_Click(); };
  List2.Click = [this] { List2_Click(); };
  Text1.Change = [this] { Text1_Change(); };
  Text2.Change = [this] { Text2_Change(); };
  Text3.Change = [this] { Text3_Change(); };
  Command1.Click = [this] { Command1_Click(); };
}

ManagerView frmManager::View() const { return static_cast<ManagerView>(gView); }

// Clears the per-view memory, so the next Option1_Click falls back to the current net or unit.
void frmManager::ForgetPicks() {
  gView = 0;
  gLastPick = {0, 0, 0};
}

// A mode below 1 hides the arrow. Mode 1 puts the heads at the right end, pointing from List1 to
// List2; any other mode mirrors them to the left end. Example with the shaft at 2280..3240: mode 1
// gives heads 3120→3240, and mode 2 gives heads 2400→2280. Y values stay as the constructor set
// them.
void frmManager::dArrow(int16_t mode) {
  if (mode < 1) {
    for (forms::Line* l : {&Line1, &Line2, &Line3}) l->SetVisible(false);
    return;
  }
  const double left = Line1.X1(), right = Line1.X2();
  if (mode == 1) {
    Line2.SetX1(right - kHead);
    Line2.SetX2(right);
    Line3.SetX1(right - kHead);
    Line3.SetX2(right);
  } else {
    Line2.SetX1(left + kHead);
    Line2.SetX2(left);
    Line3.SetX1(left + kHead);
    Line3.SetX2(left);
  }
  for (forms::Line* l : {&Line1, &Line2, &Line3}) l->SetVisible(true);
}

// Fits the form to the screen height minus 500 twips, never below 4000, centred horizontally at
// the top. It then makes sure the first view is shown.
void frmManager::Form_Load() {
  TranslateForm(*this);
  Skip([&] {
    const double h = forms::Screen::Height() - 500;
    Move((forms::Screen::Width() - Width()) / 2, 0, Width(), std::max(h, 4000.0));
  });
  // When the first option is already on, its handler is called directly. Otherwise turning the
  // option on goes through its Click handler.
  if (Option1[0].Value())
    Option1_Click(0);
  else
    Option1[0].SetValue(true);
}

// Frames are resized first, because the list heights are computed from the frame heights just set.
// Each element keeps a 100-twip margin below.
void frmManager::Form_Resize() {
  Skip([&] { Frame2.SetHeight(ScaleHeight() - 100 - Frame2.Top()); });
  Skip([&] { Frame3.SetHeight(ScaleHeight() - 100 - Frame3.Top()); });
  Skip([&] { List3.SetHeight(Frame2.Height() - 100 - List3.Top()); });
  Skip([&] { List1.SetHeight(Frame3.Height() - 100 - List1.Top()); });
  Skip([&] { List2.SetHeight(Frame3.Height() - 100 - List2.Top()); });
}

// Disables Apply, shows the current table sizes as the starting counts and refills List3 for the
// chosen view. It then reselects the remembered entry, which fills the two side lists.
void frmManager::Option1_Click(int Index) {
  Command1.SetEnabled(false);
  SetTextSelected(std::to_string(gNets.UBound()), Text1);
  SetTextSelected(std::to_string(gUnits.UBound()), Text2);
  SetTextSelected(std::to_string(gSystems.UBound()), Text3);
  Frame2.SetCaption(Option1[Index].Caption());
  List3.Clear();
  gView = static_cast<int16_t>(Index);
  for (const std::string& name : ManagerMainNames(gModel, View())) AddListItem(List3, name);
  int p = gLastPick[static_cast<size_t>(gView)];
  // With nothing remembered: view 0 uses gCurNet, view 1 uses gCurUnit and view 2 uses 0, which
  // ends up at the first entry.
  if (p == 0) p = gView == 0 ? gCurNet : gView == 1 ? gCurUnit : 0;
  // The side lists are captioned with the two other views. View 0 gets views 1 and 2, view 1 gets
  // 0 and 2, and view 2 gets 1 and 0.
  const int others[3][2] = {{1, 2}, {0, 2}, {1, 0}};
  Label1.SetCaption(Option1[others[Index][0]].Caption());
  Label2.SetCaption(Option1[others[Index][1]].Caption());
  // Clamps the 1-based pick into the list range. For example, p = 7 with 5 entries gives 4, and p
  // = 0 gives 0. An empty list gives min(-1, -1), lifted to 0 by max.
  const int pos = std::max(0, std::min(p - 1, List3.ListCount() - 1));
  // When the index already equals pos, setting it would not be a change, so List3_Click is called
  // directly to rebuild the side lists.
  if (List3.ListIndex() == pos)
    List3_Click();
  else
    List3.SetListIndex(pos);
}

void frmManager::List3_Click() {
  // With no selection, ListIndex is -1 and s is 0. That also clears the memory for this view, so
  // the fallback applies next time.
  const int s = List3.ListIndex() + 1;
  gLastPick[static_cast<size_t>(gView)] = s;
  Skip([&] { Frame3.SetCaption(Translate("Verbindingen met [") + List3.List(s - 1) + "]"); });
  // mSyncing stays set while the side lists are cleared and refilled. Their Click handlers then
  // ignore these changes instead of cross-selecting stale data.
  mSyncing = true;
  List1.Clear();
  List2.Clear();
  mSyncing = false;
  dArrow(0);
  // mLists keeps the names and relations for the chosen entry. ManagerRelated reads it later when
  // a side entry is clicked.
  Skip([&] { mLists = BuildManagerLists(gModel, View(), s); });
  mSyncing = true;
  for (const std::string& n : mLists.leftNames) AddListItem(List1, n);
  for (const std::string& n : mLists.rightNames) AddListItem(List2, n);
  mSyncing = false;
}

// When exactly one entry is selected in List1, this selects every List2 entry related to it;
// otherwise it clears List2's selection. mSyncing keeps List2_Click from reacting to these
// SetSelected calls.
void frmManager::List1_Click() {
  if (mSyncing) return;
  mSyncing = true;
  const int f = List1.ListIndex();
  const bool one = List1.SelCount() == 1;
  for (int i = 0; i < List2.ListCount(); ++i) List2.SetSelected(i, one && ManagerRelated(mLists, View(), f, i));
  // Mode 1 points the arrow from List1 to List2.
  dArrow(one ? 1 : 0);
  mSyncing = false;
}

// This mirrors List1_Click. ManagerRelated always takes the List1 index first, so the arguments
// swap here, and the arrow points left (mode 2).
void frmManager::List2_Click() {
  if (mSyncing) return;
  mSyncing = true;
  const int f = List2.ListIndex();
  const bool one = List2.SelCount() == 1;
  for (int i = 0; i < List1.ListCount(); ++i) List1.SetSelected(i, one && ManagerRelated(mLists, View(), i, f));
  dArrow(one ? 2 : 0);
  mSyncing = false;
}

void frmManager::EnableApply() {
  // Apply is enabled only when at least one requested count exceeds the current size. The tables
  // are only ever enlarged.
  Command1.SetEnabled(mNewNets > gNets.UBound() || mNewUnits > gUnits.UBound() || mNewSystems > gSystems.UBound());
}

void frmManager::Text1_Change() {
  // The current count is passed as the lower bound and kMaxNets as the upper bound of CheckRange.
  mNewNets = vb::CInt(CheckRange(gNets.UBound(), kMaxNets, Text1));
  EnableApply();
}

void frmManager::Text2_Change() {
  mNewUnits = vb::CInt(CheckRange(gUnits.UBound(), kMaxUnits, Text2));
  EnableApply();
}

void frmManager::Text3_Change() {
  mNewSystems = vb::CInt(CheckRange(gSystems.UBound(), kMaxSystems, Text3));
  EnableApply();
}

// Asks for confirmation, rechecks that something grows and offers to save any unsaved picture. It
// then enlarges the tables, closes the dependent windows and redraws the current view.
void frmManager::Command1_Click() {
  if (MsgBoxU(Translate("Dit zal alle afbeeldingen vernietigen - Verder gaan?"), vbYesNo | vbCritical) != vbYes) return;
  if (mNewNets <= gNets.UBound() && mNewUnits <= gUnits.UBound() && mNewSystems <= gSystems.UBound()) return;
  // The pictures are about to close: one that was drawn and not saved is
  // offered for saving first, and a cancel there leaves everything as it is.
  bool unsaved = false;
  Skip([&] {
    const NetEditorSeams& s = CurrentNetEditorSeams();
    for (forms::Form* pic : netforms::OpenPictureWindows())
      if (s.pictureIsNew && s.pictureIsNew(*pic)) unsaved = true;
  });
  if (unsaved) {
    // gBusy serves as the answer from the save dialog. It is set to 1 before the dialog; a 0
    // afterwards means the user cancelled. The previous value is restored either way.
    const int16_t before = gBusy;
    gBusy = 1;
    Skip([&] { forms::Default<frmSaveNet>().Show(forms::vbModal, this); });
    const bool cancelled = gBusy == 0;
    gBusy = before;
    // The manager itself may have been unloaded while the modal dialog ran. In that case nothing
    // more is done.
    if (cancelled || !netforms::FormAlive(this)) return;
  }
  bool grown = false;
  try {
    grown = EnlargeNetwork(mNewNets, mNewUnits, mNewSystems);
  } catch (const std::exception& e) {
    // No memory for the larger tables: the network stays as it was.
    MsgBoxU(e.what(), vbCritical);
    return;
  }
  // A false result means no table changed, so no window is closed.
  if (!grown) return;
  for (const char* name : kClosedWindows) UnloadByName(name);
  Skip([&] {
    // Iterates over a copy of the forms list, because unloading a picture changes the live list.
    for (forms::Form* pic : std::vector<forms::Form*>(forms::Forms()))
      if (pic && pic->Name() == "frmPic") pic->Unload();
  });
  // Shows the new table sizes and lists for the view that was open.
  Option1_Click(gView);
}

// Shows the shared instance modally, owned by the main MDI window.
void ShowNetworkManager() { forms::Default<frmManager>().Show(forms::vbModal, forms::MDIForm::Instance()); }
