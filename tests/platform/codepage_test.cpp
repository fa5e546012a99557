#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(CodePage, AllBytesRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string utf8 = cp::FromCp1252(all);
  EXPECT_EQ(cp::ToCp1252(utf8), all);
  // Each byte also on its own.
  for (int b = 0; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(cp::ToCp1252(cp::FromCp1252(one)), one) << b;
  }
}

TEST(CodePage, SpecialBytesMapToTheirCharacters) {
  const struct { unsigned char byte; const char* utf8; } cases[] = {
      {0x80, "€"}, {0x82, "‚"}, {0x83, "ƒ"}, {0x84, "„"}, {0x85, "…"}, {0x86, "†"},
      {0x87, "‡"}, {0x88, "ˆ"}, {0x89, "‰"}, {0x8A, "Š"}, {0x8B, "‹"}, {0x8C, "Œ"},
      {0x8E, "Ž"}, {0x91, "‘"}, {0x92, "’"}, {0x93, "“"}, {0x94, "”"}, {0x95, "•"},
      {0x96, "–"}, {0x97, "—"}, {0x98, "˜"}, {0x99, "™"}, {0x9A, "š"}, {0x9B, "›"},
      {0x9C, "œ"}, {0x9E, "ž"}, {0x9F, "Ÿ"},
      // The five unassigned bytes stand for the C1 controls of that number.
      {0x81, "\xC2\x81"}, {0x8D, "\xC2\x8D"}, {0x8F, "\xC2\x8F"}, {0x90, "\xC2\x90"},
      {0x9D, "\xC2\x9D"},
      {0xA0, "\xC2\xA0"}, {0xB0, "°"}, {0xB5, "µ"}, {0xE9, "é"}, {0xEB, "ë"}, {0xFF, "ÿ"},
  };
  for (const auto& c : cases) {
    std::string b(1, static_cast<char>(c.byte));
    EXPECT_EQ(cp::FromCp1252(b), c.utf8) << int(c.byte);
    EXPECT_EQ(cp::ToCp1252(c.utf8), b) << int(c.byte);
  }
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  const struct { const char* utf8; const char* bytes; } cases[] = {
      {"Ā", "?"},            // Latin Extended-A letter without a byte
      {"\xC2\x80", "?"},     // U+0080 is not the euro sign's byte
      {"漢字", "??"},
      {"a\xF0\x9F\x93\xA1z", "a?z"},  // a character beyond the BMP
      {"\xFF", "?"},          // not UTF-8 at all
      {"\xC3", "?"},          // cut-off sequence
      {"\xC0\xAF", "??"},     // overlong form
      {"\xED\xA0\x80", "???"},  // encoded surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(cp::ToCp1252(c.utf8), c.bytes) << c.utf8;
}

// What a name loses on its way into an 8-bit file: exactly the characters
// that ToCp1252 turns into '?', each named once.
TEST(CodePage, CharactersTheCodePageCannotHold) {
  const struct {
    const char* utf8;
    std::vector<std::string> lost;
  } cases[] = {
      {"", {}},
      {"Mast \"A\" 12", {}},
      {"Café Œuvre € ™ ÿ", {}},       // all in the code page, 0x80..0xFF included
      {"Москва", {"М", "о", "с", "к", "в", "а"}},
      {"Тверь-Твер", {"Т", "в", "е", "р", "ь"}},  // each once, first-seen order
      {"Łódź", {"Ł", "ź"}},           // ó is in the code page
      {"a\xF0\x9F\x93\xA1z?", {"\xF0\x9F\x93\xA1"}},  // beyond the BMP; '?' itself is kept
      {"\xC2\x80", {"\xC2\x80"}},      // U+0080 has no byte
      {"x\xFFy\xFE", {"\xEF\xBF\xBD"}},  // malformed bytes: U+FFFD, once
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp::CharsNotInCp1252(c.utf8), c.lost) << c.utf8;
    // The list agrees with the conversion: without them nothing becomes '?'.
    const std::string bytes = cp::ToCp1252(c.utf8);
    const size_t marks = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '?'));
    const std::string typed = c.utf8;
    const size_t ownMarks = static_cast<size_t>(std::count(typed.begin(), typed.end(), '?'));
    EXPECT_EQ(marks > ownMarks, !c.lost.empty()) << c.utf8;
  }
}

TEST(CodePage, FixedFieldsHaveExactByteCounts) {
  // A 20-character name is 20 code-page bytes, whatever its UTF-8 length.
  std::string name = "Zendmast Hëlëna Ümit";  // 20 characters, 23 UTF-8 bytes
  ASSERT_EQ(name.size(), 23u);
  std::string f = cp::ToFixedField(name, 20);
  ASSERT_EQ(f.size(), 20u);
  EXPECT_EQ(cp::FromFixedField(f), name);

  const struct { const char* text; size_t n; const char* bytes; } cases[] = {
      {"abc", 6, "abc   "},
      {"abcdef", 3, "abc"},
      {"ëë", 2, "\xEB\xEB"},
      {"ëëë", 2, "\xEB\xEB"},
      {"", 4, "    "},
      {"€5", 2, "\x80" "5"},
      {"x", 0, ""},
  };
  for (const auto& c : cases) {
    std::string got = cp::ToFixedField(c.text, c.n);
    EXPECT_EQ(got.size(), c.n);
    EXPECT_EQ(got, std::string(c.bytes)) << c.text;
  }
}

TEST(CodePage, FixedFieldReadBack) {
  std::string raw("Mast A\0\0  ", 10);
  EXPECT_EQ(cp::FromFixedField(raw), raw);
  EXPECT_EQ(cp::FromFixedField(raw, true), "Mast A");
  EXPECT_EQ(cp::FromFixedField("  \xEB  ", true), "  ë");
  EXPECT_EQ(cp::FromFixedField("    ", true), "");
}

TEST(CodePage, Utf16RoundTrip) {
  const char* texts[] = {"", "abc", "Beëindigd", "€ 5", "漢字", "a\xF0\x9F\x93\xA1z", "µV/m"};
  for (const char* t : texts) EXPECT_EQ(cp::Utf16ToUtf8(cp::Utf8ToUtf16(t)), t) << t;
  EXPECT_EQ(cp::Utf8ToUtf16("ë"), u"ë");
  EXPECT_EQ(cp::Utf8ToUtf16("a\xF0\x9F\x93\xA1"), std::u16string(u"a\xD83D\xDCE1"));
}

TEST(CodePage, Utf16MalformedBecomesReplacement) {
  std::u16string lone = u"a";
  lone += static_cast<char16_t>(0xD800);
  lone += u"b";
  EXPECT_EQ(cp::Utf16ToUtf8(lone), "a\xEF\xBF\xBD" "b");
  std::u16string lowFirst;
  lowFirst += static_cast<char16_t>(0xDC00);
  lowFirst += static_cast<char16_t>(0xD800);
  EXPECT_EQ(cp::Utf16ToUtf8(lowFirst), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(cp::Utf8ToUtf16("x\xFFy"), u"x\uFFFDy");
}

TEST(CodePage, Utf8Validity) {
  const struct { std::string bytes; bool valid; std::string repaired; } cases[] = {
      {"", true, ""},
      {"plain", true, "plain"},
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA", true, "\xC5\x81\xC3\xB3" "d\xC5\xBA"},  // Łódź
      {"a\xF0\x9F\x93\xA1", true, "a\xF0\x9F\x93\xA1"},
      {"caf\xE9", false, "caf\xEF\xBF\xBD"},                         // Windows-1252 é
      {"\xC3", false, "\xEF\xBF\xBD"},                                // cut off at the end
      {"\xC0\xAFx", false, "\xEF\xBF\xBD\xEF\xBF\xBDx"},                // overlong
      {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},     // surrogate
      {"\x80", false, "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp::IsUtf8(c.bytes), c.valid) << c.bytes;
    EXPECT_EQ(cp::ValidUtf8(c.bytes), c.repaired) << c.bytes;
    EXPECT_TRUE(cp::IsUtf8(cp::ValidUtf8(c.bytes))) << c.bytes;
  }
}

TEST(CodePage, LetterCase) {
  const struct { const char* text; const char* lower; const char* upper; } cases[] = {
      {"Abc", "abc", "ABC"},
      {"ÉËÏÖÜ", "éëïöü", "ÉËÏÖÜ"},
      {"Beëindigd", "beëindigd", "BEËINDIGD"},
      {"ß×÷", "ß×÷", "ß×÷"},
      {"ŠŒŽŸ", "šœžÿ", "ŠŒŽŸ"},
      {"1-2_3", "1-2_3", "1-2_3"},
      {"a\xFFz", "a\xFFz", "A\xFFZ"},  // stray bytes stay
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp::Lower(c.text), c.lower) << c.text;
    EXPECT_EQ(cp::Upper(c.text), c.upper) << c.text;
  }
}

TEST(CodePage, EqualsNoCase) {
  EXPECT_TRUE(cp::EqualsNoCase("HomeLat", "homelat"));
  EXPECT_TRUE(cp::EqualsNoCase("ÉTÉ.MAP", "été.map"));
  EXPECT_FALSE(cp::EqualsNoCase("SU1", "SU10"));
  EXPECT_FALSE(cp::EqualsNoCase("a", "b"));
  EXPECT_TRUE(cp::EqualsNoCase("", ""));
  // One side ASCII, the other not, or lengths that differ: the whole case
  // mapping decides.
  EXPECT_TRUE(cp::EqualsNoCase("été.MAP", "ÉTÉ.map"));
  EXPECT_FALSE(cp::EqualsNoCase("ete.map", "été.map"));
  EXPECT_FALSE(cp::EqualsNoCase("ÉTÉ.MAP", "été.ma"));
  EXPECT_EQ(cp::EqualsNoCase("\u212A", "k"), cp::Lower("\u212A") == "k");  // the Kelvin sign
  EXPECT_FALSE(cp::EqualsNoCase("abc", "abcd"));
}

}  // namespace
