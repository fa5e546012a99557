/*
 * Sets up the coverage tests. SetUp builds a 121 by 121 node grid over 5.0 to 5.3 E and 52.0 to
 * 52.3 N, places four units in net 1, sets the coverage globals, and installs seams whose current
 * target is a RecordingPicture. That picture maps longitude and latitude linearly, one pixel per
 * node. Each fill and refresh it gets is logged into the fixture's drawn list or refresh count
 * before the MemoryPicture base handles it. TearDown drops the seam guards before the picture,
 * then resets the antenna cache.
 */
#include "coverage_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/globals.h"
#include "common/test_files.h"
#include "coverage/covlog.h"
#include "coverage/polar.h"
#include "link/antenna.h"
#include "platform/vbnum.h"
#include "network/model.h"
#include "render/palette.h"
#include "terrain/grid.h"

namespace {
constexpr float kWest = 5.0f, kEast = 5.3f, kSouth = 52.0f, kNorth = 52.3f;
// 121 nodes give 120 intervals a side, so neighbouring nodes are 0.3 / 120 = 0.0025 degrees apart.
constexpr int kNodes = 121;
}  // namespace

void CoverageTest::SetUp() {
  LinkTest::SetUp();
  ::setenv("KSV_CALC_LIB", KSV_REAL_CALC, 1);
  // 33.4 is the same figure that AreaKm2 squares.
  SetMap(kWest, kEast, kSouth, kNorth, kNodes, kNodes, 33.4f);
  // Heights are a sine and cosine ripple plus a Gaussian bump centred on node (80, 40). At (0, 0)
  // the ripple is 0 and the bump is 60·e^-40, so the node is 20. The cast to int16_t drops the
  // fraction.
  for (int i = 0; i < kNodes; ++i)
    for (int j = 0; j < kNodes; ++j)
      gElevGrid(i, j) = static_cast<int16_t>(20 + 80 * std::sin(i * 0.11) * std::cos(j * 0.07) +
                                             60 * std::exp(-((i - 80) * (i - 80) + (j - 40) * (j - 40)) / 200.0));
  gNets(1).fmin = gNets(1).fmax = 146;
  // Unit 1 sits at the map's centre, which LonLatToXY puts at pixel (60, 60).
  PlaceUnit(1, 5.15, 52.15, 40);
  PlaceUnit(2, 5.10, 52.10, 20);
  PlaceUnit(3, 5.25, 52.25, 30);
  PlaceUnit(4, 5.05, 52.25, 30);
  for (int u = 1; u <= 4; ++u) JoinNet(1, u, 1);
  gCovNet = 1;
  gCovUnitA = 1;
  gCovUnitB = 2;
  gCovDir = 0;
  gCovDir2 = 0;
  gCovThresholdFrom = -110;
  gCovThresholdTo = -80;
  gStyle = CoverageStyle{};
  gStyle.dMax = 30;
  gStyle.aztMin = 0;
  gStyle.aztMax = 360;
  gStyle.aztInc = 5;
  gStyle.thresholdMode = 1;
  gStyle.area = 1;
  gCombSav = 0;
  gRainbowCount = 6;
  // Grey levels i·20 are repeated in all three bytes, so 3 gives 0x3C3C3C and 11 gives 0xDCDCDC.
  // None is pure white, so ColouredPixels counts every one of them.
  for (int i = 0; i < 12; ++i) gSignalColors[static_cast<size_t>(i)] = 0x010101 * (i * 20);
  gColorMode = 1;
  gStratLegendCov = 0;
  gAntViewFile.clear();
  gAntViewTilt = 0;
  gCoverageThreads = 0;
  drawn.clear();
  // The picture is created before Install, so the currentTarget seam never hands out an empty
  // pointer during a test.
  picture = std::make_unique<RecordingPicture>(*this);
  Install(Seams());
}

void CoverageTest::TearDown() {
  while (!guards_.empty()) guards_.pop_back();
  picture.reset();
  ResetAntennaCache();
  gCoverageThreads = 0;
  LinkTest::TearDown();
}

CoveragePlotSeams CoverageTest::Seams() {
  CoveragePlotSeams s;
  s.showMessage = [this](const std::string& m) { shown.push_back(m); };
  s.currentTarget = [this]() -> picture::PictureTarget* { return picture.get(); };
  return s;
}

// Converting to RGB32 makes pixel() return 0xAARRGGBB. The alpha byte is masked off, and any pixel
// other than pure white counts.
int ColouredPixels(const picture::MemoryPicture& pic) {
  const QImage img = pic.Image().convertToFormat(QImage::Format_RGB32);
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++n;
  return n;
}

RecordingPicture::RecordingPicture(CoverageTest& test)
    : picture::MemoryPicture(kNodes, kNodes,
                             {1, {kWest, kEast, kEast, kWest}, {kNorth, kNorth, kSouth, kSouth}}, "kaart"),
      test_(test) {}

// Example: lon 5.15 gives (0.15 / 0.3)·120 = 60. Points outside 0..120 on either axis return
// false, with x and y still written.
bool RecordingPicture::LonLatToXY(float lon, float lat, float& x, float& y) const {
  const float W = kNodes - 1, H = kNodes - 1;
  x = (lon - kWest) / (kEast - kWest) * W;
  y = (kNorth - lat) / (kNorth - kSouth) * H;
  return x >= 0 && y >= 0 && x <= W && y <= H;
}

// The inverse of LonLatToXY. It has no range check and reports success for every pixel.
bool RecordingPicture::XYToLonLat(float x, float y, float& lon, float& lat) const {
  const float W = kNodes - 1, H = kNodes - 1;
  lon = kWest + x / W * (kEast - kWest);
  lat = kNorth - y / H * (kNorth - kSouth);
  return true;
}

double RecordingPicture::AreaKm2() const { return 33.4 * 33.4; }

void RecordingPicture::FillPolygon(const std::vector<picture::PicPoint>& pts, int32_t rgb, bool copyPen) {
  test_.drawn.push_back({pts, rgb});
  picture::MemoryPicture::FillPolygon(pts, rgb, copyPen);
}

void RecordingPicture::FillBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t rgb, bool copyPen) {
  // A box is recorded as its two corner points.
  test_.drawn.push_back({{{x0, y0}, {x1, y1}}, rgb});
  picture::MemoryPicture::FillBox(x0, y0, x1, y1, rgb, copyPen);
}

void RecordingPicture::ShowDrawing() {
  ++test_.refreshes;
  picture::MemoryPicture::ShowDrawing();
}

// The pattern has 720 lines, each ending in CRLF. The first 360 fall from 0 at k = 0 to -9 at k =
// 180 and rise back. The second 360 fall from 0 to -9 at k = 180, then restart at 0 for k = 181.
std::string CoverageTest::DirectionalPattern() {
  std::string text;
  for (int k = 0; k < 360; ++k) text += vb::StrDouble(-std::min(k, 360 - k) / 20.0) + "\r\n";
  for (int k = 0; k < 360; ++k) text += vb::StrDouble(-(k % 181) / 20.0) + "\r\n";
  WriteBytes(dir + "beam.ant", text);
  return "beam.ant";
}

std::string CoverageTest::LogText() { return ReadBytes(CoverageLogFile()); }

void CoverageTest::Install(CoveragePlotSeams s) {
  // Each guard is kept until TearDown, so a test can install more than once.
  guards_.push_back(std::make_unique<ksv::SeamGuard<CoveragePlotSeams>>(SetCoveragePlotSeams, std::move(s)));
}

void CoverageTest::ChooseCombinedPlot() {
  gCombMobile = 2;
  gCombNet = 1;
  gCombLevelUnit = 1;
  gCombThresholds[1] = {-110, -80};
  gCombDir = 0;
  gIntfSI = 6;
  gCombSize = 4;
  gCombSav = 0;
  gCovSelectionOnly = 0;
  gCovFile.clear();
  gCovTextFile.clear();
  // Units 1, 3 and 4 are flagged; unit 2 is the mobile.
  for (int k : {1, 3, 4}) gUnitFlags(k) = 1;
}
