#include "core/cities.h"

#include <cstdint>

#include "core/labelfile.h"
#include "platform/vbnum.h"

namespace cities {

std::string ListItem(const std::string& name, const std::string& latText, double lon) {
  return name + std::string(100, ' ') + "\t" + latText + "\t" + vb::StrDouble(lon);
}

void ReadCityList(TextFile& file, std::vector<std::string>& items) {
  labelfile::HeaderRule header;
  // The line ends every track and label reader takes: a CR never joins two
  // records.
  file.SetRecordLineEnds(true);
  std::vector<std::string> fields(6);
  while (!file.AtEnd()) {
    const int16_t n = ReadFields(file, fields, 0);
    if (header.Take(fields, n) != labelfile::HeaderRule::Line::Record) continue;
    if (n >= 4) items.push_back(ListItem(fields[3], fields[1], header.Longitude(vb::Val(fields[2]))));
  }
}

}  // namespace cities
