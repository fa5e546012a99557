// The text layer: every text the programs show passes through Translate.
//
// Stored texts come in three forms:
//  - hex digits of UTF-16 code units, four per unit ("0042006500EB..."); the
//    designer texts of windows carry "$!" in front (TranslateDesignerText);
//  - "H_X" followed by a number: an entry of the language table;
//  - plain UTF-8 text, as the sources of this build write their texts: it
//    comes back unchanged.
// Inside the program text is UTF-8, so the code-page conversions of the layer
// (ToUtf8, FromUtf8, WideToCodePage, CodePageToWide) convert between UTF-8
// and UTF-16 only; 8-bit files convert at the file boundary (cp:: functions).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Windows code page of the interface language; 0 until LoadLanguage has run.
extern int32_t gCodePage;
// Font charset of the interface language.
extern int32_t gCharset;
// Windows and message boxes are driven as Unicode (wide) texts.
extern bool gUnicodeMode;
// Column of the language tables in use (from the shared "LangueIndex").
extern int16_t gLanguageIndex;
// Language names of the table (UTF-8), first language first.
extern std::vector<std::string> gLanguageNames;
// gLanguageTexts[n] is entry n of the language table (UTF-8); absent = empty.
extern std::vector<std::string> gLanguageTexts;
// Small font for writing on pictures.
extern std::string gUiFontName;
extern int16_t gUiFontSize;
// Set by the main program's start-up before its first window is shown.
extern bool gIsMainProgram;
// Program title: "Kestavo" in the main program, "Du Dozu" in the others
// (set by LoadLanguage; "Kestavo" before it has run). Message-box caption and
// the application name of the registry settings.
extern std::string gTitle;
extern std::string gProductLine;
extern std::string gTagLine;
// Degree sign and micro-volt unit in the interface language.
extern std::string gDegText;
extern std::string gMicroVoltText;

// The two build constants: "codepage=<number>" or "codepage=mul" (a
// multi-language build that reads the language tables), and
// "charset=<number>". This build: "codepage=1252" and "charset=0".
extern std::string gCodePageConstant;
extern std::string gCharsetConstant;

// The display text of a stored text (see the top of this file); a "$!" in
// front of a longer text is passed over. Never fails: a missing table entry
// gives an empty text.
std::string Translate(std::string_view text);
// A designer text: "$!" followed by more characters gives Translate of the
// rest; any other text comes back unchanged (plain captions stay as they are).
std::string TranslateDesignerText(std::string_view text);
// gLanguageTexts[n], or empty when the table is not loaded or n is outside it.
std::string LanguageEntry(int16_t n);
// Fixes the code page, charset, small font and titles (only while gCodePage is
// 0); a multi-language build also reads the language tables from the program
// folder ("languages_utf8.txt" with its cache "language.bin").
void LoadLanguage();

std::u16string CodePageToWide(std::string_view text);
std::string WideToCodePage(std::u16string_view wide);
// UTF-8 bytes of an internal text, and the internal text of UTF-8 bytes
// (invalid sequences become U+FFFD).
std::string ToUtf8(std::string_view text);
std::string FromUtf8(std::string_view bytes);
// The UTF-8 byte-order mark followed by <?xml version="1.0" encoding="UTF-8"?>.
std::string XmlUtf8Header();

namespace textlayer {

// Hex-written UTF-16 text to UTF-8 by the stored-text rule: groups of four
// characters from the left (a shorter last group), each read by the HexToInt
// rule into one code unit; a value that is no code unit adds nothing.
std::string DecodeHexText(std::string_view hex);
// UTF-8 text to its hex-written UTF-16 form (upper-case digits).
std::string EncodeHexText(std::string_view utf8);
// True when Translate takes the text as hex-written: not empty, only hex
// digits, and a multiple of four characters long.
bool IsHexText(std::string_view text);

// The system's ANSI code page (Windows-1252 here; tests may change it).
int32_t SystemAnsiCodePage();
void SetSystemAnsiCodePage(int32_t codePage);

// What the text layer calls outside itself.
struct TextLayerSeams {
  // Ends the program at once (after the language loader's "No Language
  // file!"). Default (empty): the process exits. Tests install one that
  // returns.
  std::function<void()> endProgram;
};
// Installs a set and returns the one it replaces.
TextLayerSeams SetTextLayerSeams(TextLayerSeams seams);
// The installed set.
const TextLayerSeams& CurrentTextLayerSeams();

// The cache's byte scramble and its inverse.
std::string Scramble(std::string_view bytes);
std::string Unscramble(std::string_view bytes);
// The stamp line of the cache for a source file: its modification time as
// text followed by CR LF; empty when the file cannot be found.
std::string LanguageStamp(const std::string& sourcePath);

// Back to the state before LoadLanguage ran (gCodePage 0, empty tables and
// titles), for tests and restarts of the layer.
void ResetTextLayer();

}  // namespace textlayer
