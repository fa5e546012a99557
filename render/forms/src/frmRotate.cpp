/*
 * Makes a new picture window from the active picture, rotated and stretched, reprojected,
 * ortho-adjusted or fitted to its window. The dialog reads an angle and a stretch factor and calls
 * RotatePicture. Each of the four public operations takes the active picture, asks the picture
 * namespace for a target frame and passes it to MakeResampled. MakeResampled opens a white 24-bit
 * window of that frame's size and geo-reference and merges the source into it with gNoKeepQuestion
 * set. FitPictureToWindow is RotatePicture with angle 0 and a computed factor.
 */
#include "render/forms/frmRotate.h"

#include "core/forms/wintext.h"
#include "core/picfiles.h"
#include "core/text.h"
#include "core/ui.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "picture/reshape.h"
#include "render/forms/pictureops.h"

#include <FreeImage.h>

namespace {

frmPic* ActivePicture() { return AsPicture(ActiveChildWindow()); }

// A new window of the frame's size and geo-reference, white, the source
// resampled into it and kept there without a question.
frmPic* MakeResampled(frmPic& source, const picture::FrameResult& r, const std::string& sourceSuffix) {
  // A failed frame shows its message, if it has one, and no window is made.
  if (!r) {
    if (!r.message.empty()) MsgBoxU(r.message, vbExclamation);
    return nullptr;
  }
  forms::FormRef<frmPic> from(&source);
  frmPic* w = OpenPicWindow("", 2, false);
  if (!w) return nullptr;
  forms::FormRef<frmPic> made(w);
  w->Pictype = r.frame->geo.Pictype;
  w->SetGeo(r.frame->geo);
  if (!sourceSuffix.empty()) w->Source = source.Source + sourceSuffix;
  w->Picture1.SetBackColor(0xFFFFFF);
  w->Picture1.SetWidth(r.frame->width);
  w->Picture1.SetHeight(r.frame->height);
  w->SetBitmap(NewBitmap24(r.frame->width, r.frame->height));
  LayoutPicWindow(*w);
  w->PicCentre();
  w->PicIsNew = true;
  // The new window becomes gPic before the merge.
  gPic = w;
  // If the FormRef no longer yields the source after the new window is laid out, the blank window
  // is returned without a merge.
  if (!from.get()) return made.get();
  // The flag is raised only around the merge and cleared right after it.
  gNoKeepQuestion = true;
  MergeIntoPicture(source, *w, kResampleReplace, false, false);
  gNoKeepQuestion = false;
  return made.get();
}

}  // namespace

frmRotate::frmRotate() : Form("frmRotate") {
  SetBorderStyle(3);
  SetStartUpPosition(1);
  SetCaption(Translate("Draaien/Uitrekken (in nieuwe afbeelding)"));
  Move(0, 0, 4600, 2200);
  Label1.Move(240, 240, 2700, 300);
  Label1.SetCaption(Translate("Draaien (richting klok)"));
  Text1.Move(3100, 200, 1100, 330);
  Label2.Move(240, 700, 2700, 300);
  Label2.SetCaption(Translate("Factor voor uitrekken"));
  Text2.Move(3100, 660, 1100, 330);
  Command1.Move(700, 1200, 1400, 375);
  Command1.SetCaption(Translate("Tekenen"));
  Command1.SetDefault(true);
  Command2.Move(2400, 1200, 1400, 375);
  Command2.SetCaption(Translate("Annuleren"));
  Command2.SetCancel(true);
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
}

void frmRotate::Form_Load() {
  TranslateForm(*this);
  Label1.SetCaption(Label1.Caption() + " (" + gDegText + ")");
  Text1.SetText("0");
  Text2.SetText("1");
}

void frmRotate::Command1_Click() {
  const float angle = picture::RotationAngleOf(Text1.Text());
  const float factor = picture::StretchFactorOf(Text2.Text());
  Unload();
  // Leaving angle 0 and factor 1 closes the dialog without making a new picture.
  if (factor != 1 || angle != 0) RotatePicture(angle, factor);
}

void ShowRotateDialog() {
  frmRotate* f = forms::New<frmRotate>();
  f->Load();
  // A fresh instance is made and loaded each time. It is shown modally over the main window when
  // that seam is set, and over no owner otherwise.
  f->Show(forms::vbModal, CurrentPictureFormsSeams().mainWindow ? CurrentPictureFormsSeams().mainWindow() : nullptr);
}

frmPic* RotatePicture(float angle, float scale) {
  frmPic* source = ActivePicture();
  if (!source) return nullptr;
  const auto geo = picture::RotationSourceGeo(source->Geo());
  if (!geo) return nullptr;
  // The source window's own geo-reference is replaced before the frame is computed from it.
  source->SetGeo(*geo);
  return MakeResampled(*source, picture::RotateFrame(*geo, source->PicWidth(), source->PicHeight(), angle, scale),
                       "");
}

frmPic* ReprojectPicture() {
  frmPic* source = ActivePicture();
  if (!source) return nullptr;
  return MakeResampled(*source, picture::ReprojectFrame(source->Geo(), source->PicWidth(), source->PicHeight()), "");
}

frmPic* OrthoAdjustPicture() {
  frmPic* source = ActivePicture();
  if (!source) return nullptr;
  return MakeResampled(*source, picture::OrthoFrame(source->Geo(), source->PicWidth(), source->PicHeight()),
                       picture::kOrthoSourceSuffix);
}

frmPic* FitPictureToWindow() {
  frmPic* source = ActivePicture();
  if (!source) return nullptr;
  const float factor = picture::FitToWindowFactor(static_cast<int32_t>(source->ScaleWidth()),
                                                  static_cast<int32_t>(source->ScaleHeight()), source->PicWidth(),
                                                  source->PicHeight());
  // The negated test also rejects NaN, besides zero and negative factors.
  if (!(factor > 0)) return nullptr;
  return RotatePicture(0, factor);
}
