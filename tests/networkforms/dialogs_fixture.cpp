/*
 * Implements the DialogTest fixture. SetUp makes a fresh temporary folder current, puts the
 * settings file in it, installs empty network and editor seams and clears the busy and change
 * flags. It then builds an 8 x 8 elevation grid with its map corners and a network of three nets,
 * twelve units and four systems, and routes message boxes and file dialogs through lambdas that
 * record each request. TearDown checks and unloads every form, drops the seam guards in the
 * reverse of SetUp's order, returns to the old folder and deletes the temporary one.
 */
#include "dialogs_fixture.h"

#include <unistd.h>

#include "../coreforms/qt_app.h"  // one QApplication
#include "core/globals.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/ui.h"
#include "forms/formcheck.h"
#include "forms/msgbox.h"
#include "network/model.h"
#include "network/seams.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"

namespace fs = std::filesystem;

void DialogTest::SetUp() {
  // mkdtemp fills in the X's in place, so the template must be a writable array.
  char tmpl[] = "/tmp/ksv_netdialogs_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  dir = std::string(tmpl) + "/";
  oldCwd_ = fs::current_path().string();
  fs::current_path(dir);
  gSettingsPath = dir + "ksv.ini";
  vb::SetDecimalSeparator('.');
  networkSeams.emplace(SetNetworkSeams, NetworkSeams{});
  seams.emplace(SetNetEditorSeams, NetEditorSeams{});
  gBusy = 0;
  gNetChanged = 0;
  gMapUnsaved = 0;
  gMapInMemory = true;  // the 8 x 8 grid below stands for a map loaded
  gNetFile = dir + "test.net";
  gMapFile = dir + "test.map";
  gElevGrid.Redim(8, 8);
  ComputeMapCorners(gMap);  // its corners: a map, which a blank grid is not
  InitNetwork(3, 12, 4);
  gCurNet = 1;
  answerMessage = nullptr;
  answerFile = nullptr;
  UiSeams ui = CurrentUiSeams();
  // Falls back to the style's default button when the test set no answer.
  ui.msgBox = [this](const std::string& text, int style, const std::string&) {
    messages.push_back(text);
    return answerMessage ? answerMessage(text, style) : forms::DefaultButtonResult(style);
  };
  uiSeams.emplace(SetUiSeams, ui);
  commondlg::DialogSeams d;
  d.answer = [this](const commondlg::Request& r) -> std::optional<commondlg::Answer> {
    fileRequests.push_back(r);
    // No answer function, or one that returns nullopt, reads as a cancelled dialog.
    std::optional<std::string> path = answerFile ? answerFile(r) : std::nullopt;
    if (!path) return std::nullopt;
    commondlg::Answer a;
    a.path = *path;
    return a;
  };
  dialogSeams.emplace(commondlg::SetDialogSeams, d);
}

void DialogTest::TearDown() {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
  // Iterates a copy, since unloading a form changes the live list.
  for (forms::Form* f : std::vector<forms::Form*>(forms::Forms())) f->Unload();
  forms::DoEvents();
  dialogSeams.reset();
  uiSeams.reset();
  seams.reset();
  networkSeams.reset();
  gSettingsPath.clear();
  gBusy = 0;
  std::error_code ec;
  // The error_code overloads keep a failed restore or removal from throwing in TearDown.
  fs::current_path(oldCwd_, ec);
  fs::remove_all(dir, ec);
}

void DialogTest::PressKey(QWidget* target, int qtKey) {
  ASSERT_NE(target, nullptr);
  QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

void DialogTest::Screenshot(forms::Form& f, const std::string& name) {
  if (!f.Visible()) f.Show();
  forms::DoEvents();
  EXPECT_TRUE(formcheck::LooksRight(f)) << name;
  const fs::path shots = fs::path(KSV_BIN_DIR) / ".." / "networkforms-shots";
  fs::create_directories(shots);
  ASSERT_NE(f.Window(), nullptr);
  const QPixmap shot = f.Window()->grab();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QString::fromStdString((shots / (name + ".png")).string())));
}
