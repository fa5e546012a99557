// Font names to installed families; see fontnames.h.
#include "draw/fontnames.h"

#include <array>
#include <utility>

#include "platform/codepage.h"
#include "platform/strings.h"

namespace forms {
namespace {

// Other marks a name that is passed through as it is written.
enum class Kind { Sans, Serif, Mono, Other };

// The names the program and its settings use, by kind (lower case).
constexpr std::array<std::pair<std::string_view, Kind>, 20> kNames{{
    {"ms sans serif", Kind::Sans},
    {"microsoft sans serif", Kind::Sans},
    {"ms shell dlg", Kind::Sans},
    {"ms shell dlg 2", Kind::Sans},
    {"arial", Kind::Sans},
    {"helvetica", Kind::Sans},
    {"small fonts", Kind::Sans},
    {"system", Kind::Sans},
    {"sans-serif", Kind::Sans},
    {"sans serif", Kind::Sans},
    {"courier new", Kind::Mono},
    {"courier", Kind::Mono},
    {"fixedsys", Kind::Mono},
    {"terminal", Kind::Mono},
    {"lucida console", Kind::Mono},
    {"monospace", Kind::Mono},
    {"times new roman", Kind::Serif},
    {"times", Kind::Serif},
    {"ms serif", Kind::Serif},
    {"serif", Kind::Serif},
}};

// Matching is on the whole trimmed, lower-case name, so "Arial Black" counts as Other. An empty or
// blank name counts as Sans, the same as the default font.
Kind KindOf(std::string_view name) {
  const std::string key = cp::Lower(str::Trim(name));
  if (key.empty()) return Kind::Sans;
  for (const auto& [n, kind] : kNames)
    if (key == n) return kind;
  return Kind::Other;
}

}  // namespace

// A known name maps to the single family of its kind; any other name comes back trimmed but
// otherwise unchanged.
std::string InstalledFontFamily(std::string_view name) {
  switch (KindOf(name)) {
    case Kind::Sans: return kSansFamily;
    case Kind::Serif: return kSerifFamily;
    case Kind::Mono: return kMonoFamily;
    case Kind::Other: break;
  }
  return str::Trim(name);
}

// Families are returned in order of preference. A known kind gets its family and then the DejaVu
// face of the same kind. An unknown name comes first, followed by the sans families, so a name
// that is not installed still falls back to sans.
std::vector<std::string> FontFamilies(std::string_view name) {
  switch (KindOf(name)) {
    case Kind::Sans: return {kSansFamily, "DejaVu Sans"};
    case Kind::Serif: return {kSerifFamily, "DejaVu Serif"};
    case Kind::Mono: return {kMonoFamily, "DejaVu Sans Mono"};
    case Kind::Other: break;
  }
  return {str::Trim(name), kSansFamily, "DejaVu Sans"};
}

}  // namespace forms
