// The 3-D views on picture windows (see view3dwindow.h).
#include "imagery/forms/view3dwindow.h"

#include <string>

#include "core/calcbind.h"
#include "core/forms/pictures.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/pixels.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/forms.h"
#include "imagery/render3d.h"
#include "imagery/stereo.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/passover.h"
#include "render/forms/mapdraw.h"
#include "terrain/grid.h"

namespace {

// Runs each form and render step through ksv::PassOver under the label "3-D view"; only the pixel
// read at the source check uses its result, where a false return counts as an invalid source.
template <class F>
bool Skip(F&& f) {
  return ksv::PassOver("3-D view", f);
}

// New 3-D pictures of this run, for their names.
int16_t g3DPictureCount = 0;

// Gives a new 3-D picture the geo-reference of the current map by copying all four corner pairs
// from gMapCorners.
void CopyMapCorners(frmPic& w) {
  const MapCorners& c = gMapCorners;
  w.lon1 = c.lon1, w.lon2 = c.lon2, w.lon3 = c.lon3, w.lon4 = c.lon4;
  w.lat1 = c.lat1, w.lat2 = c.lat2, w.lat3 = c.lat3, w.lat4 = c.lat4;
}

}  // namespace

namespace imagery {

// Packs the view fields stored on a window into a Picture3DView so Restore3DParams can work from a
// plain value instead of the form.
Picture3DView Picture3DViewOf(const frmPic& w) {
  Picture3DView v;
  v.pictype = w.Pictype;
  v.lon1 = w.lon1, v.lat1 = w.lat1, v.lon2 = w.lon2, v.lat4 = w.lat4;
  v.amplx = w.amplx, v.phi = w.phi, v.theta = w.theta, v.disto = w.disto;
  v.aper = w.aper, v.size = w.size, v.ofx = w.ofx, v.ofy = w.ofy;
  v.w3 = w.w3, v.h3 = w.h3, v.q3 = w.q3, v.hmoy = w.hmoy;
  return v;
}

// Saves the current global 3-D parameters on the window, together with the elevation grid's bounds
// that the caller passes as w3 and h3.
void Store3DView(frmPic& w, float w3, float h3) {
  w.amplx = g3DAmplx, w.phi = g3DPhi, w.theta = g3DTheta, w.disto = g3DDisto;
  w.aper = g3DAper, w.size = g3DSize, w.ofx = g3DOfx, w.ofy = g3DOfy;
  w.w3 = w3, w.h3 = h3, w.q3 = g3DHeightScale, w.hmoy = g3DHmoy;
}

}  // namespace imagery

bool Restore3DParams(const frmPic& window, float lon, float lat, float height, float& x, float& y) {
  return Restore3DParams(imagery::Picture3DViewOf(window), lon, lat, height, x, y);
}

// Renders the 3-D view of the current picture gPic, either into a new window (g3DFromPic) or into
// the active child window.
void Draw3DPicture() {
  forms::FormRef<frmPic> source(gPic);
  frmPic* w = nullptr;
  if (g3DFromPic) {
    Skip([&] { w = OpenPicWindow("", 0, false); });
    if (!w) return;
    ++g3DPictureCount;
    w->Source = imagery::k3DPictureSource;
    // Builds a name from the stem, the run counter and the PicExt setting; with the counter at 2
    // and no setting this is the stem followed by "2.bmp".
    w->filename = std::string(imagery::k3DPictureStem) + std::to_string(g3DPictureCount) + "." +
                  GetSettingValue("PicExt", "bmp");
    SetCaptionU(static_cast<forms::Form*>(w), FileNameOf(w->filename));
  } else {
    w = AsPicture(ActiveChildWindow());
    if (!w) return;
  }
  // Both windows are held as FormRef and re-read with get() after every step that can run events,
  // because either window may be closed meanwhile.
  forms::FormRef<frmPic> target(w);
  gBusy = -1;
  Skip([&] {
    w->Pictype = 3;
    w->Picture1.SetWidth(g3DPicWidth);
    w->Picture1.SetHeight(g3DPicHeight);
    LayoutPicWindow(*w);
  });
  gBusy = 0;
  BeginTask(kTaskDraw3D);
  const int32_t w3 = gElevGrid.UBound1(), h3 = gElevGrid.UBound2();
  g3DSize = gMap.sizeKm;
  g3DHmoy = gMap.hmoy;
  // The window is re-checked here because the preceding work can run events; if it was closed, the
  // task is ended and nothing is drawn.
  Set3DParams(1);
  if (!(w = target.get())) {
    EndTask();
    return;
  }
  Skip([&] {
    w->PicLoad("");
    w->Picture1.SetWidth(g3DPicWidth);
    w->Picture1.SetHeight(g3DPicHeight);
    w->Picture1.SetVisible(true);
    LayoutPicWindow(*w);
    forms::PictureBox& box = w->Picture1;
    box.SetDrawMode(forms::vbCopyPen);
    box.SetDrawWidth(1);
    box.SetForeColor(0);
    box.SetFillStyle(forms::vbFSSolid);
    box.SetFillColor(0x808080);
    // Paints the whole picture grey, 0x808080, before rendering starts.
    w->FillBox(0, 0, g3DPicWidth - 1, g3DPicHeight - 1, 0x808080, true);
    box.Refresh();
  });
  DoEvents();
  if ((w = target.get())) {
    CopyMapCorners(*w);
    imagery::Store3DView(*w, static_cast<float>(w3), static_cast<float>(h3));
  }
  PixelArray pixels;
  frmPic* src = source.get();
  // A closed target or source, a failed or passed-over pixel read, or an empty pixel array all set
  // gBusy to -1, which routes to the invalid-source message below.
  if (!w || !src || !Skip([&] {
        if (!src->ReadPixels(pixels)) pixels = PixelArray();
      }) || pixels.Empty()) {
    gBusy = -1;
  } else {
    imagery::Render3DInputs in;
    in.grid = &gElevGrid;
    in.source = &pixels;
    in.view = imagery::Saved3DParams();
    in.sizeKm = gMap.sizeKm;
    in.meanElevation = gMap.hmoy;
    in.noData = gNoDataElev;
    in.progress = [](int64_t done) { SetProgress(static_cast<float>(done)); };
    // Rendering goes on only while gBusy stays non-zero (a stop sets it to 0) and the target
    // window is still open.
    in.keepGoing = [&target] {
      DoEvents();
      return gBusy != 0 && target.get() != nullptr;
    };
    imagery::Render3DOutcome r;
    Skip([&] { r = imagery::Run(in, *w); });
    if (r.badSource) gBusy = -1;
    if (r.ok && (w = target.get())) {
      Skip([&] {
        w->Picture1.Refresh();
        RefreshPicture(w->Picture1);
      });
    }
  }
  // gBusy is set to kBusyMark before EndTask, and the status text is shown only after the task has
  // ended.
  if (gBusy == -1) {
    const std::string text = Translate("Ongeldige 2D bronafbeelding");
    gBusy = kBusyMark;
    EndTask();
    SetStatus(text);
    return;
  }
  EndTask();
}

// Makes a new type-1 picture from the current map picture by running ksvcalc::top3d over the
// elevation grid and the source pixels.
void DrawStereoView() {
  if (!EnsureMapPicture()) return;
  forms::FormRef<frmPic> source(gPic);
  frmPic* w = nullptr;
  Skip([&] { w = OpenPicWindow("", 1, false); });
  if (!w) return;
  forms::FormRef<frmPic> target(w);
  DoEvents();
  BeginTask(kTaskDrawStereo);
  Skip([&] {
    frmPic* src = source.get();
    frmPic* dst = target.get();
    if (!src || !dst) return;
    dst->lon1 = src->lon1, dst->lon2 = src->lon2, dst->lon3 = src->lon3, dst->lon4 = src->lon4;
    dst->lat1 = src->lat1, dst->lat2 = src->lat2, dst->lat3 = src->lat3, dst->lat4 = src->lat4;
    dst->Pictype = 1;
    dst->Source = imagery::StereoPictureSource();
    dst->Picture1.SetDrawMode(forms::vbCopyPen);
    // The new window becomes gPic before its pixels are drawn.
    gPic = dst;
    const int32_t width = src->PicWidth(), height = src->PicHeight();
    dst->Picture1.SetWidth(width);
    dst->Picture1.SetHeight(height);
    dst->Picture1.SetVisible(true);
    LayoutPicWindow(*dst);
    PixelArray in, out;
    if (!src->ReadPixels(in) || !AllocPixelArray(out, in.Width(), in.Height())) {
      SetStatus(Translate("Ongeldige 2D bronafbeelding"));
      return;
    }
    KsvGrid16 grid = AsKsvGrid(gElevGrid);
    // Row(1) serves as the base of each pixel buffer, which is passed to the calculation library
    // as 32-bit values.
    KsvPixels32 a{reinterpret_cast<int32_t*>(in.Row(1)), in.Width(), in.Height()};
    KsvPixels32 b{reinterpret_cast<int32_t*>(out.Row(1)), out.Width(), out.Height()};
    ksvcalc::top3d(&grid, &a, &b, imagery::StereoHeightScale(gMap.minx, gMap.maxx), gMap.minx);
    // top3d can take long, so the target is fetched again before the result is written into it.
    if (!(dst = target.get())) return;
    dst->WritePixels(out);
    dst->Picture1.Refresh();
    if (gBusy > 0) RefreshPicture(dst->Picture1);
    dst->PicIsNew = true;
  });
  EndTask();
}

void PlaceStereoCursor(frmPic& w, float x, float y, float step, bool relative) {
  Skip([&] {
    if (!IsStereoPicture(w)) {
      for (int i = 0; i < 4; ++i) w.Shape1[i].SetVisible(false);
      return;
    }
    const imagery::StereoMarkers m = imagery::MoveStereoCursor(imagery::gStereoCursor, x, y, step, relative);
    // Red and cyan 9-pixel squares, each in an 11-pixel frame of the other colour.
    constexpr int32_t kRed = 0x0000FF, kCyan = 0xFFFF00;
    constexpr int32_t colour[4] = {kRed, kCyan, kCyan, kRed};
    for (int i = 0; i < 4; ++i) {
      forms::Shape& s = w.Shape1[i];
      // Indexes 0 and 1 are the 9-pixel squares and 2 and 3 the 11-pixel frames, so square i pairs
      // with frame i + 2.
      const int side = i < 2 ? 9 : 11;
      s.SetShape(0);
      s.SetBorderColor(colour[i]);
      s.Move(m.left[i], m.top[i], side, side);
      s.SetVisible(true);
    }
  });
}
