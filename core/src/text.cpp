/*
 * Holds the program's text state and turns text keys into display text. LoadLanguage runs once at
 * start: it reads the code page and charset from two fixed constants and picks the UI font. For a
 * multi-language build it also loads the language table, which is kept as a scrambled cache file
 * checked against the modification time of its source. Translate then maps an "H_X" number to a
 * line of that table, decodes text written as groups of four hex digits, and returns all other
 * text unchanged. Narrow text is handled as UTF-8 throughout.
 */
#include "core/text.h"

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <utility>

#include "core/helpers.h"
#include "core/ui.h"
#include "platform/appdirs.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/vbnum.h"

// Set by LoadLanguage. While it is 0 the language has not been loaded, and any other value makes
// LoadLanguage return at once.
int32_t gCodePage = 0;
int32_t gCharset = 0;
bool gUnicodeMode = false;
// Column of the language table in use, with 1 for the reference column; it is 0 when there is no
// table.
int16_t gLanguageIndex = 0;
std::vector<std::string> gLanguageNames;
std::vector<std::string> gLanguageTexts;
std::string gUiFontName;
int16_t gUiFontSize = 0;
bool gIsMainProgram = false;
std::string gTitle = "Kestavo";
std::string gProductLine;
std::string gTagLine;
std::string gDegText;
std::string gMicroVoltText;

// LoadLanguage reads the value after the "codepage=" and "charset=" prefixes of these two
// constants.
std::string gCodePageConstant = "codepage=1252";
std::string gCharsetConstant = "charset=0";

namespace {

int32_t& systemAnsiCodePage() {
  // The system code page that gUnicodeMode is compared against. It is 1252 until
  // SetSystemAnsiCodePage changes it.
  static int32_t cp = 1252;
  return cp;
}

textlayer::TextLayerSeams& InstalledTextLayer() {
  static textlayer::TextLayerSeams seams;
  return seams;
}

// Ends the program through the installed hook when there is one, and otherwise exits with status
// 1. With a hook, control comes back to the caller, which must then return.
void EndProgramNow() {
  if (const auto& endProgram = InstalledTextLayer().endProgram) {
    endProgram();
    return;
  }
  std::exit(1);
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The cache's byte scramble: a fixed XOR, its own inverse.
constexpr unsigned char kScrambleByte = 0xA7;

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool EndsWith(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

// The largest language table (its source and its cache) read: the table of
// every text in every language, some hundred kB; the bound of old is kept.
constexpr unsigned long long kLanguageFileMaxBytes = 9999999;

// The language table of a multi-language build, from the program folder.
void LoadLanguageTables() {
  // The cache holds Scramble(stamp + source), where the stamp is the source's modification time as
  // text.
  const std::string folder = appdirs::ProgramFolder();
  const std::string source = JoinPath(folder, "languages_utf8.txt");
  const std::string cache = JoinPath(folder, "language.bin");

  // The user is asked whether to rebuild when the source is present and the cache is missing,
  // unreadable, too short, or begins with another stamp.
  if (FileExists(source)) {
    const std::string stamp = textlayer::LanguageStamp(source);
    bool same = false;
    std::string old;
    if (FileExists(cache) && paths::ReadFileBytes(cache, old, kLanguageFileMaxBytes) && old.size() >= stamp.size())
      same = textlayer::Unscramble(std::string_view(old).substr(0, stamp.size())) == stamp;
    if (!same && MsgBoxU("Rebuilt language binary file?", vbYesNo) == vbYes) {
      std::string src;
      // The cache is rewritten only when LogRefusal passes the read of the source.
      if (paths::LogRefusal("language", paths::ReadFileBytes(source, src, kLanguageFileMaxBytes)))
        paths::WriteFileAtomic(cache, textlayer::Scramble(stamp + src));
    }
  }

  // The cache is read whether or not it was just rebuilt, and even when the source is gone. The
  // stamp stays at its head, so the first line of the text is the stamp, and the parser below
  // skips it.
  std::string text;
  if (FileExists(cache)) {
    std::string bytes;
    if (paths::LogRefusal("language", paths::ReadFileBytes(cache, bytes, kLanguageFileMaxBytes)) && !bytes.empty())
      text = textlayer::Unscramble(bytes);
  }
  // Without a table the program cannot go on, so the user is told and the program ends.
  if (text.empty()) {
    MsgBoxU("No Language file!", vbCritical);
    EndProgramNow();
    return;
  }

  const std::vector<std::string> lines = SplitText(text, "\r\n");
  gLanguageNames.clear();
  gLanguageTexts.assign(lines.size(), std::string());
  for (size_t n = 0; n < lines.size(); ++n) {
    if (lines[n].empty() || n == 0) continue;
    const std::vector<std::string> fields = SplitText(lines[n], "\t");
    if (n == 1) {
      for (size_t k = 1; k < fields.size(); ++k)
        if (!fields[k].empty()) gLanguageNames.push_back(fields[k]);
    } else if (n == 2) {
      // The codes other than "mul" give the number of languages. gLanguageIndex is held to
      // 1..count before any entry is read, because it picks the column taken. With no codes the
      // index ends at 0, and every entry then takes the reference text.
      int16_t count = 0;
      for (size_t k = 1; k < fields.size(); ++k)
        if (!fields[k].empty() && fields[k] != "mul") ++count;
      if (gLanguageIndex < 1) gLanguageIndex = 1;
      if (gLanguageIndex > count) gLanguageIndex = count;
    } else {
      // A line without the column in use takes the reference text; a line
      // without even that gives an empty entry.
      if (fields.size() < 2) continue;
      const std::string& ref = fields[1];
      const size_t col = static_cast<size_t>(gLanguageIndex);
      std::string t = (col >= 1 && col < fields.size()) ? fields[col] : ref;
      // Leading and trailing spaces and a trailing ellipsis in the reference are carried over to
      // the translation: reference "Open..." with translation "Ouvrir" gives "Ouvrir...".
      if (StartsWith(ref, " ") && !StartsWith(t, " ")) t = " " + t;
      if (EndsWith(ref, " ") && !EndsWith(t, " ")) t += " ";
      if (EndsWith(ref, "...") && t.find("...") == std::string::npos) t += "...";
      gLanguageTexts[n] = t;
    }
  }
  // Entries 3 and 4, in the chosen language, give the code page and charset. They override the
  // values LoadLanguage set from the constants.
  gCodePage = vb::CLng(vb::Val(LanguageEntry(3)));
  gCharset = vb::CLng(vb::Val(LanguageEntry(4)));
}

}  // namespace

namespace textlayer {

// Hex text is one or more groups of four hex digits, in either case.
bool IsHexText(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return false;
  for (char c : text)
    if (!IsHexDigit(c)) return false;
  return true;
}

// Each group of four digits becomes one UTF-16 code unit, so "0041" gives "A". A group that
// HexToInt does not map into 0 to FFFF is dropped.
std::string DecodeHexText(std::string_view hex) {
  const std::u16string chars = cp::Utf8ToUtf16(hex);
  std::u16string units;
  for (size_t i = 0; i < chars.size(); i += 4) {
    const std::string group = cp::Utf16ToUtf8(std::u16string_view(chars).substr(i, 4));
    const int32_t v = HexToInt(group);
    if (v >= 0 && v <= 0xFFFF) units.push_back(static_cast<char16_t>(v));
  }
  return WideToCodePage(units);
}

// The inverse of DecodeHexText: each UTF-16 unit becomes four upper-case hex digits. A character
// outside the basic plane therefore gives two groups.
std::string EncodeHexText(std::string_view utf8) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (char16_t u : cp::Utf8ToUtf16(utf8)) {
    out += digits[(u >> 12) & 15];
    out += digits[(u >> 8) & 15];
    out += digits[(u >> 4) & 15];
    out += digits[u & 15];
  }
  return out;
}

int32_t SystemAnsiCodePage() { return systemAnsiCodePage(); }
void SetSystemAnsiCodePage(int32_t codePage) { systemAnsiCodePage() = codePage; }

TextLayerSeams SetTextLayerSeams(TextLayerSeams seams) {
  return std::exchange(InstalledTextLayer(), std::move(seams));
}

const TextLayerSeams& CurrentTextLayerSeams() { return InstalledTextLayer(); }

// Each byte is XORed with a single byte, and applying it twice gives back the input, which is why
// Unscramble calls it.
std::string Scramble(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out) c = static_cast<char>(static_cast<unsigned char>(c) ^ kScrambleByte);
  return out;
}

std::string Unscramble(std::string_view bytes) { return Scramble(bytes); }

// The stamp for the cache: the source's modification time in local time as YYYY-MM-DD HH:MM:SS
// followed by CRLF. It is empty when stat fails.
std::string LanguageStamp(const std::string& sourcePath) {
  struct stat st {};
  const std::string native = paths::ResolvePath(sourcePath);
  if (::stat(native.c_str(), &st) != 0) return {};
  std::tm local{};
  const std::time_t t = st.st_mtime;
  localtime_r(&t, &local);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(buf) + "\r\n";
}

// With gCodePage back at 0, the next LoadLanguage call runs in full again.
void ResetTextLayer() {
  gCodePage = 0;
  gCharset = 0;
  gUnicodeMode = false;
  gLanguageIndex = 0;
  gLanguageNames.clear();
  gLanguageTexts.clear();
  gUiFontName.clear();
  gUiFontSize = 0;
  gIsMainProgram = false;
  gTitle = "Kestavo";
  gProductLine.clear();
  gTagLine.clear();
  gDegText.clear();
  gMicroVoltText.clear();
}

}  // namespace textlayer

std::string Translate(std::string_view text) {
  if (text.size() > 2 && text.substr(0, 2) == "$!") text.remove_prefix(2);
  if (text.size() >= 3 && cp::EqualsNoCase(text.substr(0, 3), "H_X")) {
    const std::optional<int16_t> n = vb::ToInt16(vb::Val(text.substr(3)));
    if (!n) return {};
    return FromUtf8(LanguageEntry(*n));
  }
  if (textlayer::IsHexText(text)) return textlayer::DecodeHexText(text);
  return std::string(text);
}

// Only text marked with "$!" is translated; unmarked text is returned as it is.
std::string TranslateDesignerText(std::string_view text) {
  if (text.size() > 2 && text.substr(0, 2) == "$!") return Translate(text.substr(2));
  return std::string(text);
}

// A line number out of range, including a negative one, gives empty text.
std::string LanguageEntry(int16_t n) {
  if (n < 0 || static_cast<size_t>(n) >= gLanguageTexts.size()) return {};
  return gLanguageTexts[static_cast<size_t>(n)];
}

// Runs once: after it has set a non-zero gCodePage, later calls return at once.
void LoadLanguage() {
  if (gCodePage != 0) return;
  // With "codepage=1252", the text after the 9-character prefix is "1252".
  const std::string cpText =
      gCodePageConstant.size() > 9 ? gCodePageConstant.substr(9) : std::string();
  const std::string csText =
      gCharsetConstant.size() > 8 ? gCharsetConstant.substr(8) : std::string();
  gCodePage = vb::CLng(vb::Val(cpText));
  gCharset = vb::CLng(vb::Val(csText));

  // The font is chosen from the constant's code page, before a multi-language table can change it.
  if (gCodePage == 936 || gCodePage == 950) {
    gUiFontName = "Arial";
    gUiFontSize = 10;
  } else {
    gUiFontName = "Small Fonts";
    gUiFontSize = 7;
  }

  // Only the "mul" code page loads the language table; any other build uses index 0.
  if (cpText != "mul")
    gLanguageIndex = 0;
  else
    LoadLanguageTables();

  const bool wine = IsWine();
  // Unicode mode is on when the program's code page differs from the system one, or whenever
  // IsWine is true.
  gUnicodeMode = gCodePage != textlayer::SystemAnsiCodePage() || wine;

  // gIsMainProgram must be set before this call, because it picks the title and the product line.
  if (gIsMainProgram) {
    gTitle = "Kestavo";
    gProductLine = Translate("Kestavo voor Windows");
  } else {
    gTitle = "Du Dozu";
    gProductLine = Translate("Kestavo radiopad voorstelling");
  }
  gTagLine = Translate("Radiopropagatie en Virtuele atlas gratis!");
  // These are hex-group strings, which Translate decodes into the characters they code.
  gDegText = Translate("00B0");
  gMicroVoltText = Translate("00B50056");
}

// Narrow text is UTF-8 here, so these are plain conversions between UTF-8 and UTF-16.
std::u16string CodePageToWide(std::string_view text) { return cp::Utf8ToUtf16(text); }

std::string WideToCodePage(std::u16string_view wide) { return cp::Utf16ToUtf8(wide); }

std::string ToUtf8(std::string_view text) { return std::string(text); }

std::string FromUtf8(std::string_view bytes) { return cp::Utf16ToUtf8(cp::Utf8ToUtf16(bytes)); }

// A UTF-8 byte order mark followed by the XML declaration.
std::string XmlUtf8Header() {
  return std::string("\xEF\xBB\xBF") + "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
}
