// Drawing a coverage data table again on a picture.
#include <algorithm>
#include <cstdint>
#include <optional>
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

  // The table is read line by line (one line per cell: a large plot gives
  // gigabytes), so only one line is held at a time; the progress is the
  // share of the file's bytes read.
  TextFile file;
  std::string line;
  std::optional<double> span;
  if (OpenForRead(file, path, TextFile::Decoding::Raw)) {
    file.SetLineLimit(in.maxLineBytes);
    if (ReadTextLine(file, line)) span = CoverageTableSpan(line);
  }
  if (span) {
    const TableColours& colours = in.colours;
    const int16_t size = in.cellSize;
    const double length = static_cast<double>(std::max<uint64_t>(file.Length(), 1));
    int counted = 0;
    while (ReadTextLine(file, line)) {
      ++counted;
      CoverageTableRow row;
      if (ParseCoverageTableRow(line, row)) {
        float px = 0, py = 0;
        if (target.LonLatToXY(static_cast<float>(row.lon), static_cast<float>(row.lat), px, py)) {
          const TableSquare sq = CoverageTableSquare(px, py, size);
          const std::optional<int32_t> rgb = CoverageTableColour(row, *span, colours);
          if (rgb) coverage::PaintBox(target, sq.x, sq.y, sq.x + size, sq.y + size, *rgb, copyPen);
        }
      }
      if (counted >= kLinesPerCheckpoint) {
        counted = 0;
        BusyCheckpoint(false);
        SetProgress(static_cast<float>(static_cast<double>(file.Position()) / length));
        target.ShowDrawing();
        DoEvents();
        if (gBusy == 0) break;
      }
    }
    // A line beyond the reader's limit ends the table there: what was drawn
    // is offered, without a legend, and the user is told why.
    out.failure = file.LineError();
    // The legend reads its kind and levels from the globals: they are set
    // for it and put back. A picture of no size has no room for one.
    const auto legend = [&target] {
      int32_t pw = 0, ph = 0;
      if (target.PicSize(pw, ph)) coverage::DrawLegend(target);
    };
    if (gBusy != 0 && out.failure.empty() && in.legend) {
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
    out.ok = gBusy != 0 && out.failure.empty();
  } else {
    out.failure = file.LineError();  // a header beyond the limit
  }
  target.ShowDrawing();
  if (!out.failure.empty()) covinternal::ReportToUser(sm, "coverage data table", out.failure);
  target.ChooseOutput(Translate("Signaal uitzetten"));
  EndTask();
  return out;
}
