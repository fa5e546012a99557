// A coverage data table drawn again on the current picture: squares at the
// table's positions in the colour rules' colours, the pen, the legend, the
// offer of the result, a stop, and files that give nothing to draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/test_files.h"
#include "combined_stores.h"
#include "core/task.h"
#include "coverage/datatable.h"
#include "platform/seams.h"

namespace {

struct Square {
  int32_t x0, y0, x1, y1, rgb;
  bool copyPen;
  bool operator==(const Square&) const = default;
};

class LoadData : public CombinedStores {
 protected:
  void SetUp() override {
    CombinedStores::SetUp();
    legendMode_ = gStratLegendCov;
    rainbowCount_ = gRainbowCount;
    colors_ = gSignalColors;
    for (int i = 0; i < 12; ++i) gSignalColors[static_cast<size_t>(i)] = 1000 + i;
    gRainbowCount = 12;
    gStratLegendCov = 0;
    gCombSize = 5;
    gCombSav = 0;
    gCovColor = 0x00FFFF;
    ResetTaskState();
    guard_ = std::make_unique<ksv::SeamGuard<CoveragePlotSeams>>(SetCoveragePlotSeams, Seams());
  }
  void TearDown() override {
    guard_.reset();
    ResetTaskState();
    gStratLegendCov = legendMode_;
    gRainbowCount = rainbowCount_;
    gSignalColors = colors_;
    CombinedStores::TearDown();
  }
  // One pixel per 0.01 degree from (5, 53) at the top left, inside 400 x 300.
  CoveragePlotSeams Seams() {
    CoveragePlotSeams s;
    s.lonLatToPicXY = [](float lon, float lat, float& x, float& y) {
      x = (lon - 5.0f) * 100;
      y = (53.0f - lat) * 100;
      return x >= 0 && y >= 0 && x < 400 && y < 300;
    };
    s.preparePicture = [this] { ++prepared; };
    s.box = [this](int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t rgb, bool copyPen) {
      squares.push_back({x0, y0, x1, y1, rgb, copyPen});
      if (onBox) onBox();
    };
    s.drawLegend = [this] { legends.push_back({gColorMode, gStyle.thresholdMode}); };
    s.chooseOutput = [this](const std::string& title) {
      offered.push_back(title);
      return true;
    };
    return s;
  }
  std::string Table(const std::string& body, const std::string& header = "Reikwijdte\t50.0dB\t-60.0dBm") {
    const std::string path = Path("data.txt");
    WriteBytes(path, header + "\r\n" + body);
    return path;
  }

  int prepared = 0;
  std::vector<Square> squares;
  std::vector<std::pair<int16_t, int16_t>> legends;  // colour mode and threshold mode at drawing
  std::vector<std::string> offered;
  std::function<void()> onBox;

 private:
  std::unique_ptr<ksv::SeamGuard<CoveragePlotSeams>> guard_;
  int16_t legendMode_ = 0, rainbowCount_ = 0;
  std::array<int32_t, 12> colors_{};
};

TEST_F(LoadData, SquaresAtTheTablePositionsInTheirColours) {
  const std::string path = Table(
      "Latitude\tLongitude\tdB\r\n"
      "52.99\t5.10\t025.0\r\n"     // picture point (10, 1)
      "52,50\t5,004\t010.0\r\n"    // (0.4, 50): commas read as points
      "52.99\t4.00\t025.0\r\n"     // outside the picture
      "52.90\t5.20\t-03.0\r\n");   // below the range: not drawn in one colour
  LoadCombinedData(path);
  EXPECT_EQ(prepared, 1);
  const std::vector<Square> expected{{8, -1, 13, 4, 0x00FFFF, false}, {-2, 48, 3, 53, 0x00FFFF, false}};
  ASSERT_EQ(squares.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(squares[i].x0, expected[i].x0, 1) << i;
    EXPECT_NEAR(squares[i].y0, expected[i].y0, 1) << i;
    EXPECT_EQ(squares[i].x1 - squares[i].x0, 5) << i;
    EXPECT_EQ(squares[i].y1 - squares[i].y0, 5) << i;
    EXPECT_EQ(squares[i].rgb, expected[i].rgb) << i;
    EXPECT_FALSE(squares[i].copyPen) << i;
  }
  EXPECT_EQ(offered, std::vector<std::string>{"Signaal uitzetten"});
  EXPECT_EQ(gBusy, 0);
}

TEST_F(LoadData, RainbowOpaqueAndTheLegendOfTheSpan) {
  gColorMode = 1;
  gCombSav = kCombSavOpaque;
  gStratLegendCov = 1;
  gStyle.thresholdMode = 1;
  LoadCombinedData(Table("52.9\t5.1\t000.0\r\n52.9\t5.1\t025.0\r\n52.9\t5.1\t050.0\r\n52.9\t5.1\t-03.0\r\n"));
  ASSERT_EQ(squares.size(), 3u);  // entry 0 is not painted opaquely
  EXPECT_EQ(squares[0].rgb, 1001);
  EXPECT_EQ(squares[1].rgb, 1006);
  EXPECT_EQ(squares[2].rgb, 1011);
  EXPECT_TRUE(squares[0].copyPen);
  ASSERT_EQ(legends.size(), 1u);
  EXPECT_EQ(legends[0], (std::pair<int16_t, int16_t>{1, 4}));
  EXPECT_EQ(gStyle.thresholdMode, 1);  // put back after the legend
  for (int i = 0; i <= 10; ++i) EXPECT_FLOAT_EQ(gRainbowLevels[static_cast<size_t>(i)], 5.0f * i);
}

TEST_F(LoadData, NetworkStyleLegendAndBestStationColours) {
  gCombSav = kCombSavNetStyle;
  gStratLegendCov = 1;
  LoadCombinedData(Table("52.9\t5.1\t-40.0\r\n"));
  ASSERT_EQ(squares.size(), 1u);
  ASSERT_EQ(legends.size(), 1u);
  EXPECT_EQ(legends[0].first, 3);
  EXPECT_EQ(gColorMode, 0);

  squares.clear();
  gCombSav = kCombSavBestServer;
  gUnits(3).backColor = 0x123456;
  LoadCombinedData(Table("52.9\t5.1\t010.0 3\r\n52.9\t5.1\t010.0 0\r\n52.9\t5.1\t010.0 9\r\n"));
  ASSERT_EQ(squares.size(), 1u);
  EXPECT_EQ(squares[0].rgb, 0x123456);
}

TEST_F(LoadData, NothingToDrawStillOffersThePicture) {
  for (const std::string& path : {Table("52.9\t5.1\t010.0\r\n", "Reikwijdte\t50.0DB"),
                                  Table("52.9\t5.1\t010.0\r\n", "Reikwijdte\t0.0dB"), Path("missing.txt")}) {
    squares.clear();
    offered.clear();
    LoadCombinedData(path);
    EXPECT_TRUE(squares.empty()) << path;
    EXPECT_EQ(offered.size(), 1u) << path;
    EXPECT_EQ(gBusy, 0);
  }
}

TEST_F(LoadData, AStopEndsTheReadingAtTheNextCheckpoint) {
  std::string body;
  for (int i = 0; i < 100; ++i) body += "52.9\t5.1\t010.0\r\n";
  onBox = [] { StopTask(); };
  LoadCombinedData(Table(body));
  EXPECT_EQ(squares.size(), 21u);  // the lines up to the first checkpoint
  EXPECT_EQ(offered.size(), 1u);   // what was drawn is offered all the same
}

}  // namespace
