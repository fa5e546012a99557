// The updater's wizard offscreen against a web server on 127.0.0.1: its steps
// and buttons, a signed update installed, a badly signed, an older and an
// endless one refused, a transfer cancelled against a site that never ends,
// the restart of the main program; and the main program's version check from the help menu with its
// message boxes (newer, equal and older versions, an HTTP error).
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../coreforms/qt_app.h"
#include "common/restore_guards.h"
#include "common/skipping_clock.h"
#include "common/window_system.h"
#include "core/forms/msgbox.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/ui.h"
#include "core/unzip.h"
#include "forms/form.h"
#include "forms/formcheck.h"
#include "forms/msgbox.h"
#include "loopback_server.h"
#include "platform/appdirs.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/seams.h"
#include "update_fixture.h"
#include "updater/update.h"
#include "updaterforms/Form1.h"
#include "web/download.h"

namespace fs = std::filesystem;
using namespace updatetest;

namespace {

// Saves a widget where KSV_SCREENSHOT_DIR says, when it says.
void Shot(QWidget* w, const std::string& name) {
  forms::DoEvents();
  if (const char* out = std::getenv("KSV_SCREENSHOT_DIR"); out && w)
    w->grab().save(QString::fromStdString((fs::path(out) / name).string()));
}

class Wizard : public SignedSiteTest {
 protected:
  static void SetUpTestSuite() { MakeSite("ksv-updforms"); }
  void SetUp() override {
    SignedSiteTest::SetUp();
    ResetTaskState();
    CloseInternetSession();
    InstallMessageBoxPresenter();
    forms::MessageBoxSeams boxes;
    boxes.answer = [this](const std::string& text, int style, const std::string& title) {
      boxes_.push_back(text);
      styles_.push_back(style);
      if (!boxShot_.empty()) ShotOfBox(text, style, title, boxShot_);
      return answer_;
    };
    boxGuard_.emplace(forms::SetMessageBoxSeams, boxes);
    procGuard_.emplace(proc::SetProcessSeams, RecordingProcesses());
    // Transfers let the window run after every block, as in the program.
    EventLoopSeams events = CurrentEventLoopSeams();
    events.doEvents = [this] {
      forms::DoEvents();
      if (duringTransfer_) duringTransfer_();
    };
    eventsGuard_.emplace(SetEventLoopSeams, events);
    clock_.emplace();
  }
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());
    for (forms::Form* f : forms::Forms())
      if (f && f->Name() == "Form1") f->Unload();
    forms::DoEvents();
    clock_.reset();
    eventsGuard_.reset();
    procGuard_.reset();
    boxGuard_.reset();
    ResetTaskState();
    CloseInternetSession();
  }

  std::string Site(const std::string& prefix = "") const {
    return "http://127.0.0.1:" + std::to_string(http_->port()) + "/" + prefix + dir_.filename().string() + "/";
  }
  fs::path Served(const std::string& name) const { return *root_ / "srv" / dir_.filename() / name; }
  void Publish(const std::string& digits, const std::vector<ZipEntry>& entries, const KeyPair& signer) {
    PublishUpdate(Served(""), digits, entries, &signer);
  }
  // The inputs of a wizard on the test's folders, with the two sites of the
  // default settings.
  updater::WizardInputs Inputs(const std::string& argumentText) const {
    updater::WizardInputs in;
    in.argumentText = argumentText;
    in.siteFolders[0] = "https://www.kestavo.net/ksv/download/";
    in.siteFolders[1] = "https://kestavo.net/download/";
    in.siteCaptions[0] = "www.kestavo.net/ksv/download";
    in.siteCaptions[1] = "kestavo.net/download";
    in.programFolder = prog_.string();
    in.tempFolder = temp_.string();
    in.publicKeyHex = key_->PublicHex();
    in.current = {12, 3, 4};
    return in;
  }
  Form1& Start(const std::string& argumentText) { return Start(Inputs(argumentText)); }
  Form1& Start(const updater::WizardInputs& in) {
    Form1& f = StartUpdaterWizard(in);
    forms::DoEvents();
    return f;
  }
  static bool Open(const char* name = "Form1") {
    for (forms::Form* f : forms::Forms())
      if (f && f->Name() == name) return true;
    return false;
  }
  // Shows a box as the program would and saves its picture.
  static void ShotOfBox(const std::string& text, int style, const std::string& title, const std::string& name) {
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(title));
    box.setText(QString::fromStdString(text));
    box.setIcon((style & 0x70) == vbInformation   ? QMessageBox::Information
                : (style & 0x70) == vbExclamation ? QMessageBox::Warning
                                                  : QMessageBox::NoIcon);
    if ((style & 7) == vbYesNo) {
      box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
      box.addButton(QStringLiteral("Nee"), QMessageBox::NoRole);
    } else {
      box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    }
    box.show();
    Shot(&box, name);
  }
  std::vector<std::string> Names(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<std::string> boxes_;
  std::vector<int> styles_;
  std::string boxShot_;
  int answer_ = vbOK;
  std::function<void()> duringTransfer_;
  std::optional<ksv::SeamGuard<forms::MessageBoxSeams>> boxGuard_;
  std::optional<ksv::SeamGuard<proc::ProcessSeams>> procGuard_;
  std::optional<ksv::SeamGuard<EventLoopSeams>> eventsGuard_;
  std::optional<SkippingClock> clock_;
};

TEST_F(Wizard, StepsWithoutASite) {
  Form1& f = Start("");
  EXPECT_EQ(f.Caption(), "Kestavo Update");
  EXPECT_EQ(f.LangCode, "ned");
  EXPECT_EQ(f.gWizardStep, 0);
  EXPECT_EQ(f.Label1.Caption(), "Sluit alle toepassingen af\nKestavo toepassing op dit toestel\nof verbonden via een LAN!");
  EXPECT_FALSE(f.Frame2.Visible());
  EXPECT_FALSE(f.Command1.Enabled());
  EXPECT_TRUE(f.Command2.Enabled());
  EXPECT_EQ(f.Command1.Caption(), "< Vorige");
  EXPECT_EQ(f.Command2.Caption(), "Volgende >");
  EXPECT_EQ(f.Command3.Caption(), "Annuleren");
  Shot(f.Window(), "updater-step0.png");

  f.Command2.SetValue(true);
  EXPECT_EQ(f.gWizardStep, 1);
  EXPECT_EQ(f.Label1.Caption(), "Selecteer hieronder een site\nvoor je update:");
  EXPECT_TRUE(f.Frame2.Visible());
  EXPECT_TRUE(f.Command1.Enabled());
  EXPECT_FALSE(f.Command2.Enabled());  // no site yet
  EXPECT_EQ(f.Option1[0].Caption(), "www.kestavo.net/ksv/download");
  EXPECT_EQ(f.Option1[1].Caption(), "kestavo.net/download");
  Shot(f.Window(), "updater-step1-nosite.png");
  // The option shows host and path; the site keeps its scheme.
  f.Option1[1].SetValue(true);
  EXPECT_EQ(f.gUpdateSite, "https://kestavo.net/download/");
  EXPECT_TRUE(f.Command2.Enabled());

  f.Command1.SetValue(true);
  EXPECT_EQ(f.gWizardStep, 0);
  EXPECT_FALSE(f.Frame2.Visible());
  // Back on step 1 the chosen site is named, as one from the command line is.
  f.Command2.SetValue(true);
  EXPECT_EQ(f.Label1.Caption(),
            "gebruik\nhttps://kestavo.net/download/\n of selecteer hieronder een site\nvoor je update:");
  EXPECT_TRUE(f.Command2.Enabled());
}

TEST_F(Wizard, TheButtonsAreWholeInsideTheWindow) {
  Form1& f = Start("");
  for (forms::CommandButton* b : {&f.Command1, &f.Command2, &f.Command3}) {
    SCOPED_TRACE(b->Name());
    EXPECT_LE(b->Top() + b->Height(), f.ScaleHeight());
    EXPECT_LE(b->Left() + b->Width(), f.ScaleWidth());
    // The button's bottom row of pixels lies inside the window's client area.
    QWidget* button = b->Widget();
    const QPoint bottomRight = button->mapTo(f.Window(), QPoint(button->width() - 1, button->height() - 1));
    EXPECT_TRUE(f.Window()->rect().contains(bottomRight)) << bottomRight.x() << "," << bottomRight.y();
  }
  // Also under a desktop's title bar and borders.
  EXPECT_TRUE(formcheck::LooksRight(f, {.desktopFrame = true}));
}

TEST_F(Wizard, AnHttpSiteChosenFromTheListIsAskedOverPlainHttp) {
  // The loopback server speaks plain http only: the update arrives only when
  // the chosen site keeps the scheme the settings give it.
  Publish("1235", {{"ksvned", "new program"}}, *key_);
  updater::WizardInputs in = Inputs("");
  in.siteFolders[0] = Site();
  in.siteCaptions[0] = updater::SiteCaption(Site());
  Form1& f = Start(in);
  f.Command2.SetValue(true);
  EXPECT_EQ(f.Option1[0].Caption(), Site().substr(std::string("http://").size(), Site().size() - 8));
  f.Option1[0].SetValue(true);
  EXPECT_EQ(f.gUpdateSite, Site());
  f.Command2.SetValue(true);
  EXPECT_TRUE(f.Outcome().ok) << f.Outcome().message;
  EXPECT_EQ(f.Label1.Caption(), "Update gelukt!\nVersie 12.3.5");
  EXPECT_EQ(ReadFile(prog_ / "ksvned"), "new program");
}

TEST_F(Wizard, ASecondUpdaterSaysThatAnUpdateIsRunning) {
  // The message goes through the program's message boxes.
  const auto first = updater::TakeUpdaterLock(temp_.string());
  ASSERT_NE(first, nullptr);
  boxShot_ = "updater-already-running.png";
  EXPECT_EQ(updater::TakeUpdaterLock(temp_.string()), nullptr);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Er loopt al een update."});
  EXPECT_EQ(styles_, std::vector<int>{vbExclamation});
}

// A settings store too large to read (the main program's settings file, or
// the registry) leaves the updater on its defaults and is never rewritten:
// said at the updater's start in a message box, as the main program says it.
// (The files are sparse.)
TEST_F(Wizard, ASettingsStoreOverItsBoundIsSaidAtStart) {
  // What the updater's start installs is put back after the test.
  ksv::SeamGuard<TaskSeams> tasks(SetTaskSeams, CurrentTaskSeams());
  ksv::SeamGuard<EventLoopSeams> events(SetEventLoopSeams, CurrentEventLoopSeams());
  ksv::SeamGuard<UiSeams> ui(SetUiSeams, CurrentUiSeams());
  ksv::SeamGuard<UnzipSeams> unzip(SetUnzipSeams, CurrentUnzipSeams());
  const EnvVarGuard registryVariable("KSV_REGISTRY");
  const OnScopeEnd restore([savedSettingsPath = gSettingsPath] {
    appdirs::SetProgramFolder("");
    gSettingsPath = savedSettingsPath;
  });
  const std::string ini = (prog_ / "ksv.ini").string();
  const std::string registry = (dir_ / "registry.ini").string();
  ::setenv("KSV_REGISTRY", registry.c_str(), 1);
  appdirs::SetProgramFolder(prog_.string());
  const auto said = [](const std::string& path, unsigned long long size) {
    return "De instellingen kunnen niet gelezen worden en worden niet overschreven: Bestand te groot: " + path +
           " (" + std::to_string(size) + " bytes, ten hoogste " + std::to_string(reg::kStoreMaxBytes) + " bytes)";
  };
  const unsigned long long over = reg::kStoreMaxBytes + 1;
  struct Case {
    const char* what;
    unsigned long long iniSize;       // 0: no settings file
    unsigned long long registrySize;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {"settings file over", over, 100, {said(ini, over)}},
      {"registry over", 0, over, {said(registry, over)}},
      {"both over", over, over, {said(ini, over) + "\r\n" + said(registry, over)}},
      {"both at the bound", reg::kStoreMaxBytes, reg::kStoreMaxBytes, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(ini);
    if (c.iniSize > 0) {
      WriteFile(ini, "UpdateSite1\twww.example.org\r\n");
      ASSERT_EQ(::truncate(ini.c_str(), static_cast<off_t>(c.iniSize)), 0);
    }
    WriteFile(registry, "[Kestavo][Settings]\nLangueIndex=1\n");
    ASSERT_EQ(::truncate(registry.c_str(), static_cast<off_t>(c.registrySize)), 0);
    boxes_.clear();
    styles_.clear();
    InstallUpdaterProgram();
    EXPECT_EQ(boxes_, c.said);
    EXPECT_EQ(styles_, std::vector<int>(c.said.size(), vbExclamation));
    if (c.iniSize > 0) EXPECT_EQ(fs::file_size(ini), c.iniSize);  // left as it was
    EXPECT_EQ(fs::file_size(registry), c.registrySize);
  }
}

TEST_F(Wizard, EndsWhenTheWindowSystemDestroysItsWindow) {
  // The window system destroys the window before the update, or while its
  // archive arrives: the transfer stops, the wizard unloads as by its close
  // box (no main program started) and the program's event loop ends, so the
  // updater's lock goes with the process. A loop still running after a long
  // wait ends with 99, so a failure never hangs the test.
  Publish("1235", {{"ksvned", "new program"}, {"data", Incompressible(20000)}}, *key_);
  for (const bool duringTransfer : {false, true}) {
    SCOPED_TRACE(duringTransfer ? "during the transfer" : "before the update");
    Form1& f = Start("NED," + Site("slow/"));
    forms::FormRef<Form1> form(&f);
    bool reported = false;
    const auto destroy = [&] {
      reported = true;
      windowsystem::ReportNativeWindowDestroyed(f.Window());
    };
    if (duringTransfer) {
      f.Command2.SetValue(true);
      duringTransfer_ = [&] {
        const std::string text = f.Transferring() ? f.Label1.Caption() : std::string();
        if (!reported && !text.empty() && text.back() == 'k') destroy();
      };
      QTimer::singleShot(0, qApp, [&] { f.Command2.SetValue(true); });
    } else {
      QTimer::singleShot(0, qApp, destroy);
    }
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    fallback.start(60000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    duringTransfer_ = nullptr;
    forms::DoEvents();
    EXPECT_TRUE(reported);
    EXPECT_FALSE(form.Loaded());
    EXPECT_FALSE(Open());
    EXPECT_TRUE(started_.empty());
    EXPECT_EQ(ReadFile(prog_ / "ksvned"), "old program");
    EXPECT_TRUE(Names(temp_).empty());
    EXPECT_EQ(gBusy, 0);
  }
}

TEST_F(Wizard, AnnulerenStartsTheMainProgramAndEnds) {
  for (int step : {0, 1}) {
    started_.clear();
    Form1& f = Start("NED," + Site());
    if (step == 1) f.Command2.SetValue(true);
    EXPECT_EQ(f.gWizardStep, step);
    f.Command3.SetValue(true);
    forms::DoEvents();
    EXPECT_FALSE(Open()) << step;
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(started_[0].first, (prog_ / "ksvned").string());
    EXPECT_TRUE(started_[0].second.empty());
  }
  EXPECT_EQ(Names(prog_), std::vector<std::string>{"ksvned"});
}

TEST_F(Wizard, SignedUpdateIsInstalled) {
  Publish("1235", {{"ksvned", "new program"}, {"ksUpdatened_", "new updater"}}, *key_);
  Form1& f = Start("NED," + Site());
  EXPECT_EQ(f.gUpdateSite, Site());
  f.Command2.SetValue(true);
  EXPECT_EQ(f.Label1.Caption(), "gebruik\n" + Site() + "\n of selecteer hieronder een site\nvoor je update:");
  EXPECT_TRUE(f.Command2.Enabled());  // the site of the command line
  Shot(f.Window(), "updater-step1-site.png");
  f.Command2.SetValue(true);
  EXPECT_EQ(f.gWizardStep, 2);
  EXPECT_TRUE(f.Outcome().ok) << f.Outcome().message;
  EXPECT_EQ(f.Label1.Caption(), "Update gelukt!\nVersie 12.3.5");
  EXPECT_EQ(f.Command3.Caption(), "Beëindigen");
  EXPECT_FALSE(f.Command1.Enabled());
  EXPECT_FALSE(f.Command2.Enabled());
  EXPECT_FALSE(f.Frame2.Visible());
  EXPECT_EQ(ReadFile(prog_ / "ksvned"), "new program");
  EXPECT_EQ(ReadFile(prog_ / "ksUpdatened_"), "new updater");
  EXPECT_TRUE(Names(temp_).empty());
  Shot(f.Window(), "updater-step2-done.png");
  // Beëindigen starts the new main program.
  f.Command3.SetValue(true);
  forms::DoEvents();
  EXPECT_FALSE(Open());
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_EQ(started_[0].first, (prog_ / "ksvned").string());
}

TEST_F(Wizard, BadSignatureInstallsNothing) {
  KeyPair stranger;
  Publish("1235", {{"ksvned", "evil program"}}, stranger);
  Form1& f = Start("NED," + Site());
  f.Command2.SetValue(true);
  f.Command2.SetValue(true);
  EXPECT_FALSE(f.Outcome().ok);
  EXPECT_EQ(f.Label1.Caption(), "Handtekening van de update ontbreekt of is ongeldig");
  EXPECT_EQ(f.Command3.Caption(), "Beëindigen");
  EXPECT_EQ(ReadFile(prog_ / "ksvned"), "old program");
  EXPECT_EQ(Names(prog_), std::vector<std::string>{"ksvned"});
  EXPECT_TRUE(Names(temp_).empty());
  Shot(f.Window(), "updater-step2-badsignature.png");
}

TEST_F(Wizard, OlderSignedUpdateIsRefused) {
  // Correctly signed, but older than the running 12.3.4.
  Publish("0009", {{"ksvned", "program of the past"}}, *key_);
  Form1& f = Start("NED," + Site());
  f.Command2.SetValue(true);
  f.Command2.SetValue(true);
  EXPECT_FALSE(f.Outcome().ok);
  EXPECT_EQ(f.Label1.Caption(), "De update is niet nieuwer dan deze versie");
  EXPECT_EQ(f.Command3.Caption(), "Beëindigen");
  EXPECT_EQ(ReadFile(prog_ / "ksvned"), "old program");
  EXPECT_EQ(Names(prog_), std::vector<std::string>{"ksvned"});
  EXPECT_TRUE(Names(temp_).empty());
  Shot(f.Window(), "updater-step2-older.png");
}

TEST_F(Wizard, ArchivePastItsSignedSizeIsRefused) {
  Publish("1235", {{"ksvned", "new program"}}, *key_);
  Form1& f = Start("NED," + Site("endless/"));
  f.Command2.SetValue(true);
  f.Command2.SetValue(true);
  EXPECT_FALSE(f.Outcome().ok);
  EXPECT_EQ(f.Label1.Caption(), "De download is groter dan de ondertekende update");
  EXPECT_EQ(ReadFile(prog_ / "ksvned"), "old program");
  EXPECT_TRUE(Names(temp_).empty());
  EXPECT_EQ(gBusy, 0);
  Shot(f.Window(), "updater-step2-toolarge.png");
}

TEST_F(Wizard, NoSiteAnswerIsAFailedConnection) {
  Form1& f = Start("NED," + Site());  // nothing published: 404
  f.Command2.SetValue(true);
  f.Command2.SetValue(true);
  EXPECT_EQ(f.Label1.Caption(), "Internetverbinding mislukt...");
  EXPECT_EQ(Names(prog_), std::vector<std::string>{"ksvned"});
  Shot(f.Window(), "updater-step2-failed.png");
}

TEST_F(Wizard, CancelDuringTheTransfer) {
  Publish("1235", {{"ksvned", "new program"}, {"data", Incompressible(20000)}}, *key_);
  Form1& f = Start("NED," + Site("slow/"));
  f.Command2.SetValue(true);
  int cancels = 0;
  std::vector<std::string> progress;
  duringTransfer_ = [&] {
    if (!f.Transferring()) return;
    const std::string text = f.Label1.Caption();
    if (text.empty() || text.back() != 'k' || cancels > 0) return;
    progress.push_back(text);
    // The arrows stay disabled while the transfer runs; the third button cancels.
    EXPECT_FALSE(f.Command1.Enabled());
    EXPECT_FALSE(f.Command2.Enabled());
    EXPECT_EQ(f.Command3.Caption(), "Annuleren");
    Shot(f.Window(), "updater-step2-transfer.png");
    ++cancels;
    f.Command3.SetValue(true);
  };
  f.Command2.SetValue(true);
  duringTransfer_ = nullptr;
  EXPECT_EQ(cancels, 1);
  ASSERT_FALSE(progress.empty());
  EXPECT_NE(progress[0].find("ksv1235ned.zip"), std::string::npos) << progress[0];
  EXPECT_TRUE(Open());  // the cancel ends the transfer, not the updater
  EXPECT_TRUE(started_.empty());
  EXPECT_EQ(f.Label1.Caption(), "Internetverbinding mislukt...");
  EXPECT_EQ(f.Command3.Caption(), "Beëindigen");
  EXPECT_EQ(ReadFile(prog_ / "ksvned"), "old program");
  EXPECT_TRUE(Names(temp_).empty());
  EXPECT_EQ(gBusy, 0);
}

TEST_F(Wizard, CloseBoxDuringTheTransferStopsItAndEnds) {
  Publish("1235", {{"ksvned", "new program"}, {"data", Incompressible(20000)}}, *key_);
  Form1& f = Start("NED," + Site("slow/"));
  f.Command2.SetValue(true);
  bool closed = false;
  duringTransfer_ = [&] {
    const std::string text = f.Transferring() ? f.Label1.Caption() : std::string();
    if (closed || text.empty() || text.back() != 'k') return;
    closed = true;
    f.Unload();  // the close box
  };
  f.Command2.SetValue(true);
  duringTransfer_ = nullptr;
  forms::DoEvents();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(Open());
  EXPECT_TRUE(started_.empty());  // the close box starts no main program
  EXPECT_EQ(ReadFile(prog_ / "ksvned"), "old program");
  EXPECT_TRUE(Names(temp_).empty());
}

// ---- The main program's version check ----------------------------------------

TEST_F(Wizard, HelpMenuCheckMessages) {
  WriteFile(prog_ / "ksUpdatened_", "updater");
  updater::CheckInputs in;
  in.mode = -1;
  in.site1Folder = Site("nowhere/");
  in.site2Folder = Site();
  in.appId = "A1";
  in.current = updater::Version{12, 3, 4};
  in.programFolder = prog_.string();
  int closes = 0, ends = 0;
  updater::UpdateCheckSeams seams;
  seams.closeMainWindow = [&] {
    ++closes;
    return false;  // No to the exit question
  };
  seams.endProgram = [&] { ++ends; };
  ksv::SeamGuard<updater::UpdateCheckSeams> guard(updater::SetUpdateCheckSeams, seams);
  struct Case {
    const char* reply;  // nullptr: HTTP error
    int answer;
    const char* box;
    int style;
    updater::CheckEnd end;
    const char* shot;
  } cases[] = {
      {"<html>12.3.5</html>", vbNo, "Nieuwe versie 12.3.5 is beschikbaar. Nieuwe versie ophalen?",
       vbYesNo | vbInformation, updater::CheckEnd::kDeclined, "check-newer.png"},
      {"12.3.4", vbOK, "Huidige versie 12.3.4 is up-to-date", vbInformation, updater::CheckEnd::kUpToDate,
       "check-equal.png"},
      {"12.3.3", vbOK, "Huidige versie 12.3.4 is up-to-date", vbInformation, updater::CheckEnd::kUpToDate,
       "check-older.png"},
      {"1.2.3", vbOK, "Onmogelijk versie te kontroleren!", vbOKOnly, updater::CheckEnd::kUnreadable,
       "check-unreadable.png"},
      {nullptr, vbOK, nullptr, 0, updater::CheckEnd::kNothing, ""},
      // Yes, then No to the exit question: the program runs on, no updater.
      {"12.3.5", vbYes, "Nieuwe versie 12.3.5 is beschikbaar. Nieuwe versie ophalen?", vbYesNo | vbInformation,
       updater::CheckEnd::kExitRefused, ""},
  };
  for (const Case& c : cases) {
    boxes_.clear();
    styles_.clear();
    fs::remove(Served("version.aspx"));
    if (c.reply) WriteFile(Served("version.aspx"), c.reply);
    answer_ = c.answer;
    boxShot_ = c.shot;
    EXPECT_EQ(updater::RunUpdateCheck(in), c.end) << (c.reply ? c.reply : "error");
    if (c.box) {
      EXPECT_EQ(boxes_, std::vector<std::string>{c.box});
      EXPECT_EQ(styles_, std::vector<int>{c.style});
    } else {
      EXPECT_TRUE(boxes_.empty());
    }
  }
  // No site chosen in the internet options.
  in.site1 = in.site2 = false;
  boxes_.clear();
  boxShot_ = "check-nosite.png";
  EXPECT_EQ(updater::RunUpdateCheck(in), updater::CheckEnd::kNoSite);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Geen site gedefinieerd in internet opties"});
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(started_.empty());
  EXPECT_TRUE(opened_.empty());
}

}  // namespace
