// The unit description editor.
#include "network/forms/frmUnitTag.h"

#include "core/forms/wintext.h"
#include "formhelpers.h"
#include "network/model.h"

using netforms::Skip;

namespace {
// Set when "OK" stored the description during the last showing.
bool gStored = false;

// Only spaces are trimmed, not TABs; a text of nothing but spaces gives "".
std::string TrimBlanks(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}
}  // namespace

frmUnitTag::frmUnitTag() : Form("frmUnitTag") {
  SetCaption("Gedetailleerde beschrijving van ");
  SetBorderStyle(1);
  SetStartUpPosition(1);
  Move(0, 0, 6600, 3000);
  Text1.SetMultiLine(true);
  Text1.Move(120, 120, 4680, 2280);
  Command1.SetCaption("OK");
  Command1.Move(5040, 120, 1320, 375);
  Command2.SetCaption("Annuleren");
  Command2.SetCancel(true);
  Command2.Move(5040, 600, 1320, 375);
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
}

// The stored flag is reset for this showing. For a unit outside the table, the caption and the
// text are left unfilled.
void frmUnitTag::Form_Load() {
  TranslateForm(*this);
  gStored = false;
  if (!gUnits.InRange(gCurUnit)) return;
  Skip([&] { SetCaptionU(this, GetCaptionU(this) + TrimBlanks(gUnits(gCurUnit).name)); });
  Skip([&] { Text1.SetText(gUnitText(gCurUnit)); });
  Skip([&] {
    // The caret goes to the end. The length is counted with CR removed, so each CR LF line break
    // counts once.
    Text1.SetSelStart(static_cast<int>(QString::fromStdString(Text1.Text()).remove('\r').size()));
    Text1.SetSelLength(0);
  });
}

// Only a unit that gUnitText holds is stored and flagged; otherwise the form just closes.
void frmUnitTag::Command1_Click() {
  if (gUnitText.InRange(gCurUnit)) {
    gUnitText(gCurUnit) = Text1.Text();
    gStored = true;
  }
  Unload();
}

void frmUnitTag::Command2_Click() { Unload(); }

bool ShowUnitDescription(forms::Form* owner) {
  // The flag is reset before showing, so a result from an earlier showing cannot be returned.
  gStored = false;
  forms::Default<frmUnitTag>().Show(forms::vbModal, owner);
  return gStored;
}
