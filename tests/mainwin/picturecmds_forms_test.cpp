// The main window's picture commands in the running program (offscreen):
// the clipboard with its geo-reference, the save commands, the new picture
// and the picture properties drawing the map, hiding the overlays, the
// coordinate options and the new network's confirmation.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMdiArea>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <optional>

#include "program_env.h"
#include "core/calcbind.h"
#include "core/forms/dialogs.h"
#include "core/forms/msgbox.h"
#include "core/globals.h"
#include "core/grids.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/task.h"
#include "core/ui.h"
#include "forms/clipboard.h"
#include "forms/form.h"
#include "forms/msgbox.h"
#include "imagery/mergeops.h"
#include "mainwin/commands.h"
#include "mainwin/forms/frmCoor.h"
#include "mainwin/forms/frmMain.h"
#include "mainwin/forms/frmPreferences.h"
#include "mainwin/forms/program.h"
#include "mainwin/forms/seams.h"
#include "mainwin/picturecmds.h"
#include "picture/companions.h"
#include "picture/georef.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/appdirs.h"
#include "platform/memory.h"
#include "platform/paths.h"
#include "platform/seams.h"
#include "platform/vbnum.h"
#include "render/forms/frmPicPro.h"
#include "render/forms/mapdraw.h"
#include "render/mapfit.h"
#include "core/optionbits.h"
#include "network/model.h"
#include "render/palette.h"
#include "terrain/forms/frmMapPro.h"
#include "terrain/grid.h"

namespace fs = std::filesystem;

namespace {
fs::path gDir;
std::vector<std::string> gMessages;
int gAnswer = vbYes;
std::vector<commondlg::Request> gRequests;
std::string gSaveAnswer;

void InstallAnswerers() {
  forms::SetMessageBoxSeams({[](const std::string& text, int, const std::string&) {
    gMessages.push_back(text);
    return gAnswer;
  }});
  InstallMessageBoxPresenter();
  commondlg::SetDialogSeams({[](const commondlg::Request& r) -> std::optional<commondlg::Answer> {
    gRequests.push_back(r);
    if (gSaveAnswer.empty()) return std::nullopt;
    return commondlg::Answer{gSaveAnswer};
  }});
}

// Once the picture properties dialog is open (modal), lets act on it.
void OnPictureProperties(std::function<void(frmPicPro&)> act) {
  QTimer::singleShot(0, [act] {
    if (auto* f = static_cast<frmPicPro*>(forms::FindForm("frmPicPro"))) act(*f);
  });
}
void PressDraw() {
  OnPictureProperties([](frmPicPro& f) { f.Command2.Click(); });
}
}  // namespace

class PictureCommands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gDir = mainwintest::PrepareProgramRun("piccmds");
    InstallAnswerers();
    ASSERT_NO_FATAL_FAILURE(mainwintest::StartMainProgram());
  }
  static void TearDownTestSuite() { fs::remove_all(gDir); }

  void SetUp() override {
    ASSERT_NE(gMainForm, nullptr);
    InstallAnswerers();
    gMessages.clear();
    gRequests.clear();
    gSaveAnswer.clear();
    gAnswer = vbYes;
    gBusy = 0;
    picture::PictureSeams ps;
    ps.findGeotifcp = [] { return std::string(); };
    tools_.emplace(picture::SetPictureSeams, ps);
    // The picture options of a PNG, GIF or TIFF save are not asked.
    PictureFormsSeams forms = CurrentPictureFormsSeams();
    forms.showPngOptions = [] {};
    pictureForms_.emplace(SetPictureFormsSeams, forms);
  }
  void TearDown() override {
    gBusy = 0;
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
    pictureForms_.reset();
    tools_.reset();
  }

  // A 300 x 200 map picture, active, with corners 5..5.6 E, 52.3..52.0 N.
  frmPic* ActivePicture() {
    frmPic* w = OpenPicWindow("", -1, false);
    w->Move(0, 0, 300 * 15 + 600, 200 * 15 + 900);
    w->Picture1.Move(0, 0, 300, 200);
    w->Picture1.SetVisible(true);
    w->Picture1.Line(0, 0, 299, 199, forms::RGB(236, 232, 214), "BF");
    w->Picture1.Line(10, 20, 109, 69, forms::RGB(200, 0, 0), "BF");
    w->PicSet();
    w->SetGeo({1, {5.0f, 5.6f, 5.6f, 5.0f}, {52.3f, 52.3f, 52.0f, 52.0f}});
    w->Source = "utrecht.map";
    w->SetFocus();
    forms::DoEvents();
    return w;
  }

  std::optional<ksv::SeamGuard<picture::PictureSeams>> tools_;
  std::optional<ksv::SeamGuard<PictureFormsSeams>> pictureForms_;
};

TEST_F(PictureCommands, CopyWithoutAPictureWindowKeepsTheClipboard) {
  for (frmPic* w : PictureWindows()) w->Unload();
  forms::DoEvents();
  forms::Clipboard::SetText("kept");
  gMainForm->RunCommand("mnuEditCopy");
  EXPECT_EQ(forms::Clipboard::GetText(), "kept");
}

TEST_F(PictureCommands, CopyThenPasteAsNewKeepsTheGeoReference) {
  frmPic* src = ActivePicture();
  ASSERT_EQ(gMainForm->ActiveForm(), src);
  gMainForm->RunCommand("mnuEditCopy");
  EXPECT_EQ(forms::Clipboard::GetData().size(), QSize(300, 200));
  EXPECT_EQ(forms::Clipboard::GetText().substr(0, 18), "5.00000\t52.30000\t5");
  gMainForm->RunCommand("mnuEditPasteNew");
  ASSERT_EQ(PictureWindows().size(), 2u);
  frmPic* pasted = PictureWindows()[1];
  EXPECT_EQ(pasted->Pictype, 1);
  EXPECT_EQ(pasted->Source, "utrecht.map");
  EXPECT_FLOAT_EQ(pasted->lon2, 5.6f);
  EXPECT_FLOAT_EQ(pasted->lat3, 52.0f);
  EXPECT_EQ(pasted->PicWidth(), 300);
  EXPECT_EQ(pasted->Picture1.CanvasSurface().GetPixel(50, 40), forms::RGB(200, 0, 0));
  EXPECT_FALSE(pasted->Picture1.AutoSize());
}

TEST_F(PictureCommands, CopyOfASelectionTakesItsCornersAndHidesIt) {
  frmPic* src = ActivePicture();
  src->Shape2.Move(10, 20, 100, 50);
  src->Shape2.SetVisible(true);
  src->Line3.SetVisible(true);
  gMainForm->RunCommand("mnuEditCopy");
  EXPECT_FALSE(src->Shape2.Visible());
  EXPECT_FALSE(src->Line3.Visible());
  EXPECT_EQ(forms::Clipboard::GetData().size(), QSize(100, 50));
  mainwin::GeoClipboard g;
  mainwin::DecodeGeoClipboardText(forms::Clipboard::GetText(), g);
  EXPECT_EQ(g.Pictype, 2);
  EXPECT_EQ(g.Source, "Selektie");
  float lon = 0, lat = 0;
  picture::PicXYToLonLat(src->Geo(), 300, 200, 109, 69, lon, lat);
  EXPECT_NEAR(g.lon[2], lon, 1e-5);
  EXPECT_NEAR(g.lat[2], lat, 1e-5);
}

TEST_F(PictureCommands, BitmapOfAnotherProgramArrivesUncalibrated) {
  frmPic* target = ActivePicture();
  QImage img(40, 30, QImage::Format_RGB32);
  img.fill(Qt::blue);
  QGuiApplication::clipboard()->setImage(img);
  gMainForm->RunCommand("mnuEditPaste");
  EXPECT_EQ(target->Pictype, 2);
  EXPECT_EQ(target->Source, "Plakken afbeelding");
  EXPECT_FLOAT_EQ(target->lon2, 0);
  EXPECT_EQ(target->PicWidth(), 40);
}

TEST_F(PictureCommands, PasteWithOnlyTextChangesNothing) {
  frmPic* target = ActivePicture();
  QGuiApplication::clipboard()->setText("1\t2\t3\t4\t5\t6\t7\t8\t2\tx\t");
  gMainForm->RunCommand("mnuEditPaste");
  EXPECT_EQ(target->Pictype, 1);
  EXPECT_EQ(target->Source, "utrecht.map");
}

TEST_F(PictureCommands, SaveProposesTheTypeAndOffersANewDefault) {
  frmPic* pic = ActivePicture();
  pic->filename = "Afbeelding1.png";
  SaveSettingValue("PicExt", "bmp");
  gSaveAnswer = (gDir / "Afbeelding1.gif").string();
  gAnswer = vbYes;
  gMainForm->RunCommand("mnuFileSavePic");
  ASSERT_EQ(gRequests.size(), 1u);
  EXPECT_EQ(gRequests[0].title, "Afbeelding opslaan");
  EXPECT_EQ(gRequests[0].defaultExtension, "png");
  ASSERT_FALSE(gRequests[0].filters.empty());
  EXPECT_EQ(gRequests[0].filters[0].second, "*.png");
  EXPECT_TRUE(fs::exists(gDir / "Afbeelding1.gif"));
  ASSERT_FALSE(gMessages.empty());
  EXPECT_EQ(gMessages.back(), "Wil je het bestandstype GIF als standaard instellen voor nieuwe afbeeldingen?");
  EXPECT_EQ(GetSettingValue("PicExt", ""), "gif");
  // The next proposal for a name without a folder is in the folder chosen.
  gRequests.clear();
  gSaveAnswer.clear();
  EXPECT_EQ(gMainForm->SavePicMain(pic, "kaart"), "");
  ASSERT_EQ(gRequests.size(), 1u);
  EXPECT_EQ(gRequests[0].defaultExtension, "bmp");
  EXPECT_NE((gRequests[0].folder + "/" + gRequests[0].proposedName).find("kaart"), std::string::npos);
}

TEST_F(PictureCommands, SavingTheProposedTypeAsksNothing) {
  frmPic* pic = ActivePicture();
  pic->filename = "Afbeelding2.png";
  gSaveAnswer = (gDir / "Afbeelding2.png").string();
  gMainForm->RunCommand("mnuFileSavePic");
  EXPECT_TRUE(fs::exists(gDir / "Afbeelding2.png"));
  for (const std::string& m : gMessages) EXPECT_EQ(m.find("bestandstype"), std::string::npos) << m;
}

// A new picture of the map that the memory cannot hold is said in a box and
// on the status line, and leaves no empty window.
TEST_F(PictureCommands, NewPictureTheMemoryCannotHoldIsSaid) {
  gElevGrid.Redim(60, 40);
  gMap.Mapmode = 2;
  gMap.sizeKm = 20;
  gMapCorners = {5.0f, 5.4f, 5.4f, 5.0f, 52.3f, 52.3f, 52.0f, 52.0f, 0};
  gDrawObject = false;
  std::vector<std::string> said;
  UiSeams ui;
  ui.msgBox = [&said](const std::string& text, int, const std::string&) {
    said.push_back(text);
    return vbOK;
  };
  ksv::SeamGuard answers(SetUiSeams, ui);
  ksv::MemorySeams small;  // no room for the picture's 60 x 40 pixels
  small.mayAllocate = [](size_t bytes) { return bytes < 60 * 40 * 4; };
  ksv::SeamGuard memory(ksv::SetMemorySeams, small);
  const std::vector<frmPic*> before = PictureWindows();
  PressDraw();
  gMainForm->RunCommand("mnuFileNewPic");
  forms::DoEvents();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], "Onvoldoende geheugen voor een afbeelding van 60 x 40");
  EXPECT_EQ(gStatusText, said[0]);
  EXPECT_EQ(PictureWindows(), before);  // no empty window left behind
  EXPECT_EQ(gBusy, 0);
}

TEST_F(PictureCommands, NewPictureDrawsTheMapIntoANewWindow) {
  gElevGrid.Redim(60, 40);
  for (int r = 0; r < 40; ++r)
    for (int c = 0; c < 60; ++c) gElevGrid(c, r) = static_cast<int16_t>(10 * r);
  gMap.Mapmode = 2;
  gMap.sizeKm = 20;
  gMapCorners = {5.0f, 5.4f, 5.4f, 5.0f, 52.3f, 52.3f, 52.0f, 52.0f, 0};
  gDrawObject = false;
  PressDraw();
  gMainForm->RunCommand("mnuFileNewPic");
  ASSERT_EQ(PictureWindows().size(), 1u);
  frmPic* w = PictureWindows()[0];
  EXPECT_EQ(gPic, w);
  EXPECT_EQ(w->Pictype, 1);
  EXPECT_EQ(w->PicWidth(), 60);
  EXPECT_FALSE(gPicBuilding);
  EXPECT_EQ(gKeepChoice, 0);
  EXPECT_EQ(gBusy, 0);

  // Its properties, once the dialog accepts, redraw it in place; a white
  // drawing gives its mode back.
  int asked = 0;
  mainwin::MainWindowSeams s = mainwin::CurrentMainWindowSeams();
  s.showPictureProperties = [&] {
    ++asked;
    gBusy = 1;
  };
  ksv::SeamGuard dialog(mainwin::SetMainWindowSeams, s);
  w->Mapmode = 1;
  gMap.Mapmode = 6;
  gMainForm->RunCommand("mnuFilePic");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(PictureWindows().size(), 1u);
  EXPECT_EQ(w->Mapmode, 1);
  EXPECT_EQ(w->Picture1.CanvasSurface().GetPixel(30, 20), forms::vbWhite);
}

TEST_F(PictureCommands, PropertiesWithoutTheirDialogLeaveACoveragePlotAndItsFileAlone) {
  // A saved coverage plot on a map picture.
  frmPic* plot = ActivePicture();
  plot->Picture1.Circle(150, 100, 40, forms::RGB(0, 0, 255));
  plot->PicSet();
  const std::string file = (gDir / "plot.bmp").string();
  ASSERT_TRUE(SavePicWindow(*plot, file, true).saved);
  std::string before;
  ASSERT_TRUE(paths::ReadFileBytes(file, before, 1ULL << 30));
  const QImage shown = plot->Picture1.Image();
  gElevGrid.Redim(60, 40);
  gMapCorners = {5.0f, 5.4f, 5.4f, 5.0f, 52.3f, 52.3f, 52.0f, 52.0f, 0};
  gMap.Mapmode = 6;
  mainwin::MainWindowSeams without = mainwin::CurrentMainWindowSeams();
  without.showPictureProperties = nullptr;
  ksv::SeamGuard noDialog(mainwin::SetMainWindowSeams, without);
  gMainForm->RunCommand("mnuFilePic");
  EXPECT_EQ(gBusy, 0);
  EXPECT_EQ(PictureWindows().size(), 1u);
  EXPECT_EQ(plot->Picture1.Image(), shown);
  EXPECT_FALSE(plot->PicIsNew);
  EXPECT_EQ(plot->Source, "utrecht.map");
  // Saving it again writes the plot, not a map.
  ASSERT_TRUE(SavePicWindow(*plot, file, true).saved);
  std::string after;
  ASSERT_TRUE(paths::ReadFileBytes(file, after, 1ULL << 30));
  EXPECT_EQ(after, before);
  // Without any picture window the command opens none either.
  plot->Unload();
  forms::DoEvents();
  gMainForm->RunCommand("mnuFilePic");
  EXPECT_TRUE(PictureWindows().empty());
}

// A map built through the map properties dialog from the Great Basin tiles,
// whose voids are filled: the new picture shows the map, and the status line
// says how many of its nodes were filled voids.
TEST_F(PictureCommands, MapBuildTellsHowManyVoidsItFilled) {
  const int16_t internetBefore = gSrtmInternet;
  gSrtmInternet = 2;  // local tiles only: no download folder to warn of
  gNoDataElev = 0;
  // Without land cover: a map without its tiles would end the status line
  // on that instead.
  const bool landCoverBefore = gUseLandCover;
  gUseLandCover = false;
  frmMapPro& f = forms::Default<frmMapPro>();
  f.Show();
  f.Text1.SetText("-114.3");
  f.Text2.SetText("38.98");
  f.Text3.SetText("300");
  f.Text4.SetText("200");
  f.Text6.SetText("20");
  f.Combo1[0].SetListIndex(1);
  f.Text7[0].SetText(std::string(KSV_TEST_DATA) + "/srtm3");
  f.Command5.Click();
  forms::DoEvents();
  gSrtmInternet = internetBefore;
  gUseLandCover = landCoverBefore;
  const std::string status = gMainForm->Label2.Caption();
  const std::string head = "Gaten in de hoogtegegevens opgevuld: ";
  ASSERT_EQ(status.rfind(head, 0), 0u) << status;
  EXPECT_GT(std::stoll(status.substr(head.size())), 0) << status;
  ASSERT_EQ(PictureWindows().size(), 1u);
  EXPECT_EQ(PictureWindows()[0]->PicWidth(), 300);
  EXPECT_GT(gMap.hmin, 1000);  // no node reads a pit of 0 m
  if (const char* dir = std::getenv("KSV_SCREENSHOT_DIR")) {
    const float left = gMainForm->Left(), top = gMainForm->Top();
    const float width = gMainForm->Width(), height = gMainForm->Height();
    gMainForm->Move(0, 0, 900 * 15, 600 * 15);
    PictureWindows()[0]->Move(0, 0, 320 * 15, 260 * 15);
    forms::DoEvents();
    gMainForm->Window()->grab().save(QString::fromStdString(std::string(dir) + "/map_build_voids.png"));
    gMainForm->Move(left, top, width, height);
  }
}

// The properties dialog itself: a new picture opens it for the map in
// memory; on the picture its mode chosen and "Tekenen" redraw the picture in
// place, "Annuleren" leaves it as it is.
TEST_F(PictureCommands, PropertiesDialogRedrawsTheActiveMapPicture) {
  gElevGrid.Redim(60, 40);
  for (int r = 0; r < 40; ++r)
    for (int c = 0; c < 60; ++c) gElevGrid(c, r) = static_cast<int16_t>(10 * r);
  gMap.Mapmode = 2;
  gMap.sizeKm = 20;
  gMap.minx = 0;
  gMap.maxx = 400;
  gMapCorners = {5.0f, 5.4f, 5.4f, 5.0f, 52.3f, 52.3f, 52.0f, 52.0f, 0};
  gDrawObject = false;
  std::string caption;
  OnPictureProperties([&caption](frmPicPro& f) {
    caption = f.Caption();
    f.Command2.Click();
  });
  gMainForm->RunCommand("mnuFileNewPic");
  EXPECT_EQ(caption, "..\\Nieuwe afbeelding eigenschappen");
  ASSERT_EQ(PictureWindows().size(), 1u);
  frmPic* w = PictureWindows()[0];
  w->SetFocus();
  forms::DoEvents();
  ASSERT_EQ(gMainForm->ActiveForm(), w);

  const QImage before = w->Picture1.Image();
  OnPictureProperties([](frmPicPro& f) {
    f.Option1[0].SetValue(true);
    f.Command5.Click();
  });
  gMainForm->RunCommand("mnuFilePic");
  EXPECT_EQ(w->Picture1.Image(), before);
  EXPECT_EQ(w->Mapmode, 2);
  EXPECT_EQ(gBusy, 0);

  std::string summary;
  OnPictureProperties([&summary](frmPicPro& f) {
    summary = f.Label1.Caption();
    f.Option1[0].SetValue(true);
    f.Command2.Click();
  });
  gMainForm->RunCommand("mnuFilePic");
  EXPECT_NE(summary.find("Past hoogtegegevens in geheugen"), std::string::npos) << summary;
  EXPECT_EQ(w->Mapmode, 0);
  const int32_t px = w->Picture1.CanvasSurface().GetPixel(30, 20);
  EXPECT_EQ(px & 0xFF, (px >> 8) & 0xFF);  // grey
  EXPECT_EQ(px & 0xFF, (px >> 16) & 0xFF);
  EXPECT_NE(w->Picture1.Image(), before);
  EXPECT_EQ(PictureWindows().size(), 1u);
}

// The internet options open from the menu on the page last chosen, and from
// the map build's SRTM folder warning on the SRTM page.
TEST_F(PictureCommands, InternetOptionsOpenOnTheirPage) {
  ASSERT_TRUE(gMainForm->mnuPreferences.Enabled());
  std::vector<int> pages;
  auto closeOnOpen = [&pages] {
    QTimer::singleShot(0, [&pages] {
      if (auto* f = static_cast<frmPreferences*>(forms::FindForm("frmPreferences"))) {
        pages.push_back(f->List1.ListIndex());
        f->Command5.Click();
      }
    });
  };
  gPrefPage = 4;
  closeOnOpen();
  gMainForm->RunCommand("mnuPreferences");
  ASSERT_TRUE(CurrentMapBuildSeams().showSrtmPreferences);
  closeOnOpen();
  CurrentMapBuildSeams().showSrtmPreferences();
  EXPECT_EQ(pages, (std::vector<int>{4, 2}));
  EXPECT_EQ(forms::FindForm("frmPreferences"), nullptr);
}

// The last legend drawn again: nothing before any legend, nothing on a 3-D
// picture; otherwise the legend of that kind, kept as the user says.
TEST_F(PictureCommands, LegendRedrawnOfTheLastKind) {
  frmPic* pic = ActivePicture();
  std::vector<std::string> asked;
  PictureFormsSeams keep = CurrentPictureFormsSeams();
  keep.askKeep = [&asked](const std::string& caption) {
    asked.push_back(caption);
    gKeepChoice = 0;
  };
  ksv::SeamGuard keepGuard(SetPictureFormsSeams, keep);
  const QImage before = pic->Picture1.Image();
  gLastLegendKind = 0;
  gMainForm->RunCommand("mnuLegend");
  EXPECT_EQ(pic->Picture1.Image(), before);
  EXPECT_TRUE(asked.empty());

  gLastLegendKind = 1;  // an elevation legend was drawn
  gColorMode = 2;
  pic->Pictype = 3;
  gMainForm->RunCommand("mnuLegend");
  EXPECT_EQ(pic->Picture1.Image(), before);
  EXPECT_TRUE(asked.empty());

  pic->Pictype = 1;
  gMainForm->RunCommand("mnuLegend");
  EXPECT_NE(pic->Picture1.Image(), before);
  EXPECT_EQ(asked, (std::vector<std::string>{"Bewaren Legenda in afbeelding?"}));
  EXPECT_EQ(gLastLegendKind, 1);
  EXPECT_EQ(gBusy, 0);
}

// A legend drawn again, kept in the picture each time, stands where it stood,
// also below another legend at its corner: one legend of each on the
// picture, its pixels as the first drawing left them.
TEST_F(PictureCommands, LegendRedrawnInPlaceLeavesOneLegend) {
  PictureFormsSeams keep = CurrentPictureFormsSeams();
  keep.askKeep = [](const std::string&) { gKeepChoice = 0; };  // kept in the picture
  ksv::SeamGuard keepGuard(SetPictureFormsSeams, keep);
  struct Restore {
    int16_t position = gStratLegend, coverage = gStratLegendCov;
    ~Restore() {
      gStratLegend = position;
      gStratLegendCov = coverage;
    }
  } restore;
  for (int16_t position : {1, 2, 3, 4}) {
    SCOPED_TRACE(position);
    frmPic* pic = ActivePicture();
    gStratLegend = position;
    gStratLegendCov = position;
    pic->Pictype = 1;
    for (int16_t kind : {1, 4}) {  // the elevation legend, then the link legend
      SCOPED_TRACE(kind);
      const size_t before = pic->LegendAreas().size();
      gLastLegendKind = kind;
      gMainForm->RunCommand("mnuLegend");
      ASSERT_EQ(pic->LegendAreas().size(), before + 1);
      const QImage once = pic->Picture1.Image();
      for (int again = 0; again < 2; ++again) {
        gMainForm->RunCommand("mnuLegend");
        EXPECT_EQ(pic->LegendAreas().size(), before + 1);
        EXPECT_EQ(pic->Picture1.Image(), once);
      }
    }
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
  }
}

// The map build's option "Grijsschaal toepassen" is offered and turns the new
// map picture grey (kept in the picture, whose drawing mode becomes grey).
TEST_F(PictureCommands, MapBuildWithGreyScaleGivesAGreyPicture) {
  const int16_t internetBefore = gSrtmInternet;
  gSrtmInternet = 2;
  gNoDataElev = 0;
  const bool landCoverBefore = gUseLandCover;
  gUseLandCover = false;
  std::vector<std::string> kept;
  PictureFormsSeams forms = CurrentPictureFormsSeams();
  forms.askKeep = [&kept](const std::string& caption) {
    kept.push_back(caption);
    gKeepChoice = 0;
  };
  ksv::SeamGuard keep(SetPictureFormsSeams, forms);
  frmMapPro& f = forms::Default<frmMapPro>();
  f.Show();
  EXPECT_TRUE(f.Check4.Enabled());
  f.Text1.SetText("-114.3");
  f.Text2.SetText("38.98");
  f.Text3.SetText("300");
  f.Text4.SetText("200");
  f.Text6.SetText("20");
  f.Combo1[0].SetListIndex(1);
  f.Text7[0].SetText(std::string(KSV_TEST_DATA) + "/srtm3");
  f.Check4.SetValue(1);
  if (const char* dir = std::getenv("KSV_SCREENSHOT_DIR")) {
    forms::DoEvents();
    f.Window()->grab().save(QString::fromStdString(std::string(dir) + "/frmMapPro_grey.png"));
  }
  f.Command5.Click();
  forms::DoEvents();
  gSrtmInternet = internetBefore;
  gUseLandCover = landCoverBefore;
  ASSERT_EQ(PictureWindows().size(), 1u);
  frmPic* w = PictureWindows()[0];
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NE(kept[0].find("grijswaarden"), std::string::npos) << kept[0];
  EXPECT_EQ(w->Mapmode, 0);
  const QImage img = w->Picture1.Image();
  int coloured = 0;
  for (int y = 0; y < img.height(); y += 3)
    for (int x = 0; x < img.width(); x += 3) {
      const QRgb p = img.pixel(x, y);
      coloured += qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
    }
  EXPECT_EQ(coloured, 0);
  gMap.adjust = 0;
}

// The highest and lowest point of the map on the active picture become the
// map cursor: over the whole picture, or only inside its selection.
TEST_F(PictureCommands, PeakAndLowestPointBecomeTheMapCursor) {
  frmPic* pic = ActivePicture();
  gElevGrid.Redim(300, 200);
  gElevGrid.Fill(100);
  gMapCorners = {5.0f, 5.6f, 5.6f, 5.0f, 52.3f, 52.3f, 52.0f, 52.0f, 0};
  gElevGrid(250, 20) = 2000;  // outside the selection below
  gElevGrid(50, 150) = 999;   // pixel (50, 49)
  gElevGrid(60, 140) = -50;   // pixel (60, 59)
  gElevGrid(200, 180) = -80;
  gMainForm->RunCommand("mnuPeak");
  EXPECT_EQ(gCursorX, 250);
  EXPECT_EQ(gCursorY, 20);
  EXPECT_EQ(gStatusText, "Vind hoogste Hoogte");
  gMainForm->RunCommand("mnuLow");
  EXPECT_EQ(gCursorX, 200);
  EXPECT_EQ(gCursorY, 180);
  pic->Shape2.Move(30, 30, 50, 40);
  pic->Shape2.SetVisible(true);
  gMainForm->RunCommand("mnuPeak");
  EXPECT_EQ(gCursorX, 50);
  EXPECT_EQ(gCursorY, 150);
  gMainForm->RunCommand("mnuLow");
  EXPECT_EQ(gCursorX, 60);
  EXPECT_EQ(gCursorY, 140);
  EXPECT_EQ(gStatusText, "Vind laagste Hoogte");
  pic->Shape2.SetVisible(false);
  // Not on a 3-D picture.
  pic->Pictype = 3;
  gMainForm->RunCommand("mnuPeak");
  EXPECT_EQ(gCursorX, 60);
}

TEST_F(PictureCommands, PropertiesOfOtherKindsOpenTheirDialogs) {
  int calibrations = 0, views = 0;
  mainwin::MainWindowSeams s = mainwin::CurrentMainWindowSeams();
  s.showCalibration = [&] { ++calibrations; };
  s.show3DParameters = [&] { ++views; };
  ksv::SeamGuard guard(mainwin::SetMainWindowSeams, s);
  frmPic* pic = ActivePicture();
  for (int16_t kind : {2, 0, 3, 4}) {
    pic->Pictype = kind;
    gMainForm->RunCommand("mnuFilePic");
  }
  EXPECT_EQ(calibrations, 2);
  EXPECT_EQ(views, 1);
  EXPECT_EQ(PictureWindows().size(), 1u);
}

TEST_F(PictureCommands, MergeAndCalibrationOpenTheirDialogs) {
  frmPic* pic = ActivePicture();
  EXPECT_TRUE(gMainForm->CommandWired("mnuEditMerge"));
  EXPECT_TRUE(static_cast<bool>(CurrentMapBuildSeams().mergePictures));
  EXPECT_TRUE(static_cast<bool>(imagery::CurrentMergeOperations().loadAdrg));
  bool mergeShown = false;
  std::string caption;
  QTimer::singleShot(0, [&] {
    if (forms::Form* f = forms::FindForm("frmMerge")) {
      mergeShown = f->Visible();
      caption = f->Caption();
      f->Unload();
    }
  });
  gMainForm->RunCommand("mnuEditMerge");
  forms::DoEvents();
  EXPECT_TRUE(mergeShown);
  EXPECT_EQ(caption, "Samenvoegen afbeeldingen over " + pic->Caption());
  // Not over a 3-D view.
  pic->Pictype = 3;
  gMainForm->RunCommand("mnuEditMerge");
  forms::DoEvents();
  EXPECT_EQ(forms::FindForm("frmMerge"), nullptr);
  // A plain image opens the calibration dialog, which does not wait.
  pic->Pictype = 0;
  gMainForm->RunCommand("mnuFilePic");
  forms::Form* custom = forms::FindForm("frmCustom");
  ASSERT_NE(custom, nullptr);
  EXPECT_TRUE(custom->Visible());
  custom->Unload();
  forms::DoEvents();
}

TEST_F(PictureCommands, HideNetworksClearsTheOverlays) {
  frmPic* pic = ActivePicture();
  pic->Label4[0].SetVisible(true);
  pic->Line1.SetVisible(true);
  gMainForm->RunCommand("mnuViewHideNet");
  EXPECT_FALSE(pic->Label4[0].Visible());
  EXPECT_FALSE(pic->Line1.Visible());
}

TEST_F(PictureCommands, CoordinateOptionsStoreTheSystemAndTheReadOutItems) {
  SetGridSystem(std::string("UTM"));
  gCursorLabel = 1 + 8 + 32;
  frmCoor* f = forms::New<frmCoor>();
  f->Load();
  EXPECT_TRUE(f->Option1[1].Value());
  EXPECT_EQ(f->Check1[1].Caption(), "UTM");
  EXPECT_EQ(f->Check1[0].Value(), 1);
  EXPECT_EQ(f->Check1[3].Value(), 1);
  EXPECT_EQ(f->Check1[2].Value(), 0);
  EXPECT_EQ(f->Frame2.Caption(), gMainForm->mnuViewStatusBar.Caption());
  if (const char* dir = std::getenv("KSV_SCREENSHOT_DIR")) {
    f->Show();
    forms::DoEvents();
    f->Window()->grab().save(QString::fromStdString(std::string(dir) + "/frmCoor.png"));
  }
  f->Option1[2].SetValue(true);
  EXPECT_EQ(f->Check1[1].Caption(), "MGRS");
  for (int i = 0; i < 5; ++i) f->Check1[i].SetValue(0);
  f->Command1_Click();
  EXPECT_EQ(gGridSystem, "MGRS");
  EXPECT_EQ(gCursorLabel, 32);
  EXPECT_EQ(GetSettingValue("Coor", ""), "MGRS");
  EXPECT_EQ(GetSettingValue("CursLabel", ""), "32");
}

TEST_F(PictureCommands, CancelledCoordinateOptionsChangeNothing) {
  SetGridSystem(std::string("QRA"));
  SaveSettingValue("Coor", "QRA");
  frmCoor* f = forms::New<frmCoor>();
  f->Load();
  f->Option1[1].SetValue(true);
  f->Command2_Click();
  EXPECT_EQ(gGridSystem, "QRA");
  EXPECT_EQ(GetSettingValue("Coor", ""), "QRA");
}

TEST_F(PictureCommands, AUserGridOpensOnTheGridFileAndApplyingRewritesTheSettings) {
  // A user grid carries the display name from its file; the dialog names the file.
  gGridSystem = "Lambert 72";
  gCursorLabel = 1 + 2 + 32;
  SaveSettingValue("Coor", "");
  SaveSettingValue("CursLabel", "");
  frmCoor* f = forms::New<frmCoor>();
  f->Load();
  EXPECT_TRUE(f->Option1[3].Value());
  EXPECT_EQ(f->Check1[1].Caption(), "GEOSYS.DAT");
  // Applying untouched stores what was shown; without a readable grid file the
  // system falls back to QRA while the setting keeps naming the file.
  f->Option1[1].SetValue(true);
  f->Option1[0].SetValue(true);
  f->Option1[3].SetValue(true);
  f->Command1_Click();
  EXPECT_EQ(GetSettingValue("Coor", ""), "GEOSYS.DAT");
  EXPECT_EQ(GetSettingValue("CursLabel", ""), "35");
  EXPECT_EQ(gCursorLabel, 35);
  EXPECT_EQ(forms::FindForm("frmCoor"), nullptr);
  SetGridSystem(std::string("QRA"));
}

TEST_F(PictureCommands, NewNetworkAnsweredNoChangesNothing) {
  const std::string before = gNetFile;
  gAnswer = vbNo;
  gMainForm->RunCommand("mnuFileNewNet");
  ASSERT_FALSE(gMessages.empty());
  EXPECT_EQ(gMessages[0].find("Wis alle netwerkgegevens in geheugen "), 0u);
  EXPECT_EQ(gMessages.size(), 1u);  // no save offer
  EXPECT_EQ(gNetFile, before);
}

namespace {
// The geometry of a picture window in the main window's client area, pixels.
QRect SubWindowRect(frmPic& w) {
  const double t = forms::Screen::TwipsPerPixelX();
  return QRect(vb::CLng(w.Left() / t), vb::CLng(w.Top() / t), vb::CLng(w.Width() / t), vb::CLng(w.Height() / t));
}
}  // namespace

TEST_F(PictureCommands, EveryNewPictureWindowOpensAtItsPicturesSizeInsideTheMainWindow) {
  gMainForm->SetWindowState(forms::vbNormal);
  gMainForm->Move(0, 0, 1000 * 15, 760 * 15);
  forms::DoEvents();
  const QRect area(QPoint(0, 0), gMainForm->Area()->size());
  ASSERT_GT(area.width(), 800);
  // A saved picture to open, 300 x 200.
  frmPic* src = ActivePicture();
  const std::string file = (gDir / "open_me.png").string();
  ASSERT_TRUE(SavePicWindow(*src, file, true).saved);
  src->Unload();
  forms::DoEvents();

  // Each way a picture window comes: what opens it, and the picture it shows.
  struct Case {
    const char* what;
    std::function<void()> open;
  };
  const std::vector<Case> cases = {
      {"map", [] {
         gElevGrid.Redim(260, 180);
         for (int r = 0; r < 180; ++r)
           for (int c = 0; c < 260; ++c) gElevGrid(c, r) = static_cast<int16_t>(5 * r + c);
         gMap.Mapmode = 2;
         gMapCorners = {5.0f, 5.4f, 5.4f, 5.0f, 52.3f, 52.3f, 52.0f, 52.0f, 0};
         gDrawObject = false;
         PressDraw();
         gMainForm->RunCommand("mnuFileNewPic");
       }},
      {"file", [&] { OpenPicWindow(file, 2, false); }},
      {"zoom", [] {
         frmPic* from = PictureWindows()[1];
         // The elevation grid window would take the focus from the picture.
         gMainForm->mnuViewGrid.SetChecked(false);
         if (forms::Form* grid = forms::FindForm("frmGrid")) grid->Unload();
         from->SetFocus();
         from->Picture1_MouseDown(1, 0, 20, 20);
         from->Picture1_MouseMove(1, 0, 120, 80);
         from->Picture1_MouseDown(2, 0, 60, 50);
       }},
      {"world map", [] { gMainForm->RunCommand("mnuViewWorld"); }},
      {"paste", [] {
         QImage img(150, 90, QImage::Format_RGB32);
         img.fill(QColor(30, 140, 60));
         QGuiApplication::clipboard()->setImage(img);
         gMainForm->RunCommand("mnuEditPasteNew");
       }},
  };
  for (const Case& c : cases) {
    const size_t before = PictureWindows().size();
    c.open();
    forms::DoEvents();
    ASSERT_EQ(PictureWindows().size(), before + 1) << c.what;
    frmPic* w = PictureWindows().back();
    ASSERT_EQ(w->WindowState(), forms::vbNormal) << c.what;
    const QRect r = SubWindowRect(*w);
    EXPECT_TRUE(area.contains(r)) << c.what << " at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    const int32_t picW = vb::CLng(w->Picture1.Width()), picH = vb::CLng(w->Picture1.Height());
    const double frameW = r.width() - w->ScaleWidth(), frameH = r.height() - w->ScaleHeight();
    if (picW + frameW <= area.width() && picH + frameH <= area.height()) {
      // The whole picture shows, without scroll bars and without a margin
      // (to the right of a picture narrower than its window's title).
      const double titleInside = forms::TitleBarWidth(w->Caption()) - frameW;
      EXPECT_EQ(w->ScaleWidth(), std::max<double>(picW, titleInside)) << c.what;
      EXPECT_EQ(w->ScaleHeight(), picH) << c.what;
      EXPECT_FALSE(w->HScroll1.Visible()) << c.what;
    } else {
      // As much as the main window holds, with scroll bars for the rest.
      EXPECT_TRUE(r.width() == area.width() || r.height() == area.height()) << c.what;
      EXPECT_TRUE(w->HScroll1.Visible() || w->VScroll1.Visible()) << c.what;
    }
    EXPECT_GE(w->ScaleWidth(), 100) << c.what;  // never a bare title bar
  }
  // The zoom and the world map fill the main window at most.
  EXPECT_EQ(PictureWindows()[3]->Caption(), gWorldMapTitle);
  const QImage shot = gMainForm->Window()->grab().toImage();
  if (const char* dir = std::getenv("KSV_SCREENSHOT_DIR"))
    shot.save(QString::fromStdString(std::string(dir) + "/mainwin_pictures.png"));
  // A window the user resizes keeps that size when its picture is drawn again.
  frmPic* map = PictureWindows()[0];
  map->Move(0, 0, 200 * 15, 150 * 15);
  map->PicSet();
  // (never narrower than its title)
  EXPECT_EQ(SubWindowRect(*map).size(), QSize(std::max(200, forms::TitleBarWidth(map->Caption())), 150));
}

TEST_F(PictureCommands, WorldMapOverAMaximisedPictureReplacesItOnScreenAndArrangingRepaints) {
  frmPic* pic = ActivePicture();
  pic->SetWindowState(forms::vbMaximized);
  forms::DoEvents();
  gMainForm->RunCommand("mnuViewWorld");
  forms::DoEvents();
  ASSERT_EQ(PictureWindows().size(), 2u);
  frmPic* world = PictureWindows()[1];
  EXPECT_EQ(gMainForm->ActiveForm(), world);
  EXPECT_EQ(world->WindowState(), forms::vbMaximized);
  // The client area paints: the world map is what shows, not the old picture.
  EXPECT_TRUE(gMainForm->Area()->updatesEnabled());
  const QImage maximised = gMainForm->Area()->grab().toImage();
  int oldPicturePixels = 0;
  for (int y = 0; y < maximised.height(); ++y)
    for (int x = 0; x < maximised.width(); ++x) oldPicturePixels += maximised.pixelColor(x, y) == QColor(236, 232, 214);
  EXPECT_EQ(oldPicturePixels, 0);
  // Arranged, both windows repaint: the world map's sea, and side by side
  // also the old picture's red block.
  const QColor sea = world->Picture1.Image().pixelColor(5, 5);
  auto shows = [](const QImage& shot, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < shot.height(); y += 2)
      for (int x = 0; x < shot.width(); x += 2) n += shot.pixelColor(x, y) == colour;
    return n > 100;
  };
  for (int arrangement : {forms::vbCascade, forms::vbTileVertical}) {
    gMainForm->Arrange(arrangement);
    forms::DoEvents();
    EXPECT_TRUE(gMainForm->Area()->updatesEnabled()) << arrangement;
    const QImage shot = gMainForm->Area()->grab().toImage();
    EXPECT_TRUE(shows(shot, sea)) << arrangement;
    if (arrangement == forms::vbTileVertical) {
      EXPECT_TRUE(shows(shot, QColor(200, 0, 0)));
    }
    if (const char* dir = std::getenv("KSV_SCREENSHOT_DIR"))
      shot.save(QString::fromStdString(std::string(dir) + "/mainwin_arranged" + std::to_string(arrangement) + ".png"));
  }
}

// --- Pictures turned and fitted, the height search, full screen ----------------

namespace {
// The map in memory over the active picture's area for one test.
class MapUnderPicture {
 public:
  MapUnderPicture() {
    grid_.swap(gElevGrid);
    corners_ = gMapCorners;
    gElevGrid.Redim(7, 4, 10);  // 5..5.6 E, 52.0..52.3 N, a tenth of a degree apart
    gMapCorners = MapCorners{5.0f, 5.6f, 5.6f, 5.0f, 52.3f, 52.3f, 52.0f, 52.0f, 0};
  }
  ~MapUnderPicture() {
    gElevGrid.swap(grid_);
    gMapCorners = corners_;
  }

 private:
  ElevGrid grid_;
  MapCorners corners_;
};
}  // namespace

TEST_F(PictureCommands, HeightSearchMovesTheCursorOrSaysNothingWasFound) {
  MapUnderPicture map;
  gElevGrid(4, 1) = 800;
  gElevGrid(2, 3) = -3;
  frmPic* pic = ActivePicture();
  gMainForm->RunCommand("mnuPeak");
  EXPECT_NEAR(gCursorLon, 5.4f, 1e-4);
  EXPECT_NEAR(gCursorLat, 52.1f, 1e-4);
  gMainForm->RunCommand("mnuLow");
  EXPECT_NEAR(gCursorLon, 5.2f, 1e-4);
  EXPECT_NEAR(gCursorLat, 52.3f, 1e-4);
  EXPECT_TRUE(gMessages.empty());
  // A picture elsewhere: said, and the cursor stays.
  pic->SetGeo({1, {15.0f, 15.6f, 15.6f, 15.0f}, {52.3f, 52.3f, 52.0f, 52.0f}});
  gMainForm->RunCommand("mnuPeak");
  ASSERT_EQ(gMessages.size(), 1u);
  EXPECT_EQ(gMessages[0], render::NoExtremeFoundText());
  EXPECT_NEAR(gCursorLon, 5.2f, 1e-4);
  EXPECT_NEAR(gCursorLat, 52.3f, 1e-4);
}

TEST_F(PictureCommands, MapFittedToTheSelectionOrTheUnits) {
  frmPic* pic = ActivePicture();
  pic->Shape2.Move(10, 20, 100, 50);
  pic->Shape2.SetVisible(true);
  std::string cols, rows, km;
  auto readAndClose = [&] {
    QTimer::singleShot(0, [&] {
      frmMapPro& f = forms::Default<frmMapPro>();
      cols = f.Text3.Text();
      rows = f.Text4.Text();
      km = f.Text6.Text();
      f.Unload();
    });
  };
  readAndClose();
  gMainForm->RunCommand("mnuFixmap");
  EXPECT_EQ(cols, "100");
  EXPECT_EQ(rows, "50");
  // Two units one degree apart on a meridian.
  const UnitRecord a = gUnits(1), b = gUnits(2);
  for (int16_t u = 1; u <= gUnits.UBound(); ++u) gUnits(u).flags &= ~kUnitEnabled;
  gUnits(1).lon = gUnits(2).lon = 5;
  gUnits(1).lat = 52;
  gUnits(2).lat = 53;
  gUnits(1).flags |= kUnitEnabled;
  gUnits(2).flags |= kUnitEnabled;
  readAndClose();
  gMainForm->RunCommand("mnuFitMapUnits");
  EXPECT_EQ(km, "122.24");
  gUnits(1) = a;
  gUnits(2) = b;
}

// "Kaart aanpassen aan stations" over units across 180 or Greenwich: the
// map properties dialog proposes the small map over them, centred within
// -180 .. 180, however their longitudes are written (a map of 600 x 400).
TEST_F(PictureCommands, MapFittedToUnitsAcross180OrGreenwichIsTheSmallOne) {
  struct Case {
    float lons[3];
    double centre;
  };
  const Case cases[] = {
      {{179.95f, -179.8f, -179.0f}, -179.525},
      {{179.95f, 180.2f, 181.0f}, -179.525},
      {{359.95f, 0.2f, 1.0f}, 0.475},
      {{-0.05f, 0.2f, 1.0f}, 0.475},
  };
  ASSERT_GE(gUnits.UBound(), 3);
  const std::vector<UnitRecord> saved = gUnits.data();
  ElevGrid grid;
  grid.Redim(601, 401);
  grid.swap(gElevGrid);
  for (int16_t u = 1; u <= gUnits.UBound(); ++u) gUnits(u).flags &= ~kUnitEnabled;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lons[0] << " " << c.lons[1] << " " << c.lons[2]);
    for (int16_t u = 1; u <= 3; ++u) {
      gUnits(u).lon = c.lons[u - 1];
      gUnits(u).lat = 45.5f;
      gUnits(u).flags |= kUnitEnabled;
    }
    std::string lon, km;
    QTimer::singleShot(0, [&] {
      frmMapPro& f = forms::Default<frmMapPro>();
      lon = f.Text1.Text();
      km = f.Text6.Text();
      f.Unload();
    });
    gMainForm->RunCommand("mnuFitMapUnits");
    EXPECT_NEAR(std::atof(lon.c_str()), c.centre, 1e-3) << lon;
    EXPECT_EQ(km, "59.97");
  }
  gUnits.data() = saved;
  grid.swap(gElevGrid);
}

TEST_F(PictureCommands, ReprojectingHalfTheWorldIsSaidAndMakesNoWindow) {
  frmPic* pic = ActivePicture();
  pic->SetGeo({2, {-120, 120, 120, -120}, {60, 60, 10, 10}});
  gMainForm->RunCommand("mnuProject");
  ASSERT_EQ(gMessages.size(), 1u);
  EXPECT_EQ(PictureWindows().size(), 1u);
  pic->SetGeo({2, {5.0f, 5.6f, 5.6f, 5.0f}, {52.3f, 52.3f, 52.0f, 52.0f}});
  gMainForm->RunCommand("mnuOrtho");
  ASSERT_EQ(PictureWindows().size(), 2u);
  EXPECT_EQ(PictureWindows()[1]->Source, "utrecht.map (Ortho aangepast)");
}

TEST_F(PictureCommands, RotateAndFullScreenOpenTheirWindows) {
  ActivePicture();
  bool rotateShown = false;
  QTimer::singleShot(0, [&] {
    if (forms::Form* f = forms::FindForm("frmRotate")) {
      rotateShown = f->Visible();
      f->Unload();
    }
  });
  gMainForm->RunCommand("mnuRot");
  EXPECT_TRUE(rotateShown);
  EXPECT_EQ(PictureWindows().size(), 1u);
  gMainForm->RunCommand("mnuViewFull");
  forms::Form* full = forms::FindForm("frmFull");
  ASSERT_NE(full, nullptr);
  full->Unload();
  forms::DoEvents();
  for (const char* key : {"mnuCorners", "mnuRot", "mnuFitpic", "mnuProject", "mnuOrtho", "mnuFixmap", "mnuFitMapUnits", "mnuPeak",
                          "mnuLow", "mnuViewFull", "mnuFilePrint"})
    EXPECT_TRUE(gMainForm->CommandWired(key)) << key;
}

TEST_F(PictureCommands, CornerCoordinatesAreDrawnAndOffered) {
  frmPic* pic = ActivePicture();
  std::string asked;
  PictureFormsSeams s = CurrentPictureFormsSeams();
  s.askKeep = [&](const std::string& caption) {
    asked = caption;
    gKeepChoice = 0;  // kept in the picture
  };
  ksv::SeamGuard guard(SetPictureFormsSeams, s);
  gMainForm->RunCommand("mnuCorners");
  EXPECT_NE(asked.find("Hoekcoördinaten"), std::string::npos) << asked;
  EXPECT_EQ(gBusy, 0);
  bool banded = false;
  for (int x = 0; x < 60 && !banded; ++x) banded = pic->Picture1.CanvasSurface().GetPixel(x, 1) == forms::RGB(200, 255, 220);
  EXPECT_TRUE(banded);
  if (const char* out = std::getenv("KSV_SCREENSHOT_DIR"))
    pic->Window()->grab().save(QString::fromStdString(std::string(out) + "/corners_window.png"));
  // A picture without a geo-reference gets nothing.
  pic->Pictype = 0;
  asked.clear();
  gMainForm->RunCommand("mnuCorners");
  EXPECT_TRUE(asked.empty());
}
