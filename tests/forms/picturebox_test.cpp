// Picture box drawing: pixels of Line/B/BF, PSet/Point, Cls, draw modes,
// scale modes, text without antialiasing, circles, the background picture
// and mouse coordinates in scale units; the same drawing on a canvas in
// memory gives the same pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QThread>
#include <cmath>
#include <set>

#include "draw/imagecanvas.h"
#include "forms/forms.h"
#include "qt_env.h"

namespace {

using forms::RGB;

class frmDraw : public forms::Form {
 public:
  frmDraw() : Form("frmDraw") {
    Picture1.SetBorderStyle(0);
    Picture1.SetScaleMode(forms::vbPixels);
    Picture1.Move(0, 0, 64 * 15, 48 * 15);
    Picture1.SetBackColor(forms::vbWhite);
    Picture1.SetForeColor(forms::vbBlack);
    Picture1.MouseDown = [this](int b, int s, double x, double y) {
      button = b;
      shift = s;
      mx = x;
      my = y;
    };
  }
  forms::PictureBox Picture1{*this, "Picture1"};
  int button = 0, shift = 0;
  double mx = -1, my = -1;
};

class PictureBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f = forms::New<frmDraw>();
    f->Load();
  }
  void TearDown() override { f->Unload(); }
  forms::PictureBox& P() { return f->Picture1; }
  // The set of painted (non-white) pixels.
  std::set<std::pair<int, int>> Painted() {
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < P().PixelHeight(); ++y)
      for (int x = 0; x < P().PixelWidth(); ++x)
        if (P().Point(x, y) != forms::vbWhite) s.insert({x, y});
    return s;
  }
  frmDraw* f = nullptr;
};

TEST_F(PictureBoxTest, BufferFollowsTheBoxSize) {
  EXPECT_EQ(P().PixelWidth(), 64);
  EXPECT_EQ(P().PixelHeight(), 48);
  EXPECT_DOUBLE_EQ(P().ScaleWidth(), 64);
  P().SetBorderStyle(1);  // 2-pixel sunken border on each side
  EXPECT_EQ(P().PixelWidth(), 60);
  EXPECT_EQ(P().PixelHeight(), 44);
}

TEST_F(PictureBoxTest, LineLeavesItsEndPointAndSetsTheCurrentPoint) {
  P().Line(10, 5, 20, 5);
  std::set<std::pair<int, int>> want;
  for (int x = 10; x < 20; ++x) want.insert({x, 5});
  EXPECT_EQ(Painted(), want);
  EXPECT_DOUBLE_EQ(P().CurrentX(), 20);
  EXPECT_DOUBLE_EQ(P().CurrentY(), 5);
  P().LineTo(20, 8, forms::vbRed);  // from the current point
  EXPECT_EQ(P().Point(20, 5), forms::vbRed);
  EXPECT_EQ(P().Point(20, 7), forms::vbRed);
  EXPECT_EQ(P().Point(20, 8), forms::vbWhite);
}

TEST_F(PictureBoxTest, BoxesIncludeBothCorners) {
  struct Case {
    const char* flags;
    int fillStyle;
    size_t painted;
    int32_t inside;
  };
  // Box (2,3)-(7,6): 6 x 4 pixels, outline 16 pixels, interior 4 x 2.
  const Case cases[] = {
      {"B", forms::vbFSTransparent, 16, forms::vbWhite},
      {"BF", forms::vbFSTransparent, 24, forms::vbBlue},
      {"B", forms::vbFSSolid, 24, forms::vbGreen},
  };
  for (const auto& c : cases) {
    P().Cls();
    P().SetFillStyle(c.fillStyle);
    P().SetFillColor(forms::vbGreen);
    const int32_t colour = std::string(c.flags) == "BF" ? forms::vbBlue : forms::vbBlack;
    P().Line(7, 6, 2, 3, colour, c.flags);  // corners in any order
    EXPECT_EQ(Painted().size(), c.painted) << c.flags;
    EXPECT_EQ(P().Point(2, 3), colour) << c.flags;
    EXPECT_EQ(P().Point(7, 6), colour) << c.flags;
    EXPECT_EQ(P().Point(7, 3), colour) << c.flags;
    EXPECT_EQ(P().Point(4, 4), c.inside) << c.flags;
    EXPECT_EQ(P().Point(8, 6), forms::vbWhite) << c.flags;
  }
}

TEST_F(PictureBoxTest, PSetPointAndCls) {
  P().PSet(3, 4, RGB(10, 20, 30));
  EXPECT_EQ(P().Point(3, 4), RGB(10, 20, 30));
  EXPECT_EQ(P().Point(-1, 0), -1);
  EXPECT_EQ(P().Point(64, 0), -1);
  EXPECT_DOUBLE_EQ(P().CurrentX(), 3);
  P().SetDrawWidth(3);
  P().PSet(10, 10);
  EXPECT_EQ(P().Point(9, 10), forms::vbBlack);  // a dot of the pen width
  EXPECT_EQ(P().Point(10, 11), forms::vbBlack);
  P().SetBackColor(RGB(1, 2, 3));  // a new back colour clears the box
  EXPECT_EQ(P().Point(3, 4), RGB(1, 2, 3));
  P().PSet(5, 5);
  P().Cls();
  EXPECT_EQ(P().Point(5, 5), RGB(1, 2, 3));
  EXPECT_DOUBLE_EQ(P().CurrentX(), 0);
  EXPECT_DOUBLE_EQ(P().CurrentY(), 0);
}

TEST_F(PictureBoxTest, DrawModesTable) {
  struct Case {
    int mode;
    int32_t before, pen, after;
  };
  const Case cases[] = {
      {forms::vbCopyPen, RGB(10, 20, 30), RGB(200, 100, 50), RGB(200, 100, 50)},
      {forms::vbXorPen, RGB(0x0F, 0xF0, 0x55), RGB(0xFF, 0xFF, 0x00), RGB(0xF0, 0x0F, 0x55)},
      {forms::vbInvert, RGB(0, 128, 255), RGB(1, 1, 1), RGB(255, 127, 0)},
      {forms::vbMaskPen, RGB(0xFF, 0x80, 0x0F), RGB(0x0F, 0xFF, 0x03), RGB(0x0F, 0x80, 0x03)},
      {forms::vbMergePen, RGB(0x10, 0x00, 0x01), RGB(0x01, 0x20, 0x00), RGB(0x11, 0x20, 0x01)},
      {forms::vbNop, RGB(9, 9, 9), RGB(1, 2, 3), RGB(9, 9, 9)},
      {forms::vbBlackness, RGB(9, 9, 9), RGB(1, 2, 3), RGB(0, 0, 0)},
      {forms::vbWhiteness, RGB(9, 9, 9), RGB(1, 2, 3), RGB(255, 255, 255)},
      {forms::vbNotCopyPen, RGB(9, 9, 9), RGB(0, 255, 15), RGB(255, 0, 240)},
  };
  for (const auto& c : cases) {
    P().SetDrawMode(forms::vbCopyPen);
    P().PSet(1, 1, c.before);
    P().SetDrawMode(c.mode);
    P().PSet(1, 1, c.pen);
    EXPECT_EQ(P().Point(1, 1), c.after) << "mode " << c.mode;
    P().Line(0, 2, 9, 2, c.before);  // lines use the same mix
  }
}

TEST_F(PictureBoxTest, XorTwiceRestoresTheImage) {
  P().PSet(5, 5, forms::vbRed);
  P().Line(0, 0, 40, 30, forms::vbBlue);
  const QImage before = P().Image();
  P().SetDrawMode(forms::vbXorPen);
  for (int pass = 0; pass < 2; ++pass) {
    P().SetDrawWidth(1);
    P().Line(3, 40, 60, 2, RGB(0, 255, 255));
    P().Line(10, 10, 30, 20, RGB(255, 0, 255), "B");
    P().Circle(30, 24, 12, RGB(0, 128, 255));
    P().SetDrawWidth(3);
    P().Line(5, 5, 50, 40, RGB(128, 128, 0));
    P().SetCurrentX(2);
    P().SetCurrentY(30);
    P().Print("Xy", false);
    if (pass == 0) {
      EXPECT_NE(P().Image(), before);
    }
  }
  EXPECT_EQ(P().Image(), before);
}

TEST_F(PictureBoxTest, PrintUsesOnlyTheForeColourAndAdvances) {
  P().SetForeColor(RGB(0, 0, 200));
  P().SetFontName("Sans Serif");
  P().SetFontSize(10);
  P().SetCurrentX(4);
  P().SetCurrentY(6);
  const double h = P().TextHeight("Ag");
  const double w = P().TextWidth("Agx");
  EXPECT_GT(h, 0);
  EXPECT_GT(w, 0);
  P().Print("Agx", false);
  EXPECT_DOUBLE_EQ(P().CurrentX(), 4 + w);
  EXPECT_DOUBLE_EQ(P().CurrentY(), 6);
  P().Print("");
  EXPECT_DOUBLE_EQ(P().CurrentX(), 0);
  EXPECT_DOUBLE_EQ(P().CurrentY(), 6 + h);
  int fore = 0;
  for (int y = 0; y < P().PixelHeight(); ++y)
    for (int x = 0; x < P().PixelWidth(); ++x) {
      const int32_t c = P().Point(x, y);
      ASSERT_TRUE(c == forms::vbWhite || c == RGB(0, 0, 200)) << x << "," << y << " " << std::hex << c;
      if (c != forms::vbWhite) {
        ++fore;
        EXPECT_GE(x, 4);
        EXPECT_GE(y, 6);
      }
    }
  EXPECT_GT(fore, 10);
  // An opaque background fills the text cell with the back colour.
  P().Cls();
  P().SetFontTransparent(false);
  P().SetBackColor(RGB(0, 255, 0));
  P().SetCurrentX(0);
  P().SetCurrentY(0);
  P().Print("i", false);
  EXPECT_EQ(P().Point(0, 0), RGB(0, 255, 0));
}

TEST_F(PictureBoxTest, ScaleModes) {
  // User scale: 0..32 across 64 pixels, y upwards from 24 to 0.
  P().Scale(0, 24, 32, 0);
  P().PSet(16, 12, forms::vbRed);
  EXPECT_EQ(P().Point(16, 12), forms::vbRed);
  EXPECT_EQ(P().hDC()->GetPixel(32, 24), forms::vbRed);
  EXPECT_DOUBLE_EQ(P().ScaleWidth(), 32);
  EXPECT_DOUBLE_EQ(P().ScaleHeight(), -24);
  // Twips: 15 per pixel.
  P().SetScaleMode(forms::vbTwips);
  P().PSet(150, 300, forms::vbBlue);
  EXPECT_EQ(P().hDC()->GetPixel(10, 20), forms::vbBlue);
  EXPECT_DOUBLE_EQ(P().ScaleWidth(), 64 * 15);
  EXPECT_DOUBLE_EQ(P().TextWidth("ab"), P().ScaleX(P().hDC()->TextSize("ab").width(), forms::vbPixels, forms::vbTwips));
  // ScaleLeft/ScaleTop move the origin.
  P().SetScaleMode(forms::vbPixels);
  P().SetScaleLeft(-10);
  P().SetScaleTop(-10);
  EXPECT_EQ(P().ScaleMode(), forms::vbUser);
  P().PSet(-10, -10, forms::vbGreen);
  EXPECT_EQ(P().hDC()->GetPixel(0, 0), forms::vbGreen);
}

TEST_F(PictureBoxTest, CircleFilledOutlinedAndAspect) {
  P().SetFillStyle(forms::vbFSSolid);
  P().SetFillColor(forms::vbYellow);
  P().Circle(30, 24, 10, forms::vbRed);
  EXPECT_EQ(P().Point(30, 24), forms::vbYellow);
  EXPECT_EQ(P().Point(40, 24), forms::vbRed);
  EXPECT_EQ(P().Point(20, 24), forms::vbRed);
  EXPECT_EQ(P().Point(30, 14), forms::vbRed);
  EXPECT_EQ(P().Point(42, 24), forms::vbWhite);
  EXPECT_DOUBLE_EQ(P().CurrentX(), 30);
  P().Cls();
  P().SetFillStyle(forms::vbFSTransparent);
  P().Circle(30, 24, 10, forms::vbRed, forms::Canvas::kNone, forms::Canvas::kNone, 0.5);
  EXPECT_EQ(P().Point(40, 24), forms::vbRed);
  EXPECT_EQ(P().Point(30, 19), forms::vbRed);
  EXPECT_EQ(P().Point(30, 14), forms::vbWhite);
  EXPECT_EQ(P().Point(30, 24), forms::vbWhite);
}

TEST_F(PictureBoxTest, ArcsAndPies) {
  // A quarter arc from 3 o'clock to 12 o'clock: only the upper right part.
  P().Circle(30, 24, 10, forms::vbRed, 0.0, M_PI / 2);
  EXPECT_EQ(P().Point(40, 24), forms::vbRed);
  EXPECT_EQ(P().Point(30, 14), forms::vbRed);
  EXPECT_EQ(P().Point(20, 24), forms::vbWhite);
  EXPECT_EQ(P().Point(30, 34), forms::vbWhite);
  EXPECT_EQ(P().Point(35, 24), forms::vbWhite);  // no radius lines
  // Negative angles draw the radii too (a pie), filled when solid.
  P().Cls();
  P().SetFillStyle(forms::vbFSSolid);
  P().SetFillColor(forms::vbBlue);
  P().Circle(30, 24, 10, forms::vbRed, -M_PI, -3 * M_PI / 2);
  EXPECT_EQ(P().Point(25, 24), forms::vbRed);   // radius to 9 o'clock
  EXPECT_EQ(P().Point(30, 29), forms::vbRed);   // radius to 6 o'clock
  EXPECT_EQ(P().Point(26, 28), forms::vbBlue);  // inside the lower left quarter
  EXPECT_EQ(P().Point(34, 20), forms::vbWhite); // the rest stays empty
}

TEST_F(PictureBoxTest, DottedDrawStyle) {
  P().SetDrawStyle(forms::vbDot);
  P().Line(0, 1, 12, 1);
  std::string row;
  for (int x = 0; x < 13; ++x) row += P().Point(x, 1) == forms::vbBlack ? '#' : '.';
  EXPECT_EQ(row, "###...###....");
  P().SetDrawStyle(forms::vbInvisible);
  P().Line(0, 3, 12, 3);
  EXPECT_EQ(P().Point(0, 3), forms::vbWhite);
}

TEST_F(PictureBoxTest, PictureIsTheBackgroundOfCls) {
  QImage img(8, 8, QImage::Format_RGB32);
  img.fill(QColor(255, 0, 0));
  P().SetPicture(img);
  EXPECT_EQ(P().Point(7, 7), forms::vbRed);
  EXPECT_EQ(P().Point(8, 8), forms::vbWhite);
  P().PSet(3, 3, forms::vbBlue);
  P().Cls();
  EXPECT_EQ(P().Point(3, 3), forms::vbRed);
  P().PSet(20, 20, forms::vbBlue);
  P().KeepDrawing();  // Picture = Image
  P().Cls();
  EXPECT_EQ(P().Point(20, 20), forms::vbBlue);
  // PaintPicture, stretched.
  P().SetPicture(QImage());
  P().PaintPicture(img, 10, 10, 4, 2);
  EXPECT_EQ(P().Point(13, 11), forms::vbRed);
  EXPECT_EQ(P().Point(14, 11), forms::vbWhite);
  EXPECT_EQ(P().Point(13, 12), forms::vbWhite);
}

TEST_F(PictureBoxTest, PaintHandlerDrawsWithoutRepaintingForever) {
  int paints = 0;
  P().Paint = [&] {
    ++paints;
    P().PSet(1, 1, forms::vbRed);
  };
  f->Show();
  (void)P().Widget()->grab();  // renders through the paint event
  const int after = paints;
  EXPECT_GE(after, 1);
  for (int i = 0; i < 20; ++i) forms::DoEvents();
  EXPECT_LE(paints, after + 1);  // no endless chain of repaints
  EXPECT_EQ(P().Point(1, 1), forms::vbRed);
  P().Paint = nullptr;
}

// Counts the paint events of the widget it filters.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// A few event passes: enough for every repaint asked for to be done.
void settle() {
  for (int i = 0; i < 5; ++i) forms::DoEvents();
}

// Many drawing calls between two event passes ask for one repaint; a call
// after that repaint asks again, and a box drawn on while hidden shows the
// drawing once it shows.
TEST_F(PictureBoxTest, DrawingRepaintsOnceAndAgainAfterEachPaint) {
  PaintCounter counter;
  P().Widget()->installEventFilter(&counter);
  f->Show();
  settle();
  for (const int n : {200, 1, 1}) {
    SCOPED_TRACE(n);
    const int before = counter.paints;
    for (int i = 0; i < n; ++i) P().PSet(i % 64, 2, forms::vbRed);
    settle();
    EXPECT_EQ(counter.paints, before + 1);
  }
  f->Hide();
  settle();
  P().PSet(5, 5, forms::vbBlue);
  const int hidden = counter.paints;
  f->Show();
  settle();
  EXPECT_GT(counter.paints, hidden);
  const QImage shown = P().Widget()->grab().toImage();
  EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::blue));
  const int after = counter.paints;
  P().PSet(6, 6, forms::vbBlue);
  settle();
  EXPECT_EQ(counter.paints, after + 1);
  P().Widget()->removeEventFilter(&counter);
}

// While the owner asks the repaints of drawing calls to wait after the last
// paint, a drawing call paints nothing at the next pass but once the wait is
// over; Refresh paints at once, and without a wait a call paints at the next
// pass again.
TEST_F(PictureBoxTest, DrawingRepaintsWaitWhileTheOwnerAsks) {
  PaintCounter counter;
  P().Widget()->installEventFilter(&counter);
  int wait = 3600 * 1000;  // longer than any test
  P().DrawingRepaintEvery = [&wait] { return wait; };
  f->Show();
  settle();
  P().Refresh();
  const int refreshed = counter.paints;
  P().PSet(3, 3, forms::vbRed);
  settle();
  EXPECT_EQ(counter.paints, refreshed);
  P().Refresh();
  EXPECT_EQ(counter.paints, refreshed + 1);
  EXPECT_EQ(P().Widget()->grab().toImage().pixelColor(3, 3), QColor(Qt::red));
  // A short wait ends by itself.
  wait = 20;
  const int before = counter.paints;
  P().PSet(4, 4, forms::vbBlue);
  for (int i = 0; i < 500 && counter.paints == before; ++i) {
    forms::DoEvents();
    QThread::msleep(10);
  }
  EXPECT_EQ(counter.paints, before + 1);
  wait = 0;
  P().PSet(5, 5, forms::vbBlue);
  settle();
  EXPECT_EQ(counter.paints, before + 2);
  P().DrawingRepaintEvery = nullptr;
  P().Widget()->removeEventFilter(&counter);
}

// A picture box draws through the same code as the canvas in memory: one
// run of drawing calls gives identical pixels on both.
TEST_F(PictureBoxTest, SamePixelsAsTheCanvasInMemory) {
  forms::ImageCanvas mem(P().PixelWidth(), P().PixelHeight(), forms::vbWhite);
  mem.SetScaleMode(forms::vbPixels);
  auto draw = [](forms::Canvas& c) {
    c.Line(2, 3, 60, 40, forms::vbRed);
    c.Line(5, 5, 20, 15, forms::vbBlue, "B");
    c.SetFillStyle(forms::vbFSSolid);
    c.SetFillColor(forms::vbYellow);
    c.Circle(40, 20, 9, forms::vbBlack);
    c.SetDrawWidth(3);
    c.PSet(10, 40, forms::vbGreen);
    c.SetDrawWidth(1);
    c.SetDrawStyle(forms::vbDot);
    c.Line(0, 46, 63, 46);
    c.SetDrawStyle(forms::vbSolid);
    c.SetFontName("Sans Serif");
    c.SetFontSize(9);
    c.SetCurrentX(22);
    c.SetCurrentY(28);
    c.Print("Kv 3", false);
    c.SetDrawMode(forms::vbXorPen);
    c.Line(0, 18, 63, 22, forms::vbWhite, "BF");
    c.SetDrawMode(forms::vbCopyPen);
  };
  draw(P());
  draw(mem);
  EXPECT_EQ(mem.Point(40, 20), forms::vbBlue);  // the yellow fill under the inverted band
  EXPECT_EQ(P().Image(), mem.Image());
}

TEST_F(PictureBoxTest, MouseInScaleUnits) {
  P().Scale(0, 0, 640, 480);  // 10 units per pixel
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(6, 4), P().Widget()->mapToGlobal(QPointF(6, 4)),
                    Qt::RightButton, Qt::RightButton, Qt::ShiftModifier);
  QApplication::sendEvent(P().Widget(), &press);
  EXPECT_EQ(f->button, forms::vbRightButton);
  EXPECT_EQ(f->shift, forms::vbShiftMask);
  EXPECT_DOUBLE_EQ(f->mx, 60);
  EXPECT_DOUBLE_EQ(f->my, 40);
}

}  // namespace
