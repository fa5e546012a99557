// The install of an update archive into the program folder (see update.h):
// unpacked into a staging folder on the program folder's file system, then
// swapped in file by file through renames, every original put back when a
// step fails.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/text.h"
#include "core/unzip.h"
#include "platform/paths.h"
#include "updater/update.h"

namespace updater {

namespace {

namespace fs = std::filesystem;

// The staging folder's name: beside the program folder
// ".<program folder's name>.ksupdate-XXXXXX", inside it ".ksupdate-XXXXXX".
constexpr const char* kStagingMark = ".ksupdate-";
constexpr const char* kStagingRandom = "XXXXXX";
// Its two parts: the unpacked files, and the originals they replace.
constexpr const char* kUnpackedPart = "new";
constexpr const char* kOriginalsPart = "old";

InstallSeams& InstalledInstallSeams() {
  static InstallSeams seams;
  return seams;
}

std::string MakeInstallFolder(const std::string& pathTemplate) {
  if (const auto& make = InstalledInstallSeams().makeFolder) return make(pathTemplate);
  std::string path = pathTemplate;
  if (::mkdtemp(path.data()) == nullptr) return {};
  return path;
}

bool MoveInstallFile(const std::string& from, const std::string& to) {
  if (const auto& move = InstalledInstallSeams().moveFile) return move(from, to);
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool SameDevice(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

// Makes the renames of a folder durable.
void SyncInstallFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The staging folder of one install, removed when the object goes unless
// Keep was called.
class StagingFolder {
 public:
  // Beside the program folder (a native, absolute path without a closing
  // "/"), else inside it; on the program folder's file system either way, so
  // that a file moves between the two by a rename. ok() false when neither
  // place takes one.
  explicit StagingFolder(const fs::path& programFolder) {
    const std::string program = programFolder.string();
    const std::string candidates[] = {
        (programFolder.parent_path() / ("." + programFolder.filename().string() + kStagingMark + kStagingRandom))
            .string(),
        (programFolder / (std::string(kStagingMark) + kStagingRandom)).string(),
    };
    for (const std::string& pathTemplate : candidates) {
      std::string made = MakeInstallFolder(pathTemplate);
      if (made.empty()) continue;
      path_ = made;
      if (SameDevice(made, program) && ::mkdir(Unpacked().c_str(), 0700) == 0 &&
          ::mkdir(Originals().c_str(), 0700) == 0)
        return;
      Remove();
    }
  }
  ~StagingFolder() {
    if (!kept_) Remove();
  }
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }
  std::string Unpacked() const { return (fs::path(path_) / kUnpackedPart).string(); }
  std::string Originals() const { return (fs::path(path_) / kOriginalsPart).string(); }
  void Keep() { kept_ = true; }

 private:
  void Remove() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
    if (ec) std::cerr << "updater: staging folder " << path_ << " not removed: " << ec.message() << '\n';
    path_.clear();
  }
  std::string path_;
  bool kept_ = false;
};

// One file of the program folder being replaced.
struct Swap {
  std::string target;    // the program folder's file
  std::string original;  // where its original waits; empty when it had none
  bool placed = false;   // the unpacked file stands at target
};

// The program folder's file that an unpacked name replaces: the name matched
// without regard to letter case, and through a link the file it points to.
std::string SwapTarget(const fs::path& programFolder, const std::string& name) {
  std::string target = paths::ResolvePath((programFolder / name).string());
  struct stat st;
  if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(target.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  return target;
}

// Puts the program folder back as it was before the swaps; false when an
// original could not be moved back (it then waits in the staging folder).
bool PutBack(const std::vector<Swap>& swaps) {
  bool whole = true;
  for (auto it = swaps.rbegin(); it != swaps.rend(); ++it) {
    if (!it->original.empty()) {
      if (MoveInstallFile(it->original, it->target)) continue;
      std::cerr << "updater: original not put back: " << it->target << " (kept as " << it->original << ")\n";
      whole = false;
    } else if (it->placed && ::unlink(it->target.c_str()) != 0) {
      std::cerr << "updater: new file not removed: " << it->target << '\n';
      whole = false;
    }
  }
  return whole;
}

}  // namespace

InstallSeams SetInstallSeams(InstallSeams seams) { return std::exchange(InstalledInstallSeams(), std::move(seams)); }

const InstallSeams& CurrentInstallSeams() { return InstalledInstallSeams(); }

std::string InstallArchive(const std::string& archivePath, const std::string& programFolder) {
  if (std::string error = CheckFolderWritable(programFolder); !error.empty()) return error;
  const std::string notWritable = Translate("Programmamap niet beschrijfbaar: ") + programFolder;
  std::error_code ec;
  fs::path folder = fs::absolute(paths::ResolvePath(programFolder), ec).lexically_normal();
  if (ec) return notWritable;
  if (!folder.has_filename()) folder = folder.parent_path();

  StagingFolder staging(folder);
  if (!staging.ok()) return notWritable;
  // Unpacked block by block, within the unpack cap of the settings; a refused
  // or damaged archive, or a staging folder that fills up, ends here with
  // nothing of the program folder touched.
  const UnzipResult unzipped = UnzipArchive(archivePath, staging.Unpacked());
  if (!unzipped.ok) return Translate("Unzip DLL ontbreekt of onvolledige download!") + "\n" + unzipped.error;

  std::vector<Swap> swaps;
  std::set<std::string> seen;
  bool failed = false;
  for (const std::string& name : unzipped.written) {
    if (!seen.insert(name).second) continue;  // written twice: the last one stands
    const std::string unpacked = (fs::path(staging.Unpacked()) / name).string();
    Swap swap;
    swap.target = SwapTarget(folder, name);
    struct stat old;
    const bool hadOriginal = ::stat(swap.target.c_str(), &old) == 0;
    // Only ordinary files are replaced; the new file keeps the original's mode.
    if (hadOriginal && (!S_ISREG(old.st_mode) || ::chmod(unpacked.c_str(), old.st_mode & 07777) != 0)) {
      failed = true;
      break;
    }
    if (hadOriginal) {
      const std::string original = (fs::path(staging.Originals()) / std::to_string(swaps.size())).string();
      if (!MoveInstallFile(swap.target, original)) {
        failed = true;
        break;
      }
      swap.original = original;
    }
    swaps.push_back(swap);
    if (!MoveInstallFile(unpacked, swap.target)) {
      failed = true;
      break;
    }
    swaps.back().placed = true;
  }
  if (failed) {
    if (!PutBack(swaps)) {
      staging.Keep();
      SyncInstallFolder(folder.string());
      return notWritable + "\n" + Translate("Originele bestanden bewaard in: ") + staging.Originals();
    }
    SyncInstallFolder(folder.string());
    return notWritable;
  }
  SyncInstallFolder(folder.string());
  return {};
}

}  // namespace updater
