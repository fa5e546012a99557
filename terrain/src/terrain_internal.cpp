/*
 * Helpers the terrain importers share: spelling and comparing folder paths, asking what to do
 * about a missing file, preparing the counters and task of a tile import, and deleting files by
 * wildcard. StartTileImport refreshes gMapCorners and sets gTileTotal before the task begins.
 */
#include "terrain_internal.h"

#include <algorithm>

#include "core/task.h"
#include "core/ui.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "terrain/srtm.h"

namespace terrain_detail {

std::string FolderWithSlash(std::string folder) {
  // So "C" becomes "C:\", and an empty folder becomes "\".
  if (folder.size() == 1) folder += ":";
  if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += "\\";
  return folder;
}

std::string FolderNamed(std::string_view path) {
  std::string f = str::Trim(path);
  if (f.empty()) return f;
  const char last = f.back();
  if (last == '\\' || last == '/' || last == ':') return f;
  // "D:/maps" gets "/" and "D:\maps" gets "\"; a path that mixes both gets "/".
  f += f.find('/') != std::string::npos ? '/' : '\\';
  return f;
}

bool SameFolder(std::string_view a, std::string_view b) {
  auto unified = [](std::string_view f) {
    std::string u = FolderNamed(f);
    std::replace(u.begin(), u.end(), '\\', '/');
    return u;
  };
  // Both sides go through FolderNamed first, so "C:\Maps" and "c:/maps/" compare equal.
  return cp::EqualsNoCase(unified(a), unified(b));
}

MissingAnswer AskMissingFile(const std::string& text) {
  const int a = MsgBoxU(text, vbAbortRetryIgnore | vbExclamation);
  if (a == vbAbort) {
    gBusy = 0;
    return MissingAnswer::kAbort;
  }
  return a == vbRetry ? MissingAnswer::kRetry : MissingAnswer::kIgnore;
}

MapCorners StartTileImport(int16_t taskCode) {
  gDrawCount = 0;
  // gMapCorners is read only after ComputeMapCorners has refreshed it from gMap, and the tile
  // count uses its latitudes 1 and 3 and longitudes 1 and 3.
  ComputeMapCorners(gMap);
  const MapCorners m = gMapCorners;
  gTileTotal = SrtmTileCount(m.lat1, m.lat3, m.lon1, m.lon3);
  BeginTask(taskCode);
  return m;
}

void DeleteMatching(const std::string& folder, const std::string& pattern) {
  for (const std::string& name : paths::MatchFiles(folder, pattern)) {
    paths::RemoveFile(FolderWithSlash(folder) + name);
  }
}

}  // namespace terrain_detail
