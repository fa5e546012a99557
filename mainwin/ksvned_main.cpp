// ksvned: the main program.
#include <QApplication>
#include <QThreadPool>

#include <malloc.h>

#include <cstdlib>
#include <string>

#include "core/startup.h"
#include "draw/surface.h"
#include "forms/platformnotes.h"
#include "forms/translation.h"
#include "mainwin/forms/program.h"
#include "platform/process.h"

namespace {

bool IsSet(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

}  // namespace

int main(int argc, char** argv) {
  // A write past the file-size limit fails and is said as a full disk is.
  proc::IgnoreFileSizeSignal();
  // The command line is one file path, possibly split at blanks by the shell.
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  // A batch job needs no user: without a display (and without a platform
  // chosen by the caller) it runs on the offscreen platform instead of
  // failing to open the main window.
  if (startup::ChooseStartupFile(commandLine, "").kind == startup::OpenKind::BatchJob && !IsSet("DISPLAY") &&
      !IsSet("WAYLAND_DISPLAY") && !IsSet("QT_QPA_PLATFORM"))
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Without a display, standard error holds the program's own lines only:
  // from before the application is made where the offscreen platform is
  // asked for, else once the platform it runs on is known.
  if (const char* platform = std::getenv("QT_QPA_PLATFORM"); platform && std::string(platform) == "offscreen")
    forms::DropPlatformNotes();
  QApplication app(argc, argv);
  forms::DropOffscreenPlatformNotes();
  app.setQuitOnLastWindowClosed(false);
  forms::UseProgramFontAsDefault();
  forms::InstallToolkitTranslation();
  // The engines keep every core busy on the process's own worker pool. Qt's
  // raster engine would spread each large fill of a repaint over Qt's thread
  // pool as well, waking a thread per slice of spans: more time in wake-ups
  // than in the fill. One thread there paints the same pixels.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  // Pictures, maps and their copies of several megabytes each come and go
  // with every plot. Freed, they stay with the process for the next one
  // instead of going back to the system and being faulted in again page by
  // page (blocks of more than 32 MB are still mapped and returned whole).
  ::mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  ::mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
  return RunMainProgram(commandLine);
}
