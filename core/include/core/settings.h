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
// than 2 bytes. Every read reads the file anew; every write rewrites it
// through a temporary file renamed over the old one, so a failed write never
// loses the settings. TAB, CR and LF in a key or value are written as blanks.
#pragma once
#include <string>

#include "core/text.h"  // gTitle

// Full path of the settings file, or empty for the registry. Set once by
// InitSettingsStore at start-up.
extern std::string gSettingsPath;

// The stored text of the setting, or defaultText when there is none. Never fails.
std::string GetSettingValue(const std::string& key, const std::string& defaultText);
// Stores the text under the key, replacing an earlier value. Never fails
// (a file that cannot be written keeps its old content).
void SaveSettingValue(const std::string& key, const std::string& value);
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
