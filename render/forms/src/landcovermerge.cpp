/*
 * Merges land-cover class colours into the pixels of an open picture window. MergeLandCover checks
 * that the window is still open and has a Pictype of 2 or less, then reads its dib into a
 * PixelArray. It paints from the class grid first, but only when the window shows the current map
 * at the grid's size, and it falls back to the per-cell tile files when the grid met no paintable
 * class. KeepGoing pumps events and throws PaintFailed once the window has closed, and the
 * catch-all after BeginTask means EndTask runs on every path. On success the pixels are written
 * back, an optional legend is drawn and the box is offered as output.
 */
#include "render/forms/landcovermerge.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "core/forms/pictures.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/pixels.h"
#include "core/task.h"
#include "core/text.h"
#include "forms/forms.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "render/forms/mapdraw.h"
#include "render/legend.h"
#include "terrain/grid.h"
#include "terrain/landcoverpaint.h"

namespace {

// Empty exception thrown to abandon the painting; the catch-all in MergeLandCover absorbs it.
struct PaintFailed {};

bool StillOpen(const frmPic* w) {
  // The window pointer is matched against the current list by identity, so a window freed during
  // DoEvents is detected without dereferencing it.
  const std::vector<frmPic*> open = PictureWindows();
  return std::find(open.begin(), open.end(), w) != open.end();
}

// Lets events run; false when the task was stopped or the window closed.
bool KeepGoing(const frmPic* w) {
  DoEvents();
  // A closed window throws instead of returning false, so callers unwind straight to
  // MergeLandCover and never touch w again; a stop only makes gBusy drop to zero or below.
  if (!StillOpen(w)) throw PaintFailed{};
  return gBusy > 0;
}

PictureCorners CornersOf(const frmPic& w) {
  PictureCorners c;
  // Corners 1 to 4 go to indices 0 to 3, in the same order for longitude and latitude.
  c.lon[0] = w.lon1, c.lon[1] = w.lon2, c.lon[2] = w.lon3, c.lon[3] = w.lon4;
  c.lat[0] = w.lat1, c.lat[1] = w.lat2, c.lat[2] = w.lat3, c.lat[3] = w.lat4;
  return c;
}

// Whether the window shows the current map at the class grid's size.
bool ShowsCurrentMapClasses(const frmPic& w, int32_t width, int32_t height) {
  if (!gUseLandCover || !GridIsMap()) return false;
  // ComputeMapCorners must refresh gMapCorners before ShowsCurrentMap compares the window against
  // them.
  ComputeMapCorners(gMap);
  return ShowsCurrentMap(w, width, height);
}

// Paints from the class grid; false when stopped. painted tells whether a
// class other than water and "no data" was met (and merged).
bool PaintFromGrid(frmPic& w, PixelArray& pixels, int32_t width, int32_t height, int16_t mode, bool& painted) {
  PixelArray raster;
  // raster is a separate buffer of the picture's size; if it cannot be allocated, the painting
  // ends.
  if (!AllocPixelArray(raster, width, height)) throw PaintFailed{};
  gProgressMax = static_cast<float>(height);
  bool any = false;
  for (int32_t i = 1; i <= height; ++i) {
    // Rows are numbered from 1 to height, and the same any flag is passed for every row, so a hit
    // in any row is kept.
    if (!LandCoverGridRow(raster, i, any)) throw PaintFailed{};
    // Progress and the event pump run every 10 rows: with height 95 they run at rows 10 to 90, and
    // the last 5 rows run unchecked.
    if (i % 10 == 0) {
      SetProgress(static_cast<float>(i));
      if (!KeepGoing(&w)) return false;
    }
  }
  painted = any;
  // When only water or "no data" was met, painted stays false and the caller falls back to the
  // files.
  if (!any) return true;
  // These are the raster's corner pixels, clockwise from the top left: for 400×300 they are (0,0),
  // (399,0), (399,299), (0,299).
  const float sx[4] = {0, static_cast<float>(width - 1), static_cast<float>(width - 1), 0};
  const float sy[4] = {0, 0, static_cast<float>(height - 1), static_cast<float>(height - 1)};
  MergeLandCoverRaster(pixels, raster, sx, sy, mode);
  return true;
}

// Paints from the land-cover files, one cell at a time; false when stopped.
bool PaintFromFiles(frmPic& w, PixelArray& pixels, int16_t mode) {
  const PictureCorners corners = CornersOf(w);
  const LandCoverCells cells = LandCoverCellsOf(corners);
  gDrawCount = 0;
  gProgressMax = static_cast<float>(cells.Count());
  PixelArray raster;
  // Cells run from north (latMax) to south and from west to east; a cell is merged only when its
  // tile colours load.
  for (int32_t lat = cells.latMax; lat >= cells.latMin; --lat) {
    for (int32_t lon = cells.lonMin; lon <= cells.lonMax; ++lon) {
      if (LandCoverTileColors(raster, static_cast<int16_t>(lat), static_cast<int16_t>(lon)))
        MergeLandCoverCell(pixels, raster, corners, static_cast<int16_t>(lat), static_cast<int16_t>(lon), mode);
      // The check runs both before and after counting the cell, so a stop right after a merge
      // leaves that cell uncounted.
      if (!KeepGoing(&w)) return false;
      ++gDrawCount;
      SetProgress(static_cast<float>(gDrawCount));
      if (!KeepGoing(&w)) return false;
    }
  }
  return true;
}

}  // namespace

void MergeLandCover(int16_t mode, forms::Form* target, int16_t legend) {
  DoEvents();
  frmPic* w = AsPicture(target);
  // A refused window returns before BeginTask, so no task is left open.
  if (!w || !StillOpen(w) || w->Pictype > 2) return;
  gPic = w;
  BeginTask(kTaskMergePictures);
  try {
    forms::PictureBox& box = w->Picture1;
    box.SetScaleMode(forms::vbPixels);
    box.SetAutoRedraw(true);
    PixelArray pixels;
    if (!FreeImageToDib(w->dib, pixels, false)) throw PaintFailed{};
    const int32_t width = w->PicWidth();
    const int32_t height = w->PicHeight();

    bool painted = false;
    bool going = true;
    // Files are tried only when the grid pass ran to its end without painting; a stop during the
    // grid pass skips them.
    if (ShowsCurrentMapClasses(*w, width, height)) going = PaintFromGrid(*w, pixels, width, height, mode, painted);
    if (going && !painted) going = PaintFromFiles(*w, pixels, mode);
    if (going) {
      if (!w->WritePixels(pixels)) throw PaintFailed{};
      // The legend area is recorded only when the legend drew at least one row.
      if (legend >= 1) {
        const render::LandCoverLegendBox drawn = render::DrawLandCoverLegend(box, legend);
        if (drawn.rows > 0) w->AddLegendArea({drawn.x0, drawn.y0, drawn.x1, drawn.y1});
      }
      box.Refresh();
      ChooseOutputPicture(box, Translate("Stoffering"));
    }
  } catch (...) {
    // A failure ends the painting; the picture keeps what it showed.
  }
  EndTask();
}
