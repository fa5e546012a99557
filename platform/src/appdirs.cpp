// Folders of the program: per-user program folder (seeded from the shipped
// files), shipped folder, executable folder and the private temporary folder.
#include "platform/appdirs.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <set>

#include "platform/paths.h"

namespace appdirs {

namespace {

std::mutex gMutex;
std::string gOverride;          // set by SetProgramFolder
std::set<std::string> gPrepared;  // program folders made (and seeded) in this run
std::string gTemp;              // the temporary folder once made
std::string gTempBase;          // the folder it was made in

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string HomeFolder() {
  std::string h = Env("HOME");
  if (!h.empty() && h[0] == '/') return h;
  if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

std::string StripSlash(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

bool IsFolder(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string DefaultProgramFolder() {
  std::string home = Env("KSV_HOME");
  if (!home.empty()) return StripSlash(home);
  std::string xdg = Env("XDG_DATA_HOME");
  if (!xdg.empty() && xdg[0] == '/') return StripSlash(xdg) + "/kestavo";
  return HomeFolder() + "/.local/share/kestavo";
}

// Sub-folders of the shipped folder that stay where they are: "demo" (a job
// file with its elevation tile and network) is run from there, "help" (the
// manual's pages) is read from there; neither is configuration.
bool StaysShipped(const std::string& name) { return name == "demo" || name == "help"; }

// The largest shipped file copied into the user's folder: the shipped
// configuration (tables, colour files, the world map picture) is some
// kilobytes a file; 64 MB leaves room for a shipped elevation tile.
constexpr unsigned long long kShippedFileMaxBytes = 64ULL << 20;

// Copies every file of `from` (and its sub-folders) that `to` does not have
// yet, matching names without regard to letter case as the program does;
// `top` for the shipped folder itself, whose demo folder is left out.
void CopyMissing(const std::string& from, const std::string& to, bool top) {
  DIR* d = ::opendir(from.c_str());
  if (!d) return;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != ".." && !(top && StaysShipped(n))) names.push_back(n);
  }
  ::closedir(d);
  for (const std::string& n : names) {
    std::string src = from + "/" + n;
    struct stat st;
    if (::stat(src.c_str(), &st) != 0) continue;
    std::string dst = paths::ResolvePath(to + "/" + n);
    if (S_ISDIR(st.st_mode)) {
      if (paths::MakeFolder(dst)) CopyMissing(src, dst, false);
    } else if (S_ISREG(st.st_mode) && paths::FileLength(dst) < 0 && !IsFolder(dst)) {
      std::string bytes;
      if (paths::LogRefusal("appdirs", paths::ReadFileBytes(src, bytes, kShippedFileMaxBytes)))
        paths::WriteFileAtomic(dst, bytes);
    }
  }
}

// A folder that only this user can enter: ours, a real folder (not a link),
// no access for group or others.
bool IsPrivateFolder(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 077) == 0;
}

std::string TempBase() {
  std::string base = Env("TMPDIR");
  if (base.empty() || base[0] != '/' || !IsFolder(base)) base = "/tmp";
  return StripSlash(base);
}

std::string MakeTempFolder(const std::string& base) {
  std::string fixed = base + "/kestavo-" + std::to_string(::getuid());
  if (::mkdir(fixed.c_str(), 0700) != 0 && errno != EEXIST) fixed.clear();
  if (!fixed.empty() && !IsPrivateFolder(fixed)) {
    // Something else holds the name: a file or link of ours is replaced; a
    // folder that is not ours, or that others could enter, is never used.
    struct stat st;
    if (::lstat(fixed.c_str(), &st) == 0 && st.st_uid == ::getuid() && !S_ISDIR(st.st_mode) &&
        ::unlink(fixed.c_str()) == 0 && ::mkdir(fixed.c_str(), 0700) == 0 &&
        IsPrivateFolder(fixed)) {
      return fixed + "/";
    }
    fixed.clear();
  }
  if (!fixed.empty()) return fixed + "/";
  // A fresh folder of our own beside it.
  std::string tmpl = base + "/kestavo-" + std::to_string(::getuid()) + "-XXXXXX";
  if (::mkdtemp(tmpl.data()) && IsPrivateFolder(tmpl)) return tmpl + "/";
  return {};
}

}  // namespace

std::string ExeFolder() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string p(buf, static_cast<size_t>(n));
  size_t slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : p.substr(0, slash);
}

std::string ShippedFolder() {
  std::string env = Env("KSV_SHIPPED");
  if (!env.empty()) return StripSlash(env);
  std::string beside = ExeFolder() + "/../share/kestavo";
  if (IsFolder(beside)) {
    if (char* real = ::realpath(beside.c_str(), nullptr)) {
      std::string r = real;
      std::free(real);
      return r;
    }
    return beside;
  }
  return StripSlash(KSV_SHIPPED_DIR_BUILD);
}

bool SeedFolder(const std::string& folder) {
  std::string to = StripSlash(folder);
  if (!paths::MakeFolder(to)) return false;
  std::string from = ShippedFolder();
  if (!from.empty() && IsFolder(from)) {
    char* a = ::realpath(from.c_str(), nullptr);
    char* b = ::realpath(to.c_str(), nullptr);
    bool same = a && b && std::string(a) == std::string(b);
    std::free(a);
    std::free(b);
    if (!same) CopyMissing(from, to, true);
  }
  return true;
}

std::string ProgramFolder() {
  std::lock_guard<std::mutex> lock(gMutex);
  if (!gOverride.empty()) return gOverride;
  std::string f = DefaultProgramFolder();
  if (gPrepared.insert(f).second) SeedFolder(f);
  return f;
}

void SetProgramFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(gMutex);
  gOverride = folder.empty() ? std::string() : StripSlash(folder);
}

std::string TempFolder() {
  std::lock_guard<std::mutex> lock(gMutex);
  // Checked on every call: a cleaner may have removed it meanwhile.
  std::string base = TempBase();
  if (gTemp.empty() || base != gTempBase || !IsPrivateFolder(StripSlash(gTemp))) {
    gTempBase = base;
    gTemp = MakeTempFolder(base);
  }
  return gTemp;
}

}  // namespace appdirs
