// A coverage data table drawn again on the current picture: squares at the
// table's positions in the colour rules' colours, the pen, the legend, the
// offer of the result, a stop, and files that give nothing to draw.
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "../common/test_files.h"
#include "combined_stores.h"
#include "core/helpers.h"
#include "core/task.h"
#include "coverage/datatable.h"
#include "gui_env.h"  // the legend writes text
#include "picture/target.h"
#include "platform/seams.h"

namespace {

struct Square {
  int32_t x0, y0, x1, y1, rgb;
  bool copyPen;
  bool operator==(const Square&) const = default;
};

class LoadData;

// A picture of 400 x 300 pixels, one pixel per 0.01 degree from (5, 53) at
// the top left, that records the squares, the legends (with the colour mode
// and threshold mode they are drawn in) and the offers.
class TablePicture : public picture::MemoryPicture {
 public:
  explicit TablePicture(LoadData& t) : picture::MemoryPicture(400, 300, {}, "tabel"), t_(t) {}
  bool LonLatToXY(float lon, float lat, float& x, float& y) const override {
    x = (lon - 5.0f) * 100;
    y = (53.0f - lat) * 100;
    return x >= 0 && y >= 0 && x < 400 && y < 300;
  }
  void FillBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t rgb, bool copyPen) override;
  float& LegendBrightness() override;
  picture::OutputChoice ChooseOutput(const std::string& title) override;

 private:
  LoadData& t_;
};

class LoadData : public CombinedStores {
  friend class TablePicture;

 protected:
  void SetUp() override {
    CombinedStores::SetUp();
    legendMode_ = gStratLegendCov;
    rainbowCount_ = gRainbowCount;
    colors_ = gSignalColors;
    thresholds_ = gLinkThresholds;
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
    gLinkThresholds = thresholds_;
    CombinedStores::TearDown();
  }
  // The table is drawn on the test's picture.
  CoveragePlotSeams Seams() {
    CoveragePlotSeams s;
    s.currentTarget = [this]() -> picture::PictureTarget* { return &picture; };
    s.clearOverlays = [this] { ++prepared; };
    s.showMessage = [this](const std::string& text) { messages.push_back(text); };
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
  std::vector<std::string> messages;
  std::function<void()> onBox;
  TablePicture picture{*this};

 private:
  std::unique_ptr<ksv::SeamGuard<CoveragePlotSeams>> guard_;
  int16_t legendMode_ = 0, rainbowCount_ = 0;
  std::array<int32_t, 12> colors_{};
  std::array<uint8_t, 3> thresholds_{};
};

void TablePicture::FillBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t rgb, bool copyPen) {
  t_.squares.push_back({x0, y0, x1, y1, rgb, copyPen});
  picture::MemoryPicture::FillBox(x0, y0, x1, y1, rgb, copyPen);
  if (t_.onBox) t_.onBox();
}

float& TablePicture::LegendBrightness() {
  t_.legends.push_back({gColorMode, gStyle.thresholdMode});
  return picture::MemoryPicture::LegendBrightness();
}

picture::OutputChoice TablePicture::ChooseOutput(const std::string& title) {
  t_.offered.push_back(title);
  return picture::MemoryPicture::ChooseOutput(title);
}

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

// A table drawn on a picture in memory with its own inputs: no seams, and the
// globals the inputs replace say something else.
TEST_F(LoadData, RunsOnAMemoryPictureFromItsInputsAlone) {
  coverage::DataTableInputs in;
  in.path = Table("52.9\t5.1\t025.0\r\n52.5\t6.0\t010.0\r\n52.0\t4.0\t010.0\r\n");
  in.colours.single = 0x0000FF;  // red
  in.cellSize = 9;
  gCovColor = 0x00FF00;
  gCombSize = 1;
  gCombSav = 0x2000;  // the link-threshold colours
  gColorMode = 1;
  gStratLegendCov = 1;
  ksv::SeamGuard<CoveragePlotSeams> none(SetCoveragePlotSeams, CoveragePlotSeams{});
  // 400 x 300 pixels from 5 E to 9 E and 53 N to 50 N.
  picture::MemoryPicture mem(400, 300, {1, {5, 9, 9, 5}, {53, 53, 50, 50}}, "mem");
  const CoverageOutcome r = coverage::Run(in, mem);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(mem.OutputTitles(), std::vector<std::string>{"Signaal uitzetten"});
  EXPECT_GT(mem.Refreshes(), 0);
  // Two squares of 9 x 9 pixels (both corners belong to a square: 10 x 10)
  // in red; the third position lies west of the picture.
  const QImage img = mem.Image();
  int red = 0, other = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y) & 0xFFFFFF;
      red += c == 0xFF0000;
      other += c != 0xFF0000 && c != 0xFFFFFF;
    }
  EXPECT_EQ(red, 2 * 10 * 10);
  EXPECT_EQ(other, 0);  // no legend was asked for
  EXPECT_EQ((img.pixel(10, 10) & 0xFFFFFF), 0xFF0000u);  // 5.1 E 52.9 N
  EXPECT_TRUE(squares.empty());
  EXPECT_EQ(prepared, 0);
  EXPECT_EQ(gBusy, 0);
}

// Without a current picture the table is read, nothing is drawn and no
// legend either (drawing one would reset the colour mode).
TEST_F(LoadData, WithoutAPictureNothingIsDrawn) {
  gColorMode = 1;
  gStratLegendCov = 1;
  CoveragePlotSeams s = Seams();
  s.currentTarget = [] { return nullptr; };
  ksv::SeamGuard<CoveragePlotSeams> guard(SetCoveragePlotSeams, s);
  LoadCombinedData(Table("52.9\t5.1\t025.0\r\n"));
  EXPECT_TRUE(squares.empty());
  EXPECT_TRUE(legends.empty());
  EXPECT_TRUE(offered.empty());
  EXPECT_EQ(gColorMode, 1);
  EXPECT_EQ(prepared, 1);
  EXPECT_EQ(gBusy, 0);
}

// The table is read line by line through the shared line reader, under a
// limit the test lowers: a line at the limit is read, a longer one ends the
// reading there with a message that names the file and the line (what was
// drawn is offered, without a legend), and a last line without its line end
// is read like any other.
TEST_F(LoadData, LinesWithinTheReadersLimitAndCutTables) {
  constexpr size_t kLimit = 32;
  const std::string header = "Reikwijdte\t50.0dB";
  const auto padded = [](std::string row, size_t bytes) {
    row.resize(bytes, ' ');  // blanks after the value: the unit index, unused here
    return row;
  };
  const std::string row = "52.9\t5.1\t025.0";  // picture point (10, 10)
  const std::string other = "52.8\t5.2\t025.0";  // (20, 20)
  const struct {
    const char* what;
    std::string header, body;
    std::vector<int32_t> drawnX;  // the squares' left edges (+2 of the 5-pixel square)
    int64_t failedLine;           // the line named in the message; 0: none
  } cases[] = {
      {"a line at the limit", header, row + "\r\n" + padded(other, kLimit) + "\r\n", {10, 20}, 0},
      {"a line at the limit with a bare LF", header, padded(row, kLimit) + "\n", {10}, 0},
      {"a line one byte beyond it", header,
       row + "\r\n" + padded(other, kLimit + 1) + "\r\n" + row + "\r\n", {10}, 3},
      {"a line that never ends", header, row + "\r\n" + std::string(5000, '5'), {10}, 3},
      {"a header beyond the limit", padded(header, kLimit + 1), row + "\r\n", {}, 1},
      {"a last line without its line end", header, row + "\r\n" + other, {10, 20}, 0},
      {"a last line cut in its value", header, row + "\r\n52.8\t5.2\t02", {10, 20}, 0},
      {"a last line cut in its longitude", header, row + "\r\n52.8\t5.2", {10, 20}, 0},
      {"a last line of a CR alone", header, row + "\r\n\r", {10}, 0},
      {"no lines after the header", header, "", {}, 0},
  };
  gColorMode = 0;
  gStratLegendCov = 1;
  gCombSav = kCombSavNetStyle;  // a legend is drawn after a table read to its end
  gLinkThresholds = {0x80 | 10, 0x80 | 20, 0x80 | 30};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    squares.clear();
    offered.clear();
    messages.clear();
    legends.clear();
    coverage::DataTableInputs in = coverage::DataTableInputsFromGlobals(Table(c.body, c.header));
    in.maxLineBytes = kLimit;
    const CoverageOutcome r = coverage::Run(in, picture);
    std::vector<int32_t> drawnX;
    for (const Square& q : squares) drawnX.push_back(q.x0 + 2);
    EXPECT_EQ(drawnX, c.drawnX);
    EXPECT_EQ(offered.size(), 1u);
    EXPECT_EQ(gBusy, 0);
    if (c.failedLine == 0) {
      EXPECT_EQ(r.failure, "");
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(r.ok, c.header == header);
      EXPECT_EQ(legends.size(), 1u);
    } else {
      const std::string want = LineTooLongText(Path("data.txt"), c.failedLine, kLimit);
      EXPECT_EQ(r.failure, want);
      EXPECT_EQ(messages, std::vector<std::string>{want});
      EXPECT_FALSE(r.ok);
      EXPECT_TRUE(legends.empty());
    }
  }
  // The program's own limit: a line of kMaxTextLineBytes is read, one byte
  // more is refused.
  squares.clear();
  messages.clear();
  LoadCombinedData(Table(padded(row, kMaxTextLineBytes) + "\r\n" + padded(other, kMaxTextLineBytes + 1) + "\r\n"));
  EXPECT_EQ(squares.size(), 1u);
  EXPECT_EQ(messages, std::vector<std::string>{LineTooLongText(Path("data.txt"), 3, kMaxTextLineBytes)});
}

// The progress follows the bytes read, not the lines: a table whose first
// half of lines is about twice as long as its second shows two thirds after
// half its lines. Every checkpoint moves the bar by more than 1 %, so it
// rises at each one, and it ends full.
TEST_F(LoadData, ProgressRisesWithTheBytesRead) {
  std::vector<int> shown;
  TaskSeams ts;
  ts.showProgress = [&shown](int percent) { shown.push_back(percent); };
  ksv::SeamGuard<TaskSeams> taskGuard(SetTaskSeams, ts);
  constexpr int kLines = 21 * 50;  // 50 checkpoints
  const std::string header = "Reikwijdte\t50.0dB";
  std::string body;
  std::vector<uint64_t> readAt;  // bytes read at each checkpoint
  uint64_t bytes = header.size() + 2;
  for (int i = 1; i <= kLines; ++i) {
    std::string line = "52.9\t5.1\t025.0";
    line.resize(i <= kLines / 2 ? 60 : 30, ' ');
    body += line + "\r\n";
    bytes += line.size() + 2;
    if (i % 21 == 0) readAt.push_back(bytes);
  }
  LoadCombinedData(Table(body, header));
  ASSERT_EQ(squares.size(), static_cast<size_t>(kLines));
  // BeginTask shows 1 % first; then one value per checkpoint.
  ASSERT_EQ(shown.size(), readAt.size() + 1);
  for (size_t k = 0; k < readAt.size(); ++k) {
    const double percent = 100.0 * static_cast<double>(readAt[k]) / static_cast<double>(bytes);
    EXPECT_NEAR(shown[k + 1], percent, 0.51) << "checkpoint " << k + 1;
    EXPECT_GT(shown[k + 1], shown[k]) << "checkpoint " << k + 1;
  }
  EXPECT_NEAR(shown[25], 66.2, 1.0);  // after 525 of the 1050 lines
  EXPECT_EQ(shown.back(), 100);
}

}  // namespace
