// The map properties dialog and the map build behind "Extraheren".
#include "terrain/forms/frmMapPro.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/forms/dialogs.h"
#include "core/forms/frmCity.h"
#include "core/forms/frmConversion.h"
#include "core/forms/frmDMS.h"
#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/grids.h"
#include "core/helpers.h"
#include "core/pixels.h"
#include "core/postext.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "network/model.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/codepage.h"
#include "platform/vbnum.h"
#include "render/forms/mapdraw.h"
#include "render/palette.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"
#include "terrain/maphistory.h"
#include "platform/strings.h"
#include "core/forms/windowplace.h"

namespace {
// Optional build hooks. Each is checked before use, and a missing merge or grey hook disables its
// checkbox in Form_Load.
MapBuildSeams gBuildSeams;

// A list index in Combo1 is stored as the source type in gSourceTypes. Index 0 means no source,
// and BuildMapFromDialog needs at least one slot above 0.
const char* const kSourceKinds[] = {"Geen", "SRTM", "DTED", "GTOPO30", "GLOBE", "BIL"};

using str::Trim;

// Title bar and borders of the dialog, twips.
constexpr double kFrameAllowance = 600;

// Rounds to the nearest whole number (halves to even by default) and then narrows to int16_t.
// Every range its callers pass to CheckRange lies within int16_t.
int16_t ToInt16(double v) { return static_cast<int16_t>(std::nearbyint(v)); }
}  // namespace

// Returns the hooks that were replaced, so the caller can put them back.
MapBuildSeams SetMapBuildSeams(MapBuildSeams seams) { return std::exchange(gBuildSeams, std::move(seams)); }
const MapBuildSeams& CurrentMapBuildSeams() { return gBuildSeams; }

frmMapPro::frmMapPro() : Form("frmMapPro") {
  SetCaption("Eigenschappen van ..\\");
  SetBorderStyle(3);
  Move(0, 0, 9600, 8400);
  Label3.SetCaption("Longitude");
  Label3.Move(120, 120, 1100, 255);
  Text1.Move(1260, 90, 1400, 315);
  Label4.SetCaption("Latitude");
  Label4.Move(120, 510, 1100, 255);
  Text2.Move(1260, 480, 1400, 315);
  Label1.Move(120, 900, 3200, 255);
  Label2.Move(120, 1170, 3200, 255);
  Combo2.Move(2760, 90, 2700, 315);
  Command1.SetCaption("Wereldkaart");
  Command1.Move(5580, 90, 2700, 315);
  Command2.SetCaption("Selekteer naam van een stad");
  Command2.Move(2760, 480, 2700, 315);
  Command3.SetCaption("gebruik positie aanwijzer");
  Command3.Move(5580, 480, 2700, 315);
  Command4.SetCaption("Voer Geogr. Breedte/Lengte in of");
  Command4.Move(3780, 870, 4500, 315);
  Frame1.SetCaption("Afmetingen (pixel)");
  Frame1.Move(120, 1500, 3000, 1100);
  Label5.SetCaption("Breedte (pixels)");
  Label5.Move(120, 300, 1500, 255);
  Text3.Move(1680, 270, 1100, 315);
  Label6.SetCaption("Hoogte (pixels)");
  Label6.Move(120, 690, 1500, 255);
  Text4.Move(1680, 660, 1100, 315);
  Label14.SetCaption("OPGELET > 2000 !");
  Label14.SetForeColor(forms::vbRed);
  Label14.Move(3240, 1980, 2000, 255);
  Label14.SetVisible(false);
  Frame2.SetCaption("Afmetingen (Km)");
  Frame2.Move(5280, 1500, 3000, 1100);
  Label7.SetCaption("Breedte (Km)");
  Label7.Move(120, 300, 1500, 255);
  Text5.Move(1680, 270, 1100, 315);
  Text5.SetLocked(true);
  Label8.SetCaption("Hoogte (Km)");
  Label8.Move(120, 690, 1500, 255);
  Text6.Move(1680, 660, 1100, 315);
  Frame3.SetCaption("Hoogte gegevensbron");
  Frame3.Move(120, 2700, 6000, 2700);
  Label12.SetCaption("Bovenste laag");
  Label12.Move(120, 240, 1500, 255);
  Label11.SetCaption("Apparaat of pad");
  Label11.Move(1680, 240, 3000, 255);
  Label13.SetCaption("Onderste laag");
  Label13.Move(120, 2400, 2000, 255);
  for (int i = 0; i < 5; ++i) {
    // Slot 4 (written last, the top layer) sits at the top.
    const double top = 510 + (4 - i) * 375;
    Combo1[i].Move(120, top, 1500, 315);
    Text7[i].Move(1680, top, 3000, 315);
    Command7[i].SetCaption("Zoeken...");
    Command7[i].Move(4740, top, 1140, 315);
  }
  Check2.SetCaption("Gemiste bestanden overslaan");
  Check2.Move(120, 5520, 4000, 255);
  Label9.SetCaption("Initialiseer matrix met hoogte(m)");
  Label9.Move(120, 5880, 3000, 255);
  Text8.Move(3180, 5850, 900, 315);
  Check1.SetCaption("Aanpassen grondhoogte stations");
  Check1.Move(120, 6300, 4000, 255);
  Check3.SetCaption("Afbeeldingen samenvoegen");
  Check3.Move(120, 6600, 4000, 255);
  Check4.SetCaption("Grijsschaal toepassen");
  Check4.Move(120, 6900, 4000, 255);
  Label10.Move(6240, 2700, 3200, 4300);
  Command5.SetCaption("Extraheren");
  Command5.SetDefault(true);
  Command5.Move(4560, 7320, 1500, 375);
  Command6.SetCaption("Annuleren");
  Command6.Move(6240, 7320, 1500, 375);

  Text1.Change = [this] { Text1_Change(); };
  Text2.Change = [this] { Text2_Change(); };
  Text3.Change = [this] { Text3_Change(); };
  Text4.Change = [this] { Text4_Change(); };
  Text6.Change = [this] { Text6_Change(); };
  Text8.Change = [this] { Text8_Change(); };
  Text6.MouseUp = [this](int b, int s, double x, double y) { Text6_MouseUp(b, s, x, y); };
  Text8.MouseUp = [this](int b, int s, double x, double y) { Text8_MouseUp(b, s, x, y); };
  Combo2.Click = [this] { Combo2_Click(); };
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Command3.Click = [this] { Command3_Click(); };
  Command4.Click = [this] { Command4_Click(); };
  Command5.Click = [this] { Command5_Click(); };
  Command6.Click = [this] { Command6_Click(); };
  Command7.OnEach([this](forms::CommandButton& c, int i) { c.Click = [this, i] { Command7_Click(i); }; });
}

void frmMapPro::Form_Load() {
  TranslateForm(*this);
  if (gMapFile.empty()) gMapFile = Translate("Nieuwe.map");
  SetCaptionU(static_cast<forms::Form*>(this), Translate("Eigenschappen van ..\\") + FileNameOf(gMapFile));
  // The dialog edits a copy. gMap is replaced only when a build goes ahead, so a cancelled dialog
  // leaves the current map as it was.
  gMapEdit = gMap;
  // The grid has UBound + 1 nodes per side. These are clamped into the same ranges that Text3 and
  // Text4 accept.
  mPixelWidth = static_cast<int16_t>(std::clamp(gElevGrid.UBound1() + 1, 10, 12000));
  mPixelHeight = static_cast<int16_t>(std::clamp(gElevGrid.UBound2() + 1, 10, 9000));
  updatefields();
  for (int i = 0; i < 5; ++i) {
    Text7[i].SetText(gSourcePaths[i]);
    Combo1[i].Clear();
    for (const char* k : kSourceKinds) AddListItem(Combo1[i], Translate(k));
    // A stored type outside 0..5 is pulled into the list's range.
    Combo1[i].SetListIndex(std::clamp<int>(gSourceTypes[i], 0, 5));
  }
  Combo2.Clear();
  AddListItem(Combo2, Translate("Selekteer een station"));
  // Item 0 is the prompt; Combo2_Click reads the unit at the chosen list index and ignores index
  // 0.
  for (const UnitRecord& u : gUnits.data()) AddListItem(Combo2, Trim(u.name));
  Combo2.SetListIndex(0);
  Check2.SetValue(gIgnoreMissing ? 1 : 0);
  Command4.SetCaption(Command4.Caption() + " " + gGridSystem);
  // mNoData starts at the current value, so the build keeps it unless Text8 is edited.
  mNoData = gNoDataElev;
  SetTextSelected(static_cast<double>(gNoDataElev), Text8);
  // The ground box is preset only when gSrtmUse is 0 and the map already asks for ground
  // adjustment.
  if (gSrtmUse == 0 && (gMapEdit.adjust & kMapAdjustGround)) Check1.SetValue(1);
  const bool canMerge = static_cast<bool>(gBuildSeams.mergePictures);
  const bool canGrey = static_cast<bool>(gBuildSeams.greyScalePicture);
  // A box is ticked only if its hook exists and the map's flag is set.
  Check3.SetValue(canMerge && (gMapEdit.adjust & kMapAdjustMerge) ? 1 : 0);
  Check4.SetValue(canGrey && (gMapEdit.adjust & kMapAdjustGrey) ? 1 : 0);
  Check3.SetEnabled(canMerge);
  Check4.SetEnabled(canGrey);
  // Opened at the screen's top-left it would cover the main window's menu
  // bar and toolbar.
  PlaceAtFirstOpening(*this);
}

void frmMapPro::updatefields() {
  // Writes gMapEdit and the pixel size into the text boxes, then recomputes the derived fields
  // through updatesize.
  SetTextSelected(vb::CStrSingle(gMapEdit.lon), Text1);
  SetTextSelected(vb::CStrSingle(gMapEdit.lat), Text2);
  SetTextSelected(static_cast<double>(mPixelWidth), Text3);
  SetTextSelected(static_cast<double>(mPixelHeight), Text4);
  SetTextSelected(FormatSigned(gMapEdit.sizeKm, "0.00"), Text6);
  updatesize();
}

void frmMapPro::updatesize() {
  const std::string sep = "\r\n\r\n";
  const double w = mPixelWidth, h = mPixelHeight;
  // The width in km is the height in km times w / h; for example, 100 km at 1200 x 800 gives
  // 150.00.
  Text5.SetText(FormatSigned(gMapEdit.sizeKm * w / h, "0.00"));
  // The warning shows when any of the three values passes 2000.
  Label14.SetVisible(gMapEdit.sizeKm > 2000 || mPixelWidth > 2000 || mPixelHeight > 2000);
  FormatLatDms(gMapEdit.lat);
  FormatLonDms(gMapEdit.lon);
  Label1.SetCaption(gLatText + " " + gLonText);
  Label2.SetCaption(FormatLocator(gMapEdit.lon, gMapEdit.lat));
  // From here on, the corners and resolution use at least 0.5 km.
  if (gMapEdit.sizeKm < 0.5f) gMapEdit.sizeKm = 0.5f;
  const double k = kDegToRad;
  // dLat in degrees is the arc length divided by the earth radius, converted from radians. dLon
  // scales this by w / h and divides by cos(lat); at latitude 60 it is twice dLat times w / h.
  const double dLat = gMapEdit.sizeKm / kEarthRadius__km / k;
  const double dLon = dLat / h * w / std::cos(gMapEdit.lat * k);
  MapCorners& c = gMapEditCorners;
  // Corner 1 is top-left, 2 top-right, 3 bottom-right and 4 bottom-left, matching the captions
  // below.
  c.lat3 = c.lat4 = static_cast<float>(gMapEdit.lat - dLat / 2);
  c.lat1 = c.lat2 = static_cast<float>(gMapEdit.lat + dLat / 2);
  c.lon1 = c.lon4 = static_cast<float>(gMapEdit.lon - dLon / 2);
  c.lon2 = c.lon3 = static_cast<float>(gMapEdit.lon + dLon / 2);
  auto corner = [](const std::string& title, float lat, float lon) {
    FormatLatDms(lat);
    FormatLonDms(lon);
    return Translate(title) + "\r\n" + gLatText + "\r\n" + gLonText;
  };
  std::string t = corner("Bovenaan links", c.lat1, c.lon1) + sep;
  t += corner("Bovenaan rechts", c.lat2, c.lon2) + sep;
  t += corner("Onderaan lnks", c.lat4, c.lon4) + sep;
  t += corner("Onderaan rechts", c.lat3, c.lon3) + sep;
  // 100 km over 1000 rows gives 100.0 m/pixel. The arcsecond figure is the same per-row arc
  // expressed in arcseconds.
  t += Translate("Resolutie") + "\r\n" + FormatSigned(gMapEdit.sizeKm / h * 1000, "0.0") + " m/pixel\r\n" +
       FormatSigned(gMapEdit.sizeKm / h / kEarthRadius__km / k * 3600, "0.00") + " arcsecond";
  Label10.SetCaption(t);
  // The window is grown, never shrunk, until the preview fits; the title
  // bar and borders are taken as one fixed allowance so that repeated
  // updates before the window is laid out do not add up.
  const double need = Label10.Top() + Label10.Height() + 120 + kFrameAllowance;
  if (Height() < need) SetHeight(need);
}

void frmMapPro::Text1_Change() {
  // Each Change handler stores the checked value and then refreshes the size fields and preview.
  gMapEdit.lon = static_cast<float>(CheckRange(-180, 179.99999, Text1));
  updatesize();
}
void frmMapPro::Text2_Change() {
  gMapEdit.lat = static_cast<float>(CheckRange(-89, 89, Text2));
  updatesize();
}
void frmMapPro::Text3_Change() {
  mPixelWidth = ToInt16(CheckRange(10, 12000, Text3));
  updatesize();
}
void frmMapPro::Text4_Change() {
  mPixelHeight = ToInt16(CheckRange(10, 9000, Text4));
  updatesize();
}
void frmMapPro::Text6_Change() {
  gMapEdit.sizeKm = static_cast<float>(CheckRange(0.5, 19900, Text6));
  updatesize();
}
// The typed no-data elevation is kept by the dialog and becomes gNoDataElev
// only when the build starts, so a cancelled dialog leaves it alone.
void frmMapPro::Text8_Change() { mNoData = ToInt16(CheckRange(-32768, 32767, Text8)); }

void frmMapPro::Text6_MouseUp(int, int Shift, double, double) {
  // Only a click with Shift alone held opens the converter. gUnitSystem is 0 for the size box and
  // 1 for the no-data box.
  if (Shift != forms::vbShiftMask) return;
  gUnitSystem = 0;
  ShowConversionFor(Text6);
}
void frmMapPro::Text8_MouseUp(int, int Shift, double, double) {
  if (Shift != forms::vbShiftMask) return;
  gUnitSystem = 1;
  ShowConversionFor(Text8);
}

void frmMapPro::Combo2_Click() {
  const int p = Combo2.ListIndex();
  // The prompt at index 0 and any index outside gUnits are ignored.
  if (p < 1 || !gUnits.InRange(p)) return;
  gMapEdit.lon = gUnits(p).lon;
  gMapEdit.lat = gUnits(p).lat;
  updatefields();
}

void frmMapPro::Command1_Click() { OpenWorldMap(false); }

void frmMapPro::Command2_Click() {
  // City selection is refused while gBusy is 1.
  if (gBusy == 1) return;
  forms::Default<frmCity>().Show(forms::vbModal, this);
  // Refreshes the fields from gMapEdit after the modal dialog. The station list returns to its
  // prompt because the position no longer names a station.
  updatefields();
  Combo2.SetListIndex(0);
}

void frmMapPro::Command3_Click() {
  gMapEdit.lon = gCursorLon;
  gMapEdit.lat = gCursorLat;
  updatefields();
  Combo2.SetListIndex(0);
}

void frmMapPro::Command4_Click() {
  forms::Default<frmDMS>().Show(forms::vbModal, this);
  gBusy = 0;
  updatefields();
  Combo2.SetListIndex(0);
}

void frmMapPro::Command7_Click(int Index) {
  const std::string folder =
      BrowseForFolder(Window(), Translate("Geef pad naar bibliotheek ") + Combo1[Index].Text(), 0, Text7[Index].Text());
  if (!folder.empty()) Text7[Index].SetText(folder);
}

void frmMapPro::Command6_Click() {
  gBusy = 0;
  Unload();
}

void frmMapPro::Command5_Click() { BuildMapFromDialog(*this); }

void BuildMapFromDialog(frmMapPro& dialog) {
  bool any = false;
  // Nothing happens unless at least one slot has a source other than "Geen".
  for (int i = 0; i < 5; ++i) any = any || dialog.Combo1[i].ListIndex() > 0;
  if (!any) return;
  const int32_t nx = dialog.PixelWidth(), ny = dialog.PixelHeight();
  // The new grid is taken before anything changes: a size the machine
  // cannot hold is refused with the dialog still open for another choice.
  ElevGrid grid;
  const MapBuildResult taken = AllocateMapGrid(grid, nx, ny);
  if (!taken) {
    MsgBoxU(taken.error, taken.style);
    return;
  }
  // The task starts only after the grid is allocated. The cancel and build-failure paths below end
  // it with EndTask.
  BeginTask(kTaskMapStatistics);
  dialog.Hide();
  // The checkboxes replace every earlier adjust flag.
  gMapEdit.adjust = static_cast<uint8_t>((dialog.Check1.Value() ? kMapAdjustGround : 0) +
                                         (dialog.Check3.Value() ? kMapAdjustMerge : 0) +
                                         (dialog.Check4.Value() ? kMapAdjustGrey : 0));
  // The no-data value kept by the dialog is committed here.
  gNoDataElev = dialog.NoDataElevation();
  gIgnoreMissing = dialog.Check2.Value() != 0;
  SaveSettingValue("IGNMIS", gIgnoreMissing ? "True" : "False");
  SaveSettingValue("mapNoData", std::to_string(gNoDataElev));
  for (int i = 0; i < 5; ++i) {
    // Kept as spelled: on a file system that tells case another spelling
    // names another folder.
    gSourcePaths[i] = Trim(dialog.Text7[i].Text());
    SaveSettingValue("DRV" + std::to_string(i), gSourcePaths[i]);
    // A slot with no selection (-1) is stored as 0.
    gSourceTypes[i] = static_cast<int16_t>(std::max(0, dialog.Combo1[i].ListIndex()));
    SaveSettingValue("DATASOURCE" + std::to_string(i), std::to_string(gSourceTypes[i]));
  }
  // The SRTM folder warning comes before the map in memory is touched, so
  // that Cancel leaves the map as it was.
  const SrtmFolderCheck check = CheckSrtmFolders();
  if (check.Warn()) {
    const std::string where = gBuildSeams.srtmPreferencesPath
                                  ? gBuildSeams.srtmPreferencesPath()
                                  : Translate("Opties") + " - " + Translate("Internet");
    const std::string head = where + " - SRTM\r\n";
    // Cancel leads to the preferences; without them there is OK alone.
    const int buttons = gBuildSeams.showSrtmPreferences ? vbOKCancel : vbOKOnly;
    // Cancel unloads the dialog without copying gMapEdit into gMap, then opens the preferences
    // when that hook exists.
    if (MsgBoxU(check.Message(head), buttons | vbExclamation) == vbCancel) {
      EndTask();
      dialog.Unload();
      if (gBuildSeams.showSrtmPreferences) gBuildSeams.showSrtmPreferences();
      return;
    }
  }
  // The edited settings are committed just before the build.
  gMap = gMapEdit;
  dialog.Unload();
  const MapBuildResult built = BuildMapFromSources(std::move(grid), check.downloadFolderUsed);
  if (!built) {
    // A failure with an empty error shows no message box.
    if (!built.error.empty()) MsgBoxU(built.error, built.style);
    gBusy = 0;
    EndTask();
    return;
  }
  if (gMap.adjust & kMapAdjustGround) {
    for (UnitRecord& u : gUnits.data()) {
      // Units with locked equal to 255 keep their elevation.
      if (u.locked != 255) AdjustGroundToMap(u.lon, u.lat, u.elev);
    }
  }
  ComputeMapStatistics();
  render::BuildElevationPalette();
  // The last three characters are dropped and the picture extension is added, so "Nieuwe.map"
  // becomes "Nieuwe.bmp" by default.
  const std::string mapFile = gMapFile.size() >= 3 ? gMapFile.substr(0, gMapFile.size() - 3) : std::string();
  const std::string picName = mapFile + GetSettingValue("PicExt", "bmp");
  // Open picture windows are matched by file name without regard to case, so an existing window is
  // reused rather than a second one opened.
  const std::string wanted = cp::Lower(FileNameOf(picName));
  forms::Form* found = nullptr;
  for (frmPic* w : PictureWindows()) {
    if (cp::Lower(FileNameOf(w->Caption())) == wanted) {
      found = w;
      break;
    }
  }
  MapPictureResult drawn;
  if (found) {
    found->SetFocus();
    drawn = DrawMapPicture(found);
  } else {
    gPic = OpenPicWindow(picName, -1, false);
    // The new picture window is cleared of its building state before the map is drawn into it.
    gPicBuilding = false;
    drawn = DrawMapPicture(gPic);
    if (!drawn.error.empty()) {
      // The window opened for the picture would stay an empty stub.
      if (forms::FormRef<frmPic> stub(gPic); stub.Loaded()) stub->Unload();
      gPic = nullptr;
    } else if (gPic) {
      gPic->PicCentre();
    }
  }
  // Without a picture there is nothing to merge or turn grey.
  const bool pictured = drawn.error.empty();
  if (!pictured) MsgBoxU(drawn.error, vbExclamation);
  if (pictured && (gMap.adjust & kMapAdjustMerge) && gBuildSeams.mergePictures) gBuildSeams.mergePictures();
  if (pictured && (gMap.adjust & kMapAdjustGrey) && gBuildSeams.greyScalePicture) gBuildSeams.greyScalePicture();
  const LandCoverLoadResult landCover = BuildLandCover();
  // Networks are redrawn only when the hook asks for it and gUnits.UBound() is at most 50.
  if (gBuildSeams.autoRedrawNetworks && gBuildSeams.autoRedrawNetworks() && gUnits.UBound() <= 50 &&
      gBuildSeams.drawNetworks)
    gBuildSeams.drawNetworks();
  UpdateMapHistory(0);
  gBusy = 0;
  // The count of filled voids is shown first, and the messages below overwrite it.
  SetStatus(VoidsFilledStatus(built.voidsFilled));
  // The redrawn networks have their own status texts: a map without land
  // cover is what the status line says last.
  if (!landCover.error.empty()) SetStatus(landCover.error);
  // The status line ends on the failure, not on the tasks that followed it.
  if (!pictured) SetStatus(drawn.error);
}

void ShowMapProperties() {
  frmMapPro& f = forms::Default<frmMapPro>();
  f.Show(forms::vbModeless, forms::MDIForm::Instance());
  // Unlike the two functions below, this one also gives the dialog the focus.
  f.SetFocus();
}

void ShowMapPropertiesAt(float lon, float lat) {
  frmMapPro& f = forms::Default<frmMapPro>();
  // The position goes into the text boxes before the dialog is shown.
  SetTextSelected(vb::CStrSingle(lon), f.Text1);
  SetTextSelected(vb::CStrSingle(lat), f.Text2);
  f.Show(forms::vbModeless, forms::MDIForm::Instance());
}

void ShowMapPropertiesFor(const std::string& caption, const MapHistoryEntry& entry) {
  frmMapPro& f = forms::Default<frmMapPro>();
  // Fills every field from a history entry under the given caption.
  SetCaptionU(static_cast<forms::Form*>(&f), caption);
  SetTextSelected(vb::CStrSingle(entry.lon), f.Text1);
  SetTextSelected(vb::CStrSingle(entry.lat), f.Text2);
  SetTextSelected(static_cast<double>(entry.cols), f.Text3);
  SetTextSelected(static_cast<double>(entry.rows), f.Text4);
  SetTextSelected(vb::CStrSingle(entry.sizeKm), f.Text6);
  f.Show(forms::vbModeless, forms::MDIForm::Instance());
}
