// Program paths to native paths, wildcard search, whole-file read and the
// atomic save.
#include "platform/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

bool WriteAll(int fd, std::string_view b) {
  size_t done = 0;
  while (done < b.size()) {
    ssize_t n = ::write(fd, b.data() + done, b.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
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

std::string ResolvePath(std::string_view path) {
  if (path.empty()) return {};
  std::string base;  // "" for a relative path
  std::string_view rest = path;
  if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') {
    base = DriveRoot(path[0]);
    if (base.empty()) base.assign(1, '/');
    rest = path.substr(2);
  } else if (IsSep(path[0])) {
    base = "/";
  }
  bool trailing = IsSep(path.back());

  std::string out = base;
  bool resolving = true;
  size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && IsSep(rest[i])) ++i;
    size_t j = i;
    while (j < rest.size() && !IsSep(rest[j])) ++j;
    if (j == i) break;
    std::string comp(rest.substr(i, j - i));
    i = j;
    if (comp == ".") continue;
    std::string cand = Join(out, comp);
    if (resolving && comp != ".." && !Exists(cand)) {
      std::string found = FindNoCase(out, comp);
      if (!found.empty()) cand = Join(out, found);
      else resolving = false;  // nothing further down can exist
    }
    out = cand;
  }
  if (out.empty()) out.assign(1, '.');
  if (trailing && out.back() != '/') out += '/';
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

bool ReadFileBytes(std::string_view path, std::string& out) {
  out.clear();
  const int fd = OpenOrdinary(ResolvePath(path));
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) == 0) out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      out.clear();
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

AtomicFile::AtomicFile(std::string_view path) {
  target_ = ResolvePath(path);
  if (target_.empty() || target_.back() == '/') return;
  // Saving through a link writes the file it points to.
  struct stat lst;
  if (::lstat(target_.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    if (char* real = ::realpath(target_.c_str(), nullptr)) {
      target_ = real;
      std::free(real);
    }
  }
  const size_t slash = target_.rfind('/');
  folder_ = slash == std::string::npos ? "." : target_.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  if (!IsFolder(folder_)) return;

  struct stat old;
  const bool hadOld = ::stat(target_.c_str(), &old) == 0;
  if (hadOld && !S_ISREG(old.st_mode)) return;

  std::string tmpl = (slash == std::string::npos ? std::string() : folder_) + "." + name + ".tmp" + "XXXXXX";
  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return;
  const mode_t mode = hadOld ? (old.st_mode & 07777) : static_cast<mode_t>(0666 & ~CurrentUmask());
  if (::fchmod(fd, mode) != 0) {
    ::close(fd);
    ::unlink(tmpl.c_str());
    return;
  }
  fd_ = fd;
  temp_ = std::move(tmpl);
}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

bool AtomicFile::Write(std::string_view bytes) {
  if (fd_ < 0) return false;
  if (WriteAll(fd_, bytes)) return true;
  Discard();
  return false;
}

bool AtomicFile::Commit() {
  if (fd_ < 0) return false;
  bool ok = ::fsync(fd_) == 0;
  ok = ::close(fd_) == 0 && ok;
  fd_ = -1;
  if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0) ok = false;
  if (!ok) {
    Discard();
    return false;
  }
  temp_.clear();
  // Make the rename itself durable.
  int dfd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool WriteFileAtomic(std::string_view path, std::string_view bytes) {
  AtomicFile file(path);
  return file.Write(bytes) && file.Commit();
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
