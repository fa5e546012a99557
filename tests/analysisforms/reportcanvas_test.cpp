#include "analysis/forms/reportcanvas.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "analysis/netkml.h"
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
