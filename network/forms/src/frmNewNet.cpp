// The new-network dialog.
#include "network/forms/frmNewNet.h"

#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/task.h"
#include "formhelpers.h"
#include "network/model.h"
#include "network/newnet.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"

using netforms::Skip;

// Each control is placed by Move(left, top, width, height) in the form's own units. Every text box
// change and button click is routed to its handler method below.
frmNewNet::frmNewNet() : Form("frmNewNet") {
  SetCaption("Initialiseren nieuw net");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  SetKeyPreview(true);
  Move(0, 0, 6180, 2700);
  Label1.SetCaption("Aantal netwerken");
  Label1.Move(120, 180, 2400, 255);
  Text1.Move(2640, 120, 1080, 315);
  Label2.SetCaption("Aantal stations");
  Label2.Move(120, 600, 2400, 255);
  Text2.Move(2640, 540, 1080, 315);
  Label3.SetCaption("Aantal systemen");
  Label3.Move(120, 1020, 2400, 255);
  Text3.Move(2640, 960, 1080, 315);
  Label4.SetCaption("Geschat benodigd geheugen");
  Label4.Move(120, 1440, 2760, 255);
  Label5.Move(2940, 1440, 1080, 255);
  Label6.Move(120, 1920, 5820, 255);
  Command1.SetCaption("OK");
  Command1.Move(4200, 120, 1680, 375);
  Command2.SetCaption("Standaard");
  Command2.Move(4200, 600, 1680, 375);
  Command3.SetCaption("Gebruik kaart");
  Command3.Move(4200, 1080, 1680, 375);
  Text1.Change = [this] { Text1_Change(); };
  Text2.Change = [this] { Text2_Change(); };
  Text3.Change = [this] { Text3_Change(); };
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Command3.Click = [this] { Command3_Click(); };
}

// Label5 shows the memory estimate for the three current counts, and Label6 shows the home area
// taken from the globals. Every count change calls this, and so does taking over the map, so both
// labels follow mNbNet, mNbUnit and mNbSystem.
void frmNewNet::UpdateEstimate() {
  Skip([&] { Label5.SetCaption(NetworkMemoryText(mNbNet, mNbUnit, mNbSystem)); });
  Skip([&] { Label6.SetCaption(HomeText(gHomeLat, gHomeLon, gHomeSize)); });
}

// mApply starts false, so any close other than OK leaves the network alone. The boxes are filled
// from the counts stored by the last accepted run.
void frmNewNet::Form_Load() {
  TranslateForm(*this);
  mApply = false;
  const NetworkCounts c = StoredNetworkCounts();
  mNbNet = c.nets;
  mNbUnit = c.units;
  mNbSystem = c.systems;
  SetTextSelected(std::to_string(mNbNet), Text1);
  SetTextSelected(std::to_string(mNbUnit), Text2);
  SetTextSelected(std::to_string(mNbSystem), Text3);
  UpdateEstimate();
}

void frmNewNet::Text1_Change() {
  // CheckRange keeps the value within kMinNets..kMaxNets, and the result feeds the estimate at
  // once. The other two boxes do the same with their own bounds.
  mNbNet = vb::CLng(CheckRange(kMinNets, kMaxNets, Text1));
  UpdateEstimate();
}

void frmNewNet::Text2_Change() {
  mNbUnit = vb::CLng(CheckRange(kMinUnits, kMaxUnits, Text2));
  UpdateEstimate();
}

void frmNewNet::Text3_Change() {
  mNbSystem = vb::CLng(CheckRange(kMinSystems, kMaxSystems, Text3));
  UpdateEstimate();
}

// Only this handler sets mApply, so Form_QueryUnload builds a network only after OK.
void frmNewNet::Command1_Click() {
  mApply = true;
  Unload();
}

// Only the three boxes are reset; mApply is untouched, so the dialog stays open and OK is still
// needed.
void frmNewNet::Command2_Click() {
  SetTextSelected(std::to_string(kDefaultNets), Text1);
  SetTextSelected(std::to_string(kDefaultUnits), Text2);
  SetTextSelected(std::to_string(kDefaultSystems), Text3);
}

// The map's lon, lat and size become the home area. UpdateEstimate also rewrites Label6 with it.
void frmNewNet::Command3_Click() {
  gHomeLon = gMap.lon;
  gHomeLat = gMap.lat;
  gHomeSize = gMap.sizeKm;
  UpdateEstimate();
}

// Escape closes like the close box: KeyCode is zeroed so the key goes no further, and mApply stays
// false.
void frmNewNet::Form_KeyDown(int& KeyCode, int) {
  if (KeyCode == forms::vbKeyEscape) {
    KeyCode = 0;
    Unload();
  }
}

void frmNewNet::Form_QueryUnload(int&, int) {
  if (!mApply) {
    // Escape or the close box: the network in memory stays as it is.
    gBusy = 0;
    return;
  }
  Skip([&] {
    // The counts are held as long values and narrowed to int16_t here, so the range checks in the
    // Change handlers are what keep them within that type.
    InitNetwork(static_cast<int16_t>(mNbNet), static_cast<int16_t>(mNbUnit), static_cast<int16_t>(mNbSystem));
  });
  // The counts are stored after the network is built, so the next Form_Load offers them again.
  Skip([&] { StoreNetworkCounts({mNbNet, mNbUnit, mNbSystem}); });
}

// gBusy carries the result: it is set to 1 before the modal show and cleared by Form_QueryUnload
// on cancel. It is read once Show returns and then restored, so a caller's own busy state
// survives. The function returns false when the dialog closed without OK.
bool ShowNewNetDialog() {
  const int16_t before = gBusy;
  gBusy = 1;
  forms::Default<frmNewNet>().Show(forms::vbModal, forms::MDIForm::Instance());
  const bool ok = gBusy != 0;
  gBusy = before;
  return ok;
}
