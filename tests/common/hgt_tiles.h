// Elevation tiles the tests write themselves: the bytes of an .hgt file of
// N x N big-endian 16-bit samples, rows from the north.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace hgttiles {

// value(row from north, column) in metres (-32768: no data).
template <typename Value>
std::string Encode(int N, const Value& value) {
  std::string s(static_cast<size_t>(N) * N * 2, '\0');
  for (int r = 0; r < N; ++r)
    for (int c = 0; c < N; ++c) {
      const auto v = static_cast<uint16_t>(static_cast<int16_t>(value(r, c)));
      const size_t o = 2 * (static_cast<size_t>(r) * N + c);
      s[o] = static_cast<char>(v >> 8);
      s[o + 1] = static_cast<char>(v & 0xFF);
    }
  return s;
}

}  // namespace hgttiles
