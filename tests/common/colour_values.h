// Colour values as the programs hold and write them (HexText: upper-case hex
// without leading zeros, so a negative value, a system colour, takes eight
// digits). Every hex colour reader runs this one table: each value written
// reads back as itself (a reader that draws keeps its lowest 24 bits).
#pragma once
#include <cstdint>
#include <vector>

namespace colourvalues {

inline std::vector<int32_t> Values() {
  return {0,          0xFF,       0xFF00,     0xFF0000,   0xFFFFFF,   0x123456,
          0x1000000,  0x7FFFFFFF, -1,         INT32_MIN,  static_cast<int32_t>(0x8000000Fu),
          static_cast<int32_t>(0xFF0000FFu)};
}

}  // namespace colourvalues
