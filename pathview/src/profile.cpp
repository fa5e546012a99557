/*
 * Reads the path-profile text and edits a loaded profile. After a header ending at a "Start" line
 * come two ends, each with a name and an antenna height, then the frequency, the k-factor, and
 * kMaxPoints point lines of distance, elevation, class and clutter separated by TABs. Each problem
 * stops reading with a message in the program's language, plus the line number or an end-of-text
 * flag. Points are indexed from 1, and a zero distance after point 1 marks the end for PointCount,
 * SwapPathEnds and the cursor functions.
 */
#include "pathview/profile.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/vbnum.h"

namespace pathview {

namespace {

// Splits text into lines ending at CR LF, CR or LF; a last line without an
// end counts as a line.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  // CR LF counts as one line end; number_ counts the lines handed out.
  bool Next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    const size_t end = text_.find_first_of("\r\n", pos_);
    ++number_;
    if (end == std::string_view::npos) {
      line = text_.substr(pos_);
      pos_ = text_.size();
      return true;
    }
    line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    if (text_[end] == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    return true;
  }
  int Number() const { return number_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  int number_ = 0;
};

std::string Trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return std::string(s.substr(a, b - a));
}

// The header ends at a line whose first five characters, trimmed and in
// lower case, are "start".
bool IsStartLine(std::string_view line) {
  std::string head = Trim(line.substr(0, std::min<size_t>(5, line.size())));
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return head == "start";
}

// A point line split at TABs into at most four fields; text after the fourth
// TAB is dropped.
std::array<std::string_view, 4> PointFields(std::string_view line) {
  std::array<std::string_view, 4> f{};
  size_t start = 0;
  for (int k = 0; k < 4; ++k) {
    const size_t tab = line.find('\t', start);
    // With no further TAB, the field runs to the end of the line and the remaining fields stay
    // empty.
    f[k] = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
    if (tab == std::string_view::npos) break;
    start = tab + 1;
    if (k == 3) break;
  }
  return f;
}

std::string Shown(std::string_view field) {
  // The field is quoted in the message, cut to 40 characters.
  std::string s(field.substr(0, 40));
  return "\"" + s + "\"";
}

std::string NotANumber(std::string_view field) { return Shown(field) + " is geen getal"; }

// The problem with a number beyond what a profile holds; empty when it lies
// within -limit .. limit (NaN never does).
std::string BeyondLimit(std::string_view field, double v, double limit, const char* unit) {
  // fabs of NaN never compares as ≤ limit, so NaN gets a message.
  if (std::fabs(v) <= limit) return {};
  return Shown(field) + " ligt buiten " + vb::Format(-limit, "0") + " tot " + vb::Format(limit, "0") + " " + unit;
}

// The problem texts, in the language of the program's messages.
constexpr const char* kCut = "het bestand houdt te vroeg op";

}  // namespace

void ViewerProfile::ClearPoints() {
  std::fill(dist.begin(), dist.end(), 0.0f);
  std::fill(elev.begin(), elev.end(), 0.0f);
  std::fill(cls.begin(), cls.end(), uint8_t{0});
  std::fill(clutter.begin(), clutter.end(), 0.0f);
}

std::optional<double> ReadNumber(std::string_view text) {
  if (auto v = vb::ParseLocaleNumber(text)) return v;
  // The other decimal mark: the file may come from a computer set otherwise.
  const char mine = vb::DecimalSeparator();
  const char other = mine == ',' ? '.' : ',';
  if (text.find(other) == std::string_view::npos) return std::nullopt;
  std::string swapped(text);
  // With ',' as the local mark, "12.5" is retried as "12,5".
  std::replace(swapped.begin(), swapped.end(), other, mine);
  return vb::ParseLocaleNumber(swapped);
}

LoadResult ReadPathText(std::string_view text, ViewerProfile& p) {
  LoadResult r;
  // Points are cleared first, so a failed read leaves the points read so far in place.
  p.ClearPoints();
  LineReader lines(text);
  std::string_view line;
  const auto fail = [&](std::string problem, bool endOfText) {
    r.failed = true;
    r.endOfText = endOfText;
    // A problem at the end of the text has no line to point at, so its line is 0.
    r.line = endOfText ? 0 : lines.Number();
    r.problem = std::move(problem);
    return r;
  };
  const auto next = [&]() { return lines.Next(line); };

  bool started = false;
  while (next()) {
    if (IsStartLine(line)) {
      started = true;
      break;
    }
  }
  if (!started) return fail("geen regel \"Start\" voor het einde van het bestand", true);

  for (int end = 0; end < 2; ++end) {
    r.stage = end + 1;
    if (!next()) return fail(kCut, true);
    p.names[end] = cp::FromCp1252(line);
    if (!next()) return fail(kCut, true);
    const auto h = ReadNumber(line);
    if (!h) return fail(NotANumber(line), false);
    if (auto beyond = BeyondLimit(line, *h, kMaxHeightM, "m"); !beyond.empty()) return fail(beyond, false);
    p.antennaHeights[end] = static_cast<float>(*h);
  }

  r.stage = 3;
  if (!next()) return fail(kCut, true);
  const auto f = ReadNumber(line);
  if (!f) return fail(NotANumber(line), false);
  // Written as !(<=) so that NaN is refused too.
  if (!(*f <= kMaxFreqGHz))
    return fail(Shown(line) + " ligt boven " + vb::Format(kMaxFreqGHz, "0") + " GHz", false);
  // A zero or negative frequency keeps the one already in p; the k-factor below does the same.
  if (static_cast<float>(*f) > 0) p.freqGHz = static_cast<float>(*f);
  if (!next()) return fail(kCut, true);
  const auto k = ReadNumber(line);
  if (!k) return fail(NotANumber(line), false);
  if (*k > 0) p.kFactor = static_cast<float>(*k);

  // Exactly kMaxPoints point lines must follow; a shorter file fails with kCut.
  for (int n = 1; n <= kMaxPoints; ++n) {
    r.stage = n;
    if (!next()) return fail(kCut, true);
    const auto fields = PointFields(line);
    const auto d = ReadNumber(fields[0]);
    if (!d) return fail(NotANumber(fields[0]), false);
    if (auto beyond = BeyondLimit(fields[0], *d, kMaxDistanceKm, "km"); !beyond.empty()) return fail(beyond, false);
    p.dist[n] = static_cast<float>(*d);
    // NODATA leaves the elevation at the 0 set by ClearPoints.
    if (fields[1] != "NODATA") {
      const auto e = ReadNumber(fields[1]);
      if (!e) return fail(NotANumber(fields[1]), false);
      if (auto beyond = BeyondLimit(fields[1], *e, kMaxHeightM, "m"); !beyond.empty()) return fail(beyond, false);
      p.elev[n] = static_cast<float>(*e);
    }
    const auto c = ReadNumber(fields[2]);
    // The class must convert to an integer and lie within 0..255.
    const auto ci = c ? vb::ToInt32(*c) : std::nullopt;
    if (!ci || *ci < 0 || *ci > 255)
      return fail(Shown(fields[2]) + " is geen klasse van 0 tot 255", false);
    p.cls[n] = static_cast<uint8_t>(*ci);
    const auto cl = ReadNumber(fields[3]);
    if (!cl)
      return fail(NotANumber(fields[3]), false);
    if (auto beyond = BeyondLimit(fields[3], *cl, kMaxHeightM, "m"); !beyond.empty()) return fail(beyond, false);
    p.clutter[n] = static_cast<float>(*cl);
    if (p.clutter[n] > 0) r.hasClutter = true;
  }
  r.stage = kMaxPoints + 1;
  return r;
}

LoadResult ReadPathFile(const std::string& path, ViewerProfile& p, unsigned long long maxBytes) {
  std::string bytes;
  // opened is false only when the file could not be read; a file that is too large is reported
  // with the reader's own refusal text.
  if (const paths::ReadResult read = paths::ReadFileBytes(path, bytes, maxBytes); !read) {
    LoadResult r;
    r.opened = false;
    r.failed = true;
    r.problem = read.TooLarge() ? read.refusal : "het bestand kan niet gelezen worden";
    return r;
  }
  return ReadPathText(bytes, p);
}

int PointCount(const ViewerProfile& p) {
  float prev = 0;
  for (int i = 2; i <= kMaxPoints; ++i) {
    // Counting stops at the first distance that does not increase, which includes zero padding and
    // NaN. For distances 0, 1, 2, 0 the count is 3.
    if (!(p.dist[i] > prev)) return i - 1;
    prev = p.dist[i];
  }
  return kMaxPoints;
}

void SwapPathEnds(ViewerProfile& p) {
  std::swap(p.names[0], p.names[1]);
  std::swap(p.antennaHeights[0], p.antennaHeights[1]);
  int n = 1;
  while (n + 1 <= kMaxPoints && p.dist[n + 1] > 0) ++n;
  const float total = p.dist[n];
  std::reverse(p.elev.begin() + 1, p.elev.begin() + n + 1);
  std::reverse(p.cls.begin() + 1, p.cls.begin() + n + 1);
  std::reverse(p.clutter.begin() + 1, p.clutter.begin() + n + 1);
  std::reverse(p.dist.begin() + 1, p.dist.begin() + n + 1);
  // Distances are mirrored after the reversal: 0, 2, 5 becomes 5, 2, 0 and then 0, 3, 5.
  for (int k = 1; k <= n; ++k) p.dist[k] = total - p.dist[k];
}

int CursorPointAt(const ViewerProfile& p, double t) {
  for (int i = 2; i <= kMaxPoints; ++i)
    if (p.dist[i] == 0 || p.dist[i] > t) return i - 1;
  return kMaxPoints;
}

int CursorStep(const ViewerProfile& p, int index, double delta) {
  // The step is rounded with CInt and clamped to 1..kMaxPoints. A step onto padding (distance 0)
  // keeps the old index, but point 1 is always allowed.
  const int n = std::clamp<int>(vb::CInt(index + delta), 1, kMaxPoints);
  return (p.dist[n] > 0 || n == 1) ? n : index;
}

}  // namespace pathview
