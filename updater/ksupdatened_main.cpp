// ksUpdatened_: the updater. Its command line is the language code,
// optionally followed by "," and a download folder ("NED,<folder>", as the
// main program starts it). One copy runs at a time; a second one ends at once.
#include <QApplication>

#include <string>

#include "core/forms/msgbox.h"
#include "core/forms/unzipprompt.h"
#include "core/helpers.h"
#include "core/startup_settings.h"
#include "core/text.h"
#include "draw/surface.h"
#include "forms/form.h"
#include "updater/update.h"
#include "updaterforms/Form1.h"

int main(int argc, char** argv) {
  std::string argumentText;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) argumentText += ' ';
    argumentText += argv[i];
  }
  QApplication app(argc, argv);
  forms::UseProgramFontAsDefault();
  const auto lock = updater::TryUpdaterLock(TempFolder());
  if (!lock) return 0;
  ReadLanguageIndexSetting();
  LoadLanguage();
  updater::UseMainProgramSettings();
  InstallMessageBoxPresenter();
  InstallUnzipPasswordPrompt();
  // Transfers let the window run after every block, so its buttons answer.
  EventLoopSeams events = CurrentEventLoopSeams();
  events.doEvents = [] { forms::DoEvents(); };
  SetEventLoopSeams(std::move(events));
  StartUpdaterWizard(updater::WizardInputsFromGlobals(argumentText));
  return QApplication::exec();
}
