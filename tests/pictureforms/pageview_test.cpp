// The full-screen view of a picture window and printing it, offscreen.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTimer>

#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/forms/dialogs.h"
#include "core/globals.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/formcheck.h"
#include "forms/forms.h"
#include "forms/printer.h"
#include "picture/companions.h"
#include "picture/forms/frmFull.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/frmPrint.h"
#include "picture/forms/picwindows.h"
#include "platform/seams.h"
#include "qt_app.h"
#include "temp_dir.h"
#include "mosaic_window_fixture.h"

namespace {

// Each test leaves the full view and the print dialog to the fixture's TearDown, which unloads any
// form named "frmFull" or "frmPrint" along with every picture window.
class PageViewTest : public MosaicWindowTest {
 protected:
  PageViewTest() : MosaicWindowTest({"frmFull", "frmPrint"}) {}

};

// The mosaic tile is small enough that neither axis pans. The picture sits at the view's left, and
// the corner pixel (2,2) shows the grey background (100,100,100).
TEST_F(PageViewTest, FullScreenViewCentresASmallPictureOnGrey) {
  frmPic* src = Mosaic();
  ASSERT_NE(src, nullptr);
  frmFull* full = ShowFullView(*src);
  ASSERT_NE(full, nullptr);
  forms::DoEvents();
  // Activation is run by hand before View() is read, so the assertions check the state after
  // activation.
  full->Form_Activate();
  const picture::FullViewState v = full->View();
  EXPECT_FALSE(v.panX);
  EXPECT_FALSE(v.panY);
  EXPECT_EQ(full->Picture1.Left(), v.left);
  Shot(*full, "frmfull_small.png");
  const QImage shot = full->Window()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(2, 2), QColor(100, 100, 100));
  // The FormRef is taken before the double-click so Loaded() can still be asked once the form has
  // unloaded; the raw pointer could not tell that.
  forms::FormRef<frmFull> ref(full);
  full->Picture1_DblClick();
  forms::DoEvents();
  EXPECT_FALSE(ref.Loaded());
}

// A 950 x 950 green picture with a red square in the middle, large enough that the view may have
// to pan.
TEST_F(PageViewTest, FullScreenViewPansAWidePicture) {
  frmPic* wide = OpenPicWindow("", 2, false);
  wide->Picture1.Move(0, 0, 950, 950);
  wide->Picture1.Line(0, 0, 949, 949, forms::RGB(40, 120, 40), "BF");
  wide->Picture1.Line(300, 300, 649, 649, forms::RGB(200, 30, 30), "BF");
  wide->PicSet();
  frmFull* full = ShowFullView(*wide);
  ASSERT_NE(full, nullptr);
  forms::DoEvents();
  full->Form_Activate();
  // The view keeps the window it was opened from as its Source.
  EXPECT_EQ(full->Source.get(), wide);
  const picture::FullViewState v = full->View();
  EXPECT_EQ(v.picW, 950);
  Shot(*full, "frmfull.png");
  int key = 39;  // right arrow
  full->Form_KeyDown(key, 0);
  // Right arrow moves the picture 10 pixels left but not past screenW - 950, where its right edge
  // meets the screen's. For example, screenW 800 and left 0 give max(-150, -10) = -10. Without
  // horizontal panning, left does not move.
  if (v.panX) EXPECT_EQ(full->View().left, std::max(v.screenW - 950, v.left - 10));
  else EXPECT_EQ(full->View().left, v.left);
  forms::FormRef<frmFull> ref(full);
  key = 27;  // Escape closes
  full->Form_KeyDown(key, 0);
  forms::DoEvents();
  EXPECT_FALSE(ref.Loaded());
}

// Adds a printer seam that returns printers_, so each test chooses which printers the system seems
// to have.
class PrintTest : public PageViewTest {
 protected:
  void SetUp() override {
    PageViewTest::SetUp();
    PrintSeams p;
    p.printers = [this] { return printers_; };
    print_.emplace(SetPrintSeams, p);
  }
  void TearDown() override {
    // The printer object is shared between tests, so its document and output file are cleared
    // before the base TearDown runs.
    forms::Printer().KillDoc();
    forms::Printer().SetOutputFile("");
    PageViewTest::TearDown();
  }
  // The pages of a PDF file and whether the first is wider than high.
  static int PdfPages(const std::string& path, bool& landscape) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    // Latin-1 maps each byte to one character, so binary streams in the PDF do not stop the text
    // search.
    const QString pdf = QString::fromLatin1(f.readAll());
    const QRegularExpression page("/Type\\s*/Page[^s]");
    int pages = 0;
    for (auto it = page.globalMatch(pdf); it.hasNext(); it.next()) ++pages;
    const QRegularExpression box("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)");
    const auto m = box.match(pdf);
    landscape = m.hasMatch() && m.captured(1).toDouble() > m.captured(2).toDouble();
    return pages;
  }
  // A 200 x 100 picture window, red on white.
  frmPic* Wide() {
    frmPic* w = OpenPicWindow("", 2, false);
    w->Picture1.Move(0, 0, 200, 100);
    w->Picture1.Line(10, 10, 189, 89, forms::RGB(200, 30, 30), "BF");
    w->PicSet();
    w->filename = "/kaarten/breed.png";
    w->Source = "/kaarten/bron.map";
    gPic = w;
    return w;
  }
  std::vector<std::string> printers_;
  std::optional<ksv::SeamGuard<PrintSeams>> print_;
};

TEST_F(PrintTest, AWidePictureOnOneLandscapePage) {
  frmPic* w = Wide();
  const std::string pdf = dir_.file("afdruk.pdf");
  forms::Printer().SetOutputFile(pdf);
  // The caption is two lines joined by CRLF.
  ASSERT_TRUE(PrintPictureOn(forms::Printer(), w->Picture1.Image(), "breed.png\r\nbron.map"));
  bool landscape = false;
  EXPECT_EQ(PdfPages(pdf, landscape), 1);
  EXPECT_TRUE(landscape);
  // A tall picture stays portrait.
  QImage tall(100, 300, QImage::Format_RGB32);
  tall.fill(Qt::blue);
  // Printing again to the same output file replaces it, so the count is again one page.
  ASSERT_TRUE(PrintPictureOn(forms::Printer(), tall, ""));
  EXPECT_EQ(PdfPages(pdf, landscape), 1);
  EXPECT_FALSE(landscape);
}

TEST_F(PrintTest, TheDialogPrintsAndSaysSo) {
  Wide();
  // With one printer listed, the combo box starts at index 0.
  printers_ = {"PDF"};
  const std::string pdf = dir_.file("dialoog.pdf");
  forms::Printer().SetOutputFile(pdf);
  frmPrint* f = forms::New<frmPrint>();
  f->Load();
  EXPECT_EQ(f->Caption(), "Selecteer printer");
  EXPECT_EQ(f->Combo1.ListIndex(), 0);
  EXPECT_EQ(f->Text1.Text(), "breed.png");
  EXPECT_EQ(f->Text2.Text(), "bron.map");
  EXPECT_EQ(f->Check1.Value(), 1);
  // The preview has the picture's proportions.
  EXPECT_NEAR(static_cast<double>(f->Picture1.PixelWidth() - 2) / (f->Picture1.PixelHeight() - 2), 2.0, 0.05);
  f->Show();
  EXPECT_TRUE(formcheck::LooksRight(*f));
  Shot(*f, "frmprint.png");
  // Check2 is turned off before printing; the second dialog below reads it back as 0.
  f->Check2.SetValue(0);
  f->Command1_Click();
  forms::DoEvents();
  ASSERT_FALSE(status_.empty());
  EXPECT_EQ(status_.back(), "Afdruk klaar");
  bool landscape = false;
  EXPECT_EQ(PdfPages(pdf, landscape), 1);
  EXPECT_TRUE(messages_.empty());
  // The switches are kept for the next time.
  f = forms::New<frmPrint>();
  f->Load();
  EXPECT_EQ(f->Check1.Value(), 1);
  EXPECT_EQ(f->Check2.Value(), 0);
  // Check2 is set back to 1 before the unload, so that value and not 0 is what carries on.
  f->Check2.SetValue(1);
  f->Unload();
}

// While the dialog shows and the picture is not in the preview yet, the
// preview says that it is loading; then the picture replaces the text.
TEST_F(PrintTest, ThePreviewSaysItLoadsUntilThePictureIsIn) {
  Wide();
  printers_ = {"PDF"};
  frmPrint* f = forms::New<frmPrint>();
  f->Load();
  QImage duringLoad;
  bool visible = false;
  // The zero-delay timer fires on the first pass of the event loop during Show(). It samples the
  // preview before the picture is in, which is why the assertions after Show can rely on
  // duringLoad.
  QTimer::singleShot(0, [&] {
    duringLoad = f->Picture1.Image();
    visible = f->Visible();
    Shot(*f, "frmprint_loading.png");
  });
  f->Show();
  ASSERT_FALSE(duringLoad.isNull());
  EXPECT_TRUE(visible);
  // Text on a plain background: no red of the picture yet.
  int text = 0, red = 0;
  // The background is taken near the bottom-right corner, away from the text. Any other pixel
  // counts as text, and an exact 200/30 red counts as the picture's fill.
  const QRgb background = duringLoad.pixel(duringLoad.width() - 2, duringLoad.height() - 2);
  for (int y = 0; y < duringLoad.height(); ++y)
    for (int x = 0; x < duringLoad.width(); ++x) {
      const QRgb p = duringLoad.pixel(x, y);
      text += p != background;
      red += qRed(p) == 200 && qGreen(p) == 30;
    }
  EXPECT_GT(text, 0);
  EXPECT_EQ(red, 0);
  // Once Show has returned, the preview no longer matches the loading image.
  EXPECT_NE(f->Picture1.Image(), duringLoad);
  f->Unload();
}

TEST_F(PrintTest, APrinterFailureIsSaidNotDone) {
  Wide();
  printers_ = {"PDF"};
  // The folder "geen/map" does not exist, so writing the PDF fails. The test expects one message
  // containing "mislukt" and never the "Afdruk klaar" status.
  forms::Printer().SetOutputFile(dir_.file("geen/map/afdruk.pdf"));
  frmPrint* f = forms::New<frmPrint>();
  f->Load();
  f->Command1_Click();
  forms::DoEvents();
  ASSERT_FALSE(status_.empty());
  EXPECT_NE(status_.back(), "Afdruk klaar");
  for (const std::string& s : status_) EXPECT_NE(s, "Afdruk klaar");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("mislukt"), std::string::npos);
}

TEST_F(PrintTest, NoPrinterNoDialogAndTheSwitchesStay) {
  Wide();
  printers_.clear();
  // The saved switches must survive a dialog that never opens; PrintL2 is set back to 1 at the
  // end.
  SaveSettingValue("PrintL1", "1");
  SaveSettingValue("PrintL2", "0");
  ShowPrintDialog();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "Geen printer gevonden");
  EXPECT_EQ(forms::FindForm("frmPrint"), nullptr);
  EXPECT_EQ(GetSettingValue("PrintL1", ""), "1");
  EXPECT_EQ(GetSettingValue("PrintL2", ""), "0");
  SaveSettingValue("PrintL2", "1");
}

// The printer list as the system gives it ends with the PDF printer, which
// asks for its file when "Afdrukken" is pressed: the picture's name with
// ".pdf". Cancelling that question prints nothing and keeps the dialog;
// a file chosen gets the page.
TEST_F(PrintTest, ThePdfPrinterAsksForItsFileWhenPrintingStarts) {
  Wide();
  // The current directory is saved here and restored at the end.
  const std::filesystem::path cwd = std::filesystem::current_path();  // a chosen file moves it
  printers_ = forms::Printers();
  forms::PrinterObject& printer = forms::Printer();
  const std::string before = printer.DeviceName();
  // The device is switched to the PDF printer and switched back at the end if one was set before.
  ASSERT_TRUE(printer.SetDeviceName(forms::kPdfPrinterName));
  std::vector<commondlg::Request> asked;
  std::optional<commondlg::Answer> answer;
  commondlg::DialogSeams d;
  d.answer = [&](const commondlg::Request& r) {
    asked.push_back(r);
    // An empty answer stands for the file question being cancelled; the second click supplies a
    // path.
    return answer;
  };
  ksv::SeamGuard dialogs(commondlg::SetDialogSeams, d);
  forms::FormRef<frmPrint> f(forms::New<frmPrint>());
  f->Load();
  ASSERT_GE(f->Combo1.ListCount(), 1);
  // The PDF printer is listed last and is the one selected.
  EXPECT_EQ(f->Combo1.List(f->Combo1.ListCount() - 1), "PDF-bestand");
  EXPECT_EQ(f->Combo1.Text(), "PDF-bestand");
  f->Show();
  EXPECT_TRUE(formcheck::LooksRight(*f));
  Shot(*f, "frmprint_pdf.png");
  f->Command1_Click();  // the file question cancelled
  forms::DoEvents();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, commondlg::Kind::Save);
  EXPECT_EQ(asked[0].proposedName, "breed.pdf");
  EXPECT_EQ(asked[0].defaultExtension, "pdf");
  EXPECT_TRUE(f.Loaded());
  EXPECT_TRUE(f->Visible());
  for (const std::string& s : status_) EXPECT_NE(s, "Afdruk klaar");
  const std::string pdf = dir_.file("breed.pdf");
  answer = commondlg::Answer{};
  answer->path = pdf;
  f->Command1_Click();
  forms::DoEvents();
  ASSERT_EQ(asked.size(), 2u);
  ASSERT_FALSE(status_.empty());
  EXPECT_EQ(status_.back(), "Afdruk klaar");
  EXPECT_TRUE(messages_.empty());
  bool landscape = false;
  EXPECT_EQ(PdfPages(pdf, landscape), 1);
  EXPECT_TRUE(landscape);
  // After printing, the printer holds no document file.
  EXPECT_TRUE(printer.DocumentFile().empty());
  if (!before.empty()) printer.SetDeviceName(before);
  std::filesystem::current_path(cwd);
}

}  // namespace
