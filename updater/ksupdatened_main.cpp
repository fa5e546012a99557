// ksUpdatened_: the updater. Its command line is the language code,
// optionally followed by "," and a download folder ("NED,<folder>", as the
// main program starts it). One copy runs at a time; a second one says that
// an update is already running and ends.
#include <QApplication>

#include <string>

#include "core/helpers.h"
#include "draw/surface.h"
#include "forms/translation.h"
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
  forms::InstallToolkitTranslation();
  InstallUpdaterProgram();
  const auto lock = updater::TakeUpdaterLock(TempFolder());
  if (!lock) return 0;
  StartUpdaterWizard(updater::WizardInputsFromGlobals(argumentText));
  return QApplication::exec();
}
