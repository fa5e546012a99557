// The printer object; see printer.h.
#include "forms/printer.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace forms {

// The device is the system default printer, else the first listed printer, else kPdfPrinterName.
// The page starts white with black ink.
PrinterObject::PrinterObject() {
  device_ = QPrinterInfo::defaultPrinterName().toStdString();
  if (device_.empty()) {
    const auto names = QPrinterInfo::availablePrinterNames();
    device_ = names.isEmpty() ? std::string(kPdfPrinterName) : names.front().toStdString();
  }
  page_.backColor = 0xFFFFFF;
  page_.foreColor = 0;
  page_.dpi = dpi_;
}

PrinterObject::~PrinterObject() = default;

// While an output file is set, output goes to a PDF file whatever device_ says.
std::string PrinterObject::DeviceName() const { return outputFile_.empty() ? device_ : "PDF"; }

// Only names listed by Printers() are accepted. Before anything is drawn, clearing started_ makes
// the next StartPage size the page for the new printer; afterwards the current page keeps its
// size.
bool PrinterObject::SetDeviceName(const std::string& name) {
  for (const auto& n : Printers())
    if (n == name) {
      device_ = name;
      if (!drawn_) started_ = false;
      return true;
    }
  return false;
}

void PrinterObject::SetOrientation(int o) {
  // Any value other than 2 (landscape) becomes 1 (portrait).
  orientation_ = (o == 2) ? 2 : 1;
  if (!drawn_) started_ = false;
}

void PrinterObject::SetDocumentFile(const std::string& path) { documentFile_ = path; }

void PrinterObject::SetOutputFile(const std::string& path) {
  outputFile_ = path;
  if (!drawn_) started_ = false;
}

std::unique_ptr<QPrinter> PrinterObject::MakePrinter() const {
  auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
  // outputFile_ wins. Otherwise documentFile_ is used only when printing to the PDF printer. The
  // PDF format is chosen whenever there is a file or the PDF printer is selected; otherwise the
  // job goes to the named printer.
  const std::string file = !outputFile_.empty() ? outputFile_ : PrintsToPdfFile() ? documentFile_ : std::string();
  if (!file.empty() || PrintsToPdfFile()) {
    // The PDF printer lays its pages out on the system's default paper.
    if (!file.empty()) p->setOutputFileName(QString::fromStdString(file));
    p->setOutputFormat(QPrinter::PdfFormat);
  } else if (!device_.empty()) {
    p->setPrinterName(QString::fromStdString(device_));
  }
  p->setResolution(dpi_);
  p->setPageOrientation(orientation_ == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
  return p;
}

void PrinterObject::StartPage() {
  if (started_) return;
  const auto p = MakePrinter();
  // The page in pixels is the printer's paintable area at dpi_, never smaller than 1×1.
  const QRect r = p->pageLayout().paintRectPixels(dpi_);
  page_.Resize(0, 0, 0xFFFFFF);
  page_.Resize(std::max(1, r.width()), std::max(1, r.height()), 0xFFFFFF);
  started_ = true;
}

Surface& PrinterObject::CanvasSurface() {
  StartPage();
  return page_;
}

QSize PrinterObject::ScalePixelSize() const {
  // A size query starts the page too, so ScaleWidth and the like match the printer before anything
  // is drawn.
  const_cast<PrinterObject*>(this)->StartPage();
  return {page_.Width(), page_.Height()};
}

void PrinterObject::CanvasText(int x, int y, const std::string& text, int32_t colour) {
  Surface& s = CanvasSurface();
  if (!s.fontTransparent) {
    // An opaque text covers what is under its lines.
    const QSize size = s.TextSize(text);
    // The fill runs with drawMode set to 13, and the caller's mode is restored afterwards.
    const int saved = s.drawMode;
    s.drawMode = 13;
    s.FillRect(x, y, x + size.width(), y + size.height(), s.backColor);
    s.drawMode = saved;
  }
  // The text itself is not drawn into the surface. It is kept as a run, so the printed document
  // gets it as real text, and Pages paints it onto copies.
  runs_.push_back({x, y, text, s.font, colour});
}

void PrinterObject::DrawTextRuns(QPainter& painter, const std::vector<TextRun>& runs, double dpi) {
  for (const TextRun& run : runs) {
    const QFont font = ToQFont(run.font, dpi);
    const QFontMetrics fm(font);
    painter.setFont(font);
    // The colour is an RGB Long with red in the low byte: 0x0000FF gives QColor(255, 0, 0).
    painter.setPen(QColor(run.colour & 0xFF, (run.colour >> 8) & 0xFF, (run.colour >> 16) & 0xFF));
    int y = run.y;
    // CR is dropped and the text is split at LF, so "a\r\nb" prints two lines. Each is drawn at
    // its baseline, y plus the ascent, and the next line starts fm.height() lower.
    for (const QString& line : QString::fromStdString(run.text).remove('\r').split('\n')) {
      painter.drawText(run.x, y + fm.ascent(), line);
      y += fm.height();
    }
  }
}

// StartPage runs first, so a break on an untouched page still stores a blank page. The finished
// image and its runs are moved into pages_ and pageRuns_, then a fresh page is started.
void PrinterObject::NewPage() {
  StartPage();
  pages_.push_back(page_.ToImage());
  pageRuns_.push_back(std::move(runs_));
  runs_.clear();
  page_.Resize(0, 0, 0xFFFFFF);
  started_ = false;
  StartPage();
  drawn_ = true;  // a page break belongs to the job
  curX_ = curY_ = 0;
}

// The stored pages plus the current one, if started, with the text painted onto copies; pages_
// keeps no text. texts[i] always belongs to all[i].
std::vector<QImage> PrinterObject::Pages() const {
  std::vector<QImage> all = pages_;
  std::vector<const std::vector<TextRun>*> texts;
  for (const auto& runs : pageRuns_) texts.push_back(&runs);
  if (started_) {
    all.push_back(page_.ToImage());
    texts.push_back(&runs_);
  }
  for (size_t i = 0; i < all.size(); ++i) {
    if (texts[i]->empty()) continue;
    QPainter painter(&all[i]);
    DrawTextRuns(painter, *texts[i], dpi_);
  }
  return all;
}

bool PrinterObject::EndDoc() {
  // The pictures without their text, which the document gets as text.
  std::vector<QImage> pages = pages_;
  // The pages and texts are copied, and the printer is made, before KillDoc, which clears them and
  // documentFile_.
  std::vector<std::vector<TextRun>> texts = pageRuns_;
  if (started_) {
    pages.push_back(page_.ToImage());
    texts.push_back(runs_);
  }
  auto p = MakePrinter();
  // noFile is also taken before KillDoc, which empties documentFile_.
  const bool noFile = PrintsToPdfFile() && documentFile_.empty();
  KillDoc();
  // On every failing return the document has already been discarded.
  if ((outputFile_.empty() && device_.empty()) || noFile) return false;
  QPainter painter;
  if (!painter.begin(p.get())) return false;
  for (size_t i = 0; i < pages.size(); ++i) {
    // The page images are drawn at the origin at the printer's own resolution, and the runs go on
    // top as text.
    if (i > 0) p->newPage();
    painter.drawImage(0, 0, pages[i]);
    DrawTextRuns(painter, texts[i], dpi_);
  }
  painter.end();
  return true;
}

// The device, orientation and output file survive; only the document and its position are reset.
void PrinterObject::KillDoc() {
  pages_.clear();
  pageRuns_.clear();
  runs_.clear();
  documentFile_.clear();
  started_ = false;
  drawn_ = false;
  curX_ = curY_ = 0;
}

// One shared printer, made on first use.
PrinterObject& Printer() {
  static PrinterObject p;
  return p;
}

// The system's printers minus the PDF printer's name, which is then added once at the end.
std::vector<std::string> Printers() {
  std::vector<std::string> out;
  for (const auto& n : QPrinterInfo::availablePrinterNames())
    if (n.toStdString() != kPdfPrinterName) out.push_back(n.toStdString());
  out.push_back(kPdfPrinterName);
  return out;
}

}  // namespace forms
