// The coverage fixture with a real picture window offscreen: a white map of
// the fixture's grid, one pixel a node, made the current picture, with the
// plot seams of the picture windows installed (messages collected in shown).
#pragma once
#include <memory>
#include <string>

#include "core/forms/pictures.h"
#include "core/task.h"
#include "coverage/engines.h"
#include "coverage/forms/plotwiring.h"
#include "coverage_fixture.h"
#include "dialog_fixture.h"
#include "forms/forms.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/seams.h"

class PictureWindowTest : public CoverageTest {
 protected:
  void SetUp() override {
    CoverageTest::SetUp();
    windows_ = std::make_unique<ksv::SeamGuard<PictureWindowSeams>>(SetPictureWindowSeams, PicWindowSeams());
    gNoKeepQuestion = true;
    window_ = OpenPicWindow("", -1, true);
    ASSERT_NE(window_, nullptr);
    window_->Picture1.Move(0, 0, 121, 121);
    window_->Picture1.Line(0, 0, 120, 120, 0xFFFFFF, "BF");
    window_->PicSet();
    window_->SetGeo({1, {5.0f, 5.3f, 5.3f, 5.0f}, {52.3f, 52.3f, 52.0f, 52.0f}});
    gPic = window_;
    CoveragePlotSeams s = PictureWindowPlotSeams();
    s.showMessage = [this](const std::string& m) { shown.push_back(m); };
    Install(s);
  }
  void TearDown() override {
    CloseEveryPictureWindow();
    windows_.reset();
    CoverageTest::TearDown();
  }

  frmPic* window_ = nullptr;
  std::unique_ptr<ksv::SeamGuard<PictureWindowSeams>> windows_;
};
