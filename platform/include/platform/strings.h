// The text helpers every folder shares: trimming and number padding. Letter
// case is in codepage.h (cp::Lower, cp::Upper), which knows the Latin letters
// beyond ASCII.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace str {

// Blanks removed at both ends. Only the space counts, as the program trims:
// tabs, line ends and NULs stay.
std::string Trim(std::string_view s);
// Blanks removed at the start only.
std::string LTrim(std::string_view s);
// Every character of `chars` removed at both ends; for the readers whose
// files may also hold other white space (TrimAny(s, " \t")).
std::string TrimAny(std::string_view s, std::string_view chars);

// The number in at least `width` characters, never cut. With fill '0' the
// zeros come after the sign (-5 in 3 gives "-05"); with any other fill, such
// as ' ', the fill comes before it ("  -5" in 4).
std::string Pad(int64_t value, int width, char fill = '0');

}  // namespace str
