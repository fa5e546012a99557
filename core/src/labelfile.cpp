/*
 * Sorts a file's lines. Blank lines before the first other line are skipped, that line is a header
 * only when its trimmed first field starts, ignoring case, with kHeaderMatch characters of
 * kHeader, and later lines are records.
 */
#include "core/labelfile.h"

#include "platform/codepage.h"
#include "platform/strings.h"

namespace labelfile {

bool IsHeader(std::string_view firstField) {
  const std::string t = str::TrimAny(firstField, " \t");
  return t.size() >= kHeaderMatch &&
         cp::EqualsNoCase(std::string_view(t).substr(0, kHeaderMatch), std::string_view(kHeader).substr(0, kHeaderMatch));
}

bool IsBlankLine(const std::vector<std::string>& fields, int16_t n) {
  return n <= 0 || (n == 1 && !fields.empty() && str::TrimAny(fields[0], " \t").empty());
}

HeaderRule::Line HeaderRule::Take(const std::vector<std::string>& fields, int16_t n) {
  // Once the first non-blank line is seen, every line counts as a record, blank ones too.
  if (decided_) return Line::Record;
  if (IsBlankLine(fields, n)) return Line::Blank;
  decided_ = true;
  header_ = !fields.empty() && IsHeader(fields[0]);
  return header_ ? Line::Header : Line::Record;
}

}  // namespace labelfile
