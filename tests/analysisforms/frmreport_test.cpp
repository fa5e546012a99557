// The performance report window offscreen: the current net drawn at once,
// the net list and the modes, "Afdrukken" to a PDF file and "Bestand" as text
// or KML, opened only after a successful write.
#include "analysis/forms/frmReport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>

#include <filesystem>
#include <optional>

#include "common/test_files.h"
#include "core/forms/dialogs.h"
#include "core/ui.h"
#include "forms/formcheck.h"
#include "forms/forms.h"
#include "forms/printer.h"
#include "network/model.h"
#include "platform/process.h"
#include "platform/seams.h"
#include "qt_app.h"
#include "sample_network.h"

namespace {

class ReportWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    NetworkModel m;
    analysistest::SampleNetwork(m, gLinkMatrix);
    SwapModel(m);
    gCurNet = 0;
    proc::ProcessSeams fake;
    fake.openDocument = [this](const std::string& p) {
      opened.push_back(p);
      return true;
    };
    procGuard_.emplace(proc::SetProcessSeams, fake);
  }
  void TearDown() override { procGuard_.reset(); }
  frmReport& Open() {
    frmReport& f = forms::Default<frmReport>();
    f.Show();
    forms::DoEvents();
    return f;
  }
  // Pixels in the report's green (cells of working links).
  static int Green(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == qRgb(0, 133, 0);
    return n;
  }
  std::vector<std::string> opened;
  QTemporaryDir dir;

 private:
  std::optional<ksv::SeamGuard<proc::ProcessSeams>> procGuard_;
};

TEST_F(ReportWindow, OpeningDrawsTheFirstNetAndTheListChangesTheCurrentNet) {
  frmReport& f = Open();
  ASSERT_EQ(f.Combo1.ListCount(), 2);
  EXPECT_EQ(f.Combo1.List(0), "Noord & Zuid");
  EXPECT_EQ(gCurNet, 1);
  EXPECT_TRUE(f.HasDrawing());
  const QImage first = f.Window()->grab().toImage();
  EXPECT_GT(Green(first), 0);
  if (const char* shots = std::getenv("KSV_SCREENSHOTS")) first.save(QString(shots) + "/frmReport.png");
  EXPECT_TRUE(formcheck::LooksRight(f));
  f.Combo1.SetListIndex(1);
  EXPECT_EQ(gCurNet, 2);
  // Mode 0 over the star net: the pair's margin entry, 50, in green.
  f.Option1[0].SetValue(true);
  EXPECT_EQ(f.Mode(), 0);
  EXPECT_GT(Green(f.Window()->grab().toImage()), 0);
  f.Unload();
}

// The window opens wide enough for the report's last column (the antenna's
// height and direction under "Antenne:"), where its design size cut it; a
// window the user makes narrower afterwards stays so.
TEST_F(ReportWindow, TheWindowOpensWideEnoughForTheAntennaColumn) {
  const double designWidth = 7365;  // the window's design width, twips
  frmReport& f = Open();
  ASSERT_GT(f.mReportWidth, 0);
  EXPECT_GT(f.Width(), designWidth);  // the sample's rows are wider than the design
  // Nothing of the report is drawn against the right edge: it ends inside.
  const QImage shown = f.Window()->grab().toImage();
  const int top = static_cast<int>((f.Frame1.Top() + f.Frame1.Height()) / 15) + 2;
  const QRgb background = shown.pixel(shown.width() - 1, shown.height() - 1);
  int rightmost = -1;
  for (int y = top; y < shown.height(); ++y)
    for (int x = shown.width() - 1; x > rightmost; --x)
      if (shown.pixel(x, y) != background) rightmost = x;
  EXPECT_GT(rightmost, static_cast<int>(designWidth / 15) - 20);  // the rows reach out there
  EXPECT_LT(rightmost, shown.width() - 2);
  EXPECT_GT(rightmost, shown.width() - 20);  // and no wider than that
  f.SetWidth(designWidth);
  forms::DoEvents();
  EXPECT_EQ(f.Width(), designWidth);
  f.Unload();
}

TEST_F(ReportWindow, AfdrukkenPrintsEveryNetToThePrinter) {
  const std::string pdf = dir.filePath("rapport.pdf").toStdString();
  forms::Printer().SetOutputFile(pdf);
  frmReport& f = Open();
  f.Command1_Click();
  forms::Printer().SetOutputFile("");
  QFile file(QString::fromStdString(pdf));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(4) == "%PDF");
  EXPECT_TRUE(opened.empty());
  f.Unload();
}

// On the PDF printer "Afdrukken" asks for the file first: cancelled, nothing
// is printed and nothing is said; chosen, the report's pages go into it.
TEST_F(ReportWindow, AfdrukkenOnThePdfPrinterAsksForTheFile) {
  const std::filesystem::path cwd = std::filesystem::current_path();  // a chosen file moves it
  forms::PrinterObject& printer = forms::Printer();
  const std::string before = printer.DeviceName();
  ASSERT_TRUE(printer.SetDeviceName(forms::kPdfPrinterName));
  std::vector<std::string> messages;
  UiSeams ui = CurrentUiSeams();
  ui.msgBox = [&](const std::string& text, int, const std::string&) {
    messages.push_back(text);
    return 1;
  };
  ksv::SeamGuard uiGuard(SetUiSeams, ui);
  std::optional<commondlg::Answer> answer;
  int asked = 0;
  commondlg::DialogSeams d;
  d.answer = [&](const commondlg::Request& r) {
    ++asked;
    EXPECT_EQ(r.defaultExtension, "pdf");
    return answer;
  };
  ksv::SeamGuard dialogs(commondlg::SetDialogSeams, d);
  frmReport& f = Open();
  f.Command1_Click();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(messages.empty());
  const std::string pdf = dir.filePath("rapport.pdf").toStdString();
  answer = commondlg::Answer{};
  answer->path = pdf;
  f.Command1_Click();
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(messages.empty());
  QFile file(QString::fromStdString(pdf));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(4) == "%PDF");
  f.Unload();
  if (!before.empty()) printer.SetDeviceName(before);
  std::filesystem::current_path(cwd);
}

TEST_F(ReportWindow, BestandWritesTextOrKmlByTheChosenNameAndOpensIt) {
  std::string chosen;
  std::vector<std::string> extensions;
  ReportDialogSeams s;
  s.chooseFile = [&](const std::string&, const std::string& ext) {
    extensions.push_back(ext);
    return chosen;
  };
  ksv::SeamGuard guard(SetReportDialogSeams, s);
  frmReport& f = Open();
  chosen = dir.filePath("mijn rapport.txt").toStdString();
  f.Command2_Click();
  chosen = dir.filePath("mijn netwerk.kml").toStdString();
  f.Command2_Click();
  chosen = "";  // cancelled
  f.Command2_Click();
  EXPECT_EQ(extensions, (std::vector<std::string>{"txt", "txt", "kml"}));
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(ReadBytes(opened[0]).substr(0, 5), "\xEF\xBB\xBF\r\n");
  EXPECT_NE(ReadBytes(opened[1]).find("<kml"), std::string::npos);
  // A file that cannot be written is reported and not opened.
  std::filesystem::create_directories(dir.filePath("bezet.txt").toStdString());
  chosen = dir.filePath("bezet.txt").toStdString();
  f.Command2_Click();
  EXPECT_EQ(opened.size(), 2u);
  f.Unload();
}

}  // namespace
