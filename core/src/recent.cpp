// The recent network files and their menu items.
#include "core/recent.h"
#include "platform/passover.h"

#include <utility>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/startup_settings.h"
#include "core/text.h"

namespace {
// The one set of seams lives in a function-local static, so it exists on first use; until seams
// are installed, every callback is empty.
RecentFilesSeams& InstalledRecentFiles() {
  static RecentFilesSeams seams;
  return seams;
}
}  // namespace

// Returns the seams that were installed before, so a caller can put them back later.
RecentFilesSeams SetRecentFilesSeams(RecentFilesSeams seams) {
  return std::exchange(InstalledRecentFiles(), std::move(seams));
}

const RecentFilesSeams& CurrentRecentFilesSeams() { return InstalledRecentFiles(); }

// Index 0 gives "&1 " plus the file name, the ampersand marking the access key; an index out of
// range or an empty slot gives empty text.
std::string RecentMenuCaption(int index) {
  if (index < 0 || index >= static_cast<int>(gRecentFiles.size())) return "";
  const std::string& entry = gRecentFiles[static_cast<size_t>(index)];
  if (entry.empty()) return "";
  return "&" + std::to_string(index + 1) + " " + FileNameOf(entry);
}

std::string RecentMainCaption() { return "..\\" + FileNameOf(gNetFile) + " - " + gTitle; }

void AddRecentFile(std::string& path) {
  RememberRecentFile(path);
  RefreshRecentFiles();
}

void DropRecentFile(int index) {
  const int count = static_cast<int>(gRecentFiles.size());
  if (index < 0 || index >= count) return;
  // Later entries move up one place and the last slot is blanked, so the list keeps its length:
  // dropping index 1 of a, b, c gives a, c and an empty slot.
  for (int i = index; i + 1 < count; ++i) gRecentFiles[static_cast<size_t>(i)] = gRecentFiles[static_cast<size_t>(i + 1)];
  gRecentFiles.back().clear();
  RefreshRecentFiles();
}

// Every slot gets its own call, hidden when empty; a throwing callback is reported and passed
// over, so the other items and the caption still update.
void RefreshRecentFiles() {
  const RecentFilesSeams& ui = InstalledRecentFiles();
  for (int i = 0; i < static_cast<int>(gRecentFiles.size()); ++i) {
    const bool shown = !gRecentFiles[static_cast<size_t>(i)].empty();
    try {
      if (ui.setMenuItem) ui.setMenuItem(i, shown, RecentMenuCaption(i));
    } catch (...) {
      ksv::ReportPassedOver("recent: RefreshRecentFiles");
    }
  }
  try {
    if (ui.setMainCaption) ui.setMainCaption(RecentMainCaption());
  } catch (...) {
    ksv::ReportPassedOver("recent: RefreshRecentFiles");
  }
}
