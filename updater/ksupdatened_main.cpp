// ksUpdatened_: the updater. Its command line is the language code,
// optionally followed by "," and a download folder ("NED,<folder>", as the
// main program starts it). One copy runs at a time; a second one says that
// an update is already running and ends.
#include <QApplication>

#include <string>

#include "core/helpers.h"
#include "draw/surface.h"
#include "forms/translation.h"
#include "platform/process.h"
#include "updater/update.h"
#include "updaterforms/Form1.h"

int main(int argc, char** argv) {
  // A write past the file-size limit fails and is said as a full disk is.
  proc::IgnoreFileSizeSignal();
  std::string argumentText;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) argumentText += ' ';
    argumentText += argv[i];
  }
  QApplication app(argc, argv);
  forms::UseProgramFontAsDefault();
  forms::InstallToolkitTranslation();
  InstallUpdaterProgram();
  const auto lock = updater::TakeUpdaterLock(TempFolder());
  if (!lock) return 0;
  const updater::WizardInputs inputs = updater::WizardInputsFromGlobals(argumentText);
  // Under the lock: what an install that was ended midway left behind.
  updater::ClearLeftStaging(inputs.programFolder);
  StartUpdaterWizard(inputs);
  return QApplication::exec();
}
