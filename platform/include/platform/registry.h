// The per-user settings area shared by the three programs (what the program
// calls the registry): application -> section -> key -> text value. Kept in
// one file under the user's configuration folder; KSV_REGISTRY overrides its
// path (tests). Every call reads or writes the file anew. Names are compared
// without regard to letter case; values may hold any character (TAB and line
// breaks included) up to the first NUL.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace reg {

// What a change of the store came to.
enum class StoreResult {
  Stored,      // written (or nothing needed writing)
  Unreadable,  // the store is there but cannot be read: left as it was
  WriteFailed  // the new store could not be written: the old one stays
};

std::string GetSetting(const std::string& app, const std::string& section,
                       const std::string& key, const std::string& defaultText);
// A store that exists but cannot be read is never rewritten (that would lose
// every other setting in it): the change fails with Unreadable.
StoreResult SaveSetting(const std::string& app, const std::string& section,
                        const std::string& key, const std::string& value);
// An empty key deletes the whole section. Fails as SaveSetting does.
StoreResult DeleteSetting(const std::string& app, const std::string& section,
                          const std::string& key);
// All names and values of a section, in stored order.
std::vector<std::pair<std::string, std::string>> GetAllSettings(const std::string& app,
                                                                const std::string& section);
// Where the file is.
std::string StorePath();

}  // namespace reg
