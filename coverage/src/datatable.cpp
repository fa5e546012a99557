/*
 * Reads the text of a coverage table and picks a colour for each row. CoverageTableSpan takes the
 * span from the header, which CoverageTableColour uses to scale values. ParseCoverageTableRow
 * fills one row from a TAB-separated line, and CoverageTableSquare gives the top-left corner of a
 * square centred on a point.
 */
#include "coverage/datatable.h"

#include <cmath>
#include <string>

#include "core/helpers.h"
#include "network/netedit.h"
#include "platform/strings.h"
#include "platform/vbnum.h"

namespace {

// Red sits in the low byte, green in the next byte and blue above them.
constexpr int32_t Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

bool ThresholdOn(uint8_t t) { return (t & kLinkThresholdOn) != 0; }

}  // namespace

std::optional<double> CoverageTableSpan(std::string_view header) {
  std::string text(header);
  const size_t tab = text.find('\t');
  if (tab != std::string::npos) text = text.substr(tab + 1);
  // The span is read from the text after the first TAB up to the first 'd', with commas turned
  // into points. For example, "x\t12,5dB" gives 12.5. Zero, negative or non-finite spans give
  // none.
  const size_t d = text.find('d');
  if (d == std::string::npos) return std::nullopt;
  std::string number = text.substr(0, d);
  CommaToPoint(number);
  const double s = vb::Val(number);
  if (!(s > 0) || !std::isfinite(s)) return std::nullopt;
  return s;
}

bool ParseCoverageTableRow(std::string_view line, CoverageTableRow& row) {
  // Only lines whose first byte is below 58 are rows, which covers the digits; lines starting with
  // letters, such as headers, are rejected.
  if (line.empty() || static_cast<unsigned char>(line[0]) >= 58) return false;
  std::string text(line);
  CommaToPoint(text);
  const size_t t1 = text.find('\t');
  const size_t t2 = t1 == std::string::npos ? std::string::npos : text.find('\t', t1 + 1);
  row = CoverageTableRow{};
  row.lat = vb::Val(text.substr(0, t1));
  if (t1 != std::string::npos) row.lon = vb::Val(text.substr(t1 + 1, t2 == std::string::npos ? std::string::npos : t2 - t1 - 1));
  if (t2 != std::string::npos) {
    const std::string rest = text.substr(t2 + 1);
    // The value is the first six characters after the second TAB, trimmed. Anything after those
    // six characters is read as the unit number.
    row.value = vb::Val(str::Trim(rest.substr(0, 6)));
    if (rest.size() > 6) row.unit = vb::CLng(vb::Val(rest.substr(6)));
  }
  return true;
}

TableSquare CoverageTableSquare(double px, double py, int16_t size) {
  // For example, size 5 gives half 2, so px 10 becomes 8.
  const double half = std::floor(size / 2.0);
  return {vb::CLng(px - half), vb::CLng(py - half)};
}

std::optional<int32_t> CoverageTableColour(const CoverageTableRow& row, double span, const TableColours& c) {
  const double v = row.value;
  // When the upper-limit bit is clear, every value counts as below the top.
  const bool belowTop = v < span || (c.bits & kCombSavUpperLimit) == 0;
  // Net style uses three bands: values at or above the second threshold's level are green, values
  // above the first are yellow, and all others are red. Each band is coloured only when its
  // threshold has the on bit.
  if (c.bits & kCombSavNetStyle) {
    const double t0 = LinkLevelOf(c.linkThresholds[0]);
    const double t1 = LinkLevelOf(c.linkThresholds[1]);
    if (v >= t1) return ThresholdOn(c.linkThresholds[2]) ? std::optional<int32_t>(Rgb(0, 255, 0)) : std::nullopt;
    if (v > t0) return ThresholdOn(c.linkThresholds[1]) ? std::optional<int32_t>(Rgb(255, 255, 0)) : std::nullopt;
    return ThresholdOn(c.linkThresholds[0]) ? std::optional<int32_t>(Rgb(255, 0, 0)) : std::nullopt;
  }
  if (c.bits & kCombSavBestServer) {
    if (!(v >= 0) || !belowTop) return std::nullopt;
    // Unit numbers are 1-based; a unit outside the colour list gives none.
    if (row.unit < 1 || static_cast<size_t>(row.unit) > c.unitColors.size()) return std::nullopt;
    return c.unitColors[row.unit - 1];
  }
  if (c.colorMode == 1) {
    const int count = static_cast<int>(c.signalColors.size());
    if (count < 1 || !(span > 0)) return std::nullopt;
    // For example, span 100, 10 colours and v 50 give floor(0.5*8+1) = 5. The result is clamped to
    // 0..count-1, and index 0 is left undrawn when the opaque bit is set.
    const double raw = std::floor(v / span * (count - 2) + 1);
    const int w = raw < 0 ? 0 : raw > count - 1 ? count - 1 : static_cast<int>(raw);
    if ((w > 0 || (c.bits & kCombSavOpaque) == 0) && belowTop) return c.signalColors[w];
    return std::nullopt;
  }
  // The single colour is used for every value that is non-negative and below the top.
  if (v >= 0 && belowTop) return c.single;
  return std::nullopt;
}
