// The internet options window driven offscreen: the pages and their frames,
// the mirror boxes from the program folder's mirror file, the proxy boxes,
// the folder search, "OK" storing (or refusing a host without a port) and
// "Annuleren" storing nothing.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/forms/dialogs.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/windowplace.h"
#include "core/ui.h"
#include "forms/constants.h"
#include "forms/formcheck.h"
#include "forms/forms.h"
#include "mainwin/forms/frmPreferences.h"
#include "platform/appdirs.h"
#include "platform/seams.h"
#include "qt_app.h"
#include "temp_dir.h"

namespace {

// Each test gets a fresh temporary folder that serves as program folder, settings file and
// registry file. Message boxes and folder dialogs are answered by recorders, and the globals the
// window reads are set to known values, so each expectation can be traced back to one of them.
class Preferences : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("KSV_REGISTRY", dir_.file("registry.ini").c_str(), 1);
    appdirs::SetProgramFolder(dir_.path());
    gSettingsPath = dir_.file("ksv.ini");
    // The seeded line gives the settings file known bytes, so comparing SettingsFile() before and
    // after shows whether anything was written.
    std::ofstream(gSettingsPath, std::ios::binary) << "First\tline";
    // The upper-case "SRTM" line is not offered: TheSrtmPageShowsItsMirrors finds only the two
    // lower-case srtm lines plus "Ander". The quoted name keeps its comma, as "Spiegel B, Europa".
    dir_.write("internet.dat",
               "srtm,Spiegel A,http://a.example/srtm3/\n"
               "srtm,\"Spiegel B, Europa\",ftp://b.example/srtm/\n"
               "SRTM,Niet,http://upper.example/\n"
               "land,Land A,http://land.example/Landcover/\n");
    UiSeams ui;
    // Every box is answered with 1, and its text is kept in order, so a test can count the boxes
    // and read their wording.
    ui.msgBox = [this](const std::string& text, int, const std::string&) {
      messages_.push_back(text);
      return 1;
    };
    // The guard is kept in an optional so that TearDown can drop it at a chosen point, after the
    // window has been unloaded and pending events have run.
    ui_.emplace(SetUiSeams, ui);
    commondlg::DialogSeams d;
    // Each request is recorded and answered with folder_ as it stands at the moment of the call,
    // so a test sets folder_ before it clicks the search button.
    d.answer = [this](const commondlg::Request& r) -> std::optional<commondlg::Answer> {
      requests_.push_back(r);
      commondlg::Answer a;
      a.path = folder_;
      return a;
    };
    dialogs_.emplace(commondlg::SetDialogSeams, d);
    // Page 0 is the proxy page, so by default the window opens with Frame1 shown.
    gPrefPage = 0;
    // The stored name splits at its colon into the host box ("proxy.example") and the port box
    // ("3128"). Flag 1 ticks only the passive FTP box Check8.
    gProxyName = "proxy.example:3128";
    gProxyFlag = 1;
    gUserAgent = "Agent/1";
    gWwwSite1 = true;
    gWwwSite2 = false;
    gWwwStart = false;
    // Mode 1 selects Option1[1] on the SRTM page, and the internet path equals mirror B's
    // location, so Combo1[0] opens on index 1.
    gSrtmInternet = 1;
    gSrtmLocalPath = "/srtm";
    gSrtmInternetPath = "ftp://b.example/srtm/";
    // The land location "/mijn/landcover" matches no land mirror, so that page opens on "Ander"
    // with its box editable.
    gLcvInternet = 0;
    gLcvLocalPath = "";
    gLcvInternetPath = "/mijn/landcover";
    // Save mode 2 shows as Option1[2] on the OpenStreetMap page, page 4.
    gOpenStreetMapSave = 2;
    gOpenStreetMapPath = "/osm";
    // An empty gMapLink2 leaves page 7 without a text, which is what the tests use for a page that
    // shows no frame.
    gMapLink2 = "";
    gMapLink4 = "http://tiles.example/";
  }
  // The forms still shown are checked first, while the test's window may still be up. The window
  // is unloaded only if a test left it open, and pending events run before the seams are dropped.
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
    if (forms::FindForm("frmPreferences")) forms::Default<frmPreferences>().Unload();
    forms::DoEvents();
    dialogs_.reset();
    ui_.reset();
    // These globals point into the temporary folder or were set by SetUp, so they are cleared
    // before the next test.
    gMapLink4.clear();
    gSettingsPath.clear();
    appdirs::SetProgramFolder("");
    ::unsetenv("KSV_REGISTRY");
  }
  // IsOpen finds the window by its name, which is how a test sees that OK or Cancel closed it.
  static frmPreferences& Open() { return forms::Default<frmPreferences>(); }
  static bool IsOpen() { return forms::FindForm("frmPreferences") != nullptr; }
  // A frame whose page is not current has a negative Left, so shown frames are told by their
  // position; Frame3 is tested with Visible() instead.
  static bool Shown(const forms::Frame& f) { return f.Left() >= 0; }
  // The image is saved only when KSV_SCREENSHOTS names a folder, with the file name appended after
  // a "/". The layout and grab checks run either way.
  static void Shot(frmPreferences& f, const std::string& name) {
    f.Show();
    EXPECT_TRUE(formcheck::LooksRight(f)) << name;
    const QImage img = f.Window()->grab().toImage();
    EXPECT_FALSE(img.isNull());
    if (const char* folder = std::getenv("KSV_SCREENSHOTS"))
      img.save(QString::fromStdString(std::string(folder) + "/" + name));
  }
  // These are the raw bytes of ksv.ini in the temporary folder, compared before and after a click
  // to prove nothing was stored.
  std::string SettingsFile() const { return dir_.read("ksv.ini"); }

  TempDir dir_;
  // messages_ holds the texts of the message boxes in the order they came; requests_ holds the
  // folder dialog requests.
  std::vector<std::string> messages_;
  std::vector<commondlg::Request> requests_;
  // folder_ is the path the folder dialog answers with; it starts empty.
  std::string folder_;
  std::optional<ksv::SeamGuard<UiSeams>> ui_;
  std::optional<ksv::SeamGuard<commondlg::DialogSeams>> dialogs_;
};

TEST_F(Preferences, OpensOnTheProxyPageWithTheStoredConnection) {
  frmPreferences& f = Open();
  EXPECT_EQ(f.Caption(), "Internet opties");
  // The list has nine pages; page 7's text is empty because of gMapLink2, and page 8's comes from
  // gMapLink4.
  ASSERT_EQ(f.List1.ListCount(), 9);
  EXPECT_EQ(f.List1.List(3), "Stoffering");
  EXPECT_EQ(f.List1.List(7), "");  // no host for it
  EXPECT_EQ(f.List1.List(8), "Google Map");
  EXPECT_EQ(f.List1.ListIndex(), 0);
  EXPECT_TRUE(Shown(f.Frame1));
  EXPECT_FALSE(Shown(f.Frame2));
  EXPECT_FALSE(Shown(f.Frame4));
  // Check3 is ticked because the stored proxy name is not empty; unticking it below disables both
  // the host and the port box.
  EXPECT_EQ(f.Check3.Value(), forms::vbChecked);
  EXPECT_EQ(f.Text7.Text(), "proxy.example");
  EXPECT_EQ(f.Text8.Text(), "3128");
  EXPECT_TRUE(f.Text7.Enabled());
  EXPECT_EQ(f.Check8.Value(), forms::vbChecked);  // passive FTP
  EXPECT_EQ(f.Check1.Value(), forms::vbUnchecked);
  EXPECT_EQ(f.Text2.Text(), "Agent/1");
  Shot(f, "preferences_proxy.png");
  f.Check3.SetValue(forms::vbUnchecked);
  EXPECT_FALSE(f.Text7.Enabled());
  EXPECT_FALSE(f.Text8.Enabled());
}

// Page 2 fills Frame4 with the SRTM mode, folder and mirrors. Combo1[0] belongs to SRTM and
// Combo1[1] to land, and only the current page's box is visible.
TEST_F(Preferences, TheSrtmPageShowsItsMirrors) {
  gPrefPage = 2;
  frmPreferences& f = Open();
  EXPECT_TRUE(Shown(f.Frame4));
  EXPECT_FALSE(Shown(f.Frame1));
  EXPECT_EQ(f.Frame4.Caption(), "SRTM");
  EXPECT_TRUE(f.Option1[1].Value());
  EXPECT_EQ(f.Text1.Text(), "/srtm");
  EXPECT_TRUE(f.Frame3.Visible());
  EXPECT_TRUE(f.Combo1[0].Visible());
  EXPECT_FALSE(f.Combo1[1].Visible());
  ASSERT_EQ(f.Combo1[0].ListCount(), 3);  // two mirrors and "Ander"
  EXPECT_EQ(f.Combo1[0].List(1), "Spiegel B, Europa");
  EXPECT_EQ(f.Combo1[0].List(2), "Ander");
  EXPECT_EQ(f.Combo1[0].ListIndex(), 1);  // the stored location is that mirror's
  EXPECT_EQ(f.Text3[0].Text(), "ftp://b.example/srtm/");
  // A chosen mirror fixes the location, so the box is read-only until "Ander" is picked.
  EXPECT_FALSE(f.Text3[0].Enabled());
  Shot(f, "preferences_srtm.png");
  // "Ander" lets the location be typed.
  f.Combo1[0].SetListIndex(2);
  EXPECT_TRUE(f.Text3[0].Enabled());
  // The surrounding blanks are trimmed in what Preferences() reports, and picking index 0 replaces
  // the location with mirror A's.
  f.Text3[0].SetText("  http://eigen.example/srtm/ ");
  EXPECT_EQ(f.Preferences().srtmLocation, "http://eigen.example/srtm/");
  f.Combo1[0].SetListIndex(0);
  EXPECT_EQ(f.Preferences().srtmLocation, "http://a.example/srtm3/");
}

TEST_F(Preferences, ALocationOfNoMirrorKeepsOtherAndShowsIt) {
  gPrefPage = 3;
  frmPreferences& f = Open();
  EXPECT_EQ(f.Frame4.Caption(), "Stoffering");
  EXPECT_TRUE(f.Combo1[1].Visible());
  EXPECT_FALSE(f.Combo1[0].Visible());
  // The single land mirror sits at index 0, so "Ander" is index 1.
  EXPECT_EQ(f.Combo1[1].ListIndex(), 1);  // "Ander"
  EXPECT_EQ(f.Text3[1].Text(), "/mijn/landcover");
  EXPECT_TRUE(f.Text3[1].Enabled());
}

// Option1 and Text1 are shared by the pages, but each page keeps its own mode and folder: edits on
// page 4 survive a visit to page 2 and come back with page 4.
TEST_F(Preferences, PagesKeepTheirOwnModeAndFolder) {
  frmPreferences& f = Open();
  f.List1.SetListIndex(4);
  // Choosing a page in the list sets gPrefPage at once, not only on OK.
  EXPECT_EQ(gPrefPage, 4);
  EXPECT_EQ(f.Frame4.Caption(), "OpenStreetMap");
  EXPECT_FALSE(f.Frame3.Visible());
  EXPECT_TRUE(f.Option1[2].Value());
  EXPECT_EQ(f.Text1.Text(), "/osm");
  f.Option1[0].SetValue(true);
  f.Text1.SetText("/tegels");
  f.List1.SetListIndex(2);
  EXPECT_TRUE(f.Option1[1].Value());
  EXPECT_EQ(f.Text1.Text(), "/srtm");
  f.List1.SetListIndex(4);
  EXPECT_TRUE(f.Option1[0].Value());
  EXPECT_EQ(f.Text1.Text(), "/tegels");
  // A page without a text shows no frame at all.
  f.List1.SetListIndex(7);
  EXPECT_FALSE(Shown(f.Frame1));
  EXPECT_FALSE(Shown(f.Frame2));
  EXPECT_FALSE(Shown(f.Frame4));
  // Page 1 is the update page in Frame2; Check6 is unticked because gWwwSite2 is false.
  f.List1.SetListIndex(1);
  EXPECT_TRUE(Shown(f.Frame2));
  EXPECT_EQ(f.Check5.Caption(), "Controleer op www.kestavo.net");
  EXPECT_EQ(f.Check6.Value(), forms::vbUnchecked);
  Shot(f, "preferences_update.png");
}

TEST_F(Preferences, SearchFillsTheFolderBox) {
  // Page 5 is NationalMap and maps to sources[3]; the sources index is the page minus two.
  gPrefPage = 5;
  frmPreferences& f = Open();
  // folder_ is set after the window opens, since the dialog answer is read only at the click.
  folder_ = dir_.path();
  f.Command1_Click();
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].title, "Geef pad naar directory NationalMap");
  EXPECT_EQ(f.Text1.Text(), dir_.path());
  EXPECT_EQ(f.Preferences().sources[3].folder, dir_.path());
}

TEST_F(Preferences, OkStoresTheEdits) {
  frmPreferences& f = Open();
  f.Text7.SetText("cache.example");
  f.Text8.SetText("8080");
  // With Check1 ticked and passive FTP unticked, the stored flag becomes 2.
  f.Check1.SetValue(forms::vbChecked);
  f.Check8.SetValue(forms::vbUnchecked);
  f.List1.SetListIndex(1);
  f.Check4.SetValue(forms::vbChecked);
  f.List1.SetListIndex(4);
  // On page 4 this makes gOpenStreetMapSave 1, stored with a leading blank as " 1"; a true flag is
  // stored as "True".
  f.Option1[1].SetValue(true);
  f.Command3_Click();
  EXPECT_FALSE(IsOpen());
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(gProxyName, "cache.example:8080");
  EXPECT_EQ(gProxyFlag, 2);
  EXPECT_TRUE(gWwwStart);
  EXPECT_EQ(gOpenStreetMapSave, 1);
  // gPrefPage keeps the page that was shown when OK was clicked.
  EXPECT_EQ(gPrefPage, 4);
  EXPECT_EQ(GetSettingValue("Proxyname", ""), "cache.example:8080");
  EXPECT_EQ(GetSettingValue("OpenStreetMapSave", ""), " 1");
  EXPECT_EQ(GetSettingValue("WWWstart", ""), "True");
}

TEST_F(Preferences, AHostWithoutAPortIsRefusedOnTheProxyPage) {
  gProxyName = "host";  // stored without a port: both boxes open empty
  gPrefPage = 2;
  // The window opens on page 2, but the refusal below moves the list back to page 0 and shows
  // Frame1, so the proxy boxes are in view.
  frmPreferences& f = Open();
  EXPECT_EQ(f.Check3.Value(), forms::vbChecked);
  EXPECT_EQ(f.Text7.Text(), "");
  f.Text7.SetText("proxy.example");
  const std::string before = SettingsFile();
  f.Command3_Click();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "Geef ook de poort van de proxy");
  EXPECT_TRUE(IsOpen());
  EXPECT_EQ(f.List1.ListIndex(), 0);
  EXPECT_TRUE(Shown(f.Frame1));
  EXPECT_EQ(gProxyName, "host");
  // The refusal stores nothing: the global keeps "host" and the file keeps its bytes.
  EXPECT_EQ(SettingsFile(), before);
  // With the proxy switched off it stores no proxy at all.
  f.Check3.SetValue(forms::vbUnchecked);
  f.Command3_Click();
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(gProxyName, "");
}

TEST_F(Preferences, CancelStoresNothing) {
  gPrefPage = 2;
  frmPreferences& f = Open();
  f.Option1[2].SetValue(true);
  // Switching to page 0 already set gPrefPage, and Cancel does not put back the 2 the window
  // opened with.
  f.List1.SetListIndex(0);
  f.Text8.SetText("9999");
  const std::string before = SettingsFile();
  f.Command5_Click();
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(gSrtmInternet, 1);
  EXPECT_EQ(gProxyName, "proxy.example:3128");
  EXPECT_EQ(SettingsFile(), before);
  EXPECT_EQ(gPrefPage, 0);  // the page last shown stays
}

TEST_F(Preferences, WithoutTheMirrorFileOnlyOtherIsOffered) {
  std::remove(dir_.file("internet.dat").c_str());
  gPrefPage = 2;
  frmPreferences& f = Open();
  // Without the file, only "Ander" is offered, so the stored location stays in an editable box.
  ASSERT_EQ(f.Combo1[0].ListCount(), 1);
  EXPECT_EQ(f.Combo1[0].List(0), "Ander");
  EXPECT_TRUE(f.Text3[0].Enabled());
  EXPECT_EQ(f.Text3[0].Text(), "ftp://b.example/srtm/");
}

// A mirror file with a line longer than the reader takes: the mirrors before
// it are offered and a message names the file and the line.
TEST_F(Preferences, AMirrorFileLineTooLongIsNamed) {
  dir_.write("internet.dat", "srtm,Een,ftp://a.example/srtm/\r\n" + std::string(kMaxTextLineBytes + 1, 's'));
  gPrefPage = 2;
  frmPreferences& f = Open();
  // The count is the one mirror read before the long line, plus "Ander".
  ASSERT_EQ(f.Combo1[0].ListCount(), 2);
  EXPECT_EQ(f.Combo1[0].List(0), "Een");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], LineTooLongText(JoinPath(appdirs::ProgramFolder(), "internet.dat"), 2, kMaxTextLineBytes));
}

}  // namespace

namespace {
// A main window with a menu bar and a toolbar, as the program's.
class MainStub : public forms::MDIForm {
 public:
  // The menu bar and the top-aligned Picture1 push the child area down; ChildAreaTop below is
  // checked against that.
  MainStub() : MDIForm("frmMain") {
    SetCaption("Kestavo");
    Picture1.SetAlign(forms::vbAlignTop);
    Picture1.SetHeight(450);
  }
  forms::Menu mnuFile{*this, "mnuFile", "&Bestand"};
  forms::Menu mnuOpen{mnuFile, "mnuOpen", "&Openen"};
  forms::PictureBox Picture1{*this, "Picture1"};
};
}  // namespace

TEST_F(Preferences, OpensOnTheScreenOverTheMapsWithTheMainWindowInItsDefaultPlace) {
  auto* main = forms::New<MainStub>();
  // The main window's place on a first start (1000, 1000, 6500 x 6500 twips):
  // narrower than the options, which centred over it stood off the screen.
  main->Move(1000, 1000, 6500, 6500);
  main->Show();
  forms::DoEvents();
  frmPreferences& f = Open();
  // The window is shown modeless with the stub as owner, so it is placed from the stub's child
  // area.
  f.Show(forms::vbModeless, main);
  forms::DoEvents();
  EXPECT_GE(f.Left(), 0);
  EXPECT_GE(f.Top(), main->ChildAreaTop());  // clear of the menu bar and toolbar
  if (main->ChildAreaLeft() + windowplace::kFirstInset + f.Width() <= forms::Screen::Width()) {
    EXPECT_EQ(f.Left(), main->ChildAreaLeft() + windowplace::kFirstInset);
  } else {
    // Wider than the room right of the maps: as far right as the screen lets it.
    EXPECT_EQ(f.Left(), std::max(0.0, forms::Screen::Width() - f.Width()));
  }
  // On the screen as the window system has it, the list of pages included.
  const QRect frame = f.Window()->window()->frameGeometry();
  EXPECT_GE(frame.left(), 0);
  // The page list's own left edge is checked as well, in screen coordinates.
  EXPECT_GE(f.List1.Widget()->mapToGlobal(QPoint(0, 0)).x(), 0);
  f.Unload();
  forms::DoEvents();
  main->Unload();
  forms::DoEvents();
}
