/*
 * Lays out a stream of report items on a canvas and fits the report to a printer page.
 * DrawReportItems walks the items: it prints text, moves to tab columns measured in widths of "0",
 * and ends lines, calling newPage when the next line would pass pageHeight; it returns the widest
 * extent printed. SetReportPage picks an orientation and font size through FitReportPage,
 * measuring the widest line from ReportWidestLine as a run of zeros. PrintReport sets the page,
 * draws from (0, 0), ends or kills the document and restores the caller's orientation.
 */
#include "analysis/forms/reportcanvas.h"

#include <algorithm>
#include <cmath>

#include "core/text.h"
#include "draw/canvas.h"
#include "forms/printer.h"

namespace analysis {

double DrawReportItems(const std::vector<ReportItem>& items, forms::Canvas& c, bool window, double pageHeight,
                       const std::function<void()>& newPage) {
  const double left = c.CurrentX();
  double widest = 0;
  auto print = [&](const std::string& text) {
    c.Print(text, false);
    widest = std::max(widest, c.CurrentX() - left);
  };
  const double colWidth = c.TextWidth("0");
  const double lineHeight = c.TextHeight("0");
  double rowTop = c.CurrentY();
  auto newLine = [&] {
    c.Print("", true);
    c.SetCurrentX(left);
    // A page break is checked only when both a positive page height and a callback are given.
    if (pageHeight > 0 && newPage && c.CurrentY() + lineHeight > pageHeight) {
      newPage();
      c.SetCurrentX(left);
    }
  };
  auto tab = [&](int n) {
    // Columns count from 1, and 0 or less counts as 1. Column 5, for example, lies at left plus 4
    // widths of "0". A position more than half a column past the stop starts a new line first.
    const double x = left + (std::max(n, 1) - 1) * colWidth;
    if (c.CurrentX() > x + colWidth / 2) newLine();
    c.SetCurrentX(x);
  };
  for (const ReportItem& it : items) {
    switch (it.kind) {
      case ReportItem::Kind::Text: {
        size_t from = 0;
        // Each CR LF ends the current line. "ab\r\ncd" prints "ab", starts a new line, then prints
        // "cd"; an empty piece prints nothing.
        for (size_t p = it.text.find("\r\n"); p != std::string::npos; p = it.text.find("\r\n", from)) {
          if (p > from) print(it.text.substr(from, p - from));
          newLine();
          from = p + 2;
        }
        if (from < it.text.size()) print(it.text.substr(from));
        break;
      }
      case ReportItem::Kind::Tab:
        tab(it.column);
        break;
      case ReportItem::Kind::LineEnd:
        newLine();
        break;
      case ReportItem::Kind::Colour:
        if (window) c.CanvasSurface().foreColor = it.rgb;
        break;
      case ReportItem::Kind::RowTop:
        rowTop = std::round(c.CurrentY());
        break;
      case ReportItem::Kind::Row:
        if (window) {
          c.SetCurrentX(left);
          c.SetCurrentY(rowTop + it.column * lineHeight);
        } else {
          // Outside the window a row acts as a tab to column 1, with a new line first unless the
          // position is already near the left edge.
          tab(0);
        }
        break;
    }
  }
  return widest;
}

int ReportWidestLine(const std::vector<ReportItem>& items) {
  const std::string text = ReportText(items);
  size_t widest = 0;
  size_t from = 0;
  // The loop also runs when from equals the size, so the text after the last LF is measured too. A
  // trailing CR is not counted.
  while (from <= text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    size_t length = end - from;
    if (length > 0 && text[end - 1] == '\r') --length;
    widest = std::max(widest, length);
    from = end + 1;
  }
  return static_cast<int>(widest);
}

ReportPage FitReportPage(int orientation, double fontSize, const std::function<double(double)>& lineWidth,
                         const std::function<double(int)>& pageWidth) {
  const double width = lineWidth(fontSize);
  if (width <= pageWidth(orientation)) return {orientation, fontSize};
  // Orientation 2 is tried when the requested orientation is too narrow, and it is used for every
  // smaller font size.
  const double landscape = pageWidth(2);
  if (width <= landscape) return {2, fontSize};
  // Smaller in half points from the size the width scales to.
  double size = std::floor(fontSize * landscape / width * 2) / 2;
  size = std::clamp(size, 1.0, fontSize);
  while (size > 1 && lineWidth(size) > landscape) size -= 0.5;
  return {2, size};
}

ReportPage SetReportPage(const std::vector<ReportItem>& items, forms::PrinterObject& printer) {
  printer.SetFontName(kReportPrinterFont);
  // The font is monospaced: the widest line is as wide as as many zeros.
  const std::string widest(static_cast<size_t>(ReportWidestLine(items)), '0');
  const ReportPage page = FitReportPage(
      printer.Orientation(), kReportPrinterFontSize,
      [&](double size) {
        printer.SetFontSize(size);
        return printer.TextWidth(widest);
      },
      [&](int o) {
        printer.SetOrientation(o);
        return printer.ScaleWidth();
      });
  printer.SetOrientation(page.orientation);
  printer.SetFontSize(page.fontSize);
  return page;
}

std::string PrintReport(const std::vector<ReportItem>& items, forms::PrinterObject& printer) {
  const int orientation = printer.Orientation();
  SetReportPage(items, printer);
  printer.SetCurrentX(0);
  printer.SetCurrentY(0);
  DrawReportItems(items, printer, false, printer.ScaleHeight(), [&] { printer.NewPage(); });
  // If EndDoc fails, the job is cancelled and the translated message is returned; on success the
  // result is "".
  const bool printed = printer.EndDoc();
  if (!printed) printer.KillDoc();
  printer.SetOrientation(orientation);
  return printed ? "" : Translate("Er is geen printer");
}

}  // namespace analysis
