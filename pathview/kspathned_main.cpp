// kspathned: the radio path viewer. Its command line, the arguments joined by
// blanks, is the path of a path-profile text file exported by ksvned; without
// one the viewer starts with an empty picture.
#include <QApplication>

#include <string>

#include "draw/surface.h"
#include "forms/translation.h"
#include "pathviewforms/Form1.h"

int main(int argc, char** argv) {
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
