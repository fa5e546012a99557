// The device-context drawing calls: exact pixels of pens (end point not
// painted, widths, dotted styles), polygons, mix modes, OR blits,
// stretching and DIB sections in both row orders.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "draw/constants.h"
#include "draw/gdi.h"
#include "draw/surface.h"
#include "gui_env.h"

namespace {

using namespace gdi;
using forms::RGB;

class GdiTest : public ::testing::Test {
 protected:
  GdiTest() : s(32, 24, forms::vbWhite) {}
  // A row of the surface as '#' (colour) and '.' (white).
  std::string Row(int y, int x0, int x1, int32_t colour = forms::vbBlack) {
    std::string r;
    for (int x = x0; x <= x1; ++x) r += s.GetPixel(x, y) == colour ? '#' : (s.GetPixel(x, y) == forms::vbWhite ? '.' : '?');
    return r;
  }
  int Count(int32_t colour) {
    int n = 0;
    for (int y = 0; y < s.Height(); ++y)
      for (int x = 0; x < s.Width(); ++x) n += s.GetPixel(x, y) == colour;
    return n;
  }
  forms::Surface s;
};

TEST_F(GdiTest, LineToLeavesTheEndPoint) {
  struct Case {
    int x1, y1, x2, y2;
    int painted;
    int endX, endY;
  };
  const Case cases[] = {
      {10, 5, 20, 5, 10, 20, 5},   // horizontal: 10..19
      {20, 5, 10, 5, 10, 10, 5},   // backwards: 20..11
      {3, 2, 3, 12, 10, 3, 12},    // vertical
      {0, 0, 8, 8, 8, 8, 8},       // diagonal
      {0, 0, 9, 3, 9, 9, 3},       // shallow slope: one pixel per column
      {4, 4, 4, 4, 0, 4, 4},       // zero length paints nothing
  };
  for (const auto& c : cases) {
    s.Resize(0, 0, forms::vbWhite);
    s.Resize(32, 24, forms::vbWhite);
    MoveToEx(&s, c.x1, c.y1);
    ASSERT_TRUE(LineTo(&s, c.x2, c.y2));
    EXPECT_EQ(Count(forms::vbBlack), c.painted) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    EXPECT_EQ(s.GetPixel(c.endX, c.endY), forms::vbWhite);
    if (c.painted) {
      EXPECT_EQ(s.GetPixel(c.x1, c.y1), forms::vbBlack);
    }
    // The current position moved to the end point.
    POINTAPI p;
    MoveToEx(&s, 0, 0, &p);
    EXPECT_EQ(p.x, c.x2);
    EXPECT_EQ(p.y, c.y2);
  }
}

TEST_F(GdiTest, PenStylesAndWidths) {
  struct Case {
    int style;
    const char* pattern;  // pixels 0..29 of a line from 0 to 30
  };
  const Case cases[] = {
      {PS_SOLID, "##############################"},
      {PS_DOT, "###...###...###...###...###..."},
      {PS_DASH, "##################......######"},
      {PS_DASHDOT, "#########......###......######"},
      {PS_DASHDOTDOT, "#########...###...###...######"},
      {PS_NULL, ".............................."},
  };
  for (const auto& c : cases) {
    s.Resize(0, 0, forms::vbWhite);
    s.Resize(32, 24, forms::vbWhite);
    HPEN pen = CreatePen(c.style, 1, 0);
    HGDIOBJ old = SelectObject(&s, pen);
    MoveToEx(&s, 0, 3);
    LineTo(&s, 30, 3);
    EXPECT_EQ(Row(3, 0, 29), c.pattern) << "style " << c.style;
    EXPECT_EQ(s.GetPixel(30, 3), forms::vbWhite);
    SelectObject(&s, old);
    DeleteObject(pen);
  }
  // Wider pens: a band of that many rows, solid whatever the style.
  for (int w = 2; w <= 4; ++w) {
    s.Resize(0, 0, forms::vbWhite);
    s.Resize(32, 24, forms::vbWhite);
    HPEN pen = CreatePen(PS_DOT, w, RGB(255, 0, 0));
    SelectObject(&s, pen);
    MoveToEx(&s, 5, 10);
    LineTo(&s, 25, 10);
    int rows = 0;
    for (int y = 0; y < 24; ++y) rows += s.GetPixel(15, y) == forms::vbRed;
    EXPECT_EQ(rows, w) << "width " << w;
    EXPECT_EQ(s.GetPixel(14, 10), forms::vbRed);
    EXPECT_EQ(s.GetPixel(15, 10), forms::vbRed);
    SelectObject(&s, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
  }
}

TEST_F(GdiTest, HandingBackTheOldObjectsRestoresColoursSetSinceTheLastSelect) {
  // Pen and brush selected and handed back, then the surface's colours set
  // directly: the next select and hand-back must restore the new colours,
  // not the ones of the first round.
  for (int round = 0; round < 2; ++round) {
    const int32_t fore = round == 0 ? forms::vbRed : forms::vbGreen;
    const int32_t fill = round == 0 ? forms::vbBlue : forms::vbYellow;
    s.foreColor = fore;
    s.fillColor = fill;
    s.fillStyle = 0;
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    HGDIOBJ oldPen = SelectObject(&s, pen);
    HGDIOBJ oldBrush = SelectObject(&s, brush);
    EXPECT_EQ(s.foreColor, RGB(1, 2, 3));
    EXPECT_EQ(s.fillColor, RGB(4, 5, 6));
    SelectObject(&s, oldBrush);
    SelectObject(&s, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
    EXPECT_EQ(s.foreColor, fore) << round;
    EXPECT_EQ(s.fillColor, fill) << round;
    EXPECT_EQ(s.drawWidth, 1) << round;
  }
}

TEST_F(GdiTest, MixModesOnLines) {
  s.FillRect(0, 0, 32, 24, RGB(0x30, 0x60, 0x90));
  SetROP2(&s, R2_NOT);
  MoveToEx(&s, 0, 0);
  LineTo(&s, 10, 0);
  EXPECT_EQ(s.GetPixel(0, 0), RGB(0xCF, 0x9F, 0x6F));
  LineTo(&s, 0, 0);  // back again: restored, end point (10,0) excluded both times
  EXPECT_EQ(s.GetPixel(5, 0), RGB(0xCF, 0x9F, 0x6F) ^ 0xFFFFFF);
  EXPECT_EQ(SetROP2(&s, R2_MASKPEN), R2_NOT);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0xFF, 0x0F, 0x00));
  SelectObject(&s, pen);
  MoveToEx(&s, 0, 5);
  LineTo(&s, 3, 5);
  EXPECT_EQ(s.GetPixel(1, 5), RGB(0x30, 0x00, 0x00));
  SelectObject(&s, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST_F(GdiTest, PolygonFillAndOutline) {
  const POINTAPI square[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}};
  HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
  SelectObject(&s, brush);
  SelectObject(&s, GetStockObject(NULL_PEN));
  ASSERT_TRUE(Polygon(&s, square, 4));
  // Without a pen the fill covers 2..11 in both directions.
  EXPECT_EQ(Count(RGB(0, 255, 0)), 100);
  EXPECT_EQ(s.GetPixel(11, 11), RGB(0, 255, 0));
  EXPECT_EQ(s.GetPixel(12, 12), forms::vbWhite);
  // With a pen the outline closes the figure on all four corners.
  SelectObject(&s, GetStockObject(BLACK_PEN));
  Polygon(&s, square, 4);
  EXPECT_EQ(s.GetPixel(12, 12), forms::vbBlack);
  EXPECT_EQ(s.GetPixel(2, 12), forms::vbBlack);
  EXPECT_EQ(s.GetPixel(7, 7), RGB(0, 255, 0));
  EXPECT_EQ(Count(forms::vbBlack), 40);
  // Mask pen: the brush colour is ANDed into what is there.
  SelectObject(&s, GetStockObject(NULL_PEN));
  SetROP2(&s, R2_MASKPEN);
  HBRUSH tint = CreateSolidBrush(RGB(255, 128, 0));
  SelectObject(&s, tint);
  const POINTAPI tri[] = {{20, 2}, {30, 2}, {20, 12}};
  Polygon(&s, tri, 3);
  EXPECT_EQ(s.GetPixel(21, 3), RGB(255, 128, 0));  // white AND tint
  SelectObject(&s, GetStockObject(NULL_BRUSH));
  DeleteObject(brush);
  DeleteObject(tint);
}

// Filled polygons one after another, small and large, partly off the
// surface, new shapes and shapes drawn before at other places, in copy, mask
// and XOR mode: each covers exactly the pixels that QPainter fills on a
// transparent image of its own (alpha of at least half), whatever the
// polygons before it were.
TEST(GdiPolygon, FillsThePixelsOfItsOwnMask) {
  constexpr int kW = 120, kH = 90;
  forms::Surface drawn(kW, kH, forms::vbWhite), expected(kW, kH, forms::vbWhite);
  std::mt19937 gen(11);
  const int modes[] = {R2_COPYPEN, R2_MASKPEN, R2_XORPEN};
  HBRUSH brushes[3] = {CreateSolidBrush(RGB(200, 40, 90)), CreateSolidBrush(RGB(30, 220, 250)),
                       CreateSolidBrush(RGB(255, 128, 7))};
  SelectObject(&drawn, GetStockObject(NULL_PEN));
  std::vector<std::vector<QPoint>> shapes;
  for (int n = 0; n < 3000; ++n) {
    // Mostly the few pixels of a coverage sector, some wider than the
    // scratch mask, some reaching over an edge.
    const int span = n % 10 == 0 ? 150 : (n % 3 == 0 ? 12 : 4);
    const int cx = static_cast<int>(gen() % (kW + 20)) - 10, cy = static_cast<int>(gen() % (kH + 20)) - 10;
    std::vector<POINTAPI> pts;
    std::vector<QPoint> q;
    if (n % 2 == 1 && !shapes.empty()) {
      // A shape of before, moved.
      const std::vector<QPoint>& before = shapes[gen() % shapes.size()];
      const int dx = cx - before[0].x(), dy = cy - before[0].y();
      for (const QPoint& b : before) {
        pts.push_back({b.x() + dx, b.y() + dy});
        q.emplace_back(b.x() + dx, b.y() + dy);
      }
    } else {
      const int points = 3 + static_cast<int>(gen() % 8);
      for (int k = 0; k < points; ++k) {
        const int x = cx + static_cast<int>(gen() % (span + 1)) - span / 2;
        const int y = cy + static_cast<int>(gen() % (span + 1)) - span / 2;
        pts.push_back({x, y});
        q.emplace_back(x, y);
      }
      if (shapes.size() < 40) shapes.push_back(q);
    }
    const int points = static_cast<int>(pts.size());
    const int pick = static_cast<int>(gen() % 3);
    SelectObject(&drawn, brushes[pick]);
    SetROP2(&drawn, modes[pick]);
    ASSERT_TRUE(Polygon(&drawn, pts.data(), points));

    QImage mask(kW, kH, QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(q.data(), points, Qt::OddEvenFill);
    p.end();
    expected.ApplyMask(mask, 0, 0, brushes[pick]->colour, modes[pick]);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        ASSERT_EQ(drawn.GetPixel(x, y), expected.GetPixel(x, y)) << "polygon " << n << " at " << x << ", " << y;
  }
  SelectObject(&drawn, GetStockObject(NULL_BRUSH));
  for (HBRUSH b : brushes) DeleteObject(b);
}

TEST_F(GdiTest, SetPixelIgnoresTheMixMode) {
  SetROP2(&s, R2_XORPEN);
  EXPECT_EQ(SetPixel(&s, 4, 4, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(&s, 4, 4), RGB(1, 2, 3));
  EXPECT_EQ(SetPixel(&s, 32, 4, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(&s, -1, 4), CLR_INVALID);
}

TEST_F(GdiTest, BitBltCopyAndOr) {
  forms::Surface src(4, 4, RGB(0, 255, 0));
  src.PutRaw(0, 0, forms::SwapRB(static_cast<uint32_t>(RGB(0, 0, 255))));
  s.FillRect(0, 0, 32, 24, RGB(255, 0, 0));
  ASSERT_TRUE(BitBlt(&s, 10, 10, 4, 4, &src, 0, 0, SRCCOPY));
  EXPECT_EQ(s.GetPixel(10, 10), RGB(0, 0, 255));
  EXPECT_EQ(s.GetPixel(13, 13), RGB(0, 255, 0));
  EXPECT_EQ(s.GetPixel(14, 14), RGB(255, 0, 0));
  ASSERT_TRUE(BitBlt(&s, 0, 0, 4, 4, &src, 0, 0, SRCPAINT));
  EXPECT_EQ(s.GetPixel(0, 0), RGB(255, 0, 255));
  EXPECT_EQ(s.GetPixel(1, 1), RGB(255, 255, 0));
  BitBlt(&s, 20, 0, 4, 4, &src, 0, 0, SRCAND);
  EXPECT_EQ(s.GetPixel(21, 1), RGB(0, 0, 0));
  BitBlt(&s, 20, 10, 2, 2, nullptr, 0, 0, WHITENESS);
  EXPECT_EQ(s.GetPixel(21, 11), forms::vbWhite);
  // Clipping at the edges.
  BitBlt(&s, 30, 22, 4, 4, &src, 0, 0, SRCCOPY);
  EXPECT_EQ(s.GetPixel(31, 23), RGB(0, 255, 0));
  BitBlt(&s, -2, -2, 4, 4, &src, 0, 0, SRCCOPY);
  EXPECT_EQ(s.GetPixel(0, 0), RGB(0, 255, 0));
}

// A blit whose source and destination overlap in one buffer copies the
// source as it was before the blit: on one surface, and on two surfaces bound
// to the same memory.
TEST_F(GdiTest, OverlappingBlitReadsTheSourceBeforeWriting) {
  constexpr int kW = 9, kH = 7;
  const auto pixel = [](int x, int y) { return static_cast<uint32_t>(0x010203 * (1 + x + kW * y)) & 0xFFFFFFu; };
  struct Shift {
    int dx, dy;
  };
  for (const Shift sh : {Shift{1, 0}, Shift{-1, 0}, Shift{0, 1}, Shift{0, -1}, Shift{2, 3}, Shift{-3, -2}}) {
    for (const bool twoSurfaces : {false, true}) {
      SCOPED_TRACE(std::to_string(sh.dx) + "," + std::to_string(sh.dy) + (twoSurfaces ? " two" : " one"));
      std::vector<uint32_t> memory(static_cast<size_t>(kW) * kH);
      forms::Surface a, b;
      a.BindMemory(reinterpret_cast<uint8_t*>(memory.data()), kW, kH, kW * 4, 0);
      b.BindMemory(reinterpret_cast<uint8_t*>(memory.data()), kW, kH, kW * 4, 0);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) a.PutRaw(x, y, pixel(x, y));
      // The 5 x 4 block at (2, 2) moves by the shift.
      a.Blit(2 + sh.dx, 2 + sh.dy, 5, 4, twoSurfaces ? b : a, 2, 2, SRCCOPY);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const int fx = x - sh.dx, fy = y - sh.dy;
          const bool moved = x >= 2 + sh.dx && x < 7 + sh.dx && y >= 2 + sh.dy && y < 6 + sh.dy;
          ASSERT_EQ(a.RawAt(x, y), moved ? pixel(fx, fy) : pixel(x, y)) << x << ", " << y;
        }
    }
  }
}

TEST_F(GdiTest, StretchBltNearestAndMirror) {
  forms::Surface src(2, 2, 0);
  src.PutRaw(0, 0, 0xFF0000);  // red
  src.PutRaw(1, 0, 0x00FF00);  // green
  src.PutRaw(0, 1, 0x0000FF);  // blue
  src.PutRaw(1, 1, 0xFFFFFF);
  ASSERT_TRUE(StretchBlt(&s, 0, 0, 4, 4, &src, 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(s.GetPixel(1, 1), forms::vbRed);
  EXPECT_EQ(s.GetPixel(2, 1), forms::vbGreen);
  EXPECT_EQ(s.GetPixel(1, 2), forms::vbBlue);
  StretchBlt(&s, 10, 0, -4, 4, &src, 0, 0, 2, 2, SRCCOPY);  // mirrored
  EXPECT_EQ(s.GetPixel(6, 0), forms::vbGreen);
  EXPECT_EQ(s.GetPixel(9, 0), forms::vbRed);
}

TEST_F(GdiTest, DibSectionsInBothRowOrders) {
  for (bool bottomUp : {false, true}) {
    BITMAPINFO bi;
    bi.bmiHeader.biWidth = 3;
    bi.bmiHeader.biHeight = bottomUp ? 2 : -2;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits);
    ASSERT_NE(dib, nullptr);
    ASSERT_NE(bits, nullptr);
    HGDIOBJ old = SelectObject(mem, dib);
    // The top-left pixel as drawn on the DC ...
    SetPixel(mem, 0, 0, RGB(0x11, 0x22, 0x33));
    const auto* px = static_cast<const uint32_t*>(bits);
    // ... is the first word of memory top-down, the first word of the last
    // memory row bottom-up; bytes are blue, green, red, 0.
    const uint32_t word = bottomUp ? px[3] : px[0];
    EXPECT_EQ(word, 0x00112233u) << bottomUp;
    // Writing memory shows on the DC.
    const_cast<uint32_t*>(px)[bottomUp ? 2 : 5] = 0x00AABBCC;
    EXPECT_EQ(GetPixel(mem, 2, 1), RGB(0xAA, 0xBB, 0xCC)) << bottomUp;
    EXPECT_FALSE(DeleteObject(dib));  // still selected
    SelectObject(mem, old);
    EXPECT_TRUE(DeleteDC(mem));
    EXPECT_TRUE(DeleteObject(dib));
  }
}

TEST_F(GdiTest, GetDIBitsOrientationAndFormats) {
  // Rows of a 2 x 3 bitmap: red, green, blue from the top.
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateCompatibleBitmap(mem, 2, 3);
  SelectObject(mem, bm);
  const int32_t rows[] = {forms::vbRed, forms::vbGreen, forms::vbBlue};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) SetPixel(mem, x, y, rows[y]);
  BITMAPINFO bi;
  ASSERT_EQ(GetDIBits(mem, bm, 0, 3, nullptr, &bi, DIB_RGB_COLORS), 3);
  EXPECT_EQ(bi.bmiHeader.biWidth, 2);
  std::vector<uint32_t> out(6, 0xDEADBEEF);
  bi.bmiHeader.biHeight = 3;  // bottom-up: first row out is the bottom line
  ASSERT_EQ(GetDIBits(mem, bm, 0, 3, out.data(), &bi, DIB_RGB_COLORS), 3);
  EXPECT_EQ(out[0], 0x000000FFu);  // blue
  EXPECT_EQ(out[5], 0x00FF0000u);  // red
  bi.bmiHeader.biHeight = -3;  // top-down
  GetDIBits(mem, bm, 0, 3, out.data(), &bi, DIB_RGB_COLORS);
  EXPECT_EQ(out[0], 0x00FF0000u);
  EXPECT_EQ(out[2], 0x0000FF00u);
  // Only part of the lines: start scan 1, one line.
  std::fill(out.begin(), out.end(), 0u);
  EXPECT_EQ(GetDIBits(mem, bm, 1, 1, out.data(), &bi, DIB_RGB_COLORS), 1);
  EXPECT_EQ(out[0], 0x0000FF00u);
  EXPECT_EQ(out[2], 0u);
  // 24 bits: rows padded to 4 bytes (2 pixels = 6 bytes + 2).
  std::vector<uint8_t> out24(8 * 3, 0x77);
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biHeight = -3;
  EXPECT_EQ(GetDIBits(mem, bm, 0, 3, out24.data(), &bi, DIB_RGB_COLORS), 3);
  EXPECT_EQ(out24[2], 0xFF);   // red of row 0
  EXPECT_EQ(out24[8 + 1], 0xFF);  // green of row 1
  EXPECT_EQ(out24[16], 0xFF);  // blue of row 2
  // Out of range start: nothing copied.
  EXPECT_EQ(GetDIBits(mem, bm, 5, 2, out24.data(), &bi, DIB_RGB_COLORS), 0);
  SelectObject(mem, GetStockObject(BLACK_PEN));
  DeleteDC(mem);
  DeleteObject(bm);
}

TEST_F(GdiTest, SetDIBitsToDeviceOrientationAndDepths) {
  // A 2 x 2 bottom-up DIB: memory row 0 (blue) is the bottom line.
  const uint32_t px[] = {0x000000FF, 0x000000FF, 0x00FF0000, 0x00FF0000};
  BITMAPINFO bi;
  bi.bmiHeader.biWidth = 2;
  bi.bmiHeader.biHeight = 2;
  bi.bmiHeader.biBitCount = 32;
  EXPECT_EQ(SetDIBitsToDevice(&s, 5, 5, 2, 2, 0, 0, 0, 2, px, &bi, DIB_RGB_COLORS), 2);
  EXPECT_EQ(s.GetPixel(5, 5), forms::vbRed);
  EXPECT_EQ(s.GetPixel(6, 6), forms::vbBlue);
  bi.bmiHeader.biHeight = -2;  // top-down: memory row 0 on top
  SetDIBitsToDevice(&s, 10, 5, 2, 2, 0, 0, 0, 2, px, &bi, DIB_RGB_COLORS);
  EXPECT_EQ(s.GetPixel(10, 5), forms::vbBlue);
  EXPECT_EQ(s.GetPixel(11, 6), forms::vbRed);
  // 8-bit with a palette of two colours.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD pal[2];
  } info8;
  info8.h.biWidth = 3;
  info8.h.biHeight = -1;
  info8.h.biBitCount = 8;
  info8.h.biClrUsed = 2;
  info8.pal[0] = {0, 0, 0, 0};
  info8.pal[1] = {0, 255, 255, 0};  // yellow
  const uint8_t idx[4] = {1, 0, 1, 0};
  SetDIBitsToDevice(&s, 0, 20, 3, 1, 0, 0, 0, 1, idx, reinterpret_cast<BITMAPINFO*>(&info8), DIB_RGB_COLORS);
  EXPECT_EQ(s.GetPixel(0, 20), forms::vbYellow);
  EXPECT_EQ(s.GetPixel(1, 20), forms::vbBlack);
  EXPECT_EQ(s.GetPixel(2, 20), forms::vbYellow);
  // 24-bit rows with padding.
  const uint8_t rgb24[8] = {0, 0, 255, 255, 0, 0, 0x77, 0x77};
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biHeight = -1;
  SetDIBitsToDevice(&s, 0, 22, 2, 1, 0, 0, 0, 1, rgb24, &bi, DIB_RGB_COLORS);
  EXPECT_EQ(s.GetPixel(0, 22), forms::vbRed);
  EXPECT_EQ(s.GetPixel(1, 22), forms::vbBlue);
  // Unsupported headers fail.
  bi.bmiHeader.biBitCount = 12;
  EXPECT_EQ(SetDIBitsToDevice(&s, 0, 0, 2, 1, 0, 0, 0, 1, rgb24, &bi, DIB_RGB_COLORS), 0);
  EXPECT_EQ(SetDIBitsToDevice(&s, 0, 0, 2, 1, 0, 0, 0, 1, nullptr, &bi, DIB_RGB_COLORS), 0);
}

TEST_F(GdiTest, PictureToPixelsRoundTrip) {
  // The transfer pattern: box -> DIB section (BitBlt) -> pixel array
  // (GetDIBits) -> DIB section (SetDIBitsToDevice) -> box (BitBlt, OR).
  for (int x = 0; x < 32; ++x)
    for (int y = 0; y < 24; ++y) s.PutRaw(x, y, static_cast<uint32_t>((x * 8) << 16 | (y * 10) << 8 | 0x40));
  BITMAPINFO bi;
  bi.bmiHeader.biWidth = 32;
  bi.bmiHeader.biHeight = 24;  // bottom-up
  HDC mem = CreateCompatibleDC(&s);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits);
  HGDIOBJ old = SelectObject(mem, dib);
  ASSERT_TRUE(BitBlt(mem, 0, 0, 32, 24, &s, 0, 0, SRCCOPY));
  std::vector<uint32_t> pixels(32 * 24);
  ASSERT_EQ(GetDIBits(mem, dib, 0, 24, pixels.data(), &bi, DIB_RGB_COLORS), 24);
  EXPECT_EQ(pixels[0], static_cast<uint32_t>(23 * 10) << 8 | 0x40);  // bottom-left
  forms::Surface copy(32, 24, 0);
  SetDIBitsToDevice(mem, 0, 0, 32, 24, 0, 0, 0, 24, pixels.data(), &bi, DIB_RGB_COLORS);
  BitBlt(&copy, 0, 0, 32, 24, mem, 0, 0, SRCPAINT);
  EXPECT_EQ(copy.ToImage(), s.ToImage());
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(dib);
}

// A surface that ends takes its device-context state with it: a new surface
// made at the same address has no pen, brush or mix mode of the old one's.
TEST(GdiSurfaceLife, ANewSurfaceAtAnOldAddressStartsFresh) {
  alignas(forms::Surface) unsigned char place[sizeof(forms::Surface)];
  auto* first = new (place) forms::Surface(8, 8, forms::vbWhite);
  HPEN pen = CreatePen(0, 3, RGB(255, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  SelectObject(first, pen);
  SelectObject(first, brush);
  first->~Surface();
  auto* second = new (place) forms::Surface(8, 8, forms::vbWhite);
  EXPECT_FALSE(second->inDcTable);
  // Selecting a stock pen hands back the layer's record of the new
  // surface's own state, not the old surface's pen. The pen and brush are
  // deleted only afterwards, so the new surface's records cannot take their
  // addresses and compare equal by chance.
  HGDIOBJ old = SelectObject(second, GetStockObject(BLACK_PEN));
  EXPECT_NE(old, static_cast<HGDIOBJ>(pen));
  second->~Surface();
  DeleteObject(pen);
  DeleteObject(brush);
}

}  // namespace
