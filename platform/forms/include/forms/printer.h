// The printer object: a canvas over the pages of one print job. Drawing
// (Print, Line, PaintPicture, ...) goes onto the current page at the
// printer's resolution; NewPage starts another page, EndDoc sends the pages
// to the current printer, KillDoc drops them. Printed text goes into the
// document as text (searchable, sharp), drawn over the page's picture; the
// rest goes as the picture. Scale units are twips of the
// printable area by default (ScaleWidth/ScaleHeight = printable size).
#pragma once
#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "draw/scale.h"
#include "forms/picturebox.h"

class QPainter;
class QPrinter;

namespace forms {

// The PDF printer: always in the printer list, after the system's printers.
// It writes the job to a PDF file chosen when printing starts
// (SetDocumentFile); it is the current printer where the system has none.
inline constexpr const char* kPdfPrinterName = "PDF-bestand";

class PrinterObject : public ScaleSystem, public Canvas {
 public:
  PrinterObject();
  ~PrinterObject() override;

  // The current printer's device name ("" when there is none).
  std::string DeviceName() const;
  // Whether the current printer is the PDF printer (it needs a file).
  bool PrintsToPdfFile() const { return outputFile_.empty() && device_ == kPdfPrinterName; }
  // The file the PDF printer writes the running job to; it holds until the
  // job ends (EndDoc, KillDoc).
  void SetDocumentFile(const std::string& path);
  const std::string& DocumentFile() const { return documentFile_; }
  // Makes the installed printer of that name current; false when unknown.
  bool SetDeviceName(const std::string& name);
  // 1 portrait, 2 landscape. Changing it starts the page afresh when
  // nothing was drawn on it yet.
  int Orientation() const { return orientation_; }
  void SetOrientation(int o);
  // Sends the job to a PDF file instead of a printer (tests, "print to
  // file"); empty: back to the printer.
  void SetOutputFile(const std::string& path);

  void NewPage();
  // Ends the job: the pages go to the printer (or file). Returns false when
  // there is no printer to take them (the PDF printer without a file).
  bool EndDoc();
  void KillDoc();
  int Page() const { return static_cast<int>(pages_.size()) + 1; }
  // The pages of the running job so far, the current one last (for tests
  // and previews), their text drawn on them.
  std::vector<QImage> Pages() const;

  Surface& CanvasSurface() override;
  const ScaleSystem& CanvasScale() const override { return *this; }
  int Resolution() const { return dpi_; }

 protected:
  QSize ScalePixelSize() const override;
  double DeviceTwipsPerPixel() const override { return 1440.0 / dpi_; }
  void CanvasChanged() override { drawn_ = true; }
  void CanvasText(int x, int y, const std::string& text, int32_t colour) override;

 private:
  // A text printed on a page, drawn over the page's picture: as text in the
  // document, on the picture in Pages().
  struct TextRun {
    int x = 0, y = 0;
    std::string text;
    Font font;
    int32_t colour = 0;
  };
  static void DrawTextRuns(QPainter& painter, const std::vector<TextRun>& runs, double dpi);
  void StartPage();
  std::unique_ptr<QPrinter> MakePrinter() const;
  std::string device_;
  std::string outputFile_;
  std::string documentFile_;
  int orientation_ = 1;
  int dpi_ = 150;
  Surface page_;
  bool started_ = false;
  bool drawn_ = false;
  std::vector<QImage> pages_;
  std::vector<TextRun> runs_;                   // the current page's text
  std::vector<std::vector<TextRun>> pageRuns_;  // the text of pages_
};

// The program's printer object.
PrinterObject& Printer();
// The device names of the installed printers, in the system's order, then
// the PDF printer.
std::vector<std::string> Printers();

}  // namespace forms
