// The picture properties dialog.
#include "render/forms/frmPicPro.h"

#include <string>

#include "core/forms/dialogs.h"
#include "core/forms/frmConversion.h"
#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/pixels.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/constants.h"
#include "picture/forms/picwindows.h"
#include "platform/codepage.h"
#include "platform/passover.h"
#include "render/forms/frmColors.h"
#include "render/forms/mapdraw.h"
#include "render/palette.h"
#include "render/picproperties.h"
#include "terrain/grid.h"

namespace {

template <class F>
void Skip(F&& f) {
  ksv::PassOver("picture properties", f);
}

// Holds the optional callbacks for the 3D and stereo views. An empty callback disables its button
// in Form_Load and is never called.
PicPropertiesSeams gSeams;

// Layout in twips.
constexpr double kFrameLeft = 120;
constexpr double kFrameTop = 60;
constexpr double kFrameWidth = 7800;
constexpr double kFrameHeight = 3900;
constexpr double kRowHeight = 285;
constexpr double kButtonHeight = 375;
constexpr double kInnerLeft = 3240;  // the heights frame inside "Tekenmode"
constexpr double kInnerWidth = 4440;
constexpr double kFieldLeft = 2760;  // the number boxes inside the heights frame
constexpr double kFieldWidth = 1440;
// The button column starts 180 twips right of the frame: 120 + 7800 + 180 = 8100.
constexpr double kRight = kFrameLeft + kFrameWidth + 180;  // the button column
constexpr double kRightWidth = 1920;
// The summary label starts 180 below the frame: 60 + 3900 + 180 = 4140, which makes kClientHeight
// 4140 + 1200 = 5340.
constexpr double kSummaryTop = kFrameTop + kFrameHeight + 180;
// 8100 + 1920 + 120 = 10140 twips, the button column plus a 120 margin on the right.
constexpr double kClientWidth = kRight + kRightWidth + 120;
// The designed client height (room for a five-line summary) and what the
// window's frame and title add to it.
constexpr double kClientHeight = kSummaryTop + 1200;
constexpr double kFrameExtraHeight = 420;

// Copies the picture window's fields and its pixel size into a plain render::PicPropertiesWindow,
// so the render code works on values instead of on the form. PicSize fills width and height
// through its reference arguments.
render::PicPropertiesWindow WindowOf(frmPic& w) {
  render::PicPropertiesWindow r;
  r.filename = w.filename;
  r.source = w.Source;
  r.pictype = w.Pictype;
  r.lon1 = w.lon1;
  r.lon3 = w.lon3;
  r.lat1 = w.lat1;
  r.lat3 = w.lat3;
  r.drawn.Mapmode = w.Mapmode;
  r.drawn.minx = w.minx;
  r.drawn.maxx = w.maxx;
  r.drawn.light = w.light;
  r.drawn.con = w.con;
  r.drawn.bri = w.bri;
  r.drawn.c1 = w.c1;
  r.drawn.adjust = w.adjust;
  r.drawn.hmin = w.hmin;
  r.drawn.hmax = w.hmax;
  r.drawn.hmoy = w.hmoy;
  r.city = w.city;
  int32_t width = 0;
  int32_t height = 0;
  w.PicSize(width, height);
  r.width__px = width;
  r.height__px = height;
  return r;
}

}  // namespace

// Moves the new seams in and hands back the old ones, so a caller can put them back later.
PicPropertiesSeams SetPicPropertiesSeams(PicPropertiesSeams seams) {
  PicPropertiesSeams previous = std::move(gSeams);
  gSeams = std::move(seams);
  return previous;
}

const PicPropertiesSeams& CurrentPicPropertiesSeams() { return gSeams; }

frmPicPro::frmPicPro() : Form("frmPicPro") {
  SetCaption("Eigenschappen afbeelding");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  // 10140 + 120 by 5340 + 420, i.e. 10260 by 5760 twips, before updatefields may grow the height
  // for a long summary.
  Move(0, 0, kClientWidth + 120, kClientHeight + kFrameExtraHeight);

  Frame1.SetCaption("Tekenmode");
  Frame1.Move(kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight);
  const char* modes[render::kPicModeCount] = {"Hoogten in grijswaarden", "Hoogten in kleuren (absoluut)",
                                              "Hoogte in kleuren (relatief)", "X-straal", "X-straal geïnverteerd",
                                              "Regenboog", "Wit"};
  for (int i = 0; i < render::kPicModeCount; ++i) {
    Option1[i].SetCaption(modes[i]);
    // The rainbow option is narrowed to 1500 so Command7, placed at x 1680 on the same row, does
    // not overlap it.
    Option1[i].Move(120, 300 + i * 300, i == render::kPicModeRainbow ? 1500 : 3000, kRowHeight);
    Option1[i].Click = [this, i] { Option1_Click(i); };
  }
  Command7.SetCaption("Kleuren...");
  // The button is 345 high against the 285 row, so it starts 30 higher and is centred on the
  // rainbow row.
  Command7.Move(1680, 300 + render::kPicModeRainbow * 300 - 30, 1200, 345);
  Check6.SetCaption("Objecten tekenen");
  Check6.Move(120, 2520, 2760, kRowHeight);
  Check3.SetCaption("Steden tonen");
  Check3.Move(120, 2850, 2760, kRowHeight);
  Command4.SetCaption("Font");
  Command4.Move(120, 3180, 1200, 345);
  Check5.SetCaption("Transparant");
  Check5.Move(1440, 3210, 1440, kRowHeight);

  Frame2.Move(kInnerLeft, 180, kInnerWidth, kFrameHeight - 300);
  // Binds each label, box and caption together, so one loop places all five height and shading
  // rows.
  struct Field {
    forms::Label& label;
    forms::TextBox& box;
    const char* caption;
  };
  Field fields[] = {{Label2, Text1, "Laagste grondhoogte (m)"},
                    {Label3, Text2, "Hoogste grondhoogte (m)"},
                    {Label4, Text3, "Kontrast (%)"},
                    {Label5, Text4, "Helderheid (%)"},
                    {Label6, Text5, "Licht Azimuth"}};
  for (int i = 0; i < 5; ++i) {
    fields[i].label.SetCaption(fields[i].caption);
    fields[i].label.Move(120, 240 + i * 390, kFieldLeft - 180, 255);
    // Rows are 390 apart. Each box starts 30 above its label (210 against 240) and is 30 taller
    // (315), so the text lines up with the caption.
    fields[i].box.Move(kFieldLeft, 210 + i * 390, kFieldWidth, kRowHeight + 30);
  }
  const char* contours[4] = {"10 m Hoogtelijn interval", "100 m Hoogtelijn interval", "500 m Hoogtelijn interval",
                             "Andere (m)"};
  for (int i = 0; i < 4; ++i) {
    Check1[i].SetCaption(contours[i]);
    Check1[i].Move(120, 2250 + i * 330, 2580, kRowHeight);
  }
  // Text8 belongs to the fourth contour row, "Andere (m)": 2250 + 990 - 15 = 3225.
  Text8.Move(kFieldLeft, 2250 + 3 * 330 - 15, kFieldWidth, kRowHeight + 30);

  Command2.SetCaption("Tekenen");
  Command2.Move(kRight, kFrameTop + 120, kRightWidth, kButtonHeight);
  Command2.SetDefault(true);
  Command5.SetCaption("Annuleren");
  Command5.Move(kRight, kFrameTop + 600, kRightWidth, kButtonHeight);
  Command5.SetCancel(true);
  Command3.SetCaption("3D afbeelding");
  Command3.Move(kRight, kFrameTop + 1080, kRightWidth, kButtonHeight);
  Command6.SetCaption("Stereo");
  Command6.Move(kRight, kFrameTop + 1560, kRightWidth, kButtonHeight);
  Label8.SetCaption("Object apparaat/pad");
  Label8.Move(kRight, kFrameTop + 2400, kRightWidth, 255);
  Text7.Move(kRight, kFrameTop + 2700, kRightWidth, kRowHeight + 30);
  Command10.SetCaption("Zoeken...");
  Command10.Move(kRight, kFrameTop + 3120, kRightWidth, kButtonHeight);

  Label1.SetCaption("-");
  Label1.SetWordWrap(true);
  Label1.SetAutoSize(true);
  Label1.Move(kFrameLeft, kSummaryTop, kClientWidth - 2 * kFrameLeft, 255);

  // Each Change stores the edited value into gMapEdit at once through StoreField, not only when
  // Tekenen is pressed.
  Text1.Change = [this] { Text1_Change(); };
  Text2.Change = [this] { Text2_Change(); };
  Text3.Change = [this] { Text3_Change(); };
  Text4.Change = [this] { Text4_Change(); };
  Text5.Change = [this] { Text5_Change(); };
  Text1.MouseUp = [this](int, int shift, double, double) { Height_MouseUp(Text1, shift); };
  Text2.MouseUp = [this](int, int shift, double, double) { Height_MouseUp(Text2, shift); };
  Text8.MouseUp = [this](int, int shift, double, double) { Height_MouseUp(Text8, shift); };
  Check3.Click = [this] { Check3_Click(); };
  Check5.Click = [this] { Check5_Click(); };
  Check6.Click = [this] { Check6_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Command3.Click = [this] { Command3_Click(); };
  Command4.Click = [this] { Command4_Click(); };
  Command5.Click = [this] { Command5_Click(); };
  Command6.Click = [this] { Command6_Click(); };
  Command7.Click = [this] { Command7_Click(); };
  Command10.Click = [this] { Command10_Click(); };
}

void frmPicPro::Form_Load() {
  Skip([&] { TranslateForm(*this); });
  // The unit is appended after TranslateForm, so the translated caption keeps its degree text.
  Label6.SetCaption(Label6.Caption() + " (" + gDegText + ")");
  Command3.SetEnabled(static_cast<bool>(gSeams.show3DView));
  Command6.SetEnabled(static_cast<bool>(gSeams.drawStereoView));
  updatefields();
}

void frmPicPro::updatefields() {
  frmPic* pic = AsPicture(ActiveChildWindow());
  // The picture is remembered so that Apply can later write ObjDrive back. When the active child
  // is not a picture, pic is null, no window data is passed and the inputs come from the globals
  // alone.
  active_ = forms::FormRef<frmPic>(pic);
  std::optional<render::PicPropertiesWindow> window;
  if (pic) window = WindowOf(*pic);
  render::PicPropertiesInputs in = render::PicPropertiesInputsFromGlobals(std::move(window));
  in.building = gPicBuilding;
  const render::PicPropertiesOpening o = render::OpenPicProperties(in);
  // The opening result replaces gMapEdit and gMapEditCorners, the working copies that the controls
  // below show and edit.
  gMapEdit = o.edit;
  gMapEditCorners = o.editCorners;
  SetCaptionU(this, o.caption);
  Label1.SetCaption(o.summary);
  // A longer summary (a long folder wraps) makes the dialog taller.
  const double bottom = Label1.Top() + Label1.Height() + 120;
  // With Label1 at top 4140 and grown to 1440 high, bottom is 5700. That exceeds 5340, so the
  // height becomes 5340 + 420 + 360 = 6120.
  if (bottom > kClientHeight) SetHeight(kClientHeight + kFrameExtraHeight + bottom - kClientHeight);

  const int16_t mode = gMapEdit.Mapmode;
  // A mode outside 0..kPicModeCount-1 leaves every option as it was.
  if (mode >= 0 && mode < render::kPicModeCount) {
    // When the option is already on, Option1_Click is called directly so the enabling of the other
    // controls still follows the mode.
    if (Option1[mode].Value()) Option1_Click(mode);
    else Option1[mode].SetValue(true);
  }
  // Bit i of c1 ticks contour box i. For example, c1 = 5 (binary 101) ticks the 10 m and 500 m
  // boxes.
  for (int i = 0; i < 4; ++i) Check1[i].SetValue((gMapEdit.c1 >> i) & 1 ? forms::vbChecked : forms::vbUnchecked);
  Check3.SetValue(gMapEditCorners.city != 0 ? forms::vbChecked : forms::vbUnchecked);
  Check6.SetValue(gDrawObject ? forms::vbChecked : forms::vbUnchecked);
  EnableFont();
  // Transparent is enabled only while cities are shown, the same rule Check3_Click keeps.
  Check5.SetEnabled(Check3.Value() == forms::vbChecked);
  Check5.SetValue(gDrawTransparent ? forms::vbChecked : forms::vbUnchecked);

  const MapRecord shown = gMapEdit;  // the boxes' Change events store as they go
  // Filling a box fires its Change, which writes gMapEdit through a range check. The values are
  // therefore read from the copy, as they were at opening.
  SetTextSelected(FormatSigned(shown.minx, "0.00"), Text1);
  SetTextSelected(FormatSigned(shown.maxx, "0.00"), Text2);
  SetTextSelected(shown.con, Text3);
  SetTextSelected(shown.bri, Text4);
  SetTextSelected(shown.light, Text5);
  SetTextSelected(gObjectDrive, Text7);
  // The contour interval comes from the Contour setting, default "50", not from gMapEdit.
  SetTextSelected(GetSettingValue("Contour", "50"), Text8);
}

void frmPicPro::Option1_Click(int Index) {
  gMapEdit.Mapmode = static_cast<int16_t>(Index);
  // The three shading rows are enabled together. The colours button and the heights frame each
  // follow their own flag for the mode.
  const render::PicModeEnabling e = render::PicPropertiesModeEnabling(gMapEdit.Mapmode);
  for (forms::Control* c : {static_cast<forms::Control*>(&Label4), static_cast<forms::Control*>(&Text3),
                            static_cast<forms::Control*>(&Label5), static_cast<forms::Control*>(&Text4),
                            static_cast<forms::Control*>(&Label6), static_cast<forms::Control*>(&Text5)})
    c->SetEnabled(e.shading);
  Command7.SetEnabled(e.colours);
  Frame2.SetVisible(e.heightsFrame);
}

void frmPicPro::StoreField(int field, forms::TextBox& box) {
  // field picks both the allowed range and the gMapEdit member: 0 and 1 the lowest and highest
  // height, 2 contrast, 3 brightness, 4 light azimuth, matching Text1 to Text5.
  const render::PicPropertiesRange& r = render::kPicPropertiesRanges[field];
  render::StorePicPropertiesField(gMapEdit, field, CheckRange(r.lower, r.upper, box));
}

void frmPicPro::Text1_Change() { StoreField(0, Text1); }
void frmPicPro::Text2_Change() { StoreField(1, Text2); }
void frmPicPro::Text3_Change() { StoreField(2, Text3); }
void frmPicPro::Text4_Change() { StoreField(3, Text4); }
void frmPicPro::Text5_Change() { StoreField(4, Text5); }

void frmPicPro::EnableFont() {
  // A font is needed when either city names or objects are drawn.
  Command4.SetEnabled(Check3.Value() == forms::vbChecked || Check6.Value() == forms::vbChecked);
}

void frmPicPro::Check3_Click() {
  EnableFont();
  Check5.SetEnabled(Check3.Value() == forms::vbChecked);
}

void frmPicPro::Check6_Click() { EnableFont(); }

// The global changes at the click, so Annuleren, which only unloads, leaves it as set.
void frmPicPro::Check5_Click() { gDrawTransparent = Check5.Value() == forms::vbChecked; }

void frmPicPro::Height_MouseUp(forms::TextBox& box, int Shift) {
  // Only forms::vbShiftMask, i.e. Shift alone, opens the conversion dialog for the clicked height
  // box.
  if (Shift != forms::vbShiftMask) return;
  gUnitSystem = 1;
  ShowConversionFor(box);
}

// Gathers the contour, city and object choices and passes draw through to ApplyPicProperties.
// Tekenen passes true and Stereo passes false. Only when drawing is the object folder written to
// the remembered picture, and only if active_ still yields it.
void frmPicPro::Apply(bool draw) {
  render::PicPropertiesChoice c;
  for (int i = 0; i < 4; ++i) c.contours[i] = Check1[i].Value() == forms::vbChecked;
  c.contourText = Text8.Text();
  c.cities = Check3.Value() == forms::vbChecked;
  c.objects = Check6.Value() == forms::vbChecked;
  c.objectDrive = Text7.Text();
  const render::PicPropertiesApplied a = render::ApplyPicProperties(c, draw);
  if (draw)
    if (frmPic* pic = active_.get()) pic->ObjDrive = a.objectDrive;
  // Any error is shown after the choices are applied; the caller unloads the dialog afterwards.
  if (!a.error.empty()) MsgBoxU(a.error, vbOKOnly | vbExclamation);
}

void frmPicPro::Command2_Click() {
  Apply(true);
  Unload();
}

void frmPicPro::Command6_Click() {
  Apply(false);
  Unload();
  // The choices are applied without drawing and the dialog is gone before the stereo callback
  // runs.
  if (gSeams.drawStereoView) Skip([] { gSeams.drawStereoView(); });
}

void frmPicPro::Command3_Click() {
  // Applies nothing from the dialog; it only closes and calls the 3D callback when one is set.
  Unload();
  if (gSeams.show3DView) Skip([] { gSeams.show3DView(); });
}

void frmPicPro::Command5_Click() { Unload(); }

void frmPicPro::Command4_Click() { ShowFontDialog(Window()); }

void frmPicPro::Command7_Click() {
  // gColorMode is reset to 0 before the colour editor is shown over this dialog.
  gColorMode = 0;
  ShowColourEditor(this);
}

void frmPicPro::Command10_Click() {
  const std::string folder = BrowseForFolder(Window(), Translate("Geef pad naar Objectbibliotheek"), 0, Text7.Text());
  // An empty result, as from a cancelled browse, leaves Text7 as it was.
  if (!folder.empty()) Text7.SetText(folder);
}

void ShowPictureProperties(forms::Form* owner) { forms::Default<frmPicPro>().Show(forms::vbModal, owner); }
