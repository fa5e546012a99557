// Drawing a coverage data table again on a picture.
#include <string>

#include "cov_internal.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "coverage/datatable.h"
#include "coverage/engines.h"
#include "coverage/targetdraw.h"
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

coverage::DataTableInputs coverage::DataTableInputsFromGlobals(const std::string& path) {
  DataTableInputs in;
  in.path = path;
  in.colours = CurrentTableColours();
  in.cellSize = gCombSize;
  in.legend = gStratLegendCov > 0;
  return in;
}

void LoadCombinedData(const std::string& path) {
  picture::MemoryPicture none(0, 0, {});
  coverage::Run(coverage::DataTableInputsFromGlobals(path), covinternal::CurrentTargetOr(none));
}

CoverageOutcome coverage::Run(const DataTableInputs& in, picture::PictureTarget& target) {
  CoverageOutcome out;
  const CoveragePlotSeams& sm = CurrentCoveragePlotSeams();
  const std::string& path = in.path;
  const int16_t bits = in.colours.bits;
  target.BringForward();
  if (sm.clearOverlays) sm.clearOverlays();
  BeginTask(kTaskCoverage);
  const bool copyPen = (bits & kCombSavOpaque) != 0;
  SetStatus(gStatusText + Translate(" (gegevens laden vanaf bestand)"));
  gProgressMax = 1;

  std::string text;
  size_t pos = 0;
  std::string line;
  std::optional<double> span;
  if (paths::ReadFileBytes(path, text, 4ULL << 30) && NextLine(text, pos, line)) span = CoverageTableSpan(line);
  if (span) {
    const TableColours& colours = in.colours;
    const int16_t size = in.cellSize;
    int counted = 0;
    while (NextLine(text, pos, line)) {
      ++counted;
      CoverageTableRow row;
      if (ParseCoverageTableRow(line, row)) {
        float px = 0, py = 0;
        if (target.LonLatToXY(static_cast<float>(row.lon), static_cast<float>(row.lat), px, py)) {
          const TableSquare sq = CoverageTableSquare(px, py, size);
          const std::optional<int32_t> rgb = CoverageTableColour(row, *span, colours);
          if (rgb) target.FillBox(sq.x, sq.y, sq.x + size, sq.y + size, *rgb, copyPen);
        }
      }
      if (counted >= kLinesPerCheckpoint) {
        counted = 0;
        BusyCheckpoint(false);
        SetProgress(static_cast<float>(static_cast<double>(pos) / static_cast<double>(text.size())));
        target.ShowDrawing();
        DoEvents();
        if (gBusy == 0) break;
      }
    }
    // The legend reads its kind and levels from the globals: they are set
    // for it and put back. A picture of no size has no room for one.
    const auto legend = [&target] {
      int32_t pw = 0, ph = 0;
      if (target.PicSize(pw, ph)) coverage::DrawLegend(target);
    };
    if (gBusy != 0 && in.legend) {
      if ((bits & kCombSavBestServer) == 0 && colours.colorMode == 1) {
        for (int i = 0; i <= 10; ++i) gRainbowLevels[static_cast<size_t>(i)] = static_cast<float>(*span * i / 10);
        const int16_t keep = gStyle.thresholdMode;
        gStyle.thresholdMode = 4;
        legend();
        gStyle.thresholdMode = keep;
      }
      if ((bits & kCombSavNetStyle) != 0) {
        const int16_t keep = gColorMode;
        gColorMode = 3;
        legend();
        gColorMode = keep;
      }
    }
    out.ok = gBusy != 0;
  }
  target.ShowDrawing();
  target.ChooseOutput(Translate("Signaal uitzetten"));
  EndTask();
  return out;
}
