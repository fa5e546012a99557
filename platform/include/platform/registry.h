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
  WriteFailed, // the new store could not be written: the old one stays
  TooLarge,    // the store is larger than kStoreMaxBytes: not read, left as it was
  WouldBeTooLarge  // the change would make the store larger than kStoreMaxBytes
                   // (it could not be read again): not written, left as it was
};

// The largest store read. It holds the settings of three programs: a few
// hundred keys of short values (paths, numbers, window places), some
// kilobytes in all; 4 MB leaves room for every list the programs keep there
// and is still nothing to hold in memory. A larger store is taken for
// damaged: it is not read and never rewritten.
inline constexpr unsigned long long kStoreMaxBytes = 4ULL << 20;

std::string GetSetting(const std::string& app, const std::string& section,
                       const std::string& key, const std::string& defaultText);
// A store that exists but cannot be read is never rewritten (that would lose
// every other setting in it): the change fails with Unreadable. A store is
// never written larger than it may be read. For TooLarge and WouldBeTooLarge
// `refusal` (when given) gets the text that refuses the size (see
// paths::TooLargeText).
StoreResult SaveSetting(const std::string& app, const std::string& section,
                        const std::string& key, const std::string& value, std::string* refusal = nullptr);
// An empty key deletes the whole section. Fails as SaveSetting does.
StoreResult DeleteSetting(const std::string& app, const std::string& section,
                          const std::string& key);
// All names and values of a section, in stored order.
std::vector<std::pair<std::string, std::string>> GetAllSettings(const std::string& app,
                                                                const std::string& section);
// Where the file is.
std::string StorePath();
// The refusal text when the store is over kStoreMaxBytes (see
// paths::TooLargeText); empty when it is not (or is missing).
std::string StoreRefusal();

}  // namespace reg
