// The drawing surface: a 32-bit pixel buffer (owned image or outside memory
// such as a DIB section, top-down or bottom-up) with the pen, brush, mix mode
// and font state of a device context. Every pixel write goes through one
// mix-mode step, so draw modes (copy, XOR, invert, mask, ...) act the same
// for lines, boxes, circles, polygons, text and points.
//
// Coordinates here are device pixels. Colours are RGB Longs (red in the
// lowest byte). Width-1 lines leave their end point unpainted, as the
// system's line calls do.
#pragma once
#include <QImage>
#include <QPoint>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QFont;

namespace forms {

// A font as the form code describes it. Size is in points; one point is
// 96/72 pixel, the screen the design was drawn for.
struct Font {
  std::string Name = "MS Sans Serif";
  double Size = 8.25;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Strikethrough = false;
  int Charset = 0;
  bool operator==(const Font&) const = default;
};
// The Qt font for a Font at a device resolution (dots per inch); text
// drawn with it is never antialiased. It asks for the installed families the
// font's name stands for (draw/fontnames.h).
QFont ToQFont(const Font& f, double dpi = 96.0);
// A Qt font of the families a font name stands for, at Qt's default size.
QFont NamedQFont(const std::string& name);
// Makes the forms' default font (Font{} at 96 dpi) the application's, for the
// windows no form makes: message boxes, menus, file and colour dialogs.
// Needs the QGuiApplication.
void UseProgramFontAsDefault();

// RGB Long <-> 0xRRGGBB pixel value (the byte order of a 32-bit BGR pixel in
// memory). The swap is its own inverse.
constexpr uint32_t SwapRB(uint32_t c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Bitwise result of a mix mode (1..16) for destination d and pen p.
uint32_t Mix(int drawMode, uint32_t d, uint32_t p);
// Bitwise result of a raster operation (the usual 32-bit codes, e.g.
// 0xCC0020 source copy, 0xEE0086 source paint) for pattern, source, dest.
uint32_t Rop3(uint32_t rop, uint32_t pattern, uint32_t source, uint32_t dest);

inline constexpr uint32_t SRCCOPY = 0x00CC0020;
inline constexpr uint32_t SRCPAINT = 0x00EE0086;
inline constexpr uint32_t SRCAND = 0x008800C6;
inline constexpr uint32_t SRCINVERT = 0x00660046;
inline constexpr uint32_t SRCERASE = 0x00440328;
inline constexpr uint32_t NOTSRCCOPY = 0x00330008;
inline constexpr uint32_t NOTSRCERASE = 0x001100A6;
inline constexpr uint32_t MERGEPAINT = 0x00BB0226;
inline constexpr uint32_t DSTINVERT = 0x00550009;
inline constexpr uint32_t BLACKNESS = 0x00000042;
inline constexpr uint32_t WHITENESS = 0x00FF0062;

class Surface {
 public:
  Surface();
  Surface(int width, int height, int32_t backColor = 0xFFFFFF);
  // A surface the device-context layer knows leaves its table when it ends,
  // so a later surface at the same address starts with no pen, brush or
  // bitmap of its own.
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // Storage. An owned surface keeps a QImage (RGB32); Resize keeps the
  // content at the top left and fills new area with fill.
  void Resize(int width, int height, int32_t fill);
  // Binds outside memory: topRow points at the first pixel of the top row,
  // stride is the byte distance to the next row down (negative for a
  // bottom-up buffer). fixedBits are OR-ed into every written pixel (the
  // unused fourth byte: 0 for DIB memory).
  void BindMemory(uint8_t* topRow, int width, int height, std::ptrdiff_t stride,
                  uint32_t fixedBits = 0);
  bool IsOwned() const { return owned_; }
  int Width() const { return w_; }
  int Height() const { return h_; }
  // The owned image (null image for bound memory).
  const QImage& OwnedImage() const { return img_; }
  // A top-down RGB32 copy of the whole surface.
  QImage ToImage() const;
  // Raw pixel (0xRRGGBB in the low bytes) and RGB Long access; out of range
  // gives -1 for GetPixel and does nothing for the setters.
  uint32_t RawAt(int x, int y) const;
  int32_t GetPixel(int x, int y) const;
  void PutRaw(int x, int y, uint32_t rawRgb);
  // One pixel through the mix mode, colour as RGB Long.
  void Plot(int x, int y, int32_t colour, int drawMode);

  // Drawing state (device-context pen, brush, mix mode, font).
  int32_t foreColor = 0;
  int32_t backColor = 0xFFFFFF;
  int32_t fillColor = 0;
  int fillStyle = 1;   // 0 solid, 1 transparent (hollow brush)
  int drawWidth = 1;   // pen width in pixels
  int drawStyle = 0;   // 0 solid .. 4 dash-dot-dot, 5 invisible, 6 inside solid
  // Set by the device-context layer when it keeps state for this surface.
  bool inDcTable = false;
  int drawMode = 13;   // mix mode
  Font font;
  bool fontTransparent = true;
  double dpi = 96.0;  // resolution the font sizes are scaled to
  QPoint current{0, 0};  // the current position of MoveToEx/LineTo

  // Primitives in device pixels, all through the mix mode.
  // Pen line from a to b with the current pen; a width-1 line leaves b
  // unpainted and honours the dotted styles.
  void PenLine(QPoint a, QPoint b, int32_t colour);
  // Same for a connected run of points (a polyline; closed when closed).
  void PenPolyline(const std::vector<QPoint>& pts, bool closed, int32_t colour);
  // Fills [x1, x2) x [y1, y2) with colour.
  void FillRect(int x1, int y1, int x2, int y2, int32_t colour);
  // Polygon: brush fill (when fillStyle is solid) with fillColor, then the
  // pen outline (unless invisible), alternate fill rule.
  void Polygon(const std::vector<QPoint>& pts);
  // Ellipse inside the rectangle [x1, x2] x [y1, y2] (inclusive), filled with
  // fillColor when fillStyle is solid, outline in colour with the pen.
  // With angles (radians, counter-clockwise from 3 o'clock) only an arc is
  // drawn; a negative angle draws the radius to the centre as well (pie).
  void Ellipse(double cx, double cy, double rx, double ry, int32_t colour,
               bool arc = false, double start = 0, double end = 0);
  // A dot of the pen width at (x, y).
  void Dot(int x, int y, int32_t colour);
  // Text with its top left at (x, y), in colour (no antialiasing); with an
  // opaque background the text cell is filled with backColor first.
  void Text(int x, int y, const std::string& utf8, int32_t colour);
  // Size of a text in pixels with the current font (lines separated by \n).
  QSize TextSize(const std::string& utf8) const;
  // Applies a coverage mask (pixels with alpha >= 128) at (ox, oy).
  void ApplyMask(const QImage& mask, int ox, int oy, int32_t colour, int drawMode);
  // Block transfer from src (may be this) with a raster operation; the
  // pattern is fillColor. Rectangles are clipped to both surfaces.
  void Blit(int dx, int dy, int w, int h, const Surface& src, int sx, int sy, uint32_t rop);
  // Stretched transfer (nearest pixel, negative sizes mirror).
  void StretchBlit(int dx, int dy, int dw, int dh, const Surface& src, int sx, int sy,
                   int sw, int sh, uint32_t rop);
  // Draws an image (any format) stretched into a rectangle with a raster op.
  void DrawImage(const QImage& img, int dx, int dy, int dw, int dh, int sx, int sy,
                 int sw, int sh, uint32_t rop);

  // Called after every drawing call (the picture box schedules a repaint).
  std::function<void()> changed;
  void NotifyChanged() { Notify(); }

 private:
  uint32_t* Row(int y) const {
    return reinterpret_cast<uint32_t*>(top_ + static_cast<std::ptrdiff_t>(y) * stride_);
  }
  void Notify() { if (changed) changed(); }
  void Rebind();
  struct Coverage;
  void LineCoverage(Coverage& cov, QPoint a, QPoint b, bool lastPixel) const;
  void ApplyCoverage(Coverage& cov, int32_t colour);

  QImage img_;
  bool owned_ = false;
  uint8_t* top_ = nullptr;
  int w_ = 0, h_ = 0;
  std::ptrdiff_t stride_ = 0;
  uint32_t fixed_ = 0;
};

}  // namespace forms
