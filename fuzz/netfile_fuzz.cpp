// The network file reader (".net", every version) on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "network/netfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NetworkModel m;
  NetFileExtras x;
  DecodeNetFile(std::string_view(reinterpret_cast<const char*>(data), size), m, x);
  return 0;
}
