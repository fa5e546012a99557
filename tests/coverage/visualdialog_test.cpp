// What the visual coverage dialog stores, without its window: the observer
// position of gCurUnit, and the texts of "Tekenen" clamped or left out.
#include "coverage/visualdialog.h"

#include <gtest/gtest.h>

#include "coverage/visual.h"
#include "network/model.h"

namespace {

// Each test starts from stores that match what Shown() reports, so a test that changes one text
// changes one store only, and every other field of the choice stores the value it already had.
class VisualStore : public ::testing::Test {
 protected:
  void SetUp() override {
    InitNetwork(1, 4, 1);
    // Unit 1 is current, so Shown() gives observer index 0, because the index is zero-based.
    gCurUnit = 1;
    // Both heights are 2, the value Shown() writes as "2" in the sensor and target texts.
    gStyle.sensorH = gStyle.targetH = 2;
    gStyle.aztMin = 0;
    gStyle.aztMax = 360;
    gStyle.aztInc = 1;
    gStyle.dMin = 0.01f;
    gStyle.dMax = 30;
    gStyle.area = kStyleAreaFill;
    gVisualMinAngle = -89;
    gVisualMaxAngle = 89;
  }
  // Sets the two angle stores back to the band SetUp gives them, so a test that moved them leaves
  // no change behind.
  void TearDown() override {
    gVisualMinAngle = -89;
    gVisualMaxAngle = 89;
  }
  // The controls as the dialog shows the stores.
  static VisualDialogChoice Shown() {
    VisualDialogChoice c;
    // gCurUnit counts units from 1 and the combo index from 0, so unit 1 gives index 0.
    c.observerIndex = gCurUnit - 1;
    c.sensorText = "2";
    c.targetText = "2";
    c.aztMinText = "0";
    c.aztMaxText = "360";
    c.aztIncText = "1";
    c.dMinText = "0.01";
    c.dMaxText = "30";
    c.minAngleText = "-89";
    c.maxAngleText = "89";
    c.fill = true;
    return c;
  }
};

// Units 1 to 4 give index stored − 1 and stay current. Any other store (0, 9 or −3) gives index 4
// and sets gCurUnit to 5, the entry after the units.
TEST_F(VisualStore, AnObserverThatIsNoUnitBecomesTheCursorAfterTheUnits) {
  struct Case {
    int16_t stored;
    int index;
    int16_t after;
  };
  for (const Case& c : {Case{2, 1, 2}, Case{4, 3, 4}, Case{0, 4, 5}, Case{9, 4, 5}, Case{-3, 4, 5}}) {
    gCurUnit = c.stored;
    EXPECT_EQ(VisualObserverIndex(), c.index) << c.stored;
    EXPECT_EQ(gCurUnit, c.after) << c.stored;
  }
}

TEST_F(VisualStore, TextsAreClampedAndNonNumbersLeaveTheirValue) {
  struct Case {
    const char* name;
    // A pointer to a member picks which text of the choice a case types into, so one loop covers
    // every box.
    std::string VisualDialogChoice::*text;
    const char* typed;
    float* stored;
    float want;
  };
  const Case cases[] = {
      {"eye 0", &VisualDialogChoice::sensorText, "0", &gStyle.sensorH, 0.5f},
      {"eye too high", &VisualDialogChoice::sensorText, "100000", &gStyle.sensorH, 99999},
      {"eye no number", &VisualDialogChoice::sensorText, "hoog", &gStyle.sensorH, 2},
      {"target 12.5", &VisualDialogChoice::targetText, "12.5", &gStyle.targetH, 12.5f},
      {"azimuth 300", &VisualDialogChoice::aztMinText, "300", &gStyle.aztMin, 300},
      {"azimuth 400", &VisualDialogChoice::aztMaxText, "400", &gStyle.aztMax, 360},
      {"step 0", &VisualDialogChoice::aztIncText, "0", &gStyle.aztInc, 0.01f},
      {"step 90", &VisualDialogChoice::aztIncText, "90", &gStyle.aztInc, 45},
      {"D min 0", &VisualDialogChoice::dMinText, "0", &gStyle.dMin, 0.001f},
      {"D min beyond D max", &VisualDialogChoice::dMinText, "50", &gStyle.dMin, 30},
      {"angle -95", &VisualDialogChoice::minAngleText, "-95", &gVisualMinAngle, -89},
      {"angle 95", &VisualDialogChoice::maxAngleText, "95", &gVisualMaxAngle, 89},
  };
  for (const Case& c : cases) {
    // SetUp runs again for each case so one case's store does not reach the next. "eye no number"
    // expects 2, but "eye too high" has just left 99999.
    SetUp();
    VisualDialogChoice choice = Shown();
    choice.*c.text = c.typed;
    StoreVisualChoice(choice);
    EXPECT_FLOAT_EQ(*c.stored, c.want) << c.name;
  }
}

// Out-of-order ranges are kept in order in opposite directions. A D min of 5 above a D max of 2 is
// lowered to 2. A maximum angle of −20 below a minimum of −10 is raised to −10.
TEST_F(VisualStore, RangesAndTheBandStayInOrder) {
  VisualDialogChoice c = Shown();
  c.dMinText = "5";
  c.dMaxText = "2";
  c.minAngleText = "-10";
  c.maxAngleText = "-20";
  StoreVisualChoice(c);
  EXPECT_FLOAT_EQ(gStyle.dMin, 2);
  EXPECT_FLOAT_EQ(gStyle.dMax, 2);
  EXPECT_FLOAT_EQ(gVisualMinAngle, -10);
  EXPECT_FLOAT_EQ(gVisualMaxAngle, -10);
  // A maximum that is no number still keeps to the new minimum.
  c.minAngleText = "5";
  // An empty text is no number, so the maximum keeps its old −10. That is below the new minimum of
  // 5, so it is raised to 5.
  c.maxAngleText = "";
  StoreVisualChoice(c);
  EXPECT_FLOAT_EQ(gVisualMinAngle, 5);
  EXPECT_FLOAT_EQ(gVisualMaxAngle, 5);
}

// With fill and solid both off, the area comes out as 4, the bits kept from kStyleAreaBlend. Fill
// adds 1 and solid adds 2. The contour store is 0 when off, 1 when on and 2 when on and bold, and
// bold without a contour gives 0.
TEST_F(VisualStore, DisplayChoicesKeepTheOtherAreaBits) {
  struct Case {
    bool contour, bold, fill, solid;
    int16_t contourWant, areaWant;
  };
  for (const Case& c : {Case{false, true, false, false, 0, 4}, Case{true, false, true, false, 1, 5},
                        Case{true, true, true, true, 2, 7}, Case{false, false, false, true, 0, 6}}) {
    gStyle.area = kStyleAreaBlend;
    VisualDialogChoice choice = Shown();
    choice.contour = c.contour;
    choice.contourBold = c.bold;
    choice.fill = c.fill;
    choice.solid = c.solid;
    choice.contourColor = 0x0000FF;
    choice.fillColor = 0x00FF00;
    // Index 4 stores unit 5, the index plus one.
    choice.observerIndex = 4;
    StoreVisualChoice(choice);
    EXPECT_EQ(gStyle.contour, c.contourWant);
    EXPECT_EQ(gStyle.area, c.areaWant);
    EXPECT_EQ(gStyle.colorContour, 0x0000FF);
    EXPECT_EQ(gStyle.visualColor, 0x00FF00);
    EXPECT_EQ(gCurUnit, 5);
  }
}

}  // namespace
