// The visible horizon window.
#include "analysis/forms/frmHorizon.h"

#include "core/forms/dialogs.h"
#include "core/forms/frmConversion.h"
#include "core/forms/pictures.h"
#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/constants.h"
#include "network/model.h"
#include "picture/forms/picwindows.h"
#include "platform/appdirs.h"
#include "platform/passover.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "render/forms/mapdraw.h"
#include "render/forms/mapoverlays.h"

namespace {

template <class F>
void Skip(F&& f) {
  ksv::PassOver("horizon window", f);
}

HorizonDialogSeams& Seams() {
  static HorizonDialogSeams s;
  return s;
}

// These are the arrow key codes that Picture1_KeyDown steps the cursor with.
constexpr int kKeyLeft = 37;
constexpr int kKeyRight = 39;
constexpr int32_t kCursorRed = 0x0000FF;

// This is false for the "Aanwijzer" entry, whose number is UBound + 1.
bool ObserverIsUnit() { return gUnits.InRange(gCurUnit); }

}  // namespace

HorizonDialogSeams SetHorizonDialogSeams(HorizonDialogSeams seams) {
  HorizonDialogSeams old = std::move(Seams());
  Seams() = std::move(seams);
  return old;
}

frmHorizon::frmHorizon() : Form("frmHorizon") {
  SetCaption("Zichtbare horizon");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  SetKeyPreview(true);
  Move(0, 0, 10800 + 120, 5040 + 420);

  Frame1.SetCaption("Observatie vanaf station");
  Frame1.Move(120, 60, 2400, 1935);
  Combo1.SetStyle(2);
  Combo1.Move(120, 300, 2160, 315);
  Label2.SetCaption("Hoogte (m)");
  Label2.Move(120, 780, 1200, 255);
  Label3.Move(1320, 780, 960, 255);
  Label4.SetCaption("Hoogte (m)");
  Label4.Move(120, 1260, 1200, 255);
  Text1.Move(1320, 1230, 960, 285);
  Frame3.SetCaption("Doel (m)");
  Frame3.Move(120, 2040, 2400, 735);
  Text4.Move(1320, 300, 960, 285);
  Frame2.SetCaption("Schaal Hoogtehoek");
  Frame2.Move(120, 2820, 2400, 1455);
  Check1.SetCaption("Automatisch");
  Check1.Move(120, 270, 2160, 285);
  Label6.SetCaption("Minimum");
  Label6.Move(120, 660, 1200, 255);
  Text2.Move(1320, 630, 960, 285);
  Label7.SetCaption("Maximum");
  Label7.Move(120, 1020, 1200, 255);
  Text3.Move(1320, 990, 960, 285);
  Command1.SetCaption("Tekenen");
  Command1.Move(120, 4380, 1140, 405);
  Command1.SetDefault(true);
  Command2.SetCaption("Kopi\xC3\xAB" "ren");
  Command2.Move(1380, 4380, 1140, 405);
  Command3.SetCaption("Exporteren");
  Command3.Move(2640, 4380, 1140, 405);
  Picture1.Move(2640, 120, 8040, 4005);
  // Picture1 works in pixels so that one azimuth maps to one column, and its AutoRedraw keeps the
  // graph after the picture is covered. Line1 stays hidden until a point is picked.
  Picture1.SetScaleMode(forms::vbPixels);
  Picture1.SetBackColor(forms::vbWhite);
  Picture1.SetAutoRedraw(true);
  Line1.SetBorderColor(kCursorRed);
  Line1.SetVisible(false);
  Label5.Move(3900, 4440, 6780, 255);

  Combo1.Click = [this] { Combo1_Click(); };
  Check1.Click = [this] { Check1_Click(); };
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Command3.Click = [this] { Command3_Click(); };
  Picture1.MouseDown = [this](int b, int s, double x, double y) { Picture1_MouseDown(b, s, x, y); };
  Picture1.KeyDown = [this](int& k, int s) { Picture1_KeyDown(k, s); };
  // These only recolour the box; the heights are read again by "Tekenen".
  Text1.Change = [this] { CheckHeightBox(Text1); };
  Text4.Change = [this] { CheckHeightBox(Text4); };
  Text1.MouseUp = [this](int, int Shift, double, double) { Text_MouseUp(Text1, Shift, 1); };
  Text4.MouseUp = [this](int, int Shift, double, double) { Text_MouseUp(Text4, Shift, 1); };
  Text2.MouseUp = [this](int, int Shift, double, double) { Text_MouseUp(Text2, Shift, 2); };
  Text3.MouseUp = [this](int, int Shift, double, double) { Text_MouseUp(Text3, Shift, 2); };
}

void frmHorizon::Form_Load() {
  Skip([&] { TranslateForm(*this); });
  Skip([&] {
    for (int16_t u = 1; u <= gUnits.UBound(); ++u) Combo1.AddItem(str::Trim(gUnits(u).name));
    Combo1.AddItem(Translate("Aanwijzer"));
    // Unlike the HAAT dialog, an out-of-range gCurUnit is clamped: 0 becomes 1 (the first unit)
    // and anything past the cursor entry becomes the cursor. With no units the clamp to 1..1
    // selects the cursor.
    gCurUnit = static_cast<int16_t>(std::clamp<int>(gCurUnit, 1, gUnits.UBound() + 1));
    Combo1.SetListIndex(gCurUnit - 1);
  });
  Skip([&] {
    SetTextSelected(vb::CStrSingle(gStyle.sensorH), Text1);
    SetTextSelected(GetSettingValue("AngleMin", "-10"), Text2);
    SetTextSelected(GetSettingValue("AngleMax", "10"), Text3);
    SetTextSelected(vb::CStrSingle(gStyle.targetH), Text4);
  });
  Skip([&] {
    Label6.SetCaption(Label6.Caption() + " (" + gDegText + ")");
    Label7.SetCaption(Label7.Caption() + " (" + gDegText + ")");
  });
  // Automatic scale is set and Check1_Click is run so the minimum and maximum boxes start
  // disabled. mGraphLeft at 0 keeps export and the cursor off until a graph is drawn.
  Check1.SetValue(1);
  Check1_Click();
  mGraphLeft = 0;
}

void frmHorizon::Form_KeyDown(int& KeyCode, int) {
  if (KeyCode == forms::vbKeyEscape) Unload();
}

void frmHorizon::Form_QueryUnload(int&, int) {
  Skip([&] {
    // The angle texts are saved as typed, numbers or not. Cancel is never set, so closing always
    // goes ahead.
    SaveSettingValue("AngleMin", Text2.Text());
    SaveSettingValue("AngleMax", Text3.Text());
  });
  // The reason of a refusal goes with the window.
  if (!mRefusal.empty() && gStatusText == mRefusal) SetStatus("");
}

void frmHorizon::Combo1_Click() {
  const int16_t entry = static_cast<int16_t>(Combo1.ListIndex() + 1);
  // The cursor's ground height where it stands now; empty where it has none.
  if (gUnits.InRange(entry)) {
    // Label3 shows the observer's ground height: a unit's elevation, or the cursor's, which is
    // blank where the cursor has none.
    Label3.SetCaption(vb::CStrSingle(gUnits(entry).elev));
  } else {
    const std::optional<float> ground = CursorElevation();
    Label3.SetCaption(ground ? vb::CStrSingle(*ground) : std::string());
  }
}

std::optional<double> frmHorizon::CheckHeightBox(forms::TextBox& box) {
  // A number outside the held range is held by "Tekenen" (0 becomes 0.5 m),
  // so only a text that is no number is marked.
  const auto v = vb::ParseLocaleNumber(box.Text());
  // Only whether the text parses decides the colour; the value is returned so Command1_Click can
  // use it.
  box.SetForeColor(v ? kRangeCheckBlack : kRangeCheckRed);
  return v;
}

void frmHorizon::Check1_Click() {
  // Value 0 (unchecked) means a manual scale, so the two angle boxes are enabled only then.
  const bool manual = Check1.Value() == 0;
  Text2.SetEnabled(manual);
  Text3.SetEnabled(manual);
}

void frmHorizon::Command1_Click() {
  // A height that is no number is marked and nothing is computed: the graph
  // drawn before stays.
  const auto sensor = CheckHeightBox(Text1);
  const auto target = CheckHeightBox(Text4);
  // Both heights are checked before the refusal; the status names Text1 when the height fails,
  // otherwise the target.
  if (!sensor || !target) {
    SetStatus(!sensor ? Translate("De hoogte is geen getal: ") + str::Trim(Text1.Text())
                      : Translate("De doelhoogte is geen getal: ") + str::Trim(Text4.Text()));
    mRefusal = gStatusText;
    return;
  }
  // The cursor as observer without ground height: said, and nothing computed.
  const int16_t observer = static_cast<int16_t>(Combo1.ListIndex() + 1);
  std::optional<float> cursorGround;
  if (!gUnits.InRange(observer)) {
    cursorGround = CursorElevation();
    if (!cursorGround) {
      SetStatus(NoCursorElevationText());
      mRefusal = gStatusText;
      return;
    }
  }
  // The reason of a refusal goes once the heights are numbers again.
  if (!mRefusal.empty() && gStatusText == mRefusal) SetStatus("");
  mRefusal.clear();
  // From here the old graph, cursor and mGraphLeft are dropped before computing. A result off the
  // grid therefore leaves an empty picture with export and cursor disabled.
  Picture1.Cls();
  Line1.SetVisible(false);
  mGraphLeft = 0;
  gCurUnit = observer;
  // The heights pass through HoldHorizonHeight before being stored globally and read back by
  // HorizonInputsFromGlobals. The cursor's ground is 0 when the observer is a unit.
  gStyle.sensorH = analysis::HoldHorizonHeight(*sensor);
  gStyle.targetH = analysis::HoldHorizonHeight(*target);
  const analysis::HorizonInputs in =
      analysis::HorizonInputsFromGlobals(gCurUnit, {gCursorLon, gCursorLat, cursorGround.value_or(0.0f)});
  mResult = analysis::ComputeHorizon(in);
  mHead = {str::Trim(Combo1.Text()), in.lon, in.lat, in.ground, in.sensorH, in.targetH};
  if (!mResult.onGrid) return;
  const analysis::HorizonScale s =
      Check1.Value() != 0 ? analysis::AutoHorizonScale(mResult)
                          : analysis::ManualHorizonScale(mResult, vb::ParseLocaleNumber(Text2.Text()),
                                                         vb::ParseLocaleNumber(Text3.Text()));
  analysis::DrawHorizonGraph(mResult, s, Picture1);
  // A non-zero mGraphLeft is what GraphDrawn, the export and the cursor check for a drawn graph.
  mGraphLeft = analysis::kHorizonGraphLeft;
  Skip([&] { Picture1.SetFocus(); });
}

void frmHorizon::Command2_Click() {
  Skip([&] { CopyPictureToClipboard(Picture1, 0, 0, 0, 0); });
}

void frmHorizon::Command3_Click() {
  if (mGraphLeft == 0) return;
  const std::string proposal = appdirs::ProgramFolder() + "/horizon";
  std::string path;
  if (Seams().chooseFile) {
    path = Seams().chooseFile(proposal);
  } else {
    Skip([&] {
      path = ShowSaveFileDialog(Window(), proposal, Translate("Tekstbestand (TXT)"), "*.txt",
                                Translate("Exporteer horizon naar bestand"), "txt");
    });
  }
  if (path.empty()) return;
  analysis::HorizonExportHead head = mHead;
  // The observer name is read from the list again at export; the rest of the head is as it was at
  // the last drawing.
  head.observer = str::Trim(Combo1.Text());
  if (!paths::WriteFileAtomic(path, analysis::HorizonExportText(mResult, head))) {
    // On a failed write the reason from paths::LastWriteError is shown and the file is not opened.
    MsgBoxU(WithWriteReason(Translate("Kan niet schrijven naar ") + path, paths::LastWriteError()), vbExclamation);
    return;
  }
  OpenDocumentOrSay(path);
}

void frmHorizon::Picture1_MouseDown(int, int, double X, double) {
  // A click that arrives while an earlier one is still being handled is ignored.
  if (mCursorBusy) return;
  mCursorBusy = true;
  Skip([&] {
    // Without a graph the cursor, read-out and map overlays are cleared. For a unit observer the
    // units are drawn again.
    if (mGraphLeft < 1) {
      Line1.SetVisible(false);
      if (ObserverIsUnit()) ClearMapOverlays();
      Label5.SetCaption("");
      if (ObserverIsUnit()) DrawUnits(gCurUnit, 0);
      return;
    }
    const int az = analysis::HorizonAzimuthAt(X);
    // One column per azimuth index: index 90 stands at kHorizonGraphLeft + 90, and the line spans
    // the plot's full height.
    const double x = analysis::kHorizonGraphLeft + az;
    Line1.SetEnds(x, analysis::kHorizonGraphTop, x, analysis::kHorizonGraphTop + analysis::kHorizonPlotHeight);
    Line1.SetVisible(true);
    // Only a unit observer moves the map cursor to the horizon point at that azimuth and redraws
    // the units.
    if (ObserverIsUnit()) ShowCursorInfo(mResult.lon[az], mResult.lat[az], false);
    Label5.SetCaption(analysis::HorizonReadout(mResult, az));
    if (ObserverIsUnit()) DrawUnits(gCurUnit, 0);
  });
  mCursorBusy = false;
}

void frmHorizon::Picture1_KeyDown(int& KeyCode, int) {
  if (mCursorBusy) return;
  // A step of one pixel from the cursor line's X is one azimuth index to the left or right, by the
  // mapping used in Picture1_MouseDown.
  if (KeyCode == kKeyLeft) Picture1_MouseDown(1, 0, Line1.X1() - 1, 1);
  if (KeyCode == kKeyRight) Picture1_MouseDown(1, 0, Line1.X1() + 1, 1);
}

void frmHorizon::Text_MouseUp(forms::TextBox& box, int Shift, int16_t kind) {
  // Shift alone selects the unit system: 1 for the two heights, 2 for the angle limits.
  if (Shift != 1) return;
  gUnitSystem = kind;
  ShowConversionFor(box);
}

void ShowHorizonWindow(forms::Form* owner) { forms::Default<frmHorizon>().Show(forms::vbModal, owner); }
