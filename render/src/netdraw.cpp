/*
 * Draws network links over a set of pictures that the hooks supply. Unless mode is 1, the link
 * matrix is computed first. Unless mode is 2, the code works out which units are shown and draws
 * poles on relief pictures. Each enabled pair of units whose links have a positive status then
 * gets a line on every non-stereo picture, followed by the pole names, the units hook, a status
 * message and a refresh. Failures thrown during drawing are caught and kept in the result.
 * Afterwards the link matrix is always shrunk again, and for mode 0 or higher the task is ended.
 */
#include "render/netdraw.h"
#include "platform/passover.h"

#include <exception>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "draw/canvas.h"
#include "draw/constants.h"
#include "network/model.h"
#include "platform/strings.h"
#include "render/lines.h"
#include "render/netlines.h"
#include "render/unitmarks.h"
#include "terrain/grid.h"
#include "terrain/profile.h"

namespace render {

namespace {

// The picture kind drawn in 3-D through p.project; relief pictures get poles, pole names and lines
// at network height.
constexpr int16_t kRelief = 3;
// A drawing that takes longer than this many seconds calls the autoRedrawOff hook.
constexpr double kSlowDrawing__s = 15;

// Poles from the ground to the network height on a 3-D relief picture.
void DrawPoles(const NetPicture& p, const std::vector<bool>& shown) {
  forms::Canvas& c = *p.canvas;
  c.SetDrawWidth(3);
  // Unit numbers start at 1; index 0 of shown is never used.
  for (int16_t u = 1; u < static_cast<int16_t>(shown.size()); ++u) {
    if (!shown[u]) continue;
    const UnitRecord& r = gUnits(u);
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!p.project(r.lon, r.lat, r.elev, x1, y1)) continue;
    // A pole needs both ends projected; if either fails, that unit is left out.
    if (!p.project(r.lon, r.lat, gNetHeight, x2, y2)) continue;
    DrawDashedLine(c, x1, y1, x2, y2, r.backColor);
  }
  c.SetDrawWidth(1);
}

// The unit names centred above the poles of a 3-D relief picture.
void DrawPoleNames(const NetPicture& p, const std::vector<bool>& shown) {
  forms::Canvas& c = *p.canvas;
  c.SetDrawStyle(forms::vbSolid);
  c.SetFillStyle(forms::vbFSSolid);
  c.SetDrawMode(forms::vbCopyPen);
  c.SetDrawWidth(3);
  // The names sit a quarter of the height span above the network height; for example, hmin 0 and
  // network height 100 give 125.
  const float above = gNetHeight + (gNetHeight - gMap.hmin) * 0.25f;
  for (int16_t u = 1; u < static_cast<int16_t>(shown.size()); ++u) {
    if (!shown[u]) continue;
    const UnitRecord& r = gUnits(u);
    float x = 0, y = 0;
    // Only the success of this projection matters: its x and y are overwritten by the next call.
    if (!p.project(r.lon, r.lat, gNetHeight, x, y)) continue;
    if (!p.project(r.lon, r.lat, above, x, y)) continue;  // no anchor: the name is left out
    const std::string name = str::Trim(r.name);
    const double w = c.TextWidth(name), h = c.TextHeight(name);
    const double left = x - w / 2, top = y - h;
    c.SetFillColor(r.backColor);
    // The "BF" line fills a box in the unit's back colour behind the name before the name is
    // printed over it.
    c.Line(left + w, top + h - 1, left, top, r.backColor, "BF");
    c.CanvasSurface().foreColor = r.foreColor;
    c.SetCurrentX(left);
    c.SetCurrentY(top);
    c.Print(name, false);
  }
}

}  // namespace

std::string LinkMatrixFailureText(const LinkMatrixResult& r) {
  return Translate("Netwerk verbindingen niet berekend: ") + r.error;
}

NetDrawResult DrawNetworks(int16_t mode, const NetDrawHooks& h) {
  NetDrawResult result;
  const double start = Timer();
  try {
    if (h.clearOverlays) h.clearOverlays();
    // Mode 1 computes no matrix and draws no lines; mode 2 shows no units, so there are no poles,
    // names or unit drawing.
    if (mode == 1) {
      BeginTask(kTaskNetworkLinks);
    } else {
      result.matrix = ComputeLinkMatrix(0);
      if (result.matrix.outcome == LinkMatrixOutcome::Stopped || gBusy == 0) result.stopped = true;
    }
    const int16_t units = static_cast<int16_t>(gUnits.UBound());
    // Indexed by unit number from 1 to units, with slot 0 unused.
    std::vector<bool> shown(static_cast<size_t>(units) + 1, false);
    if (mode != 2)
      for (int16_t u = 1; u <= units; ++u) shown[u] = UnitShown(gModel, u, gUnitShowIfMember != 0);
    std::vector<NetPicture> pictures = h.pictures ? h.pictures() : std::vector<NetPicture>{};
    for (NetPicture& p : pictures) {
      if (!p.canvas) continue;
      p.canvas->SetDrawStyle(forms::vbSolid);
      p.canvas->SetDrawMode(forms::vbCopyPen);
      if (p.kind == kRelief && mode != 2 && p.project) DrawPoles(p, shown);
    }
    // Lines are drawn only from a complete matrix that was not stopped.
    const bool lines = mode != 1 && !result.stopped && result.matrix.Complete();
    const bool edges = gLinkThresholds[2] & kLinkThresholdDarkEdges;
    double lastCheck = Timer();
    int32_t pairs = 0;
    // a stops one short of units because b starts at a + 1, so each unordered pair of enabled
    // units is visited once.
    for (int16_t a = 1; lines && a < units && !result.stopped; ++a) {
      if ((gUnits(a).flags & kUnitEnabled) == 0) continue;
      for (int16_t b = a + 1; b <= units; ++b) {
        if ((gUnits(b).flags & kUnitEnabled) == 0) continue;
        ++pairs;
        // Progress and events are handled at most every half second; the count of pairs is added
        // on top of half of gProgressMax.
        if (Timer() - lastCheck > 0.5) {
          lastCheck = Timer();
          if (mode >= 0) SetProgress(gProgressMax / 2 + pairs);
          DoEvents();
          if (gBusy == 0) {
            result.stopped = true;
            // The break leaves only the inner loop; the outer loop ends through result.stopped in
            // its condition.
            break;
          }
        }
        const int status = PairLineStatus(gModel, gLinkMatrix, a, b, gLinkThresholds);
        if (status <= 0) continue;
        const UnitRecord &ua = gUnits(a), &ub = gUnits(b);
        for (NetPicture& p : pictures) {
          // Stereo pictures get no lines; relief pictures project both units at network height,
          // and other pictures place them by longitude and latitude.
          if (!p.canvas || p.kind == kStereoPicture) continue;
          float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
          bool ok1 = false, ok2 = false;
          if (p.kind == kRelief) {
            if (!p.project) continue;
            ok1 = p.project(ua.lon, ua.lat, gNetHeight, x1, y1);
            ok2 = p.project(ub.lon, ub.lat, gNetHeight, x2, y2);
          } else {
            if (!p.place) continue;
            ok1 = p.place(ua.lon, ua.lat, x1, y1);
            ok2 = p.place(ub.lon, ub.lat, x2, y2);
          }
          if (!ok1 || !ok2) continue;
          DrawLinkLine(*p.canvas, x1, y1, x2, y2, status, edges);
          ++result.linesDrawn;
        }
      }
    }
    if (!result.stopped) {
      if (mode >= 0) SetProgress(gProgressMax);
      DoEvents();
      if (mode != 2) {
        for (NetPicture& p : pictures)
          if (p.canvas && p.kind == kRelief && p.project) DrawPoleNames(p, shown);
        if (h.drawUnits) h.drawUnits();
      }
      if (result.matrix.outcome == LinkMatrixOutcome::Failed) SetStatus(LinkMatrixFailureText(result.matrix));
      else if (mode != 1 && gLink.ModelMode == 1) SetStatus(Translate("Interferentie propagatiemode"));
      if (h.refresh) h.refresh();
    }
  } catch (const std::exception& e) {
    ksv::ReportPassedOver("DrawNetworks");
    result.failure = e.what();
  } catch (...) {
    ksv::ReportPassedOver("DrawNetworks");
    result.failure = "unknown failure";
  }
  try {
    // The matrix is shrunk after every call, including one that threw, so no computed matrix
    // outlives the drawing.
    gLinkMatrix.Redim(1, 1);
    if (Timer() - start > kSlowDrawing__s && h.autoRedrawOff) h.autoRedrawOff();
    if (mode >= 0) {
      const bool failed = result.matrix.outcome == LinkMatrixOutcome::Failed;
      EndTask();
      // The frame reports a task that ran to its end; a failed matrix or a
      // drawing that threw is no such end.
      if (failed) SetStatus(LinkMatrixFailureText(result.matrix));
      else if (!result.failure.empty()) SetStatus(Translate("Netwerk niet getekend: ") + result.failure);
    }
  } catch (...) {
    ksv::ReportPassedOver("DrawNetworks");
  }
  return result;
}

}  // namespace render
