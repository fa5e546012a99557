#include "core/nmeasentence.h"

namespace {

bool Letter(char c) { return c >= 'A' && c <= 'Z'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string_view NmeaSentenceOf(std::string_view line) {
  const size_t dollar = line.rfind('$');
  return dollar == std::string_view::npos ? line : line.substr(dollar);
}

std::string NmeaSentenceType(std::string_view s) {
  // The lead character, the talker's two letters and the three of the type,
  // then the comma that opens the fields: "$GNGGAH" (a receiver's own
  // sentence) is no GGA.
  if (s.size() < 7 || s[6] != ',') return {};
  std::string id(s.substr(1, 5));
  for (char& c : id) c = Upper(c);
  if (!Letter(id[0]) || !Letter(id[1]) || id[0] == 'P') return {};
  return id.substr(2);
}
