// ksUpdatened_: the updater. Its command line is the language code,
// optionally followed by a download site. This build starts, sets up the
// shared text layer (language index from the registry, title) and ends.
#include "core/startup_settings.h"
#include "core/text.h"

int main(int argc, char** argv) {
  ReadLanguageIndexSetting();
  LoadLanguage();
  return 0;
}
