// The printer object (to a PDF file) and drawing on a form's client area.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "qt_env.h"

namespace {

TEST(FormsPrinter, PagesInTwipsAndTheJobToAFile) {
  QTemporaryDir dir;
  const std::string pdf = dir.filePath("page.pdf").toStdString();
  forms::PrinterObject& p = forms::Printer();
  p.SetOutputFile(pdf);
  p.SetOrientation(1);
  const double w = p.ScaleWidth(), h = p.ScaleHeight();
  EXPECT_GT(h, w);  // portrait
  // A4 or Letter less the margins: between 6 and 9 inches wide.
  EXPECT_GT(w, 6 * 1440);
  EXPECT_LT(w, 9 * 1440);
  p.SetOrientation(2);
  EXPECT_GT(p.ScaleWidth(), p.ScaleHeight());
  p.SetOrientation(1);
  // Text height follows the font size in twips, whatever the resolution.
  p.SetFontName("Sans Serif");
  p.SetFontSize(12);
  const double th = p.TextHeight("Ag");
  EXPECT_GT(th, 200);  // 12 pt = 240 twips of em height
  EXPECT_LT(th, 400);
  QImage pic(40, 20, QImage::Format_RGB32);
  pic.fill(QColor(255, 0, 0));
  p.PaintPicture(pic, 0, 0, 1440, 720);
  p.SetCurrentY(720);
  p.Print("Kaart 1\r\nBron");
  ASSERT_EQ(p.Pages().size(), 1u);
  const QImage page = p.Pages()[0];
  // One inch at the page resolution is red.
  EXPECT_EQ(page.pixelColor(p.Resolution() - 2, 2), QColor(255, 0, 0));
  EXPECT_EQ(page.pixelColor(p.Resolution() + 2, 2), QColor(255, 255, 255));
  p.NewPage();
  p.Print("2");
  EXPECT_EQ(p.Pages().size(), 2u);
  ASSERT_TRUE(p.EndDoc());
  QFile f(QString::fromStdString(pdf));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.read(4) == "%PDF");
  EXPECT_TRUE(p.Pages().empty());  // the job is gone
  p.KillDoc();
  p.SetOutputFile("");
}

// The PDF printer is always in the list, after the system's printers; it
// writes a job only to the file chosen for that job, and forgets the file
// when the job ends.
TEST(FormsPrinter, ThePdfPrinterWritesTheJobToItsChosenFile) {
  const std::vector<std::string> names = forms::Printers();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), "PDF-bestand");
  EXPECT_EQ(std::count(names.begin(), names.end(), std::string("PDF-bestand")), 1);
  forms::PrinterObject& p = forms::Printer();
  const std::string before = p.DeviceName();
  ASSERT_TRUE(p.SetDeviceName(forms::kPdfPrinterName));
  EXPECT_EQ(p.DeviceName(), "PDF-bestand");
  EXPECT_TRUE(p.PrintsToPdfFile());
  // Without a file the job goes nowhere.
  p.Print("zonder bestand");
  EXPECT_FALSE(p.EndDoc());
  EXPECT_TRUE(p.Pages().empty());
  QTemporaryDir dir;
  const std::string pdf = dir.filePath("kaart.pdf").toStdString();
  p.SetOrientation(2);
  p.SetDocumentFile(pdf);
  EXPECT_EQ(p.DocumentFile(), pdf);
  QImage pic(60, 30, QImage::Format_RGB32);
  pic.fill(QColor(0, 128, 0));
  p.PaintPicture(pic, 0, 0, 2880, 1440);
  ASSERT_TRUE(p.EndDoc());
  EXPECT_TRUE(p.DocumentFile().empty());  // the next job asks again
  QFile f(QString::fromStdString(pdf));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  const QString text = QString::fromLatin1(bytes);
  int pages = 0;
  for (auto it = QRegularExpression("/Type\\s*/Page[^s]").globalMatch(text); it.hasNext(); it.next()) ++pages;
  EXPECT_EQ(pages, 1);
  const auto box = QRegularExpression("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)").match(text);
  ASSERT_TRUE(box.hasMatch());
  EXPECT_GT(box.captured(1).toDouble(), box.captured(2).toDouble());  // landscape
  p.SetOrientation(1);
  if (!before.empty()) p.SetDeviceName(before);
}

class frmReport : public forms::Form {
 public:
  frmReport() : Form("frmReport") {}
};

TEST(FormsCanvas, FormsDrawOnTheirClientArea) {
  auto* f = forms::New<frmReport>();
  f->Load();
  f->Window()->resize(200, 100);
  f->SetScaleMode(forms::vbPixels);
  f->SetBackColor(forms::vbWhite);
  EXPECT_FALSE(f->HasDrawing());
  f->SetForeColor(forms::vbBlack);
  f->Line(0, 0, 10, 0);
  EXPECT_TRUE(f->HasDrawing());
  EXPECT_EQ(f->Point(5, 0), forms::vbBlack);
  f->SetScaleLeft(-20);  // the origin moves: x = 0 is 20 pixels in
  f->PSet(0, 5, forms::vbRed);
  EXPECT_EQ(f->CanvasSurface().GetPixel(20, 5), forms::vbRed);
  f->Cls();
  EXPECT_EQ(f->CanvasSurface().GetPixel(20, 5), forms::vbWhite);
  f->Unload();
}

}  // namespace
