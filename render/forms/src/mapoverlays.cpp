/*
 * Places unit marks, an icon and a label, on 2D picture windows and connects the network and
 * picture-form hooks to these routines. DrawUnits decides once which units are shown, then for
 * each plain picture window sets the pen and font and calls PlaceUnit for each unit. PlaceUnit
 * loads any missing per-unit controls, projects the unit's longitude and latitude onto the picture
 * and lets PaintUnitMark choose the label and icon positions. DrawNetworks hands
 * render::DrawNetworks a set of callbacks that describe the picture windows at call time.
 * InstallMapOverlays must run for the NetworkSeams and PictureFormsSeams callbacks to reach these
 * routines.
 */
#include "render/forms/mapoverlays.h"

#include "render/forms/mapdraw.h"
#include "render/forms/objectoverlays.h"
#include "render/forms/unitpress.h"

#include <cctype>
#include <exception>
#include <utility>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/text.h"
#include "forms/forms.h"
#include "network/model.h"
#include "network/queries.h"
#include "network/seams.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "picture/georef.h"
#include "render/unitmarks.h"
#include "platform/passover.h"

namespace {

MapOverlaySeams& Installed() {
  // A function-local static holds the icon and auto-redraw hooks from first use;
  // SetMapOverlaySeams swaps them in through std::exchange.
  static MapOverlaySeams seams;
  return seams;
}

template <class F>
void Try(F&& f) {
  ksv::PassOver("map overlays", f);
}

// True only when the APRS bit is on and gAprsLog is nonzero.
bool AprsSaveAll() { return (gAprsMode & kAprsOn) != 0 && gAprsLog != 0; }

// The unit's icon picture, or none.
QImage IconOf(int16_t unit) {
  const int16_t n = GetUnitIcon(unit);
  // An icon number below 1, or no unitIcon hook, gives an empty image.
  if (n < 1 || !Installed().unitIcon) return {};
  return Installed().unitIcon(n);
}

// The window's label and icon of a unit, loaded when the window has none yet
// (a network with more units than at the window's opening).
void EnsureUnitControls(frmPic& w, int16_t u) {
  // Controls are indexed by unit number and loaded on demand.
  if (!w.Image1.Exists(u)) w.Image1.Load(u);
  if (!w.Label4.Exists(u)) w.Label4.Load(u);
}

void PlaceUnit(frmPic& w, int16_t u, bool shown, int16_t mode) {
  EnsureUnitControls(w, u);
  forms::Label& label = w.Label4[u];
  forms::Image& image = w.Image1[u];
  forms::PictureBox& pic = w.Picture1;
  forms::Font font = label.GetFont();
  // The label takes the draw font name and size that DrawUnits set on the picture.
  font.Name = pic.DrawFont().Name;
  font.Size = pic.DrawFont().Size;
  const UnitRecord& r = gUnits(u);
  float x = 0, y = 0;
  const bool onPicture = picture::LonLatToPicXY(w.Geo(), w.PicWidth(), w.PicHeight(), r.lon, r.lat, x, y);
  // A unit is hidden and disabled when it is filtered out, sits exactly at (0,0) or projects
  // outside the picture.
  if (!shown || (r.lon == 0 && r.lat == 0) || !onPicture) {
    image.SetVisible(false);
    label.SetVisible(false);
    label.SetEnabled(false);
    return;
  }
  const QImage icon = IconOf(u);
  // InRange guards units beyond the flags array, and those are never bold.
  const bool bold = gUnitFlags.InRange(u) && (gUnitFlags(u) & kUnitFlagSelected);
  const render::UnitTexts texts = render::UnitMarkTexts(r);
  label.SetEnabled(true);
  font.Bold = bold;
  if (gCharset != 0) font.Charset = gCharset;
  label.SetFont(font);
  label.SetAutoSize(true);
  label.SetCaption(texts.caption);
  label.SetForeColor(r.foreColor);
  // Font and caption are set before Width is read, so the autosized width is the one passed; an
  // empty caption passes 0.
  const double width = texts.caption.empty() ? 0 : label.Width();
  const render::UnitMarkPlacement p =
      render::PaintUnitMark(pic, r, bold, x, y, icon, width, mode, AprsSaveAll());
  label.Move(p.labelLeft, p.labelTop);
  if (p.labelOpaque) {
    label.SetBackStyle(1);
    label.SetBackColor(r.backColor);
  } else {
    label.SetBackStyle(0);
  }
  if (p.iconShown) {
    image.SetPicture(icon);
    image.Move(p.iconLeft, p.iconTop);
    image.SetVisible(true);
    // ZOrder(0) brings a control to the front; the label is raised after the icon, so it lies on
    // top.
    image.ZOrder(0);
  } else {
    image.SetVisible(false);
  }
  label.SetVisible(p.labelShown);
  if (p.labelShown) label.ZOrder(0);
}

}  // namespace

MapOverlaySeams SetMapOverlaySeams(MapOverlaySeams seams) { return std::exchange(Installed(), std::move(seams)); }

const MapOverlaySeams& CurrentMapOverlaySeams() { return Installed(); }

void DrawUnits(int16_t unit, int16_t mode) {
  forms::Screen::SetMousePointer(11);
  DoEvents();
  // An out-of-range unit, such as 0, means every unit from 1 to UBound.
  const bool single = gUnits.InRange(unit);
  const int16_t first = single ? unit : int16_t{1};
  const int16_t last = single ? unit : static_cast<int16_t>(gUnits.UBound());
  // Sized last+1 so it can be indexed by unit number; max(last,0) keeps the size at least 1.
  std::vector<bool> shown(static_cast<size_t>(std::max<int16_t>(last, 0)) + 1, false);
  for (int16_t u = first; u <= last; ++u)
    shown[u] = render::UnitShown(gModel, u, gUnitShowIfMember != 0 && !single);
  for (frmPic* w : PictureWindows()) {
    if ((w->Pictype != 1 && w->Pictype != 2) || IsStereoPicture(*w)) continue;
    Try([&] {
      forms::PictureBox& pic = w->Picture1;
      // Mode 1 clears the picture before placing the units.
      if (mode == 1) w->PicCls();
      pic.SetDrawMode(forms::vbCopyPen);
      pic.SetDrawStyle(forms::vbSolid);
      pic.SetFillStyle(forms::vbFSSolid);
      pic.SetDrawWidth(1);
      pic.SetFontItalic(false);
      // With gUnitFontSize 0 the UI font and size are used; otherwise the window's font name is
      // used at the UI size plus 3, so size 9 becomes 12.
      const std::string name = gUnitFontSize == 0 ? gUiFontName : w->GetFont().Name;
      const double size = gUnitFontSize == 0 ? gUiFontSize : gUiFontSize + 3;
      if (pic.DrawFont().Name != name) pic.SetFontName(name);
      if (pic.DrawFont().Size != size) pic.SetFontSize(size);
      if (gCharset != 0) {
        forms::Font f = pic.DrawFont();
        f.Charset = gCharset;
        pic.SetDrawFont(f);
      }
      // Each unit has its own Try, so one failing unit does not stop the others.
      for (int16_t u = first; u <= last; ++u) Try([&] { PlaceUnit(*w, u, shown[u], mode); });
    });
    DoEvents();
  }
  forms::Screen::SetMousePointer(0);
}

render::NetDrawResult DrawNetworks(int16_t mode) {
  render::NetDrawHooks h;
  h.clearOverlays = [] { ClearMapOverlays(); };
  // The list is built when called, so windows opened after DrawNetworks starts are included;
  // project is set only when a restore3D hook exists.
  h.pictures = [] {
    std::vector<render::NetPicture> list;
    const PictureFormsSeams& ps = CurrentPictureFormsSeams();
    for (frmPic* w : PictureWindows()) {
      render::NetPicture p;
      p.canvas = &w->Picture1;
      p.kind = IsStereoPicture(*w) ? render::kStereoPicture : w->Pictype;
      p.place = [w](float lon, float lat, float& x, float& y) {
        return picture::LonLatToPicXY(w->Geo(), w->PicWidth(), w->PicHeight(), lon, lat, x, y);
      };
      if (ps.restore3D) {
        auto project = ps.restore3D;
        p.project = [w, project](float lon, float lat, float height, float& x, float& y) {
          return project(*w, lon, lat, height, x, y);
        };
      }
      list.push_back(std::move(p));
    }
    return list;
  };
  h.drawUnits = [] { DrawUnits(0, 0); };
  h.refresh = [] {
    for (frmPic* w : PictureWindows()) Try([&] { w->Picture1.Refresh(); });
  };
  h.autoRedrawOff = [] {
    if (Installed().autoRedrawOff) Installed().autoRedrawOff();
  };
  return render::DrawNetworks(mode, h);
}

int32_t SoleSelectedUnit() {
  int32_t found = 0;
  for (int32_t u = 1; u <= gUnitFlags.UBound(); ++u) {
    if ((gUnitFlags(u) & kUnitFlagSelected) == 0) continue;
    // A second selected unit means there is no sole one: only unit 3 selected gives 3, units 3 and
    // 7 give 0.
    if (found != 0) return 0;
    found = u;
  }
  return found;
}

void InstallMapOverlays() {
  // Each seam set is read, changed in a few members and written back, so its other members keep
  // their values.
  NetworkSeams network = CurrentNetworkSeams();
  network.drawUnits = [](int16_t unit, int16_t mode) { DrawUnits(unit, mode); };
  network.drawNetworks = [] { DrawNetworks(0); };
  network.clearMapOverlays = [] { ClearMapOverlays(); };
  SetNetworkSeams(std::move(network));
  PictureFormsSeams p = CurrentPictureFormsSeams();
  p.clearMapOverlays = [] {
    // Clearing the overlays from a picture also drops the selection flag of every unit.
    for (int32_t u = 1; u <= gUnitFlags.UBound(); ++u) gUnitFlags(u) = static_cast<int16_t>(gUnitFlags(u) & ~kUnitFlagSelected);
    ClearMapOverlays();
  };
  p.soleSelectedUnit = [] { return SoleSelectedUnit(); };
  p.unitLabelDown = [](frmPic& w, int16_t k, int button, int shift, double x, double y) {
    UnitLabelMouseDown(w, k, button, shift, x, y);
  };
  p.unitLabelDblClick = [](frmPic& w, int16_t k) { UnitLabelDblClick(w, k); };
  p.unitPosition = [](int32_t unit, float& lon, float& lat) {
    if (!gUnits.InRange(unit)) return false;
    lon = gUnits(unit).lon;
    lat = gUnits(unit).lat;
    return true;
  };
  SetPictureFormsSeams(std::move(p));
  InstallObjectOverlays();
}
