// The corner coordinates written into a picture's corners.
#include <gtest/gtest.h>

#include "core/postext.h"
#include "core/text.h"
#include "draw/constants.h"
#include "picture/target.h"
#include "platform/vbnum.h"
#include "render/cornerlabels.h"
#include "gui_env.h"

namespace {

// The interface font and degree sign as start-up leaves them.
class CornerLabels : public testing::Test {
 protected:
  void SetUp() override {
    gUiFontSize = 8;
    gDegText = "\xC2\xB0";
  }
  void TearDown() override {
    gUiFontSize = size_;
    gDegText = deg_;
  }
  int16_t size_ = gUiFontSize;
  std::string deg_ = gDegText;
};

TEST_F(CornerLabels, DegreesMinutesSecondsAndDecimal) {
  const auto l = render::CornerLabelLines(5.5f, 52.25f);
  EXPECT_EQ(l[0], FormatLatDms(52.25f));
  EXPECT_EQ(l[1], FormatLonDms(5.5f));
  EXPECT_EQ(l[2], vb::Format(52.25, "00.00000") + gDegText + l[0].substr(l[0].size() - 1));
  EXPECT_EQ(l[3], vb::Format(5.5, "000.00000") + l[1].substr(l[1].size() - 1));
  // A longitude of 190 reads as 170 west.
  const auto w = render::CornerLabelLines(190, -10);
  EXPECT_EQ(w[3], vb::Format(170, "000.00000") + w[1].substr(w[1].size() - 1));
  EXPECT_EQ(w[1].back(), FormatLonDms(-170).back());
  EXPECT_EQ(w[2].back(), FormatLatDms(-10).back());
  EXPECT_NE(w[2].find("\xC2\xB0"), std::string::npos);
}

TEST_F(CornerLabels, FourBlocksOnPaleBands) {
  picture::MemoryPicture pic(400, 300, picture::PicGeo{1, {5, 6, 6, 5}, {53, 53, 52, 52}});
  ASSERT_TRUE(render::DrawCornerLabels(pic));
  const QImage img = pic.Image();
  const QColor upper(200, 255, 220);
  // Each corner pixel is inside a block's upper or lower band, or its text.
  EXPECT_NE(img.pixelColor(0, 0), QColor(Qt::white));
  EXPECT_NE(img.pixelColor(399, 0), QColor(Qt::white));
  EXPECT_NE(img.pixelColor(398, 298), QColor(Qt::white));
  EXPECT_NE(img.pixelColor(0, 298), QColor(Qt::white));
  // The middle stays as it was.
  EXPECT_EQ(img.pixelColor(200, 150), QColor(Qt::white));
  bool banded = false;
  for (int x = 0; x < 100 && !banded; ++x) banded = img.pixelColor(x, 1) == upper;
  EXPECT_TRUE(banded);
  if (const char* out = std::getenv("KSV_SCREENSHOT_DIR")) img.save(QString::fromStdString(std::string(out) + "/corners.png"));
  picture::MemoryPicture plain(400, 300, picture::PicGeo{0, {5, 6, 6, 5}, {53, 53, 52, 52}});
  EXPECT_FALSE(render::DrawCornerLabels(plain));
  EXPECT_EQ(plain.Image().pixelColor(0, 0), QColor(Qt::white));
}

}  // namespace
