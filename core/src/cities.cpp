#include "core/cities.h"

#include <cstdint>

#include "platform/codepage.h"
#include "platform/vbnum.h"

namespace cities {

std::string ListItem(const std::string& name, const std::string& latText, double lon) {
  return name + std::string(100, ' ') + "\t" + latText + "\t" + vb::StrDouble(lon);
}

bool IsLabelHeader(const std::string& firstField) {
  static const std::string mark = cp::Lower(std::string("Kestavo Labels").substr(0, 5));
  return cp::Lower(firstField).rfind(mark, 0) == 0;
}

void ReadCityList(TextFile& file, std::vector<std::string>& items) {
  const size_t first = items.size();
  double sign = -1;
  std::vector<std::string> fields(6);
  while (!file.AtEnd()) {
    const int16_t n = ReadFields(file, fields, 0);
    if (items.size() == first && IsLabelHeader(fields[0])) sign = 1;
    if (n >= 4) items.push_back(ListItem(fields[3], fields[1], vb::Val(fields[2]) * sign));
  }
}

}  // namespace cities
