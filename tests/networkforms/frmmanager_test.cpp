// The network manager, driven offscreen: the three views with their side
// lists, the look-up in either direction with its arrow, the count fields,
// and enlarging the tables (No, Yes, and the save offer for unsaved
// pictures, whose cancel leaves everything as it was).
#include <QTimer>

#include "core/globals.h"
#include "core/task.h"
#include "dialogs_fixture.h"
#include "network/forms/frmManager.h"
#include "network/forms/frmSaveNet.h"
#include "network/model.h"

namespace {

constexpr int32_t kRed = 255;

class ManagerWindowTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Net 2: units 1 and 3 use system 2, unit 4 uses system 3; net 1: unit 1
    // uses system 2.
    Join(2, 1, 2);
    Join(2, 3, 2);
    Join(2, 4, 3);
    Join(1, 1, 2);
    gCurNet = 2;
    frmManager::ForgetPicks();
  }
  static void Join(int n, int u, int s) {
    gNetMember(n, u) = kMemberBit;
    gNetSystem(n, u) = static_cast<int16_t>(s);
  }
  frmManager& Open() {
    frmManager& f = forms::Default<frmManager>();
    f.Show();
    forms::DoEvents();
    return f;
  }
  static std::vector<std::string> Items(const forms::ListBox& l) {
    std::vector<std::string> v;
    for (int i = 0; i < l.ListCount(); ++i) v.push_back(l.List(i));
    return v;
  }
  static std::vector<bool> Selection(const forms::ListBox& l) {
    std::vector<bool> v;
    for (int i = 0; i < l.ListCount(); ++i) v.push_back(l.Selected(i));
    return v;
  }
};

using Names = std::vector<std::string>;

TEST_F(ManagerWindowTest, OpensOnTheCurrentNet) {
  frmManager& f = Open();
  EXPECT_EQ(f.Caption(), "Netwerkbeheerder");
  EXPECT_TRUE(f.Option1[0].Value());
  EXPECT_EQ(f.Frame2.Caption(), "Netwerk");
  EXPECT_EQ(f.List3.ListCount(), 3);
  EXPECT_EQ(f.List3.ListIndex(), 1);
  EXPECT_EQ(f.Frame3.Caption(), "Verbindingen met [Net  2]");
  EXPECT_EQ(f.Label1.Caption(), "Stations");
  EXPECT_EQ(f.Label2.Caption(), "Systeem");
  EXPECT_EQ(Items(f.List1), (Names{"Station    1", "Station    3", "Station    4"}));
  EXPECT_EQ(Items(f.List2), (Names{"Systeem   2", "Systeem   3"}));
  EXPECT_FALSE(f.Line1.Visible());
  EXPECT_FALSE(f.Command1.Enabled());
  EXPECT_EQ(f.Text1.Text(), "3");
  EXPECT_EQ(f.Text2.Text(), "12");
  EXPECT_EQ(f.Text3.Text(), "4");
  EXPECT_EQ(f.Top(), 0);
}

TEST_F(ManagerWindowTest, LookUpsInBothDirections) {
  frmManager& f = Open();
  // One unit: the system it uses, arrow towards the systems.
  f.List1.SetSelected(2, true);
  EXPECT_EQ(Selection(f.List2), (std::vector<bool>{false, true}));
  EXPECT_TRUE(f.Line1.Visible());
  EXPECT_GT(f.Line2.X2(), f.Line2.X1());  // the head at the right end
  // Two units: no look-up, no arrow.
  f.List1.SetSelected(0, true);
  EXPECT_EQ(Selection(f.List2), (std::vector<bool>{false, false}));
  EXPECT_FALSE(f.Line1.Visible());
  // One system: every unit that uses it, arrow towards the units.
  f.List1.SetSelected(0, false);
  f.List1.SetSelected(2, false);
  f.List2.SetSelected(0, true);
  EXPECT_EQ(Selection(f.List1), (std::vector<bool>{true, true, false}));
  EXPECT_TRUE(f.Line1.Visible());
  EXPECT_LT(f.Line2.X2(), f.Line2.X1());  // the head at the left end
  Screenshot(f, "frmManager");
}

TEST_F(ManagerWindowTest, ViewsRememberTheirPicks) {
  frmManager& f = Open();
  f.Option1[2].SetValue(true);  // systems
  EXPECT_EQ(f.Label1.Caption(), "Stations");
  EXPECT_EQ(f.Label2.Caption(), "Netwerk");
  EXPECT_EQ(f.List3.ListIndex(), 0);
  EXPECT_TRUE(f.List1.ListCount() == 0 && f.List2.ListCount() == 0);  // system 1 is unused
  f.List3.SetListIndex(1);
  EXPECT_EQ(Items(f.List1), (Names{"Station    1", "Station    3"}));
  EXPECT_EQ(Items(f.List2), (Names{"Net  1", "Net  2"}));
  f.List1.SetSelected(1, true);  // unit 3: only in net 2
  EXPECT_EQ(Selection(f.List2), (std::vector<bool>{false, true}));
  f.Option1[1].SetValue(true);  // units: the current unit
  EXPECT_EQ(f.List3.ListIndex(), gCurUnit - 1);
  f.Option1[2].SetValue(true);
  EXPECT_EQ(f.List3.ListIndex(), 1);
  // Reopening shows the nets view with the net picked last.
  f.Option1[0].SetValue(true);
  f.List3.SetListIndex(0);
  f.Unload();
  forms::DoEvents();
  EXPECT_EQ(Open().List3.ListIndex(), 0);
}

TEST_F(ManagerWindowTest, CountsOnlyGrow) {
  frmManager& f = Open();
  f.Text1.SetText("1");
  EXPECT_EQ(f.Text1.ForeColor(), kRed);
  EXPECT_FALSE(f.Command1.Enabled());
  f.Text1.SetText("60");
  EXPECT_EQ(f.Text1.ForeColor(), kRed);
  EXPECT_TRUE(f.Command1.Enabled());  // lowered to 50, still more than 3
  f.Text1.SetText("3");
  EXPECT_FALSE(f.Command1.Enabled());
  f.Text3.SetText("5");
  EXPECT_TRUE(f.Command1.Enabled());
}

TEST_F(ManagerWindowTest, ApplyingAfterNoChangesNothing) {
  answerMessage = [](const std::string&, int) { return 7; };  // No
  frmManager& f = Open();
  f.Text2.SetText("20");
  f.Command1.SetValue(true);
  EXPECT_EQ(gUnits.UBound(), 12);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Dit zal alle afbeeldingen vernietigen - Verder gaan?");
}

TEST_F(ManagerWindowTest, ApplyingEnlargesAndClosesThePictures) {
  answerMessage = [](const std::string&, int) { return 6; };  // Yes
  gUnits(4).name = FixedText("Kept", kUnitNameLen);
  gNetAntAzimuth(2, 4) = kAimedAtUnit + 3;
  FakePicture* pic = forms::New<FakePicture>();
  pic->Load();
  frmManager& f = Open();
  f.Text1.SetText("5");
  f.Text2.SetText("20");
  f.Command1.SetValue(true);
  forms::DoEvents();
  EXPECT_EQ(gNets.UBound(), 5);
  EXPECT_EQ(gUnits.UBound(), 20);
  EXPECT_EQ(gSystems.UBound(), 4);
  EXPECT_EQ(gUnits(4).name.substr(0, 4), "Kept");
  EXPECT_EQ(gNetAntAzimuth(2, 4), kAimedAtUnit + 3);
  EXPECT_EQ(gNetSystem(2, 4), 3);
  EXPECT_EQ(forms::FindForm("frmPic"), nullptr);
  EXPECT_EQ(f.Text1.Text(), "5");
  EXPECT_EQ(f.Text2.Text(), "20");
  EXPECT_FALSE(f.Command1.Enabled());
  EXPECT_EQ(f.List3.ListCount(), 5);
}

TEST_F(ManagerWindowTest, AnUnsavedPictureIsOfferedForSavingFirst) {
  answerMessage = [](const std::string&, int) { return 6; };
  FakePicture* pic = forms::New<FakePicture>();
  pic->Load();
  pic->SetCaption("Afbeelding1");
  NetEditorSeams s;
  s.pictureIsNew = [](forms::Form&) { return true; };
  InstallSeams(s);
  frmManager& f = Open();
  f.Text2.SetText("20");
  // The user cancels the save offer: no table grows, the picture stays.
  int offered = 0;
  QTimer::singleShot(0, [&] {
    auto* d = static_cast<frmSaveNet*>(forms::FindForm("frmSaveNet"));
    if (!d) return;
    ++offered;
    d->Command3.SetValue(true);
  });
  f.Command1.SetValue(true);
  forms::DoEvents();
  EXPECT_EQ(offered, 1);
  EXPECT_EQ(gUnits.UBound(), 12);
  EXPECT_NE(forms::FindForm("frmPic"), nullptr);
  EXPECT_EQ(gBusy, 0);
  // "Neen": nothing saved, the tables grow and the picture closes.
  QTimer::singleShot(0, [&] {
    auto* d = static_cast<frmSaveNet*>(forms::FindForm("frmSaveNet"));
    if (!d) return;
    ++offered;
    d->Command2.SetValue(true);
  });
  f.Command1.SetValue(true);
  forms::DoEvents();
  EXPECT_EQ(offered, 2);
  EXPECT_EQ(gUnits.UBound(), 20);
  EXPECT_EQ(forms::FindForm("frmPic"), nullptr);
}

}  // namespace
