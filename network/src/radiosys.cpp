// The radio-systems library files.
#include "network/radiosys.h"

#include <algorithm>

#include "bridge.h"
#include "platform/appdirs.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/strings.h"

using str::Trim;

namespace {

constexpr size_t kGroupLines = 6;

// The file's lines (CR dropped, code page to program text); false when the
// file is missing or cannot be read, with why in `unread` when it is there.
bool ReadLines(const std::string& path, std::vector<std::string>& lines, std::string* unread = nullptr) {
  lines.clear();
  if (!paths::FileExists(path)) return false;
  std::string bytes;
  const std::string native = paths::ResolvePath(path);
  const paths::ReadResult read = paths::ReadFileBytes(native, bytes, kRadioSysFileMaxBytes);
  if (!paths::LogRefusal("Radiosys", read)) {
    if (unread) {
      *unread = read.TooLarge()                    ? read.refusal
                : !paths::IsOrdinaryFile(native) ? NotAFileText(path)
                                                 : Translate("Kan niet lezen van ") + path;
    }
    return false;
  }
  std::string line;
  for (char c : bytes) {
    if (c == '\n') {
      lines.push_back(cp::FromCp1252(line));
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(cp::FromCp1252(line));
  return true;
}

// The lines as the file holds them: code page, each ended by CR LF.
std::string Bytes(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += cp::ToCp1252(l) + "\r\n";
  return out;
}

// A value that stays on its own line and in its place of a TAB pair.
std::string LineSafe(std::string_view text, bool tabAllowed = false) {
  std::string s = Trim(text);
  for (char& c : s)
    if (c == '\r' || c == '\n' || (!tabAllowed && c == '\t')) c = ' ';
  return s;
}

}  // namespace

int ClampRadioSysIndex(int n) { return std::clamp(n, 0, 99); }

std::string RadioSysFileName(int n) {
  n = ClampRadioSysIndex(n);
  if (n == 0) return "Radiosys.dat";
  const char digits[3] = {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10), 0};
  return std::string("Radiosys") + digits + ".dat";
}

std::string RadioSysPath(int n) { return JoinPath(appdirs::ProgramFolder(), RadioSysFileName(n)); }

std::vector<std::string> ListRadioSystems(const std::string& path) {
  std::vector<std::string> lines, names;
  if (!ReadLines(path, lines)) return names;
  for (size_t i = 0; i < lines.size(); i += kGroupLines) names.push_back(Trim(lines[i]));
  return names;
}

void SplitRadioSysPair(const std::string& line, std::string& first, std::string& second) {
  first.clear();
  second.clear();
  const size_t t1 = line.find('\t');
  first = line.substr(0, t1);
  if (t1 == std::string::npos) return;
  const size_t t2 = line.find('\t', t1 + 1);
  second = line.substr(t1 + 1, t2 == std::string::npos ? std::string::npos : t2 - t1 - 1);
}

std::optional<RadioSysEntry> FindRadioSystem(const std::string& path, const std::string& name) {
  std::vector<std::string> lines;
  if (!ReadLines(path, lines)) return std::nullopt;
  const std::string wanted = Trim(name);
  std::optional<RadioSysEntry> found;
  for (size_t i = 0; i < lines.size(); i += kGroupLines) {
    if (Trim(lines[i]) != wanted) continue;
    auto at = [&](size_t k) { return i + k < lines.size() ? lines[i + k] : std::string(); };
    RadioSysEntry e;
    e.name = Trim(lines[i]);
    e.power = at(1);
    e.threshold = at(2);
    e.lineLoss = at(3);
    SplitRadioSysPair(at(4), e.gain, e.antenna);
    SplitRadioSysPair(at(5), e.height, e.extraLoss);
    found = e;
  }
  return found;
}

namespace {

// Writes the library's lines in place of the old file; Failed with the
// write's own reason in `failure` when it could not.
RadioSysResult WriteLines(const std::string& path, const std::vector<std::string>& lines, std::string* failure) {
  if (paths::WriteFileAtomic(paths::ResolvePath(path), Bytes(lines))) return RadioSysResult::Done;
  if (failure) *failure = paths::WriteFailedText(path);
  return RadioSysResult::Failed;
}

}  // namespace

RadioSysResult AddRadioSystem(const std::string& path, const RadioSysEntry& entry, std::string* existing,
                              std::string* failure) {
  std::vector<std::string> lines;
  const bool exists = ReadLines(path, lines, failure);
  if (!exists && paths::FileExists(path)) return RadioSysResult::Failed;
  const std::string name = LineSafe(entry.name);
  for (size_t i = 0; i < lines.size(); i += kGroupLines) {
    if (cp::EqualsNoCase(Trim(lines[i]), name)) {
      if (existing) *existing = Trim(lines[i]);
      return RadioSysResult::Duplicate;
    }
  }
  // A group cut short by an earlier damage is completed, so the new entry
  // starts on a group boundary.
  while (lines.size() % kGroupLines != 0) lines.emplace_back();
  lines.push_back(name);
  lines.push_back(LineSafe(entry.power));
  lines.push_back(LineSafe(entry.threshold));
  lines.push_back(LineSafe(entry.lineLoss));
  lines.push_back(LineSafe(entry.gain) + "\t" + LineSafe(entry.antenna));
  lines.push_back(LineSafe(entry.height) + "\t" + LineSafe(entry.extraLoss));
  return WriteLines(path, lines, failure);
}

RadioSysResult RemoveRadioSystem(const std::string& path, const std::string& name, std::string* failure) {
  std::vector<std::string> lines, kept;
  if (!ReadLines(path, lines, failure))
    return paths::FileExists(path) ? RadioSysResult::Failed : RadioSysResult::NotFound;
  const std::string wanted = Trim(name);
  bool found = false;
  for (size_t i = 0; i < lines.size(); i += kGroupLines) {
    const size_t end = std::min(lines.size(), i + kGroupLines);
    if (cp::EqualsNoCase(Trim(lines[i]), wanted)) {
      found = true;
      continue;
    }
    kept.insert(kept.end(), lines.begin() + static_cast<long>(i), lines.begin() + static_cast<long>(end));
  }
  if (!found) return RadioSysResult::NotFound;
  return WriteLines(path, kept, failure);
}

bool SplitAtLibraryName(const std::string& text, std::string& left, std::string& right) {
  const std::string lower = cp::Lower(text);
  const std::string key = "radiosys.dat";
  const size_t at = lower.find(key);
  // Lower-casing keeps the byte positions of ASCII text; a text whose lower
  // form has another length is taken as one without the name.
  if (at == std::string::npos || lower.size() != text.size()) {
    left = text + " ";
    right.clear();
    return false;
  }
  left = text.substr(0, at);
  right = text.substr(at + key.size());
  return true;
}
