/*
 * PictureTarget draws on its drawing canvas's surface through device-context calls: filled
 * polygons and boxes, and copied or inverted lines. It converts between lon/lat and picture
 * coordinates using the picture size and Geo(). It also keeps legend areas, which WritePixels
 * drops once written pixels would change them. MemoryPicture is a target in memory: an ImageCanvas
 * plus a clean_ snapshot that Commit takes and ClearDrawing restores. ReadPixels and PutPixels
 * move pixels between the canvas and a PixelArray, whose rows count from 1.
 */
#include "picture/target.h"

#include <QImage>
#include <algorithm>
#include <utility>

#include <FreeImage.h>

#include "core/picfiles.h"
#include "draw/constants.h"
#include "draw/gdi.h"

namespace picture {

namespace {

// The surface behind a canvas: the device context of the drawing layer.
gdi::HDC Dc(PictureTarget& target) { return &target.DrawingCanvas().CanvasSurface(); }

// Fill selects a solid brush and the null pen, so only the interior is painted. After drawing it
// restores the mix mode, pen and brush before deleting the brush, because DeleteObject must not
// take a selected object. Fewer than three points draw nothing.
void Fill(PictureTarget& target, const std::vector<gdi::POINTAPI>& pts, int32_t rgb, bool copyPen) {
  if (pts.size() < 3) return;
  gdi::HDC dc = Dc(target);
  gdi::HBRUSH brush = gdi::CreateSolidBrush(rgb & 0xFFFFFF);
  gdi::HGDIOBJ oldBrush = gdi::SelectObject(dc, brush);
  gdi::HGDIOBJ oldPen = gdi::SelectObject(dc, gdi::GetStockObject(gdi::NULL_PEN));
  // R2_MASKPEN ANDs the brush colour into what is already there instead of replacing it.
  const int oldRop = gdi::SetROP2(dc, copyPen ? gdi::R2_COPYPEN : gdi::R2_MASKPEN);
  gdi::Polygon(dc, pts.data(), static_cast<int>(pts.size()));
  gdi::SetROP2(dc, oldRop);
  gdi::SelectObject(dc, oldPen);
  gdi::SelectObject(dc, oldBrush);
  gdi::DeleteObject(brush);
}

}  // namespace

std::optional<SigGrid> SignalGridOf(const std::vector<int16_t>& cells, int32_t w, int32_t h) {
  // w and h are upper indexes, so the cell count must be (w+1)*(h+1); for example, w 2 and h 1
  // need 6 cells.
  if (cells.empty() || w < 0 || h < 0 ||
      cells.size() != static_cast<size_t>(w + 1) * static_cast<size_t>(h + 1))
    return std::nullopt;
  SigGrid g(w, h);
  g.Cells() = cells;
  return g;
}

bool PictureTarget::LonLatToXY(float lon, float lat, float& x, float& y) const {
  int32_t w = 0, h = 0;
  // PicSize fails on a zero size, which skips the conversion and returns false.
  return PicSize(w, h) && LonLatToPicXY(Geo(), w, h, lon, lat, x, y);
}

bool PictureTarget::XYToLonLat(float x, float y, float& lon, float& lat) const {
  int32_t w = 0, h = 0;
  return PicSize(w, h) && PicXYToLonLat(Geo(), w, h, x, y, lon, lat);
}

void PictureTarget::AddLegendArea(const PicRect& box) {
  // A box equal to one already listed is not added again.
  for (const PicRect& r : legendAreas_)
    if (r == box) return;
  legendAreas_.push_back(box);
}

namespace {

// Whether the pixels hold what the surface shows in the box (clipped to
// both): the legend drawn there is still whole after they are written.
bool HoldsUnchanged(const forms::Surface& shown, const PixelArray& pixels, const PicRect& box) {
  // The box is normalised and clipped to both the pixels and the surface; a box wholly outside
  // them runs no loop and counts as unchanged.
  const int32_t x0 = std::max(0, std::min(box.left, box.right));
  const int32_t y0 = std::max(0, std::min(box.top, box.bottom));
  const int32_t x1 = std::min({std::max(box.left, box.right), pixels.Width() - 1, shown.Width() - 1});
  const int32_t y1 = std::min({std::max(box.top, box.bottom), pixels.Height() - 1, shown.Height() - 1});
  for (int32_t y = y0; y <= y1; ++y) {
    // PixelArray rows start at 1 and surface rows at 0.
    const uint32_t* row = pixels.Row(y + 1);
    for (int32_t x = x0; x <= x1; ++x)
      if ((row[x] & 0x00FFFFFFu) != (shown.RawAt(x, y) & 0x00FFFFFFu)) return false;
  }
  return true;
}

}  // namespace

bool PictureTarget::WritePixels(const PixelArray& pixels) {
  if (!legendAreas_.empty() && !pixels.Empty()) {
    const forms::Surface& shown = DrawingCanvas().CanvasSurface();
    // Only the low 24 bits are compared, so an area survives writes that differ from the surface
    // in the top byte alone.
    std::erase_if(legendAreas_, [&](const PicRect& r) { return !HoldsUnchanged(shown, pixels, r); });
  }
  return PutPixels(pixels);
}

// Edges are inclusive: rectangles that only touch count as overlapping.
bool OverlapsAny(const std::vector<PicRect>& areas, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  for (const PicRect& r : areas)
    if (x0 <= r.right && r.left <= x1 && y0 <= r.bottom && r.top <= y1) return true;
  return false;
}

double PictureTarget::AreaKm2() const { return PictureScaleKm(Geo()); }

void PictureTarget::FillPolygon(const std::vector<PicPoint>& pts, int32_t rgb, bool copyPen) {
  std::vector<gdi::POINTAPI> p;
  p.reserve(pts.size());
  for (const PicPoint& q : pts) p.push_back({q.x, q.y});
  Fill(*this, p, rgb, copyPen);
}

void PictureTarget::FillBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t rgb, bool copyPen) {
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  // The far corners are placed one past x1 and y1; for example, box (2,3)-(5,3) becomes a polygon
  // from (2,3) to (6,4).
  Fill(*this, {{x0, y0}, {x1 + 1, y0}, {x1 + 1, y1 + 1}, {x0, y1 + 1}}, rgb, copyPen);
}

namespace {
// The pen and mix mode are restored in reverse order of selection before the pen is deleted.
void Line(PictureTarget& target, PicPoint a, PicPoint b, int32_t rgb, int32_t width, int rop) {
  gdi::HDC dc = Dc(target);
  gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, width, rgb & 0xFFFFFF);
  gdi::HGDIOBJ oldPen = gdi::SelectObject(dc, pen);
  const int oldRop = gdi::SetROP2(dc, rop);
  gdi::MoveToEx(dc, a.x, a.y);
  gdi::LineTo(dc, b.x, b.y);
  gdi::SetROP2(dc, oldRop);
  gdi::SelectObject(dc, oldPen);
  gdi::DeleteObject(pen);
}
}  // namespace

void PictureTarget::DrawLine(PicPoint a, PicPoint b, int32_t rgb, int32_t width) {
  Line(*this, a, b, rgb, width, gdi::R2_COPYPEN);
}

// R2_NOT inverts the pixels under the line whatever the colour, so drawing the same line twice
// restores them.
void PictureTarget::InvertLine(PicPoint a, PicPoint b, int32_t width) { Line(*this, a, b, 0, width, gdi::R2_NOT); }

// --- MemoryPicture -----------------------------------------------------------

MemoryPicture::MemoryPicture(int32_t width, int32_t height, const PicGeo& geo, std::string caption)
    : canvas_(std::max(0, width), std::max(0, height), forms::vbWhite),
      geo_(geo),
      caption_(std::move(caption)) {
  // In pixel scale, canvas coordinates equal pixels; clean_ starts as the white canvas.
  canvas_.SetScaleMode(forms::vbPixels);
  clean_ = canvas_.Image();
}

bool MemoryPicture::PicSize(int32_t& w, int32_t& h) const {
  w = canvas_.PixelWidth();
  h = canvas_.PixelHeight();
  return w > 0 && h > 0;
}

// Without a committed image there is nothing to restore; otherwise legend areas not kept are
// dropped and the committed image is copied back.
void MemoryPicture::ClearDrawing() {
  if (clean_.isNull()) return;
  DropUnkeptLegendAreas();
  canvas_.CanvasSurface().DrawImage(clean_, 0, 0, clean_.width(), clean_.height(), 0, 0, clean_.width(),
                                    clean_.height(), forms::SRCCOPY);
}

void MemoryPicture::Commit() {
  clean_ = canvas_.Image();
  KeepLegendAreas();
}

void MemoryPicture::SetSignalGrid(const SigHeader& header, const std::vector<int16_t>& grid, int32_t w,
                                  int32_t h) {
  std::optional<SigGrid> g = SignalGridOf(grid, w, h);
  // A grid of the wrong size clears both the grid and its header, so they never mismatch.
  sig_ = g ? std::move(*g) : SigGrid();
  sigHeader_ = g ? header : SigHeader{};
}

OutputChoice MemoryPicture::ChooseOutput(const std::string& title) {
  titles_.push_back(title);
  // Committing here makes everything drawn so far the base that ClearDrawing returns to.
  Commit();
  return {true, this};
}

std::string MemoryPicture::SaveTo(const std::string& path) {
  PixelArray pixels;
  if (!ReadPixels(pixels)) return "no picture";
  FIBITMAP* bitmap = NewBitmap24(pixels.Width(), pixels.Height());
  // A null bitmap returns FreeImageMissingText instead of writing anything.
  if (!bitmap) return FreeImageMissingText();
  for (int32_t y = 1; y <= pixels.Height(); ++y) {
    // FreeImage keeps its rows bottom-up.
    BYTE* row = FreeImage_GetScanLine(bitmap, pixels.Height() - y);
    const uint32_t* in = pixels.Row(y);
    for (int32_t x = 0; x < pixels.Width(); ++x) {
      // The pixel's low byte goes to the blue slot and bits 16-23 go to red.
      row[3 * x + FI_RGBA_BLUE] = static_cast<BYTE>(in[x] & 0xFF);
      row[3 * x + FI_RGBA_GREEN] = static_cast<BYTE>((in[x] >> 8) & 0xFF);
      row[3 * x + FI_RGBA_RED] = static_cast<BYTE>((in[x] >> 16) & 0xFF);
    }
  }
  const PictureSaveResult r = SaveBitmapAsPictureFile(bitmap, path);
  FreeImage_Unload(bitmap);
  // An empty string means success; a failure without its own message reads "not saved".
  if (r.ok) return "";
  return r.error.empty() ? "not saved" : r.error;
}

bool MemoryPicture::ReadPixels(PixelArray& pixels) {
  const QImage img = canvas_.Image().convertToFormat(QImage::Format_RGB32);
  if (img.isNull() || !AllocPixelArray(pixels, img.width(), img.height())) return false;
  for (int32_t y = 1; y <= pixels.Height(); ++y) {
    const QRgb* in = reinterpret_cast<const QRgb*>(img.constScanLine(y - 1));
    uint32_t* out = pixels.Row(y);
    // The alpha byte is cleared so that later colour comparisons see only RGB.
    for (int32_t x = 0; x < pixels.Width(); ++x) out[x] = in[x] & 0x00FFFFFFu;
  }
  return true;
}

bool MemoryPicture::PutPixels(const PixelArray& pixels) {
  if (pixels.Empty()) return false;
  QImage img(pixels.Width(), pixels.Height(), QImage::Format_RGB32);
  if (img.isNull()) return false;
  for (int32_t y = 1; y <= pixels.Height(); ++y) {
    const uint32_t* in = pixels.Row(y);
    QRgb* out = reinterpret_cast<QRgb*>(img.scanLine(y - 1));
    // Alpha is forced opaque, and refreshes_ counts each successful put.
    for (int32_t x = 0; x < pixels.Width(); ++x) out[x] = 0xFF000000u | (in[x] & 0x00FFFFFFu);
  }
  canvas_.CanvasSurface().DrawImage(img, 0, 0, img.width(), img.height(), 0, 0, img.width(), img.height(),
                                    forms::SRCCOPY);
  ++refreshes_;
  return true;
}

}  // namespace picture
