// Shared set-up of the coverage engine tests: the link fixture's network and
// folders, a hilly grid of 121 x 121 nodes (0.3 degrees, 33 km), the built
// calculation library, and a picture (the seams' current target) that maps
// grid cells to pixels and records what is drawn.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "coverage/engines.h"
#include "link_fixture.h"
#include "picture/target.h"
#include "platform/seams.h"

struct DrawnShape {
  std::vector<CovPoint> pts;
  int32_t rgb = 0;
  bool operator==(const DrawnShape&) const = default;
};

// The pixels of a picture that are not white: what a plot drew on it.
int ColouredPixels(const picture::MemoryPicture& pic);

class CoverageTest;

// The picture the engines draw on in these tests: the fixture's grid, one
// pixel a node, with the fixture's own linear mapping; shapes and refreshes
// are recorded in the test, and drawn on the canvas as well.
class RecordingPicture : public picture::MemoryPicture {
 public:
  explicit RecordingPicture(CoverageTest& test);
  bool LonLatToXY(float lon, float lat, float& x, float& y) const override;
  bool XYToLonLat(float x, float y, float& lon, float& lat) const override;
  double AreaKm2() const override;
  void FillPolygon(const std::vector<picture::PicPoint>& pts, int32_t rgb, bool copyPen) override;
  void FillBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t rgb, bool copyPen) override;
  void ShowDrawing() override;

 private:
  CoverageTest& test_;
};

class CoverageTest : public LinkTest {
  friend class RecordingPicture;

 protected:
  void SetUp() override;
  void TearDown() override;
  // The seams as installed by SetUp; tests change members and install again.
  CoveragePlotSeams Seams();
  void Install(CoveragePlotSeams s);
  // Writes a directional pattern (0 dB ahead, -18 dB behind) into the
  // antenna folder and returns its file name.
  std::string DirectionalPattern();
  // What the plots wrote into the coverage log ("" when nothing).
  std::string LogText();
  // The combined plot's stores for the fixture's network: mobile 2 in net
  // 1, dBm thresholds -110 to -80, the mobile receiving, S/I 6 dB, cells of
  // 4 pixels, no options, the whole picture, no settings or data files, and
  // units 1, 3 and 4 chosen.
  void ChooseCombinedPlot();

  std::vector<DrawnShape> drawn;   // polygons and boxes, in drawing order
  std::vector<std::string> shown;  // messages for the user
  int refreshes = 0;
  // The picture the plots draw on (the seams' current target).
  std::unique_ptr<RecordingPicture> picture;

 private:
  std::vector<std::unique_ptr<ksv::SeamGuard<CoveragePlotSeams>>> guards_;
};
