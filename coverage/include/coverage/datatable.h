// Reading a coverage data table (the text table the combined engine writes:
// a header with the level span, then latitude TAB longitude TAB value lines)
// and the colour each of its cells is drawn in.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/helpers.h"
#include "core/optionbits.h"
#include "coverage/engines.h"
#include "picture/target.h"

// The level span S of the header: the number before the first lower-case "d"
// of the text after the first TAB (the whole line when it has no TAB). Empty
// when there is no such "d" or S is not above 0: the table is not drawn.
std::optional<double> CoverageTableSpan(std::string_view header);

struct CoverageTableRow {
  double lat = 0;
  double lon = 0;
  double value = 0;  // dB, from the first 6 characters after the second TAB
  int32_t unit = 0;  // the best unit, from the characters after those 6
};
// A data line (first character code below 58); false for titles and empty
// lines. Commas are read as points.
bool ParseCoverageTableRow(std::string_view line, CoverageTableRow& row);

// The top-left corner of a cell's square of `size` pixels around the
// picture point (px, py).
struct TableSquare {
  int32_t x = 0;
  int32_t y = 0;
};
TableSquare CoverageTableSquare(double px, double py, int16_t size);

// The colour settings a table is drawn with.
struct TableColours {
  int16_t bits = 0;                  // gCombSav (kCombSav... bits)
  int16_t colorMode = 0;             // 1 = rainbow
  std::vector<int32_t> signalColors; // the rainbow entries in use (gRainbowCount of them)
  int32_t single = 0;                // gCovColor
  std::array<uint8_t, 3> linkThresholds{};  // bit 7 colour on, bits 0..6 level + 50 dB
  std::vector<int32_t> unitColors;   // background colour of unit i at index i - 1
};
// The colour of one cell, or empty when it is not drawn.
std::optional<int32_t> CoverageTableColour(const CoverageTableRow& row, double span, const TableColours& c);

namespace coverage {

// Everything a table is drawn again with.
struct DataTableInputs {
  std::string path;
  TableColours colours;
  int16_t cellSize = 1;  // square side, pixels (gCombSize)
  bool legend = false;   // draw the legend (gStratLegendCov)
  // The longest line read (the shared line reader's limit); tests lower it.
  size_t maxLineBytes = kMaxTextLineBytes;
};
// The inputs of a table as the globals give them: gCombSav, gColorMode, the
// signal colours in use, gCovColor, the link thresholds, the units'
// background colours, gCombSize and gStratLegendCov.
DataTableInputs DataTableInputsFromGlobals(const std::string& path);

// Draws a coverage data table again on a picture as a long task: one square
// of the cell size per data line at its position, in its colour; the legend
// when asked for; then the result is offered. The table is read line by line
// (memory does not grow with the file), the progress is the share of its
// bytes read. A file that cannot be read draws nothing and is offered all the
// same. A line longer than in.maxLineBytes ends the reading there: what was
// drawn is offered without a legend, and `failure` (shown to the user too)
// names the file, the line and the limit. ok: the table was read to its end.
CoverageOutcome Run(const DataTableInputs& in, picture::PictureTarget& target);
}  // namespace coverage

// The same with the inputs of the globals on the current picture.
void LoadCombinedData(const std::string& path);
