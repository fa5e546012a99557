/*
 * Paints the program's small pictures with QPainter: toolbar buttons, a size grip, the program
 * icon and the unit symbols, each into a fresh transparent ARGB image. Shapes are laid out on a
 * 16-unit grid. Helpers in the anonymous namespace draw recurring parts such as a page, folder,
 * map tile, gear, arrow, mast, star and text in the palette below, and Draw picks the picture for
 * a button number. ToolbarIcon paints at 16 pixels, while ProgramIcon and UnitIcon scale the
 * painter so the same grid fills a larger image. Each call builds its own image and painter.
 */
#include "mainwin/forms/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

#include "draw/surface.h"
#include "platform/constants.h"

namespace mainwin {

namespace {
// Palette of the pictures.
const QColor kInk(40, 40, 48);
const QColor kPaper(255, 255, 255);
const QColor kFolder(236, 190, 70);
const QColor kBlue(40, 100, 210);
const QColor kSky(120, 180, 240);
const QColor kGreen(40, 150, 60);
const QColor kRed(210, 40, 40);
const QColor kBrown(150, 100, 50);
const QColor kGrey(140, 140, 140);
const QColor kYellow(250, 220, 60);

void Page(QPainter& p, int x, int y, int w, int h) {
  p.setPen(kInk);
  p.setBrush(kPaper);
  // The half-pixel offset puts the 1-pixel outline on pixel centres so it stays sharp, and w - 1,
  // h - 1 keep it inside the w x h box; e.g. Page(p, 2, 1, 11, 14) outlines columns 2 to 12.
  p.drawRect(QRectF(x + 0.5, y + 0.5, w - 1, h - 1));
}

void Lines(QPainter& p, int x, int y, int w, int n, int step = 2) {
  p.setPen(QPen(kGrey, 1));
  // Draws n grey rules, step apart from y down; e.g. Lines(p, 8, 7, 5, 3) draws at rows 7, 9 and
  // 11.
  for (int i = 0; i < n; ++i) p.drawLine(QPointF(x + 0.5, y + i * step + 0.5), QPointF(x + w - 0.5, y + i * step + 0.5));
}

void Tower(QPainter& p, double x, double y, double h, QColor c = kInk) {
  // A lattice mast with its feet at (x +- 2, y) and a radiating top.
  p.setPen(QPen(c, 1));
  p.drawLine(QPointF(x - 2.5, y), QPointF(x, y - h));
  p.drawLine(QPointF(x + 2.5, y), QPointF(x, y - h));
  // The cross bar sits a third of the way up, and the red dot half a unit above the top is drawn
  // whatever colour c is.
  p.drawLine(QPointF(x - 1.5, y - h / 3), QPointF(x + 1.5, y - h / 3));
  p.setPen(QPen(kRed, 1));
  p.drawPoint(QPointF(x, y - h - 0.5));
}

void Folder(QPainter& p, int x, int y) {
  p.setPen(kInk);
  p.setBrush(kFolder);
  QPolygonF f;
  // Outline of a folder 13 wide, with a tab over the left part of its top edge and the body's top
  // two units lower at y + 4.5.
  f << QPointF(x + 0.5, y + 2.5) << QPointF(x + 5.5, y + 2.5) << QPointF(x + 6.5, y + 4.5)
    << QPointF(x + 13.5, y + 4.5) << QPointF(x + 13.5, y + 11.5) << QPointF(x + 0.5, y + 11.5);
  p.drawPolygon(f);
}

void Mountains(QPainter& p, QRectF r) {
  p.setPen(Qt::NoPen);
  p.setBrush(kGreen);
  QPolygonF m;
  // The silhouette rises to points at 35 and 75 percent of the width with a dip at 55 percent; the
  // 75 percent point is highest, a tenth of the height from the top, and the white triangle caps
  // it.
  m << QPointF(r.left(), r.bottom()) << QPointF(r.left() + r.width() * 0.35, r.top() + r.height() * 0.25)
    << QPointF(r.left() + r.width() * 0.55, r.top() + r.height() * 0.6)
    << QPointF(r.left() + r.width() * 0.75, r.top() + r.height() * 0.1) << QPointF(r.right(), r.bottom());
  p.drawPolygon(m);
  p.setBrush(kPaper);
  QPolygonF snow;
  snow << QPointF(r.left() + r.width() * 0.75, r.top() + r.height() * 0.1)
       << QPointF(r.left() + r.width() * 0.67, r.top() + r.height() * 0.35)
       << QPointF(r.left() + r.width() * 0.83, r.top() + r.height() * 0.35);
  p.drawPolygon(snow);
}

void MapTile(QPainter& p, int x, int y, int w, int h) {
  p.setPen(kInk);
  p.setBrush(kSky);
  p.drawRect(QRectF(x + 0.5, y + 0.5, w - 1, h - 1));
  // The mountains sit 1 unit inside the left, right and bottom edges and 2 below the top.
  Mountains(p, QRectF(x + 1, y + 2, w - 2, h - 3));
}

void Picture(QPainter& p, int x, int y, int w, int h) {
  p.setPen(kInk);
  p.setBrush(QColor(200, 230, 255));
  p.drawRect(QRectF(x + 0.5, y + 0.5, w - 1, h - 1));
  p.setBrush(kYellow);
  p.setPen(Qt::NoPen);
  // The sun is centred 4 units in from the top-right corner, and the two hills overlap at the
  // bottom with the darker one in front.
  p.drawEllipse(QPointF(x + w - 4, y + 4), 1.8, 1.8);
  p.setBrush(kGreen);
  QPolygonF hill;
  hill << QPointF(x + 1, y + h - 1) << QPointF(x + w * 0.4, y + h * 0.45) << QPointF(x + w * 0.7, y + h - 1);
  p.drawPolygon(hill);
  p.setBrush(QColor(30, 110, 50));
  QPolygonF hill2;
  hill2 << QPointF(x + w * 0.45, y + h - 1) << QPointF(x + w * 0.75, y + h * 0.55) << QPointF(x + w - 1, y + h - 1);
  p.drawPolygon(hill2);
}

void Gear(QPainter& p, double cx, double cy, double r) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kGrey);
  QPolygonF g;
  for (int i = 0; i < 16; ++i) {
    // Sixteen points pi/8 apart alternate between 0.7 r (even i) and r (odd i), giving eight
    // teeth; with r = 4 the tips reach 4, the roots 2.8 and the hole has radius 1.2.
    const double a = i * kPi / 8;
    const double rr = (i % 2) ? r : r * 0.7;
    g << QPointF(cx + rr * std::cos(a), cy + rr * std::sin(a));
  }
  p.drawPolygon(g);
  p.setBrush(kPaper);
  p.drawEllipse(QPointF(cx, cy), r * 0.3, r * 0.3);
}

void Arrow(QPainter& p, QPointF from, QPointF to, QColor c, double width = 2) {
  p.setPen(QPen(c, width, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(from, to);
  // The head follows the line's angle: its tip lies 1.5 beyond to, and its back corners lie 4 away
  // at 2.5 radians to either side, which puts them behind the tip.
  const double a = std::atan2(to.y() - from.y(), to.x() - from.x());
  QPolygonF head;
  head << to + QPointF(std::cos(a) * 1.5, std::sin(a) * 1.5)
       << to + QPointF(std::cos(a + 2.5) * 4, std::sin(a + 2.5) * 4)
       << to + QPointF(std::cos(a - 2.5) * 4, std::sin(a - 2.5) * 4);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPolygon(head);
}

void Nodes(QPainter& p, bool lines, bool units) {
  // Fixed points of a small network: lines draws the green triangle a-b-c and the red link c-d,
  // and units draws a blue 4 x 4 square on each point.
  const QPointF a(3, 4), b(12, 3), c(8, 12), d(2, 12);
  if (lines) {
    p.setPen(QPen(kGreen, 1.5));
    p.drawLine(a, b);
    p.drawLine(b, c);
    p.drawLine(a, c);
    p.setPen(QPen(kRed, 1.5));
    p.drawLine(c, d);
  }
  if (units) {
    p.setPen(kInk);
    p.setBrush(kBlue);
    for (QPointF q : {a, b, c, d}) p.drawRect(QRectF(q.x() - 2, q.y() - 2, 4, 4));
  }
}

void Radar(QPainter& p, QColor fill) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(fill);
  p.drawEllipse(QRectF(1, 1, 14, 14));
  p.setBrush(Qt::NoBrush);
  // A faint white ring over the disc, with the mast standing on (8, 11).
  p.setPen(QPen(QColor(255, 255, 255, 180), 1));
  p.drawEllipse(QRectF(4.5, 4.5, 7, 7));
  Tower(p, 8, 11, 6);
}

void Globe(QPainter& p, QColor sea) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(sea);
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  p.setPen(Qt::NoPen);
  p.setBrush(kGreen);
  QPolygonF land;
  land << QPointF(4, 4) << QPointF(8, 3) << QPointF(9, 7) << QPointF(6, 9) << QPointF(7, 13) << QPointF(4, 10);
  p.drawPolygon(land);
  QPolygonF land2;
  land2 << QPointF(11, 6) << QPointF(14, 8) << QPointF(12, 12) << QPointF(10, 9);
  p.drawPolygon(land2);
  p.setPen(QPen(QColor(255, 255, 255, 140), 0.8));
  p.setBrush(Qt::NoBrush);
  // A meridian and the equator in translucent white over the land.
  p.drawEllipse(QRectF(5, 1.5, 6, 13));
  p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
}

void Star(QPainter& p, double cx, double cy, double r, QColor c) {
  QPolygonF s;
  for (int i = 0; i < 10; ++i) {
    // Ten points pi/5 apart, starting straight up and alternating between r and 0.45 r, make a
    // five-pointed star.
    const double a = -kPi / 2 + i * kPi / 5;
    const double rr = (i % 2) ? r * 0.45 : r;
    s << QPointF(cx + rr * std::cos(a), cy + rr * std::sin(a));
  }
  p.setPen(QPen(kInk, 0.8));
  p.setBrush(c);
  p.drawPolygon(s);
}

void Text(QPainter& p, QRectF r, const QString& t, int px, QColor c = kInk, bool bold = true) {
  // Text is centred in r at px pixels, bold unless bold is false.
  QFont f = forms::NamedQFont("DejaVu Sans");
  f.setPixelSize(px);
  f.setBold(bold);
  p.setFont(f);
  p.setPen(c);
  p.drawText(r, Qt::AlignCenter, t);
}

// k is the toolbar button number; a number without a case leaves the image blank.
void Draw(QPainter& p, int k) {
  switch (k) {
    case 0:  // new networks
      Page(p, 2, 1, 11, 14);
      Nodes(p, true, false);
      Star(p, 12.5, 3.5, 3.2, kYellow);
      break;
    case 1:  // open networks
      Folder(p, 1, 2);
      p.setPen(QPen(kGreen, 1.5));
      p.drawLine(QPointF(4, 10), QPointF(10, 7));
      p.setBrush(kBlue);
      p.setPen(kInk);
      p.drawRect(QRectF(2.5, 8.5, 3, 3));
      p.drawRect(QRectF(9.5, 5.5, 3, 3));
      break;
    case 2:  // save networks
    case 3:  // save as
    case 7:  // save map
    case 13: {  // save picture
      p.setPen(kInk);
      // One floppy drawing serves four buttons, told apart by body colour: green for 7, purple for
      // 13 and blue for 2 and 3, with a red stroke added for 3.
      p.setBrush(k == 7 ? kGreen : k == 13 ? QColor(120, 80, 170) : kBlue);
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      p.setBrush(kPaper);
      p.drawRect(QRectF(4.5, 1.5, 7, 5));
      p.setBrush(QColor(210, 210, 210));
      p.drawRect(QRectF(3.5, 9.5, 9, 5));
      p.fillRect(QRectF(9, 2.5, 1.5, 3), kInk);
      if (k == 3) {
        p.setPen(QPen(kRed, 1.5));
        p.drawLine(QPointF(9, 15), QPointF(15, 9));
      }
      break;
    }
    case 4:  // network properties
      Nodes(p, true, true);
      Gear(p, 11.5, 11.5, 4);
      break;
    case 5:  // station properties
      Tower(p, 6, 15, 12);
      Gear(p, 11.5, 11.5, 4);
      break;
    case 6:  // open map
      Folder(p, 1, 4);
      MapTile(p, 5, 1, 10, 8);
      break;
    case 8:  // map properties
      MapTile(p, 1, 1, 13, 11);
      Gear(p, 11.5, 11.5, 4);
      break;
    case 9:   // previous map
    case 10:  // next map
      MapTile(p, 2, 3, 12, 10);
      // Button 9 points the arrow left, button 10 right.
      Arrow(p, k == 9 ? QPointF(14, 8) : QPointF(2, 8), k == 9 ? QPointF(3, 8) : QPointF(13, 8), kRed);
      break;
    case 11:  // new picture
      Picture(p, 1, 3, 13, 11);
      Star(p, 12.5, 3.5, 3.2, kYellow);
      break;
    case 12:  // open picture
      Folder(p, 1, 4);
      Picture(p, 6, 1, 9, 8);
      break;
    case 14:  // picture properties
      Picture(p, 1, 1, 13, 11);
      Gear(p, 11.5, 11.5, 4);
      break;
    case 15:  // print
      p.setPen(kInk);
      p.setBrush(kPaper);
      p.drawRect(QRectF(4.5, 1.5, 7, 5));
      p.setBrush(kGrey);
      p.drawRect(QRectF(1.5, 6.5, 13, 6));
      p.setBrush(kPaper);
      p.drawRect(QRectF(4.5, 10.5, 7, 4));
      p.fillRect(QRectF(12, 8, 1.5, 1.5), kGreen);
      break;
    case 16:  // copy
      Page(p, 1, 1, 9, 11);
      Page(p, 6, 4, 9, 11);
      Lines(p, 8, 7, 5, 3);
      break;
    case 17:  // paste
    case 18:  // paste as new picture
      p.setPen(kInk);
      p.setBrush(kBrown);
      p.drawRect(QRectF(1.5, 2.5, 10, 12));
      p.setBrush(kGrey);
      p.drawRect(QRectF(4.5, 1.5, 4, 2));
      // Button 17 puts a text page on the clipboard, 18 a picture.
      if (k == 17) {
        Page(p, 6, 6, 9, 9);
        Lines(p, 8, 9, 5, 3);
      } else {
        Picture(p, 6, 6, 9, 9);
      }
      break;
    case 19:  // merge pictures
      Picture(p, 1, 1, 9, 8);
      MapTile(p, 6, 7, 9, 8);
      break;
    case 20:  // draw grid
      MapTile(p, 1, 1, 14, 14);
      p.setPen(QPen(kInk, 1));
      // Grid lines at 5, 8 and 11 in both directions.
      for (int i = 5; i <= 11; i += 3) {
        p.drawLine(QPointF(i + 0.5, 1), QPointF(i + 0.5, 15));
        p.drawLine(QPointF(1, i + 0.5), QPointF(15, i + 0.5));
      }
      break;
    case 21:  // rings
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(kRed, 1));
      p.drawEllipse(QPointF(8, 8), 7, 7);
      p.setPen(QPen(kBlue, 1));
      p.drawEllipse(QPointF(8, 8), 4.5, 4.5);
      p.setPen(QPen(kGreen, 1));
      p.drawEllipse(QPointF(8, 8), 2, 2);
      p.fillRect(QRectF(7.5, 7.5, 1, 1), kInk);
      break;
    case 22:  // draw objects
      p.setPen(QPen(kInk, 1));
      p.setBrush(QColor(250, 170, 60));
      p.drawPolygon(QPolygonF() << QPointF(2, 13) << QPointF(4, 4) << QPointF(10, 2) << QPointF(8, 9));
      p.setPen(QPen(kBlue, 1.5));
      p.drawPolyline(QPolygonF() << QPointF(8, 14) << QPointF(11, 9) << QPointF(14, 12) << QPointF(15, 6));
      Text(p, QRectF(9, 1, 7, 7), QStringLiteral("A"), 7, kRed);
      break;
    case 23:  // rotate / stretch
      Picture(p, 3, 3, 10, 10);
      Arrow(p, QPointF(13, 1.5), QPointF(14.5, 7), kRed, 1.5);
      Arrow(p, QPointF(2.5, 15), QPointF(1.5, 9), kRed, 1.5);
      break;
    case 24:  // flood
      MapTile(p, 1, 1, 14, 14);
      p.setPen(QPen(kBlue, 1.5));
      p.setBrush(Qt::NoBrush);
      for (int y : {10, 13}) {
        QPainterPath w;
        w.moveTo(1, y);
        // Each pass adds one wave 4 units long from two quadratic curves, crest up then down; the
        // comma puts both calls in the loop body.
        for (int x = 1; x < 15; x += 4) w.quadTo(x + 1, y - 2, x + 2, y), w.quadTo(x + 3, y + 2, x + 4, y);
        p.drawPath(w);
      }
      break;
    case 25: {  // strata
      const QColor bands[] = {QColor(40, 120, 40), QColor(120, 180, 60), QColor(220, 200, 90),
                              QColor(190, 120, 60), QColor(240, 240, 240)};
      // Five bands are stacked from the bottom: band 0 fills rows 13 to 16 and band 4 rows 1 to 4,
      // going from dark green up to white.
      for (int i = 0; i < 5; ++i) p.fillRect(QRectF(1, 13 - i * 3, 14, 3), bands[i]);
      p.setPen(kInk);
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(0.5, 0.5, 15, 15));
      break;
    }
    case 26:  // contour lines
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(kBrown, 1));
      p.drawEllipse(QPointF(8, 8), 7, 5.5);
      p.drawEllipse(QPointF(8.5, 7.5), 4.5, 3.5);
      p.drawEllipse(QPointF(9, 7), 2, 1.5);
      break;
    case 27: {  // grey scale
      // Seven columns 2 wide, with grey levels from 0 to 240 in steps of 40.
      for (int i = 0; i < 7; ++i) p.fillRect(QRectF(1 + i * 2, 1, 2, 14), QColor(i * 40, i * 40, i * 40));
      p.setPen(kInk);
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(0.5, 0.5, 15, 15));
      break;
    }
    case 28: {  // shadow relief
      // The gradient is light at the top-left and dark at the bottom-right; a translucent black
      // triangle then shades the right slope.
      QLinearGradient g(0, 0, 16, 16);
      g.setColorAt(0, QColor(250, 250, 250));
      g.setColorAt(1, QColor(60, 60, 60));
      p.setPen(Qt::NoPen);
      p.setBrush(g);
      p.drawPolygon(QPolygonF() << QPointF(1, 14) << QPointF(7, 2) << QPointF(15, 14));
      p.setBrush(QColor(0, 0, 0, 90));
      p.drawPolygon(QPolygonF() << QPointF(7, 2) << QPointF(15, 14) << QPointF(10, 14));
      break;
    }
    case 29:  // distance scale
      p.setPen(kInk);
      p.setBrush(kPaper);
      p.drawRect(QRectF(0.5, 5.5, 15, 5));
      p.fillRect(QRectF(1, 6, 4.5, 4), kInk);
      p.fillRect(QRectF(10.5, 6, 4.5, 4), kInk);
      Text(p, QRectF(0, 10, 16, 6), QStringLiteral("km"), 6);
      break;
    case 30:  // corner coordinates
      MapTile(p, 3, 3, 10, 10);
      p.setPen(QPen(kRed, 1.5));
      for (QPointF c : {QPointF(2, 2), QPointF(14, 2), QPointF(2, 14), QPointF(14, 14)}) {
        p.drawLine(c + QPointF(-1.5, 0), c + QPointF(1.5, 0));
        p.drawLine(c + QPointF(0, -1.5), c + QPointF(0, 1.5));
      }
      break;
    case 31:  // fit map to picture / selection
      Picture(p, 1, 1, 14, 14);
      p.setPen(QPen(kRed, 1, Qt::DashLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(4.5, 4.5, 7, 7));
      break;
    case 32:  // fit map to stations
      MapTile(p, 1, 1, 14, 14);
      Nodes(p, false, true);
      break;
    case 33:  // elevation grid
      p.setPen(kInk);
      p.setBrush(kPaper);
      p.drawRect(QRectF(0.5, 0.5, 15, 15));
      for (int i = 1; i < 3; ++i) {
        // Lines at 5.5 and 10.5 cut the square into nine cells, and the middle cell is filled
        // yellow.
        p.drawLine(QPointF(i * 5 + 0.5, 0.5), QPointF(i * 5 + 0.5, 15.5));
        p.drawLine(QPointF(0.5, i * 5 + 0.5), QPointF(15.5, i * 5 + 0.5));
      }
      p.fillRect(QRectF(6, 6, 4, 4), kYellow);
      break;
    case 34:  // world map
      Globe(p, kSky);
      break;
    case 35:  // highest
    case 36:  // lowest
      p.setPen(Qt::NoPen);
      p.setBrush(kBrown);
      p.drawPolygon(QPolygonF() << QPointF(0, 15) << QPointF(7, 4) << QPointF(11, 9) << QPointF(16, 15));
      // Highest draws a red arrow down onto the peak at (7, 4); lowest draws a blue arrow down to
      // the foot on the right.
      if (k == 35) Arrow(p, QPointF(7, 0), QPointF(7, 3.5), kRed, 1.5);
      else Arrow(p, QPointF(14, 5), QPointF(14, 13), kBlue, 1.5);
      break;
    case 37:  // show networks
      Nodes(p, true, true);
      break;
    case 38:  // show stations
      Nodes(p, false, true);
      break;
    case 39:  // hide networks
      Nodes(p, true, true);
      p.setPen(QPen(kRed, 2));
      p.drawLine(QPointF(2, 2), QPointF(14, 14));
      break;
    case 40:  // flight
      p.setPen(Qt::NoPen);
      p.setBrush(kSky);
      p.drawRect(QRectF(0, 0, 16, 16));
      p.setBrush(kInk);
      p.drawPolygon(QPolygonF() << QPointF(1, 9) << QPointF(15, 7) << QPointF(15, 8.5) << QPointF(1, 10));
      p.drawPolygon(QPolygonF() << QPointF(6, 8.5) << QPointF(10, 2) << QPointF(11, 2) << QPointF(9, 8.5));
      p.drawPolygon(QPolygonF() << QPointF(6, 9.5) << QPointF(10, 15) << QPointF(11, 15) << QPointF(9, 9.5));
      break;
    case 41:  // full screen
      p.setPen(kInk);
      p.setBrush(kPaper);
      p.drawRect(QRectF(0.5, 1.5, 15, 12));
      Arrow(p, QPointF(6, 6), QPointF(2.5, 3.5), kBlue, 1.2);
      Arrow(p, QPointF(10, 9), QPointF(13.5, 11.5), kBlue, 1.2);
      break;
    case 42:  // radio link
      Tower(p, 3, 15, 11);
      Tower(p, 13, 15, 9);
      p.setPen(QPen(kRed, 1, Qt::DashLine));
      p.drawLine(QPointF(3, 4), QPointF(13, 6));
      break;
    case 43: Radar(p, QColor(90, 200, 90)); break;  // polar coverage
    case 44: {  // cartesian coverage
      const QColor cs[] = {QColor(255, 100, 100), QColor(255, 220, 100), QColor(100, 255, 100), QColor(100, 220, 255)};
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) p.fillRect(QRectF(x * 4, y * 4, 4, 4), cs[(x + y) % 4]);
      Tower(p, 8, 13, 8);
      break;
    }
    case 45:  // interference
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(100, 200, 255, 200));
      p.drawEllipse(QPointF(5.5, 8), 5.5, 5.5);
      p.setBrush(QColor(255, 120, 120, 200));
      p.drawEllipse(QPointF(10.5, 8), 5.5, 5.5);
      Text(p, QRectF(0, 0, 16, 16), QStringLiteral("!"), 10, kInk);
      break;
    case 46:  // Fresnel
      p.setPen(QPen(kBlue, 1));
      p.setBrush(QColor(200, 230, 255));
      p.drawEllipse(QRectF(1, 4, 14, 8));
      p.setPen(QPen(kRed, 1));
      p.drawLine(QPointF(1, 8), QPointF(15, 8));
      p.fillRect(QRectF(0, 6, 2, 4), kInk);
      p.fillRect(QRectF(14, 6, 2, 4), kInk);
      break;
    case 47:  // best sites
      MapTile(p, 1, 3, 14, 12);
      Star(p, 8, 5, 4.5, kYellow);
      break;
    case 48:  // route coverage
      p.setPen(QPen(kGrey, 3));
      p.drawPolyline(QPolygonF() << QPointF(1, 14) << QPointF(5, 8) << QPointF(10, 10) << QPointF(15, 2));
      p.setPen(QPen(kGreen, 1.5));
      p.drawPolyline(QPolygonF() << QPointF(1, 14) << QPointF(5, 8) << QPointF(8, 9.2));
      p.setPen(QPen(kRed, 1.5));
      p.drawPolyline(QPolygonF() << QPointF(8, 9.2) << QPointF(10, 10) << QPointF(15, 2));
      break;
    case 49:  // visual coverage (eye)
      p.setPen(QPen(kInk, 1));
      p.setBrush(kPaper);
      p.drawPolygon(QPolygonF() << QPointF(1, 8) << QPointF(8, 3) << QPointF(15, 8) << QPointF(8, 13));
      p.setBrush(kBlue);
      p.drawEllipse(QPointF(8, 8), 2.8, 2.8);
      p.setBrush(kInk);
      p.drawEllipse(QPointF(8, 8), 1.2, 1.2);
      break;
    case 50:  // horizon
      p.fillRect(QRectF(0, 0, 16, 9), kSky);
      p.fillRect(QRectF(0, 9, 16, 7), kGreen);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(250, 140, 40));
      // Angles are in sixteenths of a degree: 0 to 180 * 16 is the upper half of the disc, a sun
      // on the horizon.
      p.drawPie(QRectF(4, 5, 8, 8), 0, 180 * 16);
      break;
    case 51:  // direction finding
      p.setPen(QPen(kInk, 1));
      p.setBrush(kPaper);
      p.drawEllipse(QRectF(1, 1, 14, 14));
      p.setPen(Qt::NoPen);
      p.setBrush(kRed);
      // Compass needle: the red half points up, the black half down.
      p.drawPolygon(QPolygonF() << QPointF(8, 2) << QPointF(10, 8) << QPointF(6, 8));
      p.setBrush(kInk);
      p.drawPolygon(QPolygonF() << QPointF(8, 14) << QPointF(10, 8) << QPointF(6, 8));
      break;
    case 52:  // HAAT
      p.setPen(Qt::NoPen);
      p.setBrush(kBrown);
      p.drawPolygon(QPolygonF() << QPointF(0, 16) << QPointF(0, 12) << QPointF(4, 10) << QPointF(9, 13)
                                << QPointF(13, 11) << QPointF(16, 12) << QPointF(16, 16));
      Tower(p, 8, 12, 10);
      p.setPen(QPen(kBlue, 1, Qt::DotLine));
      // A dotted level line runs across the terrain at 11.5 under the mast.
      p.drawLine(QPointF(0, 11.5), QPointF(16, 11.5));
      break;
    case 53:  // network manager
      p.setPen(kInk);
      p.setBrush(QColor(220, 230, 250));
      for (int i = 0; i < 3; ++i) p.drawRect(QRectF(1.5 + i * 2, 1.5 + i * 2, 9, 8));
      Nodes(p, true, false);
      break;
    case 54:  // object editor
      Page(p, 1, 1, 11, 14);
      Lines(p, 3, 4, 7, 4, 3);
      p.setPen(QPen(kInk, 0.8));
      p.setBrush(kYellow);
      p.drawPolygon(QPolygonF() << QPointF(9, 14) << QPointF(15, 5) << QPointF(16, 6) << QPointF(10, 15));
      break;
    case 55: {  // antenna pattern
      p.setPen(QPen(kGrey, 0.8));
      p.drawLine(QPointF(0, 8), QPointF(16, 8));
      p.drawLine(QPointF(4, 1), QPointF(4, 15));
      p.setPen(QPen(kBlue, 1));
      p.setBrush(QColor(120, 180, 255, 190));
      p.drawEllipse(QRectF(4, 4, 11.5, 8));
      p.drawEllipse(QRectF(0.5, 6, 4, 4));
      p.fillRect(QRectF(3, 7, 2, 2), kRed);
      break;
    }
    case 56:  // network report
      Page(p, 2, 1, 12, 14);
      Lines(p, 4, 4, 8, 3, 2);
      p.fillRect(QRectF(4, 11, 2, 3), kGreen);
      p.fillRect(QRectF(7, 9, 2, 5), kBlue);
      p.fillRect(QRectF(10, 10, 2, 4), kRed);
      break;
    case 57:  // multicast monitor
      p.setPen(kInk);
      p.setBrush(QColor(20, 40, 30));
      p.drawRect(QRectF(0.5, 1.5, 15, 10));
      p.setPen(QPen(QColor(80, 255, 80), 1));
      p.drawPolyline(QPolygonF() << QPointF(2, 7) << QPointF(4, 7) << QPointF(5, 4) << QPointF(7, 10)
                                 << QPointF(8, 6) << QPointF(10, 6) << QPointF(11, 8) << QPointF(14, 8));
      p.fillRect(QRectF(6, 12, 4, 2), kGrey);
      p.fillRect(QRectF(4, 14, 8, 1.5), kGrey);
      break;
    case 58:  // metric conversion
      p.setPen(kInk);
      p.setBrush(kYellow);
      p.drawRect(QRectF(0.5, 4.5, 15, 7));
      // Ticks every 2 units: long ones (down to 8.5) at 4, 8 and 12, short ones (down to 7) at 2,
      // 6, 10 and 14.
      for (int x = 2; x < 15; x += 2) p.drawLine(QPointF(x + 0.5, 4.5), QPointF(x + 0.5, x % 4 ? 7 : 8.5));
      Text(p, QRectF(0, 8, 16, 8), QStringLiteral("m"), 7);
      break;
    case 59:  // GPS
      p.setPen(kInk);
      p.setBrush(kGrey);
      p.drawRect(QRectF(5.5, 5.5, 5, 5));
      p.setBrush(kBlue);
      p.drawRect(QRectF(0.5, 6.5, 4, 3));
      p.drawRect(QRectF(11.5, 6.5, 4, 3));
      p.setPen(QPen(kRed, 1));
      p.setBrush(Qt::NoBrush);
      // The arcs start at 200 degrees and run 140 counter-clockwise from three o'clock, so they
      // curve under the box.
      p.drawArc(QRectF(4, 10, 8, 6), 200 * 16, 140 * 16);
      p.drawArc(QRectF(2, 9, 12, 7), 200 * 16, 140 * 16);
      break;
    case 60:  // APRS
      p.setPen(kInk);
      p.setBrush(kPaper);
      p.drawRoundedRect(QRectF(0.5, 2.5, 15, 11), 2, 2);
      Text(p, QRectF(0, 2, 16, 12), QStringLiteral("AP"), 7, kBlue);
      break;
    case 61:  // internet options
      Globe(p, kBlue);
      Gear(p, 12, 12, 3.8);
      break;
    case 62: {  // data options (elevation data)
      p.setPen(kInk);
      for (int i = 2; i >= 0; --i) {
        p.setBrush(i == 0 ? kGreen : QColor(160, 200, 160));
        p.drawEllipse(QRectF(1.5, 2 + i * 4, 13, 5));
      }
      Gear(p, 12, 12, 3.8);
      break;
    }
    case 63: {  // Stop
      QPolygonF oct;
      for (int i = 0; i < 8; ++i) {
        // Starting at pi/8 and stepping pi/4 gives the 7.5-radius octagon flat sides at the top,
        // bottom, left and right.
        const double a = kPi / 8 + i * kPi / 4;
        oct << QPointF(8 + 7.5 * std::cos(a), 8 + 7.5 * std::sin(a));
      }
      p.setPen(QPen(kPaper, 1));
      p.setBrush(QColor(200, 20, 20));
      p.drawPolygon(oct);
      p.setPen(QPen(kPaper, 2));
      p.drawLine(QPointF(5, 8), QPointF(11, 8));
      break;
    }
    default:
      break;
  }
}

QImage Blank(int size) {
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds no defined pixels, so it is cleared to transparent before painting.
  img.fill(Qt::transparent);
  return img;
}
}  // namespace

QImage ToolbarIcon(int button) {
  // Always 16 x 16, the grid Draw works on; antialiasing softens the diagonal strokes.
  QImage img = Blank(16);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  Draw(p, button);
  return img;
}

QImage SizeGripIcon() {
  QImage img = Blank(16);
  QPainter p(&img);
  // Six dots on three diagonals toward the bottom-right corner, diagonal d holding d + 1 of them;
  // e.g. d = 1 gives (13, 9) and (9, 13). Each white dot has a grey one a pixel up and left drawn
  // over it, without antialiasing, so the pixels stay crisp.
  for (int d = 0; d < 3; ++d)
    for (int i = 0; i <= d; ++i) {
      const int x = 13 - i * 4, y = 13 - (d - i) * 4;
      p.fillRect(x, y, 2, 2, QColor(255, 255, 255));
      p.fillRect(x - 1, y - 1, 2, 2, QColor(128, 128, 128));
    }
  return img;
}

QImage ProgramIcon(int size) {
  QImage img = Blank(size);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  // Scaling by size / 16 lets the 16-unit drawing fill any size; size 32 doubles every coordinate.
  p.scale(size / 16.0, size / 16.0);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 80, 160));
  p.drawRoundedRect(QRectF(0, 0, 16, 16), 3, 3);
  p.setBrush(kGreen);
  p.drawPolygon(QPolygonF() << QPointF(0, 16) << QPointF(0, 12) << QPointF(5, 7) << QPointF(9, 11)
                            << QPointF(12, 8) << QPointF(16, 12) << QPointF(16, 16));
  p.setPen(QPen(kYellow, 1));
  p.setBrush(Qt::NoBrush);
  // Two yellow arcs over the mast, from 30 to 150 and from 40 to 140 degrees.
  p.drawArc(QRectF(2, 1, 8, 8), 30 * 16, 120 * 16);
  p.drawArc(QRectF(0, -1, 12, 12), 40 * 16, 100 * 16);
  Tower(p, 6, 12, 7, kPaper);
  return img;
}

}  // namespace mainwin

namespace mainwin {

QImage UnitIcon(int index) {
  // Units 7, 8 and 15 to 21 are drawn at 32 pixels and all others at 16, while the scale keeps the
  // same 16-unit grid.
  const bool big = index == 7 || index == 8 || (index >= 15 && index <= 21);
  const int n = big ? 32 : 16;
  QImage img(n, n, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.scale(n / 16.0, n / 16.0);
  // Sixteen colours of the classic palette.
  static const QColor pal[] = {QColor(0, 0, 0),       QColor(128, 0, 0),   QColor(0, 128, 0),
                               QColor(128, 128, 0),   QColor(0, 0, 128),   QColor(128, 0, 128),
                               QColor(0, 128, 128),   QColor(128, 128, 128), QColor(192, 192, 192),
                               QColor(255, 0, 0),     QColor(0, 255, 0),   QColor(255, 255, 0),
                               QColor(0, 0, 255),     QColor(255, 0, 255), QColor(0, 255, 255),
                               QColor(255, 255, 255)};
  // The colour index is (index * 5 + 9) % 16, with white (15) swapped for blue (12); e.g. index 0
  // gives 9 (red), and index 14 gives 79 % 16 = 15, so blue.
  const QColor fill = pal[(index * 5 + 9) % 16 == 15 ? 12 : (index * 5 + 9) % 16];
  p.setPen(QPen(pal[0], 1));
  p.setBrush(fill);
  // index % 6 picks the shape: circle, square, triangle, diamond, mast or vehicle.
  switch (index % 6) {
    case 0: p.drawEllipse(QRectF(2.5, 2.5, 11, 11)); break;
    case 1: p.drawRect(QRectF(2.5, 2.5, 11, 11)); break;
    case 2: p.drawPolygon(QPolygonF() << QPointF(8, 1.5) << QPointF(14.5, 14) << QPointF(1.5, 14)); break;
    case 3: p.drawPolygon(QPolygonF() << QPointF(8, 1) << QPointF(15, 8) << QPointF(8, 15) << QPointF(1, 8)); break;
    case 4:  // a mast
      p.setBrush(Qt::NoBrush);
      // The mast is drawn as lines only, in a darker shade of the fill colour.
      p.setPen(QPen(fill.darker(150), 1.5));
      p.drawLine(QPointF(4, 15), QPointF(8, 2));
      p.drawLine(QPointF(12, 15), QPointF(8, 2));
      p.drawLine(QPointF(5.5, 10), QPointF(10.5, 10));
      break;
    default:  // a vehicle
      p.drawRoundedRect(QRectF(1.5, 5.5, 13, 6), 2, 2);
      p.setBrush(pal[0]);
      p.drawEllipse(QPointF(4.5, 12), 1.8, 1.8);
      p.drawEllipse(QPointF(11.5, 12), 1.8, 1.8);
      break;
  }
  if (index >= 6) {
    // A small number mark tells the variants apart.
    QFont f = forms::NamedQFont("DejaVu Sans");
    f.setPixelSize(6);
    p.setFont(f);
    p.setPen(pal[15]);
    // The mark is index / 6 in white 6-pixel text across the middle; e.g. index 13 is a square
    // marked 2.
    p.drawText(QRectF(0, 4, 16, 8), Qt::AlignCenter, QString::number(index / 6));
  }
  return img;
}

}  // namespace mainwin
