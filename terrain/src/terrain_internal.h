// Small helpers shared by the terrain sources (not part of the interface).
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace terrain_detail {

// Nearest whole number, halves to the even one (the program's conversions).
inline double RoundEven(double v) { return std::nearbyint(v); }
// Int(x): the largest whole number not above x.
inline int32_t IntFloor(double v) { return static_cast<int32_t>(std::floor(v)); }
// A program folder with a trailing "\" (a lone drive letter gets ":" first).
std::string FolderWithSlash(std::string folder);
// "00" / "000" zero-padded decimal of a non-negative value.
std::string Pad(int v, int width);
// Deletes every file of a folder matching a wildcard pattern.
void DeleteMatching(const std::string& folder, const std::string& pattern);

}  // namespace terrain_detail
