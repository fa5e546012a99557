// Route files on arbitrary bytes: the kind and line count of the file, its
// positions (an NMEA log's on the globe), and the route kept and resampled
// inside a picture of a few degrees. A file that exists is always found; no
// more lines are read than counted; every point lies inside the picture;
// the points stop at the maximum given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "analysis/routefile.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = (fuzz::PrivateStores(), fuzz::ScratchDir());
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::WriteFile(dir + "route.plt", bytes);
  const analysis::RouteFile f = analysis::ReadRouteFile(dir + "route.plt");
  if (!f.found) std::abort();
  if (!f.countValid && !f.lines.empty()) std::abort();
  if (f.countValid && f.lines.size() > static_cast<size_t>(f.lineCount)) std::abort();
  // An NMEA log's positions are fixes as the GPS reader takes them: on the
  // globe, without a height.
  if (f.kind == analysis::RouteKind::NmeaRmc || f.kind == analysis::RouteKind::NmeaGga) {
    for (const analysis::RouteLine& l : f.lines) {
      if (!l.hasPosition) continue;
      if (!(l.lat >= -90 && l.lat <= 90 && l.lon >= -180 && l.lon <= 180) || l.height != 0) std::abort();
    }
  }
  constexpr int32_t kMax = 5000;
  const auto inside = [](float lon, float lat) { return lon >= -2 && lon <= 2 && lat >= 50 && lat <= 53; };
  for (const double step : {1.0, 250.0}) {
    const analysis::RoutePoints p = analysis::ResampleRoute(f.lines, step, inside, kMax);
    if (p.size() > kMax) std::abort();
    if (p.lon.size() != p.fileHeight.size() || p.lon.size() != p.segStart.size()) std::abort();
    if (p.insideAfterLine.size() > f.lines.size()) std::abort();
    for (int32_t i = 0; i < p.size(); ++i)
      if (!inside(p.lon[i], p.lat[i])) std::abort();
    if (p.size() > 0 && p.segStart[0] != 1) std::abort();
  }
  return 0;
}
