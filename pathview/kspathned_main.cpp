// kspathned: the radio path viewer. Its command line is the path of a
// path-profile text file. This build starts, sets up the shared text layer
// (language index from the registry, title) and ends.
#include "core/startup_settings.h"
#include "core/text.h"

int main(int argc, char** argv) {
  ReadLanguageIndexSetting();
  LoadLanguage();
  return 0;
}
