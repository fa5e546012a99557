// The recursive file search by the shape of the entry names.
#include "core/filesearch.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/helpers.h"
#include "core/task.h"
#include "platform/paths.h"

namespace {

namespace fs = std::filesystem;

bool EndsInSeparator(std::string_view s) { return !s.empty() && (s.back() == '/' || s.back() == '\\'); }

// One folder: `shown` is its program path with a closing separator (what the
// found paths start with), `native` the folder on disk.
void SearchFolder(const std::string& shown, const fs::path& native, char sep, std::vector<std::string>& files) {
  DoEvents();
  if (gBusy <= 0) return;
  // The entries, and whether each is a link.
  std::vector<std::pair<std::string, bool>> entries;
  std::error_code ec;
  fs::directory_iterator it(native, ec);
  if (ec) return;  // no folder, or one that cannot be listed
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    std::error_code linkEc;
    const bool link = it->is_symlink(linkEc) || linkEc;
    entries.emplace_back(it->path().filename().string(), link);
  }
  if (ec) return;  // the listing broke off
  std::sort(entries.begin(), entries.end());
  std::vector<std::string> subFolders;
  for (const auto& [name, link] : entries) {
    if (name.empty() || gBusy <= 0) break;
    if (HasFileNameShape(name)) {
      files.push_back(shown + name);
    } else if (name.front() != '.' && !link) {
      // A linked folder is left alone: a link to a folder above would make
      // the search go round for ever.
      subFolders.push_back(name);
    }
  }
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
