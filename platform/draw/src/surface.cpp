// Pixel-exact drawing on a 32-bit buffer; see surface.h.
#include "draw/surface.h"

#include "draw/constants.h"
#include "draw/fontnames.h"
#include "draw/gdi.h"
#include "platform/constants.h"
#include "platform/memory.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdint>
#include <array>
#include <cmath>
#include <unordered_map>

namespace forms {

QFont NamedQFont(const std::string& name) {
  QStringList families;
  for (const std::string& f : FontFamilies(name)) families << QString::fromStdString(f);
  QFont q;
  q.setFamilies(families);
  return q;
}

void UseProgramFontAsDefault() { QGuiApplication::setFont(ToQFont(Font{})); }

QFont ToQFont(const Font& f, double dpi) {
  QFont q = NamedQFont(f.Name);
  // Point sizes are for a 96 dpi screen (or the page's resolution): the
  // pixel height is fixed here so that text measures the same on every
  // display and in offscreen tests.
  q.setPixelSize(std::max(1, static_cast<int>(std::lround(f.Size * dpi / 72.0))));
  q.setBold(f.Bold);
  q.setItalic(f.Italic);
  q.setUnderline(f.Underline);
  q.setStrikeOut(f.Strikethrough);
  q.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
  q.setHintingPreference(QFont::PreferFullHinting);
  return q;
}

uint32_t Mix(int drawMode, uint32_t d, uint32_t p) {
  switch (drawMode) {
    case 1: return 0;
    case 2: return ~(d | p);
    case 3: return d & ~p;
    case 4: return ~p;
    case 5: return p & ~d;
    case 6: return ~d;
    case 7: return d ^ p;
    case 8: return ~(d & p);
    case 9: return d & p;
    case 10: return ~(d ^ p);
    case 11: return d;
    case 12: return d | ~p;
    case 14: return p | ~d;
    case 15: return d | p;
    case 16: return 0xFFFFFFFFu;
    default: return p;  // 13 copy pen, and anything unknown
  }
}

uint32_t Rop3(uint32_t rop, uint32_t pat, uint32_t src, uint32_t dst) {
  const uint32_t index = (rop >> 16) & 0xFF;
  switch (index) {  // the common ones directly
    case 0xCC: return src;
    case 0xEE: return src | dst;
    case 0x88: return src & dst;
    case 0x66: return src ^ dst;
    case 0x33: return ~src;
    case 0x55: return ~dst;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFFFFu;
    default: break;
  }
  // Bit i of the index is the result for P = bit 2, S = bit 1, D = bit 0.
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((index >> i) & 1)) continue;
    const uint32_t p = (i & 4) ? pat : ~pat;
    const uint32_t s = (i & 2) ? src : ~src;
    const uint32_t d = (i & 1) ? dst : ~dst;
    r |= p & s & d;
  }
  return r;
}

// The pixels a shape touches (inside the surface). Mix modes that give a
// different result when applied twice (XOR, invert, ...) touch each pixel
// once, so a polyline inverts a shared vertex only once.
struct Surface::Coverage {
  int w = 0, h = 0;
  std::vector<uint64_t> pts;
  Coverage(int width, int height) : w(width), h(height) {}
  void Add(int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    pts.push_back((static_cast<uint64_t>(y) << 32) | static_cast<uint32_t>(x));
  }
};

// Whether applying the mix mode twice equals applying it once.
static bool Idempotent(int mode) {
  switch (mode) {
    case 2: case 5: case 6: case 7: case 8: case 10: case 14: return false;
    default: return true;
  }
}

Surface::Surface() = default;

Surface::~Surface() {
  if (inDcTable) gdi::ForgetDc(this);
}

Surface::Surface(int width, int height, int32_t back) : backColor(back) {
  Resize(width, height, back);
}

void Surface::Rebind() {
  top_ = img_.isNull() ? nullptr : img_.bits();
  w_ = img_.width();
  h_ = img_.height();
  stride_ = img_.bytesPerLine();
  fixed_ = 0xFF000000u;
  owned_ = true;
}

void Surface::Resize(int width, int height, int32_t fill) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (owned_ && width == w_ && height == h_) return;
  // A picture the machine cannot hold leaves the surface empty (0 x 0), as
  // the image does when its memory cannot be allocated.
  QImage next;
  if (ksv::MayAllocate(static_cast<size_t>(width) * static_cast<size_t>(height) * 4))
    next = QImage(width, height, QImage::Format_RGB32);
  next.fill(QColor::fromRgb(SwapRB(static_cast<uint32_t>(fill)) | 0xFF000000u));
  if (owned_ && !img_.isNull() && !next.isNull()) {
    const int cw = std::min(width, w_), ch = std::min(height, h_);
    for (int y = 0; y < ch; ++y)
      std::copy_n(reinterpret_cast<const uint32_t*>(img_.constScanLine(y)), cw,
                  reinterpret_cast<uint32_t*>(next.scanLine(y)));
  }
  img_ = std::move(next);
  Rebind();
}

void Surface::BindMemory(uint8_t* topRow, int width, int height, std::ptrdiff_t stride,
                         uint32_t fixedBits) {
  img_ = QImage();
  owned_ = false;
  top_ = topRow;
  w_ = topRow ? width : 0;
  h_ = topRow ? height : 0;
  stride_ = stride;
  fixed_ = fixedBits;
}

QImage Surface::ToImage() const {
  if (owned_) return img_.copy();
  QImage out(w_, h_, QImage::Format_RGB32);
  for (int y = 0; y < h_; ++y) {
    const uint32_t* s = Row(y);
    auto* d = reinterpret_cast<uint32_t*>(out.scanLine(y));
    for (int x = 0; x < w_; ++x) d[x] = (s[x] & 0xFFFFFFu) | 0xFF000000u;
  }
  return out;
}

uint32_t Surface::RawAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
  return Row(y)[x] & 0xFFFFFFu;
}

int32_t Surface::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return -1;
  return static_cast<int32_t>(SwapRB(Row(y)[x] & 0xFFFFFFu));
}

void Surface::PutRaw(int x, int y, uint32_t raw) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  Row(y)[x] = (raw & 0xFFFFFFu) | fixed_;
}

void Surface::Plot(int x, int y, int32_t colour, int mode) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  uint32_t& px = Row(y)[x];
  const uint32_t p = SwapRB(static_cast<uint32_t>(SysColor(colour)));
  px = (Mix(mode, px, p) & 0xFFFFFFu) | fixed_;
}

// Dash patterns of the width-1 pen styles (on, off, ... in pixels).
static const std::vector<int>& DashPattern(int style) {
  static const std::vector<int> none;
  static const std::vector<int> dash{18, 6};
  static const std::vector<int> dot{3, 3};
  static const std::vector<int> dashDot{9, 6, 3, 6};
  static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case 1: return dash;
    case 2: return dot;
    case 3: return dashDot;
    case 4: return dashDotDot;
    default: return none;
  }
}

static bool DashOn(const std::vector<int>& pat, int step) {
  if (pat.empty()) return true;
  int period = 0;
  for (int v : pat) period += v;
  int pos = step % period;
  for (size_t i = 0; i < pat.size(); ++i) {
    if (pos < pat[i]) return (i % 2) == 0;
    pos -= pat[i];
  }
  return true;
}

void Surface::LineCoverage(Coverage& cov, QPoint a, QPoint b, bool lastPixel) const {
  const int width = std::max(1, drawWidth);
  // A segment wholly beside the surface touches nothing.
  const int pad = width;
  if (std::max(a.x(), b.x()) < -pad || std::min(a.x(), b.x()) >= w_ + pad ||
      std::max(a.y(), b.y()) < -pad || std::min(a.y(), b.y()) >= h_ + pad)
    return;
  const auto& pat = (width == 1) ? DashPattern(drawStyle) : DashPattern(0);
  int x = a.x(), y = a.y();
  const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
  const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
  int err = dx + dy;
  int step = 0;
  // Disc of the pen width around each point (round pen ends).
  auto stamp = [&](int px, int py) {
    if (width == 1) { cov.Add(px, py); return; }
    const double r = width / 2.0;
    const int lo = -(width - 1) / 2, hi = width / 2;
    const double c = (width % 2 == 0) ? 0.5 : 0.0;
    for (int oy = lo; oy <= hi; ++oy)
      for (int ox = lo; ox <= hi; ++ox) {
        const double ex = ox - c, ey = oy - c;
        if (ex * ex + ey * ey <= r * r + 1e-9) cov.Add(px + ox, py + oy);
      }
  };
  while (true) {
    const bool atEnd = (x == b.x() && y == b.y());
    if (atEnd && !lastPixel && width == 1) break;
    if (DashOn(pat, step)) stamp(x, y);
    if (atEnd) break;
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x += sx; }
    if (e2 <= dx) { err += dx; y += sy; }
    ++step;
  }
}

void Surface::ApplyCoverage(Coverage& cov, int32_t colour) {
  if (!Idempotent(drawMode)) {
    std::sort(cov.pts.begin(), cov.pts.end());
    cov.pts.erase(std::unique(cov.pts.begin(), cov.pts.end()), cov.pts.end());
  }
  const uint32_t p = SwapRB(static_cast<uint32_t>(SysColor(colour)));
  for (uint64_t v : cov.pts) {
    uint32_t& px = Row(static_cast<int>(v >> 32))[static_cast<uint32_t>(v)];
    px = (Mix(drawMode, px, p) & 0xFFFFFFu) | fixed_;
  }
}

void Surface::PenLine(QPoint a, QPoint b, int32_t colour) {
  PenPolyline({a, b}, false, colour);
}

void Surface::PenPolyline(const std::vector<QPoint>& pts, bool closed, int32_t colour) {
  if (pts.size() < 2 || drawStyle == 5) { Notify(); return; }
  Coverage cov(w_, h_);
  for (size_t i = 0; i + 1 < pts.size(); ++i) LineCoverage(cov, pts[i], pts[i + 1], false);
  if (closed && pts.size() > 2) LineCoverage(cov, pts.back(), pts.front(), false);
  ApplyCoverage(cov, colour);
  Notify();
}

void Surface::FillRect(int x1, int y1, int x2, int y2, int32_t colour) {
  x1 = std::max(x1, 0); y1 = std::max(y1, 0);
  x2 = std::min(x2, w_); y2 = std::min(y2, h_);
  const uint32_t p = SwapRB(static_cast<uint32_t>(SysColor(colour)));
  for (int y = y1; y < y2; ++y) {
    uint32_t* row = Row(y);
    if (drawMode == 13) {
      std::fill(row + x1, row + std::max(x1, x2), (p & 0xFFFFFFu) | fixed_);
    } else {
      for (int x = x1; x < x2; ++x) row[x] = (Mix(drawMode, row[x], p) & 0xFFFFFFu) | fixed_;
    }
  }
  Notify();
}

void Surface::ApplyMask(const QImage& mask, int ox, int oy, int32_t colour, int mode) {
  const QImage m = mask.format() == QImage::Format_ARGB32 ? mask
                                                          : mask.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < m.height(); ++y) {
    const int ty = oy + y;
    if (ty < 0 || ty >= h_) continue;
    const auto* row = reinterpret_cast<const uint32_t*>(m.constScanLine(y));
    for (int x = 0; x < m.width(); ++x)
      if ((row[x] >> 24) >= 128) Plot(ox + x, ty, colour, mode);
  }
}

namespace {
// A transparent mask image covering [x0, x0+w) x [y0, y0+h), clipped to the
// surface with a margin; painter coordinates stay surface coordinates.
struct MaskCanvas {
  QImage img;
  int x0 = 0, y0 = 0;
  MaskCanvas(int minX, int minY, int maxX, int maxY, int sw, int sh) {
    x0 = std::max(minX, -2);
    y0 = std::max(minY, -2);
    const int x1 = std::min(maxX, sw + 2), y1 = std::min(maxY, sh + 2);
    if (x1 >= x0 && y1 >= y0) {
      img = QImage(x1 - x0 + 1, y1 - y0 + 1, QImage::Format_ARGB32);
      img.fill(Qt::transparent);
    }
  }
  bool Valid() const { return !img.isNull(); }
};
}  // namespace

namespace {
// The mask of a small polygon fill is drawn on this thread's scratch image
// instead of an image of its own: the image and its paint engine are made
// once, and only the part a fill reads is cleared. The pixels it covers are
// kept by the polygon's shape (its points from the mask's corner and the
// mask's size, which decide them), so that the same shape elsewhere (the
// sectors of a coverage plot) is not drawn again. Masks larger than the
// scratch, or of polygons of more points, get an image of their own.
constexpr int kMaskScratchSide = 64;
constexpr size_t kMaskShapePoints = 8;
constexpr size_t kMaskShapesKept = 4096;  // per thread; then the store starts over

struct MaskShape {
  int32_t w = 0, h = 0, n = 0;
  std::array<int32_t, 2 * kMaskShapePoints> xy{};
  bool operator==(const MaskShape&) const = default;
};

struct MaskShapeHash {
  size_t operator()(const MaskShape& k) const {
    uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](int32_t v) { h = (h ^ static_cast<uint32_t>(v)) * 1099511628211ull; };
    mix(k.w);
    mix(k.h);
    mix(k.n);
    for (int32_t i = 0; i < 2 * k.n; ++i) mix(k.xy[static_cast<size_t>(i)]);
    return static_cast<size_t>(h);
  }
};

struct MaskScratch {
  QImage image{kMaskScratchSide, kMaskScratchSide, QImage::Format_ARGB32};
  // Covered pixels of each shape as y * kMaskScratchSide + x, row by row.
  std::unordered_map<MaskShape, std::vector<uint16_t>, MaskShapeHash> shapes;
};

MaskScratch& Scratch() {
  thread_local MaskScratch scratch;
  return scratch;
}

// Fills the polygon, moved by (-x0, -y0), on a transparent mask of mw x mh
// pixels (cleared here).
void DrawMask(QImage& mask, int mw, int mh, int x0, int y0, const std::vector<QPoint>& pts) {
  const qsizetype stride = mask.bytesPerLine();
  uchar* bits = mask.bits();
  for (int y = 0; y < mh; ++y) std::fill_n(reinterpret_cast<uint32_t*>(bits + y * stride), mw, 0u);
  QPainter p(&mask);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setClipRect(0, 0, mw, mh);
  p.translate(-x0, -y0);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPolygon(pts.data(), static_cast<int>(pts.size()), Qt::OddEvenFill);
}

bool Covered(const QImage& mask, int x, int y) {
  return (reinterpret_cast<const uint32_t*>(mask.constBits() + y * mask.bytesPerLine())[x] >> 24) >= 128;
}
}  // namespace

void Surface::Polygon(const std::vector<QPoint>& pts) {
  if (pts.size() < 2) { Notify(); return; }
  int minX = pts[0].x(), maxX = minX, minY = pts[0].y(), maxY = minY;
  for (const auto& p : pts) {
    minX = std::min(minX, p.x()); maxX = std::max(maxX, p.x());
    minY = std::min(minY, p.y()); maxY = std::max(maxY, p.y());
  }
  if (fillStyle == 0 && pts.size() > 2) {
    // The mask covers the bounding box clipped to the surface with a margin,
    // in surface coordinates from (x0, y0).
    const int x0 = std::max(minX, -2), y0 = std::max(minY, -2);
    const int x1 = std::min(maxX, w_ + 2), y1 = std::min(maxY, h_ + 2);
    const int mw = x1 - x0 + 1, mh = y1 - y0 + 1;
    MaskScratch& scratch = Scratch();
    if (mw > 0 && mh > 0 && mw <= kMaskScratchSide && mh <= kMaskScratchSide &&
        pts.size() <= kMaskShapePoints && !scratch.image.isNull()) {
      MaskShape shape;
      shape.w = mw;
      shape.h = mh;
      shape.n = static_cast<int32_t>(pts.size());
      for (size_t i = 0; i < pts.size(); ++i) {
        shape.xy[2 * i] = pts[i].x() - x0;
        shape.xy[2 * i + 1] = pts[i].y() - y0;
      }
      auto it = scratch.shapes.find(shape);
      if (it == scratch.shapes.end()) {
        DrawMask(scratch.image, mw, mh, x0, y0, pts);
        std::vector<uint16_t> covered;
        for (int y = 0; y < mh; ++y)
          for (int x = 0; x < mw; ++x)
            if (Covered(scratch.image, x, y)) covered.push_back(static_cast<uint16_t>(y * kMaskScratchSide + x));
        if (scratch.shapes.size() >= kMaskShapesKept) scratch.shapes.clear();
        it = scratch.shapes.emplace(shape, std::move(covered)).first;
      }
      for (const uint16_t at : it->second) {
        const int ty = y0 + at / kMaskScratchSide;
        if (ty >= 0 && ty < h_) Plot(x0 + at % kMaskScratchSide, ty, fillColor, drawMode);
      }
    } else if (mw > 0 && mh > 0) {
      QImage mask(mw, mh, QImage::Format_ARGB32);
      if (!mask.isNull()) {
        DrawMask(mask, mw, mh, x0, y0, pts);
        for (int y = 0; y < mh; ++y) {
          const int ty = y0 + y;
          if (ty < 0 || ty >= h_) continue;
          for (int x = 0; x < mw; ++x)
            if (Covered(mask, x, y)) Plot(x0 + x, ty, fillColor, drawMode);
        }
      }
    }
  }
  if (drawStyle != 5) PenPolyline(pts, true, foreColor);
  Notify();
}

void Surface::Ellipse(double cx, double cy, double rx, double ry, int32_t colour, bool arc,
                      double start, double end) {
  const int pad = std::max(1, drawWidth) + 2;
  MaskCanvas fill(static_cast<int>(std::floor(cx - rx)) - pad, static_cast<int>(std::floor(cy - ry)) - pad,
                  static_cast<int>(std::ceil(cx + rx)) + pad, static_cast<int>(std::ceil(cy + ry)) + pad,
                  w_, h_);
  if (!fill.Valid()) { Notify(); return; }
  QImage outline = fill.img.copy();
  const QRectF rect(cx - rx, cy - ry, 2 * rx, 2 * ry);
  QPainterPath path;
  bool closedFigure = !arc;
  if (!arc) {
    path.addEllipse(rect);
  } else {
    const double a0 = std::fabs(start), a1 = std::fabs(end);
    const double deg0 = a0 * 180.0 / kPi;
    double span = (a1 - a0) * 180.0 / kPi;
    if (span <= 0) span += 360.0;
    const QPointF centre(cx, cy);
    if (start < 0) { path.moveTo(centre); path.arcTo(rect, deg0, span); }
    else { path.arcMoveTo(rect, deg0); path.arcTo(rect, deg0, span); }
    if (end < 0) path.lineTo(centre);
    if (start < 0 && end < 0) { path.closeSubpath(); closedFigure = true; }
  }
  if (fillStyle == 0 && closedFigure) {
    QPainter p(&fill.img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.translate(-fill.x0, -fill.y0);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.end();
    ApplyMask(fill.img, fill.x0, fill.y0, fillColor, drawMode);
  }
  if (drawStyle != 5) {
    QPainter p(&outline);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.translate(-fill.x0, -fill.y0);
    QPen pen(Qt::white);
    pen.setWidth(drawWidth <= 1 ? 0 : drawWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    if (drawWidth <= 1) {
      const auto& pat = DashPattern(drawStyle);
      if (!pat.empty()) {
        QList<qreal> dashes;
        for (int v : pat) dashes << v;
        pen.setDashPattern(dashes);
      }
    }
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.end();
    ApplyMask(outline, fill.x0, fill.y0, colour, drawMode);
  }
  Notify();
}

void Surface::Dot(int x, int y, int32_t colour) {
  if (drawWidth <= 1) {
    Plot(x, y, colour, drawMode);
  } else {
    Coverage cov(w_, h_);
    LineCoverage(cov, {x, y}, {x, y}, true);
    ApplyCoverage(cov, colour);
  }
  Notify();
}

QSize Surface::TextSize(const std::string& utf8) const {
  const QFontMetrics fm(ToQFont(font, dpi));
  // Lines end with LF or CR LF.
  const QStringList lines = QString::fromStdString(utf8).remove('\r').split('\n');
  int w = 0;
  for (const auto& l : lines) w = std::max(w, fm.horizontalAdvance(l));
  return {w, fm.height() * static_cast<int>(lines.size())};
}

void Surface::Text(int x, int y, const std::string& utf8, int32_t colour) {
  const QString text = QString::fromStdString(utf8).remove('\r');
  const QFont qf = ToQFont(font, dpi);
  const QFontMetrics fm(qf);
  const QStringList lines = text.split('\n');
  int lineY = y;
  for (const auto& line : lines) {
    const int w = fm.horizontalAdvance(line);
    const int h = fm.height();
    if (!fontTransparent) {
      const int saved = drawMode;
      drawMode = 13;
      FillRect(x, lineY, x + w, lineY + h, backColor);
      drawMode = saved;
    }
    // Italic overhang may reach a little beyond the advance.
    const int extra = fm.maxWidth();
    if (w > 0 && h > 0 && x + w + extra >= 0 && x - extra < w_ && lineY + h >= 0 && lineY < h_) {
      QImage mask(w + 2 * extra, h, QImage::Format_ARGB32);
      mask.fill(Qt::transparent);
      QPainter p(&mask);
      p.setRenderHint(QPainter::TextAntialiasing, false);
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setFont(qf);
      p.setPen(Qt::white);
      p.drawText(extra, fm.ascent(), line);
      p.end();
      ApplyMask(mask, x - extra, lineY, colour, drawMode);
    }
    lineY += h;
  }
  Notify();
}

void Surface::Blit(int dx, int dy, int w, int h, const Surface& src, int sx, int sy, uint32_t rop) {
  // Clip against the source and the destination.
  if (sx < 0) { dx -= sx; w += sx; sx = 0; }
  if (sy < 0) { dy -= sy; h += sy; sy = 0; }
  if (dx < 0) { sx -= dx; w += dx; dx = 0; }
  if (dy < 0) { sy -= dy; h += dy; dy = 0; }
  w = std::min({w, src.w_ - sx, w_ - dx});
  h = std::min({h, src.h_ - sy, h_ - dy});
  if (w <= 0 || h <= 0) { Notify(); return; }
  const uint32_t pat = SwapRB(static_cast<uint32_t>(fillColor));
  // A blit within one buffer (one surface, or two bound to the same memory)
  // reads a copy of the source rectangle, which the writes may overlap;
  // another buffer is read in place.
  const auto span = [](const Surface& s) {
    const auto first = reinterpret_cast<std::uintptr_t>(s.Row(0));
    const auto last = reinterpret_cast<std::uintptr_t>(s.Row(s.h_ - 1));
    return std::pair(std::min(first, last), std::max(first, last) + sizeof(uint32_t) * static_cast<size_t>(s.w_));
  };
  const auto [srcBegin, srcEnd] = span(src);
  const auto [dstBegin, dstEnd] = span(*this);
  std::vector<uint32_t> tmp;
  if (srcBegin < dstEnd && dstBegin < srcEnd) {
    tmp.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) std::copy_n(src.Row(sy + y) + sx, w, tmp.data() + static_cast<size_t>(y) * w);
  }
  for (int y = 0; y < h; ++y) {
    uint32_t* d = Row(dy + y) + dx;
    const uint32_t* s = tmp.empty() ? src.Row(sy + y) + sx : tmp.data() + static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x) d[x] = (Rop3(rop, pat, s[x], d[x]) & 0xFFFFFFu) | fixed_;
  }
  Notify();
}

void Surface::StretchBlit(int dx, int dy, int dw, int dh, const Surface& src, int sx, int sy, int sw,
                          int sh, uint32_t rop) {
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0) { Notify(); return; }
  // Mirroring: a negative size runs from the far edge back.
  const bool flipX = (dw < 0) != (sw < 0), flipY = (dh < 0) != (sh < 0);
  if (dw < 0) { dx += dw; dw = -dw; }
  if (dh < 0) { dy += dh; dh = -dh; }
  if (sw < 0) { sx += sw; sw = -sw; }
  if (sh < 0) { sy += sh; sh = -sh; }
  const uint32_t pat = SwapRB(static_cast<uint32_t>(fillColor));
  std::vector<uint32_t> srcCopy(static_cast<size_t>(sw) * sh, 0);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) srcCopy[static_cast<size_t>(y) * sw + x] = src.RawAt(sx + x, sy + y);
  for (int y = 0; y < dh; ++y) {
    const int ty = dy + y;
    if (ty < 0 || ty >= h_) continue;
    int syi = static_cast<int>((static_cast<int64_t>(y) * sh) / dh);
    if (flipY) syi = sh - 1 - syi;
    uint32_t* d = Row(ty);
    for (int x = 0; x < dw; ++x) {
      const int tx = dx + x;
      if (tx < 0 || tx >= w_) continue;
      int sxi = static_cast<int>((static_cast<int64_t>(x) * sw) / dw);
      if (flipX) sxi = sw - 1 - sxi;
      const uint32_t s = srcCopy[static_cast<size_t>(syi) * sw + sxi];
      d[tx] = (Rop3(rop, pat, s, d[tx]) & 0xFFFFFFu) | fixed_;
    }
  }
  Notify();
}

void Surface::DrawImage(const QImage& img, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                        int sh, uint32_t rop) {
  if (img.isNull()) return;
  const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
  // The bound copy is only read: an image already in RGB32 is shared, not
  // copied (bits() would detach it).
  Surface tmp;
  tmp.BindMemory(const_cast<uint8_t*>(rgb.constBits()), rgb.width(), rgb.height(), rgb.bytesPerLine(), 0xFF000000u);
  tmp.fillColor = fillColor;
  if (dw == sw && dh == sh) Blit(dx, dy, dw, dh, tmp, sx, sy, rop);
  else StretchBlit(dx, dy, dw, dh, tmp, sx, sy, sw, sh, rop);
}

}  // namespace forms
