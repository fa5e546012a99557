// The canvas in memory: the scale-unit drawing methods, text and the
// device-context calls on a buffer with no window (the binary links the
// drawing layer only, so no widget can exist here).
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <set>
#include <utility>

#include "draw/constants.h"
#include "draw/gdi.h"
#include "draw/imagecanvas.h"
#include "draw/surface.h"
#include "platform/memory.h"
#include "platform/seams.h"
#include "gui_env.h"

namespace {

using forms::RGB;
using Pixels = std::set<std::pair<int, int>>;

// Every pixel of the canvas that is not white (in pixels, whatever the
// scale mode).
Pixels Painted(const forms::ImageCanvas& c) {
  Pixels s;
  for (int y = 0; y < c.PixelHeight(); ++y)
    for (int x = 0; x < c.PixelWidth(); ++x)
      if (c.CanvasSurface().GetPixel(x, y) != forms::vbWhite) s.insert({x, y});
  return s;
}

// A white canvas in pixel units.
struct PixelCanvas : forms::ImageCanvas {
  explicit PixelCanvas(int w = 64, int h = 48) : ImageCanvas(w, h) { SetScaleMode(forms::vbPixels); }
};

TEST(Surface, APictureTheMemoryCannotHoldLeavesItEmpty) {
  forms::Surface s(40, 30, forms::vbWhite);
  s.PutRaw(3, 4, 0x123456);
  ksv::MemorySeams small;  // room for 40 x 30 pixels, not for 4000 x 3000
  small.mayAllocate = [](size_t bytes) { return bytes <= 40u * 30u * 4u; };
  ksv::SeamGuard memory(ksv::SetMemorySeams, small);
  s.Resize(4000, 3000, forms::vbWhite);
  EXPECT_EQ(s.Width(), 0);
  EXPECT_EQ(s.Height(), 0);
  // Drawing on the empty surface does nothing, and it can grow again.
  s.PenLine({0, 0}, {10, 10}, forms::vbRed);
  EXPECT_EQ(s.GetPixel(3, 4), -1);
  s.Resize(20, 10, forms::vbWhite);
  EXPECT_EQ(s.Width(), 20);
  EXPECT_EQ(s.GetPixel(3, 4), forms::vbWhite);
}

TEST(ImageCanvas, StartsInTwipsOnTheBackground) {
  forms::ImageCanvas c(64, 48, forms::vbYellow);
  EXPECT_EQ(c.ScaleMode(), forms::vbTwips);
  EXPECT_DOUBLE_EQ(c.ScaleWidth(), 64 * 15);
  EXPECT_DOUBLE_EQ(c.ScaleHeight(), 48 * 15);
  EXPECT_EQ(c.BackColor(), forms::vbYellow);
  EXPECT_EQ(c.ForeColor(), forms::vbBlack);
  const QImage img = c.Image();
  ASSERT_EQ(img.size(), QSize(64, 48));
  EXPECT_EQ(img.pixel(0, 0), 0xFFFFFF00u);
  EXPECT_EQ(img.pixel(63, 47), 0xFFFFFF00u);
  // 150 twips are ten pixels; the end point stays unpainted.
  c.SetBackColor(forms::vbWhite);
  c.Line(0, 15, 150, 15);
  Pixels want;
  for (int x = 0; x < 10; ++x) want.insert({x, 1});
  EXPECT_EQ(Painted(c), want);
}

TEST(ImageCanvas, LinesBoxesAndPoints) {
  struct Case {
    const char* what;
    int x1, y1, x2, y2;
    const char* box;
    size_t painted;
  };
  const Case cases[] = {
      {"line leaves its end point", 10, 5, 20, 5, "", 10},
      {"backwards line", 20, 5, 10, 5, "", 10},
      {"diagonal", 0, 0, 8, 8, "", 8},
      {"box outline with both corners", 2, 2, 6, 5, "B", 14},
      {"box reversed corners", 6, 5, 2, 2, "B", 14},
      {"filled box", 2, 2, 6, 5, "BF", 20},
      {"one-pixel-high box", 2, 2, 6, 2, "B", 5},
  };
  for (const auto& k : cases) {
    PixelCanvas c;
    c.Line(k.x1, k.y1, k.x2, k.y2, forms::vbRed, k.box);
    EXPECT_EQ(Painted(c).size(), k.painted) << k.what;
    EXPECT_EQ(c.Point(k.x1, k.y1), forms::vbRed) << k.what;
    EXPECT_EQ(c.Point(k.x2, k.y2), *k.box ? forms::vbRed : forms::vbWhite) << k.what;
    EXPECT_DOUBLE_EQ(c.CurrentX(), k.x2) << k.what;
    EXPECT_DOUBLE_EQ(c.CurrentY(), k.y2) << k.what;
  }
  PixelCanvas c;
  c.PSet(3, 4, forms::vbBlue);
  EXPECT_EQ(c.Point(3, 4), forms::vbBlue);
  EXPECT_EQ(c.Point(-1, 4), -1);
  EXPECT_EQ(c.Point(64, 4), -1);
  c.SetDrawWidth(3);  // a wide dot is a disc of the pen width
  c.PSet(20, 20, forms::vbBlue);
  EXPECT_EQ(Painted(c).size(), 1u + 9u);
}

TEST(ImageCanvas, UserScaleAndCircles) {
  forms::ImageCanvas c(64, 48);
  c.Scale(0, 24, 32, 0);  // 2 pixels a unit, y upwards
  c.PSet(16, 12, forms::vbRed);
  EXPECT_EQ(c.CanvasSurface().GetPixel(32, 24), forms::vbRed);
  c.Cls();
  c.SetScaleMode(forms::vbPixels);
  c.SetFillStyle(forms::vbFSSolid);
  c.SetFillColor(forms::vbGreen);
  c.Circle(30, 24, 10, forms::vbRed);
  EXPECT_EQ(c.Point(30, 24), forms::vbGreen);
  EXPECT_EQ(c.Point(40, 24), forms::vbRed);
  EXPECT_EQ(c.Point(20, 24), forms::vbRed);
  EXPECT_EQ(c.Point(42, 24), forms::vbWhite);
  EXPECT_EQ(c.Point(37, 17 - 1), forms::vbWhite);  // outside the disc, inside its box
}

TEST(ImageCanvas, TextOnlyInTheForeColourAndXorTwiceRestores) {
  PixelCanvas c(96, 32);
  c.SetForeColor(RGB(0, 0, 200));
  c.SetFontName("Sans Serif");
  c.SetFontSize(10);
  c.SetCurrentX(4);
  c.SetCurrentY(6);
  const double h = c.TextHeight("Ag");
  const double w = c.TextWidth("Kestavo");
  ASSERT_GT(h, 0);
  ASSERT_GT(w, 0);
  c.Print("Kestavo", false);
  EXPECT_DOUBLE_EQ(c.CurrentX(), 4 + w);
  c.Print("");
  EXPECT_DOUBLE_EQ(c.CurrentX(), 0);
  EXPECT_DOUBLE_EQ(c.CurrentY(), 6 + h);
  const Pixels ink = Painted(c);
  EXPECT_GT(ink.size(), 20u);
  for (const auto& [x, y] : ink) {
    ASSERT_EQ(c.Point(x, y), RGB(0, 0, 200)) << x << "," << y;
    EXPECT_GE(x, 4);
    EXPECT_GE(y, 6);
    EXPECT_LT(y, 6 + h);
  }
  // Text goes through the mix mode like every other drawing.
  const QImage before = c.Image();
  c.SetDrawMode(forms::vbXorPen);
  for (int i = 0; i < 2; ++i) {
    c.SetCurrentX(30);
    c.SetCurrentY(10);
    c.Print("37%", false);
    if (i == 0) {
      EXPECT_NE(c.Image(), before);
    }
  }
  EXPECT_EQ(c.Image(), before);
}

TEST(ImageCanvas, DeviceContextCallsDrawOnIt) {
  using namespace gdi;
  PixelCanvas c(32, 24);
  HDC dc = c.hDC();
  // A pentagram: the alternate rule leaves the middle unfilled.
  const POINTAPI star[] = {{16, 1}, {22, 20}, {6, 8}, {26, 8}, {10, 20}};
  HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  ASSERT_TRUE(Polygon(dc, star, 5));
  EXPECT_EQ(c.Point(16, 12), forms::vbWhite);  // the middle
  EXPECT_EQ(c.Point(16, 5), RGB(0, 255, 0));   // the top point
  EXPECT_EQ(c.Point(8, 9), RGB(0, 255, 0));    // the left point
  // A pen line from MoveToEx, end point left.
  HPEN pen = CreatePen(PS_SOLID, 1, forms::vbRed);
  SelectObject(dc, pen);
  MoveToEx(dc, 0, 23);
  LineTo(dc, 5, 23);
  EXPECT_EQ(GetPixel(dc, 4, 23), forms::vbRed);
  EXPECT_EQ(GetPixel(dc, 5, 23), forms::vbWhite);
  SetPixel(dc, 31, 0, forms::vbBlue);
  EXPECT_EQ(c.Point(31, 0), forms::vbBlue);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST(ImageCanvas, BitBltBetweenCanvasesAndMemoryDcs) {
  using namespace gdi;
  PixelCanvas src(8, 8), dst(16, 16);
  src.Line(0, 0, 3, 3, forms::vbRed, "BF");
  dst.Line(0, 0, 15, 15, forms::vbBlue, "BF");
  ASSERT_TRUE(BitBlt(dst.hDC(), 2, 2, 8, 8, src.hDC(), 0, 0, SRCPAINT));
  EXPECT_EQ(dst.Point(2, 2), forms::vbMagenta);  // red OR blue
  EXPECT_EQ(dst.Point(9, 9), forms::vbWhite);    // white OR blue
  EXPECT_EQ(dst.Point(1, 1), forms::vbBlue);     // outside the block
  // Through a memory DC and back.
  HDC mem = CreateCompatibleDC(src.hDC());
  HBITMAP bmp = CreateCompatibleBitmap(src.hDC(), 8, 8);
  HGDIOBJ old = SelectObject(mem, bmp);
  ASSERT_TRUE(BitBlt(mem, 0, 0, 8, 8, src.hDC(), 0, 0, SRCCOPY));
  PixelCanvas back(8, 8);
  back.SetBackColor(forms::vbBlack);
  ASSERT_TRUE(BitBlt(back.hDC(), 0, 0, 8, 8, mem, 0, 0, SRCCOPY));
  EXPECT_EQ(back.Image(), src.Image());
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
}

TEST(ImageCanvas, ResizeKeepsTheDrawingAndBackColorClears) {
  PixelCanvas c(8, 8);
  c.PSet(7, 7, forms::vbRed);
  c.SetPixelSize(12, 10);
  EXPECT_EQ(c.PixelWidth(), 12);
  EXPECT_EQ(c.PixelHeight(), 10);
  EXPECT_DOUBLE_EQ(c.ScaleWidth(), 12);
  EXPECT_EQ(c.Point(7, 7), forms::vbRed);
  EXPECT_EQ(c.Point(11, 9), forms::vbWhite);
  c.SetCurrentX(5);
  c.SetBackColor(forms::vbCyan);
  EXPECT_EQ(c.Point(7, 7), forms::vbCyan);
  EXPECT_DOUBLE_EQ(c.CurrentX(), 0);
  c.SetPixelSize(0, 0);  // an empty canvas draws nothing and reads -1
  c.Line(0, 0, 5, 5);
  EXPECT_EQ(c.Point(0, 0), -1);
  EXPECT_TRUE(c.Image().isNull() || c.Image().size().isEmpty());
}

TEST(ImageCanvas, ImageSavesAsPngPixelForPixel) {
  PixelCanvas c(40, 30);
  c.Line(2, 2, 37, 27, forms::vbRed);
  c.SetFillStyle(forms::vbFSSolid);
  c.SetFillColor(RGB(10, 200, 30));
  c.Circle(20, 15, 8, forms::vbBlue);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = QDir(dir.path()).filePath("canvas.png");
  ASSERT_TRUE(c.Image().save(path));
  const QImage read = QImage(path).convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(read, c.Image());
}

}  // namespace
