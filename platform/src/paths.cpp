// Program paths to native paths, wildcard search, whole-file read and the
// atomic save.
#include "platform/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>

#include "platform/codepage.h"

namespace paths {

namespace {

std::mutex gRootMutex;
std::map<char, std::string>& Roots() {
  static std::map<char, std::string> roots;
  return roots;
}

std::string DriveRoot(char letter) {
  std::lock_guard<std::mutex> lock(gRootMutex);
  auto it = Roots().find(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
  return it == Roots().end() ? std::string("/") : it->second;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsSep(char c) { return c == '/' || c == '\\'; }

std::string Join(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  std::string out;
  out.reserve(a.size() + b.size() + 1);
  out.append(a);
  if (a.back() != '/') out.push_back('/');
  out.append(b);
  return out;
}

bool Exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// The entry of `folder` that equals `name` without regard to case; the first
// in byte order when several do. Empty when none.
std::string FindNoCase(const std::string& folder, const std::string& name) {
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return {};
  std::string best;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    if (cp::EqualsNoCase(n, name) && (best.empty() || n < best)) best = n;
  }
  ::closedir(d);
  return best;
}

bool HasWildcard(std::string_view s) {
  return s.find('*') != std::string_view::npos || s.find('?') != std::string_view::npos;
}

// Splits a program path into its folder part (with the separator) and the
// last component.
void SplitLast(std::string_view path, std::string_view& folder, std::string_view& last) {
  size_t cut = std::string_view::npos;
  for (size_t i = path.size(); i-- > 0;)
    if (IsSep(path[i])) { cut = i; break; }
  if (cut == std::string_view::npos && path.size() >= 2 && IsLetter(path[0]) && path[1] == ':')
    cut = 1;
  if (cut == std::string_view::npos) {
    folder = {};
    last = path;
  } else {
    folder = path.substr(0, cut + 1);
    last = path.substr(cut + 1);
  }
}

std::string FolderToList(std::string_view folder) {
  if (folder.empty()) return ".";
  std::string f = ResolvePath(folder);
  return f.empty() ? "." : f;
}

int CurrentUmask() {
  // Read without changing it (umask() itself would, for a moment, for every
  // thread).
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Umask:", 0) == 0) return static_cast<int>(std::strtol(line.c_str() + 6, nullptr, 8));
  }
  return 022;
}

// Why this thread's last save failed (an errno value, 0 when unknown).
thread_local int tLastWriteError = 0;

// Keeps errno (or the given value) as the reason of a failing save; returns
// false for the caller to pass on.
bool Failed(int error = errno) {
  tLastWriteError = error != 0 ? error : EIO;
  return false;
}

// Why a save must leave the existing file `st` at `target` as it is, 0 when
// it may write it: EROFS when every write right was taken from it (the
// superuser may write anything: the file's mode says what its owner wants)
// or when the user took his own from his file; else the system's reason
// why this user may not write it (EACCES for another user's file, EROFS on
// a file system mounted read-only).
int KeptFileReason(const std::string& target, const struct stat& st) {
  if ((st.st_mode & 0222) == 0) return EROFS;
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0) return 0;
  const int error = errno != 0 ? errno : EACCES;
  if (error == EACCES && st.st_uid == ::geteuid() && (st.st_mode & S_IWUSR) == 0) return EROFS;
  return error;
}

bool WriteAll(int fd, std::string_view b) {
  size_t done = 0;
  while (done < b.size()) {
    ssize_t n = ::write(fd, b.data() + done, b.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failed();
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool IsFolder(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void SetDriveRoot(char letter, const std::string& folder) {
  std::lock_guard<std::mutex> lock(gRootMutex);
  Roots()[static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))] = folder;
}

namespace {
// The native path of a program path (see ResolvePath). With `spelled`, also
// the program path itself with every component that names something written
// as its folder entry is (drive, separators and the rest as given).
std::string Walk(std::string_view path, std::string* spelled) {
  if (path.empty()) return {};
  std::string base;  // "" for a relative path
  std::string_view rest = path;
  if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') {
    base = DriveRoot(path[0]);
    if (base.empty()) base.assign(1, '/');
    rest = path.substr(2);
  }
  if (spelled) spelled->assign(path.substr(0, path.size() - rest.size()));
  if (base.empty() && IsSep(path[0])) base = "/";
  bool trailing = IsSep(path.back());

  std::string out = base;
  bool resolving = true;
  size_t i = 0;
  while (i < rest.size()) {
    const size_t from = i;
    while (i < rest.size() && IsSep(rest[i])) ++i;
    if (spelled) spelled->append(rest.substr(from, i - from));
    size_t j = i;
    while (j < rest.size() && !IsSep(rest[j])) ++j;
    if (j == i) break;
    std::string comp(rest.substr(i, j - i));
    i = j;
    if (comp == ".") {
      if (spelled) spelled->append(comp);
      continue;
    }
    std::string cand = Join(out, comp);
    if (resolving && comp != ".." && !Exists(cand)) {
      std::string found = FindNoCase(out, comp);
      if (!found.empty()) {
        cand = Join(out, found);
        comp = found;
      } else {
        resolving = false;  // nothing further down can exist
      }
    }
    if (spelled) spelled->append(comp);
    out = cand;
  }
  if (out.empty()) out.assign(1, '.');
  if (trailing && out.back() != '/') out += '/';
  return out;
}
}  // namespace

std::string ResolvePath(std::string_view path) { return Walk(path, nullptr); }

std::string SpelledAsOnDisk(std::string_view path) {
  std::string spelled;
  const std::string native = Walk(path, &spelled);
  return !path.empty() && Exists(native) ? spelled : std::string(path);
}

namespace {
// The folder above a whole native path ("/" above "/").
std::string ParentOf(const std::string& whole) {
  const size_t slash = whole.rfind('/');
  return slash == 0 || slash == std::string::npos ? std::string("/") : whole.substr(0, slash);
}
}  // namespace

std::string FromWorkingFolder(std::string_view path) {
  if (path.empty() || IsSep(path[0]) || (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':'))
    return std::string(path);
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (ec || cwd.empty()) return std::string(path);
  // Folded as the system resolves the path, one component at a time: "x/.."
  // is the folder x is in only when x is a folder of its own; past a
  // symbolic link it is the folder above the one the link names. Where
  // nothing (or no folder) is found, ".." stays, naming what the system
  // finds there: nothing.
  std::string out = cwd.string();
  size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && IsSep(path[i])) ++i;
    size_t j = i;
    while (j < path.size() && !IsSep(path[j])) ++j;
    if (j == i) break;
    const std::string comp(path.substr(i, j - i));
    i = j;
    // Looked at as every file name is: each component matched without
    // regard to case.
    const std::string native = comp == "." || comp == ".." ? ResolvePath(out) : std::string();
    struct stat st;
    if (comp == ".") {
      if (::stat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    } else if (comp == "..") {
      if (::lstat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        out = ParentOf(out);
        continue;
      }
      if (IsFolder(native)) {
        if (char* real = ::realpath(native.c_str(), nullptr)) {
          out = ParentOf(real);
          std::free(real);
          continue;
        }
      }
    }
    if (out.back() != '/') out.push_back('/');
    out.append(comp);
  }
  if (IsSep(path.back()) && out.back() != '/') out.push_back('/');
  return out;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  std::u16string p = cp::Utf8ToUtf16(cp::Lower(pattern));
  std::u16string n = cp::Utf8ToUtf16(cp::Lower(name));
  if (p == u"*" || p == u"*.*") return true;
  bool nameHasDot = n.find(u'.') != std::u16string::npos;
  // "x." matches names without an extension that match "x".
  if (p.size() >= 2 && p.back() == u'.' && p.find_first_not_of(u'.') != std::u16string::npos) {
    if (nameHasDot) return false;
    p.pop_back();
  } else if (p.size() >= 2 && p.compare(p.size() - 2, 2, u".*") == 0 && !nameHasDot) {
    // "x.*" also matches "x" without any dot.
    p.resize(p.size() - 2);
  }
  // Plain glob with backtracking over the last "*".
  size_t pi = 0, ni = 0, star = std::u16string::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == u'?' || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == u'*') {
      star = pi++;
      mark = ni;
    } else if (star != std::u16string::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == u'*') ++pi;
  return pi == p.size();
}

bool FileExists(std::string_view path) {
  if (path.empty()) return false;
  std::string_view folder, last;
  SplitLast(path, folder, last);
  if (!HasWildcard(last)) {
    struct stat st;
    return ::stat(ResolvePath(path).c_str(), &st) == 0;
  }
  // A search: any entry of the folder, "." and ".." included, as the system
  // search does.
  DIR* d = ::opendir(FolderToList(folder).c_str());
  if (!d) return false;
  bool found = false;
  while (dirent* e = ::readdir(d)) {
    if (WildcardMatch(last, e->d_name)) { found = true; break; }
  }
  ::closedir(d);
  return found;
}

std::vector<std::string> MatchFiles(std::string_view folder, std::string_view pattern) {
  std::vector<std::string> out;
  std::string f = ResolvePath(folder);
  if (f.empty()) f.assign(1, '.');
  DIR* d = ::opendir(f.c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == ".." || !WildcardMatch(pattern, n)) continue;
    struct stat st;
    if (::stat(Join(f, n).c_str(), &st) == 0 && S_ISREG(st.st_mode)) out.push_back(n);
  }
  ::closedir(d);
  return out;
}

long long FileLength(std::string_view path) {
  struct stat st;
  std::string p = ResolvePath(path);
  if (p.empty() || ::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

namespace {

// Opens an ordinary file read-only, never waiting: the kind is checked before
// the opening, and the opened descriptor once more (O_NONBLOCK keeps a pipe
// put in the file's place meanwhile from blocking the open; it is cleared
// again for the reads). -1 for anything else.
int OpenOrdinary(const std::string& native) {
  if (native.empty() || !IsOrdinaryFile(native)) return -1;
  int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st;
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool IsOrdinaryFile(std::string_view nativePath) {
  if (nativePath.empty()) return false;
  struct stat st;
  return ::stat(std::string(nativePath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::FILE* OpenForReading(std::string_view nativePath) {
  const int fd = OpenOrdinary(std::string(nativePath));
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) ::close(fd);
  return f;
}

std::FILE* OpenForAppending(std::string_view nativePath) {
  tLastWriteError = 0;
  if (nativePath.empty()) {
    Failed(ENOENT);
    return nullptr;
  }
  const std::string path(nativePath);
  struct stat old;
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    if (const int kept = KeptFileReason(path, old); kept != 0) {
      Failed(kept);
      return nullptr;
    }
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) {
    Failed();
    return nullptr;
  }
  struct stat st {};
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    Failed(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    ::close(fd);
    return nullptr;
  }
  std::FILE* f = ::fdopen(fd, "ab");
  if (!f) {
    Failed();
    ::close(fd);
  }
  return f;
}

std::string TooLargeText(std::string_view path, unsigned long long size, unsigned long long bound) {
  return "Bestand te groot: " + std::string(path) + " (" + std::to_string(size) + " bytes, ten hoogste " +
         std::to_string(bound) + " bytes)";
}

int LastWriteError() { return tLastWriteError; }

std::string WriteErrorReason(int error) {
  switch (error) {
    case 0:
      return std::string();
    case ENOSPC:
      return "geen ruimte meer op het apparaat";
    case EDQUOT:
      return "schijfquotum bereikt";
    case EFBIG:
      return "bestand te groot voor het bestandssysteem";
    case EROFS:
      return "alleen-lezen";
    case EACCES:
    case EPERM:
      return "geen toegang";
    case ENOENT:
    case ENOTDIR:
      return "map bestaat niet";
    case EISDIR:
      return "een map staat op die plaats";
    case EINVAL:
      return "geen gewoon bestand";
    case ENAMETOOLONG:
      return "naam te lang";
    case EIO:
      return "invoer-/uitvoerfout";
    default:
      return "systeemfout " + std::to_string(error);
  }
}

std::string WithWriteReason(std::string_view text, int error) {
  const std::string reason = WriteErrorReason(error);
  return std::string(text) + (reason.empty() ? std::string() : " (" + reason + ")");
}

std::string WriteFailedText(std::string_view path, int error) {
  return WithWriteReason("Schrijven mislukt: " + std::string(path), error);
}

const ReadResult& LogRefusal(std::string_view where, const ReadResult& r) {
  if (r.TooLarge()) std::cerr << where << ": " << r.refusal << '\n';
  return r;
}

ReadResult ReadFileBytes(std::string_view path, std::string& out, unsigned long long maxBytes) {
  ReadResult r;
  r.bound = maxBytes;
  out.clear();
  const auto refuse = [&](unsigned long long size) {
    out.clear();
    out.shrink_to_fit();
    r.status = ReadStatus::TooLarge;
    r.size = size;
    r.refusal = TooLargeText(path, size, maxBytes);
    return r;
  };
  const int fd = OpenOrdinary(ResolvePath(path));
  if (fd < 0) return r;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return r;
  }
  const unsigned long long found = st.st_size > 0 ? static_cast<unsigned long long>(st.st_size) : 0;
  if (found > maxBytes) {
    ::close(fd);
    return refuse(found);
  }
  out.reserve(static_cast<size_t>(found));
  char buf[65536];
  for (;;) {
    // One byte past the bound at most: enough to tell a file that grew.
    const unsigned long long room = maxBytes + 1 - out.size();
    const size_t want = room < sizeof buf ? static_cast<size_t>(room) : sizeof buf;
    ssize_t n = ::read(fd, buf, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      out.clear();
      return r;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
    if (out.size() > maxBytes) {
      ::close(fd);
      return refuse(out.size());
    }
  }
  ::close(fd);
  r.status = ReadStatus::Read;
  r.size = out.size();
  return r;
}

namespace {

// A file written beside its target, not yet renamed over it.
struct Pending {
  std::string target;  // native path of the file to replace
  std::string folder;  // its folder with the closing "/" ("" for the working folder)
  std::string temp;    // the temporary beside it
  int fd = -1;         // the temporary, open and locked until it is renamed
};

// The atomic save names its temporaries ".<name>.ksv.tmp" + six letters or
// digits: a name no other program gives its files, so that only what this
// program's own saves left is ever cleared away.
constexpr std::string_view kTempMark = ".ksv.tmp";
constexpr size_t kTempRandomLen = 6;  // the "XXXXXX" of mkostemp

// True for a name the atomic save gives the temporaries of the file named
// `target`: "." + target + ".ksv.tmp" + six letters or digits.
bool IsTemporaryNameOf(std::string_view n, std::string_view target) {
  if (target.empty() || n.size() != 1 + target.size() + kTempMark.size() + kTempRandomLen) return false;
  if (n[0] != '.' || n.substr(1, target.size()) != target) return false;
  if (n.substr(1 + target.size(), kTempMark.size()) != kTempMark) return false;
  for (char c : n.substr(n.size() - kTempRandomLen))
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

void Abandon(Pending& p) {
  if (p.fd >= 0) ::close(p.fd);
  p.fd = -1;
  if (!p.temp.empty()) ::unlink(p.temp.c_str());
  p.temp.clear();
}

// The part of a target's name its temporaries carry: the whole name, cut
// where the temporary's name would pass the longest name a folder holds.
std::string_view TempBase(std::string_view name) {
  const size_t room = NAME_MAX - 1 - kTempMark.size() - kTempRandomLen;
  return name.substr(0, std::min(name.size(), room));
}

// Resolves the target and makes a locked temporary beside it with the mode
// the new file will have. False (and nothing left behind) on failure, with
// the reason kept for LastWriteError.
bool Begin(std::string_view path, Pending& p) {
  p = Pending{};
  tLastWriteError = 0;
  std::string target = ResolvePath(path);
  if (target.empty()) return Failed(ENOENT);
  if (target.back() == '/') return Failed(EISDIR);
  // Saving through a link writes the file it points to.
  struct stat lst;
  if (::lstat(target.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    if (char* real = ::realpath(target.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  struct stat fst;
  if (::stat(folder.c_str(), &fst) != 0) return Failed();
  if (!S_ISDIR(fst.st_mode)) return Failed(ENOTDIR);

  struct stat old;
  bool hadOld = ::stat(target.c_str(), &old) == 0;
  if (hadOld && S_ISDIR(old.st_mode)) return Failed(EISDIR);
  if (hadOld && !S_ISREG(old.st_mode)) return Failed(EINVAL);
  // A file the user marked read-only is kept, though the folder would let
  // a new file take its name.
  if (hadOld) {
    if (const int kept = KeptFileReason(target, old); kept != 0) return Failed(kept);
  }

  std::string tmpl = (slash == std::string::npos ? std::string() : folder) + "." + std::string(TempBase(name)) +
                     std::string(kTempMark) + std::string(kTempRandomLen, 'X');
  int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return Failed();
  p.target = target;
  p.folder = slash == std::string::npos ? std::string() : folder;
  p.temp = tmpl;
  p.fd = fd;
  // Held until the rename, so no other writer takes it for stale (nobody
  // else can hold a name this new: never wait for it).
  ::flock(fd, LOCK_EX | LOCK_NB);
  mode_t mode = hadOld ? (old.st_mode & 07777) : static_cast<mode_t>(0666 & ~CurrentUmask());
  if (::fchmod(fd, mode) != 0) {
    Failed();
    Abandon(p);
    return false;
  }
  return true;
}

// Begin, then the bytes written into the temporary and synced to disk.
bool Prepare(std::string_view path, std::string_view bytes, Pending& p) {
  if (!Begin(path, p)) return false;
  if (WriteAll(p.fd, bytes) && (::fsync(p.fd) == 0 || Failed())) return true;
  Abandon(p);
  return false;
}

// Renames the temporary over the target. False (temporary removed) when the
// rename fails.
bool CommitPending(Pending& p) {
  if (::rename(p.temp.c_str(), p.target.c_str()) != 0) {
    Failed();
    Abandon(p);
    return false;
  }
  p.temp.clear();
  ::close(p.fd);  // written and synced before the rename
  p.fd = -1;
  return true;
}

// Makes the renames of a folder durable.
void SyncFolder(const std::string& folder) {
  int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

// A second name for an existing file, made so that the file's old content
// can be put back after it has been replaced. The file stays locked (fd)
// while the backup exists, so no other writer takes it for stale.
struct Backup {
  bool existed = false;  // the target was there before the swap
  std::string name;      // its second name; empty when none could be made
  int fd = -1;
};

void MakeBackup(const Pending& p, Backup& b) {
  b = Backup{};
  struct stat st;
  if (::lstat(p.target.c_str(), &st) != 0) return;  // nothing to keep
  b.existed = true;
  // Locked when nobody else holds the file (another program's lock on it is
  // never waited for): only an old backup could be taken for stale.
  b.fd = ::open(p.target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (b.fd >= 0) ::flock(b.fd, LOCK_EX | LOCK_NB);
  const size_t slash = p.target.rfind('/');
  const std::string base = p.target.substr(slash == std::string::npos ? 0 : slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    // mkostemp picks a free name of our naming; the link takes its place.
    std::string tmpl = p.folder + "." + std::string(TempBase(base)) + std::string(kTempMark) +
                       std::string(kTempRandomLen, 'X');
    int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) return;
    ::close(fd);
    ::unlink(tmpl.c_str());
    if (::link(p.target.c_str(), tmpl.c_str()) == 0) {
      b.name = tmpl;
      return;
    }
    // A file system without second names: this file has no way back.
    if (errno != EEXIST) return;
  }
}

void DropBackup(Backup& b) {
  if (!b.name.empty()) ::unlink(b.name.c_str());
  if (b.fd >= 0) ::close(b.fd);
  b = Backup{};
}

double NowSeconds() {
  struct timespec ts;
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

}  // namespace

int RemoveStaleTemporaries(std::string_view target) {
  const std::string t = ResolvePath(target);
  if (t.empty() || t.back() == '/') return 0;
  const size_t slash = t.rfind('/');
  const std::string f = slash == std::string::npos ? std::string("./") : t.substr(0, slash + 1);
  const std::string_view base = TempBase(std::string_view(t).substr(slash == std::string::npos ? 0 : slash + 1));
  DIR* d = ::opendir(f.c_str());
  if (!d) return 0;
  std::vector<std::string> candidates;
  while (dirent* e = ::readdir(d))
    if (IsTemporaryNameOf(e->d_name, base)) candidates.push_back(e->d_name);
  ::closedir(d);
  const double now = NowSeconds();
  int removed = 0;
  for (const std::string& n : candidates) {
    const std::string p = f + n;
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const double mtime = static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec * 1e-9;
    if (now - mtime < kStaleTemporaryAge__s) continue;
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat held;
    // A writer still holding its temporary keeps it; so does a name that
    // changed hands since it was looked at.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
        held.st_ino == st.st_ino && held.st_dev == st.st_dev && ::lstat(p.c_str(), &st) == 0 &&
        held.st_ino == st.st_ino && held.st_dev == st.st_dev && ::unlink(p.c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  return removed;
}

AtomicFile::AtomicFile(std::string_view path) {
  Pending p;
  if (!Begin(path, p)) return;
  target_ = std::move(p.target);
  folder_ = std::move(p.folder);
  temp_ = std::move(p.temp);
  fd_ = p.fd;
}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Discard() {
  Pending p{target_, folder_, temp_, fd_};
  Abandon(p);
  fd_ = -1;
  temp_.clear();
}

bool AtomicFile::Write(std::string_view bytes) {
  if (fd_ < 0) return Failed(tLastWriteError);
  if (WriteAll(fd_, bytes)) return true;
  Discard();
  return false;
}

bool AtomicFile::Commit() {
  if (fd_ < 0) return Failed(tLastWriteError);
  if (::fsync(fd_) != 0) {
    Failed();
    Discard();
    return false;
  }
  Pending p{target_, folder_, temp_, fd_};
  fd_ = -1;
  temp_.clear();
  if (!CommitPending(p)) return false;
  SyncFolder(p.folder);
  RemoveStaleTemporaries(p.target);
  return true;
}

TemporaryBeside MakeTemporaryBeside(std::string_view target) {
  Pending p;
  if (!Begin(target, p)) return {};
  ::close(p.fd);  // the outside writer opens it by its path
  return {p.temp, p.target};
}

bool PutInPlace(const TemporaryBeside& t) {
  if (!t) return Failed(ENOENT);
  if (::rename(t.path.c_str(), t.target.c_str()) != 0) {
    Failed();
    ::unlink(t.path.c_str());
    return false;
  }
  const size_t slash = t.target.rfind('/');
  SyncFolder(slash == std::string::npos ? std::string() : t.target.substr(0, slash + 1));
  RemoveStaleTemporaries(t.target);
  return true;
}

void Discard(const TemporaryBeside& t) {
  if (t) ::unlink(t.path.c_str());
}

bool WriteFileAtomic(std::string_view path, std::string_view bytes) {
  AtomicFile file(path);
  return file.Write(bytes) && file.Commit();
}

CopyResult CopyFileInPieces(std::string_view from, std::string_view to, unsigned long long maxBytes) {
  CopyResult r;
  const auto refuse = [&](unsigned long long size) {
    r.status = CopyStatus::TooLarge;
    r.size = size;
    r.refusal = TooLargeText(from, size, maxBytes);
    return r;
  };
  const int fd = OpenOrdinary(ResolvePath(from));
  if (fd < 0) return r;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0) return r;
  const unsigned long long found = st.st_size > 0 ? static_cast<unsigned long long>(st.st_size) : 0;
  if (found > maxBytes) return refuse(found);
  AtomicFile out(to);
  if (!out.ok()) {
    r.status = CopyStatus::WriteFailed;
    return r;
  }
  std::vector<char> piece(kCopyPieceBytes);
  unsigned long long copied = 0;
  for (;;) {
    const ssize_t n = ::read(fd, piece.data(), piece.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return r;  // the temporary goes with out
    }
    if (n == 0) break;
    copied += static_cast<unsigned long long>(n);
    if (copied > maxBytes) return refuse(copied);  // grew while copied
    if (!out.Write(std::string_view(piece.data(), static_cast<size_t>(n)))) {
      r.status = CopyStatus::WriteFailed;
      return r;
    }
  }
  if (!out.Commit()) {
    r.status = CopyStatus::WriteFailed;
    return r;
  }
  r.status = CopyStatus::Copied;
  r.size = copied;
  return r;
}

int WriteFilesAtomic(const std::vector<FileImage>& files) {
  std::vector<Pending> pending(files.size());
  auto abandonAll = [&pending] {
    for (Pending& p : pending) Abandon(p);
  };
  for (size_t i = 0; i < files.size(); ++i) {
    if (!Prepare(files[i].path, files[i].bytes, pending[i])) {
      abandonAll();
      return static_cast<int>(i);
    }
  }
  // Every file is written: keep a second name of each old file, then swap.
  std::vector<Backup> backups(files.size());
  auto dropBackups = [&backups] {
    for (Backup& b : backups) DropBackup(b);
  };
  for (size_t i = 0; i < files.size(); ++i) MakeBackup(pending[i], backups[i]);
  for (size_t i = 0; i < files.size(); ++i) {
    if (CommitPending(pending[i])) continue;
    // Put back what was replaced; a target that was not there before goes.
    for (size_t k = 0; k < i; ++k) {
      if (!backups[k].name.empty()) {
        if (::rename(backups[k].name.c_str(), pending[k].target.c_str()) == 0) backups[k].name.clear();
      } else if (!backups[k].existed) {
        ::unlink(pending[k].target.c_str());
      }
    }
    dropBackups();
    abandonAll();
    return static_cast<int>(i);
  }
  dropBackups();
  std::vector<std::string> folders;
  for (const Pending& p : pending)
    if (std::find(folders.begin(), folders.end(), p.folder) == folders.end()) folders.push_back(p.folder);
  for (const std::string& f : folders) SyncFolder(f);
  for (const Pending& p : pending) RemoveStaleTemporaries(p.target);
  return -1;
}

FileLock::FileLock(const std::string& lockPath, bool wait) {
  fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return;
  while (::flock(fd_, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}


bool RemoveFile(std::string_view path) {
  std::string p = ResolvePath(path);
  if (p.empty()) return false;
  struct stat st;
  if (::lstat(p.c_str(), &st) != 0) return errno == ENOENT;
  if (S_ISDIR(st.st_mode)) return false;
  ::unlink(p.c_str());
  return ::lstat(p.c_str(), &st) != 0 && errno == ENOENT;
}

bool MakeFolder(std::string_view path) {
  std::string p = ResolvePath(path);
  if (p.empty()) return false;
  // Create every missing level from the top down.
  for (size_t i = 1; i <= p.size(); ++i) {
    if (i == p.size() || p[i] == '/') {
      std::string part = p.substr(0, i);
      if (part.empty() || part == "/") continue;
      if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
  }
  return IsFolder(p);
}

}  // namespace paths
