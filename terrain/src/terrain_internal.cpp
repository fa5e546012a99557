#include "terrain_internal.h"

#include "platform/paths.h"

namespace terrain_detail {

std::string FolderWithSlash(std::string folder) {
  if (folder.size() == 1) folder += ":";
  if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += "\\";
  return folder;
}

std::string Pad(int v, int width) {
  std::string s = std::to_string(v < 0 ? -v : v);
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), '0');
  return s;
}

void DeleteMatching(const std::string& folder, const std::string& pattern) {
  for (const std::string& name : paths::MatchFiles(folder, pattern)) {
    paths::RemoveFile(FolderWithSlash(folder) + name);
  }
}

}  // namespace terrain_detail
