// The calibration dialog offscreen: the method it opens in, the corners OK
// writes, what it refuses, and the calibration file it saves, which the
// picture reopens with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "core/forms/dialogs.h"
#include "core/globals.h"
#include "core/task.h"
#include "forms/forms.h"
#include "imagery/calibration.h"
#include "imagery/forms/frmCustom.h"
#include "mosaic_window_fixture.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/seams.h"
#include "platform/vbnum.h"
#include "qt_app.h"
#include "temp_dir.h"

namespace {

// Runs the calibration dialog over a picture window from MosaicWindowTest. Each test drives the
// dialog's controls, then reads the window's corners, the messages shown and the file-dialog
// requests recorded below.
class CalibrationDialogTest : public MosaicWindowTest {
 protected:
  CalibrationDialogTest() : MosaicWindowTest({"frmCustom", "frmDMS"}) {}

  // The separator is forced to '.' so that typed values such as "359.95", and their reading back
  // through vb::Val, parse the same on any locale.
  void SetUp() override {
    MosaicWindowTest::SetUp();
    separator_ = vb::DecimalSeparator();
    vb::SetDecimalSeparator('.');
    // The file-dialog seam records every request in asked_ and answers with savePath_. With no
    // path set it answers nothing, which the dialog takes as a cancelled save.
    dialogs_.emplace(commondlg::SetDialogSeams,
                     commondlg::DialogSeams{[this](const commondlg::Request& r) -> std::optional<commondlg::Answer> {
                       asked_.push_back(r);
                       if (!savePath_) return std::nullopt;
                       return commondlg::Answer{*savePath_};
                     }});
  }
  // The base teardown runs first, while the recording seam and the '.' separator are still in
  // place, and only then are they removed.
  void TearDown() override {
    MosaicWindowTest::TearDown();
    dialogs_.reset();
    vb::SetDecimalSeparator(separator_);
  }

  // A copy of the tile in the test's folder, with the world file's corners.
  frmPic* Copy(const std::string& name) {
    // The tile is copied so that a calibration file saved beside the picture lands in the test's
    // own folder. Setting active_ makes the dialog open over this copy.
    const std::string path = dir_.file(name);
    std::filesystem::copy_file(kMosaic, path, std::filesystem::copy_options::overwrite_existing);
    frmPic* w = OpenPicWindow(path, 0, false);
    EXPECT_NE(w, nullptr);
    if (!w) return nullptr;
    active_ = w;
    return w;
  }

  frmCustom& Open() { return forms::Default<frmCustom>(); }

  // The dialog over the picture, its centre and size typed in the centre
  // method.
  frmCustom& OpenAtCentre(const std::string& lon, const std::string& lat, const std::string& km) {
    frmCustom& f = Open();
    // Command7[1] switches to the centre method, whose centre is typed in lon(4) and lat(4).
    f.Command7[1].Click();
    f.lon(4).SetText(lon);
    f.lat(4).SetText(lat);
    f.SizeKm.SetText(km);
    return f;
  }

  std::optional<std::string> savePath_;
  std::vector<commondlg::Request> asked_;
  std::optional<ksv::SeamGuard<commondlg::DialogSeams>> dialogs_;
  char separator_ = '.';
};

TEST_F(CalibrationDialogTest, NorthUpPictureOpensInTheCentreMethod) {
  frmPic* w = Mosaic();
  ASSERT_NE(w, nullptr);
  frmCustom& f = Open();
  EXPECT_EQ(f.Method(), 1);
  EXPECT_EQ(f.Frame1[1].Left(), 120);
  EXPECT_LT(f.Frame1[0].Left(), -10000);  // off the dialog
  EXPECT_EQ(f.Label5.Caption(), "rechthoekig - Breedte=50 Pixels Hoogte=50 Pixels");
  EXPECT_NEAR(vb::Val(f.SizeKm.Text()), imagery::VerticalSizeKm(w->Geo()), 0.001);
  EXPECT_EQ(f.Text1.Text(), "global_mosaic_16.png");
  EXPECT_EQ(f.lat(0).Text().substr(0, 1), " ");
  f.Show();
  Shot(f, "frmCustom_centre.png");
  f.Command4.Click();
}

TEST_F(CalibrationDialogTest, SkewedPictureOpensInTheFourCornersMethod) {
  frmPic* w = Mosaic();
  ASSERT_NE(w, nullptr);
  picture::PicGeo g = w->Geo();
  // Moving one corner's longitude by half a degree leaves the corners no longer a north-up
  // rectangle, so the dialog chooses the four-corners method (0).
  g.lon[1] += 0.5f;
  w->SetGeo(g);
  frmCustom& f = Open();
  EXPECT_EQ(f.Method(), 0);
  EXPECT_EQ(f.Label5.Caption(), "niet rechthoekig - Breedte=50 Pixels Hoogte=50 Pixels");
  EXPECT_NEAR(vb::Val(f.lon(1).Text()), g.lon[1], 1e-4);
  f.Show();
  Shot(f, "frmCustom_corners.png");
  // Escape changes nothing.
  int key = forms::vbKeyEscape;
  f.Form_KeyDown(key, 0);
  forms::DoEvents();
  EXPECT_EQ(w->Geo().lon, g.lon);
}

TEST_F(CalibrationDialogTest, CentreAndSizeGiveANorthUpRectangle) {
  frmPic* w = Copy("scan.png");
  ASSERT_NE(w, nullptr);
  frmCustom& f = OpenAtCentre("5", "52", "10");
  f.Text1.SetText("  scanned chart  ");
  f.Command8.Click();  // the save dialog is cancelled
  forms::DoEvents();
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0].kind, commondlg::Kind::Save);
  EXPECT_EQ(w->Pictype, 2);
  // Half the typed size lies on each side of the centre. 10 km over a 6367 km radius is about
  // 0.00157 rad, or about 0.09 degrees, so lat1 is near 52.045 and lat4 near 51.955.
  const double dLat = 10 / 6367.0 / imagery::kCalDegToRad;
  EXPECT_NEAR(w->lat1, 52 + dLat / 2, 1e-5);
  EXPECT_NEAR(w->lat4, 52 - dLat / 2, 1e-5);
  // The longitude span is the latitude span widened by 1 / cos 52°, about 1.62, which gives about
  // 0.146 degrees. East-west then covers the same 10 km as north-south.
  EXPECT_NEAR(w->lon2 - w->lon1, dLat / std::cos(52 * imagery::kCalDegToRad), 1e-5);  // 49 x 49 pixels
  EXPECT_EQ(w->Source, "scanned chart");
  // The corners are set on the window even though the save was cancelled; only the file is
  // missing.
  EXPECT_FALSE(std::filesystem::exists(dir_.file("scan.dat")));
}

// A centre typed as 359.95 (a track's way of writing 0.05 W) calibrates the
// picture there, not at 180.
TEST_F(CalibrationDialogTest, ACentreTyped0To360IsThatPlace) {
  frmPic* w = Copy("scan.png");
  ASSERT_NE(w, nullptr);
  frmCustom& f = OpenAtCentre("359.95", "52", "10");
  f.Command8.Click();  // the save dialog is cancelled
  forms::DoEvents();
  EXPECT_EQ(w->Pictype, 2);
  EXPECT_NEAR((w->lon1 + w->lon2) / 2, -0.05, 1e-4);
  EXPECT_LT(w->lon1, -0.05);
  EXPECT_GT(w->lon2, -0.05);
}

TEST_F(CalibrationDialogTest, RefusedInputLeavesThePictureAndTheDialog) {
  frmPic* w = Copy("scan.png");
  ASSERT_NE(w, nullptr);
  const picture::PicGeo before = w->Geo();
  const struct {
    const char* size;
    const char* lat;
    const char* message;
  } cases[] = {{"0", "52", imagery::kCalSizeTooSmallText},
               {"", "52", imagery::kCalSizeTooSmallText},
               {"10", "90", imagery::kCalCentreAtPoleText}};
  for (const auto& c : cases) {
    // Messages are cleared for each case so that each refusal is counted on its own. Command4 then
    // dismisses the dialog, so the next case opens it afresh.
    messages_.clear();
    frmCustom& f = OpenAtCentre("5", c.lat, c.size);
    f.Command8.Click();
    forms::DoEvents();
    ASSERT_EQ(messages_.size(), 1u) << c.size << " " << c.lat;
    EXPECT_EQ(messages_[0], c.message);
    EXPECT_EQ(w->Pictype, before.Pictype);
    EXPECT_EQ(w->Geo().lat, before.lat);
    EXPECT_TRUE(f.IsLoaded());
    f.Command4.Click();
    forms::DoEvents();
  }
  EXPECT_TRUE(asked_.empty());
}

TEST_F(CalibrationDialogTest, CalibratedByTheWorldFileReopensWithItsCorners) {
  frmPic* w = Copy("mosaic.png");
  ASSERT_NE(w, nullptr);
  // The corners the world file gives for this picture's size are what the four-corners fields are
  // filled with below.
  const picture::PicGeo world = GeoOfWorldFile(kMosaicWorld, w->PicWidth(), w->PicHeight());
  // A signal grid saved earlier beside the picture stays.
  std::ofstream(dir_.file("mosaic.sig"), std::ios::binary) << "old grid";
  frmCustom& f = Open();
  f.Command7[0].Click();
  for (int i = 0; i < 4; ++i) {
    f.lon(i).SetText(vb::CStrDouble(world.lon[i]));
    f.lat(i).SetText(vb::CStrDouble(world.lat[i]));
  }
  // With a path set, the save dialog answers it, so the calibration file is written at mosaic.dat.
  savePath_ = dir_.file("mosaic.dat");
  f.Command8.Click();
  forms::DoEvents();
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_NE((asked_[0].folder + "/" + asked_[0].proposedName).find("mosaic.dat"), std::string::npos);
  EXPECT_TRUE(messages_.empty());
  ASSERT_TRUE(std::filesystem::exists(dir_.file("mosaic.dat")));
  EXPECT_EQ(dir_.read("mosaic.sig"), "old grid");
  w->Unload();
  forms::DoEvents();
  // Reopened from disk, the picture must get its corners back from the saved file to within 1e-5
  // degrees.
  frmPic* again = OpenPicWindow(dir_.file("mosaic.png"), 2, false);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Pictype, 2);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(again->Geo().lon[k], world.lon[k], 1e-5) << k;
    EXPECT_NEAR(again->Geo().lat[k], world.lat[k], 1e-5) << k;
  }
}

}  // namespace
