// The recent network files behind the main window's File menu: eight
// entries in gRecentFiles (globals.h), entry 0 the most recent. AddRecentFile
// puts a file at the head (through RememberRecentFile) and refreshes the menu
// items and the main window's caption through RecentFilesSeams, which the main
// window installs; without them only the list changes. Every file that joins
// the list (the settings read at start-up, an opened or saved network) comes
// through AddRecentFile.
#pragma once
#include <functional>
#include <string>

// Where the recent-file list is shown. Every member is optional; an empty one
// shows nothing.
struct RecentFilesSeams {
  // Menu item mnuFileMRU(index): shown with its caption, or hidden.
  std::function<void(int index, bool visible, const std::string& caption)> setMenuItem;
  // The main window's caption.
  std::function<void(const std::string& caption)> setMainCaption;
};
// Installs a set and returns the one it replaces.
RecentFilesSeams SetRecentFilesSeams(RecentFilesSeams seams);
// The installed set.
const RecentFilesSeams& CurrentRecentFilesSeams();

// The path is lower-cased and trimmed (in the caller's variable too) and
// goes to entry 0; an entry with the same file name is taken out, else the
// oldest drops off. Then items 0..7 are refreshed (empty entries hidden) and
// the caption set to "..\" + the current network's file name + " - " + title.
void AddRecentFile(std::string& path);
// Takes entry index out (a file that is no longer there): the later entries
// move up one, the last becomes empty, and the menu items and caption are
// refreshed as by AddRecentFile. An index outside 0..7 changes nothing.
void DropRecentFile(int index);
// The refresh of AddRecentFile alone: menu items 0..7 and the caption from
// gRecentFiles as it stands.
void RefreshRecentFiles();

// "&<i+1> <file name>" of entry i; "" for an empty entry.
std::string RecentMenuCaption(int index);
// "..\<file name of gNetFile> - <gTitle>".
std::string RecentMainCaption();
