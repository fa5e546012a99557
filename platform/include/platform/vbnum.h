// Number rules of the program: conversions that round half to even, floor,
// integer division and remainder, leading-number reading, the "general" text
// form of Single and Double, and digit patterns.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vb {

// Conversion to a 16/32-bit integer: nearest whole number, halves to the even
// one. Empty when the value does not fit (or is NaN).
std::optional<int16_t> ToInt16(double v);
std::optional<int32_t> ToInt32(double v);
// Same, but saturating instead of failing (for places that clamp anyway).
int16_t CInt(double v);
int32_t CLng(double v);
// Largest whole number not above v.
double Int(double v);
// Truncation toward zero.
double Fix(double v);
// a \ b: both rounded to whole numbers (half to even) first, then the quotient
// truncated toward zero. b == 0 gives 0 (callers never divide by zero).
int32_t IntDiv(double a, double b);
// a Mod b: both rounded first; the result has the sign of a. b == 0 gives 0.
int32_t Mod(double a, double b);

// The longest leading decimal number with "." as the decimal separator
// (blanks skipped, sign and exponent allowed, "&H" hex too); no number gives 0.
double Val(std::string_view text);

// The user's decimal separator (from the locale's numeric settings at start,
// changeable for tests) and the thousands separator.
char DecimalSeparator();
void SetDecimalSeparator(char c);

// A number written in the user's locale format (rule N of the settings):
// optional blanks, sign, digits with the locale's decimal separator,
// optional exponent. Empty when the whole text is not such a number.
std::optional<double> ParseLocaleNumber(std::string_view text);

// The "general" text form: Single with 7 significant digits computed from the
// float itself, Double with 15; no trailing zeros, exponent form "1E+20" outside
// the plain range. The Str forms use "." and put a blank before a non-negative
// number; the CStr forms use the user's decimal separator and no blank.
std::string StrSingle(float v);
std::string StrDouble(double v);
std::string CStrSingle(float v);
std::string CStrDouble(double v);

// Format(v, pattern): digit patterns such as "0", "0.000", "00.0000",
// "#0.0", "0.0dB", "0.00%" (percent multiplies by 100) and literal text around
// them; "." stands for the user's decimal separator, "," in the integer part for
// grouping. Rounds half away from zero like the toolkit's Format.
std::string Format(double v, std::string_view pattern);

// Single-precision arithmetic helper: forces a value through float, for the
// places that compute in Single.
inline float Sng(double v) { return static_cast<float>(v); }

}  // namespace vb
