/*
 * Trims chosen characters from both ends or blanks from one end, and writes a whole number padded
 * to a width with a fill character.
 */
#include "platform/strings.h"

namespace str {

// A view made only of trimmed characters, or empty, gives an empty string; "  ab " trimmed of
// blanks keeps positions 2 to 3, giving "ab".
std::string TrimAny(std::string_view s, std::string_view chars) {
  const size_t a = s.find_first_not_of(chars);
  if (a == std::string_view::npos) return {};
  const size_t b = s.find_last_not_of(chars);
  return std::string(s.substr(a, b - a + 1));
}

std::string Trim(std::string_view s) { return TrimAny(s, " "); }

std::string LTrim(std::string_view s) {
  const size_t a = s.find_first_not_of(' ');
  return a == std::string_view::npos ? std::string() : std::string(s.substr(a));
}

std::string Pad(int64_t value, int width, char fill) {
  // The magnitude as unsigned, so the lowest value has its digits too.
  const bool negative = value < 0;
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  const size_t used = digits.size() + (negative ? 1 : 0);
  // A width at or below the length, or not positive, adds nothing.
  const size_t missing = width > 0 && static_cast<size_t>(width) > used ? static_cast<size_t>(width) - used : 0;
  // Zeros go after the minus: Pad(-5, 4, '0') gives "-005"; other fills go before it: "  -5".
  if (fill == '0') return (negative ? "-" : "") + std::string(missing, '0') + digits;
  return std::string(missing, fill) + (negative ? "-" : "") + digits;
}

}  // namespace str
