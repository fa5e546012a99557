// The look of every window the main program can open, each opened as the
// program opens it (loaded, shown beside the running main window) and put
// through the look check: captions that fit, controls inside their window,
// a window wide enough for its title.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "analysis/forms/frmHaat.h"
#include "analysis/forms/frmHorizon.h"
#include "analysis/forms/frmReport.h"
#include "analysis/forms/frmRoute.h"
#include "core/forms/frmAbout.h"
#include "core/globals.h"
#include "core/forms/frmCity.h"
#include "core/forms/frmConversion.h"
#include "core/forms/frmDMS.h"
#include "core/forms/frmSplash.h"
#include "core/forms/unzipprompt.h"
#include "coverage/forms/frmBestSites.h"
#include "coverage/forms/frmCombine.h"
#include "coverage/forms/frmCoverage.h"
#include "coverage/forms/frmFresnel.h"
#include "coverage/forms/frmInterference.h"
#include "coverage/forms/frmVisual.h"
#include "forms/formcheck.h"
#include "imagery/forms/frm3Dpic.h"
#include "imagery/forms/frmAnimate.h"
#include "imagery/forms/frmCustom.h"
#include "imagery/forms/frmMerge.h"
#include "imagery/forms/frmObject.h"
#include "imagery/forms/frmObs.h"
#include "linkforms/frmAntenna.h"
#include "linkforms/frmExport.h"
#include "linkforms/frmLink.h"
#include "linkforms/frmSunit.h"
#include "live/forms/frmAPRS.h"
#include "live/forms/frmDebug.h"
#include "live/forms/frmFox.h"
#include "live/forms/frmGPS.h"
#include "mainwin/forms/frmCoor.h"
#include "mainwin/forms/frmMenu.h"
#include "mainwin/forms/frmPreferences.h"
#include "network/forms/frmCSV.h"
#include "network/forms/frmIcon.h"
#include "network/forms/frmManager.h"
#include "network/forms/frmNet.h"
#include "network/forms/frmNewNet.h"
#include "network/forms/frmSaveNet.h"
#include "network/forms/frmUnit.h"
#include "network/forms/frmUnitEx.h"
#include "network/forms/frmUnitTag.h"
#include "picture/forms/frmFull.h"
#include "picture/forms/frmKeep.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/frmPrint.h"
#include "program_env.h"
#include "render/forms/frmCircle.h"
#include "render/forms/frmColors.h"
#include "render/forms/frmContour.h"
#include "render/forms/frmDrawGrid.h"
#include "render/forms/frmFlood.h"
#include "render/forms/frmPicPro.h"
#include "render/forms/frmRotate.h"
#include "render/forms/frmScale.h"
#include "render/forms/frmShadow.h"
#include "render/forms/frmStrat.h"
#include "terrain/forms/frmData.h"
#include "terrain/forms/frmGrid.h"
#include "terrain/forms/frmMapPro.h"

namespace {

namespace fs = std::filesystem;

struct Window {
  const char* name;
  std::function<forms::Form*()> make;
};

template <class T>
Window Of(const char* name) {
  return {name, [] { return static_cast<forms::Form*>(forms::New<T>()); }};
}

// Opens the window as the program does, beside the running main window; the
// reference is empty when it closed itself again.
forms::FormRef<> Open(const Window& w) {
  forms::FormRef<> ref(w.make());
  ref->Show(forms::vbModeless, gMainForm);
  forms::DoEvents();
  return ref;
}


class AllWindows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = mainwintest::PrepareProgramRun("allforms");
    mainwintest::InstallDefaultAnswers();
    ASSERT_NO_FATAL_FAILURE(mainwintest::StartMainProgram());
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }
  static inline fs::path dir_;
};

TEST_F(AllWindows, EveryWindowLooksRight) {
  ASSERT_NE(gMainForm, nullptr);
  const formcheck::Options desktop{.desktopFrame = true};
  // The status bar's read-outs are live texts that their panels clip, as any
  // status bar does; the panels share the window's width, and at the small
  // size of a first start (433 pixels) the position read-out is wider than
  // its panel. The main window is checked at the size of a small screen.
  gMainForm->SetWindowState(forms::vbNormal);
  gMainForm->Move(0, 0, 1024 * 15, 768 * 15);
  forms::DoEvents();
  EXPECT_TRUE(formcheck::LooksRight(*gMainForm, desktop));
  const Window windows[] = {
      Of<frmHaat>("frmHaat"),         Of<frmHorizon>("frmHorizon"),     Of<frmReport>("frmReport"),
      Of<frmRoute>("frmRoute"),       Of<frmAbout>("frmAbout"),         Of<frmCity>("frmCity"),
      Of<frmConversion>("frmConversion"), Of<frmDMS>("frmDMS"),         Of<frmSplash>("frmSplash"),
      Of<frmUnzipPassword>("frmUnzipPassword"), Of<frmBestSites>("frmBestSites"),
      Of<frmCombine>("frmCombine"),   Of<frmCoverage>("frmCoverage"),   Of<frmFresnel>("frmFresnel"),
      Of<frmInterference>("frmInterference"), Of<frmVisual>("frmVisual"), Of<frm3Dpic>("frm3Dpic"),
      Of<frmAnimate>("frmAnimate"),   Of<frmCustom>("frmCustom"),       Of<frmMerge>("frmMerge"),
      Of<frmObject>("frmObject"),     Of<frmObs>("frmObs"),             Of<frmAntenna>("frmAntenna"),
      Of<frmExport>("frmExport"),     Of<frmLink>("frmLink"),           Of<frmSunit>("frmSunit"),
      Of<frmAPRS>("frmAPRS"),         Of<frmDebug>("frmDebug"),         Of<frmFox>("frmFox"),
      Of<frmGPS>("frmGPS"),           Of<frmCoor>("frmCoor"),           Of<frmMenu>("frmMenu"),
      Of<frmPreferences>("frmPreferences"), Of<frmCSV>("frmCSV"),       Of<frmIcon>("frmIcon"),
      Of<frmManager>("frmManager"),   Of<frmNet>("frmNet"),             Of<frmNewNet>("frmNewNet"),
      Of<frmSaveNet>("frmSaveNet"),   Of<frmUnit>("frmUnit"),           Of<frmUnitEx>("frmUnitEx"),
      Of<frmUnitTag>("frmUnitTag"),   Of<frmFull>("frmFull"),           Of<frmKeep>("frmKeep"),
      Of<frmPng>("frmPng"),           Of<frmPic>("frmPic"),             Of<frmPrint>("frmPrint"),
      Of<frmCircle>("frmCircle"),     Of<frmColors>("frmColors"),       Of<frmContour>("frmContour"),
      Of<frmDrawGrid>("frmDrawGrid"), Of<frmFlood>("frmFlood"),         Of<frmPicPro>("frmPicPro"),
      Of<frmRotate>("frmRotate"),     Of<frmScale>("frmScale"),         Of<frmShadow>("frmShadow"),
      Of<frmStrat>("frmStrat"),       Of<frmData>("frmData"),           Of<frmGrid>("frmGrid"),
      Of<frmMapPro>("frmMapPro"),
  };
  int checked = 0;
  std::vector<std::string> closedThemselves;
  for (const Window& w : windows) {
    SCOPED_TRACE(w.name);
    const forms::FormRef<> ref = Open(w);
    forms::Form* f = ref.get();
    if (!ref.Loaded() || !f->Visible()) {
      closedThemselves.push_back(w.name);  // a window that refuses to open without its data
      continue;
    }
    EXPECT_TRUE(formcheck::LooksRight(*f, desktop));
    ++checked;
    f->Unload();
    forms::DoEvents();
  }
  // Nearly every window opens on the started program alone.
  EXPECT_GE(checked, static_cast<int>(std::size(windows)) - 6) << ::testing::PrintToString(closedThemselves);
}

// The dialogs that compute with land cover show its state picture inside
// their client area and clear of every control, captions of frames, labels,
// options and check boxes included.
TEST_F(AllWindows, TheLandCoverPictureCoversNoCaption) {
  const bool landCoverIcon = gLandCoverIcon;
  gLandCoverIcon = true;
  const Window windows[] = {
      Of<frmRoute>("frmRoute"),       Of<frmInterference>("frmInterference"), Of<frmCoverage>("frmCoverage"),
      Of<frmCombine>("frmCombine"),   Of<frmFresnel>("frmFresnel"),           Of<frmBestSites>("frmBestSites"),
      Of<frmVisual>("frmVisual"),
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(w.name);
    const forms::FormRef<> ref = Open(w);
    forms::Form* f = ref.get();
    ASSERT_TRUE(ref.Loaded() && f->Visible());
    QWidget* client = f->ClientWidget();
    const QRect picture = f->PictureRect();
    ASSERT_FALSE(picture.isEmpty());
    EXPECT_TRUE(client->rect().contains(picture))
        << "the picture at " << picture.x() << "," << picture.y() << " reaches out of the client area "
        << client->width() << "x" << client->height();
    int controls = 0;
    for (QWidget* c : client->findChildren<QWidget*>()) {
      if (!c->isVisibleTo(client)) continue;
      ++controls;
      const QRect r(c->mapTo(client, QPoint(0, 0)), c->size());
      const std::string where = c->objectName().toStdString() + " at " + std::to_string(r.x()) + "," +
                                std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
                                std::to_string(r.height()) + ", the picture at " + std::to_string(picture.x()) +
                                "," + std::to_string(picture.y());
      if (auto* frame = qobject_cast<QGroupBox*>(c)) {
        // In a frame's empty room or beside the frame, never on its caption
        // or across its border.
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect label =
            frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
        EXPECT_FALSE(label.translated(r.topLeft()).intersects(picture)) << "on the caption of " << where;
        const QRect inside = frame->contentsRect().translated(r.topLeft());
        EXPECT_TRUE(!r.intersects(picture) || inside.contains(picture)) << "across the border of " << where;
      } else {
        EXPECT_FALSE(r.intersects(picture)) << where;
      }
    }
    EXPECT_GT(controls, 5);
    f->Unload();
    forms::DoEvents();
  }
  gLandCoverIcon = landCoverIcon;
}

}  // namespace
