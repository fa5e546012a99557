// The per-user settings area, kept in one UTF-8 text file:
//
//   [Kestavo][Settings]
//   LangueIndex=1
//   HomeLat=45,5
//
// A line "[app][section]" opens a section; every other line is "key=value"
// up to the end of the line. Backslash, TAB, CR, LF and the other control
// characters are written as \\ \t \r \n \xHH; in application, section and key
// names also "=", "[" and "]" (\x3D, \x5B, \x5D), so that every line reads
// back unambiguously. Blank and unreadable lines are ignored and dropped at
// the next save. Names are compared without regard to letter case; the first
// of two equal keys counts. Every call reads the file anew; every change
// re-reads it under a lock, changes it and replaces it atomically. A file that
// is there but cannot be read is never replaced.
#include "platform/registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>

#include "platform/codepage.h"
#include "platform/paths.h"

namespace reg {

namespace {

struct Section {
  std::string app, section;
  std::vector<std::pair<std::string, std::string>> entries;
  bool unreadable = false;  // a header that could not be read: its lines go nowhere
};

std::string Escape(std::string_view s, bool name) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default:
        if (c < 0x20 || c == 0x7F || (name && (c == '=' || c == '[' || c == ']'))) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02X", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    char k = s[++i];
    switch (k) {
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case 'x':
        if (i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
          out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
          i += 2;
        } else {
          out += 'x';
        }
        break;
      default: out += k;  // "\\" and anything unknown: the character itself
    }
  }
  return out;
}

// The value as the store keeps it: like the system's string values, it ends
// at the first NUL.
std::string StoredValue(const std::string& v) { return v.substr(0, v.find('\0')); }

std::vector<Section> Parse(const std::string& text) {
  std::vector<Section> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) eol = text.size();
    std::string_view line(text.data() + pos, eol - pos);
    pos = eol + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line[0] == '[') {
      size_t a = line.find(']');
      if (a == std::string_view::npos || a + 1 >= line.size() || line[a + 1] != '[' ||
          line.back() != ']' || line.find(']', a + 2) != line.size() - 1) {
        out.push_back({"", "", {}, true});
        continue;
      }
      out.push_back({Unescape(line.substr(1, a - 1)),
                     Unescape(line.substr(a + 2, line.size() - a - 3)), {}});
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string_view::npos || out.empty()) continue;
    out.back().entries.emplace_back(Unescape(line.substr(0, eq)), Unescape(line.substr(eq + 1)));
  }
  // Drop the placeholder of unreadable headers.
  std::vector<Section> kept;
  for (auto& s : out)
    if (!s.unreadable) kept.push_back(std::move(s));
  return kept;
}

std::string Serialize(const std::vector<Section>& secs) {
  std::string out;
  for (const Section& s : secs) {
    if (s.entries.empty()) continue;
    if (!out.empty()) out += '\n';
    out += '[' + Escape(s.app, true) + "][" + Escape(s.section, true) + "]\n";
    for (const auto& [k, v] : s.entries) {
      out += Escape(k, true);
      out += '=';
      out += Escape(v, false);
      out += '\n';
    }
  }
  return out;
}

// The store's sections; a missing store has none. False when the store is
// there (or may be) but cannot be read.
bool Load(std::vector<Section>& secs, bool* tooLarge = nullptr) {
  secs.clear();
  const std::string path = StorePath();
  std::string text;
  const paths::ReadResult r = paths::ReadFileBytes(path, text, kStoreMaxBytes);
  if (tooLarge) *tooLarge = r.TooLarge();
  if (r) {
    secs = Parse(text);
    return true;
  }
  struct stat st;
  return ::stat(paths::ResolvePath(path).c_str(), &st) != 0 && errno == ENOENT;
}

std::vector<Section> Load() {
  std::vector<Section> secs;
  Load(secs);
  return secs;
}

// Every section of the store that is (app, section), in file order; hand
// edits may have made more than one.
std::vector<Section*> Find(std::vector<Section>& secs, const std::string& app,
                           const std::string& section) {
  std::vector<Section*> out;
  for (Section& s : secs)
    if (cp::EqualsNoCase(s.app, app) && cp::EqualsNoCase(s.section, section)) out.push_back(&s);
  return out;
}

std::string Parent(const std::string& p) {
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

// Holds the store's lock file for one read-modify-write.
class StoreLock {
 public:
  StoreLock() : lock_(Prepare()) {}

 private:
  static std::string Prepare() {
    const std::string path = StorePath();
    const std::string folder = Parent(path);
    if (!folder.empty()) paths::MakeFolder(folder);
    return path + ".lock";
  }
  paths::FileLock lock_;
};

StoreResult Store(const std::vector<Section>& secs, std::string* refusal = nullptr) {
  std::string path = StorePath();
  const std::string text = Serialize(secs);
  // Written larger than its bound, the store could not be read again.
  if (text.size() > kStoreMaxBytes) {
    if (refusal) *refusal = paths::TooLargeText(path, text.size(), kStoreMaxBytes);
    return StoreResult::WouldBeTooLarge;
  }
  // A new store is readable by its user only; the atomic save keeps the mode.
  if (paths::FileLength(path) < 0) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
  }
  return paths::WriteFileAtomic(path, text) ? StoreResult::Stored
                                                       : StoreResult::WriteFailed;
}

std::string HomeFolder() {
  const char* h = std::getenv("HOME");
  if (h && h[0] == '/') return h;
  if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

}  // namespace

std::string StorePath() {
  const char* over = std::getenv("KSV_REGISTRY");
  if (over && *over) return over;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base = (xdg && xdg[0] == '/') ? std::string(xdg) : HomeFolder() + "/.config";
  return base + "/kestavo/registry.ini";
}

std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& defaultText) {
  std::vector<Section> secs = Load();
  for (Section* s : Find(secs, app, section))
    for (const auto& [k, v] : s->entries)
      if (cp::EqualsNoCase(k, key)) return v;
  return defaultText;
}

StoreResult SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                        const std::string& value, std::string* refusal) {
  StoreLock lock;
  std::vector<Section> secs;
  bool tooLarge = false;
  if (!Load(secs, &tooLarge)) {
    if (!tooLarge) return StoreResult::Unreadable;
    if (refusal) *refusal = StoreRefusal();
    return StoreResult::TooLarge;
  }
  std::string v = StoredValue(value);
  bool found = false, changed = false;
  for (Section* s : Find(secs, app, section)) {
    for (auto it = s->entries.begin(); it != s->entries.end();) {
      if (!cp::EqualsNoCase(it->first, key)) {
        ++it;
      } else if (!found) {
        found = true;
        if (it->second != v) {
          it->second = v;
          changed = true;
        }
        ++it;
      } else {
        it = s->entries.erase(it);  // a later duplicate
        changed = true;
      }
    }
  }
  if (!found) {
    auto existing = Find(secs, app, section);
    if (!existing.empty()) existing.front()->entries.emplace_back(key, v);
    else secs.push_back({app, section, {{key, v}}});
    changed = true;
  }
  return changed ? Store(secs, refusal) : StoreResult::Stored;
}

StoreResult DeleteSetting(const std::string& app, const std::string& section,
                          const std::string& key) {
  StoreLock lock;
  std::vector<Section> secs;
  bool tooLarge = false;
  if (!Load(secs, &tooLarge)) return tooLarge ? StoreResult::TooLarge : StoreResult::Unreadable;
  bool changed = false;
  for (Section* s : Find(secs, app, section)) {
    for (auto it = s->entries.begin(); it != s->entries.end();) {
      if (key.empty() || cp::EqualsNoCase(it->first, key)) {
        it = s->entries.erase(it);
        changed = true;
      } else {
        ++it;
      }
    }
  }
  return changed ? Store(secs) : StoreResult::Stored;
}

std::string StoreRefusal() {
  const std::string path = StorePath();
  const long long size = paths::FileLength(path);
  if (size < 0 || static_cast<unsigned long long>(size) <= kStoreMaxBytes) return {};
  return paths::TooLargeText(path, static_cast<unsigned long long>(size), kStoreMaxBytes);
}

std::vector<std::pair<std::string, std::string>> GetAllSettings(const std::string& app,
                                                                const std::string& section) {
  std::vector<Section> secs = Load();
  std::vector<std::pair<std::string, std::string>> out;
  for (Section* s : Find(secs, app, section))
    for (const auto& e : s->entries) {
      bool dup = false;
      for (const auto& o : out)
        if (cp::EqualsNoCase(o.first, e.first)) { dup = true; break; }
      if (!dup) out.push_back(e);
    }
  return out;
}

}  // namespace reg
