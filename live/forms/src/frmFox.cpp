// The direction-finding window "Vossenjacht".
#include "live/forms/frmFox.h"

#include "core/forms/frmConversion.h"
#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/task.h"
#include "core/text.h"
#include "live/foxhunt.h"
#include "live/gps.h"
#include "network/model.h"
#include "network/seams.h"
#include "picture/target.h"
#include "platform/passover.h"

namespace {

template <class F>
void Skip(F&& f) {
  ksv::PassOver("direction finding", f);
}

// The columns and rows of the window (twips).
constexpr double kUnitLeft = 120, kUnitWidth = 2760;
constexpr double kBearingLeft = 3000, kAngleWidth = 1140;
constexpr double kWidthLeft = 4260;
constexpr double kRangeLeft = 5520, kRangeWidth = 1680;
constexpr double kCheckLeft = 7320, kCheckWidth = 1500;
// Rows start at 420 and step 420, each 315 high, which leaves a 105 gap between rows.
constexpr double kTitleTop = 120, kFirstRow = 420, kRowStep = 420, kRowHeight = 315;

}  // namespace

frmFox::frmFox() : Form("frmFox") {
  SetCaption("Vossenjacht");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  SetKeyPreview(true);
  // The buttons sit 120 below the last row. The window is 7320 + 1500 + 240 = 9060 wide.
  const double buttonsTop = kFirstRow + kRowStep * live::kFoxRows + 120;
  Move(0, 0, kCheckLeft + kCheckWidth + 240, buttonsTop + 375 + 600);
  Label1.SetCaption("Van:");
  Label1.Move(kUnitLeft, kTitleTop, kUnitWidth, 255);
  Label2.SetCaption("Azimuth");
  Label2.Move(kBearingLeft, kTitleTop, kAngleWidth, 255);
  Label4.SetCaption("Breedte");
  Label4.Move(kWidthLeft, kTitleTop, kAngleWidth, 255);
  Label3.SetCaption("Max. afstand (Km)");
  Label3.Move(kRangeLeft, kTitleTop, kRangeWidth, 255);
  // The control arrays are used from index 1 to kFoxRows, and FoxRowColour gets the same index.
  for (int i = 1; i <= live::kFoxRows; ++i) {
    const double top = kFirstRow + kRowStep * (i - 1);
    const int32_t colour = live::FoxRowColour(i);
    Combo1[i].SetStyle(2);
    Combo1[i].Move(kUnitLeft, top, kUnitWidth, kRowHeight);
    // The row index is captured by value, so each combo handler knows its own row.
    Combo1[i].Click = [this, i] { Combo1_Click(i); };
    for (auto* boxes : {&Text1, &Text2, &Text3}) {
      forms::TextBox* b = &(*boxes)[i];
      // The three columns share the handlers, which find the row and column by comparing the box
      // address.
      b->Change = [this, b] { Text_Change(*b); };
      b->MouseUp = [this, b](int, int Shift, double, double) { Text_MouseUp(*b, Shift); };
    }
    Text1[i].Move(kBearingLeft, top, kAngleWidth, kRowHeight);
    Text2[i].Move(kWidthLeft, top, kAngleWidth, kRowHeight);
    Text3[i].Move(kRangeLeft, top, kRangeWidth, kRowHeight);
    Check1[i].SetCaption("Geactiveerd");
    Check1[i].Move(kCheckLeft, top, kCheckWidth, kRowHeight);
    // Every row is drawn in its own colour across all five of its controls.
    for (forms::Control* c : {static_cast<forms::Control*>(&Combo1[i]), static_cast<forms::Control*>(&Text1[i]),
                              static_cast<forms::Control*>(&Text2[i]), static_cast<forms::Control*>(&Text3[i]),
                              static_cast<forms::Control*>(&Check1[i])})
      c->SetBackColor(colour);
  }
  Command1.SetCaption("Teken");
  Command1.SetDefault(true);
  Command1.Move(kRangeLeft, buttonsTop, kRangeWidth, 375);
  Command1.Click = [this] { Command1_Click(); };
  Command2.SetCaption("Annuleren");
  Command2.SetCancel(true);
  Command2.Move(kCheckLeft, buttonsTop, kCheckWidth, 375);
  Command2.Click = [this] { Command2_Click(); };
}

void frmFox::Form_Load() {
  // Reset on each opening, so the close handler looks only at drawings made during this opening.
  drawn_ = false;
  Skip([&] { TranslateForm(*this); });
  // The degree unit is appended after translation, so the translated caption keeps it.
  Label2.SetCaption(Label2.Caption() + " (" + gDegText + ")");
  Label4.SetCaption(Label4.Caption() + " (" + gDegText + ")");
  const int16_t units = gModel.UnitCount();
  for (int i = 1; i <= live::kFoxRows; ++i) {
    Skip([&] {
      Combo1[i].Clear();
      // "Geen" takes index 0, so list index u stands for unit u; Combo1_Click treats any index
      // above 0 as a chosen unit.
      AddListItem(Combo1[i], Translate("Geen"));
      for (int16_t u = 1; u <= units; ++u) AddListItem(Combo1[i], gUnits(u).name);
    });
    const live::FoxRowView v = live::FoxRowOnOpening(i, units);
    Skip([&] { Combo1[i].SetListIndex(v.listIndex); });
    SetTextSelected(v.azimuth, Text1[i]);
    SetTextSelected(v.width, Text2[i]);
    SetTextSelected(v.range, Text3[i]);
    // When the opening view has no tick value, the check box keeps its current state.
    if (v.ticked) Check1[i].SetTicked(*v.ticked);
  }
}

void frmFox::Form_KeyDown(int& KeyCode, int) {
  if (KeyCode == forms::vbKeyEscape) Unload();
}

void frmFox::Form_QueryUnload(int&, int) {
  // Only a drawing of this opening is offered to keep.
  gBusy = drawn_ ? 1 : 0;
}

void frmFox::Combo1_Click(int Index) {
  // Picking a unit ticks the row, but picking "Geen" leaves the tick as it is.
  if (Combo1[Index].ListIndex() > 0) Check1[Index].SetTicked(true);
}

void frmFox::Text_Change(forms::TextBox& box) {
  for (int i = 1; i <= live::kFoxRows; ++i) {
    // Each column has its own valid range: azimuth, width, and range in kilometres.
    if (&box == &Text1[i]) CheckRange(live::kFoxAzimuthMin, live::kFoxAzimuthMax, box);
    if (&box == &Text2[i]) CheckRange(live::kFoxWidthBoxMin, live::kFoxWidthMax, box);
    if (&box == &Text3[i]) CheckRange(live::kFoxRangeMin__km, live::kFoxRangeMax__km, box);
  }
}

void frmFox::Text_MouseUp(forms::TextBox& box, int Shift) {
  if (Shift != forms::vbShiftMask) return;
  bool distance = false;
  // A range box is recognised by its address among the Text3 boxes.
  for (int i = 1; i <= live::kFoxRows; ++i) distance = distance || &box == &Text3[i];
  // The unit system is set to 0 for a range box and to 2 for the azimuth and width boxes before
  // the converter opens.
  gUnitSystem = distance ? 0 : 2;
  ShowConversionFor(box);
}

void frmFox::Command1_Click() {
  // Draws nothing while gBusy is set, and holds gBusy for the whole drawing so a second press
  // cannot start another one.
  if (gBusy != 0) return;
  gBusy = 1;
  if (const auto& clear = CurrentNetworkSeams().clearMapOverlays) Skip([&] { clear(); });
  for (int i = 1; i <= live::kFoxRows; ++i) {
    live::FoxRowForm row;
    row.listIndex = static_cast<int16_t>(Combo1[i].ListIndex());
    row.azimuth = Text1[i].Text();
    row.width = Text2[i].Text();
    row.range = Text3[i].Text();
    row.ticked = Check1[i].Ticked();
    // The rows are stored even when no drawing target is set, so the entries are kept for the next
    // opening.
    live::StoreFoxRow(i, row);
  }
  if (target_) {
    live::FoxInputs in;
    in.unitPosition = [](int16_t u) -> std::optional<std::array<float, 2>> {
      // Units outside 1..UnitCount have no position, and DrawFoxRows receives nullopt for them.
      if (u < 1 || u > gModel.UnitCount()) return std::nullopt;
      return std::array<float, 2>{gUnits(u).lon, gUnits(u).lat};
    };
    in.drawUnit = [](int16_t u) {
      if (const auto& draw = live::CurrentLiveSeams().drawUnits) Skip([&] { draw(u, 2); });
    };
    // Once any drawing succeeds, drawn_ stays true for the rest of this opening.
    if (live::DrawFoxRows(in, *target_).drawn) drawn_ = true;
  }
  gBusy = 0;
}

void ShowFoxWindow(forms::Form* owner, picture::PictureTarget& target) {
  frmFox& f = forms::Default<frmFox>();
  f.SetTarget(&target);
  f.Show(forms::vbModal, owner);
  // The target is cleared once the modal Show returns, so the form keeps no pointer to it between
  // openings.
  f.SetTarget(nullptr);
}
