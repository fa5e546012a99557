// The settings file reader ("ksv.ini"): every lookup and a write over an
// arbitrary file. A value written must read back as written (TAB, CR and LF
// turned into blanks).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz::ScratchDir() + "ksv.ini";
  fuzz::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  gSettingsPath = path;
  for (const char* key : {"NetSaveType", "Language", "a", ""}) GetSettingValue(key, "-");
  SaveSettingValue("FuzzKey", "value 1,5");
  if (GetSettingValue("fuzzkey", "-") != "value 1,5") std::abort();
  return 0;
}
