// Saving the network, the map and the pictures together.
#include "network/savenet.h"

#include "bridge.h"

namespace {

// True for a bare file name, one in which FileNameOf finds no folder part.
bool HasNoFolder(const std::string& path) { return FileNameOf(path) == path; }

// A folder already ending in '/', '\\' or ':' gets no extra separator: "maps" with "a.net" gives
// "maps/a.net", "C:" gives "C:a.net"; an empty folder gives the name alone.
std::string JoinFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  if (last == '/' || last == '\\' || last == ':') return folder + name;
  return folder + "/" + name;
}

}  // namespace

// Entry 0 is the network, always ticked; entry 1 is the map, ticked only when held and either
// unsaved or absent on disk; pictures follow with their index, ticked when new or absent. A null
// fileExists counts every file as absent.
std::vector<SaveEntry> SaveListEntries(const std::string& netFile, const std::string& mapFile, bool mapHeld,
                                       bool mapUnsaved,
                                       const std::vector<SavePicture>& pictures,
                                       const std::function<bool(const std::string&)>& fileExists) {
  auto exists = [&](const std::string& p) { return fileExists && fileExists(p); };
  std::vector<SaveEntry> e;
  e.push_back({netFile, true, -1});
  e.push_back({mapFile, mapHeld && (!exists(mapFile) || mapUnsaved), -1, mapHeld});
  for (size_t i = 0; i < pictures.size(); ++i)
    e.push_back({pictures[i].path, pictures[i].isNew || !exists(pictures[i].path), static_cast<int>(i)});
  return e;
}

// Splits at the first dot, so "a.b.csv" gives base "a" and csvFirst false; the "csv" test is
// case-sensitive.
void SplitNetworkProposal(const std::string& path, std::string& base, bool& csvFirst) {
  const size_t dot = path.find('.');
  if (dot == std::string::npos) {
    base = path;
    csvFirst = false;
    return;
  }
  base = path.substr(0, dot);
  csvFirst = path.substr(dot + 1) == "csv";
}

// The map and pictures are saved inside the loop, and the network only after it. The first cancel
// or failure returns at once, so saves already done stay on disk.
SaveAllOutcome RunSaveAll(const std::vector<SaveEntry>& entries, const SaveAllActions& a) {
  if (entries.empty()) return SaveAllOutcome::Saved;
  auto exists = [&](const std::string& p) { return !p.empty() && a.fileExists && a.fileExists(p); };
  std::string netPath = entries[0].path;
  // A bare network name is joined to the current folder, so that later bare names resolve against
  // that folder.
  if (HasNoFolder(netPath)) netPath = JoinFolder(a.currentFolder, netPath);
  for (size_t i = 0; i < entries.size(); ++i) {
    const SaveEntry& e = entries[i];
    if (!e.ticked || !e.listed) continue;
    std::string path = i == 0 ? netPath : e.path;
    // A file without a name yet is named through the save dialog.
    if (!path.empty() && HasNoFolder(path)) path = PathOf(netPath) + path;
    const bool found = exists(path);
    if (i == 0) {
      // An existing network file needs no dialog; it is written after the loop.
      if (found) continue;
      std::string base;
      bool csvFirst = false;
      SplitNetworkProposal(path, base, csvFirst);
      const std::string chosen = a.askNetworkPath ? a.askNetworkPath(base, csvFirst) : std::string();
      if (chosen.empty()) return SaveAllOutcome::Cancelled;
      // Later bare map and picture names are placed in the folder of the chosen network path.
      netPath = chosen;
    } else if (i == 1) {
      if (!found) {
        path = a.askMapPath ? a.askMapPath(path) : std::string();
        if (path.empty()) return SaveAllOutcome::Cancelled;
      }
      if (!a.saveMap || !a.saveMap(path)) return SaveAllOutcome::Failed;
    } else {
      if (!found) {
        path = a.askPicturePath ? a.askPicturePath(e.picture, path) : std::string();
        if (path.empty()) return SaveAllOutcome::Cancelled;
      }
      if (!a.savePicture || !a.savePicture(e.picture, path)) return SaveAllOutcome::Failed;
    }
  }
  // With the network unticked, only the map and pictures are saved.
  if (!entries[0].ticked) return SaveAllOutcome::Saved;
  if (netPath.empty()) return SaveAllOutcome::Cancelled;
  if (!a.saveNetwork || !a.saveNetwork(netPath)) return SaveAllOutcome::Failed;
  return SaveAllOutcome::Saved;
}
