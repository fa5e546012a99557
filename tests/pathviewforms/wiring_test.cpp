// kspathned's own start-up wiring, run as the program runs it: every seam
// the viewer's code calls without a real step behind it is installed, so its
// messages reach the user's screen and not only standard error; and the
// program ends when its window closes or the window system destroys it.
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../coreforms/qt_app.h"
#include "common/restore_guards.h"
#include "common/test_files.h"
#include "common/window_system.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/form.h"
#include "forms/msgbox.h"
#include "pathviewforms/Form1.h"
#include "platform/registry.h"
#include "platform/seams.h"

namespace fs = std::filesystem;

namespace {

class PathViewerProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = (fs::temp_directory_path() / ("kspathned-wiring-" + std::to_string(::getpid()))).string() + "/";
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (forms::FindForm("Form1")) forms::Default<Form1>().Unload();
    forms::DoEvents();
    fs::remove_all(dir_);
  }
  // What the program's message boxes showed, answered with Yes or OK.
  forms::MessageBoxSeams Recorder() {
    return {[this](const std::string& text, int style, const std::string&) {
      shown_.push_back(text);
      return forms::DefaultButtonResult(style);
    }};
  }

  std::string dir_;
  std::vector<std::string> shown_;
};

TEST_F(PathViewerProgram, StartUpInstallsTheMessageBoxPresenter) {
  // As at the start of the process: nothing installed.
  ksv::SeamGuard<UiSeams> bare(SetUiSeams, UiSeams{});
  ksv::SeamGuard<forms::MessageBoxSeams> boxes(forms::SetMessageBoxSeams, Recorder());
  WriteBytes(dir_ + "damaged.txt", "Start\r\nWest\r\n1e38\r\n");
  Form1& f = StartPathViewerProgram(dir_ + "damaged.txt");
  forms::DoEvents();
  // The seams the viewer calls without a real step behind them: MsgBoxU's
  // presenter (empty, a message goes to standard error only). The others it
  // reaches have the real step as their fallback: the common dialogs and the
  // window layer's message box (shown), the text layer's end (the process
  // exits); it calls no status line and no event-loop pass.
  EXPECT_TRUE(CurrentUiSeams().msgBox) << "message boxes";
  // A damaged file, the About box and the exit question reach the window
  // layer's message box.
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_NE(shown_[0].find(Translate("Fout in bestand!")), std::string::npos);
  EXPECT_FALSE(f.Layout().Drawn());
  f.menu4_Click(1);
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_NE(shown_[1].find(gProductLine), std::string::npos);
  f.menu1_Click(4);
  ASSERT_EQ(shown_.size(), 3u);
  EXPECT_NE(shown_[2].find(Translate("Ben je zeker?")), std::string::npos);
}

// A registry too large to read (the viewer's only settings store) leaves
// it on its defaults and is never rewritten: said at start in a message box,
// as the main program says it, and the viewer goes on. (The file is sparse.)
TEST_F(PathViewerProgram, ASettingsStoreOverItsBoundIsSaidAtStart) {
  ksv::SeamGuard<UiSeams> bare(SetUiSeams, UiSeams{});
  ksv::SeamGuard<forms::MessageBoxSeams> boxes(forms::SetMessageBoxSeams, Recorder());
  const std::string registry = dir_ + "registry.ini";
  const EnvVarGuard registryVariable("KSV_REGISTRY");
  ::setenv("KSV_REGISTRY", registry.c_str(), 1);
  struct Case {
    unsigned long long size;
    bool said;
  };
  for (const Case c : {Case{reg::kStoreMaxBytes + 1, true}, Case{reg::kStoreMaxBytes, false}}) {
    SCOPED_TRACE(c.size);
    WriteBytes(registry, "[Kestavo][Settings]\nLangueIndex=1\n");
    ASSERT_EQ(::truncate(registry.c_str(), static_cast<off_t>(c.size)), 0);
    shown_.clear();
    Form1& f = StartPathViewerProgram("");
    forms::DoEvents();
    EXPECT_TRUE(forms::FindForm("Form1"));
    if (c.said) {
      EXPECT_EQ(shown_, std::vector<std::string>{
                            "De instellingen kunnen niet gelezen worden en worden niet overschreven: Bestand te groot: " +
                            registry + " (" + std::to_string(c.size) + " bytes, ten hoogste " +
                            std::to_string(reg::kStoreMaxBytes) + " bytes)"});
    } else {
      EXPECT_TRUE(shown_.empty());
    }
    EXPECT_EQ(fs::file_size(registry), c.size);  // left as it was
    f.Unload();
    forms::DoEvents();
  }
}

TEST_F(PathViewerProgram, EndsWhenItsWindowCloses) {
  // While the program's event loop runs: the window's close box (Alt+F4),
  // with the exit question answered Yes; or another client destroys the
  // window, and the program ends without asking (there is no window to ask
  // over).
  struct Row {
    const char* what;
    void (*end)(QWidget* window);
    std::vector<std::string> questions;  // the start of each message shown
  };
  const Row rows[] = {
      {"close box", [](QWidget* window) { window->close(); }, {Translate("Programma afsluiten...")}},
      {"destroyed by the window system",
       [](QWidget* window) { windowsystem::ReportNativeWindowDestroyed(window); }, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    shown_.clear();
    ksv::SeamGuard<UiSeams> bare(SetUiSeams, UiSeams{});
    ksv::SeamGuard<forms::MessageBoxSeams> boxes(forms::SetMessageBoxSeams, Recorder());
    Form1& f = StartPathViewerProgram("");
    forms::DoEvents();
    QWidget* window = f.Window();
    QTimer::singleShot(0, window, [window, end = row.end] { end(window); });
    // A loop still running after a long wait ends with 99, so a failure
    // never hangs the test.
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    fallback.start(60000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    forms::DoEvents();
    EXPECT_EQ(forms::FindForm("Form1"), nullptr);
    ASSERT_EQ(shown_.size(), row.questions.size());
    for (size_t i = 0; i < shown_.size(); ++i) EXPECT_EQ(shown_[i].rfind(row.questions[i], 0), 0u) << shown_[i];
  }
}

}  // namespace
