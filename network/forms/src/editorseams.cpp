// The editors' reach outside themselves.
#include "network/forms/editorseams.h"

#include "core/globals.h"
#include "core/helpers.h"
#include "platform/codepage.h"

namespace {
// A function-local static, so the seams are built on first use and every caller reads and replaces
// the same instance.
NetEditorSeams& Installed() {
  static NetEditorSeams seams;
  return seams;
}
}  // namespace

// Swaps in the given seams and returns the ones in place before, so a caller can put them back
// later by passing that value in again.
NetEditorSeams SetNetEditorSeams(NetEditorSeams seams) {
  NetEditorSeams previous = std::move(Installed());
  Installed() = std::move(seams);
  return previous;
}

const NetEditorSeams& CurrentNetEditorSeams() { return Installed(); }

// "omni.ant" always comes first; the folder's .ant files follow with any second "omni.ant"
// dropped, and an empty folder setting leaves only that one entry.
std::vector<std::string> DefaultAntennaFiles() {
  std::vector<std::string> files{"omni.ant"};
  std::vector<std::string> names;
  if (!gAntennaFolder.empty()) ListFiles(gAntennaFolder, "*.ant", names, false);
  for (const std::string& n : names)
    if (n != "omni.ant") files.push_back(n);
  return files;
}
