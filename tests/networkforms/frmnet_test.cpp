// The network properties editor driven offscreen: opening and closing (what
// counts as a change), the net fields, cancel, copy and paste of a net, the
// membership page with roles, the master rule and Ctrl+A, the member's
// antenna, the system fields with their paired units, the radio-systems
// library, the "Stijl" page and screenshots of every page.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "editor_fixture.h"
#include "network/forms/frmNet.h"
#include "network/radiosys.h"
#include "platform/paths.h"
#include "platform/strings.h"

namespace {

// Open returns the editor's default instance. Ok presses OK and runs pending events so the unload
// finishes. CtrlA sends Ctrl+A through the form's key preview, the way a typed key arrives.
class NetEditorTest : public EditorTest {
 protected:
  frmNet& Open() { return forms::Default<frmNet>(); }
  static void Ok(frmNet& f) {
    f.Command1.SetValue(true);
    forms::DoEvents();
  }
  static void CtrlA(frmNet& f) {
    int key = 'A';
    f.PreviewKeyDown(key, forms::vbCtrlMask, true);
  }
};

// The counts at opening follow the fixture: five nets, six units, four systems, a hundred library
// numbers and the fake's three antenna files, and clearPictures runs once on opening. OK without
// edits must leave the model equal and gNetChanged at 0, while one real edit sets it to -1.
TEST_F(NetEditorTest, OpeningAndClosingWithoutEditsChangesNothing) {
  const NetworkModel before = gModel;
  frmNet& f = Open();
  EXPECT_EQ(f.Caption(), "Netwerk eigenschappen");
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(f.List1.ListCount(), 5);
  EXPECT_EQ(f.List5.ListCount(), 4);
  EXPECT_EQ(f.List2.ListCount(), 6);
  EXPECT_EQ(f.Combo6.ListCount(), 100);
  EXPECT_EQ(f.Combo4.ListCount(), 3);
  EXPECT_EQ(f.Text1.Text(), "Net  1");
  EXPECT_EQ(f.Text2.Text(), "144");
  // The button of the page shown is bold, and paste stays disabled until a net has been copied.
  EXPECT_TRUE(f.Command4[0].GetFont().Bold);
  EXPECT_FALSE(f.Command6.Enabled());
  Ok(f);
  EXPECT_EQ(gNetChanged, 0);
  EXPECT_TRUE(gModel == before);
  // An edit marks the network changed.
  frmNet& g = Open();
  g.Text2.SetText("150");
  Ok(g);
  EXPECT_EQ(gNetChanged, -1);
  EXPECT_FLOAT_EQ(gNets(1).fmin, 150);
}

// Net and system names with letters the network files cannot hold: the
// editor names those letters below the pages while they stand in the field.
TEST_F(NetEditorTest, NamesLettersThatCannotBeStored) {
  frmNet& f = Open();
  EXPECT_EQ(f.Label35.Caption(), "");
  // Each of the four Cyrillic letters becomes one '?' in the stored name, and the label lists the
  // letters spaced apart while the field holds them.
  f.Text1.SetText("Київ Noord");
  EXPECT_EQ(f.Label35.Caption(), "Kan niet bewaard worden (wordt ?): К и ї в");
  EXPECT_EQ(str::Trim(gNets(1).name), "???? Noord");
  Shot(f, "frmNet-unstorable-net");
  f.Text1.SetText("Kyiv Noord");
  EXPECT_EQ(f.Label35.Caption(), "");
  // Command4[3] opens the systems page, where Text10 is the system's name, checked the same way.
  f.Command4[3].SetValue(true);
  f.Text10.SetText("Связь");
  EXPECT_EQ(f.Label35.Caption(), "Kan niet bewaard worden (wordt ?): С в я з ь");
  Shot(f, "frmNet-unstorable-system");
  // Another system shows its stored name, which holds none.
  f.List5.SetListIndex(1);
  EXPECT_EQ(f.Label35.Caption(), "");
}

// Each entry is stored at once. An fmin of 5 is kept, with black text on a light yellow field;
// 0.01 is stored as the floor 0.1 and shown red while the box keeps what was typed. An empty
// refractivity stores 250, and a 35-letter name is cut to 30, in the nets list too.
TEST_F(NetEditorTest, NetFieldsStoreClampedValues) {
  frmNet& f = Open();
  f.Text2.SetText("5");
  EXPECT_FLOAT_EQ(gNets(1).fmin, 5);
  EXPECT_EQ(f.Text2.BackColor(), forms::RGB(255, 255, 128));
  EXPECT_EQ(f.Text2.ForeColor(), 0);
  f.Text2.SetText("0.01");
  EXPECT_FLOAT_EQ(gNets(1).fmin, 0.1f);
  EXPECT_EQ(f.Text2.ForeColor(), forms::RGB(255, 0, 0));
  EXPECT_EQ(f.Text2.Text(), "0.01");
  f.Text7.SetText("");
  EXPECT_FLOAT_EQ(gNets(1).refractivity, 250);
  f.Text1.SetText(std::string(35, 'x'));
  EXPECT_EQ(gNets(1).name, std::string(30, 'x'));
  EXPECT_EQ(f.List1.List(0), std::string(30, 'x'));
  // The third topology option shows Text11; relays round half to even, so 2.5 gives 2 and 3.5
  // gives 4.
  f.Option4[2].SetValue(true);
  EXPECT_TRUE(f.Text11.Visible());
  f.Text11.SetText("2.5");
  EXPECT_EQ(gNets(1).maxRelays, 2);
  f.Text11.SetText("3.5");
  EXPECT_EQ(gNets(1).maxRelays, 4);
  // Option2[1] turns statMode 205 into 201, keeping the hundreds, and enables Text4 but not Text5.
  // A Text20 of 10 turns 3 into 103 and ticks Option7[1]. A Text20 of 0 clears both Option7
  // choices but leaves statMode at 103.
  gNets(1).statMode = 205;
  f.Option2[1].SetValue(true);
  EXPECT_EQ(gNets(1).statMode, 201);
  EXPECT_TRUE(f.Text4.Enabled());
  EXPECT_FALSE(f.Text5.Enabled());
  gNets(1).statMode = 3;
  f.Text20.SetText("10");
  EXPECT_EQ(gNets(1).statMode, 103);
  EXPECT_TRUE(f.Option7[1].Value());
  f.Text20.SetText("0");
  EXPECT_FALSE(f.Option7[1].Value());
  EXPECT_FALSE(f.Option7[2].Value());
  EXPECT_EQ(gNets(1).statMode, 103);
  // Cluster on a visible star keeps the visible bit.
  gNets(2).topology = 0x101;
  // Net 2 is shown with the star option and Check1 ticked from 0x101, and cluster then gives
  // 0x102.
  f.List1.SetListIndex(1);
  EXPECT_TRUE(f.Option4[1].Value());
  EXPECT_EQ(f.Check1.Value(), forms::vbChecked);
  f.Option4[2].SetValue(true);
  EXPECT_EQ(gNets(2).topology, 0x102);
}

// Merely showing a net with zero percentages writes the floor 0.001 into both and marks the field
// red, though nothing was typed.
TEST_F(NetEditorTest, ZeroPercentagesAreStoredClampedWhenShown) {
  gNets(2).pctTime = 0;
  gNets(2).pctLocations = 0;
  frmNet& f = Open();
  f.List1.SetListIndex(1);
  EXPECT_FLOAT_EQ(gNets(2).pctTime, 0.001f);
  EXPECT_FLOAT_EQ(gNets(2).pctLocations, 0.001f);
  EXPECT_EQ(f.Text4.ForeColor(), forms::RGB(255, 0, 0));
}

// One Cancel (Command3) must undo a rename, a paste into net 4, a new membership of unit 2 and a
// system power change, all made on different pages, and must leave gNetChanged at 0.
TEST_F(NetEditorTest, CancelPutsEverythingBack) {
  const NetworkModel before = gModel;
  frmNet& f = Open();
  f.Text1.SetText("Anders");
  f.Command5.SetValue(true);  // copy net 1
  EXPECT_TRUE(f.Command6.Enabled());
  f.List1.SetListIndex(3);
  f.Command6.SetValue(true);  // paste into net 4
  EXPECT_EQ(gNets(4).name, FixedText("Anders", kNetNameLen));
  f.Command4[2].SetValue(true);
  f.List2.SetListIndex(1);
  f.List2.SetSelected(1, true);
  EXPECT_EQ(gNetMember(4, 2) & kMemberBit, kMemberBit);
  f.Command4[3].SetValue(true);
  f.List5.SetListIndex(1);
  f.Text12.SetText("77");
  EXPECT_FLOAT_EQ(gSystems(2).txPower, 77);
  f.Command3.SetValue(true);
  forms::DoEvents();
  EXPECT_TRUE(gModel == before);
  EXPECT_EQ(gNetChanged, 0);
}

// Net 3 is copied. On the systems page paste does nothing, so net 5 keeps the default fmin of 144.
// Back on the nets page the paste brings fmin 400 and the membership value 0x81 along, and the
// field refreshes. Command2 then resets the shown net to its defaults.
TEST_F(NetEditorTest, CopyAndPasteOnlyWhileTheNetsListIsShown) {
  gNets(3).fmin = 400;
  gNetMember(3, 2) = 0x81;
  frmNet& f = Open();
  f.List1.SetListIndex(2);
  f.Command5.SetValue(true);
  f.List1.SetListIndex(4);
  f.Command4[3].SetValue(true);  // "Systemen": nothing happens
  f.Command6.SetValue(true);
  EXPECT_FLOAT_EQ(gNets(5).fmin, 144);
  f.Command4[0].SetValue(true);
  f.Command6.SetValue(true);
  EXPECT_FLOAT_EQ(gNets(5).fmin, 400);
  EXPECT_EQ(gNetMember(5, 2), 0x81);
  EXPECT_EQ(f.Text2.Text(), "400");
  gNets(5).fmin = 1;
  f.Command2.SetValue(true);  // defaults
  EXPECT_FLOAT_EQ(gNets(5).fmin, 144);
}

// In a star net unit 1 is master (role 0) and units 2 and 3 are slaves (role 1); the stored
// SetMaster setting ticks Check2 at opening.
TEST_F(NetEditorTest, MembershipRolesAndTheMasterRule) {
  gNets(1).topology = 1;  // star
  gNetMember(1, 1) = 0x80;      // member, master
  gNetMember(1, 2) = 0x80 | 1;
  gNetMember(1, 3) = 0x80 | 1;
  SaveSettingValue("SetMaster", "True");
  gNetEditTab = 2;
  frmNet& f = Open();
  EXPECT_EQ(f.Check2.Value(), forms::vbChecked);
  EXPECT_EQ(f.Combo2.ListCount(), 2);
  // Browsing: a non-member shown with role 0 demotes nobody.
  f.List2.SetListIndex(4);
  EXPECT_EQ(f.Combo2.ListIndex(), 0);
  EXPECT_EQ(f.Frame1.Enabled(), false);
  EXPECT_EQ(gNetMember(1, 1), 0x80);
  // Picking the master role for unit 3 makes every other unit a slave.
  f.List2.SetListIndex(2);
  EXPECT_TRUE(f.Frame1.Enabled());
  EXPECT_EQ(f.Combo2.ListIndex(), 1);
  // Combo2 index 0 is the master role.
  f.Combo2.SetListIndex(0);
  EXPECT_EQ(gNetMember(1, 3), 0x80);
  EXPECT_EQ(gNetMember(1, 1), 0x81);
  EXPECT_EQ(gNetMember(1, 2), 0x81);
  EXPECT_EQ(gNetMember(1, 5), 0x01);  // non-members too, still non-members
  // Unticking keeps the role; ticking again shows it.
  f.List2.SetSelected(2, false);
  EXPECT_EQ(gNetMember(1, 3), 0x00);
  f.List2.SetSelected(2, true);
  EXPECT_EQ(gNetMember(1, 3), 0x80);
  // OK writes SetMaster back and remembers list index 2, unit 3, as the unit for the next opening.
  Ok(f);
  EXPECT_EQ(GetSettingValue("SetMaster", "-"), "True");
  EXPECT_EQ(gNetEditUnit, 3);
}

// On the membership page Ctrl+A toggles membership of all six units. The first press sets the
// member bit on each, keeps each unit's role and system, and leaves the shown unit and its system
// choice in place. The second press clears the bit on all, again keeping the roles, so 0x82
// becomes 0x02.
TEST_F(NetEditorTest, CtrlAKeepsTheShownUnitsRoleAndSystem) {
  gNetMember(1, 1) = 0x80 | 0;
  gNetSystem(1, 1) = 1;
  gNetMember(1, 2) = 0x80 | 2;
  gNetSystem(1, 2) = 3;
  gNetMember(1, 6) = 0x00 | 1;
  gNetSystem(1, 6) = 4;
  gNetEditTab = 2;
  frmNet& f = Open();
  f.List2.SetListIndex(0);
  CtrlA(f);
  for (int16_t u = 1; u <= 6; ++u) EXPECT_TRUE(gNetMember(1, u) & kMemberBit) << u;
  EXPECT_EQ(gNetMember(1, 1), 0x80);
  EXPECT_EQ(gNetSystem(1, 1), 1);
  EXPECT_EQ(gNetMember(1, 2), 0x82);
  EXPECT_EQ(gNetSystem(1, 2), 3);
  EXPECT_EQ(gNetMember(1, 6), 0x81);
  EXPECT_EQ(gNetSystem(1, 6), 4);
  EXPECT_EQ(f.List2.ListIndex(), 0);
  EXPECT_EQ(f.Combo3.ListIndex(), 0);
  CtrlA(f);
  for (int16_t u = 1; u <= 6; ++u) EXPECT_FALSE(gNetMember(1, u) & kMemberBit) << u;
  EXPECT_EQ(gNetMember(1, 2), 0x02);
  // On another page Ctrl+A does nothing.
  f.Command4[0].SetValue(true);
  CtrlA(f);
  EXPECT_FALSE(gNetMember(1, 1) & kMemberBit);
}

// Unit 2 uses system 2, whose antenna file is yagi.ant, so the direction list is shown. The
// azimuth is kept in tenths of a degree, so 1234 shows as 123.4.
TEST_F(NetEditorTest, MemberAntennaHeightAndDirection) {
  gNetMember(1, 2) = 0x80;
  gNetSystem(1, 2) = 2;
  gSystemAntenna(2) = "yagi.ant";
  gNetAntAzimuth(1, 2) = 1234;
  gNetEditTab = 2;
  gNetEditUnit = 2;
  frmNet& f = Open();
  EXPECT_EQ(f.List2.ListIndex(), 1);
  EXPECT_EQ(f.Combo3.ListIndex(), 1);
  EXPECT_TRUE(f.Option5[0].Value());
  EXPECT_FALSE(f.Text17.Enabled());
  EXPECT_EQ(f.Text17.Text(), "0.5");
  EXPECT_TRUE(f.Combo5.Visible());
  EXPECT_EQ(f.Combo5.ListIndex(), 0);
  EXPECT_EQ(f.Text24.Text(), "123.4");
  EXPECT_EQ(gNetAntAzimuth(1, 2), 1234);  // survives the refresh
  // 12.34 degrees is stored as 123 tenths.
  f.Text24.SetText("12.34");
  EXPECT_EQ(gNetAntAzimuth(1, 2), 123);
  // The second Option5 choice stores the 0.5 shown and lets Text17 change it; the first stores 0
  // again.
  f.Option5[1].SetValue(true);
  EXPECT_FLOAT_EQ(gNetAntHeight(1, 2), 0.5f);
  f.Text17.SetText("25");
  EXPECT_FLOAT_EQ(gNetAntHeight(1, 2), 25);
  f.Option5[0].SetValue(true);
  EXPECT_FLOAT_EQ(gNetAntHeight(1, 2), 0);
  // Aimed at unit 3, then back to a fixed direction.
  f.Combo5.SetListIndex(3);
  EXPECT_EQ(gNetAntAzimuth(1, 2), 10003);
  EXPECT_FALSE(f.Text24.Enabled());
  f.Text24.SetText("50");  // shows only
  EXPECT_EQ(gNetAntAzimuth(1, 2), 10003);
  // Picking the fixed direction again stores 0, not the earlier 123.
  f.Combo5.SetListIndex(0);
  EXPECT_EQ(f.Text24.Text(), "0");
  EXPECT_EQ(gNetAntAzimuth(1, 2), 0);
  // The pattern viewer gets the member's antenna.
  gNetAntAzimuth(1, 2) = 900;
  // The viewer gets the member's system antenna and 900 tenths as 90 degrees, which also land in
  // gStyle.antAzt.
  f.Command10.SetValue(true);
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0].file, "yagi.ant");
  EXPECT_DOUBLE_EQ(views[0].pointing, 90);
  EXPECT_FLOAT_EQ(gStyle.antAzt, 90);
  // A system without a pattern file shows no direction.
  f.Combo3.SetListIndex(0);
  EXPECT_EQ(gNetSystem(1, 2), 1);
  EXPECT_FALSE(f.Combo5.Visible());
}

// Each pair converts as it is typed. Power: 0.001 W is 0 dBm, 0 W shows the -90 floor, -95 dBm
// stores 0 W and 50 dBm is 100 W. Threshold: 1 µV is -107 dBm and -120 dBm shows 0.2239 µV. -30
// dBm lies beyond the range, so -40.9794 is stored and the µV box turns red. Gain: 2.15 dBi is 0
// dBd.
TEST_F(NetEditorTest, SystemFieldsFollowEachOther) {
  gNetEditTab = 3;
  frmNet& f = Open();
  ASSERT_EQ(f.List5.ListIndex(), 0);
  f.Text12.SetText("0.001");
  EXPECT_EQ(f.Text21.Text(), "0");
  f.Text12.SetText("0");
  EXPECT_EQ(f.Text21.Text(), "-90");
  f.Text21.SetText("-95");
  EXPECT_EQ(f.Text12.Text(), "0");
  EXPECT_FLOAT_EQ(gSystems(1).txPower, 0);
  f.Text21.SetText("50");
  EXPECT_EQ(f.Text12.Text(), "100");
  EXPECT_FLOAT_EQ(gSystems(1).txPower, 100);
  f.Text21.SetText("abc");  // no number: the power stays
  EXPECT_FLOAT_EQ(gSystems(1).txPower, 100);
  EXPECT_EQ(f.Text12.Text(), "100");
  f.Text13.SetText("1");
  EXPECT_FLOAT_EQ(gSystems(1).rxThreshold, -107);
  EXPECT_EQ(f.Text22.Text(), "-107");
  f.Text22.SetText("-120");
  EXPECT_EQ(f.Text13.Text(), "0.2239");
  EXPECT_NEAR(gSystems(1).rxThreshold, 20 * std::log10(0.2239) - 107, 1e-4);
  f.Text22.SetText("-30");
  EXPECT_NEAR(gSystems(1).rxThreshold, -40.9794, 1e-3);
  EXPECT_EQ(f.Text13.ForeColor(), forms::RGB(255, 0, 0));
  f.Text15.SetText("2.15");
  EXPECT_EQ(f.Text23.Text(), "0");
  f.Text23.SetText("0");
  EXPECT_EQ(f.Text15.Text(), "2.15");
  // A rename shows at once in the systems list and in the member page's system combo.
  f.Text10.SetText("Zender");
  EXPECT_EQ(f.List5.List(0), "Zender");
  EXPECT_EQ(f.Combo3.List(0), "Zender");
  f.Combo4.SetListIndex(1);
  EXPECT_EQ(gSystemAntenna(1), "yagi.ant");
  // Choosing the first entry, omni.ant, stores an empty name, yet the viewer still opens omni.ant,
  // with the gain 2.15 rounded half to even to 2.2.
  f.Combo4.SetListIndex(0);
  EXPECT_EQ(gSystemAntenna(1), "");
  f.Command9.SetValue(true);
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0].file, "omni.ant");
  EXPECT_DOUBLE_EQ(views[0].gain, 2.2);  // 2.15 to one decimal, half to even
}

// The three pairs of system fields that show one value in two units (power
// in W and dBm, threshold in µV and dBm, gain in dBi and dBd): what each box
// and the stored system hold after typing into either box of a pair, in
// range, beyond it, no number and nothing; and after showing another system.
TEST_F(NetEditorTest, PairedSystemFieldsAfterEachEntry) {
  // System 2 holds values beyond the fields' ranges, as a file may.
  gSystems(2).txPower = 2000000;
  gSystems(2).rxThreshold = -30;
  gSystems(2).antGain = 150;
  gNetEditTab = 3;
  frmNet& f = Open();
  ASSERT_EQ(f.List5.ListIndex(), 0);
  const std::pair<const char*, forms::TextBox*> boxes[] = {{"12", &f.Text12}, {"21", &f.Text21}, {"13", &f.Text13},
                                                           {"22", &f.Text22}, {"15", &f.Text15}, {"23", &f.Text23}};
  // Prints stored floats with nine significant digits, so float rounding shows, as when 0.001
  // reads 0.00100000005.
  const auto number = [](double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.9g", v);
    return std::string(b);
  };
  // Builds one line: each box's text, marked red when its ForeColor is not black, then the number
  // of the system shown and its stored power, threshold and gain.
  const auto shown = [&] {
    std::string s;
    for (const auto& [name, box] : boxes)
      s += std::string(name) + "=" + box->Text() + (box->ForeColor() == 0 ? "" : " red") + " ";
    const int16_t sys = static_cast<int16_t>(f.List5.ListIndex() + 1);
    const SystemRecord& r = gSystems(sys);
    return s + "| " + std::to_string(sys) + ": " + number(r.txPower) + " W " + number(r.rxThreshold) + " dBm " +
           number(r.antGain) + " dBi";
  };
  // Worked from the rows: 5 W is 10·log10(5000) = 36.99, shown as 37 dBm, and 12.5 W gives 40.97,
  // shown as 41. 0.5 µV is 20·log10(0.5) - 107 = -113.02, shown to one decimal as -113, while 0.35
  // µV shows -116.1. A dBm entry first becomes µV rounded to four decimals and the threshold is
  // stored from that, so -120 dBm gives 0.2239 µV and -119.998917 stored. The dBd box is the
  // stored gain less 2.15, and a dBd entry stores itself plus 2.15.
  const struct {
    const char* box;  // a box by its number, or "List5" for the system list's index
    const char* text;
    const char* shown;  // the six boxes (text, red when so), then the system shown and its stored values
  } entries[] = {
      {"12", "5", "12=5 21=37 13=1 22=-107 15=2 23=-0.15 | 1: 5 W -107 dBm 2 dBi"},
      {"12", "0.001", "12=0.001 21=0 13=1 22=-107 15=2 23=-0.15 | 1: 0.00100000005 W -107 dBm 2 dBi"},
      {"12", "0", "12=0 21=-90 13=1 22=-107 15=2 23=-0.15 | 1: 0 W -107 dBm 2 dBi"},
      {"12", "2000000", "12=2000000 red 21=90 red 13=1 22=-107 15=2 23=-0.15 | 1: 1000000 W -107 dBm 2 dBi"},
      {"12", "-3", "12=-3 red 21=-90 red 13=1 22=-107 15=2 23=-0.15 | 1: 0 W -107 dBm 2 dBi"},
      {"12", "abc", "12=abc 21=-90 13=1 22=-107 15=2 23=-0.15 | 1: 0 W -107 dBm 2 dBi"},
      {"12", "", "12= 21=-90 13=1 22=-107 15=2 23=-0.15 | 1: 0 W -107 dBm 2 dBi"},
      {"12", "12.5", "12=12.5 21=41 13=1 22=-107 15=2 23=-0.15 | 1: 12.5 W -107 dBm 2 dBi"},
      {"21", "30", "12=1 21=30 13=1 22=-107 15=2 23=-0.15 | 1: 1 W -107 dBm 2 dBi"},
      {"21", "-95", "12=0 21=-95 13=1 22=-107 15=2 23=-0.15 | 1: 0 W -107 dBm 2 dBi"},
      {"21", "-90", "12=1E-12 21=-90 13=1 22=-107 15=2 23=-0.15 | 1: 9.99999996e-13 W -107 dBm 2 dBi"},
      {"21", "50", "12=100 21=50 13=1 22=-107 15=2 23=-0.15 | 1: 100 W -107 dBm 2 dBi"},
      {"21", "70.5", "12=11220.1845430196 21=70.5 13=1 22=-107 15=2 23=-0.15 | 1: 11220.1846 W -107 dBm 2 dBi"},
      {"21", "abc", "12=11220.1845430196 21=abc red 13=1 22=-107 15=2 23=-0.15 | 1: 11220.1846 W -107 dBm 2 dBi"},
      {"21", "", "12=11220.1845430196 21= red 13=1 22=-107 15=2 23=-0.15 | 1: 11220.1846 W -107 dBm 2 dBi"},
      {"21", "100", "12=10000000 red 21=100 red 13=1 22=-107 15=2 23=-0.15 | 1: 1000000 W -107 dBm 2 dBi"},
      {"21", "43", "12=19.952623149689 21=43 13=1 22=-107 15=2 23=-0.15 | 1: 19.9526234 W -107 dBm 2 dBi"},
      {"13", "1", "12=19.952623149689 21=43 13=1 22=-107 15=2 23=-0.15 | 1: 19.9526234 W -107 dBm 2 dBi"},
      {"13", "0.5", "12=19.952623149689 21=43 13=0.5 22=-113 15=2 23=-0.15 | 1: 19.9526234 W -113.020599 dBm 2 dBi"},
      {"13", "0", "12=19.952623149689 21=43 13=0 red 22=-187 red 15=2 23=-0.15 | 1: 19.9526234 W -187 dBm 2 dBi"},
      {"13", "3000",
       "12=19.952623149689 21=43 13=3000 red 22=-41 red 15=2 23=-0.15 | "
       "1: 19.9526234 W -40.9794006 dBm 2 dBi"},
      {"13", "abc", "12=19.952623149689 21=43 13=abc red 22=-187 red 15=2 23=-0.15 | 1: 19.9526234 W -187 dBm 2 dBi"},
      {"13", "", "12=19.952623149689 21=43 13= red 22=-187 red 15=2 23=-0.15 | 1: 19.9526234 W -187 dBm 2 dBi"},
      {"13", "0.35",
       "12=19.952623149689 21=43 13=0.35 22=-116.1 15=2 23=-0.15 | "
       "1: 19.9526234 W -116.118637 dBm 2 dBi"},
      {"22", "-120",
       "12=19.952623149689 21=43 13=0.2239 22=-120 15=2 23=-0.15 | "
       "1: 19.9526234 W -119.998917 dBm 2 dBi"},
      {"22", "-30",
       "12=19.952623149689 21=43 13=7079.4578 red 22=-30 red 15=2 23=-0.15 | "
       "1: 19.9526234 W -40.9794006 dBm 2 dBi"},
      {"22", "-200", "12=19.952623149689 21=43 13=0 red 22=-200 red 15=2 23=-0.15 | 1: 19.9526234 W -187 dBm 2 dBi"},
      {"22", "abc", "12=19.952623149689 21=43 13=0 red 22=abc red 15=2 23=-0.15 | 1: 19.9526234 W -187 dBm 2 dBi"},
      {"22", "", "12=19.952623149689 21=43 13=0 red 22= red 15=2 23=-0.15 | 1: 19.9526234 W -187 dBm 2 dBi"},
      {"22", "-113.5",
       "12=19.952623149689 21=43 13=0.4732 22=-113.5 15=2 23=-0.15 | "
       "1: 19.9526234 W -113.499107 dBm 2 dBi"},
      {"15", "2.15",
       "12=19.952623149689 21=43 13=0.4732 22=-113.5 15=2.15 23=0 | "
       "1: 19.9526234 W -113.499107 dBm 2.1500001 dBi"},
      {"15", "10",
       "12=19.952623149689 21=43 13=0.4732 22=-113.5 15=10 23=7.85 | "
       "1: 19.9526234 W -113.499107 dBm 10 dBi"},
      {"15", "200",
       "12=19.952623149689 21=43 13=0.4732 22=-113.5 15=200 red 23=97.85 red | "
       "1: 19.9526234 W -113.499107 dBm 100 dBi"},
      {"15", "-60",
       "12=19.952623149689 21=43 13=0.4732 22=-113.5 15=-60 red 23=-52.15 red | "
       "1: 19.9526234 W -113.499107 dBm -50 dBi"},
      {"15", "abc",
       "12=19.952623149689 21=43 13=0.4732 22=-113.5 15=abc 23=-2.15 | "
       "1: 19.9526234 W -113.499107 dBm 0 dBi"},
      {"15", "", "12=19.952623149689 21=43 13=0.4732 22=-113.5 15= 23=-2.15 | 1: 19.9526234 W -113.499107 dBm 0 dBi"},
      {"15", "6.3",
       "12=19.952623149689 21=43 13=0.4732 22=-113.5 15=6.3 23=4.15 | "
       "1: 19.9526234 W -113.499107 dBm 6.30000019 dBi"},
      {"23", "0",
       "12=19.952623149689 21=43 13=0.4732 22=-113.5 15=2.15 23=0 | "
       "1: 19.9526234 W -113.499107 dBm 2.1500001 dBi"},
      {"23", "7.85",
       "12=19.952623149689 21=43 13=0.4732 22=-113.5 15=10 23=7.85 | "
       "1: 19.9526234 W -113.499107 dBm 10 dBi"},
      {"23", "200",
       "12=19.952623149689 21=43 13=0.4732 22=-113.5 15=202.15 red 23=200 red | "
       "1: 19.9526234 W -113.499107 dBm 100 dBi"},
      {"23", "abc",
       "12=19.952623149689 21=43 13=0.4732 22=-113.5 15=202.15 red 23=abc red | "
       "1: 19.9526234 W -113.499107 dBm 100 dBi"},
      {"23", "",
       "12=19.952623149689 21=43 13=0.4732 22=-113.5 15=202.15 red 23= red | "
       "1: 19.9526234 W -113.499107 dBm 100 dBi"},
      {"23", "3.1",
       "12=19.952623149689 21=43 13=0.4732 22=-113.5 15=5.25 23=3.1 | "
       "1: 19.9526234 W -113.499107 dBm 5.25 dBi"},
      {"List5", "1",
       "12=2000000 red 21=90 red 13=7079.4578 red 22=-30 red 15=150 red 23=97.85 red | "
       "2: 2000000 W -30 dBm 150 dBi"},
      // No number in a second box changes nothing stored, also where the
      // stored value lies beyond the first box's range.
      {"22", "abc",
       "12=2000000 red 21=90 red 13=7079.4578 red 22=abc red 15=150 red 23=97.85 red | "
       "2: 2000000 W -30 dBm 150 dBi"},
      {"23", "",
       "12=2000000 red 21=90 red 13=7079.4578 red 22=abc red 15=150 red 23= red | "
       "2: 2000000 W -30 dBm 150 dBi"},
      {"21", "abc",
       "12=2000000 red 21=abc red 13=7079.4578 red 22=abc red 15=150 red 23= red | "
       "2: 2000000 W -30 dBm 150 dBi"},
      {"List5", "0", "12=19.95262 21=43 13=0.4732 22=-113.5 15=5.25 23=3.1 | 1: 19.9526234 W -113.499107 dBm 5.25 dBi"},
  };
  // Ranges seen in the rows: power 0 to 1000000 W (-90 to 90 dBm), threshold from 0 µV (-187 dBm)
  // up to 2000 µV (-40.98 dBm), gain -50 to 100 dBi. An entry beyond a range stores the limit and
  // turns both boxes red. No number in a W, µV or dBi box counts as 0; in a dBm or dBd box it
  // changes nothing stored and turns only that box red.
  for (const auto& e : entries) {
    // Switching systems refreshes all six boxes from the stored values. System 2's out-of-range
    // values show red but stay stored, and system 1 comes back with its power written shorter, as
    // 19.95262.
    if (std::string(e.box) == "List5") {
      f.List5.SetListIndex(std::stoi(e.text));
    } else {
      for (const auto& [name, box] : boxes)
        if (std::string(name) == e.box) box->SetText(e.text);
    }
    EXPECT_EQ(shown(), e.shown) << e.box << " " << e.text;
    // One picture, taken after the dBm box turned red with no number in it.
    if (std::string(e.box) == "21" && std::string(e.text) == "abc") Shot(f, "frmNet-3-paired-fields");
  }
}

// Out-of-range values and an antenna file outside the list are shown (the name as Combo4's text,
// the threshold red) but never written back, neither on showing nor on switching away and back, so
// OK leaves gNetChanged at 0.
TEST_F(NetEditorTest, ShowingASystemStoresNothing) {
  gSystems(2).rxThreshold = -30;          // above the range of the µV field
  gSystemAntenna(2) = "Elders.ant";       // not in the antenna list
  gSystems(2).txPower = 0.1f;
  gNetEditTab = 3;
  gNetEditSystem = 2;
  const NetworkModel before = gModel;
  frmNet& f = Open();
  ASSERT_EQ(f.List5.ListIndex(), 1);
  EXPECT_EQ(f.Combo4.Text(), "Elders.ant");
  EXPECT_EQ(f.Text13.ForeColor(), forms::RGB(255, 0, 0));
  EXPECT_EQ(f.Text22.Text(), "-30");
  f.List5.SetListIndex(0);
  f.List5.SetListIndex(1);
  EXPECT_TRUE(gModel == before);
  Ok(f);
  EXPECT_EQ(gNetChanged, 0);
}

// The library lives in the program folder the fixture set, as Radiosys.dat for index 0. While it
// is empty, Combo1 holds only its heading. Command7 adds the shown system, after which the heading
// lists the names. Picking a name loads that system into the one shown, and the combo drops back
// to its heading.
TEST_F(NetEditorTest, RadioSystemsLibrary) {
  gNetEditTab = 3;
  frmNet& f = Open();
  EXPECT_EQ(f.Command7.Caption(), "Voeg toe aan Radiosys.dat");
  EXPECT_EQ(f.Combo1.ListCount(), 1);
  EXPECT_EQ(f.Combo1.List(0), "Selekteer uit Radiosys.dat");
  f.Text10.SetText("Alpha");
  f.Text12.SetText("25");
  f.Combo4.SetListIndex(2);
  f.Command7.SetValue(true);
  f.List5.SetListIndex(1);
  f.Text10.SetText("Bravo");
  f.Command7.SetValue(true);
  ASSERT_EQ(f.Combo1.ListCount(), 3);
  EXPECT_EQ(f.Combo1.List(0), "Selekteer uit Alpha ... Bravo ... ");
  // Loading Alpha into system 3.
  f.List5.SetListIndex(2);
  f.Combo1.SetListIndex(1);
  EXPECT_EQ(f.Combo1.ListIndex(), 0);
  EXPECT_EQ(gSystems(3).name, FixedText("Alpha", kSystemNameLen));
  EXPECT_FLOAT_EQ(gSystems(3).txPower, 25);
  EXPECT_EQ(gSystemAntenna(3), "dipool.ant");
  // A duplicate is refused with a warning.
  f.Command7.SetValue(true);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Systeem Alpha bestaat al!"), std::string::npos);
  EXPECT_EQ(ListRadioSystems(dir + "Radiosys.dat").size(), 2u);
  // Removing it, then another library.
  f.Command8.SetValue(true);
  EXPECT_EQ(ListRadioSystems(dir + "Radiosys.dat"), std::vector<std::string>{"Bravo"});
  // Library index 5 becomes the two-digit file Radiosys05.dat in both captions.
  f.Combo6.SetListIndex(5);
  EXPECT_EQ(gRadioSysIndex, 5);
  EXPECT_EQ(f.Command8.Caption(), "Verwijder uit Radiosys05.dat");
  EXPECT_EQ(f.Combo1.List(0), "Selekteer uit Radiosys05.dat");
}

// A library that cannot be written, or that is there but cannot be read, is
// said with its own reason when a system is added or removed, never with
// the reason an earlier failed save of another file left; the library stays
// as it was.
TEST_F(NetEditorTest, ALibraryThatCannotBeChangedIsSaidWithItsOwnReason) {
  // With the library read-only, adding Bravo and removing Alpha must both fail with the read-only
  // reason and leave the file's bytes unchanged.
  gNetEditTab = 3;
  const std::string lib = dir + "Radiosys.dat";
  const std::string alpha = "Alpha\r\n10\r\n1\r\n0.5\r\n2\tomni.ant\r\n2\t0\r\n";
  std::ofstream(lib, std::ios::binary) << alpha;
  ASSERT_EQ(::chmod(lib.c_str(), 0444), 0);
  frmNet& f = Open();
  f.Text10.SetText("Bravo");
  f.Command7.SetValue(true);
  f.Text10.SetText("Alpha");
  f.Command8.SetValue(true);
  EXPECT_EQ(messages, std::vector<std::string>(2, "Schrijven mislukt: " + lib + " (alleen-lezen)"));
  ::chmod(lib.c_str(), 0644);
  std::ifstream in(lib, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), alpha);
  // A folder in its place: the last failed save (of another file) was of a
  // read-only file, which is not why this one fails.
  std::remove(lib.c_str());
  ASSERT_EQ(::mkdir(lib.c_str(), 0755), 0);
  const std::string other = dir + "other.txt";
  std::ofstream(other, std::ios::binary) << "x";
  ASSERT_EQ(::chmod(other.c_str(), 0444), 0);
  messages.clear();
  // A write of the read-only other.txt fails just before each press, so a stale reason would read
  // as read-only; each press must instead say the path is not a regular file.
  for (forms::CommandButton* button : {&f.Command7, &f.Command8}) {
    ASSERT_FALSE(paths::WriteFileAtomic(other, "y"));
    f.Text10.SetText("Alpha");
    button->SetValue(true);
  }
  EXPECT_EQ(messages, std::vector<std::string>(2, "Geen gewoon bestand: " + lib));
  ::rmdir(lib.c_str());
}

// The library number is saved in the network file: choosing another one
// marks the network changed, also when the editor is cancelled (which keeps
// the choice).
TEST_F(NetEditorTest, ChoosingAnotherLibraryMarksTheNetworkChanged) {
  // Runs once with OK and once with Cancel; both must keep library 3 and set gNetChanged to -1.
  gNetEditTab = 3;
  for (bool cancel : {false, true}) {
    gRadioSysIndex = 0;
    gNetChanged = 0;
    frmNet& f = Open();
    f.Combo6.SetListIndex(3);
    if (cancel) f.Command3.SetValue(true);
    else Ok(f);
    forms::DoEvents();
    EXPECT_EQ(gRadioSysIndex, 3) << cancel;
    EXPECT_EQ(gNetChanged, -1) << cancel;
  }
}

// The style page opens on the fixture's kDefaultLinkThresholds and link model 0. Unticking Check5
// disables Option6[1], and 60 is shown red. Only OK stores the page: the thresholds and model
// selector 2 are written and gNetChanged is set.
TEST_F(NetEditorTest, StylePageStoredByOk) {
  gNetEditTab = 4;
  frmNet& f = Open();
  EXPECT_EQ(f.Text18[2].Text(), "3");
  EXPECT_EQ(f.Text18[1].Text(), "-3");
  EXPECT_EQ(f.Check3[1].Value(), forms::vbChecked);
  EXPECT_EQ(f.Check4.Value(), forms::vbChecked);
  EXPECT_EQ(f.Check5.Value(), forms::vbChecked);
  EXPECT_TRUE(f.Option6[0].Value());
  f.Text18[2].SetText("zz");  // no number, box unticked: no enable bit left
  f.Check3[3].SetValue(forms::vbUnchecked);
  f.Text18[1].SetText("60");
  EXPECT_EQ(f.Text18[1].ForeColor(), forms::RGB(255, 0, 0));
  f.Check5.SetValue(forms::vbUnchecked);
  EXPECT_FALSE(f.Option6[1].Enabled());
  Ok(f);
  EXPECT_EQ(gLinkThresholds[1], 0x80 | 53);
  EXPECT_EQ(gLinkThresholds[0], 0x80 | 53);
  EXPECT_EQ(gLinkThresholds[2], 1);
  EXPECT_EQ(LinkModelSelector(), 2);
  EXPECT_EQ(gNetChanged, -1);
}

// The close box keeps the net edit already stored, leaves the style page unapplied (the model
// selector stays 0) and remembers page 4 for the next opening.
TEST_F(NetEditorTest, ClosingBoxKeepsEditsButNotTheStylePage) {
  frmNet& f = Open();
  f.Text2.SetText("200");
  f.Command4[4].SetValue(true);
  f.Check5.SetValue(forms::vbUnchecked);
  f.Unload(forms::vbFormControlMenu);
  forms::DoEvents();
  EXPECT_FLOAT_EQ(gNets(1).fmin, 200);
  EXPECT_EQ(LinkModelSelector(), 0);
  EXPECT_EQ(gNetEditTab, 4);
}

// Gives the member and system pages content to show; each page button is pressed before its
// picture is taken.
TEST_F(NetEditorTest, Screenshots) {
  gNetMember(1, 2) = 0x80;
  gSystemAntenna(1) = "yagi.ant";
  gNetEditUnit = 2;
  frmNet& f = Open();
  const char* names[5] = {"frmNet-0-Parameters", "frmNet-1-Topografie", "frmNet-2-Lid", "frmNet-3-Systemen",
                          "frmNet-4-Stijl"};
  for (int i = 0; i < 5; ++i) {
    f.Command4[i].SetValue(true);
    Shot(f, names[i]);
  }
}

}  // namespace

namespace {

// DefaultAntennaFiles lists the .ant files of gAntennaFolder with omni.ant first and skips other
// files; a folder that does not exist still yields omni.ant alone. The folder setting is put back
// at the end.
TEST_F(NetEditorTest, AntennaChoicesWithoutTheRadioLink) {
  const std::string saved = gAntennaFolder;
  std::filesystem::create_directories(dir + "ant");
  for (const char* name : {"yagi.ant", "omni.ant", "dipool.ant", "notes.txt"})
    std::ofstream(dir + "ant/" + name) << "x";
  gAntennaFolder = dir + "ant/";
  EXPECT_EQ(DefaultAntennaFiles(), (std::vector<std::string>{"omni.ant", "dipool.ant", "yagi.ant"}));
  gAntennaFolder = dir + "none/";
  EXPECT_EQ(DefaultAntennaFiles(), std::vector<std::string>{"omni.ant"});
  gAntennaFolder = saved;
}

}  // namespace
