// The common dialogs (answered, never shown) and the window-text layer.
#include <QApplication>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include "core/forms/dialogs.h"
#include "core/forms/frmSplash.h"
#include "core/forms/msgbox.h"
#include "core/startup.h"
#include "forms/msgbox.h"
#include "core/forms/taskkeys.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/ui.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/text.h"
#include "forms/controls.h"
#include "forms/form.h"
#include "platform/process.h"
#include "platform/seams.h"

namespace fs = std::filesystem;
using namespace commondlg;

namespace {
// Creates one QApplication for the whole test process on first call and returns it on every later
// call; the object is never deleted. Each test that builds widgets or runs events calls this
// first.
QApplication& App() {
  static int argc = 1;
  static char name[] = "coreforms_test";
  static char* argv[] = {name, nullptr};
  // argc and argv are statics because Qt requires both to stay valid for as long as the
  // QApplication exists.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// A scratch folder holding an empty "sub" folder and a one-byte "a.map" file; it is removed with
// everything in it when the object is destroyed.
struct TempDir {
  fs::path p;
  TempDir() {
    // The path depends only on the process id, so every TempDir in one process shares it. The
    // tests keep at most one alive at a time, because the destructor of one would remove the
    // other's files.
    p = fs::temp_directory_path() / ("ksv_dlg_" + std::to_string(::getpid()));
    fs::create_directories(p / "sub");
    std::ofstream(p / "a.map") << "x";
  }
  ~TempDir() { fs::remove_all(p); }
};
}  // namespace

TEST(CommonDialogs, OpenRequestFolderAndName) {
  TempDir t;
  const std::string dir = t.p.string();
  struct Case { std::string start, folder, name; };
  // An existing file gives its folder (with a trailing slash) and its name. A folder gives no
  // name, and a missing file keeps its folder but drops the name. An empty start gives the current
  // folder exactly as std::filesystem spells it, with no slash added.
  const Case cases[] = {
      {dir + "/a.map", dir + "/", "a.map"},
      {dir + "/", dir + "/", ""},
      {dir + "/missing.map", dir + "/", ""},
      {"", fs::current_path().string(), ""},
  };
  for (const Case& c : cases) {
    Request r = OpenRequest(c.start);
    EXPECT_EQ(r.folder, c.folder) << c.start;
    EXPECT_EQ(r.proposedName, c.name) << c.start;
  }
}

TEST(CommonDialogs, Filters) {
  auto one = SplitFilter("Kaart", "*.map");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].second, "*.map");
  // The length is passed explicitly because the const char* constructor would stop at the first
  // NUL. Later description/pattern pairs follow the first pattern, separated by NULs: 5 + 1 + 16 +
  // 1 + 5 = 28 characters.
  auto two = SplitFilter("Afbeelding (BMP)", std::string("*.bmp\0Afbeelding (PNG)\0*.png", 28));
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1].first, "Afbeelding (PNG)");
  EXPECT_EQ(two[1].second, "*.png");
}

namespace {
// Every dialog cancelled.
DialogSeams Cancelling() {
  // Answers every request with no answer; the dialog functions then return their cancelled result,
  // such as an empty path.
  return {[](const Request&) -> std::optional<Answer> { return std::nullopt; }};
}
}  // namespace

TEST(CommonDialogs, AnsweredOpenAndCancel) {
  // std::optional lets the test swap one guard for the next. emplace destroys the old guard before
  // it builds the new one, and reset ends the last guard before the test returns.
  std::optional<ksv::SeamGuard<DialogSeams>> answering;
  App();
  Request seen;
  // The answerer copies the request it receives, so the test can check the kind and title the
  // dialog asked with.
  answering.emplace(SetDialogSeams, DialogSeams{[&](const Request& r) -> std::optional<Answer> {
    seen = r;
    Answer a;
    a.path = "/x/chosen.map";
    return a;
  }});
  EXPECT_EQ(ShowOpenFileDialog(nullptr, "", "Kaart", "*.map", "Open kaart", "map"), "/x/chosen.map");
  EXPECT_EQ(seen.kind, Kind::Open);
  EXPECT_EQ(seen.title, "Open kaart");
  answering.emplace(SetDialogSeams, Cancelling());
  // A cancelled open dialog gives an empty path, not the start path.
  EXPECT_EQ(ShowOpenFileDialog(nullptr, "", "Kaart", "*.map", "Open kaart", "map"), "");
  answering.reset();
}

TEST(CommonDialogs, OpenStillAsksWhenTheCurrentFolderWasRemoved) {
  std::optional<ksv::SeamGuard<DialogSeams>> answering;
  App();
  const fs::path before = fs::current_path();
  const fs::path gone = fs::temp_directory_path() / ("ksv_dlg_gone_" + std::to_string(::getpid()));
  fs::create_directories(gone);
  // The order matters: the process first moves into the folder and then removes it, so the working
  // folder no longer exists when the dialog builds its request.
  fs::current_path(gone);
  fs::remove_all(gone);
  int asked = 0;
  answering.emplace(SetDialogSeams, DialogSeams{[&](const Request& r) -> std::optional<Answer> {
    ++asked;
    EXPECT_EQ(r.proposedName, "");
    Answer a;
    a.path = "/x/chosen.net";
    return a;
  }});
  EXPECT_EQ(ShowOpenFileDialog(nullptr, "", "Netwerk", "*.net", "Open", "net"), "/x/chosen.net");
  EXPECT_EQ(asked, 1);
  // The working folder is restored so that later tests do not run from a removed folder.
  fs::current_path(before);
  answering.reset();
}

TEST(CommonDialogs, SaveMovesTheCurrentFolderOnlyWhenConfirmed) {
  std::optional<ksv::SeamGuard<DialogSeams>> answering;
  TempDir t;
  const fs::path before = fs::current_path();
  answering.emplace(SetDialogSeams, Cancelling());
  EXPECT_EQ(ShowSaveFileDialog(nullptr, "x.map", "Kaart", "*.map", "Opslaan", "map"), "");
  EXPECT_EQ(fs::current_path(), before);
  const std::string target = (t.p / "sub" / "new.map").string();
  answering.emplace(SetDialogSeams, DialogSeams{[&](const Request&) -> std::optional<Answer> {
    Answer a;
    a.path = target;
    return a;
  }});
  EXPECT_EQ(ShowSaveFileDialog(nullptr, "x.map", "Kaart", "*.map", "Opslaan", "map"), target);
  // canonical() is applied to both sides because the temporary folder may be reached through
  // symlinks or spelt differently from what getcwd reports.
  EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(t.p / "sub"));
  fs::current_path(before);
  answering.reset();
}

// The extension a name typed without one takes from the chosen type.
TEST(CommonDialogs, ExtensionOfTheChosenType) {
  // Expected results: the extension of the first usable pattern, with leading spaces dropped and
  // case kept. A pattern with a wildcard in its extension is passed over for the next one. "*.*",
  // "*" and an empty pattern give the fallback. "kaart.*" gives the empty fallback.
  struct Ext { const char* pattern; const char* fallback; const char* ext; };
  for (const Ext& c : {Ext{"*.tif", "bmp", "tif"}, Ext{"*.bmp;*.dib", "", "bmp"}, Ext{" *.JPEG", "bmp", "JPEG"},
                       Ext{"*.*", "bmp", "bmp"}, Ext{"*", "txt", "txt"}, Ext{"", "net", "net"},
                       Ext{"*.t?f;*.png", "bmp", "png"}, Ext{"kaart.*", "", ""}})
    EXPECT_EQ(ExtensionOfFilter(c.pattern, c.fallback), c.ext) << c.pattern;
  // An extension is added only when the last path component has no dot. A dot in a folder name
  // does not count, a backslash separates components too, and an empty extension, a trailing
  // slash, an empty path or a name starting with a dot leave the path unchanged.
  struct Name { const char* path; const char* ext; const char* written; };
  for (const Name& c : {Name{"/d/interf", "tif", "/d/interf.tif"}, Name{"/d/interf.bmp", "tif", "/d/interf.bmp"},
                        Name{"/d.x/interf", "tif", "/d.x/interf.tif"}, Name{"C:\\d\\interf", "tif", "C:\\d\\interf.tif"},
                        Name{"/d/interf", "", "/d/interf"}, Name{"/d/", "tif", "/d/"}, Name{"", "tif", ""},
                        Name{"/d/.kaart", "tif", "/d/.kaart"}})
    EXPECT_EQ(WithExtension(c.path, c.ext), c.written) << c.path;
}

namespace {
// The save request of "Afbeelding opslaan" with three types, BMP first.
Request PictureSaveRequest(const std::string& folder) {
  // Index 0 is BMP, 1 is TIF and 2 is "*.*"; bmp is the fallback when the chosen type names no
  // extension.
  Request r;
  r.kind = Kind::Save;
  r.title = "Afbeelding opslaan";
  r.folder = folder;
  r.proposedName = "kaart.bmp";
  r.filters = {{"Afbeeldingbestand (BMP)", "*.bmp"}, {"Afbeeldingbestand (TIF)", "*.tif"}, {"Alles", "*.*"}};
  r.defaultExtension = "bmp";
  return r;
}
}  // namespace

// Through the seam the forms use: the answer's chosen type gives a bare name
// its extension.
TEST(CommonDialogs, AnsweredSaveTakesTheChosenTypesExtension) {
  App();
  TempDir t;
  const std::string dir = t.p.string();
  const fs::path before = fs::current_path();
  struct Case { int type; std::string typed, written; };
  // Index 1 gives tif and 0 gives bmp. A typed extension is kept. Index 2 ("*.*") falls back to
  // bmp. The indexes -1 and 7 match no filter, so no extension is added.
  for (const Case& c : {Case{1, "interf", "interf.tif"}, Case{0, "interf", "interf.bmp"},
                        Case{1, "interf.png", "interf.png"}, Case{2, "interf", "interf.bmp"},
                        Case{-1, "interf", "interf"}, Case{7, "interf", "interf"}}) {
    Request seen;
    // The guard is built inside the loop body, so each case installs its own answerer and removes
    // it at the end of the iteration.
    ksv::SeamGuard answering(SetDialogSeams, DialogSeams{[&](const Request& r) -> std::optional<Answer> {
      seen = r;
      Answer a;
      a.path = dir + "/" + c.typed;
      a.filterIndex = c.type;
      return a;
    }});
    // sizeof minus 1 drops only the literal's terminating NUL; the NULs that separate the pairs
    // stay in the string.
    static const char kMore[] = "*.bmp\0Afbeeldingbestand (TIF)\0*.tif\0Alles\0*.*";
    EXPECT_EQ(ShowSaveFileDialog(nullptr, dir + "/kaart.bmp", "Afbeeldingbestand (BMP)",
                                 std::string(kMore, sizeof kMore - 1),
                                 "Afbeelding opslaan", "bmp"),
              dir + "/" + c.written)
        << c.type << " " << c.typed;
    // The first description and pattern plus the two pairs after the NULs make the three filters
    // of the request.
    EXPECT_EQ(seen.filters.size(), 3u);
  }
  fs::current_path(before);
}

// The toolkit's own save dialog, driven as a user would: the type chosen in
// the list (keys on the closed list), a bare name typed, Save. The overwrite
// question, when there is one, names the file that will be written; an
// existing file of the first type is not meant and not asked about.
TEST(CommonDialogs, SaveDialogWritesTheChosenType) {
  App();
  TempDir t;
  const std::string dir = t.p.string();
  // An existing interf.bmp is there for every case. Choosing TIF must not trigger a question about
  // it, while staying on BMP must.
  std::ofstream(t.p / "interf.bmp") << "bmp";
  const Request r = PictureSaveRequest(dir + "/");
  struct Case {
    const char* keys;  // on the type list: D down, U up
    std::string typed;
    bool tifThere;
    std::string written, asked;  // asked: the file the overwrite question names ("" none)
  };
  // D picks TIF; D then U returns to BMP. No key, or DD (which reaches "Alles", whose "*.*" gives
  // the fallback), writes bmp and asks about the existing file. A typed .png is kept and nothing
  // exists to ask about.
  for (const Case& c : {Case{"D", "interf", false, "interf.tif", ""}, Case{"D", "interf", true, "interf.tif", "interf.tif"},
                        Case{"DU", "interf", false, "interf.bmp", "interf.bmp"},
                        Case{"", "interf", false, "interf.bmp", "interf.bmp"},
                        Case{"DD", "interf", false, "interf.bmp", "interf.bmp"},
                        Case{"D", "interf.png", false, "interf.png", ""}}) {
    const std::string what = std::string(c.keys) + " " + c.typed;
    if (c.tifThere) std::ofstream(t.p / "interf.tif") << "tif";
    QFileDialog dlg;
    PrepareSaveDialog(dlg, r, dir + "/kaart.bmp");
    dlg.show();
    QApplication::processEvents();
    // The lookups by object name reach the widgets of Qt's own file dialog. The ASSERTs end the
    // test early if either widget is absent.
    auto* types = dlg.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* name = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(types && name);
    ASSERT_EQ(types->count(), 3);
    // Arrow keys sent to the closed combo box move its current type one step, as they would for a
    // user, without opening the list.
    for (const char* k = c.keys; *k; ++k) {
      QKeyEvent key(QEvent::KeyPress, *k == 'D' ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
      QApplication::sendEvent(types, &key);
    }
    name->setText(QString::fromStdString(c.typed));
    // The overwrite question is answered Yes and its text kept; anything
    // else modal is closed, so the test never waits on a window.
    std::string asked;
    // The overwrite question is modal and opens inside the Save click. Its nested event loop still
    // fires this timer, which answers the question from within.
    QTimer answerer;
    answerer.setInterval(20);
    QObject::connect(&answerer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        asked = box->text().toStdString();
        if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
        else box->reject();
      } else if (auto* other = qobject_cast<QDialog*>(modal); other && other != &dlg) {
        other->reject();
      }
    });
    answerer.start();
    auto* buttons = dlg.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_TRUE(buttons && buttons->button(QDialogButtonBox::Save));
    // The click returns only after the dialog has finished, including any question the timer
    // answered.
    buttons->button(QDialogButtonBox::Save)->click();
    answerer.stop();
    EXPECT_EQ(dlg.result(), QDialog::Accepted) << what;
    EXPECT_EQ(ChosenSaveFile(dlg, r), dir + "/" + c.written) << what;
    if (c.asked.empty()) {
      EXPECT_EQ(asked, "") << what;
    } else {
      EXPECT_NE(asked.find(c.asked), std::string::npos) << what << ": " << asked;
    }
    // This check fails both when a question about interf.bmp is missing and when one appears for a
    // case that chose another type.
    EXPECT_EQ(asked.find("interf.bmp") != std::string::npos, c.asked == "interf.bmp") << what << ": " << asked;
    // interf.tif is removed after each case, so only the case that creates it sees it.
    fs::remove(t.p / "interf.tif");
  }
}

namespace {
// A fake desktop opener, first on PATH while it lives: a script that writes
// its process number to "pid" and then runs `body` (which finds the path of
// a release file in $RELEASE).
class FakeOpener {
 public:
  // Puts an executable script named xdg-open into bin and places bin first on PATH. The desktop
  // opener the program launches is therefore this script.
  explicit FakeOpener(const std::string& body) {
    fs::create_directories(dir_.p / "bin");
    const fs::path script = dir_.p / "bin" / "xdg-open";
    const std::string pid = (dir_.p / "pid").string();
    // The script writes $$, its own process id, to pid.tmp and renames the file to pid. Because
    // the rename happens in one step, Pid() never reads a half-written number.
    std::ofstream(script) << "#!/bin/sh\nRELEASE=\"" << Release() << "\"\necho $$ > \"" << pid << ".tmp\"; mv \""
                          << pid << ".tmp\" \"" << pid << "\"\n"
                          << body;
    // owner_all makes the script executable; without that, the shell on PATH could not run it.
    fs::permissions(script, fs::perms::owner_all);
    std::ofstream(Document()) << "r";
    // An unset PATH is saved as an empty string, and the destructor restores that saved value.
    saved_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", ((dir_.p / "bin").string() + ":" + saved_).c_str(), 1);
  }
  ~FakeOpener() { ::setenv("PATH", saved_.c_str(), 1); }
  std::string Document() const { return (dir_.p / "rapport.txt").string(); }
  std::string Release() const { return (dir_.p / "release").string(); }
  // The opener's process number, once it wrote it (0 when it never did).
  pid_t Pid() const {
    // Polls up to 500 times, 20 ms apart, so Pid() gives up after about 10 s.
    for (int i = 0; i < 500; ++i) {
      std::ifstream in(dir_.p / "pid");
      pid_t pid = 0;
      if (in >> pid && pid > 0) return pid;
      QThread::msleep(20);
    }
    return 0;
  }

 private:
  TempDir dir_;
  std::string saved_;
};

// Whether a process is there at all: a zombie (ended, not reaped) still is.
bool ProcessThere(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH); }

// Runs the event loop until `done` holds or `limit` ran out; whether it holds.
template <class Done>
bool RunEventsUntil(Done done, int limit_ms) {
  // Each pass handles events for at most 20 ms and then sleeps 5 ms. The final check counts a
  // condition that became true just as the time ran out.
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < limit_ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return done();
}

// What MsgBoxU said, with the interface thread's post of the program.
struct SaidMessages {
  // Recorded messages return vbOK, so no box is shown. The texts and styles are kept in the order
  // they were said.
  SaidMessages() {
    InstallInterfaceThreadPost();
    UiSeams ui = CurrentUiSeams();
    ui.msgBox = [this](const std::string& text, int style, const std::string&) {
      said.push_back(text);
      styles.push_back(style);
      return vbOK;
    };
    SetUiSeams(std::move(ui));
  }
  // These member guards are built before the constructor body runs, so they are given the seams as
  // they were before the recorder replaced msgBox.
  ksv::SeamGuard<proc::ProcessSeams> processes{proc::SetProcessSeams, proc::CurrentProcessSeams()};
  ksv::SeamGuard<UiSeams> messages{SetUiSeams, CurrentUiSeams()};
  std::vector<std::string> said;
  std::vector<int> styles;
};
}  // namespace

// An opener that runs the viewer in the foreground (here: stays until
// released, at most 30 s) is not waited on: the call is back at once, the
// event loop runs on (a timer fires on time while the opener runs), and
// nothing is said when it ends.
TEST(OpenDocument, AnOpenerThatStaysLeavesTheEventLoopRunning) {
  App();
  // The script waits up to 300 × 0.1 s = 30 s for the release file. Its exit status is 0 only if
  // the file appeared.
  FakeOpener opener("i=0\nwhile [ ! -e \"$RELEASE\" ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done\n"
                    "[ -e \"$RELEASE\" ]\n");
  SaidMessages messages;
  QElapsedTimer clock;
  clock.start();
  // The call returns true right away, while the script is still waiting.
  ASSERT_TRUE(OpenDocumentOrSay(opener.Document()));
  qint64 firedAt = -1;
  // A timer set after the call must still fire on time, which shows the event loop was not blocked
  // waiting for the opener.
  QTimer::singleShot(100, [&] { firedAt = clock.elapsed(); });
  EXPECT_TRUE(RunEventsUntil([&] { return firedAt >= 0; }, 30000));
  const pid_t pid = opener.Pid();
  ASSERT_GT(pid, 0);
  // kill() with signal 0 sends nothing and only checks for the process. Any error other than ESRCH
  // (no such process), such as EPERM, still counts as present, and so does an unreaped zombie.
  EXPECT_TRUE(ProcessThere(pid)) << "the opener should still run";
  // A 100 ms timer fires well within the two seconds the window may take.
  EXPECT_LT(firedAt, 2000);
  // Released, it ends well and is reaped; nothing is said.
  std::ofstream(opener.Release()) << "";
  // A zombie still counts as present, so its disappearance shows the program reaped the ended
  // opener.
  EXPECT_TRUE(RunEventsUntil([&] { return !ProcessThere(pid); }, 15000)) << "left behind";
  // Runs events for a further 300 ms, so that a message posted late would still be recorded before
  // the check.
  RunEventsUntil([] { return false; }, 300);
  // gtest evaluates the streamed front() only when the check fails, and then the list is not
  // empty.
  EXPECT_TRUE(messages.said.empty()) << messages.said.front();
}

// An opener that fails after a second is said when its answer comes, long
// after the call returned; one that succeeds says nothing. Either is reaped.
TEST(OpenDocument, AFailureIsSaidWhenItComes) {
  App();
  struct Case { const char* body; bool said; };
  // The first case fails with exit status 4 after a second. The second succeeds at once, and the
  // third succeeds after a second.
  for (const Case& c : {Case{"sleep 1\nexit 4\n", true}, Case{"exit 0\n", false}, Case{"sleep 1\nexit 0\n", false}}) {
    FakeOpener opener(c.body);
    SaidMessages messages;
    ASSERT_TRUE(OpenDocumentOrSay(opener.Document())) << c.body;
    // Right after the call nothing has been said, even for the case that will fail later.
    EXPECT_TRUE(messages.said.empty()) << c.body;
    const pid_t pid = opener.Pid();
    ASSERT_GT(pid, 0) << c.body;
    EXPECT_TRUE(RunEventsUntil([&] { return !ProcessThere(pid); }, 15000)) << c.body << ": left behind";
    if (c.said) {
      // The failure message arrives through the event loop after the opener has ended. It is said
      // exactly once, with the exclamation style.
      EXPECT_TRUE(RunEventsUntil([&] { return !messages.said.empty(); }, 10000)) << c.body;
      EXPECT_EQ(messages.said, std::vector<std::string>{CannotOpenText(opener.Document())}) << c.body;
      EXPECT_EQ(messages.styles, std::vector<int>{vbExclamation}) << c.body;
    } else {
      RunEventsUntil([] { return false; }, 300);
      EXPECT_TRUE(messages.said.empty()) << c.body;
    }
  }
}

TEST(CommonDialogs, ColourGreysAndCancel) {
  std::optional<ksv::SeamGuard<DialogSeams>> answering;
  // The custom colour slots are cleared first, so the expected greys below must come from the
  // dialog call.
  gCustomColors.fill(0);
  answering.emplace(SetDialogSeams, Cancelling());
  EXPECT_EQ(ShowColorDialog(nullptr, 0x123456), 0x123456);
  // Even a cancelled dialog leaves the custom slots filled: slot 1 holds grey 15,15,15 and slot 16
  // white, with red in the low byte.
  EXPECT_EQ(gCustomColors[1], 15 | (15 << 8) | (15 << 16));
  EXPECT_EQ(gCustomColors[16], 0xFFFFFF);
  answering.emplace(SetDialogSeams, DialogSeams{[](const Request& r) -> std::optional<Answer> {
    Answer a;
    // The request carries the start colour, and the returned colour is the answer's: 100 + 1 =
    // 101.
    a.color = r.color + 1;
    return a;
  }});
  EXPECT_EQ(ShowColorDialog(nullptr, 100), 101);
  answering.reset();
}

TEST(CommonDialogs, FontConversions) {
  std::optional<ksv::SeamGuard<DialogSeams>> answering;
  // Eight points at 96 pixels per inch is 8 × 96 / 72 ≈ 10.67, rounded to 11 pixels, and returned
  // as a negative height. The reverse gives 11 × 72 / 96 = 8.25, which rounds to 8.
  EXPECT_EQ(FontHeightFromPoints(8, 96), -11);
  EXPECT_EQ(PointsFromFontHeight(-11, 96), 8);
  EXPECT_EQ(MulDiv(5, 3, 2), 8);    // 7.5 rounds away from zero
  EXPECT_EQ(MulDiv(-5, 3, 2), -8);
  gDrawFontName = "Arial";
  gDrawFontSize = 8;
  int askedHeight = 0;
  answering.emplace(SetDialogSeams, DialogSeams{[&](const Request& r) -> std::optional<Answer> {
    askedHeight = r.fontHeight;
    Answer a;
    // The 40-character name is cut to 32 characters. A weight of 600 makes the font bold. The
    // height is returned unchanged, so the size stays at 8.
    a.fontName = std::string(40, 'F');
    a.fontHeight = r.fontHeight;
    a.fontWeight = 600;
    a.fontItalic = true;
    return a;
  }});
  ShowFontDialog(nullptr);
  EXPECT_EQ(askedHeight, -11);  // 15 twips per pixel: 96 pixels per inch
  EXPECT_EQ(gDrawFontName, std::string(32, 'F'));
  EXPECT_TRUE(gDrawFontBold);
  EXPECT_TRUE(gDrawFontItalic);
  EXPECT_EQ(gDrawFontSize, 8);
  answering.reset();
}

TEST(CommonDialogs, FolderWithoutAMissingStartFolder) {
  std::optional<ksv::SeamGuard<DialogSeams>> answering;
  Request seen;
  answering.emplace(SetDialogSeams, DialogSeams{[&](const Request& r) -> std::optional<Answer> {
    seen = r;
    return std::nullopt;
  }});
  EXPECT_EQ(BrowseForFolder(nullptr, "Map", 0, "/no/such/folder"), "");
  // A start folder that does not exist is replaced by an empty folder in the request; the
  // cancelled answer gives an empty path.
  EXPECT_EQ(seen.folder, "");
  EXPECT_EQ(seen.kind, Kind::Folder);
  answering.reset();
}

namespace {
// A form with one control of each kind that the window-text layer handles.
class frmProbe : public forms::Form {
 public:
  frmProbe() : Form("frmProbe") {}
  forms::Label Label1{*this, "Label1"};
  forms::CommandButton Command1{*this, "Command1"};
  forms::CheckBox Check1{*this, "Check1"};
  forms::ComboBox Combo1{*this, "Combo1"};
};
// Marks text as encoded for the window-text layer: the "$!" prefix followed by the hex form of the
// string.
std::string Hex(const std::string& s) { return "$!" + textlayer::EncodeHexText(s); }
}  // namespace

TEST(WindowTexts, TranslateFormOnce) {
  App();
  frmProbe f;
  f.SetCaption(Hex("Over"));
  f.Command1.SetCaption(Hex("Annuleren"));
  // A bare "$!" with nothing after it is left unchanged.
  f.Check1.SetCaption("$!");
  f.Label1.SetCaption(Hex("Breedte"));
  f.Command1.SetToolTipText(Hex("Sluit"));
  TranslateForm(f);
  EXPECT_EQ(f.Caption(), "Over");
  EXPECT_EQ(f.Command1.Caption(), "Annuleren");
  EXPECT_EQ(f.Check1.Caption(), "$!");
  EXPECT_EQ(f.Label1.Caption(), "Breedte");
  EXPECT_EQ(f.Command1.ToolTipText(), "Sluit");
  // The form's Tag is set to "U" when it is translated. A second TranslateForm call skips the
  // form, so a newly set encoded caption stays encoded.
  EXPECT_EQ(f.Tag(), "U");
  f.Command1.SetCaption(Hex("Nog eens"));
  TranslateForm(f);  // translated windows are skipped
  EXPECT_EQ(f.Command1.Caption(), Hex("Nog eens"));
}

TEST(WindowTexts, ArabicAndChineseCodePagesEnlargeSmallFonts) {
  App();
  LoadLanguage();
  const int32_t cp = gCodePage;
  // With the code page set to 1256, font sizes below the threshold grow: 8 becomes 10, while 12 is
  // left alone. The saved code page is restored at the end.
  gCodePage = 1256;
  frmProbe f;
  forms::Font small = f.Label1.GetFont();
  small.Size = 8;
  f.Label1.SetFont(small);
  forms::Font big = f.Command1.GetFont();
  big.Size = 12;
  f.Command1.SetFont(big);
  TranslateForm(f);
  EXPECT_EQ(f.Label1.GetFont().Size, 10);
  EXPECT_EQ(f.Command1.GetFont().Size, 12);
  gCodePage = cp;
}

TEST(WindowTexts, SetAndGetCaption) {
  App();
  frmProbe f;
  f.Label1.SetCaption("old");
  std::string plain = "plain";
  // A plain, unencoded text is refused by a label, so its old caption stays.
  SetCaptionU(&f.Label1, plain);
  EXPECT_EQ(f.Label1.Caption(), "old");  // a label takes only translated texts
  std::string hex = Hex("Hoogte");
  SetCaptionU(&f.Label1, hex);
  EXPECT_EQ(f.Label1.Caption(), "Hoogte");
  // The string argument is passed by reference and is replaced by its decoded text.
  EXPECT_EQ(hex, "Hoogte");
  SetCaptionU(&f.Command1, std::string(" OK "));
  // Reading a label's caption gives an empty string. Reading a button's caption trims the spaces
  // only in Unicode mode.
  EXPECT_EQ(GetCaptionU(&f.Label1), "");
  const bool mode = gUnicodeMode;
  gUnicodeMode = true;
  EXPECT_EQ(GetCaptionU(&f.Command1), "OK");
  gUnicodeMode = false;
  EXPECT_EQ(GetCaptionU(&f.Command1), " OK ");
  gUnicodeMode = mode;
}

TEST(WindowTexts, ListHelpers) {
  App();
  frmProbe f;
  AddListItem(f.Combo1, "a");
  AddListItem(f.Combo1, "b");
  EXPECT_EQ(ListItemAt(f.Combo1, 1), "b");
  EXPECT_EQ(ListItemAt(f.Combo1, 2), "");
  // Setting index 2 of a two-item list adds nothing; setting an index within the list replaces
  // that item.
  SetListItem(f.Combo1, 2, "c");
  EXPECT_EQ(f.Combo1.ListCount(), 2);
  SetListItem(f.Combo1, 0, "z");
  EXPECT_EQ(ListItemAt(f.Combo1, 0), "z");
}


TEST(TaskKeys, SpaceAndS) {
  App();
  ResetTaskState();
  gBusy = 3;
  gSlowMode = false;
  // With the second argument true, 'S' switches slow mode on and puts a status text containing
  // "traag".
  EXPECT_TRUE(TaskKeyDown('S', true));
  EXPECT_TRUE(gSlowMode);
  EXPECT_NE(gStatusText.find("traag"), std::string::npos);
  EXPECT_FALSE(TaskKeyDown('S', false));  // the splash knows only Space
  EXPECT_FALSE(TaskKeyDown('X', true));
  // Space pauses; the wait ends when the task is stopped.
  EventLoopSeams events = CurrentEventLoopSeams();
  // The pause waits through the doEvents seam. Here that seam runs Qt events, so the timer below
  // can fire during the wait.
  events.doEvents = [] { QCoreApplication::processEvents(); };
  ksv::SeamGuard guard(SetEventLoopSeams, events);
  // After 200 ms the task is marked as stopped, which ends the pause started by Space; the call
  // then returns.
  QTimer::singleShot(200, [] { gBusy = 0; });
  EXPECT_TRUE(TaskKeyDown(' ', true));
  EXPECT_EQ(gBusy, 0);
  ResetTaskState();
}

// The splash: its texts, Space only during a task, and any message box
// closes it first.
TEST(Splash, LoadSpaceAndMessageBox) {
  App();
  ResetTaskState();
  // The shared default splash form. Once shown, gSplashShown is set, and the captions come from
  // the program's globals.
  frmSplash& s = forms::Default<frmSplash>();
  s.Show();
  forms::DoEvents();
  ASSERT_TRUE(gSplashShown);
  EXPECT_EQ(s.Caption(), gTitle);  // the program's name in the title bar
  EXPECT_EQ(s.Window()->windowTitle().toStdString(), gTitle);
  EXPECT_FALSE(gTitle.empty());
  EXPECT_EQ(s.lblVersion.Caption(), std::string("Versie ") + kProgramVersion);
  EXPECT_EQ(s.lblProductName.Caption(), IsWine() ? std::string("Kestavo - Linux / Wine ") : gProductLine);
  EXPECT_EQ(s.Label1.Caption(), gTagLine);
  {
    // A screenshot of the splash is saved next to the bin folder for inspection; the test only
    // checks that the save succeeded.
    const fs::path dir = fs::path(KSV_BIN_DIR) / ".." / "startup-shots";
    fs::create_directories(dir);
    EXPECT_TRUE(s.Window()->grab().save(QString::fromStdString((dir / "frmSplash.png").string())));
  }
  struct Row {
    int16_t busy;
    bool pausedAfter;
  };
  // With no task running, whether busy is 0 or -1, Space leaves pause mode off.
  for (const Row& r : {Row{0, false}, Row{-1, false}}) {
    gBusy = r.busy;
    gPauseMode = false;
    int key = forms::vbKeySpace;
    s.Form_KeyDown(key, 0);
    EXPECT_EQ(gPauseMode, r.pausedAfter) << "busy " << r.busy;
  }
  ResetTaskState();
  // The message box seam checks that the splash is already gone when the box appears, then returns
  // the default button for the style.
  ksv::SeamGuard answering(forms::SetMessageBoxSeams,
                           forms::MessageBoxSeams{[](const std::string&, int style, const std::string&) {
                             EXPECT_EQ(forms::FindForm("frmSplash"), nullptr)
                                 << "the message would hide behind the splash";
                             return forms::DefaultButtonResult(style);
                           }});
  ksv::SeamGuard presenter(SetUiSeams, CurrentUiSeams());
  // With the presenter installed, MsgBoxU goes through the seam above. It first closes the splash
  // and clears gSplashShown.
  InstallMessageBoxPresenter();
  EXPECT_EQ(MsgBoxU("x", vbExclamation), vbOK);
  EXPECT_FALSE(gSplashShown);
  EXPECT_EQ(forms::FindForm("frmSplash"), nullptr);
}
