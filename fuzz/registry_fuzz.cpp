// The per-user settings area (the registry store) on an arbitrary file:
// every value it lists reads back alone; a value saved reads back exactly
// (up to its first NUL) and leaves every other setting of the section as it
// was; a deleted one is gone and takes nothing else with it. The settings
// store reads through it and copies it into a settings file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "fuzz_support.h"
#include "platform/codepage.h"
#include "platform/registry.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kKey = "FuzzKey";
// Every kind of character the store escapes, and a NUL that ends the value.
const std::string kValue("a\tb\\c\r\n=[x]\x01\x7F\xC3\xBC end\0after", 25);
const std::string kStored = kValue.substr(0, kValue.find('\0'));

Entries Without(const Entries& all, const std::string& key) {
  Entries out;
  for (const auto& e : all)
    if (!cp::EqualsNoCase(e.first, key)) out.push_back(e);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string ini = (fuzz::PrivateStores(), gSettingsPath);
  const std::string path = reg::StorePath();
  fuzz::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));

  const Entries before = reg::GetAllSettings(gTitle, kSettingsSection);
  for (const auto& [k, v] : before)
    if (reg::GetSetting(gTitle, kSettingsSection, k, "-") != v) std::abort();

  // Through the settings store: the registry itself, then the copy into ksv.ini.
  gSettingsPath.clear();
  for (const char* key : {"LangueIndex", "NetSaveType", ""}) GetSettingValue(key, "-");
  gSettingsPath = ini;
  ImportRegistrySettings();

  reg::SaveSetting(gTitle, kSettingsSection, kKey, kValue);
  if (reg::GetSetting(gTitle, kSettingsSection, kKey, "-") != kStored) std::abort();
  const Entries saved = reg::GetAllSettings(gTitle, kSettingsSection);
  if (Without(saved, kKey) != Without(before, kKey)) std::abort();

  reg::DeleteSetting(gTitle, kSettingsSection, kKey);
  if (reg::GetSetting(gTitle, kSettingsSection, kKey, "-") != "-") std::abort();
  if (reg::GetAllSettings(gTitle, kSettingsSection) != Without(before, kKey)) std::abort();
  return 0;
}
