/*
 * A picture window: an MDI child that shows one picture in Picture1, scrolled by two bars, with
 * overlays for the keyboard cursor, a rubber-band selection, stereo markers and per-unit icons and
 * labels. The FreeImage bitmap dib_ holds the kept copy of the picture: TakeDrawing captures what
 * has been drawn, PicCls draws the kept copy back, PicLoad fills it from a file, and the
 * destructor or Form_Unload frees it. The corner positions and Pictype map pixels to positions for
 * the mouse and arrow-key read-out. Outside services come through CurrentPictureFormsSeams and are
 * skipped when empty.
 */
#include "picture/forms/frmPic.h"

#include <cmath>

#include <QTimer>

#include "FreeImage.h"
#include "core/forms/pictures.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/picfiles.h"
#include "core/postext.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "network/model.h"
#include "picture/forms/picwindows.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"
#include "terrain/profile.h"
#include "platform/passover.h"

namespace {

// Runs one statement of a handler; a failure is passed over.
template <class F>
void Try(F&& f) {
  // A step that fails is passed over under the "picture window" tag, and the handler goes on with
  // its next step.
  ksv::PassOver("picture window", f);
}

int32_t Round(double v) { return vb::CLng(v); }

// While a task runs the picture is repainted at most this often.
constexpr auto kDrawingShownEvery = std::chrono::milliseconds(100);

}  // namespace

frmPic::frmPic() : Form("frmPic") {
  // Key preview lets Form_KeyDown see the arrow keys and Escape before the controls do.
  SetMDIChild(true);
  SetKeyPreview(true);
  Picture1.SetBorderStyle(0);
  Picture1.SetScaleMode(forms::vbPixels);
  Picture1.MouseDown = [this](int b, int s, double x, double y) { Picture1_MouseDown(b, s, x, y); };
  Picture1.MouseMove = [this](int b, int s, double x, double y) { Picture1_MouseMove(b, s, x, y); };
  Picture1.MouseUp = [this](int b, int s, double x, double y) { Picture1_MouseUp(b, s, x, y); };
  Picture1.DblClick = [this] { Picture1_DblClick(); };
  // An engine's drawing calls (a polygon or line each) need not show at
  // once: a large picture costs more to repaint than many of them.
  Picture1.DrawingRepaintEvery = [] { return gBusy != 0 ? static_cast<int>(kDrawingShownEvery.count()) : 0; };
  HScroll1.Change = [this] { HScroll1_Change(); };
  // Scroll is wired to the same handler as Change, so the picture follows the thumb while it is
  // dragged and not only on release.
  HScroll1.Scroll = [this] { HScroll1_Change(); };
  VScroll1.Change = [this] { VScroll1_Change(); };
  VScroll1.Scroll = [this] { VScroll1_Change(); };
  Picture2.MouseDown = [this](int b, int s, double x, double y) { Picture2_MouseDown(b, s, x, y); };
  Picture2.MouseUp = [this](int b, int s, double x, double y) { Picture2_MouseUp(b, s, x, y); };
  Picture2.SetBorderStyle(0);
  // Each icon and name label carries its own index k into the handlers.
  Image1.OnEach([this](forms::Image& c, int k) {
    c.MouseDown = [this, k](int b, int s, double x, double y) { Image1_MouseDown(k, b, s, x, y); };
    c.DblClick = [this, k] { Image1_DblClick(k); };
  });
  Label4.OnEach([this](forms::Label& c, int k) {
    c.MouseDown = [this, k](int b, int s, double x, double y) { Label4_MouseDown(k, b, s, x, y); };
    c.DblClick = [this, k] { Label4_DblClick(k); };
  });
  Label1.Click = [this] { Label1_Click(); };
  Picture3.SetVisible(false);
  for (forms::Line* l : {&Line1, &Line2}) {
    // Line1 and Line2 are the red cursor lines. Elsewhere in this window the cursor's x is read
    // from Line1.X1 and its y from Line2.Y1.
    l->SetBorderColor(forms::RGB(255, 0, 0));
    l->SetVisible(false);
  }
  Line3.SetBorderColor(forms::RGB(255, 255, 255));
  // Line3 (white) and Line5 (black, dotted) are both set to the selection's diagonal.
  Line5.SetBorderColor(forms::RGB(0, 0, 0));
  Line5.SetBorderStyle(3);
  Line3.SetVisible(false);
  Line5.SetVisible(false);
  Shape2.SetBorderColor(forms::RGB(255, 255, 0));
  Shape2.SetVisible(false);
  Label1.SetVisible(false);
  Image1[0].SetVisible(false);
  Label4[0].SetVisible(false);
  // Element 0 of each array is the design element; Form_Load loads elements 1 and up, one per
  // unit.
  Label4[0].SetCaption("X");
  for (int i = 0; i < 6; ++i) Line4[i].SetVisible(false);
  for (int i = 0; i < 4; ++i) Shape1[i].SetVisible(false);
}

frmPic::~frmPic() {
  // A window that is going away stops being the current picture, so gPic does not point at freed
  // memory.
  if (gPic == this) gPic = nullptr;
  // The window owns dib_ and frees it here.
  if (dib_) FreeImage_Unload(dib_);
  dib_ = nullptr;
}

picture::PicGeo frmPic::Geo() const {
  picture::PicGeo g;
  g.Pictype = Pictype;
  g.lon = {lon1, lon2, lon3, lon4};
  g.lat = {lat1, lat2, lat3, lat4};
  return g;
}

void frmPic::SetGeo(const picture::PicGeo& g) {
  Pictype = g.Pictype;
  // The corners are copied in the same order Geo packs them, index 0 to 3.
  lon1 = g.lon[0], lon2 = g.lon[1], lon3 = g.lon[2], lon4 = g.lon[3];
  lat1 = g.lat[0], lat2 = g.lat[1], lat3 = g.lat[2], lat4 = g.lat[3];
}

picture::PicGeoRecord frmPic::Record() const {
  picture::PicGeoRecord r;
  r.geo = Geo();
  r.Source = Source;
  // The 12 values are kept in a fixed order for each type, and ApplyRecord reads them back by the
  // same indexes. Other picture types carry only the corners and Source.
  if (Pictype == 1) {
    r.values = {static_cast<float>(Mapmode), maxx, minx, light, con, bri, static_cast<float>(c1),
                static_cast<float>(adjust), static_cast<float>(city), hmin, hmax, hmoy};
    r.ObjDrive = ObjDrive;
  } else if (Pictype == 3) {
    r.values = {amplx, phi, theta, disto, aper, size, ofx, ofy, w3, h3, q3, hmoy};
  }
  return r;
}

void frmPic::ApplyRecord(const picture::PicGeoRecord& r) {
  // Which values are read depends on the window's own Pictype, not on the record's. Neither
  // Pictype nor Source is taken from the record.
  const int16_t type = Pictype;
  const picture::PicGeo g = r.geo;
  lon1 = g.lon[0], lon2 = g.lon[1], lon3 = g.lon[2], lon4 = g.lon[3];
  lat1 = g.lat[0], lat2 = g.lat[1], lat3 = g.lat[2], lat4 = g.lat[3];
  const auto& v = r.values;
  // Clamps to a byte after rounding: 300.4 gives 255 and -2 gives 0.
  auto byte = [](float f) { return static_cast<uint8_t>(std::max(0, std::min(255, vb::CLng(f)))); };
  if (type == 1) {
    Mapmode = vb::CInt(v[0]);
    maxx = v[1], minx = v[2], light = v[3], con = v[4], bri = v[5];
    c1 = byte(v[6]), adjust = byte(v[7]), city = byte(v[8]);
    hmin = v[9], hmax = v[10], hmoy = v[11];
    ObjDrive = r.ObjDrive;
  } else if (type == 3) {
    amplx = v[0], phi = v[1], theta = v[2], disto = v[3], aper = v[4], size = v[5];
    ofx = v[6], ofy = v[7], w3 = v[8], h3 = v[9], q3 = v[10], hmoy = v[11];
  }
}

// Picture1 uses pixel scale, so its scale width and height are the picture's pixel size.
int32_t frmPic::PicWidth() const { return Round(Picture1.ScaleWidth()); }
int32_t frmPic::PicHeight() const { return Round(Picture1.ScaleHeight()); }

bool frmPic::PicSize(int32_t& w, int32_t& h) const {
  w = PicWidth();
  h = PicHeight();
  // False when either side is 0, for instance while no picture is shown yet.
  return w > 0 && h > 0;
}

// An engine shows its progress every few steps; repainting a large picture
// costs more than those steps, so the window repaints at most ten times a
// second, and once more when the drawing has rested for that long.
void frmPic::ShowDrawing() {
  constexpr auto kEvery = kDrawingShownEvery;
  const auto now = std::chrono::steady_clock::now();
  if (now - shown_ >= kEvery) {
    shown_ = now;
    Picture1.Refresh();
    return;
  }
  // At most one delayed repaint is pending at a time, and without a widget none is scheduled. The
  // current call then relies on a later one or on the pending timer.
  if (showDue_ || !Picture1.Widget()) return;
  showDue_ = true;
  // The timer waits out the rest of the interval: with the last repaint 30 ms ago it fires after
  // 70 + 1 ms.
  const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(kEvery - (now - shown_));
  QTimer::singleShot(static_cast<int>(wait.count()) + 1, Picture1.Widget(), [this] {
    showDue_ = false;
    shown_ = std::chrono::steady_clock::now();
    Picture1.Refresh();
  });
}

std::optional<picture::PicRect> frmPic::SelectionRect() const {
  // There is no selection unless Shape2 shows. Right and bottom are Left + Width and Top + Height.
  if (!Shape2.Visible()) return std::nullopt;
  return picture::PicRect{static_cast<int32_t>(Shape2.Left()), static_cast<int32_t>(Shape2.Top()),
                          static_cast<int32_t>(Shape2.Left() + Shape2.Width()),
                          static_cast<int32_t>(Shape2.Top() + Shape2.Height())};
}

void frmPic::SetSignalGrid(const picture::SigHeader& header, const std::vector<int16_t>& grid, int32_t w,
                           int32_t h) {
  const std::optional<picture::SigGrid> g = picture::SignalGridOf(grid, w, h);
  // A grid SignalGridOf rejects clears the signal through DimSig(-1, -1, 0) and leaves gSigHeader
  // as it was; the header is only stored together with an accepted grid.
  if (!g) {
    DimSig(-1, -1, 0);
    return;
  }
  picture::gSigHeader = header;
  SetSig(*g);
}

picture::OutputChoice frmPic::ChooseOutput(const std::string& title) {
  picture::OutputChoice c;
  c.stays = ChooseOutputPicture(Picture1, title);
  // gPic is read after the choice, so holder names whichever window the choice made current.
  c.holder = gPic;
  return c;
}

std::string frmPic::SaveTo(const std::string& path) {
  const PicSaveResult r = SavePicWindow(*this, path, true);
  // An empty string means written. Otherwise the errors are joined by newlines, with "not saved"
  // when the save failed without saying why.
  if (r.saved) return "";
  std::string text;
  for (const std::string& e : r.errors) text += (text.empty() ? "" : "\n") + e;
  return text.empty() ? "not saved" : text;
}

// False when there is no kept bitmap.
bool frmPic::ReadPixels(PixelArray& pixels) { return dib && FreeImageToDib(dib, pixels, false); }

bool frmPic::PutPixels(const PixelArray& pixels) {
  int32_t rop = 0;
  const bool drawn = DibToPicture(Picture1, pixels, rop);
  Picture1.Refresh();
  return drawn;
}

void frmPic::PicCentre() {
  // Each visible bar goes to the middle of its range: Min 0 and Max 400 give 200. A hidden bar is
  // left alone.
  if (HScroll1.Visible()) HScroll1.SetValue((HScroll1.Max() + HScroll1.Min()) / 2);
  if (VScroll1.Visible()) VScroll1.SetValue((VScroll1.Max() + VScroll1.Min()) / 2);
}

void frmPic::PicTopLeft() {
  if (HScroll1.Visible()) HScroll1.SetValue(HScroll1.Min());
  if (VScroll1.Visible()) VScroll1.SetValue(VScroll1.Min());
  // A value that was already at its minimum raised no change.
  if (HScroll1.Visible()) Picture1.SetLeft(-HScroll1.Value());
  if (VScroll1.Visible()) Picture1.SetTop(-VScroll1.Value());
}

void frmPic::PicSet() { TakeDrawing(false); }

void frmPic::PicNew() { TakeDrawing(true); }

void frmPic::TakeDrawing(bool newPicture) {
  if (!WithFreeImage) return;
  // Without a bitmap the old size is -1 by -1, so any new picture counts as resized and is
  // centred.
  const int32_t oldW = dib ? static_cast<int32_t>(FreeImage_GetWidth(dib)) : -1;
  const int32_t oldH = dib ? static_cast<int32_t>(FreeImage_GetHeight(dib)) : -1;
  // The old copy is freed before the new one is made.
  FIBITMAP* old = dib_;
  dib_ = nullptr;
  FIBITMAP* taken = PictureRectToFreeImage(Picture1, old, 0, 0, 0, 0);
  if (newPicture) {
    // A new picture drops the legend areas of the old one; taking the same picture again keeps
    // them.
    ReplaceBitmap(taken);
  } else {
    dib_ = taken;
    if (dib) KeepLegendAreas();  // the legends drawn are part of the picture now
  }
  if (dib) Picture1.SetVisible(true);
  LayoutPicWindow(*this);
  // Only a change of size re-centres, so redrawing at the same size keeps the scroll position.
  if (dib && (static_cast<int32_t>(FreeImage_GetWidth(dib)) != oldW ||
              static_cast<int32_t>(FreeImage_GetHeight(dib)) != oldH))
    PicCentre();
}

void frmPic::ReplaceBitmap(FIBITMAP* bitmap) {
  // Installing the bitmap already held does not free it.
  if (dib_ && dib_ != bitmap) FreeImage_Unload(dib_);
  dib_ = bitmap;
  ClearLegendAreas();  // the legends drawn on the old picture are not on this one
}

void frmPic::SetBitmap(FIBITMAP* bitmap) {
  ReplaceBitmap(bitmap);
  // The window takes the bitmap and shows it at once.
  PicCls();
}

void frmPic::PicCls() {
  // Without FreeImage or a kept bitmap nothing is redrawn, and what has been drawn stays on
  // Picture1.
  if (!WithFreeImage || !dib) return;
  DropUnkeptLegendAreas();  // legends drawn since the picture was last kept go too
  ShowFreeImage(Picture1, dib);
  Picture1.SetVisible(true);
}

std::string frmPic::PicLoad(const std::string& file) {
  std::string error;
  // The old bitmap goes first, so a load that fails leaves no picture and the next step hides
  // Picture1.
  Try([&] { ReplaceBitmap(nullptr); });
  Try([&] {
    if (!file.empty() && WithFreeImage) {
      // The name as the window keeps it; the path layer finds the file
      // whatever its case.
      const PictureLoad loaded = LoadPictureFile(file);
      error = loaded.error;
      if (loaded.bitmap) {
        // A 24-bit copy replaces the loaded bitmap, which is freed. When no copy comes back, the
        // file is reported as not recognised.
        ReplaceBitmap(FreeImage_ConvertTo24Bits(loaded.bitmap));
        FreeImage_Unload(loaded.bitmap);
        if (!dib) error = PictureNotRecognisedText(file);
      }
    }
  });
  Try([&] {
    if (dib) {
      ShowFreeImage(Picture1, dib);
      Picture1.SetVisible(true);
    } else {
      Picture1.SetVisible(false);
    }
  });
  // Each step runs in its own Try, so the window is laid out even when loading failed.
  Try([&] { LayoutPicWindow(*this); });
  return error;
}

picture::SigLoadResult frmPic::SigLoadPic(const std::string& file) {
  // The signal raster is sized to the picture as it is now.
  return sig_.SigLoadPic(file, {PicWidth(), PicHeight()});
}

void frmPic::putWaypoint() {
  const auto& s = CurrentPictureFormsSeams();
  if (s.putWaypoint) s.putWaypoint(*this);
}

void frmPic::Form_Load() {
  TranslateForm(*this);
  SetScaleMode(forms::vbPixels);
  // Each load starts with an empty signal raster.
  sig_ = picture::SigRaster();
  // One icon and one name label per unit (the design element 0 exists).
  Try([&] {
    // The Exists checks let a later load skip elements that are already there.
    for (int32_t k = 1; k <= gUnits.UBound(); ++k) {
      if (!Image1.Exists(k)) Image1.Load(k);
      if (!Label4.Exists(k)) Label4.Load(k);
    }
  });
  const auto& s = CurrentPictureFormsSeams();
  // New windows open maximised when the last picture window was maximised.
  if (s.childState && s.childState() == forms::vbMaximized) SetWindowState(forms::vbMaximized);
  WithFreeImage = FreeImageAvailable();
  // Picture1 stays hidden until a picture is loaded or drawn.
  Picture1.SetVisible(false);
  LayoutPicWindow(*this);
}

void frmPic::Form_Activate() {
  // While a task runs, activation leaves the read-out and status alone.
  if (gBusy != 0) return;
  const auto& s = CurrentPictureFormsSeams();
  Try([&] {
    std::string caption = s.readoutCaption ? s.readoutCaption() : std::string();
    // Any old signal part (" S=...") is cut off before the current one is added.
    const size_t cut = caption.find(" S=");
    if (cut != std::string::npos) caption.erase(cut);
    // The signal under the keyboard cursor is shown only while the cursor is shown and there is no
    // selection.
    if (Line1.Visible() && !Shape2.Visible()) {
      const std::string sig = CurSig(Round(Line1.X1()), Round(Line2.Y1()));
      if (!sig.empty()) caption += " S=" + sig;
    }
    if (s.setReadoutCaption) s.setReadoutCaption(caption);
  });
  Try([&] { SetStatus(Source); });
}

void frmPic::Form_Resize() {
  LayoutPicWindow(*this);
  // A minimised state is not passed on, so new windows never open minimised.
  if (WindowState() != forms::vbMinimized) {
    const auto& s = CurrentPictureFormsSeams();
    if (s.setChildState) s.setChildState(static_cast<int16_t>(WindowState()));
  }
}

void frmPic::Form_QueryUnload(int& Cancel, int UnloadMode) {
  // Only the close box (0) and code (1) are checked here; other modes leave the clean-up to
  // Form_Unload.
  if (UnloadMode != forms::vbFormControlMenu && UnloadMode != forms::vbFormCode) return;
  if (gBusy > 0) {
    // Closing while a task runs stops the task and keeps the window open; a second close then goes
    // through.
    gBusy = 0;
    Cancel = 1;
    return;
  }
  if (gPic == this) gPic = nullptr;
}

void frmPic::Form_Unload(int& Cancel) {
  if (gPic == this) gPic = nullptr;
  // dib_ is set to null after it is freed, so the destructor does not free it a second time.
  if (dib_) FreeImage_Unload(dib_);
  dib_ = nullptr;
}

// The bar's value is how far Picture1 has moved out to the left or top: a value of 120 puts its
// edge at -120.
void frmPic::HScroll1_Change() { Picture1.SetLeft(-HScroll1.Value()); }
void frmPic::VScroll1_Change() { Picture1.SetTop(-VScroll1.Value()); }

void frmPic::Picture2_MouseDown(int Button, int Shift, double X, double Y) {
  mGripX = static_cast<float>(X);
  mGripY = static_cast<float>(Y);
}

void frmPic::Picture2_MouseUp(int Button, int Shift, double X, double Y) {
  if (WindowState() != forms::vbNormal) return;
  // The box draws in pixels; the window is sized in twips.
  const double dx = (X - mGripX) * forms::Screen::TwipsPerPixelX();
  const double dy = (Y - mGripY) * forms::Screen::TwipsPerPixelY();
  // Only a normal window resizes. A 10-pixel drag at 15 twips per pixel makes it 150 twips larger.
  if (dx != 0) SetWidth(Width() + dx);
  if (dy != 0) SetHeight(Height() + dy);
}

// --- Unit icons and labels ---------------------------------------------------

void frmPic::Image1_MouseDown(int Index, int Button, int Shift, double X, double Y) {
  if (!Image1.Exists(Index) || !Label4.Exists(Index)) return;
  // Turns icon-relative coordinates into label-relative ones, so the seam sees the press as one on
  // the label. With the icon's left at 100, the label's left at 120 and X at 5, it passes -15.
  Label4_MouseDown(Index, Button, Shift, X + Image1[Index].Left() - Label4[Index].Left(),
                   Y + Image1[Index].Top() - Label4[Index].Top());
}

void frmPic::Image1_DblClick(int Index) { Label4_DblClick(Index); }

void frmPic::Label4_MouseDown(int Index, int Button, int Shift, double X, double Y) {
  const auto& s = CurrentPictureFormsSeams();
  if (s.unitLabelDown) s.unitLabelDown(*this, static_cast<int16_t>(Index), Button, Shift, X, Y);
}

void frmPic::Label4_DblClick(int Index) {
  const auto& s = CurrentPictureFormsSeams();
  if (s.unitLabelDblClick) s.unitLabelDblClick(*this, static_cast<int16_t>(Index));
}

void frmPic::Label1_Click() { Label1.SetVisible(false); }

// --- Keys --------------------------------------------------------------------

void frmPic::Form_KeyDown(int& KeyCode, int Shift) {
  const auto& s = CurrentPictureFormsSeams();
  // Every key goes through ActivateMapWindow first.
  Try([&] { ActivateMapWindow(static_cast<int16_t>(KeyCode), static_cast<int16_t>(Shift)); });
  const int key = KeyCode;
  const bool editing = s.objectEditing && s.objectEditing();
  // Return adds a vertex while objects are being edited, and handling then goes on.
  if (key == forms::vbKeyReturn && editing) Try([&] { putWaypoint(); });
  if (key == forms::vbKeyEscape) {
    // Escape stops a running task first and clears the overlays only when no task runs. The return
    // skips the stereo step.
    if (gBusy > 0) gBusy = 0;
    else if (s.clearMapOverlays) Try([&] { s.clearMapOverlays(); });
    return;
  }
  if (key >= forms::vbKeyLeft && key <= forms::vbKeyDown) {
    Try([&] {
      // A 3-D picture moves the cursor by one elevation-grid column or row. With lon1 0, lon2 10,
      // UBound1 100 and gCursorX 50, Right gives 0 + 51 / 100 * 10 = 5.1.
      if (Pictype == 3) {
        if (key == forms::vbKeyLeft || key == forms::vbKeyRight) {
          const int32_t ub = gElevGrid.UBound1();
          // An empty grid would divide by zero.
          if (ub <= 0) return;
          const double step = key == forms::vbKeyLeft ? -1 : 1;
          const float lon = static_cast<float>(gMapCorners.lon1 + (gCursorX + step) / ub * (gMapCorners.lon2 - gMapCorners.lon1));
          ShowCursorInfo(lon, gCursorLat, false);
        } else {
          const int32_t ub = gElevGrid.UBound2();
          if (ub <= 0) return;
          const double step = key == forms::vbKeyUp ? 1 : -1;
          // Row 0 lies at lat3, so Up adds a row.
          const float lat = static_cast<float>(gMapCorners.lat3 + (gCursorY + step) / ub * (gMapCorners.lat2 - gMapCorners.lat3));
          ShowCursorInfo(gCursorLon, lat, false);
        }
        return;
      }
      // Other pictures move one pixel from the keyboard cursor. Up lowers y because pixel rows
      // grow downward, and the read-out scrolls the pictures there.
      float x = static_cast<float>(Line1.X1()), y = static_cast<float>(Line2.Y1());
      if (key == forms::vbKeyLeft) x -= 1;
      if (key == forms::vbKeyRight) x += 1;
      if (key == forms::vbKeyUp) y -= 1;
      if (key == forms::vbKeyDown) y += 1;
      float lon = 0, lat = 0;
      if (picture::PicXYToLonLat(Geo(), PicWidth(), PicHeight(), x, y, lon, lat)) ShowCursorInfo(lon, lat, true);
    });
  }
  // The stereo cursor goes to the keyboard cursor; the keypad's + and -
  // change its depth where it stands (a relative move by nothing).
  auto stereo = [&](float depth, bool relative) {
    if (s.placeStereoCursor) {
      const float x = relative ? 0 : static_cast<float>(Line1.X1());
      const float y = relative ? 0 : static_cast<float>(Line2.Y1());
      s.placeStereoCursor(*this, x, y, depth, relative);
    } else {
      for (int i = 0; i < 4; ++i) Shape1[i].SetVisible(false);
    }
  };
  // The keypad's + and - always change the depth. During a task, Space and S toggle pause and slow
  // mode. Otherwise any key, the arrows included, moves the stereo cursor to the keyboard cursor.
  if (key == forms::vbKeyAdd) {
    Try([&] { stereo(1, true); });
  } else if (key == forms::vbKeySubtract) {
    Try([&] { stereo(-1, true); });
  } else if (gBusy != 0) {
    if (key == forms::vbKeySpace) {
      gPauseMode = !gPauseMode;
      Try([] { BusyCheckpoint(true); });
    } else if (key == 'S') {
      gSlowMode = !gSlowMode;
      Try([] { BusyCheckpoint(true); });
    }
  } else {
    Try([&] { stereo(0, false); });
  }
}

// --- Mouse -------------------------------------------------------------------

void frmPic::Picture1_MouseDown(int Button, int Shift, double X, double Y) {
  const auto& s = CurrentPictureFormsSeams();
  inFocus = true;
  // Ctrl alone only sets the size-all pointer; the panning happens in Picture1_MouseMove.
  if (Shift == 2) {
    forms::Screen::SetMousePointer(15);
    return;
  }
  float lon = 0, lat = 0;
  const bool geo = picture::PicXYToLonLat(Geo(), PicWidth(), PicHeight(), static_cast<float>(X),
                                          static_cast<float>(Y), lon, lat);
  // A press off the map (no position) skips selection and read-out, and only the stereo step runs.
  if (geo) {
    bool done = false;
    Try([&] {
      // Shift plus the left button with one selected unit anchors the selection at that unit and
      // stretches it to the press. A unit at (40, 60) and a press at (200, 100) give a box 160 by
      // 40.
      if (Shift != 1 || Button != 1 || !s.soleSelectedUnit || !s.unitPosition) return;
      const int32_t unit = s.soleSelectedUnit();
      float ulon = 0, ulat = 0, ux = 0, uy = 0;
      if (unit < 1 || !s.unitPosition(unit, ulon, ulat)) return;
      if (!picture::LonLatToPicXY(Geo(), PicWidth(), PicHeight(), ulon, ulat, ux, uy)) return;
      mSelX0 = Round(ux);
      mSelY0 = Round(uy);
      Shape2.SetVisible(true);
      Picture1_MouseMove(1, 0, X, Y);
      done = true;
    });
    if (done) return;
    // A right press on a shown selection works on maps and zooms only. Shift stretches the
    // selection, and a press inside it offers a zoom picture. Outside it the selection stays.
    if (Button == 2 && Shape2.Visible()) {
      if (Pictype != 1 && Pictype != 2) return;
      if (Shift == 1) {
        Picture1_MouseMove(1, 0, X, Y);
        return;
      }
      const double l = Shape2.Left(), t = Shape2.Top();
      const bool inside = X >= l && X <= l + Shape2.Width() && Y >= t && Y <= t + Shape2.Height();
      if (!inside) return;
      if (MsgBoxU(Translate("Creëer een \"zoom\" afbeelding van de selektie"), vbYesNo) != vbYes) return;
      Try([&] { MakeZoomPicture(); });
    }
    // Any other press clears the selection and anchors a new one at the press, both corners equal.
    Shape2.SetVisible(false);
    Line3.SetVisible(false);
    Line5.SetVisible(false);
    Try([] { SetStatus(""); });
    mSelX0 = mSelX1 = Round(X);
    mSelY0 = mSelY1 = Round(Y);
    Try([&] { ShowCursorInfo(lon, lat, false); });
    if (s.objectEditing && s.objectEditing()) Try([&] { putWaypoint(); });
  }
  if (gBusy == 0) {
    Try([&] {
      if (s.placeStereoCursor) s.placeStereoCursor(*this, static_cast<float>(X), static_cast<float>(Y), 0, false);
      else
        for (int i = 0; i < 4; ++i) Shape1[i].SetVisible(false);
    });
  }
  // Button and shift packed: a plain left press is 10 and Shift with the right button is 21.
  // Picture1_DblClick requires 10.
  mLastDown = static_cast<int16_t>(Button * 10 + Shift);
}

// W and H are pixel sizes. D is the great-circle distance on a sphere of radius 6367 km, with the
// bearing from corner 0 to corner 1 built from colatitudes. From (0, 0) to latitude 1 at the same
// longitude, D=111.125km with cos Az 1 and sin Az 0.
std::string SelectionText(frmPic& w) {
  const int32_t dx = w.mSelX1 - w.mSelX0, dy = w.mSelY1 - w.mSelY0;
  std::string text = Translate(" Selektie W=") + std::to_string(std::abs(dx)) + " H=" + std::to_string(std::abs(dy));
  float lonA, latA, lonB, latB;
  const picture::PicGeo g = w.Geo();
  if (!picture::PicXYToLonLat(g, w.PicWidth(), w.PicHeight(), static_cast<float>(w.mSelX0),
                              static_cast<float>(w.mSelY0), lonA, latA) ||
      !picture::PicXYToLonLat(g, w.PicWidth(), w.PicHeight(), static_cast<float>(w.mSelX1),
                              static_cast<float>(w.mSelY1), lonB, latB))
    return text;
  const double k = kDegToRad, R = 6367.0;
  const double sLat = std::sin(k * (latA - latB) / 2), sLon = std::sin(k * (lonA - lonB) / 2);
  const double h = sLat * sLat + std::cos(k * latA) * std::cos(k * latB) * sLon * sLon;
  const double d = 2 * ArcSin(std::sqrt(h));
  // Equal corners (d = 0) would divide by sin(d), so only W and H are returned.
  if (!(d > 0)) return text;
  const double cA = k * (90 - latA), cB = k * (90 - latB);
  const double cosAz = (std::cos(cB) - std::cos(cA) * std::cos(d)) / std::sin(cA) / std::sin(d);
  const double sinAz = std::sin(cB) / std::sin(d) * std::sin(k * (lonB - lonA));
  text += " D=" + vb::Format(d * R, "0.000km") + " Az=" + vb::Format(AngleDeg(cosAz, sinAz), "0.0") + gDegText;
  return text;
}

void frmPic::Picture1_MouseMove(int Button, int Shift, double X, double Y) {
  const auto& s = CurrentPictureFormsSeams();
  // Ctrl with a button held pans. The first move only records the start, and later moves scroll
  // each bar by start minus current position.
  if (Shift == 2 && Button != 0) {
    if (!mPanning) {
      mPanStartX = static_cast<float>(X);
      mPanStartY = static_cast<float>(Y);
      mPanning = true;
      forms::Screen::SetMousePointer(15);
      return;
    }
    auto pan = [](forms::ScrollBar& bar, double delta) {
      if (!bar.Visible()) return;
      const int v = bar.Value() + Round(delta);
      // A move that would leave the bar's range is dropped, not clamped.
      if (v >= bar.Min() && v <= bar.Max()) bar.SetValue(v);
    };
    Try([&] { pan(HScroll1, mPanStartX - X); });
    Try([&] { pan(VScroll1, mPanStartY - Y); });
    return;
  }
  // Leaving a pan restores the pointer.
  if (forms::Screen::MousePointer() == 15) forms::Screen::SetMousePointer(0);
  mPanning = false;
  const bool editing = s.objectEditing && s.objectEditing();
  // Dragging is allowed unless objects are being edited with the editor window shown.
  mDragAllowed = !editing || (s.objectEditorMinimised && s.objectEditorMinimised());
  // A selection is drawn only while a button is held after a press in this window, on picture
  // types below 3, when no task runs.
  if (Button != 0 && inFocus && Pictype < 3 && gBusy == 0 && mDragAllowed) {
    Try([&] {
      // The corner is clamped to the picture, so X = -7 gives 0.
      mSelX1 = std::max(0, std::min(PicWidth(), Round(X)));
      mSelY1 = std::max(0, std::min(PicHeight(), Round(Y)));
      const int32_t dx = mSelX1 - mSelX0, dy = mSelY1 - mSelY0;
      // Movement within 3 pixels across and 5 down counts as a click and removes the selection.
      if (std::abs(dx) <= 3 && std::abs(dy) <= 5) {
        mSelText.clear();
        Shape2.SetVisible(false);
        Line3.SetVisible(false);
        Line5.SetVisible(false);
        return;
      }
      // The box starts at the smaller corner: anchor (100, 80) and pointer (60, 120) give left 60,
      // top 80, 40 by 40.
      Shape2.Move(dx > 0 ? mSelX0 : mSelX1, dy > 0 ? mSelY0 : mSelY1, std::abs(dx), std::abs(dy));
      Line3.SetEnds(mSelX0, mSelY0, mSelX1, mSelY1);
      Line5.SetEnds(mSelX0, mSelY0, mSelX1, mSelY1);
      Shape2.SetVisible(true);
      Line3.SetVisible(true);
      Line5.SetVisible(true);
      mSelText = SelectionText(*this);
    });
  }
  std::string text;
  Try([&] {
    // The read-out is on when no seam says otherwise.
    const bool readout = !s.mouseCoordinates || s.mouseCoordinates();
    float lon = 0, lat = 0;
    if (!readout || !picture::PicXYToLonLat(Geo(), PicWidth(), PicHeight(), static_cast<float>(X),
                                            static_cast<float>(Y), lon, lat))
      return;
    // Nothing is rebuilt while the position is unchanged; then only the selection text, if any, is
    // shown.
    if (lon == mLastLon && lat == mLastLat) return;
    if (gCursorLabel & kCursorLabelLatLon) text += FormatLatDms(lat) + " " + FormatLonDms(lon);
    if (gCursorLabel & kCursorLabelGridRef) text += "  " + FormatLocator(lon, lat);
    // Y counts from the bottom row: with PicHeight 500, Y = 0 shows as 499.
    if (gCursorLabel & kCursorLabelXY) text += "  X=" + std::to_string(Round(X)) + " Y=" + std::to_string(PicHeight() - 1 - Round(Y));
    if (gCursorLabel & kCursorLabelElevation) {
      float gx = 0, gy = 0, h = 0;
      uint8_t cls = 0;
      // The height is added only when ElevationAt finds one.
      if (ElevationAt(lon, lat, gx, gy, h, false, cls)) text += " " + vb::CStrSingle(h) + "m";
    }
    mLastLon = lon;
    mLastLat = lat;
  });
  if (Shape2.Visible()) text += mSelText;
  // An empty text leaves the status line as it was.
  if (!text.empty()) SetStatus(text);
}

void frmPic::Picture1_MouseUp(int Button, int Shift, double X, double Y) {
  // Releasing ends a pan, so the next Ctrl drag records a new start.
  mPanning = false;
  if (forms::Screen::MousePointer() == 15) forms::Screen::SetMousePointer(0);
}

void frmPic::Picture1_DblClick() {
  const auto& s = CurrentPictureFormsSeams();
  // Only a plain left double click opens the map dialog, at the last cursor position.
  if (mLastDown != 10) return;
  if (s.objectEditing && s.objectEditing()) return;
  if (s.showMapDialogAt) s.showMapDialogAt(gCursorLon, gCursorLat);
}

void frmPic::MakeZoomPicture() {
  const auto& s = CurrentPictureFormsSeams();
  int32_t left = Round(Shape2.Left()), top = Round(Shape2.Top());
  int32_t w = Round(Shape2.Width()), h = Round(Shape2.Height());
  // An empty selection makes no zoom.
  if (w < 1 || h < 1) return;
  frmPic* z = OpenPicWindow("", 2, false);
  if (!z) return;
  int32_t mainW = forms::Screen::Width() / forms::Screen::TwipsPerPixelX();
  int32_t mainH = forms::Screen::Height() / forms::Screen::TwipsPerPixelY();
  if (s.mainInnerSize) s.mainInnerSize(mainW, mainH);
  // The zoom window is at most 99% of the main window's inner size and no larger than this
  // picture.
  const int32_t newH = Round(std::min(0.99 * mainH, static_cast<double>(PicHeight())));
  const int32_t newW = Round(std::min(0.99 * mainW, static_cast<double>(PicWidth())));
  if (newW < 1 || newH < 1) return;
  const double cx = left + w / 2.0, cy = top + h / 2.0;
  // The copied area is widened or heightened about its centre to the target's shape. A 100 by 200
  // selection for a 400 by 300 target has 2 > 0.75, so w becomes 400 * 200 / 300 = 267 and left
  // moves out by 133.5 from the centre.
  if (static_cast<double>(h) / w > static_cast<double>(newH) / newW) {
    w = Round(newW * (static_cast<double>(h) / newH));
    left = Round(cx - w / 2.0);
  } else {
    h = Round(newH * (static_cast<double>(w) / newW));
    top = Round(cy - h / 2.0);
  }
  z->Picture1.SetWidth(newW);
  z->Picture1.SetHeight(newH);
  StretchCopy(Picture1, z->Picture1, left, top, w, h, 0, 0, newW, newH, 0xCC0020);
  z->Picture1.SetVisible(true);
  RefreshPicture(z->Picture1);
  LayoutPicWindow(*z);
  picture::PicGeo g;
  g.Pictype = 2;
  // The zoom's corners are the positions of the copied area's corner pixels, in the order
  // top-left, top-right, bottom-right, bottom-left.
  const float xs[4] = {static_cast<float>(left), static_cast<float>(left + w - 1), static_cast<float>(left + w - 1),
                       static_cast<float>(left)};
  const float ys[4] = {static_cast<float>(top), static_cast<float>(top), static_cast<float>(top + h - 1),
                       static_cast<float>(top + h - 1)};
  for (int i = 0; i < 4; ++i) picture::PicXYToLonLat(Geo(), PicWidth(), PicHeight(), xs[i], ys[i], g.lon[i], g.lat[i]);
  z->SetGeo(g);
  // The new window's Source names this window's file.
  z->Source = Translate("Zoom van ") + FileNameOf(filename);
}
