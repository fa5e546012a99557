/*
 * Reads and writes colour files: a "color file" header, the scale, the layered flag, the steps,
 * the hexadecimal colours and, when writing, the legend position, each line ended by CR LF.
 * DecodeColorFile parses the lines in order and stops at the first bad one, recording how many it
 * accepted; Apply copies exactly those values into the elevation or signal palette and remembers
 * the path only for a complete read. LoadColorFile applies whatever part it could read,
 * LoadWholeColorFile reports errors and refuses a partial file, and SaveColorFile writes
 * atomically and remembers the path on success.
 */
#include "render/colorfile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/text.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "render/palette.h"

namespace render {

namespace {
// The lines of a text: LF ends a line, CR is dropped wherever it stands.
std::vector<std::string> Lines(std::string_view bytes, size_t wanted) {
  std::vector<std::string> lines;
  std::string cur;
  size_t i = 0;
  // Stops once the wanted number of lines is reached, so the rest of a long file is never split.
  for (; i < bytes.size() && lines.size() < wanted; ++i) {
    const char ch = bytes[i];
    if (ch == '\n') {
      lines.push_back(std::move(cur));
      cur.clear();
    } else if (ch != '\r') {
      cur += ch;
    }
  }
  // A last line without LF counts only when the whole text was consumed and it is not empty:
  // "a\r\nb" gives "a" and "b", "a\n" only "a".
  if (lines.size() < wanted && i == bytes.size() && !cur.empty()) lines.push_back(std::move(cur));
  return lines;
}
// One to six hexadecimal digits, in either case: a colour as the file
// writes it ("CD965A").
bool IsColorHex(std::string_view text) {
  // An empty text or one of seven or more digits is refused.
  if (text.empty() || text.size() > 6) return false;
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}
}  // namespace

ColorFileRead DecodeColorFile(std::string_view bytes) {
  ColorFileRead r;
  const std::vector<std::string> lines = Lines(bytes, 26);
  // The header is compared trimmed and lowered, so " Color File " also matches; any other first
  // line leaves isColorFile false and linesRead 0.
  if (lines.empty() || cp::Lower(str::Trim(lines[0])) != "color file") return r;
  r.isColorFile = true;
  r.linesRead = 1;
  for (size_t n = 1; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (n <= 13) {
      const auto v = vb::ToInt16(vb::Val(line));
      if (!v) break;  // beyond 16 bits: the reading ends here
      if (n == 1)
        r.scale = std::clamp<int16_t>(*v, 0, 1);
      else if (n == 2)
        r.layered = *v;
      else
        r.steps[n - 3] = *v;
    } else {
      const std::string hex = str::Trim(line);
      if (!IsColorHex(hex)) break;  // no colour: the reading ends here
      r.colors[n - 14] = HexToInt(hex);
    }
    r.linesRead = static_cast<int>(n) + 1;
  }
  return r;
}

std::string ColorFileHex(int32_t rgb) {
  char buf[16];
  // Masks to the low 24 bits so every value prints as exactly six uppercase digits, 0x5A96CD
  // giving "5A96CD".
  std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(rgb) & 0xFFFFFFu);
  return buf;
}

std::string EncodeColorFile(const ColorFileContent& c) {
  std::string out;
  auto line = [&](const std::string& s) { out += s + "\r\n"; };
  line(kColorFileHeader);
  line(std::to_string(c.scale));
  line(std::to_string(c.layered));
  for (double s : c.steps) line(vb::GeneralForm(s, 15, '.', true));
  for (int32_t col : c.colors) line(ColorFileHex(col));
  line(std::to_string(c.legend));
  return out;
}

namespace {
// Puts what was read into the palette of the kind: the values of the lines
// read, and the file setting when all 26 were.
bool Apply(const ColorFileRead& r, const std::string& path, int16_t kind) {
  // File line k is taken when n is at least k + 1: scale from n 2, layered from n 3, step i from n
  // 4 + i, colour i from n 15 + i; with n 10 the scale, the layered flag and steps 0 to 6 are
  // taken, no colour.
  const int n = r.linesRead;
  if (kind == 0) {
    if (n >= 2) gElevColorRelative = r.scale;
    if (n >= 3) gElevLayered = r.layered;
    for (int i = 0; i < 11 && 4 + i <= n; ++i) gElevSteps[i] = r.steps[i];
  }
  // Every kind other than 0 takes only the colours, into the signal palette.
  std::array<int32_t, 12>& colors = kind == 0 ? gElevColors : gSignalColors;
  for (int i = 0; i < 12 && 15 + i <= n; ++i) colors[i] = r.colors[i];
  // A partial file still changes the palette, but the remembered path stays as it was.
  if (!r.complete()) return false;
  (kind == 0 ? gColorFile : gColorFile2) = path;
  return true;
}
}  // namespace

bool LoadColorFile(const std::string& path, int16_t kind) {
  std::string bytes;
  const paths::ReadResult read =
      path.empty() ? paths::ReadResult{} : paths::ReadFileBytes(paths::ResolvePath(path), bytes, kColorFileMaxBytes);
  // Only an oversized file leaves every global untouched; every later failure comes after kind 0's
  // scale is reset to -1.
  if (paths::LogRefusal("colour file", read).TooLarge()) return false;  // nothing changes
  // -1 marks the scale as unset, so the colour editor keeps its default scale unless the file
  // supplies one.
  if (kind == 0) gElevColorRelative = -1;
  if (!read) return false;
  const ColorFileRead r = DecodeColorFile(bytes);
  if (!r.isColorFile) return false;
  return Apply(r, path, kind);
}

ColorFileLoaded LoadWholeColorFile(const std::string& path, int16_t kind) {
  ColorFileLoaded result;
  std::string bytes;
  const paths::ReadResult read =
      path.empty() ? paths::ReadResult{} : paths::ReadFileBytes(paths::ResolvePath(path), bytes, kColorFileMaxBytes);
  if (read.TooLarge()) {
    result.error = paths::TooLargeText(path, read.size, read.bound);
    return result;
  }
  if (!read) {
    result.error = Translate("Kan niet lezen van ") + path;
    return result;
  }
  const ColorFileRead r = DecodeColorFile(bytes);
  // Partial files are refused here, whereas LoadColorFile applies the lines it read.
  if (!r.complete()) {
    result.error = Translate("Ongeldig kleurbestand: ") + path;
    return result;
  }
  result.loaded = Apply(r, path, kind);
  return result;
}

ColorFileSaved SaveColorFile(const std::string& path, const ColorFileContent& content, int16_t kind) {
  ColorFileSaved result;
  // On a failed write the remembered path is kept and the error text carries the reason reported
  // for the write.
  if (!paths::WriteFileAtomic(paths::ResolvePath(path), EncodeColorFile(content))) {
    result.error = WithWriteReason(Translate("Fout bij het schrijven van ") + path, paths::LastWriteError());
    return result;
  }
  (kind == 0 ? gColorFile : gColorFile2) = path;
  result.saved = true;
  return result;
}

}  // namespace render
