// The Fresnel clearance dialog.
#include "coverage/forms/frmFresnel.h"

#include "core/forms/dialogs.h"
#include "core/forms/landcoverpicture.h"
#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/text.h"
#include "coverage/engines.h"
#include "coverage/polardialog.h"
#include "forms/constants.h"
#include "network/model.h"
#include "platform/passover.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "dialoglists.h"

namespace {

// Runs one step through ksv::PassOver, tagged with this dialog's name. Form_Load wraps each step
// on its own, so each one reaches PassOver separately.
template <class F>
void Skip(F&& f) {
  ksv::PassOver("Fresnel coverage dialog", f);
}

// Reads a box as a locale-formatted number. Text that doesn't parse, such as an empty box or
// "abc", counts as 0, so the range checks below still get a bound.
double Number(const forms::TextBox& box) { return vb::ParseLocaleNumber(box.Text()).value_or(0); }

}  // namespace

frmFresnel::frmFresnel() : Form("frmFresnel") {
  SetCaption("Dekking Fresnel zone");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  SetKeyPreview(true);
  Move(0, 0, 6600 + 120, 4560 + 420);

  // Units and net.
  covdialog::LayOutStationLists(*this);

  // Clearance band and colour.
  Frame1.SetCaption("Vrije ruimte eerste Fresnelzone");
  // The label and box positions that follow are small offsets inside the frame, which suggests
  // they are placed relative to their frame rather than the form.
  Frame1.Move(120, 2160, 3000, 2280);
  Label1.SetCaption("Minimum");
  Label1.Move(120, 330, 1200, 255);
  Text1.Move(1440, 300, 1095, 285);
  Label10.SetCaption("Maximum");
  Label10.Move(120, 690, 1200, 255);
  Text2.Move(1440, 660, 1095, 285);
  Check1.SetCaption("Solide");
  Check1.Move(120, 1140, 2700, 285);
  Command2.SetCaption("Kleur");
  Command2.Move(120, 1620, 1095, 375);
  Shape1.SetFillStyle(0);
  Shape1.Move(1440, 1650, 1095, 315);

  // Azimuth sector and distances.
  Frame3.SetCaption("Bereik (openingshoek)");
  Frame3.Move(3360, 120, 3240, 1095);
  Label7.SetCaption("Minimum");
  Label7.Move(120, 330, 1200, 255);
  Text5.Move(1560, 300, 1335, 285);
  Label8.SetCaption("Maximum");
  Label8.Move(120, 690, 1200, 255);
  Text6.Move(1560, 660, 1335, 285);
  Frame5.SetCaption("Reikwijdte (Km)");
  Frame5.Move(3360, 1320, 3240, 1095);
  Label3.SetCaption("Minimum");
  Label3.Move(120, 330, 1200, 255);
  Text3.Move(1560, 300, 1335, 285);
  Label2.SetCaption("Maximum");
  Label2.Move(120, 690, 1200, 255);
  Text4.Move(1560, 660, 1335, 285);

  Command1.SetCaption("Teken");
  Command1.Move(3360, 4035, 1515, 405);
  Command1.SetDefault(true);
  Command3.SetCaption("Annuleren");
  Command3.Move(5085, 4035, 1515, 405);

  // Text2 and Text4 share the handlers of Text1 and Text3, so editing either box of a min/max pair
  // rechecks both boxes of that pair.
  Check1.Click = [this] { Check1_Click(); };
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Command3.Click = [this] { Command3_Click(); };
  Text1.Change = [this] { Text1_Change(); };
  Text2.Change = [this] { Text2_Change(); };
  Text3.Change = [this] { Text3_Change(); };
  Text4.Change = [this] { Text4_Change(); };
  Text5.Change = [this] { Text5_Change(); };
  Text6.Change = [this] { Text6_Change(); };
}

void frmFresnel::Form_Load() {
  Skip([&] { TranslateForm(*this); });
  // Runs after TranslateForm, so the degree suffix is added to the caption that has already been
  // translated.
  Skip([&] { Frame3.SetCaption(Frame3.Caption() + " (" + gDegText + ")"); });
  // Must come before the next step, which fills the boxes from gFresnelMin, gFresnelMax and
  // gStyle.
  Skip([&] { ReadFresnelSettings(); });
  Skip([&] { covdialog::AddUnitNames(Combo2[0], Combo2[1]); });
  Skip([&] {
    SetTextSelected(vb::CStrSingle(gFresnelMin), Text1);
    SetTextSelected(vb::CStrSingle(gFresnelMax), Text2);
    SetTextSelected(vb::CStrSingle(gStyle.dMin), Text3);
    SetTextSelected(vb::CStrSingle(gStyle.dMax), Text4);
    // Shows the stored azimuths limited to 0..360, so a stored 400 appears as 360 and a stored -10
    // appears as 0.
    SetTextSelected(vb::CStrSingle(MaxV(0.f, MinV(360.f, gStyle.aztMin))), Text5);
    SetTextSelected(vb::CStrSingle(MaxV(0.f, MinV(360.f, gStyle.aztMax))), Text6);
  });
  // The stored units count from 1 and the list counts from 0, so unit 3 selects item 2; a stored 0
  // or a negative value falls back to item 0.
  Skip([&] { Combo2[0].SetListIndex(MaxV(0, gCovUnitA - 1)); });
  Skip([&] { Combo2[1].SetListIndex(MaxV(0, gCovUnitB - 1)); });
  Skip([&] {
    Shape1.SetFillColor(gStyle.colorArea);
    // The Solide box mirrors the opaque bit of gCombSav, and Check1_Click writes it back.
    Check1.SetValue((gCombSav & kCombSavOpaque) != 0 ? 1 : 0);
  });
  Skip([&] { ApplyLandCoverPicture(*this); });
}

void frmFresnel::Form_KeyDown(int& KeyCode, int) {
  if (KeyCode == forms::vbKeyEscape) Unload();
}

void frmFresnel::Combo2_Click(int) {
  // List indices count from 0 and units from 1, so an empty selection (-1) gives unit 0.
  mCentreUnit = static_cast<int16_t>(Combo2[0].ListIndex() + 1);
  mMobileUnit = static_cast<int16_t>(Combo2[1].ListIndex() + 1);
  Combo3.Clear();
  // Resets the list-item-to-net map to one zero per net slot plus one. With UBound 5 it holds 6
  // zeros, and it never has fewer than one slot.
  mNetOfItem.assign(static_cast<size_t>(MaxV(0, gNets.UBound())) + 1, 0);
  const std::vector<int16_t> nets = CommonNets(mCentreUnit, mMobileUnit);
  const int chosen = covdialog::AddNets(Combo3, nets, mNetOfItem);
  // Adds a placeholder item when no nets are in common, so the list still shows a message;
  // Command1 stays disabled in that case.
  if (nets.empty()) Combo3.AddItem(Translate("Geen gemeenschappelijk netwerk"));
  Combo3.SetListIndex(chosen);
  // Drawing is allowed only when the two units differ and they share at least one net.
  Command1.SetEnabled(mCentreUnit != mMobileUnit && !nets.empty());
}

void frmFresnel::Check1_Click() { SetCombSavBit(kCombSavOpaque, Check1.Value() == 1); }

void frmFresnel::Command2_Click() {
  Skip([&] { Shape1.SetFillColor(ShowColorDialog(Window(), Shape1.FillColor())); });
}

void frmFresnel::Text1_Change() {
  // The minimum must lie between -1000 and the current maximum, and the maximum between the
  // minimum and 1000, so the two bounds follow each other.
  CheckRange(-1000, Number(Text2), Text1);
  CheckRange(Number(Text1), 1000, Text2);
}
void frmFresnel::Text2_Change() { Text1_Change(); }
void frmFresnel::Text3_Change() {
  // The smallest distance allowed is 0.001 km, which keeps the minimum above zero.
  CheckRange(0.001, Number(Text4), Text3);
  CheckRange(Number(Text3), 1000, Text4);
}
void frmFresnel::Text4_Change() { Text3_Change(); }
void frmFresnel::Text5_Change() { CheckRange(0, 360, Text5); }
void frmFresnel::Text6_Change() { CheckRange(0, 360, Text6); }

// Gathers the dialog state as raw text for StoreFresnelChoice to check. net is filled only when
// the selected item falls inside mNetOfItem; netSelected only records that some item is selected.
FresnelDialogChoice frmFresnel::Choice() const {
  FresnelDialogChoice c;
  c.centre = mCentreUnit;
  c.mobile = mMobileUnit;
  const int item = Combo3.ListIndex();
  c.netSelected = item >= 0;
  if (item >= 0 && item < static_cast<int>(mNetOfItem.size())) c.net = mNetOfItem[static_cast<size_t>(item)];
  c.color = Shape1.FillColor();
  c.minText = Text1.Text();
  c.maxText = Text2.Text();
  c.aztMinText = Text5.Text();
  c.aztMaxText = Text6.Text();
  c.dMinText = Text3.Text();
  c.dMaxText = Text4.Text();
  return c;
}

void frmFresnel::Command1_Click() {
  // If storing fails, the dialog stays open so the user can correct the input; otherwise it closes
  // before the plot starts.
  if (!StoreFresnelChoice(Choice())) return;
  Unload();
  PlotFresnelCoverage();
}

void frmFresnel::Command3_Click() { Unload(); }

// Shows the default instance modally over owner.
void ShowFresnelCoverageDialog(forms::Form* owner) { forms::Default<frmFresnel>().Show(forms::vbModal, owner); }
