// The radio link window's edit menu over a small made-up map: the copy to
// the clipboard, and the export from the export dialog through the save
// dialog to the written file and the program started on it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>
#include <QWindow>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "../coreforms/qt_app.h"
#include "core/calcbind.h"
#include "core/forms/dialogs.h"
#include "core/globals.h"
#include "core/settings.h"
#include "core/task.h"
#include "forms/clipboard.h"
#include "forms/constants.h"
#include "forms/form.h"
#include "forms/formcheck.h"
#include "link/details.h"
#include "link/exporttarget.h"
#include "link_fixture.h"
#include "linkforms/frmExport.h"
#include "linkforms/frmLink.h"
#include "network/model.h"
#include "platform/appdirs.h"
#include "platform/process.h"
#include "platform/seams.h"
#include "terrain/grid.h"
#include "terrain/profile.h"

namespace fs = std::filesystem;

namespace {

// Records one program start, with the program's path and the argument list it was given.
struct Started {
  std::string program;
  std::vector<std::string> args;
};

// The fixture sets up a small map with three named units and a link between units 1 and 2. Program
// starts and file dialogs are routed to lambdas that record them, and any global the tests change
// is restored in TearDown.
class LinkEditMenu : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    // The environment variable is set only when it is missing, so a library named outside the test
    // still wins. The binding is then reset, so the next calculation loads whatever the variable
    // names.
    if (std::getenv("KSV_CALC_LIB") == nullptr) ::setenv("KSV_CALC_LIB", KSV_BIN_DIR "/libksvcalc32.so", 1);
    ksvcalc::ResetCalcBinding();
    savedSettings_ = gSettingsPath;
    savedCovFile_ = gCovFile;
    savedLimit_ = gProfileLimit;
    savedCwd_ = fs::current_path();
    gSettingsPath = dir + "ksv.ini";
    gCovFile.clear();
    gProfileLimit = 0;
    // A hill between two units on a 10 km square.
    SetMap(5.0f, 5.15f, 52.0f, 52.09f, 61, 61, 10);
    for (int x = 0; x <= 60; ++x)
      for (int y = 0; y <= 60; ++y) gElevGrid(x, y) = static_cast<int16_t>(x > 25 && x < 35 ? 60 : 5);
    // The names are what the exported text is later searched for ("Unit 1").
    for (int u = 1; u <= 3; ++u) {
      gUnits(u).flags = 1;
      gUnits(u).name = "Unit " + std::to_string(u);
    }
    PlaceUnit(1, 5.02, 52.045, 5);
    PlaceUnit(2, 5.13, 52.045, 5);
    PlaceUnit(3, 5.07, 52.02, 5);
    TwoMetreLink();

    proc::ProcessSeams p;
    // Every program start ends up here: the lambda records the program and its arguments and
    // reports success, so nothing is actually launched.
    p.start = [this](const std::string& program, const std::vector<std::string>& args) {
      started.push_back({program, args});
      return true;
    };
    processGuard_.emplace(proc::SetProcessSeams, p);
    commondlg::DialogSeams d;
    // Every file dialog is recorded. While chosenPath is unset the answer is empty, which the
    // export treats as a cancelled save dialog.
    d.answer = [this](const commondlg::Request& r) -> std::optional<commondlg::Answer> {
      requests.push_back(r);
      if (!chosenPath) return std::nullopt;
      commondlg::Answer a;
      a.path = *chosenPath;
      return a;
    };
    dialogGuard_.emplace(commondlg::SetDialogSeams, d);
  }
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
    if (forms::FindForm("frmExport")) forms::Default<frmExport>().Unload();
    if (forms::FindForm("frmLink")) forms::Default<frmLink>().Unload();
    forms::DoEvents();
    // The guards are dropped before the globals are restored, in the reverse order of SetUp.
    dialogGuard_.reset();
    processGuard_.reset();
    fs::current_path(savedCwd_);
    gSettingsPath = savedSettings_;
    gCovFile = savedCovFile_;
    gProfileLimit = savedLimit_;
    LinkTest::TearDown();
  }

  // Runs the export command; the export dialog gets the destination option
  // (0 .. 2) and "OK", or Escape with -1.
  void Export(frmLink& f, int option) {
    bool answered = false;
    // The timer fires inside the modal loop that menu1_Click(3) runs. If the export dialog is not
    // visible by then nothing is answered, and the check on answered fails.
    QTimer::singleShot(0, [&answered, option] {
      auto* e = static_cast<frmExport*>(forms::FindForm("frmExport"));
      if (!e || !e->Visible()) return;
      answered = true;
      if (option < 0) {
        // Escape is sent to the dialog's window, so the form handles it ahead of its focused
        // control.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(e->Window(), &press);
        return;
      }
      e->Option1[option].SetValue(true);
      e->Command1.SetValue(true);
    });
    f.menu1_Click(3);
    EXPECT_TRUE(answered);
  }
  static std::string FileText(const std::string& path) {
    // Reads the whole file as bytes; a file that cannot be opened gives an empty string, which the
    // tests rely on when they check that something was written.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::vector<Started> started;
  std::vector<commondlg::Request> requests;
  // When this is unset the save dialog counts as cancelled; when set, it is the path the dialog
  // answers with.
  std::optional<std::string> chosenPath;

 private:
  std::optional<ksv::SeamGuard<proc::ProcessSeams>> processGuard_;
  std::optional<ksv::SeamGuard<commondlg::DialogSeams>> dialogGuard_;
  std::string savedSettings_, savedCovFile_;
  int16_t savedLimit_ = 0;
  fs::path savedCwd_;
};

}  // namespace

// The menu captions and shortcut are checked. Pictures of the open menu and of the window are
// saved only when KSV_SCREENSHOT_DIR is set.
TEST_F(LinkEditMenu, TheMenuHasCopyAndExport) {
  frmLink& f = forms::Default<frmLink>();
  EXPECT_EQ(f.menu1[1].Caption(), "&Kopi\xC3\xABren");
  EXPECT_EQ(f.menu1[2].Caption(), "-");
  EXPECT_EQ(f.menu1[3].Caption(), "&Exporteer naar...");
  EXPECT_EQ(f.menu1[3].Shortcut(), "Ctrl+F9");
  if (const char* out = std::getenv("KSV_SCREENSHOT_DIR")) {
    f.Show();
    QMenu* m = f.menu[1].DropDown();
    ASSERT_NE(m, nullptr);
    m->popup(QPoint(0, 0));
    forms::DoEvents();
    EXPECT_TRUE(m->grab().save(QString::fromStdString(std::string(out) + "/link_edit_menu.png")));
    m->hide();
    EXPECT_TRUE(f.Window()->grab().save(QString::fromStdString(std::string(out) + "/link_window.png")));
  }
}

// The export dialog opens with the focus on the remembered destination, so
// that Down, as the window system delivers it, chooses the next after it
// (round to "KSpath" after "Google Earth") and remembers that. Before, the
// focus stood on the first choice and Down chose "Notepad".
TEST_F(LinkEditMenu, TheExportDialogOpensOnTheRememberedDestination) {
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  forms::DoEvents();
  SaveSettingValue("pflExport", "2");
  std::string focused;
  std::vector<bool> chosen;
  std::string remembered;
  // Runs once the modal dialog is shown. It records which destination has the focus, then posts
  // Down press and release to the native window so that they arrive through normal event delivery.
  // On the next pass it reads the options and the stored setting, and closes the dialog with
  // Escape.
  QTimer::singleShot(0, [&] {
    auto* e = static_cast<frmExport*>(forms::FindForm("frmExport"));
    if (!e || !e->Visible()) return;
    QWidget* fw = e->Window()->focusWidget();
    for (int i = 0; i < 3; ++i)
      if (fw == e->Option1[i].Widget()) focused = e->Option1[i].Caption();
    QWindow* w = e->Window()->windowHandle();
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier));
    QTimer::singleShot(0, [&, e] {
      for (int i = 0; i < 3; ++i) chosen.push_back(e->Option1[i].Value());
      remembered = GetSettingValue("pflExport", "");
      QCoreApplication::postEvent(e->Window()->windowHandle(),
                                  new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b"));
    });
  });
  f.menu1_Click(3);
  EXPECT_EQ(focused, "Google Earth");
  // Down moved from the third destination to the first, and the setting already holds "0" even
  // though the dialog was then left with Escape.
  EXPECT_EQ(chosen, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(remembered, "0");
}

// The copy puts both the bitmap and the four detail lines joined by CRLF on the clipboard,
// replacing the earlier "old" text.
TEST_F(LinkEditMenu, CopyPutsThePictureAndTheFourDetailLinesOnTheClipboard) {
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  ASSERT_FALSE(gLinkLines[0].empty());
  forms::Clipboard::SetText("old");
  const int scaleMode = f.Picture1.ScaleMode();
  f.menu1_Click(1);
  const QImage shown = f.Picture1.Image();
  const QImage copied = forms::Clipboard::GetData();
  ASSERT_FALSE(copied.isNull());
  EXPECT_EQ(copied.size(), shown.size());
  EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), shown.convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(forms::Clipboard::GetText(),
            gLinkLines[0] + "\r\n" + gLinkLines[1] + "\r\n" + gLinkLines[2] + "\r\n" + gLinkLines[3]);
  EXPECT_EQ(f.Picture1.ScaleMode(), scaleMode);  // the cursor keeps working in the box's own scale
}

// With no valid pair the four detail lines are empty, so the joined text is just three CRLFs; a
// bitmap is still placed on the clipboard.
TEST_F(LinkEditMenu, CopyWithoutALinkGivesThreeLineBreaks) {
  gCovUnitB = 1;  // the same unit on both sides
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  f.menu1_Click(1);
  EXPECT_EQ(forms::Clipboard::GetText(), "\r\n\r\n\r\n");
  EXPECT_TRUE(forms::Clipboard::GetFormat(forms::vbCFBitmap));
}

TEST_F(LinkEditMenu, ExportToThePathViewer) {
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  fs::create_directories(dir + "my links");
  // The blanks around the answered path check that the export trims it before writing and starting
  // the viewer.
  chosenPath = "  " + dir + "my links/a.txt ";
  Export(f, 0);
  ASSERT_EQ(requests.size(), 1u);
  const commondlg::Request& r = requests[0];
  EXPECT_EQ(r.kind, commondlg::Kind::Save);
  EXPECT_EQ(r.title, "Bewaar profiel");
  // With no network file, the folder offered is the program folder and the name offered is
  // "profile.txt".
  EXPECT_EQ(r.folder, appdirs::ProgramFolder() + "/");
  EXPECT_EQ(r.proposedName, "profile.txt");
  ASSERT_EQ(r.filters.size(), 1u);
  EXPECT_EQ(r.filters[0].first, "Tekstbestand (TXT)");
  EXPECT_EQ(r.filters[0].second, "*.txt");
  EXPECT_EQ(r.defaultExtension, "txt");

  // The path trimmed of blanks, written and opened as one argument.
  const std::string path = dir + "my links/a.txt";
  const std::string text = FileText(path);
  EXPECT_NE(text.find("Unit 1"), std::string::npos);
  EXPECT_EQ(text.find("<kml"), std::string::npos);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, appdirs::ExeFolder() + "/kspathned");
  EXPECT_EQ(started[0].args, std::vector<std::string>{path});
  // The setting holds the offered name under the program folder, not the path chosen in the
  // dialog.
  EXPECT_EQ(GetSettingValue("profile", ""), appdirs::ProgramFolder() + "/profile.txt");
  EXPECT_EQ(gBusy, 0);
  EXPECT_TRUE(messages.empty());
}

// profile0.txt blocks number 0 and profile1.kml blocks number 1, so a name counts as taken under
// either extension and the next free one offered is profile2.kml, in the network file's folder.
TEST_F(LinkEditMenu, ExportToTheGlobeOffersTheNextFreeNameBesideTheNetwork) {
  fs::create_directories(dir + "net");
  std::ofstream(dir + "net/profile0.txt") << "x";
  std::ofstream(dir + "net/profile1.kml") << "x";
  gCovFile = dir + "net/name.cov";
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  chosenPath = dir + "net/b.kml";
  Export(f, 2);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].folder, dir + "net/");
  EXPECT_EQ(requests[0].proposedName, "profile2.kml");
  EXPECT_EQ(requests[0].filters[0].first, "Kml bestand (KML)");
  EXPECT_EQ(requests[0].filters[0].second, "*.kml");
  EXPECT_NE(FileText(dir + "net/b.kml").find("<kml"), std::string::npos);
  ASSERT_EQ(started.size(), 1u);
  // A KML file is handed to xdg-open rather than to the path viewer, again as a single argument.
  EXPECT_EQ(started[0].program, "xdg-open");
  EXPECT_EQ(started[0].args, std::vector<std::string>{dir + "net/b.kml"});
  // The setting keeps the offered name, not the chosen one.
  EXPECT_EQ(GetSettingValue("profile", ""), dir + "net/profile2.kml");
}

// Written, but nothing could show it (the path viewer did not start, the
// desktop's opener found no program): the user is told where the file is,
// and it stays.
TEST_F(LinkEditMenu, AnExportNothingCanOpenIsNamed) {
  // Every start is recorded and fails, so each destination's opener reports that it could not open
  // the file.
  proc::ProcessSeams failing;
  failing.start = [this](const std::string& program, const std::vector<std::string>& args) {
    started.push_back({program, args});
    return false;
  };
  ksv::SeamGuard guard(proc::SetProcessSeams, failing);
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  // All three destinations make exactly one start attempt, show one message naming the written
  // file, and leave that file on disk with content.
  for (const auto& [option, name] : {std::pair{0, "e.txt"}, std::pair{1, "e.txt"}, std::pair{2, "e.kml"}}) {
    messages.clear();
    started.clear();
    chosenPath = dir + name;
    Export(f, option);
    EXPECT_EQ(started.size(), 1u) << option;
    EXPECT_EQ(messages, std::vector<std::string>{"Kan niet openen: " + dir + name}) << option;
    EXPECT_FALSE(FileText(dir + name).empty()) << option;
    EXPECT_EQ(gBusy, 0);
  }
}

// The upper-case ".KML" extension is enough to get the KML document and the xdg-open start, even
// though the destination chosen is option 1.
TEST_F(LinkEditMenu, AKmlNameGivesTheKmlDocumentWhateverTheDestination) {
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  chosenPath = dir + "c.KML";
  Export(f, 1);
  EXPECT_NE(FileText(dir + "c.KML").find("<kml"), std::string::npos);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, "xdg-open");
  // Without a network folder the setting holds the offered name with "kml".
  chosenPath = dir + "d.kml";
  Export(f, 2);
  EXPECT_EQ(GetSettingValue("profile", ""), appdirs::ProgramFolder() + "/profile.kml");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].proposedName, "profile.kml");
}

// Swapping the extension replaces the last three characters of the stored name with "txt", so
// "x.html" turns into "x.htxt".
TEST_F(LinkEditMenu, ASettingWithALongerExtensionLosesItsLastThreeCharacters) {
  SaveSettingValue("profile", dir + "x.html");
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  Export(f, 0);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].proposedName, "x.htxt");
}

// Escape in the export dialog stops everything before the save dialog: no request, no start, and
// the detail lines are not rewritten.
TEST_F(LinkEditMenu, CancelledInTheExportDialogNothingHappens) {
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  gLinkLines[0] = "unchanged";
  Export(f, -1);
  EXPECT_TRUE(requests.empty());
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(gLinkLines[0], "unchanged");  // not even a redraw
  EXPECT_EQ(gBusy, 0);
}

// With chosenPath unset the save dialog is cancelled. The link is computed again, which rewrites
// gLinkLines, and the "profile" setting is never written.
TEST_F(LinkEditMenu, CancelledInTheSaveDialogTheLinkIsRecomputed) {
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  gLinkLines[0] = "unchanged";
  Export(f, 0);
  EXPECT_EQ(requests.size(), 1u);
  EXPECT_TRUE(started.empty());
  EXPECT_NE(gLinkLines[0], "unchanged");
  EXPECT_EQ(GetSettingValue("profile", "none"), "none");
  EXPECT_EQ(gBusy, 0);
}

// With the same unit on both sides the message comes before any save dialog, so no request is made
// and no file is created.
TEST_F(LinkEditMenu, NoValidPairIsSaidAndNothingIsWritten) {
  gCovUnitB = 1;
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  chosenPath = dir + "e.txt";
  Export(f, 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Geen geldige gegevens te exporteren");
  EXPECT_TRUE(requests.empty());
  EXPECT_FALSE(fs::exists(dir + "e.txt"));
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(gBusy, 0);
}

// Writing into a folder that does not exist gives a message that names the path and the reason.
// Nothing is started, and the link is computed again.
TEST_F(LinkEditMenu, AFileThatCannotBeWrittenIsSaidAndStartsNothing) {
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  chosenPath = dir + "no such folder/f.txt";
  gLinkLines[0] = "unchanged";
  Export(f, 0);
  EXPECT_EQ(requests.size(), 1u);
  EXPECT_TRUE(started.empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Kan niet schrijven naar " + dir + "no such folder/f.txt (map bestaat niet)");
  EXPECT_NE(gLinkLines[0], "unchanged");  // cleaned up: recomputed
  EXPECT_EQ(gBusy, 0);
}

// The first export keeps the profile's own points, since the limit is 0. With a limit of 5 the
// dialog opens on the second resolution option, and a file of five points comes out shorter than
// the full one.
TEST_F(LinkEditMenu, TheDialogsResolutionReachesTheFile) {
  frmLink& f = forms::Default<frmLink>();
  f.Show();
  const int n = static_cast<int>(gProfile[1]);
  ASSERT_GT(n, 10);
  chosenPath = dir + "own.txt";
  Export(f, 0);
  gProfileLimit = 5;
  chosenPath = dir + "five.txt";
  bool answered = false;
  QTimer::singleShot(0, [&answered] {
    auto* e = static_cast<frmExport*>(forms::FindForm("frmExport"));
    if (!e) return;
    answered = true;
    EXPECT_TRUE(e->Option2[1].Value());
    e->Text1.SetText("5");
    e->Command1.SetValue(true);
  });
  f.menu1_Click(3);
  ASSERT_TRUE(answered);
  EXPECT_EQ(gProfileLimit, 5);
  EXPECT_NE(FileText(dir + "own.txt"), FileText(dir + "five.txt"));
  EXPECT_LT(FileText(dir + "five.txt").size(), FileText(dir + "own.txt").size());
}
