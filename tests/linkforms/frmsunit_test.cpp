// The S-meter options window driven offscreen: the preset it opens with, the
// boxes and level rows each preset fills, the clamping of typed values, "OK"
// storing and "Annuleren" keeping the scale, and the modal showing.
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../coreforms/qt_app.h"
#include "core/globals.h"
#include "core/text.h"
#include "forms/constants.h"
#include "forms/form.h"
#include "forms/formcheck.h"
#include "linkforms/frmSunit.h"
#include "platform/vbnum.h"

namespace {

class SMeterOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = {gSU1, gSU2, gSU3, gSU4};
    separator_ = vb::DecimalSeparator();
    vb::SetDecimalSeparator('.');
    if (gMicroVoltText.empty()) gMicroVoltText = "µV";
    Scale(0, 6, 0, 3);
  }
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
    if (forms::FindForm("frmSunit")) forms::Default<frmSunit>().Unload();
    forms::DoEvents();
    Scale(saved_[0], saved_[1], saved_[2], saved_[3]);
    vb::SetDecimalSeparator(separator_);
  }
  static void Scale(float s1, float s2, float s3, float s4) {
    gSU1 = s1;
    gSU2 = s2;
    gSU3 = s3;
    gSU4 = s4;
  }
  static std::array<float, 4> Stored() { return {gSU1, gSU2, gSU3, gSU4}; }

 private:
  std::array<float, 4> saved_{};
  char separator_ = '.';
};

int ChosenPreset(frmSunit& f) {
  for (int i = 0; i < 3; ++i)
    if (f.Option2[i].Value()) return i;
  return -1;
}

}  // namespace

TEST_F(SMeterOptions, OpensWithThePresetTheStoredScaleMatches) {
  struct Case {
    std::array<float, 4> su;
    int preset;
    bool absolute;
  };
  const Case cases[] = {
      {{0, 6, 0, 3}, 0, false},
      {{50.06f, 6, 5.01f, 6}, 1, true},
      {{20, 5, 2, 4}, 2, true},
      {{20, 5, 0, 4}, 2, false},  // one level set: relative
  };
  for (const Case& c : cases) {
    Scale(c.su[0], c.su[1], c.su[2], c.su[3]);
    frmSunit& f = forms::Default<frmSunit>();
    EXPECT_EQ(ChosenPreset(f), c.preset) << c.su[0];
    EXPECT_EQ(f.Option1[1].Value(), c.absolute) << c.su[0];
    EXPECT_EQ(f.Text1(1).Visible(), c.absolute);
    EXPECT_EQ(f.Text1(3).Visible(), c.absolute);
    // Only the personal preset lets the boxes and the mode be edited.
    EXPECT_EQ(f.Text1(2).Enabled(), c.preset == 2);
    EXPECT_EQ(f.Option1[0].Enabled(), c.preset == 2);
    f.Unload();
    forms::DoEvents();
  }
}

TEST_F(SMeterOptions, PresetsFillTheBoxesAndTheLevelRows) {
  frmSunit& f = forms::Default<frmSunit>();
  EXPECT_EQ(f.Label2.Caption(), "S9 niveau (" + gMicroVoltText + ")");
  EXPECT_EQ(f.Label3.Caption(), f.Label2.Caption());
  // The program's own values: relative, no level rows.
  EXPECT_EQ(f.Text1(2).Text(), "6");
  EXPECT_EQ(f.Text1(4).Text(), "3");
  EXPECT_EQ(f.Label5[9].Caption(), "");
  EXPECT_EQ(f.Label5[33].Caption(), "");
  f.Option2[1].SetValue(true);
  EXPECT_TRUE(f.Option1[1].Value());
  EXPECT_EQ(f.Text1(1).Text(), "50.06");
  EXPECT_EQ(f.Text1(3).Text(), "5.01");
  EXPECT_EQ(f.Text1(4).Text(), "6");
  EXPECT_FALSE(f.Text1(1).Enabled());
  const std::pair<int, const char*> rows[] = {{1, "0.2"},  {7, "12.57"}, {9, "50.1"}, {12, "1583"},
                                              {13, "< 30MHz"}, {21, "0.02"}, {29, "5"}, {32, "158.4"},
                                              {33, ">= 30MHz"}};
  for (const auto& [index, caption] : rows) EXPECT_EQ(f.Label5[index].Caption(), caption) << index;
  // Each level stands centred under its S-unit on its row; the band names
  // end at the right edge (placed to the nearest pixel).
  const double px = f.Picture1.FromPixelW(1), py = f.Picture1.FromPixelH(1);
  EXPECT_NEAR(f.Label5[9].Left() + f.Label5[9].Width() / 2, 9, px);
  EXPECT_NEAR(f.Label5[9].Top(), 4, py);
  EXPECT_NEAR(f.Label5[29].Top(), 6, py);
  EXPECT_NEAR(f.Label5[33].Left() + f.Label5[33].Width(), 14 - 0.1, px);
  // Back to the program's own values: the rows empty again.
  f.Option2[0].SetValue(true);
  EXPECT_TRUE(f.Option1[0].Value());
  EXPECT_EQ(f.Label5[9].Caption(), "");
  EXPECT_FALSE(f.Text1(1).Visible());
}

TEST_F(SMeterOptions, TypedValuesAreClampedAndShownRed) {
  Scale(20, 5, 2, 4);
  frmSunit& f = forms::Default<frmSunit>();
  ASSERT_EQ(ChosenPreset(f), 2);
  struct Case {
    int box;
    const char* typed;
    float value;
    bool red;
  };
  const Case cases[] = {{2, "100", 20, true}, {1, "0", 0.005f, true},   {3, "60000", 50000, true},
                        {4, "0.05", 0.1f, true}, {4, "2.5", 2.5f, false}, {1, "abc", 0.005f, true}};
  for (const Case& c : cases) {
    f.Text1(c.box).SetText(c.typed);
    EXPECT_FLOAT_EQ(f.Values()[c.box - 1], c.value) << c.typed;
    EXPECT_EQ(f.Text1(c.box).ForeColor() == forms::RGB(255, 0, 0), c.red) << c.typed;
    EXPECT_EQ(f.Text1(c.box).Text(), c.typed);  // the text itself stays
  }
  // The level rows follow the boxes.
  f.Text1(1).SetText("100");
  EXPECT_EQ(f.Label5[9].Caption(), "100");
}

TEST_F(SMeterOptions, OkStoresTheChoice) {
  frmSunit& f = forms::Default<frmSunit>();
  f.Option2[1].SetValue(true);
  f.Command1.SetValue(true);
  EXPECT_EQ(forms::FindForm("frmSunit"), nullptr);
  EXPECT_EQ(Stored(), (std::array<float, 4>{50.06f, 6, 5.01f, 6}));
  // Personal values edited to relative: both S9 levels become 0.
  Scale(20, 5, 2, 4);
  frmSunit& g = forms::Default<frmSunit>();
  g.Text1(2).SetText("4");
  g.Option1[0].SetValue(true);
  EXPECT_FALSE(g.Text1(1).Visible());
  g.Command1.SetValue(true);
  EXPECT_EQ(Stored(), (std::array<float, 4>{0, 4, 0, 4}));
}

TEST_F(SMeterOptions, CancelKeepsTheStoredScale) {
  Scale(20, 5, 2, 4);
  frmSunit& f = forms::Default<frmSunit>();
  f.Option2[0].SetValue(true);
  f.Text1(2).SetText("9");
  f.Command2.SetValue(true);
  EXPECT_EQ(forms::FindForm("frmSunit"), nullptr);
  EXPECT_EQ(Stored(), (std::array<float, 4>{20, 5, 2, 4}));
}

TEST_F(SMeterOptions, ShownModallyWithItsSample) {
  Scale(50.06f, 6, 5.01f, 6);
  bool seen = false;
  QTimer::singleShot(0, [&seen] {
    auto* f = static_cast<frmSunit*>(forms::FindForm("frmSunit"));
    if (!f || !f->Visible()) return;
    seen = true;
    // The sample: green bars up to S9, red ones above, on white.
    const QImage img = f->Picture1.Image();
    const auto at = [&](double x, double y) {
      return img.pixel(static_cast<int>(f->Picture1.ToPixelX(x)), static_cast<int>(f->Picture1.ToPixelY(y)));
    };
    EXPECT_EQ(at(5, 3), qRgb(0, 255, 0));
    EXPECT_EQ(at(11, 3), qRgb(255, 0, 0));
    EXPECT_EQ(at(0.5, 3), qRgb(255, 255, 255));
    EXPECT_TRUE(formcheck::LooksRight(*f));
    if (const char* dir = std::getenv("KSV_SCREENSHOT_DIR"))
      f->Window()->grab().save(QString::fromStdString((std::filesystem::path(dir) / "smeter_options.png").string()));
    f->Command2.SetValue(true);
  });
  ShowSMeterOptions(nullptr);
  EXPECT_TRUE(seen);
  EXPECT_EQ(Stored(), (std::array<float, 4>{50.06f, 6, 5.01f, 6}));
}
