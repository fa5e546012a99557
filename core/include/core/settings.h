// The settings store: named text values, kept either in the settings file
// "ksv.ini" of the program folder (when it exists at start-up) or in the
// per-user registry under the program title gTitle, section "Settings".
//
// ksv.ini: Windows-1252 text, or UTF-8 when a key or value holds a character
// that Windows-1252 lacks (a file that is well-formed UTF-8 is read as UTF-8,
// any other as Windows-1252); lines "key<TAB>value" separated by CR LF, no
// line break after the last line; keys match as whole fields without regard
// to letter case; the first line of a key counts; lines without a TAB are
// ignored (and dropped by the next write). The file is read only when it is
// longer than 5 bytes; a write keeps the old lines only when it is longer
// than 2 bytes. Every read reads the file anew; every write re-reads it under
// the lock file "ksv.ini.lock" (so copies of the program saving at once keep
// each other's keys) and rewrites it through a temporary file renamed over
// the old one, so a failed write never loses the settings. A write that
// would make the file larger than it may be read (4 MiB, as the registry) is
// refused and the file stays as it was. TAB, CR and LF in a key or value are
// written as blanks.
#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

#include "core/text.h"  // gTitle
#include "platform/vbnum.h"

// Full path of the settings file, or empty for the registry. Set once by
// InitSettingsStore at start-up.
extern std::string gSettingsPath;

// The stored text of the setting, or defaultText when there is none. Never fails.
std::string GetSettingValue(const std::string& key, const std::string& defaultText);
// Stores the text under the key, replacing an earlier value. Returns an
// empty text when it is stored, else the message for the user: a store that
// is there but cannot be read is never rewritten (that would lose every other
// setting in it), and one that cannot be written keeps its old content.
std::string SaveSettingValue(const std::string& key, const std::string& value);
// Stores a value in the per-user registry, section "Settings" of `app`,
// whatever the store in use (the language index always lives there).
// Returns an empty text or the message for the user, as SaveSettingValue.
std::string SaveRegistryValue(const std::string& app, const std::string& key,
                              const std::string& value);
// Reads a numeric setting written in the user's number format into a
// float, 16- or 32-bit integer or byte. A text that is no number, or a value
// the target cannot hold, leaves the target as it was.
template <class T>
void ReadSettingNumber(const std::string& key, const std::string& defaultText, T& target) {
  const auto n = vb::ParseLocaleNumber(GetSettingValue(key, defaultText));
  if (!n) return;
  if constexpr (std::is_same_v<T, float>) {
    if (auto f = vb::ToSingle(*n)) target = *f;
  } else if constexpr (std::is_same_v<T, int32_t>) {
    if (auto v = vb::ToInt32(*n)) target = *v;
  } else if constexpr (std::is_same_v<T, uint8_t>) {
    if (auto v = vb::ToInt32(*n); v && *v >= 0 && *v <= 255) target = static_cast<uint8_t>(*v);
  } else {
    static_assert(std::is_same_v<T, int16_t>, "float, int16_t, int32_t or uint8_t");
    if (auto v = vb::ToInt16(*n)) target = *v;
  }
}
// The message for the user when a store the program uses (the settings file
// in use, and the registry, which always holds the language index) is larger
// than it may be: such a store is not read (the run goes on with defaults)
// and never rewritten. Empty when every store is within its bound. Start-up
// says it once.
std::string SettingsStoreRefusal();
// Replaces the settings file at gSettingsPath with the registry's settings.
void ImportRegistrySettings();

// Start-up's choice of the store: when "ksv.ini" exists in the program folder
// its path goes into gSettingsPath, and a file shorter than 5 bytes is filled
// from the registry first; otherwise gSettingsPath stays empty (registry).
void InitSettingsStore();

// The section of the registry that holds the settings.
inline constexpr const char* kSettingsSection = "Settings";
// The application name under which the language index is always kept.
inline constexpr const char* kLanguageApp = "Kestavo";
