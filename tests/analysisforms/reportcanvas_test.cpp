#include "analysis/forms/reportcanvas.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "analysis/netkml.h"
#include "common/pdf_pages.h"
#include "draw/imagecanvas.h"
#include "forms/printer.h"
#include "qt_env.h"
#include "sample_network.h"

namespace {

analysis::ReportInputs Inputs(analysis::ReportTarget target, int16_t first, int16_t last) {
  analysis::ReportInputs in;
  in.firstNet = first;
  in.lastNet = last;
  in.mode = analysis::kReportModeRelay;
  in.target = target;
  in.title = "Radionet";
  in.time = "10:20:30";
  in.date = "12-13-2026";
  in.netFile = "/data/oefening.net";
  in.mapFile = "/data/oefening.map";
  in.mapSizeKm = 40;
  in.gridColumns = in.gridRows = 514;
  in.onMap = [](float, float) { return true; };
  return in;
}

TEST(ReportCanvasTest, ThePrinterGetsAMonospacedJobInAPdfFile) {
  NetworkModel m;
  LinkMatrix mx;
  analysistest::SampleNetwork(m, mx);
  QTemporaryDir dir;
  const std::string pdf = dir.filePath("rapport met blanco.pdf").toStdString();
  forms::PrinterObject& p = forms::Printer();
  p.SetOutputFile(pdf);
  const auto items = analysis::ReportContent(m, mx, Inputs(analysis::ReportTarget::Printer, 1, 2));
  p.SetFontName(analysis::kReportPrinterFont);
  p.SetFontSize(analysis::kReportPrinterFontSize);
  EXPECT_NEAR(p.TextWidth("i"), p.TextWidth("W"), 1);  // columns line up
  EXPECT_EQ(analysis::PrintReport(items, p), "");
  p.SetOutputFile("");
  QFile f(QString::fromStdString(pdf));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.read(4) == "%PDF");
  EXPECT_GT(f.size(), 1000);
  EXPECT_TRUE(pdftest::ReadPdf(pdf).hasText);  // the report is text, not a picture of it
}

// The page of the printed report: the widest line fits across it, in the
// font size asked when the page allows, else on a landscape page, else in a
// smaller font. A character of Courier 12 pt is 144 twips wide; A4 is about
// 9000 twips across between its margins upright, 13000 on its side.
TEST(ReportCanvasTest, TheWidestLineFitsAcrossThePage) {
  struct Case {
    int columns;
    int orientation;  // the printer's before the job
    analysis::ReportPage page;
  } cases[] = {
      {60, 1, {1, 12}},   // fits upright
      {60, 2, {2, 12}},   // the printer's landscape is kept
      {62, 1, {1, 12}},   // 8928 twips: still fits
      {63, 1, {2, 12}},   // 9072 twips: on its side
      {85, 1, {2, 12}},   // the report's lines with an antenna column
      {90, 1, {2, 12}},   // 12960 twips: fits on its side
      {91, 1, {2, 11.5}}, // smaller until it fits
      {130, 2, {2, 8}},
      {100000, 1, {2, 1}},  // never below one point
  };
  for (const Case& c : cases) {
    int measured = 0;
    const auto page = analysis::FitReportPage(
        c.orientation, 12,
        [&](double size) {
          ++measured;
          return c.columns * size * 12;  // 0.6 em of size * 20 twips
        },
        [](int o) { return o == 2 ? 13000.0 : 9000.0; });
    EXPECT_EQ(page, c.page) << c.columns << " columns";
    EXPECT_LT(measured, 30) << c.columns << " columns";
  }
}

// The printed report on an upright page whose lines are wider than the
// page: the job goes onto landscape pages where every line fits, as text,
// and the printer's orientation is upright again afterwards.
TEST(ReportCanvasTest, APrintedReportKeepsEveryCharacterOnThePage) {
  NetworkModel m;
  LinkMatrix mx;
  analysistest::SampleNetwork(m, mx);
  const auto base = analysis::ReportContent(m, mx, Inputs(analysis::ReportTarget::Printer, 1, 2));
  // A line of 85 characters, as a report with its antenna column has, and
  // one of 124, for which the font is made smaller and the line measured
  // again in it.
  for (const int length : {85, 124}) {
    SCOPED_TRACE(length);
    auto items = base;
    items.push_back({analysis::ReportItem::Kind::LineEnd});
    items.push_back({analysis::ReportItem::Kind::Text, std::string(static_cast<size_t>(length - 1), '-') + "|"});
    ASSERT_GE(analysis::ReportWidestLine(items), length);
    QTemporaryDir dir;
    const std::string pdf = dir.filePath("rapport.pdf").toStdString();
    forms::PrinterObject& p = forms::Printer();
    p.SetOutputFile(pdf);
    p.SetOrientation(1);
    p.SetFontName(analysis::kReportPrinterFont);
    p.SetFontSize(analysis::kReportPrinterFontSize);
    ASSERT_GT(p.TextWidth(std::string(85, '0')), p.ScaleWidth());  // the lines do not fit upright
    EXPECT_EQ(analysis::PrintReport(items, p), "");
    EXPECT_EQ(p.Orientation(), 1);
    p.SetOutputFile("");
    if (const char* shots = std::getenv("KSV_SCREENSHOTS")) QFile::copy(QString::fromStdString(pdf), QString(shots) + "/report_print.pdf");
    const pdftest::PdfFacts facts = pdftest::ReadPdf(pdf);
    EXPECT_TRUE(facts.isPdf);
    EXPECT_TRUE(facts.landscape);
    EXPECT_TRUE(facts.hasText);
    // On the page chosen, the report's widest line ends inside it.
    EXPECT_EQ(analysis::SetReportPage(items, p).orientation, 2);
    p.SetCurrentX(0);
    p.SetCurrentY(0);
    EXPECT_LE(analysis::DrawReportItems(items, p, false), p.ScaleWidth());
    p.KillDoc();
    p.SetOrientation(1);
  }
}

TEST(ReportCanvasTest, TheWindowPlacesTheMemberRowsUnderTheHeadingInColour) {
  NetworkModel m;
  LinkMatrix mx;
  analysistest::SampleNetwork(m, mx);
  forms::ImageCanvas canvas(600, 260);
  canvas.SetScaleMode(forms::vbPixels);
  const auto items = analysis::ReportContent(m, mx, Inputs(analysis::ReportTarget::Window, 1, 1));
  analysis::DrawReportItems(items, canvas, true);
  const QImage img = canvas.Image();
  if (const char* shots = std::getenv("KSV_SCREENSHOTS")) img.save(QString(shots) + "/report_window.png");
  int green = 0, grey = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      if (qGreen(c) > 100 && qRed(c) < 60 && qBlue(c) < 60) ++green;
      if (qRed(c) == 80 && qGreen(c) == 80 && qBlue(c) == 80) ++grey;
    }
  EXPECT_GT(green, 20);  // every cell of this net is reached
  EXPECT_GT(grey, 20);   // the role, system and antenna columns
}

}  // namespace
