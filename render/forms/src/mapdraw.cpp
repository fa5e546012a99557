/*
 * Draws the elevation map into a picture window, and finds or offers a window that shows the
 * current map. DrawMapPicture opens a window when needed and runs DrawInto under PassOver.
 * DrawInto hides the overlays, renders or creates the bitmap, copies the gMap and gMapCorners
 * settings onto the window, then draws object files, cities and the legend through the hooks in
 * gSeams. A FormRef re-reads the window after each step that can pump events, so a window closed
 * mid-draw ends the drawing. ShowsCurrentMap and EnsureMapPicture let other operations find a
 * window matching the current map and set gPic to it.
 */
#include "render/forms/mapdraw.h"

#include <FreeImage.h>

#include <cmath>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "core/forms/pictures.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/picfiles.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/forms.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/paths.h"
#include "render/forms/objectoverlays.h"
#include "render/legend.h"
#include "render/mapdraw.h"
#include "render/palette.h"
#include "terrain/grid.h"
#include "platform/passover.h"

// While set, DrawMapPicture ignores the window it is given and opens a new one, and DrawInto
// centres the picture; it is set when DrawMapPicture opens its own window.
bool gPicBuilding = false;

namespace {
// Hooks installed by SetMapDrawingSeams; an empty member is simply not called.
MapDrawingSeams gSeams;

// One statement whose failure is passed over, never silently.
template <typename F>
bool Skip(F&& f) {
  return ksv::PassOver("map drawing", f);
}

// The drawing proper; returns at the first failure. window stays alive
// through the event pumps as long as wref does.
void DrawInto(forms::FormRef<frmPic> wref) {
  // wref.get() gives null once the window has closed, which ends the drawing quietly.
  frmPic* w = wref.get();
  if (!w) return;
  // The picture stays disabled while drawing; DrawMapPicture re-enables it whenever the window
  // survives.
  w->Picture1.SetEnabled(false);
  w->Line1.SetVisible(false);
  w->Line2.SetVisible(false);
  w->Line3.SetVisible(false);
  w->Line5.SetVisible(false);
  w->Shape2.SetVisible(false);
  w->PicLoad("");
  w->Picture1.SetDrawMode(forms::vbCopyPen);
  w->Picture1.SetDrawStyle(forms::vbSolid);
  w->Picture1.SetFillStyle(forms::vbFSSolid);
  LayoutPicWindow(*w);
  BeginTask(1);
  // BeginTask, LayoutPicWindow and DoEvents may let events run, so w is re-read after them.
  if (!(w = wref.get())) return;
  w->DimSig(0, 0, 0);
  DoEvents();
  ClearMapOverlays();
  if (!(w = wref.get())) return;

  const int32_t nx = gElevGrid.nx(), ny = gElevGrid.ny();
  // Mapmode 6 gets only a new nx by ny bitmap and no rendering.
  if (gMap.Mapmode == 6) {
    w->SetBitmap(NewBitmap24(nx, ny));
  } else {
    const std::string bmp = TempFileName("bmp");
    // The map is rendered to a temporary bmp file, which is loaded and then removed.
    const render::MapRender r = render::RenderMapBitmap(bmp);
    if (!(w = wref.get())) return;
    // The throw is caught by Skip in DrawMapPicture, which makes ranToEnd false.
    if (r == render::MapRender::Failed) throw std::runtime_error("the map could not be rendered");
    if (r == render::MapRender::Drawn) {
      w->PicLoad(bmp);
      paths::RemoveFile(paths::ResolvePath(bmp));
    } else {
      // Any other outcome zeroes gBusy, which skips every overlay below and makes DrawMapPicture
      // report nothing drawn.
      gBusy = 0;
    }
  }
  LayoutPicWindow(*w);
  if (gPicBuilding) w->PicCentre();

  // ShowsCurrentMap later compares lon1, lon3, lat1 and lat3 with gMapCorners, so these values let
  // the window be found again.
  w->lon1 = gMapCorners.lon1;
  w->lon2 = gMapCorners.lon2;
  w->lon3 = gMapCorners.lon3;
  w->lon4 = gMapCorners.lon4;
  w->lat1 = gMapCorners.lat1;
  w->lat2 = gMapCorners.lat2;
  w->lat3 = gMapCorners.lat3;
  w->lat4 = gMapCorners.lat4;
  w->Pictype = 1;
  w->Source = gMapFile;
  w->Mapmode = gMap.Mapmode;
  w->minx = gMap.minx;
  w->maxx = gMap.maxx;
  w->light = gMap.light;
  w->con = gMap.con;
  w->bri = gMap.bri;
  w->c1 = gMap.c1;
  w->adjust = gMap.adjust;
  w->city = static_cast<uint8_t>(gMapCorners.city);
  w->hmin = gMap.hmin;
  w->hmax = gMap.hmax;
  w->hmoy = gMap.hmoy;
  w->PicIsNew = true;

  const bool legend = gMap.Mapmode == 5 && gStratLegend > 0;
  // Nothing more is done when the task was stopped or when no objects, cities or legend are
  // wanted.
  if (gBusy == 0 || !(gDrawObject || gMapCorners.city != 0 || legend)) return;
  if (gDrawObject) {
    // Each object pass goes through the hook, then progress is pinned at 99 of 100 before the
    // label files.
    for (const render::ObjectPass& pass : render::MapObjectPasses()) {
      if (!(w = wref.get())) return;
      if (gSeams.drawObjects) gSeams.drawObjects(*w, pass.pattern, pass.mode, false);
    }
    gProgressMax = 100;
    SetProgress(99);
    if (!(w = wref.get())) return;
    if (gSeams.drawObjects) gSeams.drawObjects(*w, render::kLabelFilePattern, 0, false);
  }
  // Each later step rechecks both gBusy and the window, so a stop or a close between steps ends
  // the drawing.
  if (gBusy == 0 || !(w = wref.get())) return;
  if (gMapCorners.city != 0 && gSeams.drawCitiesFile) gSeams.drawCitiesFile(*w, "cities.dat");
  if (gBusy == 0 || !(w = wref.get())) return;
  if (legend) {
    gColorMode = 0;
    DrawLegend(*w);
  }
  if (gBusy == 0 || !(w = wref.get())) return;
  RefreshPicture(w->Picture1);
}
}  // namespace

// Returns the previous set so a caller can restore it; InstallObjectOverlays reads the current set
// and changes only two hooks.
MapDrawingSeams SetMapDrawingSeams(MapDrawingSeams seams) {
  MapDrawingSeams old = std::move(gSeams);
  gSeams = std::move(seams);
  return old;
}
const MapDrawingSeams& CurrentMapDrawingSeams() { return gSeams; }

MapPictureResult DrawMapPicture(forms::Form* window) {
  ClearObjectNotices();
  BeginTask(1);
  frmPic* w = gPicBuilding ? nullptr : AsPicture(window);
  if (!w) {
    w = OpenPicWindow("", -1, false);
    gPicBuilding = true;
  }
  forms::FormRef<frmPic> wref(w);
  if (w) gPic = w;
  // ranToEnd is false when DrawInto threw.
  const bool ranToEnd = Skip([&] { DrawInto(wref); });
  // No window to draw into draws nothing.
  MapPictureResult result;
  result.drawn = w != nullptr && gBusy > 0;
  frmPic* alive = wref.get();
  // A drawing that ran to its end and left no picture of the grid's size
  // found no memory for it (the picture box or the bitmap stayed empty).
  const int32_t nx = gElevGrid.nx(), ny = gElevGrid.ny();
  // A tolerance of one pixel: with a 1200×800 grid, a 1199×800 picture counts as sized, while
  // 1000×800 gives the memory message with "1200 x 800".
  const bool sized = alive && std::abs(alive->PicWidth() - nx) <= 1 && std::abs(alive->PicHeight() - ny) <= 1;
  if (result.drawn && ranToEnd && alive && !sized) {
    result.drawn = false;
    result.error = Translate("Onvoldoende geheugen voor een afbeelding van") + " " + std::to_string(nx) + " x " +
                   std::to_string(ny);
  }
  if (alive) Skip([&] { alive->Picture1.SetEnabled(true); });
  EndTask();
  ShowObjectNotices();
  return result;
}

bool ShowsCurrentMap(const frmPic& w, int32_t width, int32_t height) {
  // Needs Pictype 1, corners 1 and 3 within 0.0001 of gMapCorners, no stereo or world-map picture,
  // and a width and height within 1 of the grid bounds: UBound1 500 accepts widths 499 to 501.
  if (w.Pictype != 1) return false;
  const auto near = [](float a, float b) { return std::fabs(a - b) < 0.0001f; };
  if (!near(w.lon1, gMapCorners.lon1) || !near(w.lon3, gMapCorners.lon3) || !near(w.lat1, gMapCorners.lat1) ||
      !near(w.lat3, gMapCorners.lat3))
    return false;
  if (IsStereoPicture(w) || w.Source == gWorldMapTitle) return false;
  return std::abs(width - gElevGrid.UBound1()) < 2 && std::abs(height - gElevGrid.UBound2()) < 2;
}

bool MapHeldOrSaid() {
  if (GridIsMap()) return true;
  MsgBoxU(NoMapText(), vbExclamation);
  return false;
}

bool EnsureMapPicture() {
  // gPic is cleared first, so a failed search leaves no picture chosen.
  gPic = nullptr;
  // The blank grid is no map: no picture shows it, and none is drawn of it.
  if (!MapHeldOrSaid()) return false;
  const bool searched = ksv::PassOver("map picture search", [] {
    ComputeMapCorners(gMap);
    const auto qualifies = [](forms::Form* f) {
      const frmPic* w = AsPicture(f);
      return w && ShowsCurrentMap(*w, w->PicWidth(), w->PicHeight());
    };
    forms::Form* active = ActiveChildWindow();
    // The active child window is preferred over the first match in the forms collection.
    if (qualifies(active)) {
      gPic = AsPicture(active);
      return;
    }
    // The forms collection in its order (its first entry, the main window,
    // never qualifies).
    for (forms::Form* f : forms::Forms())
      if (qualifies(f)) {
        gPic = AsPicture(f);
        return;
      }
  });
  if (searched && gPic) return true;
  gPic = nullptr;
  const std::string question = Translate("Geen geldige 2D afbeelding gevonden") + "\r\n" + Translate("Er een tekenen?");
  if (MsgBoxU(question, vbYesNo | vbQuestion) != vbYes) return false;
  // On yes a new window is opened, and DrawMapPicture sets gPic to it.
  frmPic* w = OpenPicWindow("", -1, false);
  return w && DrawMapPicture(w);
}

void ClearMapOverlays() {
  // Each group runs in its own Skip, so a failure in one still lets the others hide their
  // controls.
  for (frmPic* w : PictureWindows()) {
    forms::FormRef<frmPic> ref(w);
    Skip([&] {
      w->Line1.SetVisible(false);
      w->Line2.SetVisible(false);
      w->Line3.SetVisible(false);
      w->Line5.SetVisible(false);
      w->Shape2.SetVisible(false);
      for (int i = 0; i < 4; ++i)
        if (w->Shape1.Exists(i)) w->Shape1[i].SetVisible(false);
    });
    Skip([&] {
      // Label4 and Image1 are walked over Label4's index range; Exists guards the indices missing
      // from either.
      for (int i = w->Label4.LBound(); i <= w->Label4.UBound(); ++i) {
        if (w->Label4.Exists(i)) w->Label4[i].SetVisible(false);
        if (w->Image1.Exists(i)) w->Image1[i].SetVisible(false);
      }
    });
    Skip([&] {
      for (int i = w->Line4.LBound(); i <= w->Line4.UBound(); ++i)
        if (w->Line4.Exists(i)) w->Line4[i].SetVisible(false);
    });
    // The picture is cleared only while the window is still alive.
    if (ref) Skip([&] { w->PicCls(); });
  }
}

void DrawLegend(frmPic& window) {
  Skip([&] {
    const render::LegendBox box = render::DrawLegendOn(window.Picture1, window.bri, window.LegendAreas());
    window.AddLegendArea(box.Area());
  });
}
