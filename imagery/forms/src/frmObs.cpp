// The options of the observation views and flights.
#include "imagery/forms/frmObs.h"

#include "core/forms/frmConversion.h"
#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "network/model.h"
#include "platform/passover.h"
#include "platform/vbnum.h"

namespace {

template <class F>
void Skip(F&& f) {
  // Hands each call to ksv::PassOver under this window's name.
  ksv::PassOver("observation options", f);
}

// The ranges of the three values.
constexpr double kEyesMin__m = 0.01, kEyesMax__m = 10000;
constexpr double kRateMin = 0.1, kRateMax = 10;
constexpr double kSpeedMin__mps = 0.1, kSpeedMax__mps = 100000;

}  // namespace

// Lays out the three value boxes and wires their events.
frmObs::frmObs() : Form("frmObs") {
  SetCaption("Opties");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  Move(0, 0, 4200 + 120, 3000 + 420);
  Frame1.SetCaption("Stereoscopisch zicht");
  Frame1.Move(120, 120, 3960, 735);
  Label1.SetCaption("Afstand tussen  de ogen (m)");
  Label1.Move(120, 330, 2640, 255);
  Text1.Move(2760, 285, 1035, 285);
  Frame2.SetCaption("Vlucht");
  Frame2.Move(120, 960, 3960, 1215);
  Label2.SetCaption("Beelden per seconde");
  Label2.Move(120, 330, 2640, 255);
  Text2.Move(2760, 285, 1035, 285);
  Label3.SetCaption("Snelheid (m/s)");
  Label3.Move(120, 780, 2640, 255);
  Text3.Move(2760, 735, 1035, 285);
  Command1.SetCaption("OK");
  Command1.SetDefault(true);
  Command1.Move(1560, 2400, 1215, 405);
  Command2.SetCaption("Annuleren");
  Command2.SetCancel(true);
  Command2.Move(2865, 2400, 1215, 405);
  Text1.Change = [this] { Text1_Change(); };
  Text2.Change = [this] { Text2_Change(); };
  Text3.Change = [this] { Text3_Change(); };
  Text1.MouseUp = [this](int, int Shift, double, double) { Text1_MouseUp(Shift); };
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
}

void frmObs::Form_Load() {
  Skip([&] { TranslateForm(*this); });
  // Keeps the values the window opened with, so Cancel can put them back.
  eyes_ = g3DParam3;
  rate_ = g3DParam2;
  speed_ = g3DParam1;
  // Each box shows its value in the form the box reads it back, so that
  // setting the texts (which raises Change) leaves the values as they were.
  Skip([&] { SetTextSelected(vb::CStrSingle(eyes_), Text1); });
  Skip([&] { SetTextSelected(vb::CStrSingle(rate_), Text2); });
  Skip([&] { SetTextSelected(vb::CStrSingle(speed_), Text3); });
}

// Each change goes straight into its global through CheckRange, so the values apply while the
// window is still open.
void frmObs::Text1_Change() { g3DParam3 = static_cast<float>(CheckRange(kEyesMin__m, kEyesMax__m, Text1)); }
void frmObs::Text2_Change() { g3DParam2 = static_cast<float>(CheckRange(kRateMin, kRateMax, Text2)); }
void frmObs::Text3_Change() { g3DParam1 = static_cast<float>(CheckRange(kSpeedMin__mps, kSpeedMax__mps, Text3)); }

void frmObs::Text1_MouseUp(int Shift) {
  // Reacts only to Shift held alone.
  if (Shift != 1) return;
  gUnitSystem = 1;
  ShowConversionFor(Text1);
}

// OK keeps the values the Change handlers already wrote.
void frmObs::Command1_Click() { Unload(); }

void frmObs::Command2_Click() {
  // Cancel restores the values kept at load, undoing every change made in the window.
  g3DParam3 = eyes_;
  g3DParam2 = rate_;
  g3DParam1 = speed_;
  Unload();
}

// Shows the options window modally over its owner.
void ShowObservationOptions(forms::Form& owner) { forms::Default<frmObs>().Show(forms::vbModal, &owner); }
