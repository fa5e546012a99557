// The version check in the main program: at start-up when the internet
// options ask for it, from the help menu, and the main window's part in an
// update (it closes through its exit question before the updater starts).
#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>

#include "mainwin/commands.h"
#include "mainwin/forms/frmMain.h"
#include "mainwin/forms/program.h"
#include "skip.h"
#include "updater/update.h"

void WireVersionCheck(StartupSeams& h) {
  h.checkForUpdate = [](int16_t mode) { updater::CheckForUpdate(mode); };
  mainwin::RegisterCommand("mnuHelpCheck", [] { mainwin::Skip([] { updater::CheckForUpdate(-1); }); });
  updater::UpdateCheckSeams seams;
  seams.closeMainWindow = [] {
    frmMain* main = gMainForm;
    if (!main) return true;
    // The window object lives until this handler has returned.
    main->Unload();
    return !main->ExitCancelled();
  };
  seams.endProgram = [] {
    if (QThread::currentThread()->loopLevel() > 0) {
      QCoreApplication::exit(0);
      return;
    }
    // The check at start-up runs before the event loop: the program ends
    // here, with nothing written.
    std::fflush(nullptr);
    std::_Exit(0);
  };
  updater::SetUpdateCheckSeams(std::move(seams));
}
