/*
 * Table tests for the string helpers: trimming spaces only, trimming a given set of characters,
 * and writing a 64-bit integer padded to a width with a fill character.
 */
#include "platform/strings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

TEST(Strings, TrimTakesOnlyBlanks) {
  // Only the space character is trimmed. Tabs, CR/LF and an embedded NUL stay, and the multibyte
  // "é" keeps its bytes. The NUL case is built with an explicit length of 4, because the const
  // char* constructor would stop at the NUL.
  struct Case {
    std::string in, trim, ltrim;
  } cases[] = {
      {"", "", ""},
      {"   ", "", ""},
      {"a", "a", "a"},
      {"  a b  ", "a b", "a b  "},
      {"\ta\t", "\ta\t", "\ta\t"},
      {" a\r\n", "a\r\n", "a\r\n"},
      {std::string(" a\0 ", 4), std::string("a\0", 2), std::string("a\0 ", 3)},
      {" é ", "é", "é "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(str::Trim(c.in), c.trim) << "[" << c.in << "]";
    EXPECT_EQ(str::LTrim(c.in), c.ltrim) << "[" << c.in << "]";
  }
}

TEST(Strings, TrimAnyTakesTheGivenCharacters) {
  EXPECT_EQ(str::TrimAny(" \t a\tb \t", " \t"), "a\tb");
  EXPECT_EQ(str::TrimAny("\t\t", " \t"), "");
  EXPECT_EQ(str::TrimAny("xxaxx", "x"), "a");
  // An empty set of characters removes nothing.
  EXPECT_EQ(str::TrimAny(" a ", ""), " a ");
}

TEST(Strings, PadTable) {
  // The width counts the minus sign. With '0' as fill, zeros go between the sign and the digits
  // (-5 at width 3 gives "-05"). With ' ' as fill, spaces go before the sign ("  -5"). A width at
  // or below the number's length, including 0 and negative widths, leaves the number as it is. The
  // lowest int64_t is written with all its digits.
  struct Case {
    int64_t v;
    int width;
    char fill;
    std::string text;
  } cases[] = {
      {5, 2, '0', "05"},        {5, 3, '0', "005"},     {123, 2, '0', "123"},  {0, 1, '0', "0"},
      {0, 0, '0', "0"},         {7, -3, '0', "7"},      {-5, 3, '0', "-05"},   {-5, 1, '0', "-5"},
      {5, 5, ' ', "    5"},     {-5, 4, ' ', "  -5"},   {12345, 3, ' ', "12345"},
      {std::numeric_limits<int64_t>::min(), 1, '0', "-9223372036854775808"},
  };
  for (const Case& c : cases) EXPECT_EQ(str::Pad(c.v, c.width, c.fill), c.text) << c.v << " " << c.width;
}

}  // namespace
