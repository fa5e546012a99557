// Drawing a coverage data table again on the current picture.
#include <string>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "coverage/datatable.h"
#include "coverage/engines.h"
#include "network/model.h"
#include "platform/paths.h"
#include "render/palette.h"

namespace {

// Lines between two looks at the event loop, the progress and a stop.
constexpr int kLinesPerCheckpoint = 21;

TableColours CurrentTableColours() {
  TableColours c;
  c.bits = gCombSav;
  c.colorMode = gColorMode;
  const int count = gRainbowCount < 0 ? 0 : gRainbowCount > 12 ? 12 : gRainbowCount;
  c.signalColors.assign(gSignalColors.begin(), gSignalColors.begin() + count);
  c.single = gCovColor;
  c.linkThresholds = gLinkThresholds;
  for (int16_t u = 1; u <= gUnits.UBound(); ++u) c.unitColors.push_back(gUnits(u).backColor);
  return c;
}

// The next line of text from pos (CR before the LF dropped); false at the end.
bool NextLine(const std::string& text, size_t& pos, std::string& line) {
  if (pos >= text.size()) return false;
  size_t end = text.find('\n', pos);
  if (end == std::string::npos) end = text.size();
  line = text.substr(pos, end - pos);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  pos = end + 1;
  return true;
}

}  // namespace

void LoadCombinedData(const std::string& path) {
  const CoveragePlotSeams& sm = CurrentCoveragePlotSeams();
  if (sm.preparePicture) sm.preparePicture();
  BeginTask(kTaskCoverage);
  const bool copyPen = (gCombSav & kCombSavOpaque) != 0;
  SetStatus(gStatusText + Translate(" (gegevens laden vanaf bestand)"));
  gProgressMax = 1;

  std::string text;
  size_t pos = 0;
  std::string line;
  std::optional<double> span;
  if (paths::ReadFileBytes(path, text) && NextLine(text, pos, line)) span = CoverageTableSpan(line);
  if (span) {
    const TableColours colours = CurrentTableColours();
    const int16_t size = gCombSize;
    int counted = 0;
    while (NextLine(text, pos, line)) {
      ++counted;
      CoverageTableRow row;
      if (ParseCoverageTableRow(line, row)) {
        float px = 0, py = 0;
        if (sm.lonLatToPicXY &&
            sm.lonLatToPicXY(static_cast<float>(row.lon), static_cast<float>(row.lat), px, py)) {
          const TableSquare sq = CoverageTableSquare(px, py, size);
          const std::optional<int32_t> rgb = CoverageTableColour(row, *span, colours);
          if (rgb && sm.box) sm.box(sq.x, sq.y, sq.x + size, sq.y + size, *rgb, copyPen);
        }
      }
      if (counted >= kLinesPerCheckpoint) {
        counted = 0;
        BusyCheckpoint(false);
        SetProgress(static_cast<float>(static_cast<double>(pos) / static_cast<double>(text.size())));
        if (sm.refresh) sm.refresh();
        DoEvents();
        if (gBusy == 0) break;
      }
    }
    if (gBusy != 0 && gStratLegendCov > 0 && sm.drawLegend) {
      if ((gCombSav & kCombSavBestServer) == 0 && gColorMode == 1) {
        for (int i = 0; i <= 10; ++i) gRainbowLevels[static_cast<size_t>(i)] = static_cast<float>(*span * i / 10);
        const int16_t keep = gStyle.thresholdMode;
        gStyle.thresholdMode = 4;
        sm.drawLegend();
        gStyle.thresholdMode = keep;
      }
      if ((gCombSav & kCombSavNetStyle) != 0) {
        const int16_t keep = gColorMode;
        gColorMode = 3;
        sm.drawLegend();
        gColorMode = keep;
      }
    }
  }
  if (sm.refresh) sm.refresh();
  if (sm.chooseOutput) sm.chooseOutput(Translate("Signaal uitzetten"));
  EndTask();
}
