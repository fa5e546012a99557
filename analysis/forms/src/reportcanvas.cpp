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
    if (pageHeight > 0 && newPage && c.CurrentY() + lineHeight > pageHeight) {
      newPage();
      c.SetCurrentX(left);
    }
  };
  auto tab = [&](int n) {
    const double x = left + (std::max(n, 1) - 1) * colWidth;
    if (c.CurrentX() > x + colWidth / 2) newLine();
    c.SetCurrentX(x);
  };
  for (const ReportItem& it : items) {
    switch (it.kind) {
      case ReportItem::Kind::Text: {
        size_t from = 0;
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
          tab(0);
        }
        break;
    }
  }
  return widest;
}

std::string PrintReport(const std::vector<ReportItem>& items, forms::PrinterObject& printer) {
  printer.SetFontName(kReportPrinterFont);
  printer.SetFontSize(kReportPrinterFontSize);
  printer.SetCurrentX(0);
  printer.SetCurrentY(0);
  DrawReportItems(items, printer, false, printer.ScaleHeight(), [&] { printer.NewPage(); });
  if (!printer.EndDoc()) {
    printer.KillDoc();
    return Translate("Er is geen printer");
  }
  return "";
}

}  // namespace analysis
