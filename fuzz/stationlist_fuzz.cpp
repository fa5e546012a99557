// The station list readers on an arbitrary file, read in all three forms:
// the text form (".txt"), the label file (".dat") and KML (".kml"). The
// import list keeps its four columns in step and its label counts them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "network/stationlist.h"

namespace {

void Check(const StationImport& imp, const std::string& name) {
  const size_t n = imp.units.size();
  if (imp.icons.size() != n || imp.texts.size() != n || imp.rows.size() != n) std::abort();
  if (imp.label.rfind(name + " ( " + std::to_string(n) + " ", 0) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = (fuzz::PrivateStores(), fuzz::SilenceMessageBoxes(), fuzz::ScratchDir());
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const char* name : {"stations.txt", "stations.dat", "stations.kml"}) {
    fuzz::WriteFile(dir + name, bytes);
    StationImport imp;
    if (std::string_view(name).ends_with("kml"))
      LoadUnitKml(dir + name, imp);
    else
      LoadUnit(dir + name, imp);
    Check(imp, name);
  }
  return 0;
}
