// The city list ("cities.dat") on arbitrary bytes, read as the position
// picker reads it: one list item per record of four fields or more, each
// with the name, 100 blanks and a TAB in front of the latitude text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/cities.h"
#include "core/helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TextFile file;
  file.OpenBuffer(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<std::string> items;
  cities::ReadCityList(file, items);
  if (items.size() > size / 3 + 1) std::abort();  // a record takes at least its three commas
  for (const std::string& item : items)
    if (item.find(std::string(100, ' ') + "\t") == std::string::npos) std::abort();
  return 0;
}
