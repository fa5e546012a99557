// The path viewer's window offscreen: the start without a file, a profile
// exported by the main program from real terrain (labels, cursor, scroll
// bars, options, reversal, colours, clipboard), a damaged file, and the exit
// question.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../coreforms/qt_app.h"
#include "core/forms/dialogs.h"
#include "core/globals.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/clipboard.h"
#include "forms/constants.h"
#include "forms/form.h"
#include "forms/formcheck.h"
#include "link/details.h"
#include "link/export.h"
#include "link_fixture.h"
#include "network/model.h"
#include "pathviewforms/Form1.h"
#include "srtm_map.h"
#include "terrain/grid.h"
#include "terrain/mapfile.h"
#include "terrain/pointreaders.h"
#include "terrain/profile.h"
#include "terrain/srtm.h"

namespace fs = std::filesystem;

namespace {

// Builds terrain from a test height map and exports a real great-circle profile between two units
// to a file. Every message box goes to `messages` and answers with `answer`.
class PathViewer : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    // The settings file goes into the test's own folder.
    gSettingsPath = dir + "ksv.ini";
    ASSERT_TRUE(rendertest::BuildSrtmTestMap(dir, -114.15f, 39.0f, 12, 121));
    gMap.Mapmode = 5;
    gHgtCache.Close();
    PlaceUnit(1, -114.19, 39.02);
    PlaceUnit(2, -114.10, 38.97);
    gUnits(1).name = "Noordtop";
    gUnits(2).name = "Dal Zuid";
    gLink.HeightA = 15;
    gLink.HeightB = 10;
    gLink.FreqMHz = 1296;
    gLink.Refractivity = 301;
    const UnitRecord& a = gUnits(1);
    const UnitRecord& b = gUnits(2);
    // The later steps need the extracted profile, so the test stops if extraction fails.
    ASSERT_TRUE(ExtractGreatCircleProfile(a.lat, a.lon, 0, b.lat, b.lon, 0, 0, 0));
    // The units stand on the ground the profile found at its ends.
    gUnits(1).elev = static_cast<float>(gProfile[3]);
    // Slot 3 holds the profile's first height and slot 3 + interval count its last, the layout the
    // exporter reads.
    gUnits(2).elev = static_cast<float>(gProfile[3 + static_cast<int>(gProfile[1])]);
    // The file name contains a space. Start passes it as the whole command line, and LastPath must
    // return it unchanged.
    profilePath = dir + "pad profiel.txt";
    ASSERT_TRUE(ExportProfileText(profilePath, 1, 2, 1));
    savedUi_ = CurrentUiSeams();
    UiSeams ui = savedUi_;
    // Records each text and returns the current answer; style and title are ignored.
    ui.msgBox = [this](const std::string& text, int style, const std::string&) {
      messages.push_back(text);
      return answer;
    };
    SetUiSeams(ui);
  }
  void TearDown() override {
    // Checked before unloading, while the viewer may still be shown.
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());
    // Reset before unloading, so a question asked while the window closes gets yes.
    answer = vbYes;
    if (forms::FindForm("Form1")) forms::Default<Form1>().Unload();
    forms::DoEvents();
    SetUiSeams(savedUi_);
    LinkTest::TearDown();
  }
  Form1& Start(const std::string& commandLine) {
    // Pending events run before the form is handed back.
    Form1& f = StartPathViewer(commandLine);
    forms::DoEvents();
    return f;
  }
  // Saves the window where KSV_SCREENSHOT_DIR says, when it says.
  static void Shot(Form1& f, const std::string& name) {
    forms::DoEvents();
    if (const char* out = std::getenv("KSV_SCREENSHOT_DIR"))
      f.Window()->grab().save(QString::fromStdString((fs::path(out) / name).string()));
  }

  std::string profilePath;
  int answer = vbYes;

 private:
  UiSeams savedUi_;
};

TEST_F(PathViewer, StartsEmptyWithTheStartOptions) {
  Form1& f = Start("");
  EXPECT_EQ(f.Caption(), "KSpath");
  EXPECT_FALSE(f.Layout().Drawn());
  EXPECT_EQ(f.Picture1.Point(100, 100), pathview::kPictureBackColour);
  // The submenus repeat item captions of menu3, and these pairs must match.
  EXPECT_EQ(f.menu34[4].Caption(), f.menu3[3].Caption());
  EXPECT_EQ(f.menu35[3].Caption(), f.menu3[3].Caption());
  const pathview::ViewOptions o = f.Options();
  EXPECT_EQ(o.fresnel, (std::array<bool, 4>{true, false, false, true}));
  EXPECT_TRUE(o.curvatureOnGround);
  EXPECT_EQ(o.verticalScale, pathview::kScaleAuto);
  EXPECT_TRUE(o.systemLabels && o.propagationLabel && o.heightGrid);
  // No profile is loaded, so there is no clutter to offer.
  EXPECT_FALSE(f.menu3[8].Enabled());
  // Options, arrows and clicks without a profile do nothing wrong.
  f.menu33_Click(2);
  f.menu31_Click(2);
  // Form_KeyDown takes the key by reference, hence the variable.
  int key = forms::vbKeyLeft;
  f.Form_KeyDown(key, 0);
  f.ShowProfileCursor(50, 1);
  EXPECT_FALSE(f.Label3.Visible());
  EXPECT_TRUE(messages.empty());
}

TEST_F(PathViewer, ShowsAnExportedProfileWithTheCursorAtTheSmallestClearance) {
  Form1& f = Start(profilePath);
  ASSERT_TRUE(f.Layout().Drawn()) << (messages.empty() ? "" : messages[0]);
  // One more point than the exported interval count.
  EXPECT_EQ(f.Layout().n, static_cast<int>(gProfile[1]) + 1);
  EXPECT_EQ(f.Profile().names[0], "Noordtop");
  EXPECT_EQ(f.LastPath(), profilePath);
  EXPECT_TRUE(f.Label1[1].Visible());
  EXPECT_TRUE(f.Label1[2].Visible());
  EXPECT_TRUE(f.Label2.Visible());
  EXPECT_TRUE(f.Label3.Visible());
  EXPECT_TRUE(f.Line1.Visible());
  EXPECT_EQ(f.Profile().dist[f.CursorIndex()], static_cast<float>(f.Layout().minClearanceDist));
  // Two pixels below end A's antenna top lies on the mast, drawn in the ray colour.
  EXPECT_EQ(f.Picture1.Point(f.Layout().DistanceToX(0), f.Layout().HeightToY(f.Layout().hA) + 2),
            pathview::kRayColour);
  Shot(f, "pathview_profile.png");

  // Arrows move the cursor one point, a click left of the plot to point 1.
  const int at = f.CursorIndex();
  // vbKeyLeft + 2 is the right-arrow key code.
  int key = forms::vbKeyLeft + 2;
  f.Form_KeyDown(key, 0);
  EXPECT_EQ(f.CursorIndex(), at + 1);
  // Column 0 is left of the plot and selects point 1.
  f.ShowProfileCursor(0, 1);
  EXPECT_EQ(f.CursorIndex(), 1);

  // Reversing: the other end first; twice gives the path back.
  f.menu2_Click(3);
  EXPECT_EQ(f.Profile().names[0], "Dal Zuid");
  f.menu2_Click(3);
  EXPECT_EQ(f.Profile().names[0], "Noordtop");

  // Labels off: hidden; curvature on the ray: the same minimum clearance.
  const double minClearance = f.Layout().minClearance;
  f.menu35_Click(1);
  EXPECT_FALSE(f.Label1[1].Visible());
  f.menu32_Click(2);
  EXPECT_FALSE(f.Options().curvatureOnGround);
  // Where the curvature is drawn must not change the clearances.
  EXPECT_FLOAT_EQ(f.Layout().minClearance, minClearance);

  // Copy: the clipboard holds the drawing.
  f.menu2_Click(1);
  // Both sides are converted to one format, so only the pixels are compared.
  EXPECT_EQ(forms::Clipboard::GetData().convertToFormat(QImage::Format_RGB32),
            f.Drawing().convertToFormat(QImage::Format_RGB32));
}

TEST_F(PathViewer, ColourDialogCancelKeepsAndAnswerChanges) {
  Form1& f = Start(profilePath);
  std::optional<commondlg::Answer> reply;
  // An empty reply stands for Cancel; the seam is restored at the end.
  const commondlg::DialogSeams old = commondlg::SetDialogSeams({[&](const commondlg::Request&) { return reply; }});
  f.menu34_Click(3);
  EXPECT_EQ(f.Options().colours[pathview::kSky], pathview::kDefaultColours[pathview::kSky]);
  // After a cancelled dialog the custom colour table still holds these entries at 1 and 16.
  EXPECT_EQ(gCustomColors[1], forms::RGB(15, 15, 15));
  EXPECT_EQ(gCustomColors[16], forms::RGB(255, 255, 255));
  reply = commondlg::Answer{};
  reply->color = forms::RGB(250, 240, 10);
  f.menu34_Click(3);
  EXPECT_EQ(f.Options().colours[pathview::kSky], forms::RGB(250, 240, 10));
  // Row 4 near the middle of the path is sky, so it shows the new colour once the picture is
  // redrawn.
  EXPECT_EQ(f.Picture1.Point(f.Layout().DistanceToX(f.Layout().D / 2), 4), forms::RGB(250, 240, 10));
  commondlg::SetDialogSeams(old);
}

TEST_F(PathViewer, SmallWindowShowsScrollBarsAndTheCorner) {
  Form1& f = Start(profilePath);
  // Width and height are in twips, 15 to the pixel here. The frame is the outer size minus the
  // client area, so the Move calls below set exact client sizes.
  const double frameW = f.Width() / 15 - f.ScaleWidth(), frameH = f.Height() / 15 - f.ScaleHeight();
  f.Move(f.Left(), f.Top(), (300 + frameW) * 15, (210 + frameH) * 15);
  forms::DoEvents();
  // The picture keeps its minimum width of 400 in a 300-pixel client. Both bars and the corner box
  // appear.
  EXPECT_EQ(f.Picture1.Width(), 400);
  EXPECT_TRUE(f.HScroll1.Visible());
  EXPECT_TRUE(f.VScroll1.Visible());
  EXPECT_TRUE(f.Picture2.Visible());
  f.HScroll1.SetValue(30);
  forms::DoEvents();
  // Scrolling moves the picture left by the scroll value.
  EXPECT_EQ(f.Picture1.Left(), -30);
  Shot(f, "pathview_small.png");
  f.Move(f.Left(), f.Top(), (640 + frameW) * 15, (420 + frameH) * 15);
  forms::DoEvents();
  EXPECT_FALSE(f.HScroll1.Visible());
  EXPECT_FALSE(f.VScroll1.Visible());
  // At 640 × 420 the picture fills the client area and no bars are left.
  EXPECT_EQ(f.Picture1.Width(), 640);
  EXPECT_EQ(f.Picture1.Height(), 420);
}

TEST_F(PathViewer, DamagedFilesAreReported) {
  // A file cut inside the ends: the message, no drawing.
  std::ofstream(dir + "cut.txt") << "Start\r\nA\r\n10\r\n";
  Form1& f = Start(dir + "cut.txt");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Fout in bestand!"), std::string::npos);
  EXPECT_FALSE(f.Layout().Drawn());
  // A failed read still becomes the last path.
  EXPECT_EQ(f.LastPath(), dir + "cut.txt");
  // A file that cannot be read: reported, the last path stays.
  f.LoadPathFile(dir + "missing.txt");
  ASSERT_EQ(messages.size(), 2u);
  // A file that cannot be opened does not replace the last path.
  EXPECT_EQ(f.LastPath(), dir + "cut.txt");
  // Dropped so that the next message is messages[1].
  messages.erase(messages.begin());
  // A bad number among the points: the points before it are drawn and the
  // line is named.
  std::string text;
  {
    std::ifstream in(profilePath, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const size_t point40 = [&] {
    size_t at = text.find("Start");
    // The first pass ends the start line, six more end the header, and the rest end 38 point
    // lines. The bad line becomes point 39, and 38 points are drawn.
    for (int i = 0; i < 45; ++i) at = text.find('\n', at) + 1;
    return at;
  }();
  std::ofstream(dir + "bad.txt", std::ios::binary) << text.substr(0, point40) << "0.9\tberg\t0\t0\r\n";
  f.LoadPathFile(dir + "bad.txt");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[1].find("berg"), std::string::npos);
  EXPECT_TRUE(f.Layout().Drawn());
  EXPECT_EQ(f.Layout().n, 38);  // the points before the bad line
}

// A file at the limits of what a profile holds is drawn, within the drawing's
// counts; a value beyond them is refused with the file's message and the
// offending text.
TEST_F(PathViewer, ExtremeValuesDrawOrAreRefused) {
  std::string text = "Start\r\nBerg\r\n100000\r\nDal\r\n-100000\r\n1000\r\n1.333\r\n";
  for (int k = 0; k < 40; ++k)
    text += std::to_string(k) + "\t" + (k % 2 ? "100000" : "-100000") + "\t" + std::to_string(k % 15) + "\t100000\r\n";
  std::ofstream(dir + "limits.txt", std::ios::binary) << text;
  Form1& f = Start(dir + "limits.txt");
  EXPECT_TRUE(messages.empty());
  ASSERT_TRUE(f.Layout().Drawn());
  EXPECT_LE(f.Layout().gridLines, pathview::kMaxGridLines);
  EXPECT_LE(f.Layout().ticks, static_cast<int>(f.Picture1.ScaleWidth()));
  for (int i = 1; i <= 6; ++i) {
    // Each vertical scale choice still draws.
    f.menu33_Click(i);
    EXPECT_TRUE(f.Layout().Drawn());
  }
  f.mnuhorz_Click(2);  // 1 km ticks on a 39 km path
  EXPECT_EQ(f.Layout().ticks, 39);
  Shot(f, "pathview_limits.png");
  // An antenna height of 1e38 is refused, and the message quotes it.
  std::ofstream(dir + "beyond.txt", std::ios::binary) << "Start\r\nBerg\r\n1e38\r\n";
  f.LoadPathFile(dir + "beyond.txt");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Fout in bestand!"), std::string::npos);
  EXPECT_NE(messages[0].find("1e38"), std::string::npos);
  EXPECT_FALSE(f.Layout().Drawn());
}

TEST_F(PathViewer, ClutterItemFollowsTheFile) {
  const std::string head = "Start\r\nA\r\n10\r\nB\r\n10\r\n0.4\r\n1.333\r\n";
  std::ofstream(dir + "clutter.txt") << head << "0\t100\t0\t0\r\n1\t105\t3\t12\r\n2\t100\t0\t0\r\n";
  std::ofstream(dir + "bare.txt") << head << "0\t100\t0\t0\r\n1\t105\t3\t0\r\n2\t100\t0\t0\r\n";
  Form1& f = Start(dir + "clutter.txt");
  // The clutter item is enabled because one point has 12 m of clutter.
  ASSERT_TRUE(f.menu3[8].Enabled());
  const float before = f.Layout().clearance[2];
  f.menu3_Click(8);
  EXPECT_TRUE(f.menu3[8].Checked());
  // At point 2 the clearance drops by 12 m divided by the Fresnel radius there.
  EXPECT_NEAR(f.Layout().clearance[2], before - 12 / f.Layout().fresnelRadius[2], 1e-4);
  f.LoadPathFile(dir + "bare.txt");
  // A file without clutter disables the item again and shows no message.
  EXPECT_FALSE(f.menu3[8].Enabled());
  EXPECT_TRUE(messages.empty());
}

TEST_F(PathViewer, OpenDialogAndAboutBox) {
  Form1& f = Start("");
  std::vector<commondlg::Request> asked;
  std::optional<commondlg::Answer> reply = commondlg::Answer{};
  reply->path = profilePath;
  const commondlg::DialogSeams old = commondlg::SetDialogSeams({[&](const commondlg::Request& r) {
    asked.push_back(r);
    return reply;
  }});
  // The reply path is loaded as if chosen in the dialog.
  f.menu1_Click(1);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, "Open een radiopad");
  EXPECT_TRUE(f.Layout().Drawn());
  // Cancelled: the profile stays; the dialog proposes the last file.
  reply.reset();
  f.menu1_Click(1);
  // The second request proposes the file opened before.
  EXPECT_NE(asked[1].proposedName.find("pad profiel.txt"), std::string::npos);
  EXPECT_TRUE(f.Layout().Drawn());
  commondlg::SetDialogSeams(old);
  // The about box is a single message box.
  f.menu4_Click(1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], gProductLine + "\rversie 1.0\rKestavo");
}

TEST_F(PathViewer, ClosingAsksFirst) {
  Form1& f = Start(profilePath);
  answer = vbNo;
  // The exit question is answered No, so the window and profile stay.
  f.menu1_Click(4);
  forms::DoEvents();
  ASSERT_NE(forms::FindForm("Form1"), nullptr);
  EXPECT_TRUE(f.Layout().Drawn());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Ben je zeker?"), std::string::npos);
  answer = vbYes;
  // Answered Yes, the window is gone once events have run.
  f.menu1_Click(4);
  forms::DoEvents();
  EXPECT_EQ(forms::FindForm("Form1"), nullptr);
}

}  // namespace
