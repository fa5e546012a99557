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
#include "core/ui.h"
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

// The user an entry belongs to, from its status (a link's own).
unsigned OwnerOf(const fs::path& path, const struct stat& st) {
  if (const auto& owner = InstalledInstallSeams().ownerOf) return owner(path.string(), st.st_uid);
  return st.st_uid;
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

// The program folder as the install works in it: native, absolute, without
// a closing "/"; empty when it cannot be made absolute.
fs::path ProgramFolderPath(const std::string& programFolder) {
  std::error_code ec;
  fs::path folder = fs::absolute(paths::ResolvePath(programFolder), ec).lexically_normal();
  if (ec) return {};
  if (!folder.has_filename()) folder = folder.parent_path();
  return folder;
}

// True for a name that StagingFolder makes in the folder it is given:
// prefix, the mark, then the six letters or digits of mkdtemp.
bool IsStagingName(const std::string& name, const std::string& prefix) {
  const std::string head = prefix + kStagingMark;
  const size_t randomLength = std::strlen(kStagingRandom);
  if (name.size() != head.size() + randomLength || name.compare(0, head.size(), head) != 0) return false;
  for (size_t i = head.size(); i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

// One file of the program folder being replaced.
struct Swap {
  std::string target;    // the program folder's file
  std::string original;  // where its original waits; empty when it had none
  bool placed = false;   // the unpacked file stands at target
};

// The program folder's file that an unpacked name replaces: the name matched
// without regard to letter case (inFolder), and through a link the file it
// points to (file).
struct SwapTarget {
  std::string inFolder;
  std::string file;
};
SwapTarget FindSwapTarget(const fs::path& programFolder, const std::string& name) {
  SwapTarget target;
  target.inFolder = paths::ResolvePath((programFolder / name).string());
  target.file = target.inFolder;
  struct stat st;
  if (::lstat(target.file.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(target.file.c_str(), nullptr)) {
      target.file = real;
      std::free(real);
    }
  }
  return target;
}

// Where an original waits in the staging folder: under its own name and its
// path in the program folder, so that it can be put back by hand. A file
// outside the program folder (reached through a link) waits under the
// link's name.
fs::path OriginalPlace(const fs::path& originals, const fs::path& programFolder, const SwapTarget& target) {
  const auto inside = [](const fs::path& relative) {
    return !relative.empty() && relative.is_relative() && *relative.begin() != ".." && *relative.begin() != ".";
  };
  std::error_code ec;
  const fs::path canonicalFolder = fs::weakly_canonical(programFolder, ec);
  for (const fs::path& base : {ec ? programFolder : canonicalFolder, programFolder}) {
    const fs::path relative = fs::path(target.file).lexically_normal().lexically_relative(base);
    if (inside(relative)) return originals / relative;
  }
  return originals / fs::path(target.inFolder).filename();
}

// What stands where an unpacked file goes and is no ordinary file; empty
// for an ordinary file.
std::string InTheWay(const std::string& path, const struct stat& st) {
  if (S_ISREG(st.st_mode)) return {};
  if (S_ISDIR(st.st_mode)) return Translate("Een map staat in de weg van een nieuw bestand: ") + path;
  return Translate("Een apparaat of speciaal bestand staat in de weg van een nieuw bestand: ") + path;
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

// What a staging folder holds, found by walking its two parts through every
// subfolder without following a link (a link counts as the entry it is).
struct StagingContents {
  bool allOwn = true;          // every entry inside belongs to this user
  bool originalsWait = false;  // a file (anything but a folder) among the originals
  bool unreadable = false;     // a folder of the unpacked part could not be read
};
StagingContents WalkStagingFolder(const fs::path& staging) {
  StagingContents contents;
  const uid_t self = ::geteuid();
  for (const char* part : {kUnpackedPart, kOriginalsPart}) {
    const bool originals = std::strcmp(part, kOriginalsPart) == 0;
    std::vector<fs::path> folders;
    if (struct stat st; ::lstat((staging / part).c_str(), &st) == 0) folders.push_back(staging / part);
    while (!folders.empty() && contents.allOwn) {
      const fs::path folder = std::move(folders.back());
      folders.pop_back();
      std::error_code ec;
      for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat st;
        if (::lstat(it->path().c_str(), &st) != 0) {
          ec = std::error_code(errno, std::generic_category());
          break;
        }
        if (OwnerOf(it->path(), st) != self) {
          contents.allOwn = false;
          break;
        }
        if (S_ISDIR(st.st_mode))
          folders.push_back(it->path());
        else if (originals)
          contents.originalsWait = true;
      }
      // What cannot be read cannot be told apart from what should stay: among
      // the originals it is taken to hold some.
      if (ec) (originals ? contents.originalsWait : contents.unreadable) = true;
    }
  }
  return contents;
}

}  // namespace

InstallSeams SetInstallSeams(InstallSeams seams) { return std::exchange(InstalledInstallSeams(), std::move(seams)); }

const InstallSeams& CurrentInstallSeams() { return InstalledInstallSeams(); }

LeftStaging ClearLeftStagingFolders(const std::string& programFolder) {
  LeftStaging left;
  const fs::path folder = ProgramFolderPath(programFolder);
  if (folder.empty()) return left;
  // The two places StagingFolder takes, with the start of the names it makes there.
  std::vector<std::pair<fs::path, std::string>> places;
  if (folder.has_filename()) places.emplace_back(folder.parent_path(), "." + folder.filename().string());
  places.emplace_back(folder, "");
  std::vector<fs::path> found;
  for (const auto& [where, prefix] : places) {
    std::error_code ec;
    for (fs::directory_iterator it(where, ec), end; !ec && it != end; it.increment(ec))
      if (IsStagingName(it->path().filename().string(), prefix)) found.push_back(it->path());
    if (ec) std::cerr << "updater: " << where.string() << " not searched for staging folders: " << ec.message() << '\n';
  }
  const auto isOwnFolder = [](const fs::path& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && OwnerOf(path, st) == ::geteuid();
  };
  for (const fs::path& staging : found) {
    // Only a folder of this user holding nothing but the two parts the
    // install makes; anything else of the name is left alone.
    bool ours = isOwnFolder(staging);
    std::error_code ec;
    for (fs::directory_iterator it(staging, ec), end; ours && !ec && it != end; it.increment(ec)) {
      const std::string part = it->path().filename().string();
      ours = (part == kUnpackedPart || part == kOriginalsPart) && isOwnFolder(it->path());
    }
    if (!ours || ec) {
      std::cerr << "updater: " << staging.string() << " left alone: not a staging folder of this updater\n";
      continue;
    }
    const StagingContents contents = WalkStagingFolder(staging);
    if (!contents.allOwn) {
      std::cerr << "updater: " << staging.string() << " left alone: it holds an entry of another user\n";
      continue;
    }
    // Originals that were not put back stay where the user can find them;
    // a folder of originals that holds only folders (left by a put-back that
    // moved every file home) holds none.
    if (contents.originalsWait) {
      left.originals.push_back((staging / kOriginalsPart).string());
      continue;
    }
    if (contents.unreadable) {
      std::cerr << "updater: " << staging.string() << " left alone: a folder inside it cannot be read\n";
      continue;
    }
    fs::remove_all(staging, ec);
    if (ec) {
      std::cerr << "updater: staging folder " << staging.string() << " not removed: " << ec.message() << '\n';
      continue;
    }
    left.removed.push_back(staging.string());
  }
  return left;
}

std::string LeftStagingMessage(const LeftStaging& left) {
  if (left.originals.empty()) return {};
  std::string message = Translate("Een eerdere update is niet afgerond.");
  for (const std::string& originals : left.originals)
    message += "\n" + Translate("Originele bestanden bewaard in: ") + originals;
  return message;
}

void ClearLeftStaging(const std::string& programFolder) {
  const std::string message = LeftStagingMessage(ClearLeftStagingFolders(programFolder));
  if (!message.empty()) MsgBoxU(message, vbExclamation);
}

std::string InstallArchive(const std::string& archivePath, const std::string& programFolder) {
  if (std::string error = CheckFolderWritable(programFolder); !error.empty()) return error;
  const std::string notWritable = Translate("Programmamap niet beschrijfbaar: ") + programFolder;
  const fs::path folder = ProgramFolderPath(programFolder);
  if (folder.empty()) return notWritable;

  StagingFolder staging(folder);
  if (!staging.ok()) return notWritable;
  // Unpacked block by block, within the unpack cap of the settings; a refused
  // or damaged archive, or a staging folder that fills up, ends here with
  // nothing of the program folder touched.
  const UnzipResult unzipped = UnzipArchive(archivePath, staging.Unpacked());
  if (!unzipped.ok) return Translate("Unzip DLL ontbreekt of onvolledige download!") + "\n" + unzipped.error;

  std::vector<Swap> swaps;
  std::set<std::string> seen;
  // The files already swapped in: one that another name reaches again (in
  // another letter case or through a link) is no original.
  std::set<std::string> placed;
  bool failed = false;
  std::string reason;  // why it failed, when the program folder says more than that it cannot be written
  for (const std::string& name : unzipped.written) {
    if (!seen.insert(name).second) continue;  // written twice: the last one stands
    const std::string unpacked = (fs::path(staging.Unpacked()) / name).string();
    const SwapTarget target = FindSwapTarget(folder, name);
    Swap swap;
    swap.target = target.file;
    struct stat old;
    const bool hadOriginal = ::stat(swap.target.c_str(), &old) == 0;
    // Only ordinary files are replaced; the new file keeps the original's mode.
    if (hadOriginal) reason = InTheWay(swap.target, old);
    if (hadOriginal && (!reason.empty() || ::chmod(unpacked.c_str(), old.st_mode & 07777) != 0)) {
      failed = true;
      break;
    }
    if (hadOriginal && placed.count(swap.target) == 0) {
      const fs::path original = OriginalPlace(staging.Originals(), folder, target);
      std::error_code made;
      fs::create_directories(original.parent_path(), made);
      struct stat taken;
      if (made || ::lstat(original.c_str(), &taken) == 0 || !MoveInstallFile(swap.target, original.string())) {
        failed = true;
        break;
      }
      swap.original = original.string();
    }
    swaps.push_back(swap);
    if (!MoveInstallFile(unpacked, swap.target)) {
      failed = true;
      break;
    }
    swaps.back().placed = true;
    placed.insert(swap.target);
  }
  if (failed) {
    const std::string message = reason.empty() ? notWritable : reason;
    if (!PutBack(swaps)) {
      staging.Keep();
      SyncInstallFolder(folder.string());
      return message + "\n" + Translate("Originele bestanden bewaard in: ") + staging.Originals();
    }
    SyncInstallFolder(folder.string());
    return message;
  }
  SyncInstallFolder(folder.string());
  return {};
}

}  // namespace updater
