/*
 * Reads numbers from text fields with vb::Val: PointOrCommaNumber first turns a comma decimal into
 * a point, and ReadNumberField gives a value only when the field starts like a number and Val's
 * result is finite.
 */
#include "core/decimalnumber.h"

#include <cctype>
#include <cmath>
#include <string>

#include "core/helpers.h"
#include "platform/vbnum.h"

double PointOrCommaNumber(std::string_view text) {
  std::string s(text);
  CommaToPoint(s);
  return vb::Val(s);
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// True when the text after blanks starts like a number Val reads.
bool StartsNumber(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  // A blank or empty field counts as a number, so ReadNumberField hands it to Val.
  if (i == s.size()) return true;  // blank: 0
  const char c = s[i];
  if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '&') return true;
  if (c != '+' && c != '-') return false;
  size_t j = i + 1;
  while (j < s.size() && IsBlank(s[j])) ++j;
  // A sign must be followed, after any blanks, by a digit or a point: "-" alone or "-x" is no
  // number.
  return j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.');
}

}  // namespace

std::optional<double> ReadNumberField(std::string_view field) {
  if (!StartsNumber(field)) return std::nullopt;
  const double v = vb::Val(field);
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}
