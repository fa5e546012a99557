// The performance report laid out on a canvas: tab stops in average
// character widths (the width of "0"), line breaks one text line down, and
// in the window the colours and the member rows placed under the matrix
// heading. The printer gets the same layout in "Courier New" 12 points, on a
// page where its widest line fits.
#pragma once
#include <functional>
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

// The characters of the report's widest line as the text file lays it out
// (columns counted in bytes, never fewer than the printed characters).
int ReportWidestLine(const std::vector<ReportItem>& items);

// The page the printed report goes on: its orientation (1 portrait, 2
// landscape) and the font size in points.
struct ReportPage {
  int orientation = 1;
  double fontSize = kReportPrinterFontSize;
  bool operator==(const ReportPage&) const = default;
};
// Chooses the page so that the widest line fits across it: the printer's
// orientation with the font size asked when it fits; else landscape with that
// size when it fits there; else landscape with the font made smaller (half
// points, down to 1 point) until it fits. lineWidth(size) is the widest
// line's width at a font size, pageWidth(orientation) the printable width.
ReportPage FitReportPage(int orientation, double fontSize, const std::function<double(double)>& lineWidth,
                         const std::function<double(int)>& pageWidth);

// Sets the printer's font, size and orientation for the items as
// FitReportPage chooses them by the printer's measures; returns the page.
ReportPage SetReportPage(const std::vector<ReportItem>& items, forms::PrinterObject& printer);

// Prints the items as one job on the page SetReportPage chooses (the
// printer's orientation is put back after the job), the text as text; the
// message for the user when there is no printer to take it (the job is
// dropped), else "".
std::string PrintReport(const std::vector<ReportItem>& items, forms::PrinterObject& printer);

}  // namespace analysis
