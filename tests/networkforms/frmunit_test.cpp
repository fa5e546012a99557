// The station editor driven offscreen: opening on the current unit, the
// field edits with their stored bits, undo, lock, the colour dialog, the map
// cursor, "Wissen", "Opmaak toepassen", search, sort and move, export,
// closing (OK, Escape, close box) and a screenshot.
#include <QTimer>

#include <fstream>
#include <sstream>

#include "core/forms/dialogs.h"
#include "core/forms/frmDMS.h"
#include "core/mapcentre.h"
#include "terrain/grid.h"
#include "editor_fixture.h"
#include "network/forms/frmUnit.h"
#include "network/unitedit.h"
#include "network/queries.h"
#include "core/grids.h"
#include "core/postext.h"
#include "platform/strings.h"

namespace {

// Fixture over EditorTest that places units 1 to 6 one degree apart at latitude 52 before each
// test, so positions can be told apart.
class StationEditorTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // Unit u lies at longitude 4 + u; for example, unit 3 sits at 7.0, the value the cancelled
    // position entry below expects to find unchanged.
    for (int16_t u = 1; u <= 6; ++u) {
      gUnits(u).lon = 4.0f + u;
      gUnits(u).lat = 52.0f;
    }
  }
  // Each test reaches the editor through the default form instance rather than constructing its
  // own.
  frmUnit& Open() { return forms::Default<frmUnit>(); }
  // Sets the button's value and then runs pending events, so that whatever the click sets off has
  // finished before the test checks.
  static void Press(forms::CommandButton& b) {
    b.SetValue(true);
    forms::DoEvents();
  }
  // Selects exactly the given list entries (0-based).
  static void SelectOnly(frmUnit& f, std::initializer_list<int> entries) {
    // Clears every entry first, so selections left by earlier steps don't count; entry i stands
    // for unit i + 1.
    for (int i = 0; i < f.List1.ListCount(); ++i) f.List1.SetSelected(i, false);
    for (int i : entries) f.List1.SetSelected(i, true);
  }
};

TEST_F(StationEditorTest, OpensOnTheCurrentUnit) {
  // The list is 0-based, so current unit 3 should open at index 2.
  gCurUnit = 3;
  // The position code is held above the lowest bit (0x06 >> 1 = 3), and the editor shows code 3 as
  // Option1[2].
  gUnits(3).labelStyle = 0x06;  // position code 3: shown as "Links"
  // A locked unit (255) opens with the position and undo buttons and the height box disabled, but
  // Command6, which only shows the cursor, stays enabled.
  gUnits(3).locked = 255;
  frmUnit& f = Open();
  EXPECT_EQ(f.Caption(), "Stationseigenschappen");
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(f.List1.ListCount(), 6);
  EXPECT_EQ(f.List1.ListIndex(), 2);
  EXPECT_EQ(f.Text1.Text(), "Station    3");
  EXPECT_EQ(f.Frame2.Caption(), "Stijl - Station    3");
  EXPECT_TRUE(f.Option1[2].Value());
  EXPECT_EQ(gUnits(3).labelStyle, 0x06);  // unchanged until an option is clicked
  EXPECT_FALSE(f.Command7.Enabled());
  EXPECT_FALSE(f.Command4.Enabled());
  EXPECT_FALSE(f.Command5.Enabled());
  EXPECT_FALSE(f.Command11.Enabled());
  EXPECT_FALSE(f.Text2.Enabled());
  EXPECT_TRUE(f.Command6.Enabled());
  EXPECT_EQ(f.Command4.Caption(), "Voer LAT LON in, of " + gGridSystem);
  EXPECT_FALSE(f.Frame5.Visible());
  // Choosing an unlocked unit enables the position controls again.
  SelectOnly(f, {1});
  f.List1.SetListIndex(1);
  EXPECT_EQ(gCurUnit, 2);
  EXPECT_TRUE(f.Command4.Enabled());
  EXPECT_TRUE(f.Text2.Enabled());
}

TEST_F(StationEditorTest, FieldEditsAndUndo) {
  gCurUnit = 2;
  // Bit 0 is the enabled flag; unticking Check1 below must clear only that bit (0x03 to 0x02) and
  // leave the icon untouched.
  gUnits(2).flags = 0x03;  // enabled, icon high part 1
  frmUnit& f = Open();
  // The record and icon are captured before any edit, so the undo can be compared with them as a
  // whole.
  const UnitRecord before = gUnits(2);
  const int16_t iconBefore = GetUnitIcon(2);
  // The name is stored trimmed and padded to kUnitNameLen, the list entry follows, and the first
  // edit enables undo.
  f.Text1.SetText("  Toren  ");
  EXPECT_EQ(gUnits(2).name, FixedText("Toren", kUnitNameLen));
  EXPECT_EQ(f.List1.List(1), "Toren");
  EXPECT_TRUE(f.Command7.Enabled());
  // A height above the allowed range is stored as 9999 and the box turns red; text that is not a
  // number is stored as 0.
  f.Text2.SetText("12345");
  EXPECT_FLOAT_EQ(gUnits(2).elev, 9999);
  EXPECT_EQ(f.Text2.ForeColor(), forms::RGB(255, 0, 0));
  f.Text2.SetText("abc");
  EXPECT_FLOAT_EQ(gUnits(2).elev, 0);
  f.Check1.SetValue(forms::vbUnchecked);
  EXPECT_EQ(gUnits(2).flags, 0x02);
  EXPECT_EQ(GetUnitIcon(2), iconBefore);
  f.Check2.SetValue(forms::vbChecked);
  f.Check5.SetValue(forms::vbChecked);
  // Transparent, "no label" and the second position option together give the style byte 0x83.
  f.Option1[1].SetValue(true);
  EXPECT_EQ(gUnits(2).labelStyle, 0x83);
  // Locking stores 255 and disables Command5, which takes the map cursor's position.
  f.Check4.SetValue(forms::vbChecked);
  EXPECT_EQ(gUnits(2).locked, 255);
  EXPECT_FALSE(f.Command5.Enabled());
  // The scroll bar sets the icon number directly, and the last redraw request names unit 2.
  f.HScroll1.SetValue(12);
  EXPECT_EQ(GetUnitIcon(2), 12);
  EXPECT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back(), std::make_pair(int16_t{2}, int16_t{1}));
  // Undo puts the whole record back.
  Press(f.Command7);
  EXPECT_EQ(gUnits(2), before);
  EXPECT_EQ(GetUnitIcon(2), iconBefore);
  EXPECT_EQ(f.List1.List(1), "Station    2");
  EXPECT_FALSE(f.Command7.Enabled());
  // Small font is for all units and does not touch the undo.
  f.Check6.SetValue(forms::vbChecked);
  EXPECT_EQ(gUnitFontSize, 0);
  EXPECT_FALSE(f.Command7.Enabled());
}

// Letters the network files cannot hold (Cyrillic) are stored as "?": the
// editor names them above the name field while they stand in it.
TEST_F(StationEditorTest, NamesLettersThatCannotBeStored) {
  gCurUnit = 2;
  frmUnit& f = Open();
  EXPECT_EQ(f.Frame3.Caption(), "");
  // Each letter the files cannot hold is stored as one "?", so the six Cyrillic letters become six
  // "?" while the space and the 2 stay.
  f.Text1.SetText("Москва 2");
  EXPECT_EQ(f.Frame3.Caption(), "Kan niet bewaard worden (wordt ?): М о с к в а");
  EXPECT_EQ(str::Trim(gUnits(2).name), "?????? 2");
  Shot(f, "frmUnit-unstorable");
  f.Text1.SetText("Moskou 2");
  EXPECT_EQ(f.Frame3.Caption(), "");
  // Only the letters that cannot be stored are listed, separated by spaces: ó and d pass, Ł and ź
  // are named.
  f.Text1.SetText("Łódź");
  EXPECT_EQ(f.Frame3.Caption(), "Kan niet bewaard worden (wordt ?): Ł ź");
  // Another unit shows its stored name, which holds none.
  SelectOnly(f, {0});
  f.List1.SetListIndex(0);
  EXPECT_EQ(f.Frame3.Caption(), "");
}

TEST_F(StationEditorTest, UndoSnapshotIsTakenWhenAnotherUnitIsChosen) {
  gCurUnit = 1;
  frmUnit& f = Open();
  f.Text1.SetText("Een");
  // Choosing unit 2 takes its snapshot before "Twee" is typed.
  SelectOnly(f, {1});
  f.List1.SetListIndex(1);
  f.Text1.SetText("Twee");
  // Returning to unit 1 takes a fresh snapshot that already holds "Een", so undo starts disabled
  // again.
  SelectOnly(f, {0});
  f.List1.SetListIndex(0);
  EXPECT_FALSE(f.Command7.Enabled());
  Press(f.Command7);  // disabled in the window; the snapshot is "Een" anyway
  EXPECT_EQ(gUnits(1).name, FixedText("Een", kUnitNameLen));
  // After a new edit, undo goes back to "Een", the snapshot from the last choice, not to the name
  // the unit opened with, and unit 2 keeps "Twee".
  f.Text1.SetText("Anders");
  Press(f.Command7);
  EXPECT_EQ(gUnits(1).name, FixedText("Een", kUnitNameLen));
  EXPECT_EQ(gUnits(2).name, FixedText("Twee", kUnitNameLen));
}

TEST_F(StationEditorTest, ColoursAndMapCursor) {
  commondlg::DialogSeams dialogs;
  // Only colour requests get an answer (green); any other dialog kind gets none.
  dialogs.answer = [](const commondlg::Request& r) {
    std::optional<commondlg::Answer> a;
    if (r.kind == commondlg::Kind::Color) {
      a.emplace();
      a->color = 0x00FF00;
    }
    return a;
  };
  ksv::SeamGuard dialogGuard(commondlg::SetDialogSeams, dialogs);
  NetEditorSeams s = CurrentNetEditorSeams();
  std::vector<std::pair<float, float>> shown;
  // The cursor seam reports a fixed position, and showCursorAt records each place the editor asks
  // to show.
  s.cursorPosition = [] { return std::optional<std::pair<float, float>>({5.5f, 51.25f}); };
  s.showCursorAt = [&](float lon, float lat) { shown.push_back({lon, lat}); };
  ksv::SeamGuard<NetEditorSeams> guard(SetNetEditorSeams, s);
  gCurUnit = 4;
  frmUnit& f = Open();
  // Command9 sets the foreground colour, and the preview label takes it at once.
  Press(f.Command9);
  EXPECT_EQ(gUnits(4).foreColor, 0x00FF00);
  EXPECT_EQ(f.Label4.ForeColor(), 0x00FF00);
  Press(f.Command8);
  EXPECT_EQ(gUnits(4).backColor, 0x00FF00);
  // Command6 shows the cursor once, at the unit's own position.
  Press(f.Command6);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_FLOAT_EQ(shown[0].first, gUnits(4).lon);
  // Command5 copies the cursor's position into the unit, writes its locator into Label1 and
  // enables undo.
  Press(f.Command5);
  EXPECT_FLOAT_EQ(gUnits(4).lon, 5.5f);
  EXPECT_FLOAT_EQ(gUnits(4).lat, 51.25f);
  EXPECT_EQ(f.Label1.Caption(), FormatLocator(5.5f, 51.25f));
  EXPECT_TRUE(f.Command7.Enabled());
}

TEST_F(StationEditorTest, ResetTheSelectedUnits) {
  gCurUnit = 2;
  // Membership bytes for units 2 and 3 in network 1, plus a system value, show what the reset
  // clears and what it keeps.
  gNetMember(1, 2) = 0x81;
  gNetMember(1, 3) = 0x80;
  gNetSystem(1, 2) = 3;
  frmUnit& f = Open();
  // With two entries selected, Frame5 with "Wissen" (Command12) replaces the single-unit Frame1.
  SelectOnly(f, {1, 2});
  EXPECT_FALSE(f.Frame1.Visible());
  EXPECT_TRUE(f.Frame5.Visible());
  EXPECT_TRUE(f.Command12.Enabled());
  // Answering No changes nothing; the question lists the selected names, each followed by a tab.
  answer = vbNo;
  Press(f.Command12);
  EXPECT_EQ(gUnits(2).name, FixedText("Station    2", kUnitNameLen));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Wissen\r\nStation    2\tStation    3\t");
  // Answering Yes blanks the name to 20 spaces, zeroes the position and the membership of both
  // selected units, keeps the system value and leaves the unselected unit 4 alone.
  answer = vbYes;
  Press(f.Command12);
  EXPECT_EQ(gUnits(2).name, std::string(20, ' '));
  EXPECT_EQ(gUnits(3).lon, 0);
  EXPECT_EQ(gNetMember(1, 2), 0);
  EXPECT_EQ(gNetMember(1, 3), 0);
  EXPECT_EQ(gNetSystem(1, 2), 3);
  EXPECT_EQ(gUnits(4).name, FixedText("Station    4", kUnitNameLen));
  // Reloaded with the same unit current.
  EXPECT_EQ(gCurUnit, 2);
  EXPECT_EQ(f.List1.ListIndex(), 1);
  EXPECT_TRUE(f.Frame1.Visible());
}

TEST_F(StationEditorTest, ApplyStyleToAllOrTheSelection) {
  gCurUnit = 6;  // the last unit of the table
  gUnits(6).labelStyle = 0x84;
  gUnits(6).foreColor = 0x123456;
  frmUnit& f = Open();
  // Without any selection, the whole table is asked about; No leaves unit 1's style at 0.
  answer = vbNo;
  Press(f.Command16);
  EXPECT_EQ(gUnits(1).labelStyle, 0);
  EXPECT_EQ(messages.back(), "Toepassen Station    6 opmaak aan alle stations");
  answer = vbYes;
  Press(f.Command16);
  for (int16_t u = 1; u <= 5; ++u) EXPECT_EQ(gUnits(u).labelStyle, 0x84) << u;
  // The styles are reset so the next press shows which units the selection reaches.
  for (int16_t u = 1; u <= 5; ++u) gUnits(u).labelStyle = 0;
  gUnits(6).labelStyle = 0x02;
  // Entries 5, 0 and 2 are units 6, 1 and 3.
  SelectOnly(f, {5, 0, 2});  // the unit chosen last stays current
  ASSERT_EQ(gCurUnit, 6);
  // With a selection, the style goes only to the selected units 1 and 3; unselected unit 2 keeps
  // 0.
  Press(f.Command16);
  EXPECT_EQ(gUnits(1).labelStyle, 0x02);
  EXPECT_EQ(gUnits(3).labelStyle, 0x02);
  EXPECT_EQ(gUnits(2).labelStyle, 0);
}

TEST_F(StationEditorTest, SearchSelectsMatches) {
  gUnits(2).name = FixedText("Zendmast", kUnitNameLen);
  gUnits(5).name = FixedText("zender", kUnitNameLen);
  frmUnit& f = Open();
  // The key code is counted from F1, so F1 + 2 is F3, which opens the search frame.
  int key = forms::vbKeyF1 + 2;  // F3
  f.PreviewKeyDown(key, 0, true);
  EXPECT_TRUE(f.Frame5.Visible());
  EXPECT_FALSE(f.Frame1.Visible());
  // "ZEND" matches "Zendmast" and "zender" regardless of case: entries 1 and 4.
  f.Text3.SetText("ZEND");
  Press(f.Command1);
  EXPECT_EQ(f.List1.SelCount(), 2);
  EXPECT_TRUE(f.List1.Selected(1));
  EXPECT_TRUE(f.List1.Selected(4));
  // An empty search selects all six entries.
  f.Text3.SetText("");
  Press(f.Command1);
  EXPECT_EQ(f.List1.SelCount(), 6);
  EXPECT_TRUE(f.Frame5.Visible());
}

TEST_F(StationEditorTest, SortAndMoveReload) {
  gUnits(1).name = FixedText("Charlie", kUnitNameLen);
  gUnits(2).name = FixedText("Alpha", kUnitNameLen);
  gCurUnit = 1;
  frmUnit& f = Open();
  // Sorting by name puts Alpha first, and the current unit follows Charlie to its new slot, with
  // the list index kept at unit - 1.
  Press(f.Command15);
  EXPECT_EQ(f.List1.List(0), "Alpha");
  EXPECT_EQ(gUnits(gCurUnit).name, FixedText("Charlie", kUnitNameLen));
  EXPECT_EQ(f.List1.ListIndex(), gCurUnit - 1);
  const int16_t at = gCurUnit;
  // Up moves the current unit one slot lower, and down brings it back.
  Press(f.Command18);  // up
  EXPECT_EQ(gCurUnit, at - 1);
  EXPECT_EQ(f.List1.List(gCurUnit - 1), "Charlie");
  Press(f.Command17);  // down
  EXPECT_EQ(gCurUnit, at);
}

TEST_F(StationEditorTest, ExportWritesTheSelectedUnits) {
  const std::string path = dir + "export.txt";
  {
    commondlg::DialogSeams dialogs;
    dialogs.answer = [&](const commondlg::Request& r) {
      std::optional<commondlg::Answer> a;
      if (r.kind == commondlg::Kind::Save) {
        a.emplace();
        a->path = path;
      }
      return a;
    };
    ksv::SeamGuard dialogGuard(commondlg::SetDialogSeams, dialogs);
    frmUnit& f = Open();
    SelectOnly(f, {1, 3});
    Press(f.Command14);
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  // Entries 1 and 3 export units 2 and 4 only; the written path is remembered under "UnitFile".
  EXPECT_NE(s.str().find("Station    2"), std::string::npos);
  EXPECT_NE(s.str().find("Station    4"), std::string::npos);
  EXPECT_EQ(s.str().find("Station    1"), std::string::npos);
  EXPECT_EQ(GetSettingValue("UnitFile", "-"), path);
}

// An export that is refused or fails is said in a message box: a list of
// another form, and a target that cannot be written (its folder is missing).
// One that is written says nothing.
TEST_F(StationEditorTest, ExportSaysWhenItIsRefusedOrFails) {
  {
    // A file opening with the label-list header makes the export refuse that target.
    std::ofstream other(dir + "labels.txt", std::ios::binary);
    other << "Kestavo Labels\r\n";
  }
  const struct {
    std::string path;
    std::vector<std::string> said;
  } cases[] = {
      {dir + "ok.txt", {}},
      {dir + "labels.txt", {"Ongeldig stationsbestand"}},
      {dir + "absent/x.txt", {"Exporteren mislukt: " + dir + "absent/x.txt (map bestaat niet)"}},
      {dir + "absent/x.kml", {"Exporteren mislukt: " + dir + "absent/x.kml (map bestaat niet)"}},
  };
  // Each case clears the messages and exports unit 2 to its path; both a text and a KML target in
  // a missing folder report failure.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    messages.clear();
    commondlg::DialogSeams dialogs;
    dialogs.answer = [&](const commondlg::Request& r) {
      std::optional<commondlg::Answer> a;
      if (r.kind == commondlg::Kind::Save) {
        a.emplace();
        a->path = c.path;
      }
      return a;
    };
    ksv::SeamGuard dialogGuard(commondlg::SetDialogSeams, dialogs);
    frmUnit& f = Open();
    SelectOnly(f, {1});
    Press(f.Command14);
    EXPECT_EQ(messages, c.said);
  }
}

TEST_F(StationEditorTest, ClosingRedrawsAndOnlyOkStoresTheMemberChoice) {
  struct Case {
    const char* how;
    int showIfMember;
  };
  // Only OK stores the ticked member choice (1); Escape and the close box leave 0.
  for (const Case& c : {Case{"ok", 1}, Case{"escape", 0}, Case{"closebox", 0}}) {
    SCOPED_TRACE(c.how);
    // The stored choice and the redraw log are reset on each pass, so every way of closing is
    // checked from the same start.
    gUnitShowIfMember = 0;
    drawn.clear();
    frmUnit& f = Open();
    f.Check3.SetValue(forms::vbChecked);
    const std::string how = c.how;
    if (how == "ok") {
      Press(f.Command2);
    } else if (how == "escape") {
      int key = forms::vbKeyEscape;
      f.PreviewKeyDown(key, 0, true);
    } else {
      // Unloading with vbFormControlMenu stands for the close box.
      f.Unload(forms::vbFormControlMenu);
    }
    forms::DoEvents();
    EXPECT_EQ(gUnitShowIfMember, c.showIfMember);
    // Every way of closing ends by asking for a redraw, and the last entry in the log is (0, 1).
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back(), std::make_pair(int16_t{0}, int16_t{1}));
  }
}

TEST_F(StationEditorTest, Screenshot) {
  gCurUnit = 2;
  gUnits(2).foreColor = forms::RGB(255, 255, 0);
  gUnits(2).backColor = forms::RGB(0, 0, 128);
  frmUnit& f = Open();
  Shot(f, "frmUnit");
  SelectOnly(f, {1, 2});
  Shot(f, "frmUnit-several");
}

}  // namespace

namespace {

TEST_F(StationEditorTest, PositionEntryMovesTheUnit) {
  MapCentreSeams access;
  // The map-centre seam reads and writes gMapEdit, so the test can see where the editor centres.
  access.get = [](float& lon, float& lat) {
    lon = gMapEdit.lon;
    lat = gMapEdit.lat;
  };
  access.set = [](float lon, float lat) {
    gMapEdit.lon = lon;
    gMapEdit.lat = lat;
  };
  ksv::SeamGuard centreGuard(SetMapCentreSeams, access);
  gCurUnit = 3;
  frmUnit& f = Open();
  // Opening centres the map on the current unit.
  EXPECT_FLOAT_EQ(gMapEdit.lon, gUnits(3).lon);
  auto enter = [](bool ok) {
    // The timer fires only once the event loop runs, which is while the position dialog opened by
    // Command4 is up; if that dialog is not open, it does nothing.
    QTimer::singleShot(0, [ok] {
      auto* d = static_cast<frmDMS*>(forms::FindForm("frmDMS"));
      if (!d) return;
      d->Text3[0].SetText("4.9");
      d->Text3[1].SetText("52.37");
      (ok ? d->Command3 : d->Command4).Click();
    });
  };
  // Cancelling keeps unit 3 at 7.0 (4 + 3) and leaves undo disabled.
  enter(false);  // Annuleren
  Press(f.Command4);
  EXPECT_FLOAT_EQ(gUnits(3).lon, 7.0f);
  EXPECT_FALSE(f.Command7.Enabled());
  enter(true);
  Press(f.Command4);
  EXPECT_FLOAT_EQ(gUnits(3).lon, 4.9f);
  EXPECT_FLOAT_EQ(gUnits(3).lat, 52.37f);
  // After the entry, gBusy is back at 0, and the change has enabled undo.
  EXPECT_EQ(gBusy, 0);
  EXPECT_TRUE(f.Command7.Enabled());
}

TEST_F(StationEditorTest, CtrlPPastesUnlessLocked) {
  // The clipboard line holds latitude, longitude and height, separated by tabs.
  std::string clip = "51.5\t3.25\t12\r\n";
  NetworkSeams clipboard = CurrentNetworkSeams();
  clipboard.getClipboardText = [&] { return clip; };
  clipboard.setClipboardText = [&](const std::string& t) { clip = t; };
  ksv::SeamGuard clipboardGuard(SetNetworkSeams, clipboard);
  gCurUnit = 2;
  frmUnit& f = Open();
  // 16 is the control code for Ctrl+P, since P is the 16th letter; 15 below is Ctrl+O.
  int key = 16;  // Ctrl+P
  f.PreviewKeyPress(key, true);
  EXPECT_FLOAT_EQ(gUnits(2).lat, 51.5f);
  EXPECT_FLOAT_EQ(gUnits(2).lon, 3.25f);
  EXPECT_FLOAT_EQ(gUnits(2).elev, 12);
  EXPECT_EQ(f.Text2.Text(), "12");
  EXPECT_TRUE(f.Command7.Enabled());
  // Once the unit is locked, a paste is ignored, so the latitude stays at 51.5.
  f.Check4.SetValue(forms::vbChecked);
  clip = "50\t2\t0\r\n";
  key = 16;
  f.PreviewKeyPress(key, true);
  EXPECT_FLOAT_EQ(gUnits(2).lat, 51.5f);
  // Ctrl+O copies the shown position.
  key = 15;
  f.PreviewKeyPress(key, true);
  EXPECT_NE(clip.find("51.5"), std::string::npos);
}

}  // namespace
