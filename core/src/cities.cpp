#include "core/cities.h"

#include <cstdint>

#include "core/labelfile.h"
#include "core/trackfile.h"
#include "platform/vbnum.h"

namespace cities {

std::string ListItem(const std::string& name, const std::string& latText, double lon) {
  return name + std::string(100, ' ') + "\t" + latText + "\t" + vb::StrDouble(lon);
}

int32_t ReadCityList(TextFile& file, std::vector<std::string>& items) {
  labelfile::HeaderRule header;
  // The line ends every track and label reader takes: a CR never joins two
  // records.
  file.SetRecordLineEnds(true);
  std::vector<std::string> fields(6);
  int32_t passedOver = 0;
  while (!file.AtEnd()) {
    const int16_t n = ReadFields(file, fields, 0);
    if (header.Take(fields, n) != labelfile::HeaderRule::Line::Record) continue;
    if (n < 4) continue;
    // A city beyond 90 latitude or 360 longitude either way, as the file
    // gives it, is no position (as in a track file and the map drawing): a
    // typing error is not offered as a place.
    const double lon = vb::Val(fields[2]);
    if (!trackfile::OnTheGlobe(vb::Val(fields[1]), lon)) {
      if (passedOver == 0) passedOver = static_cast<int32_t>(file.LineNumber());
      continue;
    }
    items.push_back(ListItem(fields[3], fields[1], header.Longitude(lon)));
  }
  return passedOver;
}

}  // namespace cities
