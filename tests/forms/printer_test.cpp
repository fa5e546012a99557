// The printer object (to a PDF file) and drawing on a form's client area.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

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
