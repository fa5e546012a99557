#include "coverage/forms/plotwiring.h"

#include <utility>
#include <vector>

#include "core/forms/dialogs.h"
#include "core/forms/pictures.h"
#include "core/pixels.h"
#include "core/text.h"
#include "core/ui.h"
#include "draw/gdi.h"
#include "forms/form.h"
#include "linkdraw/antennaoutline.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "picture/georef.h"
#include "picture/sigfile.h"
#include "platform/passover.h"
#include "render/forms/mapdraw.h"
#include "render/forms/mapoverlays.h"
#include "terrain/grid.h"

namespace {

// Fills a polygon without an outline on gPic's picture; copyPen false ANDs
// the colour into what is there.
void FillPolygon(const std::vector<gdi::POINTAPI>& pts, int32_t rgb, bool copyPen) {
  if (!gPic || pts.size() < 3) return;
  gdi::HDC dc = gPic->Picture1.hDC();
  gdi::HBRUSH brush = gdi::CreateSolidBrush(rgb & 0xFFFFFF);
  gdi::HGDIOBJ oldBrush = gdi::SelectObject(dc, brush);
  gdi::HGDIOBJ oldPen = gdi::SelectObject(dc, gdi::GetStockObject(gdi::NULL_PEN));
  const int oldRop = gdi::SetROP2(dc, copyPen ? gdi::R2_COPYPEN : gdi::R2_MASKPEN);
  gdi::Polygon(dc, pts.data(), static_cast<int>(pts.size()));
  gdi::SetROP2(dc, oldRop);
  gdi::SelectObject(dc, oldPen);
  gdi::SelectObject(dc, oldBrush);
  gdi::DeleteObject(brush);
}

bool PicSize(int32_t& w, int32_t& h) {
  if (!gPic) return false;
  w = gPic->PicWidth();
  h = gPic->PicHeight();
  return w > 0 && h > 0;
}

// Redraws gPic's map in grey with the window's own drawing parameters;
// gMap and gMapCorners are what they were afterwards, drawn or not.
bool RedrawGrey(frmPic* w) {
  if (!w) return false;
  gMapEdit = gMap;
  gMapEditCorners = gMapCorners;
  gMap.minx = w->minx;
  gMap.maxx = w->maxx;
  gMap.light = w->light;
  gMap.con = w->con;
  gMap.bri = w->bri;
  gMap.c1 = w->c1;
  gMap.adjust = w->adjust;
  gMapCorners.city = w->city != 0 ? -1 : 0;
  gMap.Mapmode = 0;
  forms::FormRef<frmPic> ref(w);
  bool drawn = false;
  ksv::PassOver("grey map", [&] { drawn = DrawMapPicture(w).drawn; });
  if (frmPic* alive = ref.get(); drawn && alive) alive->Mapmode = 0;
  gMap = gMapEdit;
  gMapCorners = gMapEditCorners;
  return drawn;
}

// The owner of the dialogs: the main window.
QWidget* DialogOwner() {
  const PictureFormsSeams& p = CurrentPictureFormsSeams();
  forms::Form* main = p.mainWindow ? p.mainWindow() : nullptr;
  return main ? main->Window() : nullptr;
}

}  // namespace

CoveragePlotSeams PictureWindowPlotSeams() {
  CoveragePlotSeams s;
  s.currentTarget = []() -> picture::PictureTarget* { return gPic; };
  s.clearOverlays = [] { ClearMapOverlays(); };
  s.redrawGreyMap = [](picture::PictureTarget& target) { return RedrawGrey(dynamic_cast<frmPic*>(&target)); };
  s.overlayTarget = []() -> picture::PictureTarget* {
    frmPic* active = AsPicture(ActiveChildWindow());
    if (!active) return nullptr;
    PrepareOverlayPng(*active);
    return gPic;
  };
  s.pictureSize = [](int32_t& w, int32_t& h) { return PicSize(w, h); };
  s.lonLatToPicXY = [](float lon, float lat, float& x, float& y) {
    int32_t w = 0, h = 0;
    return PicSize(w, h) && picture::LonLatToPicXY(gPic->Geo(), w, h, lon, lat, x, y);
  };
  s.picXYToLonLat = [](float x, float y, float& lon, float& lat) {
    int32_t w = 0, h = 0;
    return PicSize(w, h) && picture::PicXYToLonLat(gPic->Geo(), w, h, x, y, lon, lat);
  };
  s.preparePicture = [] {
    if (gPic) gPic->ZOrder();
    ClearMapOverlays();
  };
  s.pictureMapMode = [] { return gPic ? gPic->Mapmode : int16_t{0}; };
  s.polygon = [](const std::vector<CovPoint>& pts, int32_t rgb, bool copyPen) {
    std::vector<gdi::POINTAPI> p;
    p.reserve(pts.size());
    for (const CovPoint& q : pts) p.push_back({q.x, q.y});
    FillPolygon(p, rgb, copyPen);
  };
  s.box = [](int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t rgb, bool copyPen) {
    // Both corners belong to the box.
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    FillPolygon({{x0, y0}, {x1 + 1, y0}, {x1 + 1, y1 + 1}, {x0, y1 + 1}}, rgb, copyPen);
  };
  s.line = [](CovPoint a, CovPoint b, int32_t rgb, int32_t width) {
    if (!gPic) return;
    gdi::HDC dc = gPic->Picture1.hDC();
    gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, width, rgb & 0xFFFFFF);
    gdi::HGDIOBJ oldPen = gdi::SelectObject(dc, pen);
    const int oldRop = gdi::SetROP2(dc, gdi::R2_COPYPEN);
    gdi::MoveToEx(dc, a.x, a.y);
    gdi::LineTo(dc, b.x, b.y);
    gdi::SetROP2(dc, oldRop);
    gdi::SelectObject(dc, oldPen);
    gdi::DeleteObject(pen);
  };
  s.refresh = [] {
    if (gPic) gPic->Picture1.Refresh();
  };
  s.clearPicture = [] {
    if (gPic) gPic->PicCls();
  };
  s.drawLegend = [] {
    if (gPic) DrawLegend(*gPic);
  };
  s.chooseOutput = [](const std::string& title) {
    return gPic ? ChooseOutputPicture(gPic->Picture1, title) : true;
  };
  s.setSignalGrid = [](const picture::SigHeader& header, const std::vector<int16_t>& grid, int32_t w,
                       int32_t h) {
    if (!gPic) return;
    if (grid.empty() || w < 0 || h < 0 ||
        grid.size() != static_cast<size_t>(w + 1) * static_cast<size_t>(h + 1)) {
      gPic->DimSig(-1, -1, 0);
      return;
    }
    picture::SigGrid g(w, h);
    g.Cells() = grid;
    picture::gSigHeader = header;
    gPic->SetSig(g);
  };
  s.caption = [] { return gPic ? gPic->Caption() : std::string(); };
  s.pictureAreaKm2 = [] { return gPic ? picture::PictureScaleKm(gPic->Geo()) : 0.0; };
  s.savePicture = [](const std::string& path) -> std::string {
    if (!gPic) return "no picture window";
    const PicSaveResult r = SavePicWindow(*gPic, path, true);
    if (r.saved) return "";
    std::string text;
    for (const std::string& e : r.errors) text += (text.empty() ? "" : "\n") + e;
    return text.empty() ? "not saved" : text;
  };
  s.showMessage = [](const std::string& text) { MsgBoxU(text); };
  s.redrawGrey = [] { return RedrawGrey(gPic); };
  s.drawAntennaPattern = [](int16_t unit, const std::string& file, float azimuth, bool shade, bool large) {
    if (!gPic) return;
    frmPic* w = gPic;
    const PicturePlacer place = [w](float lon, float lat, float& x, float& y) {
      return picture::LonLatToPicXY(w->Geo(), w->PicWidth(), w->PicHeight(), lon, lat, x, y);
    };
    DrawAntennaPattern(w->Picture1, place, unit, file, azimuth, shade ? -1 : 0, large ? -1 : 0);
  };
  s.selection = [](int32_t& l, int32_t& t, int32_t& r, int32_t& b) {
    if (!gPic || !gPic->Shape2.Visible()) return false;
    const forms::Shape& sh = gPic->Shape2;
    l = static_cast<int32_t>(sh.Left());
    t = static_cast<int32_t>(sh.Top());
    r = static_cast<int32_t>(sh.Left() + sh.Width());
    b = static_cast<int32_t>(sh.Top() + sh.Height());
    return true;
  };
  s.askSaveFile = [](const std::string& proposed) {
    return ShowSaveFileDialog(DialogOwner(), proposed, Translate("Tekstbestand (TXT)"), "*.txt",
                              Translate("Opslaan dekkingsgegevens"), "txt");
  };
  s.askOverwriteFrames = [](const std::string&) {
    return MsgBoxU(Translate("Oveschrijven ") + "cov" + Translate(" BMP bestanden ?"), vbYesNo | vbQuestion) ==
           vbYes;
  };
  s.setStatus = [](const std::string& text) { SetStatus(text); };
  s.prepareOverlayPng = [] {
    if (frmPic* active = AsPicture(ActiveChildWindow())) PrepareOverlayPng(*active);
  };
  s.mapCursor = [](float& lon, float& lat, float& elevM) {
    lon = gCursorLon;
    lat = gCursorLat;
    elevM = gCursorElev;
    return true;
  };
  s.drawUnit = [](int16_t unit) { DrawUnits(unit, 0); };
  s.readPixels = [](PixelArray& pixels) { return gPic && gPic->dib && FreeImageToDib(gPic->dib, pixels, false); };
  s.writePixels = [](const PixelArray& pixels) {
    if (!gPic) return;
    int32_t rop = 0;
    DibToPicture(gPic->Picture1, pixels, rop);
    gPic->Picture1.Refresh();
  };
  s.currentPicture = []() -> const void* { return gPic; };
  return s;
}

void InstallCoveragePlot() { SetCoveragePlotSeams(PictureWindowPlotSeams()); }
