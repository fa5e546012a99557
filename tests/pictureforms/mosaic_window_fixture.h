// A picture-window test over the sample satellite tile: the picture seams
// answered by the test (messages and status lines collected), the mosaic tile
// opened with the corners of its world file, and every window the test made
// unloaded at its end.
#pragma once
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/ui.h"
#include "forms/formcheck.h"
#include "forms/forms.h"
#include "picture/companions.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/seams.h"
#include "temp_dir.h"

inline constexpr const char* kMosaic = KSV_TEST_DATA "/worldfile/global_mosaic_16.png";
inline constexpr const char* kMosaicWorld = KSV_TEST_DATA "/worldfile/global_mosaic_16.pgw";

// The corners (pixel centres) a world file gives a picture of w x h pixels.
inline picture::PicGeo GeoOfWorldFile(const std::string& path, int w, int h) {
  std::ifstream in(path);
  double a = 0, d = 0, b = 0, e = 0, c = 0, f = 0;
  in >> a >> d >> b >> e >> c >> f;
  auto lon = [&](int x, int y) { return static_cast<float>(c + a * x + b * y); };
  auto lat = [&](int x, int y) { return static_cast<float>(f + d * x + e * y); };
  const int r = w - 1, u = h - 1;
  return picture::PicGeo{2, {lon(0, 0), lon(r, 0), lon(r, u), lon(0, u)}, {lat(0, 0), lat(r, 0), lat(r, u), lat(0, u)}};
}

// A grab of the window, saved when KSV_SCREENSHOT_DIR names a folder.
inline void Shot(forms::Form& f, const std::string& name) {
  forms::DoEvents();
  const QImage shot = f.Window()->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  if (const char* out = std::getenv("KSV_SCREENSHOT_DIR")) shot.save(QString::fromStdString(std::string(out) + "/" + name));
}

class MosaicWindowTest : public testing::Test {
 protected:
  // dialogs: the names of the forms besides the picture windows that a test
  // may leave open.
  explicit MosaicWindowTest(std::initializer_list<const char*> dialogs) : dialogs_(dialogs.begin(), dialogs.end()) {}

  void SetUp() override {
    windows_.emplace(SetPictureWindowSeams, PicWindowSeams());
    UiSeams ui = CurrentUiSeams();
    ui.msgBox = [this](const std::string& text, int, const std::string&) {
      messages_.push_back(text);
      return static_cast<int>(vbOK);
    };
    ui.status = [this](const std::string& text) { status_.push_back(text); };
    ui_.emplace(SetUiSeams, ui);
    PictureFormsSeams s;
    s.showPngOptions = [] {};
    s.activeChild = [this] { return static_cast<forms::Form*>(active_); };
    seams_.emplace(SetPictureFormsSeams, s);
    picture::PictureSeams ps;
    ps.findGeotifcp = [] { return std::string(); };
    pictureSeams_.emplace(picture::SetPictureSeams, ps);
    gBusy = 0;
    gKeepChoice = 0;
    gNoKeepQuestion = false;
  }
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());
    gBusy = 0;
    for (forms::Form* f : forms::Forms())
      for (const std::string& name : dialogs_)
        if (f->Name() == name) f->Unload();
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
    gPic = nullptr;
  }

  // The mosaic tile with the corners of its world file, as the active window.
  frmPic* Mosaic() {
    frmPic* w = OpenPicWindow(kMosaic, 2, false);
    EXPECT_NE(w, nullptr);
    if (!w) return nullptr;
    w->SetGeo(GeoOfWorldFile(kMosaicWorld, w->PicWidth(), w->PicHeight()));
    w->Source = "global_mosaic_16.png";
    active_ = w;
    return w;
  }

  frmPic* active_ = nullptr;
  std::vector<std::string> messages_, status_;
  std::optional<ksv::SeamGuard<PictureWindowSeams>> windows_;
  std::optional<ksv::SeamGuard<UiSeams>> ui_;
  std::optional<ksv::SeamGuard<PictureFormsSeams>> seams_;
  std::optional<ksv::SeamGuard<picture::PictureSeams>> pictureSeams_;
  TempDir dir_;

 private:
  std::vector<std::string> dialogs_;
};
