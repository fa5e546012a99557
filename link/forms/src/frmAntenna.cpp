// The antenna pattern viewer.
#include "linkforms/frmAntenna.h"

#include <QApplication>
#include <QClipboard>
#include <algorithm>
#include <cmath>
#include <exception>

#include "core/forms/dialogs.h"
#include "core/forms/pictures.h"
#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/pixels.h"
#include "core/settings.h"
#include "core/text.h"
#include "forms/constants.h"
#include "link/antenna.h"
#include "link/pathloss.h"
#include "linkdraw/pattern3ddraw.h"
#include "network/model.h"
#include "platform/constants.h"
#include "platform/vbnum.h"
#include "terrain/profile.h"
#include "platform/codepage.h"
#include "platform/passover.h"


namespace {

// Runs f through ksv::PassOver under the label "antenna viewer"; the viewer wraps most of its
// drawing, settings and control steps in it one by one.
template <class F>
void Skip(F&& f) {
  ksv::PassOver("antenna viewer", f);
}

// The picture's background from the design, and the fallback when the setting "AntBackColor" holds
// nothing.
constexpr int32_t kDesignBack = forms::RGB(128, 175, 128);
constexpr int kDefaultPointer = 0;
// Mouse pointer shown while the 3-D view draws; kDefaultPointer puts the normal pointer back
// afterwards.
constexpr int kHourglass = 11;
constexpr int32_t kFaultColour = forms::RGB(255, 0, 0);


// The fallback is passed as decimal text, so an unset key and a value written by Form_QueryUnload
// with std::to_string both read back through vb::Val as the same number.
int32_t ColourSetting(const std::string& key, int32_t fallback) {
  const std::string v = GetSettingValue(key, std::to_string(fallback));
  return static_cast<int32_t>(vb::Val(v));
}

}  // namespace

// Every option, box and colour change ends in DrawPolarPattern; the boxes first store their value
// within bounds, so a redraw always uses the last accepted azimuth, tilt, gain and scale.
frmAntenna::frmAntenna() : Form("frmAntenna") {
  SetCaption("Antennepatroon");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  SetKeyPreview(true);
  Move(0, 0, 10300, 7950);
  Picture1.Move(60, 60, 7455, 7455);
  Picture1.SetBackColor(kDesignBack);
  const double x = 7620;
  Combo1.Move(x, 60, 2500, 315);
  Frame1.SetCaption("Antenne");
  Frame1.Move(x, 480, 2500, 1700);
  Label2.SetCaption("Azimuth ");
  Label2.Move(120, 240, 1400, 240);
  Text1.Move(1560, 220, 840, 285);
  Label5.SetCaption("Hoogtehoek ");
  Label5.Move(120, 720, 1400, 240);
  Text4.Move(1560, 700, 840, 285);
  Label3.SetCaption("Versterking");
  Label3.Move(120, 1200, 1440, 240);  // room for the unit added at load
  Text2.Move(1560, 1180, 840, 285);
  Label4.SetCaption("Schaal (dB)");
  Label4.Move(x, 2300, 1400, 240);
  Text3.Move(x + 1560, 2280, 840, 285);
  Check3.SetCaption("Vertikaal");
  Check3.Move(x, 2700, 2400, 285);
  Check1.SetCaption("Raster tekenen");
  Check1.Move(x, 3060, 2400, 285);
  Check1.SetValue(1);
  Check2.SetCaption("Label tekenen");
  Check2.Move(x, 3420, 2400, 285);
  Check2.SetValue(1);
  // The five buttons stack 480 apart from 3900 down, so "3D" (Command1) ends up last, at 5820.
  const char* const captions[5] = {"Copiëer naar clipboard", "Weergavekleur", "Kleur van het raster",
                                   "Achtergrondkleur", "3D"};
  forms::CommandButton* buttons[5] = {&Command2, &Command3, &Command4, &Command5, &Command1};
  for (int i = 0; i < 5; ++i) {
    buttons[i]->SetCaption(captions[i]);
    buttons[i]->Move(x, 3900 + i * 480, 2500, 375);
  }
  Combo1.Click = [this] { DrawPolarPattern(); };
  Check1.Click = [this] { DrawPolarPattern(); };
  Check2.Click = [this] { DrawPolarPattern(); };
  Check3.Click = [this] { DrawPolarPattern(); };
  Text1.Change = [this] {
    Skip([&] { antAzimuth_ = static_cast<float>(CheckRange(0, 360, Text1)); });
    DrawPolarPattern();
  };
  Text2.Change = [this] {
    Skip([&] { nominalGain_ = static_cast<float>(CheckRange(-1000, 1000, Text2)); });
    DrawPolarPattern();
  };
  Text3.Change = [this] {
    // The scale is limited to 10 .. 100 and rounded to whole tens with half-even rounding: 37
    // gives 3.7, then 4, then 40; 25 gives 2.5, then 2, then 20.
    Skip([&] { scaleDb_ = static_cast<float>(vb::RoundHalfEven(CheckRange(10, 100, Text3) / 10) * 10); });
    DrawPolarPattern();
  };
  Text4.Change = [this] {
    Skip([&] { antTilt_ = static_cast<float>(CheckRange(-90, 90, Text4)); });
    DrawPolarPattern();
  };
  Picture1.MouseDown = [this](int b, int s, double px, double py) { Picture1_MouseDown(b, s, px, py); };
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Command3.Click = [this] { Command3_Click(); };
  Command4.Click = [this] { Command4_Click(); };
  Command5.Click = [this] { Command5_Click(); };
}

void frmAntenna::Form_Load() {
  Skip([&] { TranslateForm(*this); });
  // Held while the list and boxes are filled, so the change events they raise return at once from
  // DrawPolarPattern and the diagram is drawn once, at the end.
  drawBusy_ = true;
  Skip([&] {
    for (const std::string& f : AntennaFileNames()) Combo1.AddItem(f);
    Combo1.SetListIndex(0);
  });
  // The list is searched from its end, so when two entries match without regard to case, the later
  // one is chosen; without a match the first entry stays selected.
  Skip([&] {
    if (gAntViewFile.empty()) return;
    const std::string want = cp::Lower(gAntViewFile);
    for (int i = Combo1.ListCount() - 1; i >= 0; --i)
      if (cp::Lower(Combo1.List(i)) == want) {
        Combo1.SetListIndex(i);
        break;
      }
  });
  Skip([&] {
    gridColor_ = ColourSetting("AntGridColor", forms::RGB(100, 100, 100));
    plotColor_ = ColourSetting("AntPlotColor", forms::RGB(220, 220, 100));
    Picture1.SetBackColor(ColourSetting("AntBackColor", kDesignBack));
  });
  // Free mode is only the exact value -1. The globals are then reset to 0, so from here on
  // gAntViewAz >= 0 holds and each drawing shows the cursor at azimuth 0, elevation 0.
  freeMode_ = gAntViewAz == -1;
  Combo1.SetEnabled(freeMode_);
  Text1.SetEnabled(freeMode_);
  Text4.SetEnabled(freeMode_);
  Text2.SetEnabled(freeMode_);
  if (freeMode_) {
    gAntViewEl = gAntViewAz = 0;
    antTilt_ = antAzimuth_ = 0;
  } else if (Combo1.Text() != "omni.ant") {
    antAzimuth_ = gStyle.antAzt;
    antTilt_ = gAntViewTilt;
  } else {
    antAzimuth_ = antTilt_ = 0;
  }
  Skip([&] { SetTextSelected(vb::RoundHalfEven(antAzimuth_, 2), Text1); });
  Skip([&] { SetTextSelected(vb::RoundHalfEven(antTilt_, 5), Text4); });
  Skip([&] { SetTextSelected(vb::RoundHalfEven(gAntGainA, 2), Text2); });
  Skip([&] { SetTextSelected(20.0, Text3); });
  Label2.SetCaption(Label2.Caption() + " (" + gDegText + ")");
  Label5.SetCaption(Label5.Caption() + " (" + gDegText + ")");
  Label3.SetCaption(Label3.Caption() + " (dBi)");
  drawBusy_ = false;
  DrawPolarPattern();
}

void frmAntenna::Form_QueryUnload(int&, int) {
  Skip([&] { SaveSettingValue("AntGridColor", std::to_string(gridColor_)); });
  Skip([&] { SaveSettingValue("AntPlotColor", std::to_string(plotColor_)); });
  Skip([&] { SaveSettingValue("AntBackColor", std::to_string(Picture1.BackColor())); });
  saved_ = false;
}

// Scale gives the picture a unit circle with y upward and a 0.1 margin for the spoke labels. Ring
// 1.0 is the top of the scale and the centre is the scale's bottom.
void frmAntenna::DrawPolarPattern() {
  if (drawBusy_) return;
  Skip([&] {
    Command1.SetCaption("3D");
    Picture1.SetPicture(QImage());
    saved_ = false;
    Picture1.Scale(-1.1, 1.1, 1.1, -1.1);
    Picture1.Cls();
    Picture1.SetDrawMode(13);
    Picture1.SetDrawWidth(1);
    Picture1.SetFontTransparent(false);
    Picture1.SetForeColor(gridColor_);
  });
  // top is the nominal gain rounded up to a whole dB. A gain g maps to radius 1 - ((top - nominal)
  // - g) / scale. With nominal 2.15, scale 20 and g = -10, top is 3 and the radius is 1 - 10.85 /
  // 20 = 0.4575. Anything below the scale's bottom sits at the centre.
  const double top = std::ceil(nominalGain_);
  const bool vertical = Check3.Value() == 1;
  // Horizontal: angle a is measured clockwise from the top, so 90 lies at the right. Vertical: the
  // angle becomes 90 - a, so elevation 0 lies at the right and 90 at the top.
  const double offset = vertical ? 90 : 0, sign = vertical ? -1 : 1;
  const int first = vertical ? -180 : 0, last = vertical ? 180 : 360;
  // The plot-colour curve follows the opener's marked direction when there is one, else the box's
  // azimuth at elevation 0.
  const float markAz = gAntViewAz >= 0 ? gAntViewAz : antAzimuth_;
  const float markEl = gAntViewAz >= 0 ? gAntViewEl : 0;
  const auto angle = [&](double a) { return (a - offset) * sign * kDegToRad; };
  const auto radius = [&](double g) { return std::max(0.0, 1 - ((top - nominalGain_) - g) / scaleDb_); };
  const bool grid = Check1.Value() == 1, labels = Check2.Value() == 1;
  Skip([&] {
    // Spokes every 10 degrees stop one step short of the end because 360 (or 180) falls on 0 (or
    // -180). That gives 36 spokes, from radius 0.08 to 1.02, with labels centred at 1.05.
    for (int a = first; a <= last - 10; a += 10) {
      const double t = angle(a);
      if (grid) Picture1.Line(0.08 * std::sin(t), 0.08 * std::cos(t), 1.02 * std::sin(t), 1.02 * std::cos(t), gridColor_);
      if (labels) {
        const std::string text = vb::Format(a, "000") + gDegText;
        Picture1.SetCurrentX(1.05 * std::sin(t) - Picture1.TextWidth(text) / 2);
        Picture1.SetCurrentY(1.05 * std::cos(t) - Picture1.TextHeight(text) / 2);
        Picture1.Print(text, false);
      }
    }
  });
  ringLabels_.clear();
  Skip([&] {
    // Eleven rings from 0 to 1.0; the bound 1.01 keeps ring 1.0 even if the float steps add up
    // slightly above it. With top 3 and scale 20, the labels read -17 at the centre, -7 at 0.5 and
    // +3dBi at the edge. Only the outermost ring (r > 0.91) gets the unit. Inserting at the front
    // leaves ringLabels_ outermost first.
    for (float r = 0; r < 1.01f; r += 0.1f) {
      if (grid) {
        Picture1.PSet(0, r, gridColor_);
        for (int j = 1; j <= 360; ++j) Picture1.LineTo(r * std::sin(j * kDegToRad), r * std::cos(j * kDegToRad), gridColor_);
      }
      Picture1.SetCurrentX(0);
      Picture1.SetCurrentY(r);
      if (labels) {
        const std::string text = " " + FormatSigned(top - (1 - r) * scaleDb_, "0") + (r > 0.91f ? "dBi" : "") + " ";
        ringLabels_.insert(ringLabels_.begin(), text);
        Picture1.SetCurrentX(0 - Picture1.TextWidth(text) / 2);
        Picture1.SetCurrentY(r - Picture1.TextHeight(text) / 2);
        Picture1.Print(text, false);
      }
    }
  });
  int16_t slot = 0;
  Skip([&] { slot = LoadAntennaPattern(Combo1.Text()); });
  if (CheckPatternFile(slot)) Skip([&] {
    Picture1.SetForeColor(plotColor_);
    Picture1.SetDrawWidth(3);
    // Curve 0, in the grid colour, is the cut with only the antenna's azimuth (horizontal) or only
    // its tilt (vertical). Curve 1, in the plot colour, uses both, at the marked elevation or the
    // marked azimuth, the latter brought below 360. The range includes both ends, so each curve
    // closes on its first point.
    for (int curve = 0; curve < 2; ++curve) {
      const int32_t colour = curve == 0 ? gridColor_ : plotColor_;
      for (int a = first; a <= last; ++a) {
        double g;
        if (curve == 0)
          g = vertical ? AntennaGain(0, static_cast<float>(a), 0, antTilt_, slot)
                       : AntennaGain(static_cast<float>(a), 0, antAzimuth_, 0, slot);
        else
          g = vertical ? AntennaGain(markAz > 360 ? markAz - 360 : markAz, static_cast<float>(a), antAzimuth_, antTilt_,
                                     slot)
                       : AntennaGain(static_cast<float>(a), markEl, antAzimuth_, antTilt_, slot);
        const double r = radius(g), t = angle(a);
        if (a == first)
          Picture1.PSet(r * std::sin(t), r * std::cos(t), colour);
        else
          Picture1.LineTo(r * std::sin(t), r * std::cos(t), colour);
      }
    }
    Picture1.SetDrawWidth(1);
  });
  if (labels && !vertical) {
    Skip([&] {
      Picture1.SetFontSize(9);
      Picture1.SetForeColor(gridColor_);
      Picture1.SetCurrentX(-1);
      Picture1.SetCurrentY(1.08);
      Picture1.Print(Combo1.Text(), false);
    });
  }
  // The diagram becomes the picture that a cursor move paints back.
  Skip([&] {
    // saved_ tells Restore that Cls now brings this kept diagram back, wiping any cursor drawn on
    // top.
    Picture1.KeepDrawing();
    saved_ = true;
  });
  if (gAntViewAz >= 0) ShowPatternCursor(gAntViewAz, gAntViewEl);
  // The grid labels above print opaque; cursor texts printed after this do not.
  Picture1.SetFontTransparent(true);
}

// Also read by ShowPatternCursor, which draws nothing while fileFault_ is set.
bool frmAntenna::CheckPatternFile(int16_t slot) {
  fileFault_ = AntennaSlotFault(slot).invalid() ? AntennaSlotFaultText(slot) : std::string();
  if (fileFault_.empty()) return true;
  // No pattern from a file that must not be used: say so where it would be.
  Skip([&] {
    // The scale is set again because the 3-D view leaves the picture in pixels.
    Picture1.Scale(-1.1, 1.1, 1.1, -1.1);
    Picture1.SetFontSize(9);
    Picture1.SetForeColor(kFaultColour);
    const size_t cut = fileFault_.find(": ");
    // A text wider than 2.1 units (the picture spans 2.2) is split after the ": " into two lines,
    // printed from y = -0.8 at the left edge.
    const bool wide = Picture1.TextWidth(fileFault_) > 2.1 && cut != std::string::npos;
    Picture1.SetCurrentY(-0.8);
    for (const std::string& line : wide ? std::vector<std::string>{fileFault_.substr(0, cut + 1), fileFault_.substr(cut + 2)}
                                        : std::vector<std::string>{fileFault_}) {
      Picture1.SetCurrentX(-1.05);
      Picture1.Print(line);
    }
    Picture1.SetForeColor(gridColor_);
  });
  return false;
}

void frmAntenna::Restore() {
  Skip([&] {
    // Without a kept picture there is nothing to paint back, so only the scale is reset; the 3-D
    // view draws in pixels.
    if (saved_) Picture1.Cls();
    Picture1.Scale(-1.1, 1.1, 1.1, -1.1);
  });
}

void frmAntenna::ShowPatternCursor(float az, float el) {
  if (drawBusy_ || !fileFault_.empty()) return;  // no gain to read without a pattern
  Skip([&] {
    Picture1.SetFontSize(9);
    // The cursor colour is the background with each of its 24 colour bits flipped: the design
    // background 128, 175, 128 gives 127, 80, 127.
    const int32_t colour = ~Picture1.BackColor() & 0xFFFFFF;
    double t;
    if (Check3.Value() == 1) {
      cursorAngle_ = static_cast<int>(vb::RoundHalfEven(el));
      t = (90 - vb::RoundHalfEven(el)) * kDegToRad;
    } else {
      cursorAngle_ = static_cast<int>(vb::RoundHalfEven(az));
      t = cursorAngle_ * kDegToRad;
    }
    Picture1.Line(0, 0, std::sin(t), std::cos(t), colour);
    // The gain uses the unrounded angles and adds the nominal gain, so it reads in dBi, while the
    // line is drawn at the rounded angle.
    const double gain = AntennaGain(az, el, antAzimuth_, antTilt_, LoadAntennaPattern(Combo1.Text())) + nominalGain_;
    const std::string lines[4] = {"Cursor:", "Azt " + vb::Format(az, "0.0") + gDegText,
                                  Translate("Hoogtehoek") + " " + FormatSigned(el, "0.0") + gDegText,
                                  Translate("Winst ") + FormatSigned(gain, "0.0 dBi")};
    cursorText_.clear();
    Picture1.SetCurrentY(-0.8);
    for (const std::string& l : lines) {
      Picture1.SetCurrentX(-1);
      Picture1.Print(l);
      cursorText_ += l + "\n";
    }
  });
}

// Escape closes the viewer in any mode.
void frmAntenna::Form_KeyDown(int& KeyCode, int Shift) {
  if (KeyCode == forms::vbKeyEscape) {
    Unload();
    return;
  }
  // In free mode, Left or Right with any of Shift, Ctrl or Alt moves the cursor one degree; other
  // keys go on as usual.
  if (!freeMode_ || Shift == 0 || (KeyCode != forms::vbKeyLeft && KeyCode != forms::vbKeyRight)) return;
  Restore();
  // cursorAngle_ is shared by both cuts, so switching to the vertical cut at azimuth 270 and
  // pressing Right gives 271. That is above 180 and wraps to -179; on the horizontal cut, Left at
  // 0 gives 359.
  cursorAngle_ += KeyCode == forms::vbKeyLeft ? -1 : 1;
  if (Check3.Value() == 1) {
    if (cursorAngle_ < -179) cursorAngle_ = 180;
    if (cursorAngle_ > 180) cursorAngle_ = -179;
    ShowPatternCursor(0, static_cast<float>(cursorAngle_));
  } else {
    if (cursorAngle_ < 0) cursorAngle_ = 359;
    if (cursorAngle_ > 359) cursorAngle_ = 0;
    ShowPatternCursor(static_cast<float>(cursorAngle_), 0);
  }
  // Clearing the key code keeps the arrow from also reaching the focused control.
  KeyCode = 0;
}

void frmAntenna::Picture1_MouseDown(int, int, double X, double Y) {
  if (!freeMode_ || drawBusy_) return;
  // Restore runs first, so a click outside the circle still removes the old cursor.
  Restore();
  const float x = static_cast<float>(X), y = static_cast<float>(Y);
  // Only clicks with x² + y² < 1.2, inside radius about 1.095, place a cursor.
  if (!(x * x + y * y < 1.2f)) return;
  if (Check3.Value() == 1) {
    // The opposite sign of y and the shift by 90 turn the angle into an elevation with 0 at the
    // right. Rounding, the remainder and the two corrections bring it into -180 .. 180.
    int e = static_cast<int>(vb::RoundHalfEven(AngleDeg(-y, x) - 90)) % 360;
    if (e > 180) e -= 360;
    if (e < -180) e += 360;
    ShowPatternCursor(0, static_cast<float>(e));
  } else {
    // Adding 360 before the remainder keeps a negative angle from AngleDeg from giving a negative
    // azimuth.
    const int az = static_cast<int>(vb::RoundHalfEven(AngleDeg(y, x) + 360)) % 360;
    ShowPatternCursor(static_cast<float>(az), 0);
  }
}

void frmAntenna::Command1_Click() {
  if (drawBusy_) return;
  std::string caption;
  Skip([&] { caption = GetCaptionU(&Command1); });
  // The caption tells which view is next. Draw3DView sets it to "2D", and every DrawPolarPattern
  // sets "3D" again, including one started by a checkbox or box.
  if (caption == "3D")
    Draw3DView();
  else
    DrawPolarPattern();
  // Draw3DView clears drawBusy_ itself; clearing it here as well leaves the viewer free after
  // either view.
  drawBusy_ = false;
}

void frmAntenna::Draw3DView() {
  // Blocks the redraws, cursor moves and clicks that would otherwise draw over the 3-D view while
  // it is being made.
  drawBusy_ = true;
  Skip([&] { SetCaptionU(&Command1, "2D"); });
  Skip([&] {
    Picture1.SetPicture(QImage());
    saved_ = false;
    forms::Screen::SetMousePointer(kHourglass);
    Picture1.SetScaleMode(forms::vbPixels);
  });
  int16_t slot = 0;
  Skip([&] { slot = LoadAntennaPattern(Combo1.Text()); });
  if (CheckPatternFile(slot)) Skip([&] {
    PatternView3D view;
    view.slot = slot;
    view.plotColor = plotColor_;
    view.gridColor = gridColor_;
    view.nominalGain = nominalGain_;
    view.scaleDb = scaleDb_;
    view.antAzimuth = antAzimuth_;
    view.antTilt = antTilt_;
    view.markAzimuth = gAntViewAz;
    view.sideView = Check3.Value() == 1;
    view.grid = Check1.Value() == 1;
    view.labels = Check2.Value() == 1;
    DrawPattern3D(Picture1, view);
  });
  // The 3-D picture becomes what a cursor move paints back.
  Skip([&] {
    Picture1.KeepDrawing();
    saved_ = true;
  });
  // The unit scale comes back so that mouse clicks and cursor lines use the diagram's coordinates.
  Skip([&] { Picture1.Scale(-1.1, 1.1, 1.1, -1.1); });
  forms::Screen::SetMousePointer(kDefaultPointer);
  drawBusy_ = false;
}

void frmAntenna::Command2_Click() {
  Skip([&] {
    // The clipboard is emptied before the whole picture is copied to it.
    QApplication::clipboard()->clear();
    CopyPictureToClipboard(Picture1, 0, 0, 0, 0);
  });
}

void frmAntenna::Command3_Click() {
  Skip([&] { plotColor_ = ShowColorDialog(Window(), plotColor_); });
  DrawPolarPattern();
}

void frmAntenna::Command4_Click() {
  Skip([&] { gridColor_ = ShowColorDialog(Window(), gridColor_); });
  DrawPolarPattern();
}

void frmAntenna::Command5_Click() {
  // The new background reaches the picture on the redraw's Cls, and Form_QueryUnload stores it.
  Skip([&] { Picture1.SetBackColor(ShowColorDialog(Window(), Picture1.BackColor())); });
  DrawPolarPattern();
}

// Every opener shows the one instance that forms::Default gives.
void ShowAntennaViewer(forms::Form* owner) { forms::Default<frmAntenna>().Show(forms::vbModal, owner); }
