// The station list readers on an arbitrary file, read in all three forms:
// the text form (".txt"), the label file (".dat") and KML (".kml"). The
// import list keeps its four columns in step and its label counts them.
// The input's first bytes choose the bounds (the most stations, the longest
// line of the text forms, the longest KML name and the KML piece size), so
// that short inputs cross them. A KML file read in pieces of 1 byte gives
// what it gives in one piece and in the chosen pieces; a read cut at the
// station limit gives the first stations of a read without that limit, and
// its message. A name read from KML holds no TAB or line end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

bool Same(const StationImport& a, const StationImport& b) {
  if (a.rows != b.rows || a.texts != b.texts || a.icons != b.icons || a.error != b.error || a.label != b.label)
    return false;
  for (size_t i = 0; i < a.units.size(); ++i) {
    const UnitRecord &x = a.units[i], &y = b.units[i];
    if (x.name != y.name || x.flags != y.flags || x.foreColor != y.foreColor || x.backColor != y.backColor ||
        x.labelStyle != y.labelStyle)
      return false;
    // Positions compared bit for bit (a NaN read from the text is no fault).
    if (std::memcmp(&x.lat, &y.lat, sizeof x.lat) != 0 || std::memcmp(&x.lon, &y.lon, sizeof x.lon) != 0 ||
        std::memcmp(&x.elev, &y.elev, sizeof x.elev) != 0)
      return false;
  }
  return true;
}

// The cut read holds the first stations of the read without the station
// limit; when it holds fewer, it says so first (a label passed over before
// the cut is said after it).
void CheckCut(const StationImport& cut, const StationImport& whole, const StationListLimits& limits,
              const std::string& path) {
  if (cut.rows.size() > whole.rows.size()) std::abort();
  for (size_t i = 0; i < cut.rows.size(); ++i)
    if (cut.rows[i] != whole.rows[i]) std::abort();
  const std::string said = TooManyStationsText(path, limits.maxEntries);
  if (cut.rows.size() < whole.rows.size() &&
      (cut.rows.size() != limits.maxEntries ||
       (cut.error != said && cut.error.rfind(said + "\r\n", 0) != 0)))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = (fuzz::PrivateStores(), fuzz::SilenceMessageBoxes(), fuzz::ScratchDir());
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  StationListLimits limits;
  limits.maxEntries = fuzz::TakeBound(bytes, kMaxStationListEntries, 1, 16);
  limits.maxLineBytes = fuzz::TakeBound(bytes, kMaxNetworkLineBytes, 1, 128);
  limits.maxKmlTextBytes = fuzz::TakeBound(bytes, kStationKmlMaxTextBytes, 1, 128);
  limits.kmlChunkBytes = fuzz::TakeBound(bytes, kStationKmlChunkBytes, 1, 64);
  StationListLimits unlimited = limits;
  unlimited.maxEntries = SIZE_MAX;
  for (const char* name : {"stations.txt", "stations.dat", "stations.kml"}) {
    const std::string path = dir + name;
    fuzz::WriteFile(path, bytes);
    const bool kml = std::string_view(name).ends_with("kml");
    const auto read = [&](const StationListLimits& l) {
      StationImport imp;
      kml ? LoadUnitKml(path, imp, l) : LoadUnit(path, imp, l);
      Check(imp, name);
      return imp;
    };
    const StationImport imp = read(limits);
    CheckCut(imp, read(unlimited), limits, path);
    if (!kml) continue;
    // A station name is one line.
    for (const std::string& row : imp.rows)
      if (row.find_first_of("\t\r\n") != std::string::npos) std::abort();
    StationListLimits bytewise = limits, whole = limits;
    bytewise.kmlChunkBytes = 1;
    whole.kmlChunkBytes = bytes.size() + 1;
    if (!Same(imp, read(bytewise)) || !Same(imp, read(whole))) std::abort();
  }
  return 0;
}
