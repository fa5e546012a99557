// The performance report laid out on a canvas: tab stops in average
// character widths (the width of "0"), line breaks one text line down, and
// in the window the colours and the member rows placed under the matrix
// heading. The printer gets the same layout in "Courier New" 12 points.
#pragma once
#include <string>
#include <vector>

#include "analysis/report.h"

namespace forms {
class Canvas;
class PrinterObject;
}  // namespace forms

namespace analysis {

inline constexpr const char* kReportPrinterFont = "Courier New";
inline constexpr double kReportPrinterFontSize = 12;

// Draws the items from the canvas's current position. window: colours and
// the window's row placement; else rows start with a tab to column 0.
// pageHeight > 0 starts a new page (newPage) before a line that would not fit.
// Returns how far right of the starting position the widest text reached
// (the end of the last column, the antenna's height or direction).
double DrawReportItems(const std::vector<ReportItem>& items, forms::Canvas& c, bool window, double pageHeight = 0,
                     const std::function<void()>& newPage = {});

// Prints the items as one job; the message for the user when there is no
// printer to take it (the job is dropped), else "".
std::string PrintReport(const std::vector<ReportItem>& items, forms::PrinterObject& printer);

}  // namespace analysis
