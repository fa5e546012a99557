// Turning, ortho adjusting and reprojecting picture windows into new ones
// and the rotate dialog, offscreen, on a real geo-referenced satellite tile.
#include <gtest/gtest.h>


#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/globals.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/formcheck.h"
#include "forms/forms.h"
#include "picture/companions.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "render/forms/frmRotate.h"
#include "platform/seams.h"
#include "qt_app.h"
#include "temp_dir.h"
#include "mosaic_window_fixture.h"

namespace {

class RotationTest : public MosaicWindowTest {
 protected:
  RotationTest() : MosaicWindowTest({"frmRotate"}) {}

  // Saves a made window quietly and opens the file again.
  frmPic* SavedAndReopened(frmPic& w, const std::string& name) {
    // w is unloaded here, so callers must not use it after the call; only the reopened window is
    // returned.
    const std::string path = dir_.file(name);
    EXPECT_TRUE(SavePicWindow(w, path, true).saved);
    w.Unload();
    forms::DoEvents();
    return OpenPicWindow(path, 2, false);
  }

  // Pictype must match exactly, and each corner within 1e-4 degrees.
  static void ExpectSameGeo(const picture::PicGeo& a, const picture::PicGeo& b) {
    EXPECT_EQ(a.Pictype, b.Pictype);
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(a.lon[k], b.lon[k], 1e-4) << k;
      EXPECT_NEAR(a.lat[k], b.lat[k], 1e-4) << k;
    }
  }

};

TEST_F(RotationTest, TurnedMosaicKeepsItsPlaceOnEarth) {
  frmPic* src = Mosaic();
  ASSERT_NE(src, nullptr);
  ASSERT_EQ(src->PicWidth(), 50);
  const picture::PicGeo before = src->Geo();
  // 30-degree turn, factor 4. The new window's size is the bounding box of the turned 50 × 50
  // square: (25 + 43.30) × 4 = 273.2, which gives 273.
  frmPic* turned = RotatePicture(30, 4);
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(turned->Pictype, 2);
  // (50 sin 30 + 50 cos 30) x 4
  EXPECT_EQ(turned->PicWidth(), 273);
  EXPECT_EQ(turned->PicHeight(), 273);
  ExpectSameGeo(src->Geo(), before);  // the source stays as it was
  EXPECT_EQ(gPic, turned);
  // The pixel at a place shows what the source shows there.
  const float lon = 10.5f, lat = 43.5f;
  float sx = 0, sy = 0, tx = 0, ty = 0;
  ASSERT_TRUE(src->LonLatToXY(lon, lat, sx, sy));
  ASSERT_TRUE(turned->LonLatToXY(lon, lat, tx, ty));
  const QColor a = src->Picture1.Image().pixelColor(static_cast<int>(sx), static_cast<int>(sy));
  const QColor b = turned->Picture1.Image().pixelColor(static_cast<int>(tx), static_cast<int>(ty));
  // A tolerance of 40 per channel allows for the resampling.
  EXPECT_NEAR(a.red(), b.red(), 40);
  EXPECT_NEAR(a.green(), b.green(), 40);
  EXPECT_NEAR(a.blue(), b.blue(), 40);
  // Corners outside the source stay white.
  EXPECT_EQ(turned->Picture1.Image().pixelColor(0, 0), QColor(255, 255, 255));
  turned->Move(0, 0, 4500, 4700);
  turned->Show();
  Shot(*turned, "rotated_mosaic.png");
  const picture::PicGeo made = turned->Geo();
  frmPic* back = SavedAndReopened(*turned, "gedraaid.png");
  ASSERT_NE(back, nullptr);
  ExpectSameGeo(back->Geo(), made);
  EXPECT_EQ(back->PicWidth(), 273);
}

TEST_F(RotationTest, OrthoAdjustedMosaicIsALatLonRectangle) {
  frmPic* src = Mosaic();
  ASSERT_NE(src, nullptr);
  frmPic* ortho = OrthoAdjustPicture();
  ASSERT_NE(ortho, nullptr);
  EXPECT_EQ(ortho->Pictype, 1);
  EXPECT_EQ(ortho->Source, "global_mosaic_16.png (Ortho aangepast)");
  // 2.84 degrees of longitude at 43.5 N against 1.98 of latitude: wider.
  EXPECT_EQ(ortho->PicHeight(), 50);
  // 2.8388 / 1.9794 ≈ 1.434, times 49 ≈ 70.27, times cos 43.54° ≈ 0.725 gives about 50.9. That
  // rounds to 51, and adding 1 gives 52 pixels.
  EXPECT_EQ(ortho->PicWidth(), static_cast<int>(std::lround(49 * 2.8388 / 1.9794 * std::cos(43.54 * 0.0174533))) + 1);
  ortho->Move(0, 0, 3000, 1900);
  ortho->Show();
  Shot(*ortho, "ortho_mosaic.png");
  const picture::PicGeo made = ortho->Geo();
  // A straight west edge and top edge, as a lat-lon rectangle needs.
  EXPECT_EQ(made.lon[0], made.lon[3]);
  EXPECT_EQ(made.lat[0], made.lat[1]);
  frmPic* back = SavedAndReopened(*ortho, "ortho.png");
  ASSERT_NE(back, nullptr);
  ExpectSameGeo(back->Geo(), made);
  EXPECT_EQ(back->Source, "global_mosaic_16.png (Ortho aangepast)");
}

TEST_F(RotationTest, HalfTheWorldIsNotReprojectedAndNoWindowStays) {
  frmPic* w = OpenPicWindow("", 2, false);
  w->Picture1.Move(0, 0, 100, 50);
  w->PicSet();
  // The corners span 240 degrees of longitude, more than 180, so the request is refused with a
  // message and no new window.
  w->SetGeo({2, {-120, 120, 120, -120}, {60, 60, 10, 10}});
  active_ = w;
  EXPECT_EQ(ReprojectPicture(), nullptr);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("180"), std::string::npos);
  EXPECT_EQ(PictureWindows().size(), 1u);
  // Within half the world a new window is made.
  w->SetGeo({2, {10, 20, 20, 10}, {60, 60, 50, 50}});
  frmPic* made = ReprojectPicture();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(PictureWindows().size(), 2u);
  // The new window's west edge lies west of the source's 10 E.
  EXPECT_LT(made->lon1, 10);
}

TEST_F(RotationTest, ATooLargeTurnIsRefusedBeforeAnyWindow) {
  frmPic* src = Mosaic();
  ASSERT_NE(src, nullptr);
  // 50 pixels × 400 makes 20000, above the 12000 the message names. The request is refused before
  // any window opens.
  EXPECT_EQ(RotatePicture(0, 400), nullptr);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("12000"), std::string::npos);
  EXPECT_EQ(PictureWindows().size(), 1u);
}

TEST_F(RotationTest, TheRotateDialog) {
  frmPic* src = Mosaic();
  ASSERT_NE(src, nullptr);
  frmRotate* f = forms::New<frmRotate>();
  f->Load();
  EXPECT_EQ(f->Caption(), "Draaien/Uitrekken (in nieuwe afbeelding)");
  EXPECT_EQ(f->Label1.Caption(), "Draaien (richting klok) (" + gDegText + ")");
  EXPECT_EQ(f->Text1.Text(), "0");
  EXPECT_EQ(f->Text2.Text(), "1");
  f->Show();
  EXPECT_TRUE(formcheck::LooksRight(*f));
  Shot(*f, "frmrotate.png");
  // Angle 0 with factor 1 closes without a new window.
  f->Command1_Click();
  forms::DoEvents();
  EXPECT_EQ(PictureWindows().size(), 1u);
  // A factor that is no number counts as 1: a quarter turn at the same size.
  f = forms::New<frmRotate>();
  f->Load();
  f->Text1.SetText("90");
  // A factor that is not a number counts as 1. The 90-degree turn gives 50 sin 90 + 50 cos 90 =
  // 50.
  f->Text2.SetText("x");
  f->Command1_Click();
  forms::DoEvents();
  ASSERT_EQ(PictureWindows().size(), 2u);
  EXPECT_EQ(PictureWindows()[1]->PicWidth(), 50);
}

TEST_F(RotationTest, FitToTheWindow) {
  frmPic* src = Mosaic();
  ASSERT_NE(src, nullptr);
  src->Show();
  src->Move(0, 0, 40 * 15 + 600, 40 * 15 + 800);
  forms::DoEvents();
  frmPic* fitted = FitPictureToWindow();
  ASSERT_NE(fitted, nullptr);
  // The smaller of the two ratios fits the 50-pixel mosaic inside the window's inner area, less
  // one pixel on each side.
  const double factor = std::min((src->ScaleWidth() - 1) / 50, (src->ScaleHeight() - 1) / 50);
  EXPECT_EQ(fitted->PicWidth(), static_cast<int>(std::lround(50 * factor)));
}

}  // namespace
