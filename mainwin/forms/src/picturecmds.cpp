// The main window's commands on pictures and networks: new and properties of
// a picture (the map drawn into it), the picture save commands, the picture
// clipboard with its geo-reference, the overlays' clearing, the coordinate
// options and the new network.
#include <algorithm>
#include <cctype>

#include "core/forms/dialogs.h"
#include "core/forms/pictures.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/clipboard.h"
#include "mainwin/forms/frmCoor.h"
#include "mainwin/forms/frmMain.h"
#include "mainwin/forms/seams.h"
#include "mainwin/picturecmds.h"
#include "network/model.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/codepage.h"
#include "platform/vbnum.h"
#include "render/forms/mapdraw.h"
#include "skip.h"

using mainwin::CurrentMainWindowSeams;
using mainwin::Skip;

namespace {
// The picture properties dialog for a new picture, or its stand-in: accepted
// as the map is, so "Nieuwe afbeelding" draws the map with its settings.
void ShowPicturePropertiesForNewPicture() {
  if (const auto& show = CurrentMainWindowSeams().showPictureProperties)
    show();
  else
    gBusy = 1;
}

// The picture properties dialog for the active picture. Without it nothing
// was chosen (gBusy 0): redrawing the map without asking would replace
// whatever the picture shows, a coverage plot too, and its next save would
// overwrite the plot's file.
void ShowPicturePropertiesForActivePicture() {
  if (const auto& show = CurrentMainWindowSeams().showPictureProperties)
    show();
  else
    gBusy = 0;
}

std::string UpperAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

// --- File menu ------------------------------------------------------------------

void frmMain::mnuFileNewNet_Click() {
  int answer = vbNo;
  Skip([&] { answer = MsgBoxU(Translate("Wis alle netwerkgegevens in geheugen ") + "\r\n" + gNetFile + "?", 36); });
  if (answer != vbYes) return;
  if (CleanNet()) return;
  // The size dialog reports a cancel (Escape, close box) through gBusy: the
  // network in memory then stays.
  bool cancelled = false;
  Skip([&] {
    if (const auto& show = CurrentMainWindowSeams().showNewNetDialog) {
      gBusy = 1;
      show();
      cancelled = gBusy == 0;
      gBusy = 0;
    }
  });
  if (cancelled) return;
  Skip([] { NewNetwork(true); });
}

namespace {

// A map picture the memory cannot hold is said in a box and stays on the
// status line, never "Klaar".
void ShowMapPictureFailure(const MapPictureResult& drawn) {
  if (drawn.error.empty()) return;
  MsgBoxU(drawn.error, vbExclamation);
  SetStatus(drawn.error);
}

}  // namespace

void frmMain::mnuFileNewPic_Click() {
  gPicBuilding = true;
  Skip([] { ShowPicturePropertiesForNewPicture(); });
  gPicBuilding = false;
  if (gBusy <= 0) return;
  frmPic* w = nullptr;
  Skip([&] { w = OpenPicWindow("", -1, false); });
  if (!w) return;
  forms::FormRef<frmPic> ref(w);
  gPic = w;
  MapPictureResult drawn;
  Skip([&] { drawn = DrawMapPicture(w); });
  if (!drawn.error.empty()) {
    // The new window holds no picture: it goes before the message.
    if (frmPic* stub = ref.get()) Skip([&] { stub->Unload(); });
    ShowMapPictureFailure(drawn);
    gKeepChoice = 0;
    return;
  }
  if (frmPic* alive = ref.get()) Skip([&] { alive->PicCentre(); });
  gKeepChoice = 0;
}

void frmMain::mnuFilePic_Click() {
  forms::Form* active = ActiveForm();
  frmPic* pic = AsPicture(active);
  const int16_t kind = pic ? pic->Pictype : 1;
  gPicBuilding = !pic || GetCaptionU(pic) == gWorldMapTitle;
  const mainwin::MainWindowSeams& s = CurrentMainWindowSeams();
  switch (kind) {
    case 1: {
      ShowPicturePropertiesForActivePicture();
      if (gBusy <= 0) return;
      forms::FormRef<frmPic> ref(pic);
      const int16_t mode = pic ? pic->Mapmode : 0;
      Skip([&] { ShowMapPictureFailure(DrawMapPicture(active)); });
      if (frmPic* alive = ref.get())
        if (alive->Mapmode == 6) alive->Mapmode = mode;
      break;
    }
    case 3:
      if (s.show3DParameters) Skip([&] { s.show3DParameters(); });
      break;
    case 4:
      break;
    default:
      if (s.showCalibration) Skip([&] { s.showCalibration(); });
      break;
  }
}

// --- Picture save commands --------------------------------------------------------

std::string frmMain::SavePicMain(forms::Form* window, const std::string& name) {
  std::string path;
  Skip([&] {
    const mainwin::SavePicProposal p = mainwin::ProposeSavePic(name, gLastPicFolder);
    gProposedType = p.type;
    path = ShowSaveFileDialog(Window(), p.proposedName, p.firstDescription, p.filterPattern,
                              Translate("Afbeelding opslaan"), p.type);
    if (!PathOf(path).empty()) gLastPicFolder = PathOf(path);
  });
  return path;
}

void frmMain::SavePicGo(forms::Form* window, const std::string& path) {
  if (path.empty()) return;
  frmPic* pic = AsPicture(window);
  if (!pic) return;
  bool saved = false;
  Skip([&] { saved = SavePicWindow(*pic, path, false).saved; });
  // A picture that was not written proposes nothing.
  if (!saved) return;
  const std::string type = mainwin::SavedPictureType(path);
  if (type.empty() || type == gProposedType) return;
  if (type == cp::Lower(GetSettingValue("PicExt", "bmp"))) return;
  Skip([&] {
    const std::string question = Translate("Wil je het bestandstype ") + UpperAscii(type) +
                                 Translate(" als standaard instellen voor nieuwe afbeeldingen?");
    if (MsgBoxU(question, 36) == vbYes) SaveSettingValue("PicExt", type);
  });
}

void frmMain::mnuFileSavePic_Click() {
  frmPic* pic = AsPicture(ActiveForm());
  if (!pic) return;
  forms::FormRef<frmPic> ref(pic);
  const std::string path = SavePicMain(pic, pic->filename);
  if (path.empty() || !ref) return;
  SavePicGo(pic, path);
  if (frmPic* alive = ref.get()) Skip([&] { LayoutPicWindow(*alive); });
}

// --- Picture clipboard ------------------------------------------------------------------

void frmMain::mnuEditCopy_Click() {
  frmPic* pic = AsPicture(ActiveForm());
  // Without a picture window the clipboard keeps what it holds.
  if (!pic) return;
  Skip([] { forms::Clipboard::Clear(); });
  mainwin::GeoClipboard g;
  int32_t x = 0, y = 0, w = 0, h = 0;
  Skip([&] {
    if (pic->Shape2.Visible()) {
      pic->Shape2.SetVisible(false);
      pic->Line3.SetVisible(false);
      pic->Line5.SetVisible(false);
      x = vb::CLng(pic->Shape2.Left());
      y = vb::CLng(pic->Shape2.Top());
      w = vb::CLng(pic->Shape2.Width());
      h = vb::CLng(pic->Shape2.Height());
      const picture::PicGeo geo = pic->Geo();
      const int32_t W = pic->PicWidth(), H = pic->PicHeight();
      const float px[4] = {static_cast<float>(x), static_cast<float>(x + w - 1), static_cast<float>(x + w - 1),
                           static_cast<float>(x)};
      const float py[4] = {static_cast<float>(y), static_cast<float>(y), static_cast<float>(y + h - 1),
                           static_cast<float>(y + h - 1)};
      for (int i = 0; i < 4; ++i) picture::PicXYToLonLat(geo, W, H, px[i], py[i], g.lon[i], g.lat[i]);
      g.Source = Translate("Selektie");
      g.Pictype = 2;
    } else {
      g.lon = {pic->lon1, pic->lon2, pic->lon3, pic->lon4};
      g.lat = {pic->lat1, pic->lat2, pic->lat3, pic->lat4};
      g.Source = pic->Source;
      g.Pictype = pic->Pictype;
    }
  });
  const std::string text = mainwin::EncodeGeoClipboardText(g);
  Skip([&] {
    CopyPictureToClipboard(pic->Picture1, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
                           static_cast<int16_t>(h));
  });
  Skip([&] { forms::Clipboard::SetText(text); });
}

namespace {
bool ClipboardHasPicture() {
  return forms::Clipboard::GetFormat(forms::vbCFBitmap) || forms::Clipboard::GetFormat(forms::vbCFDIB);
}
}  // namespace

void frmMain::mnuEditPaste_Click() {
  if (!ClipboardHasPicture()) return;
  frmPic* pic = AsPicture(ActiveForm());
  if (!pic) return;
  forms::FormRef<frmPic> ref(pic);
  Skip([] { ClearMapOverlays(); });
  if (!ref) return;
  coor(*pic);
  Skip([&] { pic->DimSig(0, 0, 0); });
  Skip([&] { LayoutPicWindow(*pic); });
  Skip([&] { pic->Picture1.SetAutoSize(false); });
}

void frmMain::mnuEditPasteNew_Click() {
  if (!ClipboardHasPicture()) return;
  frmPic* pic = nullptr;
  Skip([&] { pic = OpenPicWindow("", 2, false); });
  if (!pic) return;
  coor(*pic);
  Skip([&] { pic->DimSig(0, 0, 0); });
  Skip([&] { LayoutPicWindow(*pic); });
  Skip([&] { pic->Picture1.SetAutoSize(false); });
}

void frmMain::coor(forms::Form& window) {
  frmPic* pic = AsPicture(&window);
  if (!pic) return;
  Skip([&] {
    pic->Picture1.SetAutoSize(true);
    PasteClipboardPicture(pic->Picture1);
    pic->PicSet();
  });
  mainwin::GeoClipboard g;
  g.Pictype = 2;
  g.Source = Translate("Plakken afbeelding");
  Skip([&] {
    if (forms::Clipboard::GetFormat(forms::vbCFText))
      mainwin::DecodeGeoClipboardText(forms::Clipboard::GetText(), g);
  });
  pic->lon1 = g.lon[0];
  pic->lat1 = g.lat[0];
  pic->lon2 = g.lon[1];
  pic->lat2 = g.lat[1];
  pic->lon3 = g.lon[2];
  pic->lat3 = g.lat[2];
  pic->lon4 = g.lon[3];
  pic->lat4 = g.lat[3];
  pic->Pictype = g.Pictype;
  pic->Source = g.Source;
}

// --- View and Options ------------------------------------------------------------------

void frmMain::mnuViewHideNet_Click() {
  Skip([] { ClearMapOverlays(); });
}

void frmMain::mnuCoor_Click() {
  Skip([&] { forms::New<frmCoor>()->Show(forms::vbModal, this); });
}
