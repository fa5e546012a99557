// Saving the network with its map and its open pictures in one go: the list
// the save dialog offers (which entries start ticked) and the writing of the
// ticked entries, the network last so that it records the names just written.
// The dialogs and the writers are passed in, so the order, the cancels and
// the failures are tested without windows.
#pragma once
#include <functional>
#include <string>
#include <vector>

// One entry of the list: 0 the network, 1 the map, from 2 on one picture
// (picture = its position among the pictures given, else -1). An entry not
// listed is not shown, stays unticked and is never written.
struct SaveEntry {
  std::string path;
  bool ticked = false;
  int picture = -1;
  bool listed = true;
};

// An open picture window as the list needs it.
struct SavePicture {
  std::string path;  // the window's file name
  bool isNew = false;
};

// The entries for the network file, the map file and the pictures (world map
// left out by the caller): the network ticked; the map listed only when a map
// is held (mapHeld: loaded, built or changed, never the blank grid of a
// network whose map was not found), and ticked when its file is missing or
// the map is unsaved; a picture ticked when it is new or its file is missing.
// fileExists tests a path as stored (a bare name in the current folder).
std::vector<SaveEntry> SaveListEntries(const std::string& netFile, const std::string& mapFile, bool mapHeld,
                                       bool mapUnsaved,
                                       const std::vector<SavePicture>& pictures,
                                       const std::function<bool(const std::string&)>& fileExists);

// What writing calls; every ask returns "" for a cancel, every write true
// when the file was written (a failed write has shown its own message).
struct SaveAllActions {
  std::function<bool(const std::string& path)> fileExists;
  std::string currentFolder;  // for a network path without a folder
  // The save dialog for a network that has no file yet: the proposed base
  // name (the path before its first "."), and whether the CSV type comes
  // first (extension exactly "csv").
  std::function<std::string(const std::string& base, bool csvFirst)> askNetworkPath;
  std::function<std::string(const std::string& path)> askMapPath;
  std::function<bool(const std::string& path)> saveMap;
  std::function<std::string(int picture, const std::string& path)> askPicturePath;
  std::function<bool(int picture, const std::string& path)> savePicture;
  std::function<bool(const std::string& path)> saveNetwork;
};

enum class SaveAllOutcome {
  Saved,      // every ticked entry was written
  Cancelled,  // a save dialog was cancelled: nothing after it was written
  Failed,     // a write failed: nothing after it was written
};

// Writes the ticked entries in list order (map, pictures), then the network
// when its entry is ticked. An unticked entry is never written; a network
// whose file does not exist is named first, and so is an entry without a
// name (a network that records no map). Both a cancel and a failure stop
// the writing at once, and the caller treats them alike (what was to follow,
// a new network or the end of the program, does not happen); what was
// written before stays written.
SaveAllOutcome RunSaveAll(const std::vector<SaveEntry>& entries, const SaveAllActions& actions);

// The proposal for a network file that does not exist yet: the text before
// the first "." of the path and whether the CSV type comes first (the text
// after it is exactly "csv"); a path without "." is all base, type "net".
void SplitNetworkProposal(const std::string& path, std::string& base, bool& csvFirst);
