// The 3-D picture properties dialog (see frm3Dpic.h).
#include "imagery/forms/frm3Dpic.h"

#include <string>
#include <vector>

#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/text.h"
#include "draw/gdi.h"
#include "forms/constants.h"
#include "imagery/forms/view3dwindow.h"
#include "imagery/view3dsketch.h"
#include "network/model.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/passover.h"
#include "platform/vbnum.h"
#include "render/forms/mapdraw.h"
#include "render/forms/mapoverlays.h"
#include "terrain/grid.h"

namespace {

// Each step of the dialog goes through ksv::PassOver on its own under the label "3-D picture
// properties", so the steps of one handler are handed over one at a time rather than as a single
// block.
template <class F>
void Skip(F&& f) {
  ksv::PassOver("3-D picture properties", f);
}

// Picture sizes the two text boxes accept.
constexpr double kPicSideMin = 200, kPicSideMax = 10000;

// A polygon on the box: solid outline in the pen colour (none for -1),
// filled with fill.
void SketchPolygon(forms::PictureBox& box, const std::vector<picture::PicPoint>& pts, int32_t pen, int32_t fill) {
  // The brush and pen are selected into the box's DC only for the Polygon call and the old objects
  // are selected back before the new ones are deleted. With pen -1 the stock NULL_PEN is selected
  // instead, so there is no outline, and only a pen created here is deleted.
  gdi::HDC dc = box.hDC();
  std::vector<gdi::POINTAPI> p;
  for (const picture::PicPoint& q : pts) p.push_back({q.x, q.y});
  gdi::HBRUSH brush = gdi::CreateSolidBrush(fill);
  gdi::HPEN outline = pen < 0 ? nullptr : gdi::CreatePen(gdi::PS_SOLID, 1, pen);
  gdi::HGDIOBJ oldBrush = gdi::SelectObject(dc, brush);
  gdi::HGDIOBJ oldPen = gdi::SelectObject(dc, outline ? outline : gdi::GetStockObject(gdi::NULL_PEN));
  gdi::Polygon(dc, p.data(), static_cast<int>(p.size()));
  gdi::SelectObject(dc, oldPen);
  gdi::SelectObject(dc, oldBrush);
  gdi::DeleteObject(brush);
  if (outline) gdi::DeleteObject(outline);
}

}  // namespace

frm3Dpic::frm3Dpic() : Form("frm3Dpic") {
  SetCaption("Eigenschappen 3D afbeeldingen");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  SetScaleMode(forms::vbPixels);
  constexpr double kTw = 15;
  // Move takes twips here, 15 to a pixel: 496 pixels make 7440 twips across, and 246 pixels make
  // 3690 twips plus 420.
  Move(0, 0, 496 * kTw, 246 * kTw + 420);
  Picture3.Move(imagery::kSketchLeft, imagery::kSketchTop, imagery::kSketchWidth, imagery::kSketchHeight);
  Picture3.SetBorderStyle(1);
  VScroll2.Move(224, 8, 17, 145);
  // The vertical angle runs over whole degrees 0..89 and the horizontal angle (HScroll2) over
  // 0..359. The maxima of the centre bars VScroll1 and HScroll1 are set from the picture size in
  // updatectl.
  VScroll2.SetMax(89);
  VScroll2.SetLargeChange(10);
  VScroll1.Move(248, 8, 17, 145);
  VScroll1.SetLargeChange(10);
  HScroll2.Move(8, 160, 209, 17);
  HScroll2.SetMax(359);
  HScroll2.SetLargeChange(10);
  HScroll1.Move(8, 184, 209, 17);
  HScroll1.SetLargeChange(10);
  const double tops[6] = {0, 24, 48, 88, 128, 168};
  for (int i = 0; i < 6; ++i) {
    Label1[i].Move(272, tops[i], 137, 17);
    Label1[i].SetCaption("-");
  }
  // Label1(5) is widened to the 209 pixels of HScroll6 below it, for the network height caption.
  Label1[5].Move(272, tops[5], 209, 17);
  HScroll3.Move(272, 64, 129, 17);
  HScroll3.SetMin(200);
  HScroll3.SetMax(3000);
  HScroll3.SetSmallChange(10);
  HScroll3.SetLargeChange(100);
  HScroll3.SetValue(200);
  HScroll4.Move(272, 104, 129, 17);
  HScroll4.SetMax(10);
  HScroll5.Move(272, 144, 129, 17);
  HScroll5.SetMin(1);
  HScroll5.SetMax(5);
  HScroll5.SetValue(1);
  HScroll6.Move(272, 184, 209, 17);
  HScroll6.SetMin(1);
  // The network height runs from 1 to 10000 and starts at 2000; HScroll6_Change shows it in
  // metres.
  HScroll6.SetMax(10000);
  HScroll6.SetLargeChange(100);
  HScroll6.SetValue(2000);
  // The size labels in a smaller font: their texts fit the 80 pixels before the boxes.
  for (forms::Label* l : {&Label2, &Label3}) {
    forms::Font small = l->GetFont();
    small.Size = 7;
    l->SetFont(small);
  }
  Label2.SetCaption("Breedte (pixels)");
  Label2.Move(8, 218, 80, 17);
  Text1.Move(88, 216, 65, 19);
  Label3.SetCaption("Hoogte (pixels)");
  Label3.Move(168, 218, 80, 17);
  Text2.Move(248, 216, 65, 19);
  Command1.SetCaption("Tekenen");
  Command1.SetDefault(true);
  Command1.Move(416, 8, 65, 33);
  Command2.SetCaption("Annuleren");
  Command2.SetCancel(true);
  Command2.Move(416, 56, 65, 25);
  Command3.SetCaption("Standaard");
  Command3.Move(416, 88, 65, 25);
  Command4.SetCaption("Toon Netwerken");
  Command4.Move(344, 208, 137, 25);

  HScroll1.Change = [this] { HScroll1_Change(); };
  HScroll2.Change = [this] { HScroll2_Change(); };
  HScroll3.Change = [this] { HScroll3_Change(); };
  HScroll4.Change = [this] { HScroll4_Change(); };
  HScroll5.Change = [this] { HScroll5_Change(); };
  HScroll6.Change = [this] { HScroll6_Change(); };
  VScroll1.Change = [this] { VScroll1_Change(); };
  VScroll2.Change = [this] { VScroll2_Change(); };
  Text1.Change = [this] { Text1_Change(); };
  Text2.Change = [this] { Text2_Change(); };
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Command3.Click = [this] { Command3_Click(); };
  Command4.Click = [this] { Command4_Click(); };
}

void frm3Dpic::Form_Load() {
  Skip([&] { TranslateForm(*this); });
  // The view is saved before Set3DParams(0) or the active window's values overwrite it, so
  // "Annuleren" returns to the state from before the dialog opened.
  SavedParams = imagery::Saved3DParams();
  if (g3DFromPic) {
    Skip([&] { SetCaptionU(static_cast<forms::Form*>(this), Translate("Eigenschappen nieuwe 3D afbeelding")); });
    Set3DParams(0);
    UseMapOfNewPicture();
  } else {
    Skip([&] {
      // If the active child is not a picture window, the caption and the 3-D globals stay as they
      // were.
      frmPic* pic = AsPicture(ActiveChildWindow());
      if (!pic) return;
      SetCaptionU(static_cast<forms::Form*>(this), Translate("Eigenschappen van") + " " + FileNameOf(GetCaptionU(pic)));
      g3DPicWidth = vb::CInt(pic->PicWidth());
      g3DPicHeight = vb::CInt(pic->PicHeight());
      g3DAmplx = pic->amplx, g3DPhi = pic->phi, g3DTheta = pic->theta, g3DDisto = pic->disto;
      g3DAper = pic->aper, g3DSize = pic->size, g3DOfx = pic->ofx, g3DOfy = pic->ofy;
      g3DHmoy = pic->hmoy;
    });
  }
  // With Updating still off, the texts' handlers put the centre in the middle.
  Skip([&] { SetTextSelected(static_cast<double>(g3DPicWidth), Text1); });
  Skip([&] { SetTextSelected(static_cast<double>(g3DPicHeight), Text2); });
  // gNetHeight is only ever raised, to the highest elevation among units 1..UBound whose flags are
  // nonzero.
  Skip([&] {
    for (int32_t u = 1; u <= gUnits.UBound(); ++u)
      if (gUnits(u).elev > gNetHeight && gUnits(u).flags != 0) gNetHeight = gUnits(u).elev;
  });
  updatectl();
}

void frm3Dpic::updatectl() {
  // Updating stays on while the bars are set, so that ParamChanged ignores their Change events and
  // does not write the bars' whole-number values back over the state. Set3DParams(1) runs before
  // the sketch so that the drawing uses the current transform.
  Updating = true;
  Skip([&] {
    Set3DParams(1);
    Draw3DPreview();
  });
  // The centre bars get their new maxima before their values are put, so that a centre up to the
  // new picture size fits.
  Skip([&] { HScroll1.SetMax(g3DPicWidth); });
  Skip([&] { VScroll1.SetMax(g3DPicHeight); });
  // A value is rounded with CLng and put only if it lies within the bar's range; otherwise the bar
  // keeps its old position. For example, g3DDisto 150 leaves HScroll3, whose minimum is 200, where
  // it was.
  const auto put = [](forms::ScrollBar& bar, double value) {
    const int32_t v = vb::CLng(value);
    if (v >= bar.Min() && v <= bar.Max()) bar.SetValue(v);
  };
  Skip([&] { put(HScroll1, g3DOfx); });
  Skip([&] { put(VScroll1, g3DOfy); });
  Skip([&] { put(HScroll2, g3DTheta); });
  Skip([&] { put(VScroll2, g3DPhi); });
  Skip([&] { put(HScroll3, g3DDisto); });
  Skip([&] { put(HScroll4, g3DAmplx); });
  Skip([&] { put(HScroll5, g3DAper); });
  Skip([&] { put(HScroll6, gNetHeight); });
  Updating = false;
}

void frm3Dpic::Draw3DPreview() {
  ksv::PassOver("3-D sketch", [&] {
    forms::PictureBox& box = Picture3;
    box.SetScaleMode(forms::vbPixels);
    box.SetAutoRedraw(true);
    box.SetDrawMode(forms::vbCopyPen);
    box.SetFillStyle(forms::vbFSSolid);
    box.SetDrawWidth(1);
    box.SetForeColor(0);
    // FitSketchBox resizes the box to the picture's proportions, and the box is then filled with
    // grey. sx and sy are sketch pixels per picture pixel: a 1000-pixel-wide picture in a
    // 200-pixel box gives 0.2. A zero side gives 0 instead of a division by zero.
    const imagery::SketchBox b = imagery::FitSketchBox(g3DPicWidth, g3DPicHeight);
    box.Move(b.left, b.top, b.width, b.height);
    const int32_t iw = box.PixelWidth(), ih = box.PixelHeight();
    SketchPolygon(box, {{0, 0}, {iw, 0}, {iw, ih}, {0, ih}}, -1, 0x808080);
    const double sx = g3DPicWidth > 0 ? static_cast<double>(iw) / g3DPicWidth : 0;
    const double sy = g3DPicHeight > 0 ? static_cast<double>(ih) / g3DPicHeight : 0;
    // ProjectSketch takes the grid's upper bounds and the map's hmin and hmax. Each quad it
    // returns is drawn only when its flag is set: light grey or green with a black outline. A
    // north line is drawn when s.north is set.
    const imagery::Sketch s =
        imagery::ProjectSketch(sx, sy, gElevGrid.UBound1(), gElevGrid.UBound2(), gMap.hmin, gMap.hmax);
    if (s.low) SketchPolygon(box, {s.lowQuad.begin(), s.lowQuad.end()}, 0, 0xC0C0C0);
    if (s.high) SketchPolygon(box, {s.highQuad.begin(), s.highQuad.end()}, 0, 0x00FF00);
    if (s.north) box.Line(s.north0.x, s.north0.y, s.north1.x, s.north1.y, 0);
    box.Refresh();
  });
  // The formats pad with zeros: theta 45 shows as " 045".
  Label1[0].SetCaption(Translate("Horizontale hoek") + vb::FormatSingle(g3DTheta, " 000") + gDegText);
  Label1[1].SetCaption(Translate("Vertikale hoek") + vb::FormatSingle(g3DPhi, " 00") + gDegText);
  Label1[2].SetCaption(Translate("Relatieve afstand") + vb::FormatSingle(g3DDisto, " 000"));
  Label1[3].SetCaption(Translate("Relief overdrijving") + vb::FormatSingle(g3DAmplx, " 0"));
  Label1[4].SetCaption(Translate("Perspektief effect") + vb::FormatSingle(g3DAper, " 0"));
}

void frm3Dpic::UseMapOfNewPicture() {
  g3DSize = gMap.sizeKm;
  g3DHmoy = gMap.hmoy;
}

void frm3Dpic::ParamChanged(float& param, const forms::ScrollBar& bar) {
  if (Updating) return;
  // The bar's whole-number value becomes the float parameter, and then the transform and the
  // sketch are redone.
  param = static_cast<float>(bar.Value());
  Skip([&] {
    Set3DParams(1);
    Draw3DPreview();
  });
}

void frm3Dpic::HScroll1_Change() { ParamChanged(g3DOfx, HScroll1); }
void frm3Dpic::VScroll1_Change() { ParamChanged(g3DOfy, VScroll1); }
void frm3Dpic::HScroll2_Change() { ParamChanged(g3DTheta, HScroll2); }
void frm3Dpic::VScroll2_Change() { ParamChanged(g3DPhi, VScroll2); }
void frm3Dpic::HScroll3_Change() { ParamChanged(g3DDisto, HScroll3); }
void frm3Dpic::HScroll4_Change() { ParamChanged(g3DAmplx, HScroll4); }
void frm3Dpic::HScroll5_Change() { ParamChanged(g3DAper, HScroll5); }

void frm3Dpic::HScroll6_Change() {
  // The caption is set outside the Updating check, so it also follows gNetHeight when updatectl
  // moves the bar.
  if (!Updating) gNetHeight = static_cast<float>(HScroll6.Value());
  Label1[5].SetCaption(Translate("Netwerk Hoogte ") + vb::StrSingle(gNetHeight) + "m");
}

void frm3Dpic::Text1_Change() {
  if (Updating) return;
  // The side is read through CheckRange with the 200..10000 limits, and the centre is moved to the
  // middle: a width of 1000 puts g3DOfx at 500. updatectl then gives HScroll1 the new maximum.
  g3DPicWidth = vb::CInt(CheckRange(kPicSideMin, kPicSideMax, Text1));
  g3DOfx = vb::CInt(g3DPicWidth / 2.0);
  updatectl();
}

void frm3Dpic::Text2_Change() {
  if (Updating) return;
  g3DPicHeight = vb::CInt(CheckRange(kPicSideMin, kPicSideMax, Text2));
  g3DOfy = vb::CInt(g3DPicHeight / 2.0);
  updatectl();
}

void frm3Dpic::Command1_Click() {
  // Without a map picture the dialog stays open. Otherwise it is unloaded before Draw3DPicture
  // starts.
  if (!EnsureMapPicture()) return;
  Unload();
  Draw3DPicture();
}

void frm3Dpic::Command2_Click() {
  // The saved view is loaded back before the unload, which undoes every change the bars and boxes
  // made.
  imagery::Load3DParams(SavedParams);
  Unload();
}

void frm3Dpic::Command3_Click() {
  // For a new picture, the defaults are followed again by the map's size and mean elevation.
  // Setting the texts, with Updating off, also re-centres the view through their handlers.
  Set3DParams(0);
  if (g3DFromPic) UseMapOfNewPicture();
  Skip([&] { SetTextSelected(static_cast<double>(g3DPicWidth), Text1); });
  Skip([&] { SetTextSelected(static_cast<double>(g3DPicHeight), Text2); });
  updatectl();
}

void frm3Dpic::Command4_Click() {
  Skip([] { DrawNetworks(0); });
}

// The dialog shown is the shared default instance of frm3Dpic, modal over the owner.
void Show3DPictureDialog(forms::Form* owner) { forms::Default<frm3Dpic>().Show(forms::vbModal, owner); }
