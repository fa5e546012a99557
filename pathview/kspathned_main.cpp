// kspathned: the radio path viewer. Its command line, the arguments joined by
// blanks, is the path of a path-profile text file exported by ksvned; without
// one the viewer starts with an empty picture.
#include <QApplication>

#include <string>

#include "draw/surface.h"
#include "forms/translation.h"
#include "pathviewforms/Form1.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  // A write past the file-size limit fails and is said as a full disk is.
  proc::IgnoreFileSizeSignal();
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  QApplication app(argc, argv);
  forms::UseProgramFontAsDefault();
  forms::InstallToolkitTranslation();
  StartPathViewerProgram(commandLine);
  return app.exec();
}
