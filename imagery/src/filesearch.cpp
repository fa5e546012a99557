// The recursive file search by the shape of the entry names.
#include "imagery/filesearch.h"

#include <filesystem>
#include <system_error>

#include "core/helpers.h"
#include "core/task.h"
#include "platform/paths.h"

namespace imagery {

namespace {

namespace fs = std::filesystem;

bool EndsInSeparator(std::string_view s) { return !s.empty() && (s.back() == '/' || s.back() == '\\'); }

// One folder: `shown` is its program path with a closing separator (what the
// found paths start with), `native` the folder on disk.
void SearchFolder(const std::string& shown, const fs::path& native, char sep, std::vector<std::string>& files) {
  DoEvents();
  if (gBusy <= 0) return;
  std::vector<std::string> subFolders;
  std::error_code ec;
  fs::directory_iterator it(native, ec);
  if (ec) return;  // no folder, or one that cannot be listed
  for (const fs::directory_iterator end; it != end && gBusy > 0; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty()) break;
    if (HasFileNameShape(name)) {
      files.push_back(shown + name);
    } else if (name.front() != '.') {
      std::error_code linkEc;
      // A linked folder is left alone: a link to a folder above would make
      // the search go round for ever.
      if (!it->is_symlink(linkEc) && !linkEc) subFolders.push_back(name);
    }
  }
  if (ec) return;  // the listing broke off: what was found stays
  for (const std::string& sub : subFolders) {
    if (gBusy <= 0) return;
    SearchFolder(shown + sub + sep, native / sub, sep, files);
  }
}

}  // namespace

bool HasFileNameShape(std::string_view name) { return name.size() > 4 && name[name.size() - 4] == '.'; }

void FindFilesRecursive(const std::string& folder, std::vector<std::string>& files) {
  const char sep = !folder.empty() && folder.back() == '\\' ? '\\' : '/';
  const std::string shown = EndsInSeparator(folder) ? folder : folder + sep;
  SearchFolder(shown, fs::path(paths::ResolvePath(shown)), sep, files);
}

}  // namespace imagery
