// Helpers shared by the land-cover sources.
#pragma once
#include <string>
#include <string_view>

namespace landcover_internal {

// True when s ends in tail, letter case ignored.
bool EndsWithNoCase(const std::string& s, std::string_view tail);
// True when the program path names an existing ordinary file.
bool RegularFileExists(const std::string& programPath);

}  // namespace landcover_internal
