// The S-meter options window.
#include "linkforms/frmSunit.h"

#include <exception>
#include <string>

#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/text.h"
#include "forms/constants.h"
#include "link/sunits.h"
#include "platform/vbnum.h"
#include "platform/passover.h"

namespace {

template <class F>
void Skip(F&& f) {
  ksv::PassOver("S-meter options", f);
}

// The sample's user scale: S-units 1 .. 12 at x = 1 .. 12, the captions on
// top, the bar below them and the two level rows at the bottom.
constexpr double kScaleLeft = 0.3, kScaleTop = 0, kScaleRight = 14, kScaleBottom = 8;
constexpr double kCaptionY = 0.2;
constexpr double kBarTop = 2.4, kBarBottom = 3.6, kBarHalfWidth = 0.4;
constexpr double kRowBelowY = 4, kRowAboveY = 6;

}  // namespace

frmSunit::frmSunit() : Form("frmSunit") {
  SetCaption("S-meter opties");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  Move(0, 0, 8070 + 120, 4200 + 420);
  Frame2.Move(60, 60, 3375, 1455);
  // Option2_Click casts the button's index to SMeterPreset, so these captions must stay in the
  // enum's order.
  const char* presets[3] = {"Kestavo standaard waarden", "IARU region 1 standaard", "Persoonlijke instellingen"};
  for (int i = 0; i < 3; ++i) {
    Option2[i].SetCaption(presets[i]);
    Option2[i].Move(120, 300 + i * 360, 3135, 300);
    Option2[i].Click = [this, i] { Option2_Click(i); };
  }
  Frame1.Move(60, 1620, 3375, 1095);
  // A smaller font so the long mode caption fits its frame.
  forms::Font small = Option1[0].GetFont();
  small.Size = 7.5;
  Option1[0].SetCaption("Relatief aan ontvangergevoeligheid");
  Option1[0].Move(60, 300, 3255, 300);
  Option1[1].SetCaption("Absoluut");
  Option1[1].Move(60, 660, 3255, 300);
  for (int i = 0; i < 2; ++i) Option1[i].SetFont(small);
  Option1[0].SetValue(true);
  for (int i = 0; i < 2; ++i) Option1[i].Click = [this, i] { Option1_Click(i); };

  Frame3.SetCaption("Fx < 30 MHz");
  Frame3.Move(3540, 60, 2775, 1455);
  Frame4.SetCaption("Fx>= 30 MHz");
  Frame4.Move(3540, 1620, 2775, 1455);
  forms::Label* captions[4] = {&Label3, &Label1, &Label2, &Label4};
  const char* texts[4] = {"S9 niveau", "Stap (dB)", "S9 niveau", "Stap (dB)"};
  for (int k = 1; k <= 4; ++k) {
    // Odd boxes 1 and 3 hold an S9 level on the upper row; even boxes 2 and 4 hold a step on the
    // lower row.
    const double y = k % 2 == 1 ? 360 : 840;
    captions[k - 1]->SetCaption(texts[k - 1]);
    captions[k - 1]->Move(120, y + 30, 1500, 255);
    Text1(k).Move(1680, y, 975, 285);
    Text1(k).Change = [this, k] { Text1_Change(k); };
  }
  // Relative at design: the S9 level boxes are hidden.
  Text1(1).SetVisible(false);
  Text1(3).SetVisible(false);

  Command1.SetCaption("OK");
  Command1.Move(6480, 120, 1455, 375);
  Command1.SetDefault(true);
  Command1.Click = [this] { Command1_Click(); };
  Command2.SetCaption("Annuleren");
  Command2.Move(6480, 600, 1455, 375);
  Command2.SetCancel(true);
  Command2.Click = [this] { Command2_Click(); };

  Picture1.Move(0, 4200 - 975, 8070, 975);
  Picture1.SetBackColor(forms::RGB(255, 255, 255));
  Label5.OnEach([](forms::Label& l, int) {
    forms::Font f = l.GetFont();
    f.Size = 6.75;
    l.SetFont(f);
    l.SetBackStyle(0);
    l.SetAutoSize(true);
  });
}

// Indices 1 to 3 pick their own box; any other index falls through to Text1_4.
forms::TextBox& frmSunit::Text1(int Index) {
  switch (Index) {
    case 1:
      return Text1_1;
    case 2:
      return Text1_2;
    case 3:
      return Text1_3;
    default:
      return Text1_4;
  }
}

void frmSunit::Form_Load() {
  Skip([&] { TranslateForm(*this); });
  // The microvolt unit is appended after TranslateForm, so it follows the translated caption.
  // Label2 and Label3 are the two S9 captions and share the result.
  const std::string caption = Label2.Caption() + " (" + gMicroVoltText + ")";
  Label2.SetCaption(caption);
  Label3.SetCaption(caption);
  draw();
  const int preset = DetectSMeterPreset();
  Option2[preset].SetValue(true);
}

void frmSunit::Option2_Click(int Index) {
  // While the preset fills the boxes, Text1_Change skips its range check and does not write su_
  // back. Each box change then only redraws the level labels.
  filling_ = true;
  const SMeterChoice c = SMeterPresetChoice(static_cast<SMeterPreset>(Index));
  // Button 0 is the relative mode and button 1 the absolute one.
  Option1[c.relative ? 0 : 1].SetValue(true);
  su_ = c.su;
  const bool personal = Index == kSMeterPersonal;
  for (int k = 1; k <= 4; ++k) {
    SetTextSelected(vb::CStrSingle(su_[k - 1]), Text1(k));
    Text1(k).SetEnabled(personal);
  }
  Option1[0].SetEnabled(personal);
  Option1[1].SetEnabled(personal);
  filling_ = false;
}

void frmSunit::Option1_Click(int Index) {
  // Only the absolute mode, button 1, shows the S9 level boxes 1 and 3.
  Text1(1).SetVisible(Index == 1);
  Text1(3).SetVisible(Index == 1);
  update();
}

void frmSunit::Text1_Change(int Index) {
  if (!filling_) {
    double lo = 0, hi = 0;
    // Box k writes su_[k - 1] with the value that CheckRange gives for the box's range from
    // SMeterBoxRange.
    SMeterBoxRange(Index, lo, hi);
    su_[Index - 1] = static_cast<float>(CheckRange(lo, hi, Text1(Index)));
  }
  update();
}

void frmSunit::Command1_Click() {
  // The edited levels and the mode are applied only here; the window then unloads.
  SMeterChoice c;
  c.su = su_;
  c.relative = Option1[0].Value();
  ApplySMeterChoice(c);
  Unload();
}

void frmSunit::draw() {
  Picture1.SetAutoRedraw(true);
  Picture1.Cls();
  // The scale puts x from 0.3 to 14 and y from 0 to 8 across the box, so each S-unit k sits at x =
  // k. For example, S5's bar spans x 4.6 to 5.4 and y 2.4 to 3.6.
  Picture1.Scale(kScaleLeft, kScaleTop, kScaleRight, kScaleBottom);
  for (int k = 1; k <= 12; ++k) {
    // Above S9 the caption counts 10 dB per unit: k = 10, 11, 12 give S9+10, S9+20, S9+30.
    // Subtracting half the text width centres each caption on x = k.
    const std::string s = k <= 9 ? "S" + std::to_string(k) : "S9+" + std::to_string(10 * k - 90);
    Picture1.SetCurrentX(k - Picture1.TextWidth(s) / 2);
    Picture1.SetCurrentY(kCaptionY);
    Picture1.Print(s, false);
  }
  // Fill style 0 fills the "B" boxes with the fill colour: green up to S9, red above. Style 1 is
  // set back after the loop.
  Picture1.SetFillStyle(0);
  for (int k = 1; k <= 12; ++k) {
    Picture1.SetFillColor(k <= 9 ? forms::RGB(0, 255, 0) : forms::RGB(255, 0, 0));
    Picture1.Line(k - kBarHalfWidth, kBarTop, k + kBarHalfWidth, kBarBottom, forms::RGB(0, 0, 0), "B");
  }
  Picture1.SetFillStyle(1);
}

void frmSunit::update() {
  SMeterChoice c;
  c.su = su_;
  c.relative = Option1[0].Value();
  const SMeterLabels text = SMeterLevelLabels(c);
  // The scale runs from 0.3 over a width of 13.7, so right is 14 - 0.1 = 13.9. The thirteenth
  // label pair ends there instead of being centred past the last bar.
  const double right = Picture1.ScaleWidth() + Picture1.ScaleLeft() - 0.1;
  for (int a = 1; a <= 13; ++a) {
    forms::Label& below = Label5[a];
    // The bottom row uses Label5 elements 1 to 13 and the row above it uses elements 21 to 33.
    // Each pair gets the captions of SMeterLevelLabels for the same a.
    forms::Label& above = Label5[a + 20];
    below.SetCaption(text.below[a]);
    above.SetCaption(text.above[a]);
    below.SetTop(kRowBelowY);
    above.SetTop(kRowAboveY);
    if (a == 13) {
      below.SetLeft(right - below.Width());
      above.SetLeft(right - above.Width());
    } else {
      below.SetLeft(a - below.Width() / 2);
      above.SetLeft(a - above.Width() / 2);
    }
  }
}

void ShowSMeterOptions(forms::Form* owner) { forms::Default<frmSunit>().Show(forms::vbModal, owner); }
