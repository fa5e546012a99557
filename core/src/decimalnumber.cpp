#include "core/decimalnumber.h"

#include <string>

#include "platform/vbnum.h"

double PointOrCommaNumber(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c == ',') c = '.';
  return vb::Val(s);
}
