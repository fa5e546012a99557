// Path layer: the program's paths are written with "\" or "/", may start with
// a drive ("C:") and may differ in letter case from the file on disk.
// Everything that opens a file goes through ResolvePath.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace paths {

// Maps a drive letter to a folder (default: every letter maps to "/").
void SetDriveRoot(char letter, const std::string& folder);
// Turns a program path into a native one: "\" -> "/", "X:" -> its root (a
// one-letter name without the colon is a relative name like any other), then
// each component that does not exist as written is matched without regard to
// letter case against the folder's entries. Returns the native path
// (components that match nothing are kept as written).
std::string ResolvePath(std::string_view path);
// True when anything (file or folder) matches; the last component may hold
// the wildcards "*" and "?" (DOS rules, "*." matches names without extension),
// compared without regard to letter case.
bool FileExists(std::string_view path);
// Names (not paths) of the ordinary files in a folder that match a wildcard
// pattern, in the order the file system returns them.
std::vector<std::string> MatchFiles(std::string_view folder, std::string_view pattern);
// True when the name matches the DOS wildcard pattern, ignoring case.
bool WildcardMatch(std::string_view pattern, std::string_view name);
// Length of a file in bytes, -1 when it cannot be found.
long long FileLength(std::string_view path);
// Reads a whole file (empty optional-like: returns false on failure).
bool ReadFileBytes(std::string_view path, std::string& out);
// Writes beside the target and renames over it, so a failure never leaves a
// half-written file or loses the old one. False on failure (old file intact).
bool WriteFileAtomic(std::string_view path, std::string_view bytes);
// Deletes a file; true when it is gone afterwards.
bool RemoveFile(std::string_view path);
bool MakeFolder(std::string_view path);

}  // namespace paths
