/*
 * Writes coverage settings as CRLF lines in Windows-1252, reads them back, and matches the names
 * they hold against lists of net and unit names. EncodeCovSettings writes a fixed sequence: a
 * signature number, the net name padded to 30 characters, the mobile name, the level unit, the
 * cell size, the thresholds, a hex colour, a unit count with one TAB-separated line per unit, and
 * the link direction. DecodeCovSettings reads the same sequence back through Reader, which counts
 * lines and keeps the text of the last failure. MatchCovSettings turns the decoded names into
 * 1-based positions in the given lists.
 */
#include "coverage/covfile.h"

#include <cstdio>
#include <optional>

#include "core/decimalnumber.h"
#include "core/helpers.h"
#include "core/optionbits.h"
#include "platform/codepage.h"
#include "platform/strings.h"
#include "platform/vbnum.h"

namespace {

// The first line of every file. A first line that reads as a different number makes the input
// NotCovFile rather than Malformed.
constexpr float kSignature = 1223.1223f;

std::string Trimmed(std::string_view s) { return str::Trim(s); }

// Only a to z are folded to upper case, so bytes above 127 must match exactly. Texts of different
// lengths never match.
bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// A name field: quotes and control characters removed, then trimmed.
std::string CleanName(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '"' || static_cast<unsigned char>(c) < 32) continue;
    out += c;
  }
  return Trimmed(out);
}

// Each Next call moves line_ on by one, even when it fails, so error texts name the line that was
// being read.
class Reader {
 public:
  explicit Reader(std::string_view bytes) {
    file_.OpenBuffer(std::string(bytes), TextFile::Decoding::Cp1252, "het dekkingsbestand");
  }

  // The next line's fields (TAB mode 1 or comma mode 0); false at the end.
  bool Next(int16_t mode, size_t count) {
    // Counted before the end check, so a missing line is reported by its own number.
    ++line_;
    if (file_.AtEnd()) {
      error_ = "Dekkingsbestand onvolledig: regel " + std::to_string(line_) + " ontbreekt";
      return false;
    }
    // The fields are reset to `count` empty strings, so fields absent from a short line read as
    // empty.
    fields_.assign(count, std::string());
    found_ = ReadFields(file_, fields_, mode);
    if (file_.LineTooLong()) {
      error_ = file_.LineError();
      return false;
    }
    return true;
  }
  const std::string& Field(size_t i) const { return fields_[i]; }
  int16_t Found() const { return found_; }

  // Int16 and Single both go through PointOrCommaNumber; a failed conversion records the
  // invalid-value error for the current line and returns empty.
  std::optional<int16_t> Int16(const std::string& text) {
    const auto v = vb::ToInt16(PointOrCommaNumber(text));
    if (!v) Fail();
    return v;
  }
  std::optional<float> Single(const std::string& text) {
    const auto v = vb::ToSingle(PointOrCommaNumber(text));
    if (!v) Fail();
    return v;
  }
  void Fail() { error_ = "Ongeldige waarde in regel " + std::to_string(line_) + " van het dekkingsbestand"; }
  const std::string& Error() const { return error_; }

 private:
  TextFile file_;
  std::vector<std::string> fields_;
  int16_t found_ = 0;
  int line_ = 0;
  std::string error_;
};

std::string Number(float v) { return vb::CStrSingle(v); }

}  // namespace

std::string CovSignatureText() { return vb::CStrSingle(kSignature); }

std::string EncodeCovSettings(const CovSettings& s) {
  std::string out;
  auto line = [&out](const std::string& text) { out += cp::ToCp1252(text) + "\r\n"; };
  line(CovSignatureText());
  std::string net = s.netName;
  // Names shorter than 30 characters are padded with spaces; longer ones are written whole. On
  // reading, CleanName trims the padding away.
  if (net.size() < 30) net.append(30 - net.size(), ' ');
  line(net);
  line(Trimmed(s.mobileName));
  line(std::to_string(s.levelUnit));
  line(std::to_string(s.cellSize));
  for (float t : s.thresholds) line(Number(t));
  char hex[16];
  std::snprintf(hex, sizeof hex, "%06X", static_cast<uint32_t>(s.color));
  line(hex);
  line(std::to_string(s.units.size()));
  for (const CovUnitLine& u : s.units) {
    // Fields are name, 1 or 0 for the pattern flag, azimuth, antenna and tilt, followed by a
    // trailing TAB.
    line(Trimmed(u.name) + "\t" + ((u.flags & kUnitFlagPattern) ? "1" : "0") + "\t" + Number(u.azimuth) + "\t" +
         u.antenna + "\t" + Number(u.tilt) + "\t");
  }
  line(std::to_string(s.linkDir));
  return out;
}

CovReadResult DecodeCovSettings(std::string_view bytes) {
  CovReadResult result;
  CovSettings& s = result.settings;
  Reader r(bytes);
  auto malformed = [&]() {
    result.status = CovReadStatus::Malformed;
    result.error = r.Error();
    return result;
  };

  if (!r.Next(1, 1)) return malformed();
  // Both texts go through the same PointOrCommaNumber reading before the comparison, so only a
  // different value fails the check, not a different way of writing it.
  if (PointOrCommaNumber(r.Field(0)) != PointOrCommaNumber(CovSignatureText())) {
    result.status = CovReadStatus::NotCovFile;
    return result;
  }
  if (!r.Next(0, 1)) return malformed();
  s.netName = CleanName(r.Field(0));
  if (!r.Next(0, 1)) return malformed();
  s.mobileName = CleanName(r.Field(0));

  if (!r.Next(0, 1)) return malformed();
  const auto unit = r.Int16(r.Field(0));
  if (!unit) return malformed();
  // Only level units 0 to 3 are accepted; any other value gives the invalid-value error for that
  // line.
  if (*unit < 0 || *unit > 3) {
    r.Fail();
    return malformed();
  }
  s.levelUnit = *unit;
  if (!r.Next(0, 1)) return malformed();
  const auto cell = r.Int16(r.Field(0));
  if (!cell) return malformed();
  s.cellSize = *cell;

  for (float& t : s.thresholds) {
    if (!r.Next(1, 1)) return malformed();
    const auto v = r.Single(r.Field(0));
    if (!v) return malformed();
    t = *v;
  }
  if (!r.Next(1, 1)) return malformed();
  s.color = HexToInt(Trimmed(r.Field(0)));

  if (!r.Next(1, 1)) return malformed();
  const auto count = r.Int16(r.Field(0));
  if (!count) return malformed();
  // A negative count is malformed. A count of zero means no unit lines follow.
  if (*count < 0) {
    r.Fail();
    return malformed();
  }
  s.unitCount = *count;
  for (int i = 0; i < s.unitCount; ++i) {
    // Up to five TAB fields are read. A line with fewer than three fields is skipped but still
    // uses up one of unitCount, so units can end up shorter than unitCount.
    if (!r.Next(1, 5)) return malformed();
    if (r.Found() < 3) continue;
    CovUnitLine u;
    u.name = Trimmed(r.Field(0));
    // The field is doubled and then masked with kUnitFlagPattern, so a 0 field never sets the
    // pattern bit. kUnitFlagSelected is added to every unit that is read.
    const auto twice = vb::ToInt16(PointOrCommaNumber(r.Field(1)) * 2);
    if (!twice) {
      r.Fail();
      return malformed();
    }
    u.flags = static_cast<int16_t>(kUnitFlagSelected + (*twice & kUnitFlagPattern));
    const auto azimuth = r.Single(r.Field(2));
    if (!azimuth) return malformed();
    u.azimuth = *azimuth;
    u.antenna = Trimmed(r.Field(3));
    const auto tilt = r.Single(r.Field(4));
    if (!tilt) return malformed();
    u.tilt = *tilt;
    s.units.push_back(std::move(u));
  }

  if (!r.Next(1, 1)) return malformed();
  const auto dir = r.Int16(r.Field(0));
  if (!dir) return malformed();
  // The link direction must be 0 or 1.
  if (*dir < 0 || *dir > 1) {
    r.Fail();
    return malformed();
  }
  s.linkDir = *dir;
  result.status = CovReadStatus::Ok;
  return result;
}

CovMatch MatchCovSettings(const CovSettings& settings, const std::vector<std::string>& netNames,
                          const std::vector<std::string>& unitNames) {
  CovMatch m;
  for (size_t i = 0; i < netNames.size(); ++i) {
    // The loop does not stop at a match, so when several names match, the last one wins. Positions
    // are 1-based.
    if (SameNoCase(Trimmed(netNames[i]), settings.netName)) m.net = static_cast<int>(i + 1);
  }
  for (size_t i = 0; i < unitNames.size(); ++i) {
    if (SameNoCase(Trimmed(unitNames[i]), settings.mobileName)) m.mobile = static_cast<int>(i + 1);
  }
  int found = 0;
  for (const CovUnitLine& u : settings.units) {
    std::vector<int> of;
    // Every matching position is collected, so a unit name that appears twice in unitNames adds
    // two to found.
    for (size_t i = 0; i < unitNames.size(); ++i) {
      if (SameNoCase(Trimmed(unitNames[i]), u.name)) of.push_back(static_cast<int>(i + 1));
    }
    found += static_cast<int>(of.size());
    m.unitsOf.push_back(std::move(of));
  }
  // For example, unitCount 5 with 3 matches gives 2 missing. The result never drops below 0, and
  // duplicate matches can hide a missing unit.
  m.missing = settings.unitCount > found ? settings.unitCount - found : 0;
  return m;
}
