// The colour file: a text of CR LF lines, "Color File", the scale (0
// relative, 1 absolute), the layered flag, 11 thresholds, 12 colours as six
// upper-case hex digits blue byte first (BBGGRR), and the legend position.
// Either palette is kept in one: the elevation palette uses every line, the
// signal palette only the colours.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace render {

inline constexpr const char* kColorFileHeader = "Color File";

// What a colour file holds, as the writer takes it (thresholds as the
// numbers typed, in their plain decimal form).
struct ColorFileContent {
  int16_t scale = 0;
  int16_t layered = 0;
  std::array<double, 11> steps{};
  std::array<int32_t, 12> colors{};
  int16_t legend = 0;
};

// What the reader found. Lines are read in order and a value counts only
// when its line was read, so a short file gives the values before its end.
struct ColorFileRead {
  bool isColorFile = false;  // the first line names a colour file
  int linesRead = 0;         // lines taken, 1..26 (the header counts)
  int16_t scale = 0;         // line 2, clamped to 0..1
  int16_t layered = 0;       // line 3
  std::array<int16_t, 11> steps{};   // lines 4..14
  std::array<int32_t, 12> colors{};  // lines 15..26
  bool complete() const { return isColorFile && linesRead >= 26; }
};

// Reads the first 26 lines. A number in lines 2 to 14 is the line's leading
// number ("." decimal point) rounded to 16 bits; one beyond 16 bits ends the
// reading there. A colour in lines 15 to 26 is one to six hexadecimal digits
// (either case, blanks around them dropped); any other line (an empty one,
// other characters, digits apart) is no colour and ends the reading there.
// The scale is used as a choice index: values outside 0..1 are clamped into
// it.
ColorFileRead DecodeColorFile(std::string_view bytes);
// The 27 lines of a colour file.
std::string EncodeColorFile(const ColorFileContent& content);
// One colour as the file writes it: "CD965A" for RGB(90, 150, 205).
std::string ColorFileHex(int32_t rgb);

// Loads a colour file into the elevation palette (kind 0) or the signal
// palette (any other kind), keeping every value read before a short end.
// True when all 26 lines were read; the file setting (gColorFile or
// gColorFile2) then names it. Nothing is reported to the user.
bool LoadColorFile(const std::string& path, int16_t kind);

// The largest colour file read: its 26 lines of numbers and colours take a
// few hundred bytes; 1 MB leaves room for whatever an editor adds, and a
// larger file is no colour file (it is refused before it is read, changing
// nothing).
inline constexpr unsigned long long kColorFileMaxBytes = 1ULL << 20;

// Loads a colour file all or nothing, for a user who chose it: a file that
// cannot be read, is no colour file or ends before its 26th line changes
// nothing and gives a message naming it. Otherwise as LoadColorFile.
struct ColorFileLoaded {
  bool loaded = false;
  std::string error;
};
ColorFileLoaded LoadWholeColorFile(const std::string& path, int16_t kind);

// Writes a colour file beside and renames it into place. On success the file
// setting of the kind (0: gColorFile, else gColorFile2) names it; on failure
// nothing changes and the message says why.
struct ColorFileSaved {
  bool saved = false;
  std::string error;
};
ColorFileSaved SaveColorFile(const std::string& path, const ColorFileContent& content, int16_t kind);

}  // namespace render
