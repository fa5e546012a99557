// The CSV network set reader. The input holds up to five files separated by
// the marker line "==8<==": the main file "set.csv", then "set_Network.csv",
// "set_Unit.csv", "set_System.csv" and "set_NetData.csv" (the main file names
// the others in its "$Include" section, as a saved set does).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "network/csvset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = fuzz::ScratchDir();
  static const char* const kNames[] = {"set.csv", "set_Network.csv", "set_Unit.csv",
                                       "set_System.csv", "set_NetData.csv"};
  static const bool quiet = (fuzz::SilenceMessageBoxes(), true);
  (void)quiet;
  const auto parts = fuzz::SplitParts(data, size, 5);
  for (size_t i = 0; i < parts.size(); ++i) fuzz::WriteFile(dir + kNames[i], parts[i]);
  NetworkModel m;
  NetFileExtras x;
  DecodeNetCsvSet(dir + kNames[0], m, x);
  return 0;
}
