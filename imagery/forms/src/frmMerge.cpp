// The merge dialog.
#include "imagery/forms/frmMerge.h"

#include <algorithm>
#include <cctype>

#include "core/forms/dialogs.h"
#include "core/forms/pictures.h"
#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/constants.h"
#include "imagery/mergeops.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/passover.h"
#include "platform/vbnum.h"
#include "render/forms/landcovermerge.h"
#include "render/forms/pictureops.h"

using namespace imagery;

namespace {

// Every guarded step in this file goes through this wrapper, which hands the callable to
// ksv::PassOver with the dialog's name.
template <class F>
void Skip(F&& f) {
  ksv::PassOver("merge dialog", f);
}

// Layout (twips).
constexpr int kPanelLeft = 3300, kPanelTop = 120, kPanelWidth = 3360, kPanelHeight = 4800;
// kRightLeft is the x of the right column holding Apply, Cancel and the action frame; kRow is the
// height of each option row.
constexpr int kRightLeft = 6780;
constexpr int kRow = 300;

// Each char goes through unsigned char, because std::tolower is undefined for negative values
// other than EOF.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Strips spaces only; an empty or all-space string gives an empty string.
std::string Trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

// Holds one sub-choice per main source in a function-local static, zero at first. It is shared by
// every frmMerge and lasts after the dialog closes. Apply_Click combines it with the main source
// as source * 100 + sub.
std::array<int16_t, kMergeSourceCount>& MergeSubChoices() {
  static std::array<int16_t, kMergeSourceCount> choices{};
  return choices;
}

// All source options, main and sub, share one indexed array. Main sources use indexes below 100
// and sub-options use 100 and up; every Click goes to Source_Click with that index.
void frmMerge::AddSource(forms::Container& in, int index, const char* caption) {
  auto b = std::make_unique<forms::OptionButton>(in, "Source", index);
  b->SetCaption(caption);
  b->Click = [this, index] { Source_Click(index); };
  source_[index] = std::move(b);
}

frmMerge::frmMerge() : Form("frmMerge") {
  SetCaption("Samenvoegen afbeeldingen over ");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  SetKeyPreview(true);
  Move(0, 0, kRightLeft + 2520 + 120, kPanelTop + kPanelHeight + 540);
  // Every source starts with contrast and brightness factors of 1 until the stored settings are
  // read.
  mContrast.fill(1);
  mBrightness.fill(1);

  // "Bron": the main sources top to bottom as shown.
  Frame2.SetCaption("Bron");
  Frame2.Move(120, kPanelTop, 3060, kPanelHeight);
  // The table order is the order on screen, while index is the option index the rest of the dialog
  // uses. Each row is 390 below the last: the third entry, index 11, sits at 300 + 2 * 390 = 1080.
  const struct {
    int index;
    const char* caption;
  } mains[] = {{1, "Bestand"},
               {0, "Andere afbeelding"},
               {11, "Internet OpenStreetMap"},
               {9, "Internet NationallMap - USA"},
               {4, "Internet Toporama - Canada"},
               {5, "Land Cover (Stoffering)"},
               {6, "ADRG - CADRG"},
               {8, "Internet VirtualEarth"},
               {10, "Internet GoogleMap"},
               {2, "Internet Terraserver - USA"},
               {3, "Internet YahooMap"}};
  int row = 0;
  for (const auto& m : mains) {
    AddSource(Frame2, m.index, m.caption);
    Source(m.index).Move(120, 300 + row * 390, 2880, kRow);
    ++row;
  }
  // The Terraserver and Yahoo options are hidden, though their panels and sub-options are still
  // built.
  Source(2).SetVisible(false);
  Source(3).SetVisible(false);

  const struct {
    int index;
    const char* caption;
    const char* note;
  } panels[] = {{0, "Bron afbeelding", ""},
                {1, "Bestand", ""},
                {2, "Terraserver", "Openbaar domein"},
                {3, "Yahool Map", ""},
                {4, "Toporama", "Openbaar domein"},
                {5, "Stoffering", "Openbaar domein"},
                {6, "ARC Digitale raster bestanden", "Militaire standaard"},
                {8, "Virtual Earth", "Persoonlijk gebruik"},
                {9, "National Map", "Public domain"},
                {10, "GoogleMap", "Persoonlijk gebruik"},
                {11, "OpenStreetMap", "Openbaar domein"}};
  // Each main source gets its own panel in the same rectangle, all hidden at first; Source_Click
  // shows just one. Index 7 has no panel.
  for (const auto& p : panels) {
    forms::Frame& f = Frame3[p.index];
    f.SetCaption(p.caption);
    f.Move(kPanelLeft, kPanelTop, kPanelWidth, kPanelHeight);
    f.SetVisible(false);
    auto note = std::make_unique<forms::Label>(f, "Label3", p.index);
    note->SetCaption(p.note);
    note->Move(120, kPanelHeight - 420, kPanelWidth - 240, 255);
    note_[p.index] = std::move(note);
  }
  // Sub-choices, each panel's lowest one chosen.
  auto subs = [&](int panel, std::initializer_list<std::pair<int, const char*>> list) {
    int r = 0;
    for (const auto& [index, caption] : list) {
      AddSource(Frame3[panel], index, caption);
      Source(index).Move(240, 360 + r * 360, kPanelWidth - 480, kRow);
      ++r;
    }
    Source(list.begin()->first).SetValue(true);
  };
  // Terraserver sub-options step by 10. In the stored sub-choice the tens digit picks the kind and
  // the units digit picks the resolution option, as LoadForTarget decodes it.
  subs(2, {{200, "Luchtfoto (kleur)"}, {210, "Luchtfoto (Z/W)"}, {220, "Topo kaart"}});
  subs(3, {{301, "Wegen"}, {302, "Luchtfoto's"}});
  subs(4, {{400, "Orthobeeld"}, {401, "BNDT 50K"}, {402, "BNDT 250K"}, {403, "V2 - Orthoimage"}, {404, "V2 - BNDT"}});
  Source(403).SetVisible(false);
  Source(404).SetVisible(false);
  subs(8, {{801, "Wegen"}, {802, "Hybride"}, {803, "Luchtfoto's"}});
  subs(9, {{901, "Wegen"}, {902, "Luchtfoto's"}});
  subs(10, {{1001, "Wegen"}, {1002, "Luchtfoto's"}});

  // "Bestand"
  Label1.SetCaption("Apparaat of pad");
  Label1.Move(240, 360, 2880, 255);
  Text2.Move(240, 660, 2880, 285);
  Command4.SetCaption("Zoek...");
  Command4.Move(2040, 1020, 1080, 345);
  Label2.SetCaption("Bestand");
  Label2.Move(240, 1500, 2880, 255);
  Text3.Move(240, 1800, 1440, 285);
  Check4.SetCaption("Wit transparant");
  Check4.Move(240, 2280, 2880, 255);
  // "Bron afbeelding"
  Combo1.SetStyle(2);
  Combo1.Move(240, 360, 2880, 315);
  Picture1.Move(240, 900, 2880, 2400);
  Picture1.SetAutoRedraw(true);
  Picture1.SetScaleMode(forms::vbPixels);
  Check5.SetCaption("Wit transparant");
  Check5.Move(240, 3600, 2880, 255);
  // Terraserver
  Frame6.SetCaption("Resolutie");
  Frame6.Move(240, 1560, 2880, 1500);
  const char* const metres[] = {"1m", "2m", "4m", "8m", "16m", "32m"};
  // Three resolution options per row. For example, i = 4 gives left 120 + 900 = 1020 and top 300 +
  // 480 = 780.
  for (int i = 0; i < 6; ++i) {
    Option1[i].SetCaption(metres[i]);
    Option1[i].Move(120 + (i % 3) * 900, 300 + (i / 3) * 480, 840, kRow);
  }
  // Toporama
  Check3.SetCaption("Index");
  Check3.Move(240, 2400, 2880, 255);
  // Land cover
  Label5.Move(240, 360, 2880, 255);
  Check1.SetCaption("Teken legenda");
  Check1.Move(240, 780, 2880, 255);
  Frame5.SetCaption("Plaats van de legenda");
  Frame5.Move(240, 1140, 2880, 1560);
  Frame5.SetVisible(false);
  // Legend positions 1 to 4 sit at the frame's corners: top-left, top-right, bottom-right and
  // bottom-left. mLegendPos 0 means no legend.
  Option2[1].Move(240, 360, 300, kRow);
  Option2[2].Move(2340, 360, 300, kRow);
  Option2[3].Move(2340, 1140, 300, kRow);
  Option2[4].Move(240, 1140, 300, kRow);
  Command1.SetCaption("Zoek...");
  Command1.Move(2040, 2880, 1080, 345);
  // ADRG - CADRG
  Label6.SetCaption("ADRG disk/pad");
  Label6.Move(240, 780, 2880, 255);
  Text6.Move(240, 1080, 2880, 285);
  Command2.SetCaption("Zoek...");
  Command2.Move(2040, 1440, 1080, 345);
  Check2.SetCaption("Gecomprimeerd (CADRG)");
  Check2.Move(240, 1980, 2880, 255);
  Note(6).Move(240, 360, 2880, 255);
  // Zoom sliders: 2..18, the National Map one 2..15.
  const struct {
    forms::HScrollBar* bar;
    forms::Label* label;
    int top;
  } zooms[] = {{&HScroll3, &Label14, 1560}, {&HScroll4, &Label16, 1200}, {&HScroll5, &Label18, 720},
               {&HScroll6, &Label19, 1200}, {&HScroll7, &Label12, 1200}};
  // Each label sits at the row's top, with its slider 300 below it; every slider starts at
  // kZoomMin.
  for (const auto& z : zooms) {
    z.bar->SetMin(kZoomMin);
    z.bar->SetMax(z.bar == &HScroll7 ? kNationalMapZoomMax : kZoomMax);
    z.bar->SetValue(kZoomMin);
    z.bar->Move(240, z.top + 300, 2880, 255);
    z.label->Move(240, z.top, 2880, 255);
  }

  // Right column.
  Apply.SetCaption("Tekenen");
  Apply.SetDefault(true);
  Apply.Move(kRightLeft, kPanelTop + 60, 2520, 405);
  Cancel.SetCaption("Annuleren");
  Cancel.SetCancel(true);
  Cancel.Move(kRightLeft, kPanelTop + 540, 2520, 405);
  Frame4.SetCaption("Actie ");
  Frame4.Move(kRightLeft, kPanelTop + 1080, 2520, kPanelHeight - 1080);
  const char* const modes[] = {"Kopiëren", "Toevoegen", "Vermenigvuldig", "Bits"};
  for (int i = 0; i < 4; ++i) {
    Mode[i].SetCaption(modes[i]);
    Mode[i].Move(120, 300 + i * 330, 2280, kRow);
  }
  Label9.Move(120, 1680, 2280, 255);
  // Slider positions are divided by kContrastPerStep and kBrightnessPerStep to give the factors
  // shown in the labels and used by the merge.
  HScroll1.SetMin(0);
  HScroll1.SetMax(kContrastMax);
  HScroll1.Move(120, 1980, 2280, 255);
  Label13.Move(120, 2340, 2280, 255);
  HScroll2.SetMin(0);
  HScroll2.SetMax(kBrightnessMax);
  HScroll2.Move(120, 2640, 2280, 255);
  Command3.SetCaption("Herstel");
  Command3.Move(120, 3060, 2280, 405);

  Apply.Click = [this] { Apply_Click(); };
  Cancel.Click = [this] { Cancel_Click(); };
  Mode.OnEach([this](forms::OptionButton& c, int i) { c.Click = [this, i] { Mode_Click(i); }; });
  Option1.OnEach([this](forms::OptionButton& c, int i) { c.Click = [this, i] { Option1_Click(i); }; });
  Check1.Click = [this] { Check1_Click(); };
  Combo1.Click = [this] { Combo1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Command3.Click = [this] { Command3_Click(); };
  Command4.Click = [this] { Command4_Click(); };
  HScroll1.Change = [this] { HScroll1_Change(); };
  HScroll2.Change = [this] { HScroll2_Change(); };
  HScroll3.Change = [this] { HScroll3_Change(); };
  HScroll4.Change = [this] { HScroll4_Change(); };
  HScroll5.Change = [this] { HScroll5_Change(); };
  HScroll6.Change = [this] { HScroll6_Change(); };
  HScroll7.Change = [this] { HScroll7_Change(); };
}

// Maps a slider number from ZoomSliderOf to its bar; any other number, 3 included, gives HScroll3.
forms::HScrollBar& frmMerge::ZoomSlider(int number) {
  switch (number) {
    case 4: return HScroll4;
    case 5: return HScroll5;
    case 6: return HScroll6;
    case 7: return HScroll7;
    default: return HScroll3;
  }
}

// With no active picture, the dialog keeps its built-in defaults. Stored settings are read only
// for picture types 1 and 2, the same types ShowMergeDialog accepts.
void frmMerge::Form_Load() {
  Skip([&] { TranslateForm(*this); });
  frmPic* target = AsPicture(ActiveChildWindow());
  mTargetPic = target;
  if (!target) return;
  if (target->Pictype == 1 || target->Pictype == 2) LoadForTarget(*target);
  Skip([&] { Text6.SetText(Lower(gAdrgDrive)); });
  Skip([&] {
    // The target's scale sets the starting resolution option, left unset when ResolutionOptionFor
    // returns a negative index, and the starting zoom of each slider.
    const TargetScale scale = ScaleOfTarget(target->Geo(), target->PicWidth(), target->PicHeight());
    const int res = ResolutionOptionFor(scale.metresPerPixel);
    if (res >= 0) Option1[res].SetValue(true);
    const ZoomPositions z = ZoomPositionsFor(scale.zoom);
    HScroll3.SetValue(z.virtualEarth);
    HScroll4.SetValue(z.google);
    HScroll5.SetValue(z.openStreetMap);
    HScroll6.SetValue(z.yahoo);
    HScroll7.SetValue(z.nationalMap);
  });
  // Each zoom label is refreshed from its slider here, whether or not setting the values above
  // raised Change.
  HScroll3_Change();
  HScroll4_Change();
  HScroll5_Change();
  HScroll6_Change();
  HScroll7_Change();
  // The VirtualEarth and Google options appear only when their map links are set.
  Source(kSourceVirtualEarth).SetVisible(!gMapLink2.empty());
  Source(kSourceGoogle).SetVisible(!gMapLink4.empty());
  Check3.SetTicked(gToporamaGrid != 0);
  Note(kSourceYahoo).SetCaption(Note(kSourceNationalMap).Caption());
  // The road and aerial options of every service take their captions from 301 and 302, so all of
  // them read the same.
  for (int i : {801, 901, 1001}) Source(i).SetCaption(Source(301).Caption());
  for (int i : {803, 902, 1002}) Source(i).SetCaption(Source(302).Caption());
  Command4.SetCaption(Command2.Caption());
  SetTextSelected(gMergePath, Text2);
  SetTextSelected(gMergeFilter, Text3);
  Check4.SetTicked(gPngWhiteTrans);
  Check5.SetCaption(Check4.Caption());
  Check5.SetTicked(gPngWhiteTrans);
}

// The stored mode is clamped to 0..3, the four Mode buttons. The stored source is clamped into
// int16 range, so 70000 becomes 32767.
void frmMerge::LoadForTarget(frmPic& target) {
  Skip([&] { ReadSettingNumber("MergeMode", "0", mMergeMode); });
  mMergeMode = std::clamp<int16_t>(mMergeMode, 0, 3);
  int32_t stored = kDefaultMergeSource;
  Skip([&] { ReadSettingNumber("MergeSource", std::to_string(kDefaultMergeSource), stored); });
  mSourceIndex = MainSourceOfSetting(stored);
  mMergeSource = static_cast<int16_t>(std::clamp<int32_t>(stored, -32768, 32767));
  // Missing per-source contrast and brightness settings default to 1.
  for (int i = 0; i < kMergeSourceCount; ++i) {
    Skip([&] { ReadSettingNumber(ContrastKey(i), "1", mContrast[i]); });
    Skip([&] { ReadSettingNumber(BrightnessKey(i), "1", mBrightness[i]); });
  }
  Label5.SetCaption(FileNameOf(gLandCoverFile));
  Skip([&] { ReadSettingNumber("LandCoverLegend", "0", mLegendPos); });
  Skip([&] { ReadSettingNumber("CADRG", "0", mCadrg); });
  Check2.SetTicked(mCadrg == 1);
  // A positive legend position ticks the legend box and selects its option if that option exists.
  // Check1_Click then shows or hides the position frame to match the box.
  if (mLegendPos > 0) {
    Check1.SetTicked(true);
    if (Option2.Exists(mLegendPos)) Option2[mLegendPos].SetValue(true);
  }
  Check1_Click();
  // Other pictures of type 1 or 2, excluding the target, are listed in PictureWindows order.
  // mOtherPics and Combo1 share the same indexes, which Combo1_Click and Apply_Click depend on.
  for (frmPic* w : PictureWindows()) {
    if (w == &target || (w->Pictype != 1 && w->Pictype != 2)) continue;
    mOtherPics.emplace_back(w);
    Combo1.AddItem(FileNameOf(w->filename));
  }
  // Starts on the first entry, then moves to the one named by the LastMerge setting if it is still
  // open.
  if (Combo1.ListCount() > 0) {
    Combo1.SetListIndex(0);
    const std::string last = GetSettingValue("LastMerge", "");
    for (int i = 0; i < Combo1.ListCount(); ++i)
      if (Combo1.List(i) == last) {
        Combo1.SetListIndex(i);
        break;
      }
  }
  Combo1_Click();
  // When the stored mode's button is already on, Mode_Click is called directly; otherwise the
  // button is switched on.
  if (Mode[mMergeMode].Value())
    Mode_Click(mMergeMode);
  else
    Mode[mMergeMode].SetValue(true);
  // A stored source without an option (7) selects nothing.
  if (HasSource(mSourceIndex)) {
    if (Source(mSourceIndex).Value())
      Source_Click(mSourceIndex);
    else
      Source(mSourceIndex).SetValue(true);
  }
  // Restores the sub-choice. For Terraserver, s = 12 selects Option1[2] ("4m") and kind 210.
  // Elsewhere the option is source * 100 + s, so source 8 with s = 2 selects 802, "Hybride".
  const int16_t s = MergeSubChoices()[mSourceIndex];
  if (mSourceIndex == kSourceTerraserver) {
    if (Option1.Exists(s % 10)) Option1[s % 10].SetValue(true);
    const int kind = 200 + (s / 10) * 10;
    if (HasSource(kind)) Source(kind).SetValue(true);
  } else if (HasSource(mSourceIndex * 100 + s)) {
    Source(mSourceIndex * 100 + s).SetValue(true);
  }
  SetCaption(Translate("Samenvoegen afbeeldingen over ") + GetCaptionU(&target));
}

// Each setting is written through its own Skip call, independent of the others.
void frmMerge::Form_QueryUnload(int&, int) {
  Skip([&] { SaveSettingValue("MergePath", gMergePath); });
  Skip([&] { SaveSettingValue("MergeFilter", gMergeFilter); });
  Skip([&] { SaveSettingValue("MergeMode", std::to_string(mMergeMode)); });
  Skip([&] { SaveSettingValue("MergeSource", std::to_string(mMergeSource)); });
  Skip([&] { SaveSettingValue("LandCoverFile", gLandCoverFile); });
  Skip([&] { SaveSettingValue("LandCoverLegend", std::to_string(mLegendPos)); });
  Skip([&] { SaveSettingValue("CADRG", std::to_string(mCadrg)); });
  for (int i = 0; i < kMergeSourceCount; ++i) {
    Skip([&] { SaveSettingValue(ContrastKey(i), vb::CStrSingle(mContrast[i])); });
    Skip([&] { SaveSettingValue(BrightnessKey(i), vb::CStrSingle(mBrightness[i])); });
  }
  Skip([&] { SaveSettingValue("LastMerge", Combo1.Text()); });
  // The Toporama grid flag is stored as the string " 1" or " 0".
  Skip([&] { SaveSettingValue("ToporamaGrid", gToporamaGrid ? " 1" : " 0"); });
}

// Indexes of 100 and up are sub-options: they only update the current main source's sub-choice.
// Other indexes outside 0..kMergeSourceCount-1 are ignored.
void frmMerge::Source_Click(int Index) {
  if (Index >= 100) {
    auto& sub = MergeSubChoices()[mSourceIndex];
    sub = SubChoiceAfterOption(mSourceIndex, sub, Index);
    return;
  }
  if (Index < 0 || Index >= kMergeSourceCount) return;
  for (int i = 0; i < kMergeSourceCount; ++i)
    if (Frame3.Exists(i)) Frame3[i].SetVisible(i == Index);
  // mSourceIndex must change before the sliders are set, so that the change handlers below store
  // the factors under the new source and not the old one.
  mSourceIndex = static_cast<int16_t>(Index);
  const float contrast = mContrast[Index], brightness = mBrightness[Index];
  HScroll1.SetValue(ContrastPosition(contrast));
  HScroll2.SetValue(BrightnessPosition(brightness));
  HScroll1_Change();
  HScroll2_Change();
  // The stored sub-choice is normalised and its option switched on only if it is not on already.
  auto& sub = MergeSubChoices()[Index];
  sub = NormaliseSubChoice(mSourceIndex, sub);
  const int32_t option = SubChoiceOptionIndex(mSourceIndex, sub);
  if (option >= 0 && HasSource(option) && !Source(option).Value()) Source(option).SetValue(true);
}

// Resolution options only change the sub-choice while Terraserver is the active source.
void frmMerge::Option1_Click(int Index) {
  if (mSourceIndex != kSourceTerraserver) return;
  auto& sub = MergeSubChoices()[kSourceTerraserver];
  sub = SubChoiceAfterResolution(sub, static_cast<int16_t>(Index));
}

void frmMerge::Mode_Click(int Index) { mMergeMode = static_cast<int16_t>(Index); }

void frmMerge::Check1_Click() { Frame5.SetVisible(Check1.Ticked()); }

// The combo index selects from mOtherPics. An index out of range, or a window that has since
// closed, hides the preview.
void frmMerge::Combo1_Click() {
  const int k = Combo1.ListIndex();
  frmPic* src = (k >= 0 && k < static_cast<int>(mOtherPics.size())) ? mOtherPics[k].get() : nullptr;
  if (!src) {
    Picture1.SetVisible(false);
    return;
  }
  Skip([&] {
    const double sw = src->Picture1.ScaleWidth(), sh = src->Picture1.ScaleHeight();
    if (sw <= 0 || sh <= 0) return;
    // Fits the preview into the space between the combo and Check5, keeping the source's aspect.
    // Example: aspect 2, B = 1000 and A = 2880 give w = min(2880, 2002) = 2002 and h = 1000,
    // centred in that space. A source with zero size leaves the preview as it was.
    const double aspect = sw / sh;
    const double top = 1.5 * Combo1.Top() + Combo1.Height();
    const double A = Combo1.Width();
    const double B = Check5.Top() - 0.5 * Combo1.Top() - top;
    const double w = std::min(A, aspect * B + 2);
    const double h = (w - 2) / aspect;
    Picture1.Move(Combo1.Left() + (A - w) / 2, top + (B - h) / 2, w, h);
    forms::PictureBox& from = src->Picture1;
    const int32_t fw = src->PicWidth(), fh = src->PicHeight();
    StretchCopy(from, Picture1, 0, 0, fw, fh, 0, 0, static_cast<int32_t>(Picture1.ScaleWidth()),
                static_cast<int32_t>(Picture1.ScaleHeight()), forms::SRCCOPY);
    Picture1.Refresh();
    Picture1.SetVisible(true);
  });
}

void frmMerge::Command2_Click() {
  const std::string folder =
      BrowseForFolder(Window(), Translate("Geef pad naar ADRG bibliotheek"), 0, Text6.Text());
  if (!folder.empty()) Text6.SetText(folder);
}

// Restores the Copy action and the default slider positions 10 and 20.
void frmMerge::Command3_Click() {
  Mode[0].SetValue(true);
  HScroll1.SetValue(10);
  HScroll2.SetValue(20);
}

// A cancelled folder choice leaves both boxes unchanged; otherwise the file pattern is proposed
// from the chosen folder.
void frmMerge::Command4_Click() {
  const std::string folder = BrowseForFolder(Window(), Translate("Geef pad naar bibliotheek "), 0, Text2.Text());
  if (folder.empty()) return;
  Text2.SetText(folder);
  Text3.SetText(PatternForFolder(folder));
}

// The factor is stored under the current source, so each source keeps its own contrast.
void frmMerge::HScroll1_Change() {
  mContrast[mSourceIndex] = static_cast<float>(HScroll1.Value() / kContrastPerStep);
  Label9.SetCaption("Contrast=" + vb::CStrSingle(mContrast[mSourceIndex]));
}

void frmMerge::HScroll2_Change() {
  mBrightness[mSourceIndex] = static_cast<float>(HScroll2.Value() / kBrightnessPerStep);
  Label13.SetCaption(Translate("Helderheid=") + vb::CStrSingle(mBrightness[mSourceIndex]));
}

void frmMerge::HScroll3_Change() { Label14.SetCaption(Translate("Zoom= ") + std::to_string(HScroll3.Value())); }
void frmMerge::HScroll4_Change() { Label16.SetCaption(Translate("Zoom= ") + std::to_string(HScroll4.Value())); }
void frmMerge::HScroll5_Change() { Label18.SetCaption(Translate("Zoom= ") + std::to_string(HScroll5.Value())); }
void frmMerge::HScroll6_Change() { Label19.SetCaption("Zoom = " + std::to_string(HScroll6.Value())); }
void frmMerge::HScroll7_Change() { Label12.SetCaption("Zoom = " + std::to_string(HScroll7.Value())); }

void frmMerge::Cancel_Click() { Unload(); }

// Everything the merge needs is copied to locals before Unload, and the target is looked up again
// afterwards; if it has closed, nothing runs. mMergeSource records source * 100 + sub, for example
// 8 * 100 + 2 = 802.
void frmMerge::Apply_Click() {
  const int listCount = Combo1.ListCount(), listIndex = Combo1.ListIndex();
  const int16_t source = mSourceIndex;
  const int16_t sub = MergeSubChoices()[source];
  mMergeSource = static_cast<int16_t>(source * 100 + sub);
  gAdrgDrive = Lower(Trimmed(Text6.Text()));
  mLegendPos = 0;
  // mLegendPos is the highest ticked position, or 0 when the legend box is not ticked.
  if (Check1.Ticked())
    for (int i = 1; i <= 4; ++i)
      if (Option2[i].Value()) mLegendPos = static_cast<int16_t>(i);
  gToporamaGrid = Check3.Ticked() ? 1 : 0;
  mCadrg = Check2.Ticked() ? 1 : 0;
  gMergePath = Text2.Text();
  gMergeFilter = Text3.Text();
  gMergeFactor1 = static_cast<float>(HScroll1.Value() / kContrastPerStep);
  gMergeFactor2 = static_cast<float>(HScroll2.Value() / kBrightnessPerStep);
  // White transparency is taken only from the checkbox on the panel of the chosen source, file or
  // other picture.
  if (source == kSourceOtherPicture) gPngWhiteTrans = Check5.Ticked();
  if (source == kSourceFile) gPngWhiteTrans = Check4.Ticked();
  const int16_t zoom = static_cast<int16_t>(ZoomSlider(ZoomSliderOf(source)).Value());
  forms::FormRef<frmPic> other =
      (listCount > 0 && listIndex >= 0 && listIndex < static_cast<int>(mOtherPics.size())) ? mOtherPics[listIndex]
                                                                                            : nullptr;
  const forms::FormRef<frmPic> targetRef = mTargetPic;
  const int16_t mode = mMergeMode, legend = mLegendPos;
  const MergeDispatch call = DispatchFor(source, sub, mCadrg == 1);
  Unload();
  DoEvents();
  frmPic* target = targetRef.get();
  if (!target) return;
  const MergeOperations& ops = CurrentMergeOperations();
  // A missing operation shows kMergeSourceMissingText instead of running; otherwise its result
  // goes to ShowPixelOpMessage.
  auto run = [&](const auto& op, auto&&... args) {
    if (!op) {
      MsgBoxU(Translate(kMergeSourceMissingText), vbExclamation);
      return;
    }
    ShowPixelOpMessage(op(args...));
  };
  switch (call.call) {
    case MergeCall::OtherPicture:
      // If the chosen other picture has closed since the dialog opened, nothing is merged.
      if (frmPic* src = other.get()) ShowPixelOpMessage(MergeIntoPicture(*src, *target, mode, true, gPngWhiteTrans));
      break;
    case MergeCall::PictureFiles: ShowPixelOpMessage(MergePictures(*target, mode)); break;
    case MergeCall::InternetTiles:
      run(ops.mergeInternetTiles, mode, call.service, static_cast<picture::PictureTarget&>(*target), zoom);
      break;
    case MergeCall::ToporamaSheets:
      run(ops.mergeToporamaSheets, mode, call.kind, static_cast<picture::PictureTarget&>(*target));
      break;
    case MergeCall::LandCover: MergeLandCover(mode, target, legend); break;
    case MergeCall::Adrg: run(ops.loadAdrg, mode, static_cast<picture::PictureTarget&>(*target)); break;
    case MergeCall::Cadrg: run(ops.loadCadrg, mode, static_cast<picture::PictureTarget&>(*target)); break;
    case MergeCall::Nothing: break;
  }
}

// Opens modal, and only when the active window is a picture of type 1 or 2.
void ShowMergeDialog(forms::Form* owner) {
  frmPic* pic = AsPicture(ActiveChildWindow());
  if (!pic || (pic->Pictype != 1 && pic->Pictype != 2)) return;
  forms::Default<frmMerge>().Show(forms::vbModal, owner);
}
