// The geo-reference readers on arbitrary bytes: the ".dat" file and the older
// ".adr" form. Both stop at the first fault with a message and keep what was
// read; the older form always yields a rectangle of corners; a ".dat" file
// read without a fault is written again in a form that reads back the same
// picture type, source line and object folder; a geo-reference not marked
// damaged has a known type and corners on the globe.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "picture/geofile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const picture::GeoFileResult adr = picture::DecodeAdrFile(bytes);
  const picture::PicGeo& a = adr.record.geo;
  if (a.Pictype != 2) std::abort();
  if (a.lon[0] != a.lon[3] || a.lon[1] != a.lon[2] || a.lat[0] != a.lat[1] || a.lat[2] != a.lat[3])
    std::abort();

  const picture::GeoFileResult dat = picture::DecodeGeoFile(bytes);
  // A geo-reference taken as whole has a known type and corners on the globe.
  for (const picture::GeoFileResult* r : {&adr, &dat}) {
    if (r->geoDamaged) continue;
    const picture::PicGeo& g = r->record.geo;
    if (g.Pictype < 0 || g.Pictype > picture::kLastPictype) std::abort();
    for (int c = 0; c < 4; ++c)
      if (!(std::fabs(g.lat[c]) <= picture::kGeoMaxLatitude) || !(std::fabs(g.lon[c]) <= picture::kGeoMaxLongitude))
        std::abort();
  }
  if (!dat.error.empty()) return 0;
  const picture::GeoFileResult again = picture::DecodeGeoFile(picture::EncodeGeoFile(dat.record));
  if (again.record.geo.Pictype != dat.record.geo.Pictype) std::abort();
  if (again.record.Source != dat.record.Source || again.record.ObjDrive != dat.record.ObjDrive) std::abort();
  return 0;
}
