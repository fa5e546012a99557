// The distance-scale dialog "Afstandenschaal".
#include "render/forms/frmScale.h"

#include <optional>

#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/settings.h"
#include "core/text.h"
#include "forms/constants.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/passover.h"
#include "platform/vbnum.h"
#include "render/distscale.h"

namespace {

template <class F>
void Skip(F&& f) {
  ksv::PassOver("scale dialog", f);
}

// Corner options laid out two by two like the corners they stand for.
constexpr double kCornerAt[4][2] = {{240, 300}, {1200, 300}, {240, 900}, {1200, 900}};

}  // namespace

frmScale::frmScale() : Form("frmScale") {
  SetCaption("Afstandenschaal");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  Move(0, 0, 3960 + 120, 2760 + 420);
  Frame1.SetCaption("Eenheid");
  Frame1.Move(120, 60, 1800, 1920);
  const char* units[5] = {"Meter", "Kilometer", "Zeemijl", "Voet", "Mijl"};
  // Option1 is used from index 1 to 5, and the index is the unit code that is stored and passed
  // on; units[i - 1] gives its caption.
  for (int i = 1; i <= 5; ++i) {
    Option1[i].SetCaption(units[i - 1]);
    Option1[i].Move(120, 270 + 300 * (i - 1), 1560, 285);
    Option1[i].Click = [this, i] { Option1_Click(i); };
  }
  Frame2.SetCaption("Locatie");
  Frame2.Move(2040, 60, 1800, 1440);
  // Corners 1 to 4 are top-left, top-right, bottom-left and bottom-right, taken from kCornerAt.
  for (int i = 1; i <= 4; ++i) {
    Option2[i].Move(kCornerAt[i - 1][0], kCornerAt[i - 1][1], 300, 285);
    Option2[i].Click = [this, i] { Option2_Click(i); };
  }
  Text1.Move(2040, 1620, 1800, 315);
  Command1.SetCaption("Draw");
  Command1.SetDefault(true);
  Command1.Move(120, 2160, 1800, 375);
  Command1.Click = [this] { Command1_Click(); };
  Command2.SetCaption("Cancel");
  Command2.SetCancel(true);
  Command2.Move(2040, 2160, 1800, 375);
  Command2.Click = [this] { Command2_Click(); };
}

void frmScale::Form_Load() {
  Skip([&] { TranslateForm(*this); });
  // Corner 4 and unit 2 remain in force when the settings cannot be read.
  int16_t corner = 4, storedUnit = 2;
  std::string storedValue = "1";
  Skip([&] {
    ReadSettingNumber("LegendPosition", "4", corner);
    ReadSettingNumber("DistanceUnit", "2", storedUnit);
    storedValue = GetSettingValue("DistanceValue", "1");
  });
  // A stored corner with no option leaves none ticked, but corner_ still takes the stored value.
  if (Option2.Exists(corner)) Option2[corner].SetValue(true);
  corner_ = corner;
  if (!gPic) return;
  const std::optional<double> km50 = render::ScaleGroundKmOf50Pixels(*gPic);
  // Without a positive ground distance for 50 pixels, loading stops and pixelsPerKm_, unit_ and
  // Text1 are left unset.
  if (!km50 || !(*km50 > 0)) return;
  // If 50 pixels cover 2 km, pixelsPerKm_ is 50 / 2 = 25.
  pixelsPerKm_ = 50 / *km50;
  const render::ScaleProposal p = render::ProposeScale(*km50, storedUnit, storedValue);
  if (Option1.Exists(p.unitCode)) Option1[p.unitCode].SetValue(true);
  unit_ = p.unitCode;
  SetTextSelected(p.distance, Text1);
}

void frmScale::Option1_Click(int Index) { unit_ = static_cast<int16_t>(Index); }

void frmScale::Option2_Click(int Index) { corner_ = static_cast<int16_t>(Index); }

void frmScale::Command1_Click() {
  // The distance is parsed before the text is saved, so the setting keeps the text as typed.
  const double distance = render::ScaleDistanceFromText(Text1.Text());
  Skip([&] {
    SaveSettingValue("LegendPosition", std::to_string(corner_));
    SaveSettingValue("DistanceUnit", std::to_string(unit_));
    SaveSettingValue("DistanceValue", Text1.Text());
  });
  render::ScaleBarInputs in;
  in.unitCode = unit_;
  in.distance = distance;
  in.corner = corner_;
  in.pixelsPerKm = pixelsPerKm_;
  in.fontName = gUiFontName;
  in.fontSize = gUiFontSize;
  in.charset = gCharset;
  // The dialog is hidden before the bar is drawn and unloaded after it, and nothing is drawn when
  // gPic is null.
  Hide();
  if (gPic) render::DrawScaleBar(in, *gPic);
  Unload();
}

void ShowScaleDialog(forms::Form* owner) { forms::Default<frmScale>().Show(forms::vbModal, owner); }
