// Link line statuses from the matrix and the thresholds, the lines as drawn,
// and the unit marks painted into a picture in memory.
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>

#include <QImage>
#include <QPainter>
#include <unistd.h>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/ui.h"
#include "draw/constants.h"
#include "draw/imagecanvas.h"
#include "gui_env.h"
#include "network/model.h"
#include "core/globals.h"
#include "core/task.h"
#include "platform/seams.h"
#include "render/netdraw.h"
#include "render/netlines.h"
#include "render/seams.h"
#include "terrain/grid.h"
#include "render/unitmarks.h"

using render::NetLineStatus;

namespace {

constexpr int32_t Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }
constexpr std::array<uint8_t, 3> kDefaults{175, 181, 129};  // t1 47, t2 53, all colours and edges on

NetRecord Net(int topology, int16_t maxRelays = 0) {
  NetRecord n;
  n.topology = static_cast<int16_t>(kNetVisible | topology);
  n.maxRelays = maxRelays;
  return n;
}

struct StatusCase {
  int topology;
  int16_t maxRelays;
  int marginDb;  // the margin entry is this + 50
  int reach;
  std::array<uint8_t, 3> thresholds;
  int status;
};

// Margin -7 dB or worse 1, -6..-4 2, -3..+2 3, +3..+5 4, +6..+8 5, +9 and more
// 6 with the default thresholds; a colour switched off gives no line; a
// cluster with relays goes by its reach entry.
const StatusCase kStatusCases[] = {
    {0, 0, -40, 0, kDefaults, 1}, {0, 0, -7, 0, kDefaults, 1}, {0, 0, -6, 0, kDefaults, 2},
    {0, 0, -4, 0, kDefaults, 2},  {0, 0, -3, 50, kDefaults, 3}, {0, 0, 2, 50, kDefaults, 3},
    {1, 0, 3, 50, kDefaults, 4},  {1, 0, 5, 50, kDefaults, 4}, {1, 0, 6, 50, kDefaults, 5},
    {1, 0, 8, 50, kDefaults, 5},  {1, 0, 9, 50, kDefaults, 6}, {1, 0, 49, 50, kDefaults, 6},
    {0, 0, -7, 0, {47, 181, 129}, 0},   // red off
    {0, 0, 0, 50, {175, 53, 129}, 0},   // yellow off
    {0, 0, 9, 50, {175, 181, 1}, 0},    // green off
    {2, 0, 9, 50, kDefaults, 6},        // a cluster without relays goes by the margin
    {2, 2, -9, 50, kDefaults, 6},       {2, 2, -9, 49, kDefaults, 5}, {2, 2, -9, 48, kDefaults, 4},
    {2, 2, -9, 30, kDefaults, 4},       {2, 1, 12, 0, kDefaults, 2},  {2, 1, 12, 0, {47, 181, 129}, 0},
    {2, 1, -2, 49, {175, 181, 1}, 0},
};

TEST(LinkLines, StatusOfOneNet) {
  for (const StatusCase& c : kStatusCases) {
    const uint8_t margin = static_cast<uint8_t>(c.marginDb + 50);
    EXPECT_EQ(NetLineStatus(Net(c.topology, c.maxRelays), margin, static_cast<uint8_t>(c.reach), c.thresholds),
              c.status)
        << "topology " << c.topology << " relays " << c.maxRelays << " margin " << c.marginDb << " reach "
        << c.reach;
  }
}

// A pair in several nets takes the smallest status of the nets in index
// order; a net whose colour is off resets it until a later net gives one.
TEST(LinkLines, StatusOverTheVisibleNets) {
  struct PairCase {
    std::vector<int> marginsDb;  // per net; 99 = not evaluated there (entry 0)
    std::vector<bool> visible;
    std::array<uint8_t, 3> thresholds;
    int status;
  };
  const PairCase cases[] = {
      {{6, -2}, {true, true}, kDefaults, 3},
      {{6, 0, -5}, {true, true, true}, {175, 53, 129}, 2},  // statuses 5, 0, 2
      {{6, 0}, {true, true}, {175, 53, 129}, 0},            // statuses 5, 0
      {{99, 9}, {true, true}, kDefaults, 6},                // not evaluated in net 1
      {{-20, 9}, {false, true}, kDefaults, 6},              // net 1 hidden
      {{99, 99}, {true, true}, kDefaults, 0},
  };
  for (const PairCase& c : cases) {
    NetworkModel m;
    const int16_t nets = static_cast<int16_t>(c.marginsDb.size());
    InitNetworkModel(m, nets, 2, 1);
    LinkMatrix x;
    x.Redim(nets, 2);
    for (int16_t k = 1; k <= nets; ++k) {
      m.nets(k).topology = c.visible[k - 1] ? kNetVisible : 0;
      if (c.marginsDb[k - 1] != 99) x(k, 2, 1) = static_cast<uint8_t>(c.marginsDb[k - 1] + 50);
    }
    EXPECT_EQ(render::PairLineStatus(m, x, 1, 2, c.thresholds), c.status) << c.marginsDb[0];
  }
}

// Colours met going down column x of the canvas between rows y0 and y1.
std::vector<int32_t> Column(const forms::ImageCanvas& c, int x, int y0, int y1) {
  std::vector<int32_t> v;
  for (int y = y0; y <= y1; ++y) v.push_back(c.Point(x, y));
  return v;
}
int Count(const std::vector<int32_t>& v, int32_t colour) {
  int n = 0;
  for (int32_t p : v) n += p == colour;
  return n;
}


TEST(LinkLines, BestLinkIsAWideGreenLineOnAWiderDarkEdge) {
  forms::ImageCanvas c(40, 20);
  c.SetScaleMode(forms::vbPixels);
  render::DrawLinkLine(c, 5, 10, 35, 10, 6, true);
  const std::vector<int32_t> col = Column(c, 20, 4, 16);
  EXPECT_EQ(Count(col, Rgb(0, 255, 0)), 2);
  EXPECT_EQ(Count(col, Rgb(0, 60, 0)), 2);
  EXPECT_EQ(Count(col, forms::vbWhite), static_cast<int>(col.size()) - 4);
  EXPECT_EQ(c.DrawStyle(), forms::vbSolid);
  EXPECT_EQ(c.DrawWidth(), 2);
}

TEST(LinkLines, WithoutEdgesOnlyTheColouredLine) {
  forms::ImageCanvas c(40, 20);
  c.SetScaleMode(forms::vbPixels);
  render::DrawLinkLine(c, 5, 10, 35, 10, 5, false);
  const std::vector<int32_t> col = Column(c, 20, 4, 16);
  EXPECT_EQ(Count(col, Rgb(0, 255, 0)), 1);
  EXPECT_EQ(Count(col, forms::vbWhite), static_cast<int>(col.size()) - 1);
  for (int x = 5; x < 35; ++x) EXPECT_EQ(c.Point(x, 10), Rgb(0, 255, 0)) << x;
}

TEST(LinkLines, WeakLinksAreDottedOverTheirEdge) {
  forms::ImageCanvas c(40, 20);
  c.SetScaleMode(forms::vbPixels);
  render::DrawLinkLine(c, 5, 10, 35, 10, 2, true);
  int red = 0, edge = 0;
  for (int x = 6; x < 34; ++x) {
    red += c.Point(x, 10) == Rgb(255, 0, 0);
    edge += c.Point(x, 10) == Rgb(60, 0, 0);
  }
  EXPECT_GT(red, 5);
  EXPECT_GT(edge, 5);  // the solid edge shows between the dots
  EXPECT_EQ(red + edge, 28);
  EXPECT_EQ(Count(Column(c, 20, 4, 16), Rgb(60, 0, 0)) + Count(Column(c, 20, 4, 16), Rgb(255, 0, 0)), 3);
}

// --- Unit marks -------------------------------------------------------------

UnitRecord Unit(const std::string& name, uint8_t style) {
  UnitRecord u;
  u.name = FixedText(name, kUnitNameLen);
  u.flags = 1;
  u.labelStyle = style;
  u.foreColor = Rgb(255, 0, 0);
  u.backColor = Rgb(0, 0, 255);
  return u;
}

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};
Box Where(const forms::ImageCanvas& c, int32_t colour) {
  Box b;
  for (int y = 0; y < c.PixelHeight(); ++y)
    for (int x = 0; x < c.PixelWidth(); ++x)
      if (c.Point(x, y) == colour) {
        b.left = std::min(b.left, x), b.right = std::max(b.right, x);
        b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
        ++b.count;
      }
  return b;
}

// A 16 x 16 icon: a green disc on a transparent ground.
QImage Disc() {
  QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 160, 0));
  p.drawEllipse(QRectF(2, 2, 12, 12));
  return img;
}

TEST(UnitMarks, CrossBoxAndNameWithoutIcon) {
  forms::ImageCanvas c(120, 60);
  c.SetScaleMode(forms::vbPixels);
  const UnitRecord u = Unit("Ab&c", 0);
  const render::UnitMarkPlacement p = render::PaintUnitMark(c, u, false, 60, 20, QImage(), -1, 0, false);
  // The cross through the point in the foreground colour; the label box
  // that starts at the point's row covers its lower half.
  EXPECT_EQ(c.Point(60, 18), Rgb(255, 0, 0));
  EXPECT_EQ(c.Point(60, 19), Rgb(255, 0, 0));
  EXPECT_EQ(c.Point(60, 17), forms::vbWhite);
  // The label centred under the point, its box one blank wider than the name.
  const double nameWidth = c.TextWidth("Ab&c"), boxWidth = c.TextWidth("Ab&c ");
  EXPECT_DOUBLE_EQ(p.labelLeft, 60 - nameWidth / 2);
  EXPECT_DOUBLE_EQ(p.labelTop, 20);
  EXPECT_TRUE(p.labelShown);
  EXPECT_TRUE(p.labelOpaque);
  EXPECT_FALSE(p.iconShown);
  const Box blue = Where(c, Rgb(0, 0, 255));
  ASSERT_GT(blue.count, 0);
  EXPECT_GE(blue.left, static_cast<int>(p.labelLeft) - 1);
  EXPECT_LE(blue.right, static_cast<int>(p.labelLeft + boxWidth));
  EXPECT_GE(blue.top, 20);
  EXPECT_LE(blue.bottom, 20 + static_cast<int>(c.TextHeight("Ab&c ")));
  // The name is painted in the foreground colour inside the box.
  const Box red = Where(c, Rgb(255, 0, 0));
  EXPECT_GT(red.count, 9 + 8);
  EXPECT_GT(red.right, 62);
  EXPECT_EQ(render::UnitMarkTexts(u).caption, "Ab&&c");
  EXPECT_EQ(render::UnitMarkTexts(u).painted, "Ab&c ");
}

TEST(UnitMarks, LabelPositionsAndStyleBits) {
  struct LabelCase {
    uint8_t style;
    double left;  // for x = 50 and a width of 20
  };
  for (const LabelCase& c : {LabelCase{0, 40}, {2, 50}, {4, 30}, {6, 50}, {14, 50}, {3, 50}}) {
    EXPECT_DOUBLE_EQ(render::LabelLeft(c.style, 50, 20), c.left) << int(c.style);
  }
  // Transparent: no box, the name still painted.
  forms::ImageCanvas t(120, 60);
  t.SetScaleMode(forms::vbPixels);
  render::UnitMarkPlacement p = render::PaintUnitMark(t, Unit("Kerk", 1), false, 30, 20, QImage(), -1, 0, false);
  EXPECT_EQ(Where(t, Rgb(0, 0, 255)).count, 0);
  // The name reaches across its measured width, whatever the font's size.
  const Box name = Where(t, Rgb(255, 0, 0));
  EXPECT_GT(name.right, static_cast<int>(p.labelLeft + t.TextWidth("Kerk")) - 3);
  EXPECT_GT(name.right, 35);  // beyond the cross
  for (int d = -2; d <= 2; ++d) {
    EXPECT_EQ(t.Point(30 + d, 20), Rgb(255, 0, 0)) << d;
    EXPECT_EQ(t.Point(30, 20 + d), Rgb(255, 0, 0)) << d;
  }
  EXPECT_EQ(t.Point(33, 20), forms::vbWhite);
  EXPECT_FALSE(p.labelOpaque);
  EXPECT_TRUE(p.labelShown);
  // No label (bit 7) and a blank name: only the cross.
  for (const UnitRecord& u : {Unit("Kerk", 0x80), Unit("   ", 0)}) {
    forms::ImageCanvas n(120, 60);
  n.SetScaleMode(forms::vbPixels);
    p = render::PaintUnitMark(n, u, false, 30, 20, QImage(), -1, 0, false);
    EXPECT_FALSE(p.labelShown);
    EXPECT_EQ(Where(n, Rgb(0, 0, 255)).count, 0);
    EXPECT_EQ(Where(n, Rgb(255, 0, 0)).count, 9);
  }
}

TEST(UnitMarks, IconCentredOnThePointWithTheLabelBelow) {
  forms::ImageCanvas c(120, 60);
  c.SetScaleMode(forms::vbPixels);
  const QImage icon = Disc();
  const render::UnitMarkPlacement p = render::PaintUnitMark(c, Unit("Mast", 2), false, 40, 25, icon, 30, 0, false);
  EXPECT_TRUE(p.iconShown);
  EXPECT_DOUBLE_EQ(p.iconLeft, 32);
  EXPECT_DOUBLE_EQ(p.iconTop, 17);
  EXPECT_DOUBLE_EQ(p.labelTop, 33);
  EXPECT_DOUBLE_EQ(p.labelLeft, 40);
  const Box disc = Where(c, Rgb(0, 160, 0));
  // The disc (pixels 2..13 of the icon) lands around the point.
  EXPECT_GE(disc.left, 33);
  EXPECT_GE(disc.top, 18);
  EXPECT_LE(disc.right, 46);
  EXPECT_LE(disc.bottom, 31);
  EXPECT_GT(disc.count, 90);
  // The icon's transparent corners leave the picture as it was, and no cross
  // is drawn for a unit with an icon.
  EXPECT_EQ(c.Point(32, 17), forms::vbWhite);
  EXPECT_EQ(c.Point(47, 32), forms::vbWhite);
  EXPECT_GE(Where(c, Rgb(255, 0, 0)).top, 33);
  EXPECT_GT(Where(c, Rgb(255, 0, 0)).count, 0);
}

TEST(UnitMarks, TrackDotNothingAndAprsRecording) {
  forms::ImageCanvas blank(60, 40);
  blank.SetScaleMode(forms::vbPixels);
  // Mode 3 changes no pixel.
  forms::ImageCanvas c(60, 40);
  c.SetScaleMode(forms::vbPixels);
  render::PaintUnitMark(c, Unit("Auto", 0), false, 30, 20, Disc(), -1, 3, false);
  EXPECT_EQ(c.Image(), blank.Image());
  // Mode 2 adds a dot filled with the background colour, outlined in the
  // foreground colour, and nothing else.
  render::PaintUnitMark(c, Unit("Auto", 0), false, 30, 20, QImage(), -1, 2, false);
  EXPECT_EQ(c.Point(30, 20), Rgb(0, 0, 255));
  EXPECT_EQ(c.Point(32, 20), Rgb(255, 0, 0));
  EXPECT_EQ(c.Point(28, 20), Rgb(255, 0, 0));
  const Box mark = Where(c, Rgb(255, 0, 0));
  EXPECT_LE(mark.right - mark.left, 5);
  // While APRS records everything, modes 0 and 1 paint the icon only.
  forms::ImageCanvas a(60, 40);
  a.SetScaleMode(forms::vbPixels);
  render::PaintUnitMark(a, Unit("Auto", 0), false, 30, 20, QImage(), -1, 0, true);
  EXPECT_EQ(a.Image(), blank.Image());
  render::PaintUnitMark(a, Unit("Auto", 0), false, 30, 20, Disc(), -1, 1, true);
  EXPECT_GT(Where(a, Rgb(0, 160, 0)).count, 80);
  EXPECT_EQ(Where(a, Rgb(0, 0, 255)).count, 0);
  EXPECT_EQ(Where(a, Rgb(255, 0, 0)).count, 0);
}

TEST(UnitMarks, ShownOnlyWhenEnabledAndWhenAskedAMemberOfAVisibleNet) {
  NetworkModel m;
  InitNetworkModel(m, 2, 3, 1);
  m.nets(1).topology = 0;            // hidden
  m.nets(2).topology = kNetVisible;
  m.netMember(1, 1) = kMemberBit;    // member of the hidden net only
  m.netMember(2, 2) = kMemberBit;
  m.units(3).flags = 0;
  EXPECT_TRUE(render::UnitShown(m, 1, false));
  EXPECT_FALSE(render::UnitShown(m, 1, true));
  EXPECT_TRUE(render::UnitShown(m, 2, true));
  EXPECT_FALSE(render::UnitShown(m, 3, false));
  EXPECT_FALSE(render::UnitShown(m, 4, false));
}

// Unit icon files: any picture Qt recognises by its content, kept only with
// sides of 16 to 32 pixels; a file that is missing or no picture gives none.
TEST(UnitMarks, IconFilesOfSixteenToThirtyTwoPixelsASide) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("ksvicons" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const struct {
    int w, h;
    bool kept;
  } cases[] = {{16, 16, true}, {32, 32, true}, {16, 32, true}, {15, 16, false},
               {16, 33, false}, {33, 33, false}, {1, 1, false}};
  for (const auto& c : cases) {
    QImage img(c.w, c.h, QImage::Format_ARGB32);
    img.fill(Qt::red);
    const std::string path = (dir / ("i" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".ico")).string();
    ASSERT_TRUE(img.save(QString::fromStdString(path), "PNG"));
    const QImage icon = render::LoadUnitIconFile(path);
    EXPECT_EQ(!icon.isNull(), c.kept) << c.w << " x " << c.h;
    if (c.kept) {
      EXPECT_EQ(icon.size(), img.size());
    }
  }
  std::ofstream((dir / "text.ico").string()) << "no picture";
  EXPECT_TRUE(render::LoadUnitIconFile((dir / "text.ico").string()).isNull());
  // Through the checked loader: the icon keeps its transparency, a named
  // pipe is never opened.
  QImage icon(16, 16, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  for (int y = 4; y < 12; ++y)
    for (int x = 4; x < 12; ++x) icon.setPixel(x, y, qRgba(200, 30, 40, 255));
  const std::string unit = (dir / "unit.ico").string();
  ASSERT_TRUE(icon.save(QString::fromStdString(unit), "ICO"));
  const QImage back = render::LoadUnitIconFile(unit);
  ASSERT_EQ(back.size(), QSize(16, 16));
  EXPECT_EQ(qAlpha(back.pixel(0, 0)), 0);
  EXPECT_EQ(back.pixel(6, 7), qRgba(200, 30, 40, 255));
  const std::string pipe = (dir / "pipe.ico").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_TRUE(render::LoadUnitIconFile(pipe).isNull());
  EXPECT_TRUE(render::LoadUnitIconFile((dir / "missing.ico").string()).isNull());
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// The drawing over pictures of every kind: a map gets the line, a 3-D
// relief view the poles, the line at the network height and the names
// above the poles, a stereo picture nothing; the unit marks are left to the
// hook, and the matrix is shrunk afterwards.
// Unit marks that throw end the drawing with the failure said on the status
// line and in the result, never the task's normal end.
TEST(NetworkDrawing, AFailingStepIsSaidNotReportedAsTheEnd) {
  NetworkModel saved = gModel;
  InitNetwork(1, 2, 1);
  gUnits(1) = {10.0f, 50.0f, 100, 1, 0, 0, Rgb(0, 0, 0), Rgb(0, 0, 255), FixedText("Noord", kUnitNameLen)};
  gUnits(2) = {10.5f, 50.0f, 300, 1, 0, 0, Rgb(0, 0, 0), Rgb(255, 0, 255), FixedText("Zuid", kUnitNameLen)};
  gNets(1).topology = kNetVisible;
  gNetMember(1, 1) = gNetMember(1, 2) = kMemberBit;
  gLinkThresholds = kDefaults;
  RenderSeams rs;
  rs.gridProfile = [](int16_t, int16_t) -> int16_t { return 20; };
  rs.linkMargin = [](int16_t, int16_t, int16_t) { return 9.0; };
  ksv::SeamGuard<RenderSeams> guard(SetRenderSeams, rs);
  forms::ImageCanvas map(100, 60);
  map.SetScaleMode(forms::vbPixels);
  render::NetDrawHooks hooks;
  hooks.pictures = [&] {
    auto place = [](float lon, float, float& x, float& y) {
      x = (lon - 10) * 100;
      y = 30;
      return true;
    };
    return std::vector<render::NetPicture>{{&map, 1, place, {}}};
  };
  hooks.drawUnits = [] { throw std::runtime_error("icon list empty"); };
  testing::internal::CaptureStderr();
  const render::NetDrawResult r = render::DrawNetworks(0, hooks);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.failure, "icon list empty");
  EXPECT_NE(err.find("DrawNetworks: passed over: icon list empty"), std::string::npos) << err;
  EXPECT_EQ(gStatusText, "Netwerk niet getekend: icon list empty");
  EXPECT_EQ(gBusy, 0);
  SwapModel(saved);
  ResetTaskState();
}

TEST(NetworkDrawing, PicturesOfEveryKind) {
  NetworkModel saved = gModel;
  const float savedHmin = gMap.hmin;
  InitNetwork(1, 2, 1);
  gUnits(1) = {10.0f, 50.0f, 100, 1, 0, 0, Rgb(0, 0, 0), Rgb(0, 0, 255), FixedText("Noord", kUnitNameLen)};
  gUnits(2) = {10.5f, 50.0f, 300, 1, 0, 0, Rgb(0, 0, 0), Rgb(255, 0, 255), FixedText("Zuid", kUnitNameLen)};
  gNets(1).topology = kNetVisible;
  gNetMember(1, 1) = gNetMember(1, 2) = kMemberBit;
  gLinkThresholds = kDefaults;
  gUnitShowIfMember = 0;
  gNetHeight = 2000;
  gMap.hmin = 0;
  RenderSeams rs;
  rs.gridProfile = [](int16_t, int16_t) -> int16_t { return 20; };
  rs.linkMargin = [](int16_t, int16_t, int16_t) { return 9.0; };  // status 6
  ksv::SeamGuard<RenderSeams> guard(SetRenderSeams, rs);
  forms::ImageCanvas map(100, 60), view(100, 60), stereo(100, 60);
  for (forms::ImageCanvas* c : {&map, &view, &stereo}) c->SetScaleMode(forms::vbPixels);
  // The map: 10..11 E over 100 pixels. The view: x as on the map, y = 55 -
  // height / 50 (the ground at 100 m is row 53, the network height row 15).
  auto place = [](float lon, float lat, float& x, float& y) {
    x = (lon - 10) * 100;
    y = 30;
    return true;
  };
  auto project = [](float lon, float lat, float h, float& x, float& y) {
    x = (lon - 10) * 100;
    y = 55 - h / 50;
    return true;
  };
  int unitMarks = 0;
  render::NetDrawHooks hooks;
  hooks.pictures = [&] {
    return std::vector<render::NetPicture>{{&map, 1, place, {}}, {&view, 3, {}, project},
                                           {&stereo, render::kStereoPicture, place, project}};
  };
  hooks.drawUnits = [&] { ++unitMarks; };
  const render::NetDrawResult r = render::DrawNetworks(0, hooks);
  EXPECT_TRUE(r.matrix.Complete());
  EXPECT_EQ(r.linesDrawn, 2);
  EXPECT_EQ(unitMarks, 1);
  EXPECT_EQ(gBusy, 0);
  EXPECT_EQ(gLinkMatrix.Units(), 1);
  EXPECT_EQ(map.Point(25, 30), Rgb(0, 255, 0));
  EXPECT_EQ(view.Point(25, 15), Rgb(0, 255, 0));            // the link at the network height
  EXPECT_EQ(view.Point(0, 40), Rgb(0, 0, 255));             // unit 1's pole
  EXPECT_EQ(view.Point(50, 40), Rgb(255, 0, 255));          // unit 2's pole
  // The names centred above the poles (anchor at 2500 m: row 5), on boxes of
  // the background colour.
  int nameBox = 0;
  for (int y = 0; y < 6; ++y)
    for (int x = 40; x < 60; ++x) nameBox += view.Point(x, y) == Rgb(255, 0, 255);
  EXPECT_GT(nameBox, 10);
  forms::ImageCanvas blank(100, 60);
  EXPECT_EQ(stereo.Image(), blank.Image());
  // Lines only: no poles, no names, no unit marks.
  forms::ImageCanvas view2(100, 60);
  view2.SetScaleMode(forms::vbPixels);
  hooks.pictures = [&] { return std::vector<render::NetPicture>{{&view2, 3, {}, project}}; };
  render::DrawNetworks(2, hooks);
  EXPECT_EQ(unitMarks, 1);
  EXPECT_EQ(view2.Point(0, 40), forms::vbWhite);
  EXPECT_EQ(view2.Point(25, 15), Rgb(0, 255, 0));
  SwapModel(saved);
  gMap.hmin = savedHmin;
  ResetTaskState();
}

}  // namespace
