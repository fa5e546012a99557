#include "core/decimalnumber.h"

#include <string>

#include "core/helpers.h"
#include "platform/vbnum.h"

double PointOrCommaNumber(std::string_view text) {
  std::string s(text);
  CommaToPoint(s);
  return vb::Val(s);
}
