// Unpacking zip archives (elevation tiles, land-cover tiles, map sheets).
//
// Every entry of an archive is written directly into the target folder under
// its own file name: folders inside the archive are dropped, so an entry can
// never land outside the target folder. Archives holding an entry that tries
// to (a ".." component, an absolute name, a drive letter) or a symbolic link
// are refused as a whole before anything is written. Existing files with the
// same names are overwritten; each entry is streamed in blocks into a file
// beside its target and renamed over it, so a failed entry never leaves a
// half-written file, and no entry is ever held in memory whole.
//
// Archives come from outside (tiles arrive over plain HTTP), so nothing their
// headers claim is trusted for an allocation, and what one archive may
// unpack to, all entries together, is capped: the sizes its directory
// declares are checked against the cap before anything is written, and the
// bytes really unpacked while they are written. An entry that unpacks to
// more than it declares is damaged.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Outcome of one unpack, with the reason when it failed (user-facing text,
// Dutch, e.g. "Zip-archief niet gevonden: <pad>").
struct UnzipResult {
  bool ok = false;
  std::string error;                  // empty when ok
  std::vector<std::string> written;   // file names written into the folder
};

// The setting that caps what one archive may unpack to, in megabytes, and
// its default (the largest tiles are some tens of megabytes).
inline constexpr const char* kUnzipLimitSetting = "UnzipMaxMB";
inline constexpr int32_t kUnzipLimitDefault__mb = 1024;

// The cap of the setting in bytes: a whole number of megabytes of at least
// 1; the default for anything else.
uint64_t UnzipLimitBytes();

// Unpacks the archive into the folder (both program paths, resolved with
// paths::ResolvePath). The folder must exist. The first form takes its cap
// from the setting (UnzipLimitBytes), the second is given it.
UnzipResult UnzipArchive(const std::string& archivePath, const std::string& targetFolder);
UnzipResult UnzipArchive(const std::string& archivePath, const std::string& targetFolder,
                         uint64_t limit__bytes);

// True when the archive was unpacked into the folder, every entry directly
// into that folder. The reason of the last failure is kept in gUnzipError.
bool UnzipFile(const std::string& archivePath, const std::string& targetFolder);

// True when unpacking is available (the zip library is built in: always).
bool CheckUnzipVersion();

// Reason of the last failed UnzipFile / UnzipArchive, empty after success.
extern std::string gUnzipError;

// 1 once the user has refused a password; no password is asked for again
// until the program ends.
extern int16_t gUnzipNoPassword;

// What unpacking asks of the user.
struct UnzipSeams {
  // Asks for the password of an encrypted archive: receives the prompt text
  // ("Paswoord ingeven a.u.b.!", translated) and returns the answer, or
  // nothing for Cancel. Default (empty): encrypted entries fail.
  std::function<std::optional<std::string>(const std::string& prompt)> askPassword;
};
// Installs a set and returns the one it replaces.
UnzipSeams SetUnzipSeams(UnzipSeams seams);
// The installed set.
const UnzipSeams& CurrentUnzipSeams();
