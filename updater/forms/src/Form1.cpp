// The updater's wizard window.
#include "updaterforms/Form1.h"

#include <QCoreApplication>

#include <cstdio>
#include <utility>

#include "core/forms/msgbox.h"
#include "core/forms/unzipprompt.h"
#include "core/forms/wintext.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/startup_settings.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/constants.h"
#include "forms/windowgone.h"
#include "platform/passover.h"
#include "platform/process.h"
#include "web/download.h"

namespace {
constexpr const char* kWhere = "updater";
// The inside of the window: the frame and the buttons (right edge 5940,
// bottom 3300) with the margin of 120 they keep on the left and the top.
constexpr double kClientWidth = 6060;
constexpr double kClientHeight = 3420;

// While it lives, the status texts of the transfers (the file and its byte
// count) are shown in the wizard's message label.
class StatusInLabel {
 public:
  explicit StatusInLabel(forms::Label& label) {
    UiSeams seams = CurrentUiSeams();
    seams.status = [&label](const std::string& text) { label.SetCaption(text); };
    saved_ = SetUiSeams(std::move(seams));
  }
  ~StatusInLabel() { SetUiSeams(std::move(saved_)); }
  StatusInLabel(const StatusInLabel&) = delete;
  StatusInLabel& operator=(const StatusInLabel&) = delete;

 private:
  UiSeams saved_;
};
}  // namespace

Form1::Form1() : Form("Form1") {
  SetCaption("Kestavo Update");
  SetBorderStyle(1);
  // Laid out for this inside size: the buttons' bottom with a margin below
  // it, whatever frame and title bar the window system adds.
  SetClientSize(kClientWidth, kClientHeight);
  SetStartUpPosition(2);
  Frame1.Move(120, 60, 5820, 2640);
  Label1.Move(120, 240, 5580, 1260);
  forms::Font fixed;
  fixed.Name = "Fixedsys";
  fixed.Size = 9;
  Label1.SetFont(fixed);
  Label1.SetWordWrap(true);
  Label1.SetBackStyle(0);
  Frame2.Move(120, 1560, 5580, 960);
  Option1[0].Move(120, 240, 5340, 285);
  Option1[1].Move(120, 570, 5340, 285);
  Command1.SetCaption("< Vorige");
  Command1.Move(120, 2880, 1800, 420);
  Command2.SetCaption("Volgende >");
  Command2.SetDefault(true);
  Command2.Move(2130, 2880, 1800, 420);
  Command3.SetCaption("Annuleren");
  Command3.Move(4140, 2880, 1800, 420);
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Command3.Click = [this] { Command3_Click(); };
  Option1.OnEach([this](forms::OptionButton& o, int i) { o.Click = [this, i] { Option1_Click(i); }; });
}

void Form1::Form_Load() {
  TranslateForm(*this);
  const updater::UpdaterArguments args = updater::ParseUpdaterArguments(inputs.argumentText);
  LangCode = args.langCode;
  gUpdateSite = args.site;
  for (int i = 0; i < 2; ++i) Option1[i].SetCaption(inputs.siteCaptions[i]);
  DoStep();
}

void Form1::Form_QueryUnload(int& Cancel, int) {
  // A transfer still runs inside this window's handler: it is stopped, and
  // the window closes when the update step has ended.
  if (!transferring_) return;
  closeAfterTransfer_ = true;
  StopTask();
  Cancel = 1;
}

void Form1::Form_Unload(int&) {
  // With its one window gone the updater ends (and gives up its lock).
  if (QCoreApplication* app = QCoreApplication::instance()) QMetaObject::invokeMethod(app, "quit", Qt::QueuedConnection);
}

void Form1::DoStep() {
  Command1.SetEnabled(false);
  Frame2.SetVisible(false);
  const updater::WizardView view = updater::ViewOfStep(gWizardStep, gUpdateSite);
  if (gWizardStep == updater::kStepUpdate) {
    RunUpdateStep();
  } else {
    Label1.SetCaption(view.text);
    Frame2.SetVisible(view.sitesShown);
  }
  Command1.SetEnabled(view.backEnabled);
  Command2.SetEnabled(view.nextEnabled);
  if (Command2.Enabled()) ksv::PassOver(kWhere, [&] { Command2.SetFocus(); });
}

void Form1::RunUpdateStep() {
  Command2.SetEnabled(false);
  transferring_ = true;
  {
    StatusInLabel progress(Label1);
    outcome_ = updater::RunUpdate(gUpdateSite, LangCode, inputs.tempFolder, inputs.programFolder, inputs.publicKeyHex,
                                  inputs.current);
  }
  transferring_ = false;
  Label1.SetCaption(outcome_.message);
  SetCaptionU(&Command3, Translate("Beëindigen"));
  if (closeAfterTransfer_) Unload();
}

void Form1::Command1_Click() {
  gWizardStep -= 1;
  DoStep();
}

void Form1::Command2_Click() {
  gWizardStep += 1;
  DoStep();
}

void Form1::Command3_Click() {
  if (transferring_) {
    StopTask();
    return;
  }
  const std::string program = updater::MainProgramPath(inputs.programFolder, LangCode);
  if (!proc::Start(program, {})) std::fprintf(stderr, "%s: %s could not be started\n", kWhere, program.c_str());
  Unload();
}

void Form1::Option1_Click(int Index) {
  // The option shows host and path; the site keeps the settings' scheme.
  gUpdateSite = inputs.siteFolders[Index].empty() ? Option1[Index].Caption() : inputs.siteFolders[Index];
  Command2.SetEnabled(true);
}

Form1& StartUpdaterWizard(const updater::WizardInputs& inputs) {
  // A new window, so the inputs are there when it loads.
  Form1* f = forms::New<Form1>();
  f->inputs = inputs;
  f->Show();
  // A window the window system destroys unloads the wizard as its close box
  // does (a running transfer stops first), and the updater ends.
  forms::WhenWindowDestroyed(*f, [form = forms::FormRef<Form1>(f)] {
    if (form.Loaded()) form->Unload(forms::vbAppWindows);
  });
  return *f;
}

void InstallUpdaterProgram() {
  ReadLanguageIndexSetting();
  LoadLanguage();
  updater::UseMainProgramSettings();
  InstallMessageBoxPresenter();
  InstallUnzipPasswordPrompt();
  // Transfers let the window run after every block, so its buttons answer.
  EventLoopSeams events = CurrentEventLoopSeams();
  events.doEvents = [] { forms::DoEvents(); };
  SetEventLoopSeams(std::move(events));
  // The end of a transfer's task closes the connection it left open.
  TaskSeams task = CurrentTaskSeams();
  task.closeDownload = [] { CloseInternetSession(); };
  SetTaskSeams(std::move(task));
  // A store too large to read (the main program's settings file, or the
  // registry) leaves the update sites and key on their defaults and is never
  // rewritten: said now, as the main program says it at its start.
  if (const std::string why = SettingsStoreRefusal(); !why.empty()) MsgBoxU(why, vbExclamation);
}
