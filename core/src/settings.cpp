#include "core/settings.h"

#include <iostream>
#include <string_view>
#include <vector>

#include "core/helpers.h"
#include "platform/appdirs.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/registry.h"

std::string gSettingsPath;

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool IsAscii(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The file's bytes as program text. A file that is well-formed UTF-8 (with
// or without a byte-order mark) is UTF-8; any other is Windows-1252, as
// every file written before the UTF-8 form was.
std::string DecodeFile(std::string_view bytes) {
  if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark)
    return cp::ValidUtf8(bytes.substr(kUtf8Mark.size()));
  if (cp::IsUtf8(bytes)) return std::string(bytes);
  return cp::FromCp1252(bytes);
}

// Program text as the file's bytes: Windows-1252 whenever that keeps every
// character and reads back as the same text, so files stay readable by
// earlier versions; UTF-8 otherwise (a value such as "/home/u/Łódź.net").
std::string EncodeFile(const std::string& text) {
  std::string bytes = cp::ToCp1252(text);
  if (cp::FromCp1252(bytes) == text && (IsAscii(bytes) || !cp::IsUtf8(bytes))) return bytes;
  return cp::ValidUtf8(text);
}

// The settings file is a store like the shared one (key TAB value lines) and
// has its bound.
constexpr unsigned long long kSettingsFileMaxBytes = reg::kStoreMaxBytes;

// The file's lines as program text. False when the file cannot be read; a
// file over its bound is not read and refusal (when given) says so.
bool ReadLines(const std::string& path, std::vector<std::string>& lines, std::string* refusal = nullptr) {
  lines.clear();
  std::string bytes;
  const paths::ReadResult r = paths::ReadFileBytes(path, bytes, kSettingsFileMaxBytes);
  if (refusal) *refusal = r.refusal;
  if (!r) return false;
  lines = SplitText(DecodeFile(bytes), "\r\n");
  return true;
}

// First field (before the first TAB) and second field (up to the next TAB or
// the end). False when the line has no TAB.
bool SplitLine(const std::string& line, std::string& key, std::string& value) {
  size_t t1 = line.find('\t');
  if (t1 == std::string::npos) return false;
  key = line.substr(0, t1);
  size_t t2 = line.find('\t', t1 + 1);
  value = line.substr(t1 + 1, t2 == std::string::npos ? std::string::npos : t2 - t1 - 1);
  return true;
}

// A TAB, CR or LF would break the line structure of the file: written as blanks.
std::string FileSafe(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return text;
}

bool SameKey(const std::string& a, const std::string& b) {
  return cp::Lower(a) == cp::Lower(b);
}

// Writes the settings file whole (atomically). A text that would make the
// file larger than its bound is not written: the next start could not read
// it. Empty when written, else the message for the user; the old file stays
// either way.
std::string WriteSettingsFile(const std::string& text);

// Held around every read-modify-write of the settings file.
std::string LockPath() { return gSettingsPath + ".lock"; }

// refusal: the text refusing a file over its bound, which names the file.
std::string UnreadableMessage(const std::string& path, const std::string& refusal = {}) {
  return Translate("De instellingen kunnen niet gelezen worden en worden niet overschreven") + ": " +
         (refusal.empty() ? path : refusal);
}
// refusal: the text refusing a store that would be over its bound.
std::string UnwritableMessage(const std::string& path, const std::string& refusal = {}) {
  return Translate("De instellingen kunnen niet bewaard worden") + ": " + (refusal.empty() ? path : refusal);
}

std::string WriteSettingsFile(const std::string& text) {
  const std::string bytes = EncodeFile(text);
  if (bytes.size() > kSettingsFileMaxBytes)
    return UnwritableMessage(gSettingsPath, paths::TooLargeText(gSettingsPath, bytes.size(), kSettingsFileMaxBytes));
  return paths::WriteFileAtomic(gSettingsPath, bytes)
             ? std::string()
             : WithWriteReason(UnwritableMessage(gSettingsPath), paths::LastWriteError());
}

// The message for a store file over its bound (it is neither read nor
// rewritten); empty when it is within it or missing.
std::string OversizeMessage(const std::string& path) {
  const long long size = paths::FileLength(path);
  if (size < 0 || static_cast<unsigned long long>(size) <= kSettingsFileMaxBytes) return {};
  return UnreadableMessage(path, paths::TooLargeText(path, static_cast<unsigned long long>(size), kSettingsFileMaxBytes));
}

}  // namespace

std::string GetSettingValue(const std::string& key, const std::string& defaultText) {
  if (gSettingsPath.empty())
    return reg::GetSetting(gTitle, kSettingsSection, key, defaultText);
  long long len = paths::FileLength(gSettingsPath);
  if (len <= 5) return defaultText;
  const std::string wanted = FileSafe(key);  // as SaveSettingValue stores it
  std::vector<std::string> lines;
  if (!ReadLines(gSettingsPath, lines)) return defaultText;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    std::string k, v;
    if (SplitLine(line, k, v) && SameKey(k, wanted)) return v;
  }
  return defaultText;
}

std::string SaveRegistryValue(const std::string& app, const std::string& key,
                              const std::string& value) {
  std::string refusal;
  switch (reg::SaveSetting(app, kSettingsSection, key, value, &refusal)) {
    case reg::StoreResult::Stored: return {};
    case reg::StoreResult::Unreadable: return UnreadableMessage(reg::StorePath());
    case reg::StoreResult::WriteFailed: return WithWriteReason(UnwritableMessage(reg::StorePath()), paths::LastWriteError());
    case reg::StoreResult::TooLarge: return UnreadableMessage(reg::StorePath(), refusal);
    case reg::StoreResult::WouldBeTooLarge: return UnwritableMessage(reg::StorePath(), refusal);
  }
  return {};
}

std::string SaveSettingValue(const std::string& key, const std::string& value) {
  if (gSettingsPath.empty()) return SaveRegistryValue(gTitle, key, value);
  // Another copy of the program may save at the same time: it waits, and
  // the file is read again under the lock, so its keys stay.
  paths::FileLock lock(LockPath());
  const std::string safeKey = FileSafe(key);
  const std::string safeValue = FileSafe(value);
  std::string out;
  bool met = false;
  // Every line holds at least its TAB, so an empty text means no line yet.
  auto appendLine = [&out](const std::string& k, const std::string& v) {
    if (!out.empty()) out += "\r\n";
    out += k;
    out += '\t';
    out += v;
  };

  if (paths::FileLength(gSettingsPath) > 2) {
    // A file that is there but cannot be read is left alone: rewriting it
    // from nothing would lose every other setting in it.
    std::vector<std::string> lines;
    std::string refusal;
    if (!ReadLines(gSettingsPath, lines, &refusal)) return UnreadableMessage(gSettingsPath, refusal);
    for (const std::string& line : lines) {
      if (line.empty()) continue;
      std::string k, v;
      if (!SplitLine(line, k, v)) continue;
      if (SameKey(k, safeKey)) {
        if (!met) {
          appendLine(safeKey, safeValue);
          met = true;
        }
      } else {
        appendLine(k, v);
      }
    }
  }
  if (!met) appendLine(safeKey, safeValue);
  return WriteSettingsFile(out);
}

void ImportRegistrySettings() {
  paths::FileLock lock(LockPath());
  std::string out;
  for (const auto& [name, value] : reg::GetAllSettings(gTitle, kSettingsSection)) {
    if (name.empty()) continue;
    if (!out.empty()) out += "\r\n";
    out += FileSafe(name);
    out += '\t';
    out += FileSafe(value);
  }
  const std::string why = WriteSettingsFile(out);
  if (!why.empty()) std::cerr << "settings: " << why << '\n';
}

std::string SettingsStoreRefusal() {
  std::string said;
  for (const std::string& why : {gSettingsPath.empty() ? std::string() : OversizeMessage(gSettingsPath),
                                 reg::StoreRefusal().empty()
                                     ? std::string()
                                     : UnreadableMessage(reg::StorePath(), reg::StoreRefusal())}) {
    if (why.empty()) continue;
    if (!said.empty()) said += "\r\n";
    said += why;
  }
  return said;
}

void InitSettingsStore() {
  const std::string path = JoinPath(appdirs::ProgramFolder(), "ksv.ini");
  gSettingsPath.clear();
  if (!FileExists(path)) return;
  gSettingsPath = paths::ResolvePath(path);
  if (paths::FileLength(gSettingsPath) < 5) ImportRegistrySettings();
}
