/*
 * Tests of the vb numeric layer: rounding conversions to 16- and 32-bit integers that either fail
 * or saturate, floor and truncation, integer division and Mod, Val's leading-number reading,
 * parsing that follows a decimal separator, the Str/CStr general forms and Format patterns. The
 * decimal separator is global state set through SetDecimalSeparator and read by the parse and text
 * functions. Each test that changes it holds a SeparatorGuard or restores it itself, so later
 * tests see the value from before. Values that are not finite come out as empty text from every
 * text form.
 */
#include "platform/vbnum.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Restores the "." separator after a test that switched it.
struct SeparatorGuard {
  // Captures the separator when the guard is constructed, before the test body changes it, and
  // puts it back when the scope ends on any path.
  char saved = vb::DecimalSeparator();
  ~SeparatorGuard() { vb::SetDecimalSeparator(saved); }
};

// ------------------------------------------------------------ conversions

struct IntCase {
  double v;
  // Whether the conversion is expected to produce a value at all; expect is checked only when this
  // is true.
  bool fits;
  int expect;
};

// Halves go to the even neighbour (2.5 → 2, 3.5 → 4, -2.5 → -2). The range is checked after
// rounding: 32767.4 rounds to 32767 and fits, while 32767.5 rounds to 32768 and fails. On the low
// side, -32768.5 rounds to the even -32768 and fits, while -32768.6 rounds to -32769 and fails.
TEST(VbNum, ToInt16RoundsHalfToEvenAndFailsOnOverflow) {
  const IntCase cases[] = {
      {0.5, true, 0},          {1.5, true, 2},          {2.5, true, 2},
      {3.5, true, 4},          {-0.5, true, 0},         {-1.5, true, -2},
      {-2.5, true, -2},        {2.4999999, true, 2},    {2.5000001, true, 3},
      {-2.6, true, -3},        {32767, true, 32767},    {32767.4, true, 32767},
      {32767.5, false, 0},     {-32768, true, -32768},  {-32768.5, true, -32768},
      {-32768.6, false, 0},    {40000, false, 0},       {-40000, false, 0},
      {1e300, false, 0},
  };
  for (const auto& c : cases) {
    auto r = vb::ToInt16(c.v);
    EXPECT_EQ(r.has_value(), c.fits) << c.v;
    // The result is dereferenced only when it exists, so a wrong has_value is reported once and an
    // empty optional is never read.
    if (c.fits && r) { EXPECT_EQ(*r, c.expect) << c.v; }
  }
  // NaN and infinity give no value rather than some clamped integer.
  EXPECT_FALSE(vb::ToInt16(std::nan("")).has_value());
  EXPECT_FALSE(vb::ToInt16(std::numeric_limits<double>::infinity()).has_value());
}

// The same half-even rule holds at 32 bits (100000.5 → 100000, 100001.5 → 100002). The minimum is
// written as -2147483647 - 1 so that the literal stays an int.
TEST(VbNum, ToInt32RoundsHalfToEvenAndFailsOnOverflow) {
  const IntCase cases[] = {
      {40000, true, 40000},
      {2147483647.0, true, 2147483647},
      {2147483647.5, false, 0},
      {-2147483648.0, true, -2147483647 - 1},
      {-2147483648.5, true, -2147483647 - 1},
      {-2147483649.0, false, 0},
      {100000.5, true, 100000},
      {100001.5, true, 100002},
  };
  for (const auto& c : cases) {
    auto r = vb::ToInt32(c.v);
    EXPECT_EQ(r.has_value(), c.fits) << c.v;
    if (c.fits && r) { EXPECT_EQ(*r, c.expect) << c.v; }
  }
  EXPECT_FALSE(vb::ToInt32(std::nan("")).has_value());
}

// CInt and CLng never fail. Values out of range clamp to the nearest bound, NaN gives 0, and
// halves still go to even (2.5 → 2, -3.5 → -4).
TEST(VbNum, SaturatingConversions) {
  EXPECT_EQ(vb::CInt(40000), 32767);
  EXPECT_EQ(vb::CInt(-40000), -32768);
  EXPECT_EQ(vb::CInt(2.5), 2);
  EXPECT_EQ(vb::CInt(std::nan("")), 0);
  EXPECT_EQ(vb::CLng(1e12), 2147483647);
  EXPECT_EQ(vb::CLng(-1e12), -2147483647 - 1);
  EXPECT_EQ(vb::CLng(-3.5), -4);
}

// Int rounds towards minus infinity (-2.7 → -3, -0.1 → -1), while Fix drops the fraction (-2.7 →
// -2, -0.1 → 0). The two agree on whole numbers and on positive values.
TEST(VbNum, IntIsFloorFixTruncates) {
  const struct { double v, intv, fixv; } cases[] = {
      {2.7, 2, 2}, {-2.7, -3, -2}, {-2.0, -2, -2}, {0.0, 0, 0}, {-0.1, -1, 0}, {5.999, 5, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vb::Int(c.v), c.intv) << c.v;
    EXPECT_EQ(vb::Fix(c.v), c.fixv) << c.v;
  }
}

TEST(VbNum, IntDivAndModRoundOperandsFirst) {
  const struct { double a, b; int div, mod; } cases[] = {
      {7, 2, 3, 1},        {7.5, 2, 4, 0},      {6.5, 2, 3, 0},     {-7, 2, -3, -1},
      {7, -2, -3, 1},      {-7, -2, 3, -1},     {-7, 3, -2, -1},    {7, 3, 2, 1},
      {10, 2.5, 5, 0},     {10, 3.5, 2, 2},     {0, 5, 0, 0},       {5, 0, 0, 0},
      {5, 0.4, 0, 0},      {65535, 256, 255, 255}, {-1, 256, 0, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vb::IntDiv(c.a, c.b), c.div) << c.a << " \\ " << c.b;
    EXPECT_EQ(vb::Mod(c.a, c.b), c.mod) << c.a << " Mod " << c.b;
  }
}

// 2.675 is stored a little below the half, yet 2.68 is expected. The half is therefore judged on
// the decimal digits, with 7 being odd so the result goes up. In the same way 0.125 → 0.12, 1.25 →
// 1.2 and 99.95 → 100.0.
TEST(VbNum, RoundHalfEvenToDecimals) {
  const struct { double v; int n; double expect; } cases[] = {
      {2.5, 0, 2},     {3.5, 0, 4},      {-2.5, 0, -2},    {0.125, 2, 0.12},
      {0.375, 2, 0.38}, {2.675, 2, 2.68}, {1.25, 1, 1.2},   {1.35, 1, 1.4},
      {-1.25, 1, -1.2}, {12.3456, 3, 12.346}, {0, 2, 0},   {99.95, 1, 100.0},
  };
  // EXPECT_DOUBLE_EQ allows a few units of difference, because scaling back down need not give the
  // exact double of the literal.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(vb::RoundHalfEven(c.v, c.n), c.expect) << c.v;
}

// ------------------------------------------------------------------- Val

TEST(VbNum, ValReadsTheLeadingNumber) {
  // Val reads as far as a number goes and ignores the rest ("1.2.3" → 1.2, "3,5" → 3). An exponent
  // with no digits is dropped ("1e" → 1), and "D" works as an exponent letter like "E". Hex of up
  // to four digits is read as signed 16-bit (&HFFFF → -1, &H8000 → -32768), while longer hex is
  // read at 32 bits (&H10000 → 65536). Overflow gives HUGE_VAL, underflow 0, and text with no
  // number gives 0.
  const struct { const char* text; double expect; } cases[] = {
      {"  12.5abc", 12.5}, {"1e3", 1000},     {"abc", 0},         {"-.5", -0.5},
      {"&H1F", 31},        {"&h1f", 31},      {"&HFFFF", -1},     {"&H8000", -32768},
      {"&H10000", 65536},  {"&HFFFFFFFF", -1}, {"&O17", 15},      {"&", 0},
      {"&X1", 0},          {"", 0},           {"   ", 0},         {".", 0},
      {"-", 0},            {"+7", 7},         {"1.2.3", 1.2},     {"1e", 1},
      {"1e+", 1},          {"2E-2x", 0.02},   {"1D2", 100},       {"\t 45.5\r\n", 45.5},
      {"3,5", 3},          {"12 34", 1234},   {"-0", 0},          {"007", 7},
      {"5.", 5},           {" -73.5 N", -73.5}, {"1e999", HUGE_VAL}, {"1e-999", 0},
  };
  // The comparison is exact, so Val must produce the same nearest double that a C++ literal such
  // as 1.2 or 0.02 does.
  for (const auto& c : cases) EXPECT_EQ(vb::Val(c.text), c.expect) << '"' << c.text << '"';
}

// Space, tab and LF are skipped anywhere, including inside the sign, the exponent and hex digits
// ("- 7" → -7, "&H 1F" → 31). CR is not skipped: "12\r34" stops at 12 and "\r5" gives 0.
TEST(VbNum, ValSkipsBlanksTabsAndLineFeedsAnywhere) {
  const struct { const char* text; double expect; } cases[] = {
      {"1 2.5", 12.5},      {"- 7", -7},          {"1 e 3", 1000},     {"4\t5\n6", 456},
      {"&H 1F", 31},        {"3 .5 x 9", 3.5},    {" 80 00", 8000},    {"\n\t-.5", -0.5},
      {"12\r34", 12},       {"\r5", 0},           {"1 2,5", 12},       {"1.5 e", 1.5},
  };
  for (const auto& c : cases) EXPECT_EQ(vb::Val(c.text), c.expect) << '"' << c.text << '"';
}

// ------------------------------------------------------- locale numbers

TEST(VbNum, ParseLocaleNumberWithPoint) {
  // ParseLocaleNumber follows the global separator, so the separator is pinned here and restored
  // by the guard.
  SeparatorGuard g;
  vb::SetDecimalSeparator('.');
  // Unlike Val, the whole text apart from surrounding blanks must be a number. Trailing letters, a
  // comma under ".", an exponent without digits, a lone "." or "-", and an overflowing "1e999" all
  // give no value.
  const struct { const char* text; bool ok; double v; } cases[] = {
      {"45.5", true, 45.5},   {" -73.5 ", true, -73.5}, {"50", true, 50},
      {"1e3", true, 1000},    {"1.5E-2", true, 0.015},  {".5", true, 0.5},
      {"5.", true, 5},        {"+2", true, 2},          {"", false, 0},
      {"  ", false, 0},       {"abc", false, 0},        {"12abc", false, 0},
      {"3,5", false, 0},      {"1,000", false, 0},      {"1e", false, 0},
      {".", false, 0},        {"-", false, 0},          {"True", false, 0},
      {"1e999", false, 0},
  };
  for (const auto& c : cases) {
    auto r = vb::ParseLocaleNumber(c.text);
    EXPECT_EQ(r.has_value(), c.ok) << '"' << c.text << '"';
    if (c.ok && r) { EXPECT_DOUBLE_EQ(*r, c.v) << c.text; }
  }
}

TEST(VbNum, ParseLocaleNumberWithComma) {
  SeparatorGuard g;
  vb::SetDecimalSeparator(',');
  // With ',' chosen, the comma is the decimal point.
  EXPECT_DOUBLE_EQ(*vb::ParseLocaleNumber("45,5"), 45.5);
  EXPECT_DOUBLE_EQ(*vb::ParseLocaleNumber("-73,5"), -73.5);
  // A point is not the separator here, and is never taken as grouping either
  // (which would read "45.5" as 455).
  EXPECT_FALSE(vb::ParseLocaleNumber("45.5").has_value());
  // Choosing ',' as the decimal separator makes '.' the thousands separator.
  EXPECT_EQ(vb::ThousandsSeparator(), '.');
}

// The variable keeps its earlier value when either step fails. "40000" parses but does not fit 16
// bits, and "x" does not parse, so both leave 7. "2.5" goes half-even to 2.
TEST(VbNum, RuleNPlusConversionLeavesValueWhenItDoesNotFit) {
  // The way a reader turns a setting's text into an Int16.
  auto read = [](const char* text, int16_t var) {
    if (auto d = vb::ParseLocaleNumber(text))
      if (auto i = vb::ToInt16(*d)) var = *i;
    return var;
  };
  SeparatorGuard g;
  vb::SetDecimalSeparator('.');
  EXPECT_EQ(read("61", 7), 61);
  EXPECT_EQ(read("2.5", 7), 2);
  EXPECT_EQ(read("40000", 7), 7);
  EXPECT_EQ(read("x", 7), 7);
}

// True and False are matched without regard to case and with surrounding blanks allowed; anything
// else must be a locale number, and a nonzero number is true. Under ',' "0,5" is true and "0,0"
// false, but "0.5" is no number, so it gives no value, as does "Truex".
TEST(VbNum, ParseTruth) {
  SeparatorGuard g;
  vb::SetDecimalSeparator(',');
  const struct { const char* text; int expect; } cases[] = {  // -1: not a truth value
      {"True", 1},  {"TRUE", 1},  {"false", 0}, {" False ", 0}, {"0", 0},   {"-1", 1},
      {"1", 1},     {"0,5", 1},   {"0,0", 0},   {"", -1},       {"yes", -1}, {"Truex", -1},
      {"0.5", -1},
  };
  for (const auto& c : cases) {
    auto r = vb::ParseTruth(c.text);
    // An empty result is mapped to -1 so it can share the int column with 0 and 1.
    EXPECT_EQ(r ? int(*r) : -1, c.expect) << '"' << c.text << '"';
  }
}

// ToSingle rounds to the nearest float and fails only when that would be infinite or NaN.
TEST(VbNum, ToSingleFailsBeyondTheSingleRange) {
  EXPECT_EQ(*vb::ToSingle(45.5), 45.5f);
  EXPECT_EQ(*vb::ToSingle(0.1), 0.1f);
  EXPECT_EQ(*vb::ToSingle(3.4028234663852886e38), std::numeric_limits<float>::max());
  EXPECT_TRUE(vb::ToSingle(3.40282356e38).has_value());   // rounds down to the largest
  EXPECT_FALSE(vb::ToSingle(3.4028236e38).has_value());    // rounds to infinity
  EXPECT_FALSE(vb::ToSingle(-1e39).has_value());
  EXPECT_FALSE(vb::ToSingle(std::nan("")).has_value());
  // Val("1e999") is HUGE_VAL, which as a float is infinite, so it fails.
  EXPECT_FALSE(vb::ToSingle(vb::Val("1e999")).has_value());
  // Underflow is not a failure: 1e-50 becomes 0.0f.
  EXPECT_EQ(*vb::ToSingle(1e-50), 0.0f);
}

TEST(VbNum, DecimalSeparatorReadingLeavesProcessLocaleAlone) {
  // The locale name is copied into a std::string because the pointer setlocale returns may be
  // overwritten by a later call.
  std::string before = std::setlocale(LC_NUMERIC, nullptr);
  char c = vb::DecimalSeparator();
  EXPECT_TRUE(c == '.' || c == ',');
  EXPECT_EQ(before, std::string(std::setlocale(LC_NUMERIC, nullptr)));
}

// ----------------------------------------------------------- general form

TEST(VbNum, StrSingleGeneralForm) {
  // A non-negative value gets a leading space and a negative one '-'. No zero is written before
  // the point, and at most 7 significant digits are kept (π → 3.141593). Scientific form, with at
  // least two exponent digits, starts at exponent 7 (9999999 stays fixed, 10000000 → 1E+07) and
  // below exponent -4 (.0001 stays fixed, 0.00001 → 1E-05). Negative zero prints " 0".
  const struct { float v; const char* expect; } cases[] = {
      {0.1f, " .1"},
      {1.0f / 3.0f, " .3333333"},
      {2.0f / 3.0f, " .6666667"},
      {123456789.0f, " 1.234568E+08"},
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {0.5f, " .5"},
      {-0.5f, "-.5"},
      {-0.25f, "-.25"},
      {45.5f, " 45.5"},
      {-73.5f, "-73.5"},
      {1.0f, " 1"},
      {100.0f, " 100"},
      {1234567.0f, " 1234567"},
      {9999999.0f, " 9999999"},
      {10000000.0f, " 1E+07"},
      {1e20f, " 1E+20"},
      {1.5e-7f, " 1.5E-07"},
      {0.0001f, " .0001"},
      {0.00001f, " 1E-05"},
      {-0.00012345f, "-.00012345"},
      {52.1f, " 52.1"},
      {5.25f, " 5.25"},
      {3.14159265f, " 3.141593"},
      {1e-20f, " 1E-20"},
      {-1e20f, "-1E+20"},
      {99999.99f, " 99999.99"},
  };
  for (const auto& c : cases) EXPECT_EQ(vb::StrSingle(c.v), c.expect) << c.v;
}

TEST(VbNum, StrDoubleGeneralForm) {
  // The same shape as StrSingle with 15 significant digits. 0.1 + 0.2 prints .3 because its binary
  // tail lies beyond 15 digits. Scientific form starts at exponent 15 (1e14 is fixed, 1e15 →
  // 1E+15), and exponents take three digits when needed.
  const struct { double v; const char* expect; } cases[] = {
      {0.1, " .1"},
      {1.0 / 3.0, " .333333333333333"},
      {0.1 + 0.2, " .3"},
      {45.5, " 45.5"},
      {-73.5, "-73.5"},
      {123456789.0, " 123456789"},
      {1e14, " 100000000000000"},
      {999999999999999.0, " 999999999999999"},
      {1e15, " 1E+15"},
      {1e20, " 1E+20"},
      {1.5e-7, " 1.5E-07"},
      {0.0001, " .0001"},
      {0.00001, " 1E-05"},
      {1e-100, " 1E-100"},
      {1.7976931348623157e308, " 1.79769313486232E+308"},
      {0, " 0"},
      {-2.5, "-2.5"},
      // A value made in Single keeps its binary tail in Double.
      {static_cast<double>(0.1f), " .100000001490116"},
  };
  for (const auto& c : cases) EXPECT_EQ(vb::StrDouble(c.v), c.expect) << c.v;
}

// Compared with Str, CStr drops the leading space, writes "0" before a bare point and uses the
// user's separator, also inside scientific form ("1,5E-07").
TEST(VbNum, CStrKeepsLeadingZeroAndUsesUserSeparator) {
  SeparatorGuard g;
  vb::SetDecimalSeparator('.');
  EXPECT_EQ(vb::CStrSingle(0.5f), "0.5");
  EXPECT_EQ(vb::CStrSingle(-0.5f), "-0.5");
  EXPECT_EQ(vb::CStrSingle(45.5f), "45.5");
  EXPECT_EQ(vb::CStrSingle(0.1f), "0.1");
  EXPECT_EQ(vb::CStrDouble(1e20), "1E+20");
  EXPECT_EQ(vb::CStrDouble(0), "0");
  vb::SetDecimalSeparator(',');
  EXPECT_EQ(vb::CStrSingle(0.5f), "0,5");
  EXPECT_EQ(vb::CStrDouble(-73.5), "-73,5");
  EXPECT_EQ(vb::CStrDouble(1.5e-7), "1,5E-07");
  EXPECT_EQ(vb::CStrDouble(12), "12");
  // Str always writes ".".
  EXPECT_EQ(vb::StrDouble(45.5), " 45.5");
}

TEST(VbNum, StrSingleAndValRoundTrip) {
  // Val must read StrSingle's output, with its leading space, missing leading zero and E exponent,
  // back to the same float.
  const float values[] = {0.1f, 45.5f, -73.5f, 1.0f / 3.0f, 123456.7f, 1e-5f, 3e12f, -0.001f};
  for (float v : values) {
    float back = static_cast<float>(vb::Val(vb::StrSingle(v)));
    EXPECT_FLOAT_EQ(back, v) << vb::StrSingle(v);
  }
}

// ----------------------------------------------------------------- Format

struct FormatCase {
  double v;
  const char* pattern;
  // Format's output under each separator; under ',' grouping is written with '.'.
  const char* point;  // expected with "." as separator
  const char* comma;  // expected with "," as separator
};

// Format rounds halves away from zero (2.5 → 3, -2.5 → -3), unlike the half-even conversions, and
// judges the half on the decimal digits (1.0005 → 1.001). A '0' always prints a digit, while '#'
// prints only when needed ("#.##" on 0.5 → ".5"). A ',' turns on grouping, '%' multiplies by 100,
// and "E+0" or "E-00" gives scientific form with that minimum exponent width. Quoted text and
// backslash-escaped characters are literal. Sections split by ';' serve positive, negative and
// zero values, and the negative section shows no minus ("(5)").
TEST(VbNum, FormatPatterns) {
  const FormatCase cases[] = {
      {5, "0", "5", "5"},
      {2.5, "0", "3", "3"},  // halves away from zero
      {-2.5, "0", "-3", "-3"},
      {3.5, "0", "4", "4"},
      {0.4, "0", "0", "0"},
      {1.2345, "0.000", "1.235", "1,235"},  // taken on its decimal digits, not its binary tail
      {1.0005, "0.000", "1.001", "1,001"},
      {2.675, "0.00", "2.68", "2,68"},
      {0.125, "0.00", "0.13", "0,13"},
      {-0.125, "0.00", "-0.13", "-0,13"},
      {12.5, "00.0000", "12.5000", "12,5000"},
      {3.14159, "00.0000", "03.1416", "03,1416"},
      {123.456, "00.0000", "123.4560", "123,4560"},
      {7, "#0.0", "7.0", "7,0"},
      {0.25, "#0.0", "0.3", "0,3"},
      {-12.34, "0.0dB", "-12.3dB", "-12,3dB"},
      {98.76, "0.0dB", "98.8dB", "98,8dB"},
      {0, "##0", "0", "0"},
      {5, "##0", "5", "5"},
      {1234, "##0", "1234", "1234"},
      {0.1234, "0.00%", "12.34%", "12,34%"},
      {1, "0%", "100%", "100%"},
      {1234567, "#,##0", "1,234,567", "1.234.567"},
      {999, "#,##0", "999", "999"},
      {1000, "#,##0", "1,000", "1.000"},
      {-1234.5, "#,##0", "-1,235", "-1.235"},
      {1234.5, "#,##0.00", "1,234.50", "1.234,50"},
      {7, "000", "007", "007"},
      {12, "00", "12", "12"},
      {180, "000", "180", "180"},
      {1.5, "0.00 km", "1.50 km", "1,50 km"},
      {1.5, "0.00km", "1.50km", "1,50km"},
      {45, "0.000000", "45.000000", "45,000000"},
      {1.5, "#.##", "1.5", "1,5"},
      {0.5, "#.##", ".5", ",5"},
      {12345.678, "0.00E+0", "1.23E+4", "1,23E+4"},
      {0.000123, "0.00E+00", "1.23E-04", "1,23E-04"},
      {99999, "0.0E+0", "1.0E+5", "1,0E+5"},
      {0, "0.00E+0", "0.00E+0", "0,00E+0"},
      {5, "\"Az \"0", "Az 5", "Az 5"},
      {5, "0\\%", "5%", "5%"},
      {-5, "0;(0)", "(5)", "(5)"},
      {0, "0;(0);\"nul\"", "nul", "nul"},
      {1e20, "0", "100000000000000000000", "100000000000000000000"},
  };
  SeparatorGuard g;
  for (const auto& c : cases) {
    // Each case runs under both separators; the guard restores the separator the test started
    // with.
    vb::SetDecimalSeparator('.');
    EXPECT_EQ(vb::Format(c.v, c.pattern), c.point) << c.v << " " << c.pattern;
    vb::SetDecimalSeparator(',');
    EXPECT_EQ(vb::Format(c.v, c.pattern), c.comma) << c.v << " " << c.pattern;
  }
}

TEST(VbNum, FormatNegativeThatRoundsToZeroHasNoMinus) {
  // Chosen rule: a negative value whose written digits are all zero is written
  // without its minus; places that must keep the sign add it themselves.
  SeparatorGuard g;
  vb::SetDecimalSeparator('.');
  // -0.04 at one decimal shows only zeros, so the minus is dropped. -0.05 rounds away from zero to
  // -0.1 and keeps it.
  EXPECT_EQ(vb::Format(-0.04, "0.0"), "0.0");
  EXPECT_EQ(vb::Format(-0.00001, "0.00"), "0.00");
  EXPECT_EQ(vb::Format(-0.4, "0"), "0");
  EXPECT_EQ(vb::Format(-0.05, "0.0"), "-0.1");
  EXPECT_EQ(vb::Format(-0.0, "0.0"), "0.0");
}

// FormatSingle first takes the float at 7 significant digits and then applies the pattern. So
// 2.675f gives 2.68, 0.1f at nine places gives 0.100000000, and 123456789.0f (1.234568E+08)
// becomes 123456800.
TEST(VbNum, FormatSingleUsesSevenDigits) {
  SeparatorGuard g;
  vb::SetDecimalSeparator('.');
  const struct { float v; const char* pattern; const char* expect; } cases[] = {
      {2.675f, "0.00", "2.68"},     {0.125f, "0.00", "0.13"},   {45.5f, "0", "46"},
      {-73.45f, "0.0", "-73.5"},    {0.1f, "0.000000000", "0.100000000"},
      {123456789.0f, "0", "123456800"}, {-0.04f, "0.0", "0.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(vb::FormatSingle(c.v, c.pattern), c.expect) << c.v;
  // The Double form of the same float shows its binary tail.
  EXPECT_EQ(vb::Format(static_cast<double>(2.675f), "0.00"), "2.67");
}

TEST(VbNum, FormatWithoutPatternIsCStr) {
  SeparatorGuard g;
  vb::SetDecimalSeparator(',');
  // An empty pattern gives CStr's form: a leading zero and the user's separator.
  EXPECT_EQ(vb::Format(0.5, ""), "0,5");
  EXPECT_EQ(vb::Format(12, ""), "12");
}

TEST(VbNum, SingleHelperForcesFloat) {
  // Sng rounds a double to float, so 0.1 as a float differs from 0.1 as a double. In the next
  // check, the float 1/3 times 3.0f, computed in float, comes to exactly 1.0f.
  double d = 0.1;
  EXPECT_NE(static_cast<double>(vb::Sng(d)), d);
  EXPECT_EQ(vb::Sng(d), 0.1f);
  // Arithmetic in Single differs from Double.
  float s = vb::Sng(vb::Sng(1.0 / 3.0) * 3.0f);
  EXPECT_EQ(s, 1.0f);
}

}  // namespace

// A value that cannot be computed (NaN, an infinity: a logarithm of 0, a
// division by 0) is shown empty by every text form the windows use, whatever
// the pattern's literal text; a finite value beside it is written as before.
TEST(VbNum, AValueThatCannotBeComputedIsShownEmpty) {
  // There is no SeparatorGuard here: the separator is saved in sep and put back on the last line,
  // which is always reached because EXPECT failures do not end the test.
  const char sep = vb::DecimalSeparator();
  vb::SetDecimalSeparator(',');
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // log10(0.0) is minus infinity, so this covers NaN and both infinities.
  for (double v : {nan, inf, -inf, std::log10(0.0)}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(vb::CStrDouble(v), "");
    EXPECT_EQ(vb::CStrSingle(static_cast<float>(v)), "");
    // Rounding a non-finite value must leave it non-finite, so CStr still shows it empty.
    EXPECT_EQ(vb::CStrDouble(vb::RoundHalfEven(v, 2)), "");
    // Literal text such as "dB" or "W", and the empty pattern, is not written on its own when the
    // value is not finite.
    for (const char* pattern : {"0.0", "0.0dB", "0.00E+0", "000.0", "0.000W", ""}) {
      EXPECT_EQ(vb::Format(v, pattern), "") << pattern;
      EXPECT_EQ(vb::FormatSingle(static_cast<float>(v), pattern), "") << pattern;
    }
  }
  // After the non-finite values, finite ones are formatted as usual under ','.
  EXPECT_EQ(vb::Format(-12.34, "0.0dB"), "-12,3dB");
  EXPECT_EQ(vb::CStrDouble(2.5), "2,5");
  vb::SetDecimalSeparator(sep);
}
