// The recent network files behind the main window's File menu: eight
// entries in gRecentFiles (globals.h), entry 0 the most recent. AddRecentFile
// puts a file at the head (through RememberRecentFile) and refreshes the menu
// items and the main window's caption through hooks that the main window
// installs; without hooks only the list changes.
#pragma once
#include <functional>
#include <string>

struct RecentFilesUi {
  // Menu item mnuFileMRU(index): shown with its caption, or hidden.
  std::function<void(int index, bool visible, const std::string& caption)> setMenuItem;
  // The main window's caption.
  std::function<void(const std::string& caption)> setMainCaption;
};
// Installs the hooks; returns the previous ones.
RecentFilesUi SetRecentFilesUi(RecentFilesUi ui);

// The path is lower-cased and trimmed (in the caller's variable too) and
// goes to entry 0; an entry with the same file name is taken out, else the
// oldest drops off. Then items 0..7 are refreshed (empty entries hidden) and
// the caption set to "..\" + the current network's file name + " - " + title.
void AddRecentFile(std::string& path);
// The refresh of AddRecentFile alone: menu items 0..7 and the caption from
// gRecentFiles as it stands.
void RefreshRecentFiles();

// "&<i+1> <file name>" of entry i; "" for an empty entry.
std::string RecentMenuCaption(int index);
// "..\<file name of gNetFile> - <gTitle>".
std::string RecentMainCaption();
