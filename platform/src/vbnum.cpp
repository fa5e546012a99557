// Number rules: rounding conversions, leading-number reading, the general
// text form and digit patterns. Nothing here depends on the process locale:
// digits are produced with std::to_chars / std::from_chars, and the user's
// decimal separator is read once at start and then kept here.
#include "platform/vbnum.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace vb {

namespace {

// ---------------------------------------------------------------- separators

struct Separators {
  char decimal = '.';
  bool thousandsSet = false;
  char thousands = ',';
};

Separators ReadLocaleSeparators() {
  Separators s;
  // Look at the user's numeric settings without leaving the process locale
  // changed: remember the current one, switch, read, switch back.
  const char* cur = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = cur ? cur : "C";
  if (std::setlocale(LC_NUMERIC, "") != nullptr) {
    const std::lconv* lc = std::localeconv();
    if (lc && lc->decimal_point && std::strlen(lc->decimal_point) == 1)
      s.decimal = lc->decimal_point[0];
    if (lc && lc->thousands_sep && std::strlen(lc->thousands_sep) == 1 &&
        lc->thousands_sep[0] != s.decimal) {
      s.thousands = lc->thousands_sep[0];
      s.thousandsSet = true;
    }
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
  return s;
}

Separators& Seps() {
  static Separators s = ReadLocaleSeparators();
  return s;
}

// Read at start, while the program has a single thread.
[[maybe_unused]] const Separators& gReadAtStart = Seps();

bool IsSkippedInNumber(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// ---------------------------------------------------------- decimal digits

// |v| as 15 significant decimal digits and the power of ten of the first.
// v must be finite and non-zero.
void Decimal15(double v, std::string& digits, int& exp10) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
  std::string s(buf, r.ptr);
  size_t e = s.find('e');
  digits.clear();
  for (size_t i = 0; i < e; ++i)
    if (IsDigit(s[i])) digits += s[i];
  exp10 = std::atoi(s.c_str() + e + 1);
}

// Adds one to a string of decimal digits; true when it grew by a digit.
bool IncrementDigits(std::string& d) {
  for (size_t i = d.size(); i-- > 0;) {
    if (d[i] == '9') {
      d[i] = '0';
    } else {
      ++d[i];
      return false;
    }
  }
  d.insert(d.begin(), '1');
  return true;
}

// |v| rounded to `frac` decimals, halves away from zero, taken from its 15
// significant digits. intDigits has no leading zeros (empty for zero).
void RoundFixed(double v, int frac, std::string& intDigits, std::string& fracDigits) {
  intDigits.clear();
  fracDigits.assign(static_cast<size_t>(frac), '0');
  if (v == 0 || !std::isfinite(v)) return;
  std::string d;
  int e;
  Decimal15(v, d, e);
  int p = e + 1;  // digits before the point
  if (p <= 0) {
    d.insert(0, static_cast<size_t>(-p), '0');
    p = 0;
  }
  if (static_cast<int>(d.size()) < p + frac + 1) d.append(p + frac + 1 - d.size(), '0');
  bool up = d[p + frac] >= '5';
  std::string kept = d.substr(0, p + frac);
  if (up) {
    if (IncrementDigits(kept)) ++p;
  }
  intDigits = kept.substr(0, p);
  fracDigits = kept.substr(p);
  size_t nz = intDigits.find_first_not_of('0');
  intDigits = nz == std::string::npos ? std::string() : intDigits.substr(nz);
}

// |v| rounded to n significant digits, halves away from zero (scientific
// patterns). Returns the digits (exactly n) and the power of ten of the first.
void RoundSignificant(double v, int n, std::string& digits, int& exp10) {
  if (v == 0 || !std::isfinite(v)) {
    digits.assign(static_cast<size_t>(n), '0');
    exp10 = 0;
    return;
  }
  std::string d;
  Decimal15(v, d, exp10);
  if (static_cast<int>(d.size()) < n + 1) d.append(n + 1 - d.size(), '0');
  bool up = d[n] >= '5';
  digits = d.substr(0, n);
  if (up && IncrementDigits(digits)) {
    digits.pop_back();
    ++exp10;
  }
}

double RoundHalfEvenWhole(double v) {
  if (!std::isfinite(v)) return v;
  double f = std::floor(v);
  double diff = v - f;  // exact for every double
  if (diff > 0.5) return f + 1;
  if (diff < 0.5) return f;
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

// Operand of \ and Mod: rounded, held to the 64-bit range.
int64_t WholeOperand(double v) {
  if (std::isnan(v)) return 0;
  double r = RoundHalfEvenWhole(v);
  if (r >= 9.2e18) return static_cast<int64_t>(9.2e18);
  if (r <= -9.2e18) return static_cast<int64_t>(-9.2e18);
  return static_cast<int64_t>(r);
}

int32_t ClampInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Reads the decimal number (sign, digits, point, exponent) that starts at
// text[i], with `sep` as the decimal separator. On success sets `end` to the
// first character after it and `out` to its value.
bool ScanDecimal(std::string_view text, size_t i, char sep, bool allowDExp, size_t& end,
                 double& out) {
  std::string norm;
  size_t j = i;
  if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
    if (text[j] == '-') norm += '-';
    ++j;
  }
  size_t digits = 0;
  while (j < text.size() && IsDigit(text[j])) { norm += text[j++]; ++digits; }
  if (j < text.size() && text[j] == sep) {
    size_t k = j + 1;
    std::string fr;
    while (k < text.size() && IsDigit(text[k])) { fr += text[k++]; ++digits; }
    if (digits > 0) {
      norm += '.';
      norm += fr;
      j = k;
    }
  }
  if (digits == 0) return false;
  if (j < text.size() &&
      (text[j] == 'e' || text[j] == 'E' || (allowDExp && (text[j] == 'd' || text[j] == 'D')))) {
    size_t k = j + 1;
    std::string ex = "e";
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ex += text[k++];
    size_t ed = 0;
    while (k < text.size() && IsDigit(text[k])) { ex += text[k++]; ++ed; }
    if (ed > 0) {
      norm += ex;
      j = k;
    }
  }
  const char* b = norm.data();
  if (*b == '-') ++b;  // from_chars takes no plus, and we put the minus back
  double val = 0;
  auto r = std::from_chars(b, norm.data() + norm.size(), val);
  if (r.ec == std::errc::result_out_of_range) {
    // Too large gives infinity (never fits a whole-number type); too small 0.
    bool huge = false;
    size_t epos = norm.find('e');
    if (epos == std::string::npos || norm[epos + 1] != '-') huge = true;
    val = huge ? HUGE_VAL : 0.0;
  } else if (r.ec != std::errc()) {
    return false;
  }
  out = norm[0] == '-' ? -val : val;
  end = j;
  return true;
}

}  // namespace

// ------------------------------------------------------------- conversions

double RoundHalfEven(double v, int decimals) {
  if (decimals <= 0 || !std::isfinite(v) || v == 0) return RoundHalfEvenWhole(v);
  // Work on the 15 significant digits so that 0.125 and 2.675 are the decimal
  // numbers they are written as.
  std::string d;
  int e;
  Decimal15(v, d, e);
  int p = e + 1;
  if (p <= 0) {
    d.insert(0, static_cast<size_t>(-p), '0');
    p = 0;
  }
  if (static_cast<int>(d.size()) < p + decimals + 1) d.append(p + decimals + 1 - d.size(), '0');
  std::string kept = d.substr(0, p + decimals);
  std::string rest = d.substr(p + decimals);
  bool up;
  if (rest[0] > '5') up = true;
  else if (rest[0] < '5') up = false;
  else if (rest.find_first_not_of('0', 1) != std::string::npos) up = true;
  else up = !kept.empty() && ((kept.back() - '0') % 2 == 1);
  if (up && IncrementDigits(kept)) ++p;
  std::string text;
  text.append(p > 0 ? kept.substr(0, p) : std::string("0"));
  text.push_back('.');
  text.append(kept.substr(p));
  double out = 0;
  std::from_chars(text.data(), text.data() + text.size(), out);
  return v < 0 ? -out : out;
}

std::optional<int16_t> ToInt16(double v) {
  if (std::isnan(v)) return std::nullopt;
  double r = RoundHalfEvenWhole(v);
  if (r < -32768.0 || r > 32767.0) return std::nullopt;
  return static_cast<int16_t>(r);
}

std::optional<int32_t> ToInt32(double v) {
  if (std::isnan(v)) return std::nullopt;
  double r = RoundHalfEvenWhole(v);
  if (r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
  return static_cast<int32_t>(r);
}

int16_t CInt(double v) {
  if (std::isnan(v)) return 0;
  double r = RoundHalfEvenWhole(v);
  return static_cast<int16_t>(std::clamp(r, -32768.0, 32767.0));
}

int32_t CLng(double v) {
  if (std::isnan(v)) return 0;
  double r = RoundHalfEvenWhole(v);
  return static_cast<int32_t>(std::clamp(r, -2147483648.0, 2147483647.0));
}

double Int(double v) { return std::floor(v); }
double Fix(double v) { return std::trunc(v); }

int32_t IntDiv(double a, double b) {
  int64_t x = WholeOperand(a), y = WholeOperand(b);
  if (y == 0) return 0;
  return ClampInt32(x / y);  // C++ division truncates toward zero
}

int32_t Mod(double a, double b) {
  int64_t x = WholeOperand(a), y = WholeOperand(b);
  if (y == 0) return 0;
  return ClampInt32(x % y);  // the remainder takes the sign of the dividend
}

// ------------------------------------------------------------------ reading

double Val(std::string_view whole) {
  // Blanks, TABs and line feeds do not count, wherever they stand.
  std::string kept;
  kept.reserve(whole.size());
  for (char c : whole)
    if (!IsSkippedInNumber(c)) kept += c;
  const std::string_view text = kept;
  size_t i = 0;
  if (i < text.size() && text[i] == '&') {
    if (i + 1 >= text.size()) return 0;
    char k = text[i + 1];
    int base = (k == 'H' || k == 'h') ? 16 : (k == 'O' || k == 'o') ? 8 : 0;
    if (base == 0) return 0;
    uint64_t v = 0;
    size_t n = 0;
    for (size_t j = i + 2; j < text.size(); ++j) {
      char c = text[j];
      int d;
      if (IsDigit(c)) d = c - '0';
      else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else break;
      if (d >= base) break;
      if (v > (uint64_t{1} << 40)) break;  // far beyond 32 bits: stop growing
      v = v * base + d;
      ++n;
    }
    if (n == 0) return 0;
    // Short hex and octal numbers are 16-bit, longer ones 32-bit, as written
    // in the toolkit ("&HFFFF" is -1).
    if (v <= 0xFFFF && ((base == 16 && n <= 4) || (base == 8 && n <= 6))) {
      return v >= 0x8000 ? static_cast<double>(static_cast<int64_t>(v) - 0x10000) : double(v);
    }
    if (v <= 0xFFFFFFFFull) {
      return v >= 0x80000000ull ? static_cast<double>(static_cast<int64_t>(v) - 0x100000000ll)
                                : double(v);
    }
    return static_cast<double>(v);
  }
  size_t end = 0;
  double out = 0;
  if (!ScanDecimal(text, i, '.', true, end, out)) return 0;
  return out;
}

char DecimalSeparator() { return Seps().decimal; }

void SetDecimalSeparator(char c) {
  Seps().decimal = c;
  Seps().thousandsSet = false;
}

char ThousandsSeparator() {
  const Separators& s = Seps();
  if (s.thousandsSet && s.thousands != s.decimal) return s.thousands;
  return s.decimal == ',' ? '.' : ',';
}

std::optional<double> ParseLocaleNumber(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  std::string_view t = text.substr(b, e - b);
  if (t.empty()) return std::nullopt;
  size_t end = 0;
  double out = 0;
  if (!ScanDecimal(t, 0, DecimalSeparator(), false, end, out)) return std::nullopt;
  if (end != t.size() || !std::isfinite(out)) return std::nullopt;
  return out;
}

std::optional<bool> ParseTruth(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  std::string w;
  for (size_t i = b; i < e; ++i) {
    char c = text[i];
    w += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  }
  if (w == "true") return true;
  if (w == "false") return false;
  if (auto d = ParseLocaleNumber(w)) return *d != 0;
  return std::nullopt;
}

std::optional<float> ToSingle(double v) {
  if (std::isnan(v)) return std::nullopt;
  // Half a unit above the largest float: from here on the value rounds to
  // infinity; below it, it still rounds to a float.
  constexpr double kLimit = 3.4028235677973366e38;
  if (std::fabs(v) >= kLimit) return std::nullopt;
  return static_cast<float>(v);
}

// ------------------------------------------------------------ general form

std::string GeneralForm(double v, int digits, char sep, bool leadingZero) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Inf" : "Inf";
  if (v == 0) return "0";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific,
                         digits - 1);
  std::string s(buf, r.ptr);
  size_t epos = s.find('e');
  std::string d;
  for (size_t i = 0; i < epos; ++i)
    if (IsDigit(s[i])) d += s[i];
  int e = std::atoi(s.c_str() + epos + 1);
  while (d.size() > 1 && d.back() == '0') d.pop_back();
  std::string out = v < 0 ? "-" : "";
  if (e < -4 || e >= digits) {
    out += d[0];
    if (d.size() > 1) {
      out += sep;
      out += d.substr(1);
    }
    out += e < 0 ? "E-" : "E+";
    std::string ed = std::to_string(std::abs(e));
    if (ed.size() < 2) ed.insert(0, 1, '0');
    out += ed;
  } else if (e < 0) {
    if (leadingZero) out += '0';
    out += sep;
    out.append(static_cast<size_t>(-e - 1), '0');
    out += d;
  } else {
    size_t ip = static_cast<size_t>(e) + 1;
    if (d.size() <= ip) {
      out += d;
      out.append(ip - d.size(), '0');
    } else {
      out += d.substr(0, ip);
      out += sep;
      out += d.substr(ip);
    }
  }
  return out;
}

namespace {
std::string WithBlank(double v, std::string s) {
  if (!(v < 0) && !std::isnan(v)) s.insert(0, 1, ' ');
  return s;
}
}  // namespace

std::string StrSingle(float v) { return WithBlank(v, GeneralForm(v, 7, '.', false)); }
std::string StrDouble(double v) { return WithBlank(v, GeneralForm(v, 15, '.', false)); }
// The forms the windows show: a value that cannot be computed shows empty.
std::string CStrSingle(float v) { return std::isfinite(v) ? GeneralForm(v, 7, DecimalSeparator(), true) : std::string(); }
std::string CStrDouble(double v) { return std::isfinite(v) ? GeneralForm(v, 15, DecimalSeparator(), true) : std::string(); }

// ------------------------------------------------------------------ Format

namespace {

enum class Kind { Literal, Digit0, DigitHash, Point, Exponent };

struct Elem {
  Kind kind;
  std::string text;      // Literal: the text; Exponent: "+" or "-"
  int expDigits = 0;     // Exponent: minimum digits
  bool frac = false;     // Digit: after the point
};

struct Section {
  std::vector<Elem> elems;
  bool grouping = false;
  bool percent = false;
  bool hasDigits = false;
};

std::vector<std::string_view> SplitSections(std::string_view p) {
  std::vector<std::string_view> out;
  size_t start = 0;
  bool quoted = false;
  for (size_t i = 0; i < p.size(); ++i) {
    char c = p[i];
    if (c == '"') quoted = !quoted;
    else if (!quoted && c == '\\') ++i;
    else if (!quoted && c == ';') {
      out.push_back(p.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(p.substr(start));
  return out;
}

Section ParseSection(std::string_view p) {
  Section s;
  bool afterPoint = false;
  bool inExp = false;
  auto lit = [&](std::string_view t) {
    if (!s.elems.empty() && s.elems.back().kind == Kind::Literal) s.elems.back().text += t;
    else s.elems.push_back({Kind::Literal, std::string(t)});
  };
  for (size_t i = 0; i < p.size(); ++i) {
    char c = p[i];
    if (c == '"') {
      size_t j = p.find('"', i + 1);
      if (j == std::string_view::npos) j = p.size();
      lit(p.substr(i + 1, j - i - 1));
      i = j;
    } else if (c == '\\') {
      if (i + 1 < p.size()) lit(p.substr(++i, 1));
    } else if ((c == '0' || c == '#') && !inExp) {
      s.elems.push_back({c == '0' ? Kind::Digit0 : Kind::DigitHash, "", 0, afterPoint});
      s.hasDigits = true;
    } else if (c == '.' && !afterPoint && !inExp) {
      s.elems.push_back({Kind::Point, ""});
      afterPoint = true;
    } else if (c == ',' && !afterPoint && !inExp && s.hasDigits && i + 1 < p.size() &&
               (p[i + 1] == '0' || p[i + 1] == '#')) {
      s.grouping = true;
    } else if (c == '%') {
      s.percent = true;
      lit("%");
    } else if ((c == 'E' || c == 'e') && s.hasDigits && !inExp && i + 1 < p.size() &&
               (p[i + 1] == '+' || p[i + 1] == '-')) {
      Elem e{Kind::Exponent, std::string(1, p[i + 1])};
      size_t j = i + 2;
      while (j < p.size() && (p[j] == '0' || p[j] == '#')) {
        if (p[j] == '0') ++e.expDigits;
        ++j;
      }
      e.text.insert(0, 1, c);
      s.elems.push_back(e);
      inExp = true;
      i = j - 1;
    } else {
      lit(p.substr(i, 1));
    }
  }
  return s;
}

std::string Group(const std::string& digits, char sep) {
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += sep;
    out += digits[i];
  }
  return out;
}

std::string FormatSection(double a, bool negative, const Section& s) {
  // a is the absolute value; negative says whether a minus goes in front.
  if (s.percent) a *= 100;
  int intCount = 0, fracCount = 0, firstInt0 = -1, lastFrac0 = -1;
  bool sci = false;
  std::string expSign;
  int expDigits = 0;
  for (const Elem& e : s.elems) {
    if (e.kind == Kind::Digit0 || e.kind == Kind::DigitHash) {
      if (e.frac) {
        if (e.kind == Kind::Digit0) lastFrac0 = fracCount;
        ++fracCount;
      } else {
        if (e.kind == Kind::Digit0 && firstInt0 < 0) firstInt0 = intCount;
        ++intCount;
      }
    } else if (e.kind == Kind::Exponent) {
      sci = true;
      expSign = e.text;
      expDigits = e.expDigits;
    }
  }
  std::string intDigits, fracDigits, expText;
  if (sci) {
    int k = std::max(intCount, 1);
    std::string d;
    int e10 = 0;
    RoundSignificant(a, k + fracCount, d, e10);
    int shown = (a == 0) ? 0 : e10 - (k - 1);
    intDigits = d.substr(0, k);
    fracDigits = d.substr(k);
    size_t nz = intDigits.find_first_not_of('0');
    intDigits = nz == std::string::npos ? std::string() : intDigits.substr(nz);
    std::string ed = std::to_string(std::abs(shown));
    if (static_cast<int>(ed.size()) < expDigits) ed.insert(0, expDigits - ed.size(), '0');
    expText = std::string(1, expSign[0]);
    if (shown < 0) expText += '-';
    else if (expSign[1] == '+') expText += '+';
    expText += ed;
  } else {
    RoundFixed(a, fracCount, intDigits, fracDigits);
  }
  // Whole-number part: at least as many digits as there are placeholders from
  // the first 0 on.
  int minInt = firstInt0 < 0 ? 0 : intCount - firstInt0;
  std::string intText = intDigits;
  if (static_cast<int>(intText.size()) < minInt) intText.insert(0, minInt - intText.size(), '0');
  if (s.grouping) intText = Group(intText, ThousandsSeparator());
  // Fraction: trailing zeros under # placeholders are dropped.
  std::string fracText = fracDigits;
  while (static_cast<int>(fracText.size()) > lastFrac0 + 1 && !fracText.empty() &&
         fracText.back() == '0')
    fracText.pop_back();
  bool allZero = intDigits.empty() && fracDigits.find_first_not_of('0') == std::string::npos;

  std::string out;
  if (negative && !allZero) out += '-';
  bool intPlaced = false, fracPlaced = false;
  for (const Elem& e : s.elems) {
    switch (e.kind) {
      case Kind::Literal: out += e.text; break;
      case Kind::Digit0:
      case Kind::DigitHash:
        if (!e.frac && !intPlaced) { out += intText; intPlaced = true; }
        if (e.frac && !fracPlaced) { out += fracText; fracPlaced = true; }
        break;
      case Kind::Point:
        if (!intPlaced) { out += intText; intPlaced = true; }
        out += DecimalSeparator();
        break;
      case Kind::Exponent: out += expText; break;
    }
  }
  return out;
}

}  // namespace

std::string Format(double v, std::string_view pattern) {
  if (pattern.empty() || !std::isfinite(v)) return CStrDouble(v);  // empty when not finite
  std::vector<std::string_view> secs = SplitSections(pattern);
  bool negative = v < 0;
  double a = std::fabs(v);
  if (negative && secs.size() >= 2 && !secs[1].empty())
    return FormatSection(a, false, ParseSection(secs[1]));
  if (v == 0 && secs.size() >= 3 && !secs[2].empty())
    return FormatSection(0, false, ParseSection(secs[2]));
  Section s = ParseSection(secs[0]);
  if (!s.hasDigits) {
    // A pattern of literals only writes them; with no digit placeholder the
    // value itself is not shown.
    std::string out;
    for (const Elem& e : s.elems) out += e.text;
    return out;
  }
  return FormatSection(a, negative, s);
}

std::string FormatSingle(float v, std::string_view pattern) {
  if (!std::isfinite(v)) return Format(v, pattern);
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v),
                         std::chars_format::scientific, 6);
  double d = 0;
  std::from_chars(buf, r.ptr, d);
  return Format(d, pattern);
}

}  // namespace vb
