// ksvned: the main program.
#include <QApplication>

#include <string>

#include "mainwin/forms/program.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  // The command line is one file path, possibly split at blanks by the shell.
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return RunMainProgram(commandLine);
}
