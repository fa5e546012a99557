// Text inside the program is UTF-8. Files that the program stores in 8-bit
// form are Windows-1252 on disk; these convert at the file boundary.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace cp {

// UTF-8 to Windows-1252; characters without a code-page byte become '?'.
std::string ToCp1252(std::string_view utf8);
// The characters of UTF-8 text that ToCp1252 turns into '?', each once, in
// order of first appearance (a malformed byte counts as U+FFFD).
std::vector<std::string> CharsNotInCp1252(std::string_view utf8);
// Windows-1252 bytes to UTF-8; the five unassigned bytes map to the
// same-numbered C1 controls, as the system's conversion does.
std::string FromCp1252(std::string_view bytes);

// A fixed-length 8-bit field of exactly n bytes: the text converted to the
// code page, cut at n bytes or padded with blanks.
std::string ToFixedField(std::string_view utf8, size_t n);
// Reads such a field back: code page to UTF-8, trailing blanks and NULs kept
// unless trimRight is set.
std::string FromFixedField(std::string_view bytes, bool trimRight = false);

// Appends the UTF-8 form of a code point (as it is: no check).
void AppendUtf8(std::string& out, char32_t cp);
// True when the bytes are well-formed UTF-8 (pure ASCII included).
bool IsUtf8(std::string_view bytes);
// The text with every malformed byte replaced by U+FFFD: always well-formed.
std::string ValidUtf8(std::string_view text);

// UTF-16 code units <-> UTF-8 (lone surrogates become U+FFFD).
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view u16);

// Letter-case helpers for UTF-8 text (ASCII and Latin-1 letters).
std::string Lower(std::string_view utf8);
std::string Upper(std::string_view utf8);
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace cp
