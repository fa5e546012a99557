// The common dialogs (answered, never shown) and the window-text layer.
#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <QTimer>

#include "core/forms/dialogs.h"
#include "core/forms/frmSplash.h"
#include "core/forms/msgbox.h"
#include "core/startup.h"
#include "forms/msgbox.h"
#include "core/forms/taskkeys.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/ui.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/text.h"
#include "forms/controls.h"
#include "forms/form.h"
#include "platform/seams.h"

namespace fs = std::filesystem;
using namespace commondlg;

namespace {
QApplication& App() {
  static int argc = 1;
  static char name[] = "coreforms_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

struct TempDir {
  fs::path p;
  TempDir() {
    p = fs::temp_directory_path() / ("ksv_dlg_" + std::to_string(::getpid()));
    fs::create_directories(p / "sub");
    std::ofstream(p / "a.map") << "x";
  }
  ~TempDir() { fs::remove_all(p); }
};
}  // namespace

TEST(CommonDialogs, OpenRequestFolderAndName) {
  TempDir t;
  const std::string dir = t.p.string();
  struct Case { std::string start, folder, name; };
  const Case cases[] = {
      {dir + "/a.map", dir + "/", "a.map"},
      {dir + "/", dir + "/", ""},
      {dir + "/missing.map", dir + "/", ""},
      {"", fs::current_path().string(), ""},
  };
  for (const Case& c : cases) {
    Request r = OpenRequest(c.start);
    EXPECT_EQ(r.folder, c.folder) << c.start;
    EXPECT_EQ(r.proposedName, c.name) << c.start;
  }
}

TEST(CommonDialogs, Filters) {
  auto one = SplitFilter("Kaart", "*.map");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].second, "*.map");
  auto two = SplitFilter("Afbeelding (BMP)", std::string("*.bmp\0Afbeelding (PNG)\0*.png", 28));
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1].first, "Afbeelding (PNG)");
  EXPECT_EQ(two[1].second, "*.png");
}

namespace {
// Every dialog cancelled.
DialogSeams Cancelling() {
  return {[](const Request&) -> std::optional<Answer> { return std::nullopt; }};
}
}  // namespace

TEST(CommonDialogs, AnsweredOpenAndCancel) {
  std::optional<ksv::SeamGuard<DialogSeams>> answering;
  App();
  Request seen;
  answering.emplace(SetDialogSeams, DialogSeams{[&](const Request& r) -> std::optional<Answer> {
    seen = r;
    Answer a;
    a.path = "/x/chosen.map";
    return a;
  }});
  EXPECT_EQ(ShowOpenFileDialog(nullptr, "", "Kaart", "*.map", "Open kaart", "map"), "/x/chosen.map");
  EXPECT_EQ(seen.kind, Kind::Open);
  EXPECT_EQ(seen.title, "Open kaart");
  answering.emplace(SetDialogSeams, Cancelling());
  EXPECT_EQ(ShowOpenFileDialog(nullptr, "", "Kaart", "*.map", "Open kaart", "map"), "");
  answering.reset();
}

TEST(CommonDialogs, OpenStillAsksWhenTheCurrentFolderWasRemoved) {
  std::optional<ksv::SeamGuard<DialogSeams>> answering;
  App();
  const fs::path before = fs::current_path();
  const fs::path gone = fs::temp_directory_path() / ("ksv_dlg_gone_" + std::to_string(::getpid()));
  fs::create_directories(gone);
  fs::current_path(gone);
  fs::remove_all(gone);
  int asked = 0;
  answering.emplace(SetDialogSeams, DialogSeams{[&](const Request& r) -> std::optional<Answer> {
    ++asked;
    EXPECT_EQ(r.proposedName, "");
    Answer a;
    a.path = "/x/chosen.net";
    return a;
  }});
  EXPECT_EQ(ShowOpenFileDialog(nullptr, "", "Netwerk", "*.net", "Open", "net"), "/x/chosen.net");
  EXPECT_EQ(asked, 1);
  fs::current_path(before);
  answering.reset();
}

TEST(CommonDialogs, SaveMovesTheCurrentFolderOnlyWhenConfirmed) {
  std::optional<ksv::SeamGuard<DialogSeams>> answering;
  TempDir t;
  const fs::path before = fs::current_path();
  answering.emplace(SetDialogSeams, Cancelling());
  EXPECT_EQ(ShowSaveFileDialog(nullptr, "x.map", "Kaart", "*.map", "Opslaan", "map"), "");
  EXPECT_EQ(fs::current_path(), before);
  const std::string target = (t.p / "sub" / "new.map").string();
  answering.emplace(SetDialogSeams, DialogSeams{[&](const Request&) -> std::optional<Answer> {
    Answer a;
    a.path = target;
    return a;
  }});
  EXPECT_EQ(ShowSaveFileDialog(nullptr, "x.map", "Kaart", "*.map", "Opslaan", "map"), target);
  EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(t.p / "sub"));
  fs::current_path(before);
  answering.reset();
}

TEST(CommonDialogs, ColourGreysAndCancel) {
  std::optional<ksv::SeamGuard<DialogSeams>> answering;
  gCustomColors.fill(0);
  answering.emplace(SetDialogSeams, Cancelling());
  EXPECT_EQ(ShowColorDialog(nullptr, 0x123456), 0x123456);
  EXPECT_EQ(gCustomColors[1], 15 | (15 << 8) | (15 << 16));
  EXPECT_EQ(gCustomColors[16], 0xFFFFFF);
  answering.emplace(SetDialogSeams, DialogSeams{[](const Request& r) -> std::optional<Answer> {
    Answer a;
    a.color = r.color + 1;
    return a;
  }});
  EXPECT_EQ(ShowColorDialog(nullptr, 100), 101);
  answering.reset();
}

TEST(CommonDialogs, FontConversions) {
  std::optional<ksv::SeamGuard<DialogSeams>> answering;
  EXPECT_EQ(FontHeightFromPoints(8, 96), -11);
  EXPECT_EQ(PointsFromFontHeight(-11, 96), 8);
  EXPECT_EQ(MulDiv(5, 3, 2), 8);    // 7.5 rounds away from zero
  EXPECT_EQ(MulDiv(-5, 3, 2), -8);
  gDrawFontName = "Arial";
  gDrawFontSize = 8;
  int askedHeight = 0;
  answering.emplace(SetDialogSeams, DialogSeams{[&](const Request& r) -> std::optional<Answer> {
    askedHeight = r.fontHeight;
    Answer a;
    a.fontName = std::string(40, 'F');
    a.fontHeight = r.fontHeight;
    a.fontWeight = 600;
    a.fontItalic = true;
    return a;
  }});
  ShowFontDialog(nullptr);
  EXPECT_EQ(askedHeight, -11);  // 15 twips per pixel: 96 pixels per inch
  EXPECT_EQ(gDrawFontName, std::string(32, 'F'));
  EXPECT_TRUE(gDrawFontBold);
  EXPECT_TRUE(gDrawFontItalic);
  EXPECT_EQ(gDrawFontSize, 8);
  answering.reset();
}

TEST(CommonDialogs, FolderWithoutAMissingStartFolder) {
  std::optional<ksv::SeamGuard<DialogSeams>> answering;
  Request seen;
  answering.emplace(SetDialogSeams, DialogSeams{[&](const Request& r) -> std::optional<Answer> {
    seen = r;
    return std::nullopt;
  }});
  EXPECT_EQ(BrowseForFolder(nullptr, "Map", 0, "/no/such/folder"), "");
  EXPECT_EQ(seen.folder, "");
  EXPECT_EQ(seen.kind, Kind::Folder);
  answering.reset();
}

namespace {
class frmProbe : public forms::Form {
 public:
  frmProbe() : Form("frmProbe") {}
  forms::Label Label1{*this, "Label1"};
  forms::CommandButton Command1{*this, "Command1"};
  forms::CheckBox Check1{*this, "Check1"};
  forms::ComboBox Combo1{*this, "Combo1"};
};
std::string Hex(const std::string& s) { return "$!" + textlayer::EncodeHexText(s); }
}  // namespace

TEST(WindowTexts, TranslateFormOnce) {
  App();
  frmProbe f;
  f.SetCaption(Hex("Over"));
  f.Command1.SetCaption(Hex("Annuleren"));
  f.Check1.SetCaption("$!");
  f.Label1.SetCaption(Hex("Breedte"));
  f.Command1.SetToolTipText(Hex("Sluit"));
  TranslateForm(f);
  EXPECT_EQ(f.Caption(), "Over");
  EXPECT_EQ(f.Command1.Caption(), "Annuleren");
  EXPECT_EQ(f.Check1.Caption(), "$!");
  EXPECT_EQ(f.Label1.Caption(), "Breedte");
  EXPECT_EQ(f.Command1.ToolTipText(), "Sluit");
  EXPECT_EQ(f.Tag(), "U");
  f.Command1.SetCaption(Hex("Nog eens"));
  TranslateForm(f);  // translated windows are skipped
  EXPECT_EQ(f.Command1.Caption(), Hex("Nog eens"));
}

TEST(WindowTexts, ArabicAndChineseCodePagesEnlargeSmallFonts) {
  App();
  LoadLanguage();
  const int32_t cp = gCodePage;
  gCodePage = 1256;
  frmProbe f;
  forms::Font small = f.Label1.GetFont();
  small.Size = 8;
  f.Label1.SetFont(small);
  forms::Font big = f.Command1.GetFont();
  big.Size = 12;
  f.Command1.SetFont(big);
  TranslateForm(f);
  EXPECT_EQ(f.Label1.GetFont().Size, 10);
  EXPECT_EQ(f.Command1.GetFont().Size, 12);
  gCodePage = cp;
}

TEST(WindowTexts, SetAndGetCaption) {
  App();
  frmProbe f;
  f.Label1.SetCaption("old");
  std::string plain = "plain";
  SetCaptionU(&f.Label1, plain);
  EXPECT_EQ(f.Label1.Caption(), "old");  // a label takes only translated texts
  std::string hex = Hex("Hoogte");
  SetCaptionU(&f.Label1, hex);
  EXPECT_EQ(f.Label1.Caption(), "Hoogte");
  EXPECT_EQ(hex, "Hoogte");
  SetCaptionU(&f.Command1, std::string(" OK "));
  EXPECT_EQ(GetCaptionU(&f.Label1), "");
  const bool mode = gUnicodeMode;
  gUnicodeMode = true;
  EXPECT_EQ(GetCaptionU(&f.Command1), "OK");
  gUnicodeMode = false;
  EXPECT_EQ(GetCaptionU(&f.Command1), " OK ");
  gUnicodeMode = mode;
}

TEST(WindowTexts, ListHelpers) {
  App();
  frmProbe f;
  AddListItem(f.Combo1, "a");
  AddListItem(f.Combo1, "b");
  EXPECT_EQ(ListItemAt(f.Combo1, 1), "b");
  EXPECT_EQ(ListItemAt(f.Combo1, 2), "");
  SetListItem(f.Combo1, 2, "c");
  EXPECT_EQ(f.Combo1.ListCount(), 2);
  SetListItem(f.Combo1, 0, "z");
  EXPECT_EQ(ListItemAt(f.Combo1, 0), "z");
}


TEST(TaskKeys, SpaceAndS) {
  App();
  ResetTaskState();
  gBusy = 3;
  gSlowMode = false;
  EXPECT_TRUE(TaskKeyDown('S', true));
  EXPECT_TRUE(gSlowMode);
  EXPECT_NE(gStatusText.find("traag"), std::string::npos);
  EXPECT_FALSE(TaskKeyDown('S', false));  // the splash knows only Space
  EXPECT_FALSE(TaskKeyDown('X', true));
  // Space pauses; the wait ends when the task is stopped.
  EventLoopSeams events = CurrentEventLoopSeams();
  events.doEvents = [] { QCoreApplication::processEvents(); };
  ksv::SeamGuard guard(SetEventLoopSeams, events);
  QTimer::singleShot(200, [] { gBusy = 0; });
  EXPECT_TRUE(TaskKeyDown(' ', true));
  EXPECT_EQ(gBusy, 0);
  ResetTaskState();
}

// The splash: its texts, Space only during a task, and any message box
// closes it first.
TEST(Splash, LoadSpaceAndMessageBox) {
  App();
  ResetTaskState();
  frmSplash& s = forms::Default<frmSplash>();
  s.Show();
  forms::DoEvents();
  ASSERT_TRUE(gSplashShown);
  EXPECT_EQ(s.lblVersion.Caption(), std::string("Versie ") + kProgramVersion);
  EXPECT_EQ(s.lblProductName.Caption(), IsWine() ? std::string("Kestavo - Linux / Wine ") : gProductLine);
  EXPECT_EQ(s.Label1.Caption(), gTagLine);
  {
    const fs::path dir = fs::path(KSV_BIN_DIR) / ".." / "startup-shots";
    fs::create_directories(dir);
    EXPECT_TRUE(s.Window()->grab().save(QString::fromStdString((dir / "frmSplash.png").string())));
  }
  struct Row {
    int16_t busy;
    bool pausedAfter;
  };
  for (const Row& r : {Row{0, false}, Row{-1, false}}) {
    gBusy = r.busy;
    gPauseMode = false;
    int key = forms::vbKeySpace;
    s.Form_KeyDown(key, 0);
    EXPECT_EQ(gPauseMode, r.pausedAfter) << "busy " << r.busy;
  }
  ResetTaskState();
  ksv::SeamGuard answering(forms::SetMessageBoxSeams,
                           forms::MessageBoxSeams{[](const std::string&, int style, const std::string&) {
                             EXPECT_EQ(forms::FindForm("frmSplash"), nullptr)
                                 << "the message would hide behind the splash";
                             return forms::DefaultButtonResult(style);
                           }});
  ksv::SeamGuard presenter(SetUiSeams, CurrentUiSeams());
  InstallMessageBoxPresenter();
  EXPECT_EQ(MsgBoxU("x", vbExclamation), vbOK);
  EXPECT_FALSE(gSplashShown);
  EXPECT_EQ(forms::FindForm("frmSplash"), nullptr);
}
