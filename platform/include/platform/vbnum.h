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
// Nearest value with the given number of decimals, halves to the even digit,
// taken on the number's 15 significant decimal digits (0.125 -> 0.12 with 2
// decimals, 2.5 -> 2 with none).
double RoundHalfEven(double v, int decimals = 0);

// The longest leading decimal number with "." as the decimal separator
// (sign and exponent allowed, "&H" hex too); no number gives 0. Blanks, TABs
// and line feeds are skipped wherever they stand, as the toolkit's Val does
// ("12 34" is 1234, "- 7" is -7); any other character, CR included, ends the
// number. The exponent may be written with E or D. "&H"/"&O" numbers of up to 4 hex (6 octal) digits are 16-bit
// ("&HFFFF" is -1), longer ones 32-bit. A number too large for a Double gives
// infinity (it then fits no variable), one too small 0.
double Val(std::string_view text);

// The user's decimal separator (from the locale's numeric settings at start,
// changeable for tests) and the thousands separator.
char DecimalSeparator();
void SetDecimalSeparator(char c);
// The grouping separator used by "#,##0": the locale's when it has a
// one-character one that differs from the decimal separator, else the other
// one of "." and ",". Setting the decimal separator resets it to that rule.
char ThousandsSeparator();

// A number written in the user's locale format (rule N of the settings):
// optional blanks, sign, digits with the locale's decimal separator,
// optional exponent. Empty when the whole text is not such a number.
// Group separators are not accepted ("1.000" is refused where "," is the
// decimal separator, never read as 1000).
std::optional<double> ParseLocaleNumber(std::string_view text);
// A truth value (rule B of the settings): the words True and False in any
// letter case, or a number in the user's locale format (0 is false, any other
// number true); blanks around it allowed. Empty for any other text.
std::optional<bool> ParseTruth(std::string_view text);
// Conversion to Single: empty when the value is beyond the Single range (or
// NaN); otherwise the nearest float.
std::optional<float> ToSingle(double v);

// The "general" text form: Single with 7 significant digits computed from the
// float itself, Double with 15; no trailing zeros, exponent form "1E+20" outside
// the plain range. The Str forms use "." and put a blank before a non-negative
// number; the CStr forms use the user's decimal separator and no blank. A
// value that cannot be computed (NaN, an infinity) gives "NaN", "Inf" or
// "-Inf" in the Str forms and an empty text in the CStr forms and Format,
// which are what the windows show.
std::string StrSingle(float v);
std::string StrDouble(double v);
std::string CStrSingle(float v);
std::string CStrDouble(double v);
// The general form itself: `digits` significant digits (7 or 15), the given
// decimal separator, with or without the zero before the point of a value
// between -1 and 1, no blank in front. Plain when the power of ten of the
// first digit lies in -4 .. digits-1, else exponent form ("1E+20", "1E-05").
std::string GeneralForm(double v, int digits, char sep, bool leadingZero);

// Format(v, pattern): digit patterns such as "0", "0.000", "00.0000",
// "#0.0", "0.0dB", "0.00%" (percent multiplies by 100) and literal text around
// them; "." stands for the user's decimal separator, "," in the integer part for
// grouping. Rounds half away from zero like the toolkit's Format, on the
// number's 15 significant decimal digits. A negative value that rounds to zero
// is written without its minus ("0.0"). Also: "#" placeholders (no leading or
// trailing zeros), exponent patterns such as "0.00E+0", quoted or
// backslash-escaped literals, and ";"-separated sections (positive; negative,
// written without minus; zero). An empty pattern gives the CStr form. NaN
// or an infinity gives an empty text, whatever the pattern.
std::string Format(double v, std::string_view pattern);
// The same for a Single value: taken on its 7 significant digits, as the
// toolkit does for a Single (2.675f gives "2.68" with "0.00", where the Double
// nearest to that float would give "2.67").
std::string FormatSingle(float v, std::string_view pattern);

// Single-precision arithmetic helper: forces a value through float, for the
// places that compute in Single.
inline float Sng(double v) { return static_cast<float>(v); }

}  // namespace vb
