#include "mainwin/menutable.h"
#include "mainwin/toolbar.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>

using namespace mainwin;

TEST(MenuTable, TopLevelMenusInOrder) {
  std::vector<std::string> tops;
  for (const MenuDef& d : MainMenuTable())
    if (d.level == MenuLevel::Top) tops.push_back(std::string(d.caption));
  const std::vector<std::string> want = {"&Bestand", "&Exit", "&Zicht", "&Tools",
                                         "&Opties", "&Venster", "&Help", "&Stop"};
  EXPECT_EQ(tops, want);
}

TEST(MenuTable, CaptionsShortcutsAndButtons) {
  struct Case { const char* name; int index; const char* caption; const char* key; int button; };
  const Case cases[] = {
      {"mnuFileOpenNet", -1, "&Open netwerken", "Ctrl+O", 1},
      {"mnuFileMap", -1, "Eigenschappen kaart", "F8", 8},
      {"mnuEditPasteNew", -1, "plakkenken als &Nieuwe afbeelding", "Ctrl+V", 18},
      {"mnuEditCopy", -1, "&Kopiëren", "Ctrl+C", 16},
      {"mnuCorners", -1, "Hoekcoördinaten", "", 30},
      {"mnuFixmap", -1, "kaart aanpassen aan afbeelding/selektie", "F9", 31},
      {"mnuObjects", 5, "&Alle", "", 22},
      {"mnuCov", 0, "&Enkel polair", "F3", 43},
      {"mnuCov", 6, "&Route", "F6", 48},
      {"mnuVisualCoverage", -1, "&Visueel bereik", "F11", 49},
      {"mnuHorizon", -1, "Visuele &Horizon", "F12", 50},
      {"mnuMetric", -1, "Metrische conversie", "Ctrl+M", 58},
      {"mnuData", -1, "&Hoogtegegevens", "", 62},
      {"mnuHelpCheck", -1, "Controleer voor web&Update", "", -1},
      {"mnuStop", -1, "&Stop", "", 63},
  };
  for (const Case& c : cases) {
    const MenuDef* d = FindMenu(c.name, c.index);
    ASSERT_NE(d, nullptr) << c.name;
    EXPECT_EQ(d->caption, c.caption) << c.name;
    EXPECT_EQ(d->shortcut, c.key) << c.name;
    EXPECT_EQ(d->button, c.button) << c.name;
  }
}

// The whole tree, in menu order, with every caption exactly as designed
// (odd ones included), its shortcut key and its toolbar button. The recent
// files' captions come from the recent-file list (nullptr: not compared).
TEST(MenuTable, WholeTreeInOrder) {
  struct Row { const char* name; int index; const char* caption; const char* key; int button; };
  const Row rows[] = {
      {"menu", 1, "&Bestand", "", -1},
      {"mnuFileNewNet", -1, "&Nieuwe netwerken", "", 0},
      {"mnuFileOpenNet", -1, "&Open netwerken", "Ctrl+O", 1},
      {"mnuFileSaveAll", -1, "&Netwerken opslaan", "Ctrl+S", 2},
      {"mnuFileSaveNet", -1, "Netwerken opslaan als...", "", 3},
      {"mnuFileNet", -1, "&Eigenschappen netwerken", "Ctrl+N", 4},
      {"mnuFileUnit", -1, "&Eigenschappen stations", "Ctrl+U", 5},
      {"mnuFileBar1", -1, "-", "", -1},
      {"mnuFileOpenMap", -1, "Open kaart", "", 6},
      {"mnuFileSaveMap", -1, "Kaart opslaan als...", "", 7},
      {"mnuFileMap", -1, "Eigenschappen kaart", "F8", 8},
      {"mnuFileMapPrev", -1, "Vorige kaart", "", 9},
      {"mnuFileMapNext", -1, "Volgende kaart", "", 10},
      {"mnuFileBar2", -1, "-", "", -1},
      {"mnuFileNewPic", -1, "Nieuwe afbeelding", "", 11},
      {"mnuFileOpenPic", -1, "Open afbeelding", "", 12},
      {"mnuFileSavePic", -1, "Afbeelding opslaan als...", "", 13},
      {"mnuFilePic", -1, "Eigenschappen afbeelding", "Ctrl+I", 14},
      {"mnuFileBar3", -1, "-", "", -1},
      {"mnuFilePrint", -1, "&Afdrukken", "Ctrl+P", 15},
      {"mnuFileBar5", -1, "-", "", -1},
      {"mnuFileMRU", 0, nullptr, "", -1},
      {"mnuFileMRU", 1, nullptr, "", -1},
      {"mnuFileMRU", 2, nullptr, "", -1},
      {"mnuFileMRU", 3, nullptr, "", -1},
      {"mnuFileMRU", 4, nullptr, "", -1},
      {"mnuFileMRU", 5, nullptr, "", -1},
      {"mnuFileMRU", 6, nullptr, "", -1},
      {"mnuFileMRU", 7, nullptr, "", -1},
      {"mnuFileBar6", -1, "-", "", -1},
      {"mnuFileExit", -1, "&Exit", "", -1},
      {"menu", 2, "&Exit", "", -1},
      {"mnuEditCopy", -1, "&Kopiëren", "Ctrl+C", 16},
      {"mnuEditPaste", -1, "&plakken", "", 17},
      {"mnuEditPasteNew", -1, "plakkenken als &Nieuwe afbeelding", "Ctrl+V", 18},
      {"mnuEditBar1", -1, "-", "", -1},
      {"mnuEditMerge", -1, "&Afbeeldingen samenvoegen...", "F7", 19},
      {"mnuEditBar3", -1, "-", "", -1},
      {"mnuGRll", -1, "Teken &raster...", "", 20},
      {"mnuCircle", -1, "Teken ringen...", "", 21},
      {"mnuObj", -1, "Teken &objecten", "", -1},
      {"mnuObjects", 1, "&Polygonen", "", -1},
      {"mnuObjects", 2, "&Lijnen", "", -1},
      {"mnuObjects", 3, "&Tekst Labels", "", -1},
      {"mnuObjects", 4, "&Stedenetiketten", "", -1},
      {"mnuObjects", 5, "&Alle", "", 22},
      {"mnuEditbar40", -1, "-", "", -1},
      {"mnuImpTxt", -1, "&Importeren uit tekstbestand", "", -1},
      {"mnuEditbar5", -1, "-", "", -1},
      {"mnuFitpic", -1, "Aanpassen aan een venster", "", -1},
      {"mnuRot", -1, "Draaien/Uitrekken", "", 23},
      {"mnuFlood", -1, "Overstroming", "", 24},
      {"mnuStrat", -1, "Gelaagdheid (Stratificatie)", "", 25},
      {"mnuContour", -1, "Hoogtelijn", "", 26},
      {"mnuGrey", -1, "Grijswaarden forceren", "", 27},
      {"mnuShadow", -1, "Schaduw", "", 28},
      {"mnuEditbar6", -1, "-", "", -1},
      {"mnuLegend", -1, "Legenda opnieuw tekenen", "", -1},
      {"mnuPicScale", -1, "Afstandenschaal", "", 29},
      {"mnuCorners", -1, "Hoekcoördinaten", "", 30},
      {"mnuEditbar7", -1, "-", "", -1},
      {"mnuFixmap", -1, "kaart aanpassen aan afbeelding/selektie", "F9", 31},
      {"mnuFitMapUnits", -1, "Kaart aan passen aan stations", "", 32},
      {"mnuOrtho", -1, "Ortho aanpassing", "", -1},
      {"mnuProject", -1, "Projektie", "", -1},
      {"menu", 3, "&Zicht", "", -1},
      {"mnuViewGrid", -1, "Hoogte &raster", "", 33},
      {"mnuViewWorld", -1, "&Wereldkaart", "Ctrl+W", 34},
      {"mnuSwapWmap", -1, "Wissel wereldkaart", "", -1},
      {"mnuViewBar0", -1, "-", "", -1},
      {"mnuPeak", -1, "&Vind hoogste Hoogte", "Ctrl+F", 35},
      {"mnuLow", -1, "&Vind laagste Hoogte", "", 36},
      {"mnuViewBar1", -1, "-", "", -1},
      {"mnuViewShowNet", -1, "&Toon netwerken", "", -1},
      {"mnuShowNet", 0, "Alle", "", 37},
      {"mnuShowNet", 1, "Stations", "", 38},
      {"mnuShowNet", 2, "Lijnen", "", -1},
      {"mnuViewHideNet", -1, "&Verberg netwerken", "", 39},
      {"mnuViewAutoRedraw", -1, "&Netwerken autoHertekenen", "", -1},
      {"mnuViewBar2", -1, "-", "", -1},
      {"mnuViewFlight", -1, "Vlucht", "", 40},
      {"mnuViewBar3", -1, "-", "", -1},
      {"mnuViewToolbar", -1, "Toolbar", "", -1},
      {"mnuViewStatusBar", -1, "Status regel", "", -1},
      {"mnuMouseCoor", -1, "Muis coördinaten", "", -1},
      {"mnuViewBar4", -1, "-", "", -1},
      {"mnuViewFull", -1, "Volledig scherm", "", 41},
      {"menu", 4, "&Tools", "", -1},
      {"mnuRadioLink", -1, "Radio &Verbinding", "F2", 42},
      {"mnuRadioCoverage", -1, "&Radiodekking", "", -1},
      {"mnuCov", 0, "&Enkel polair", "F3", 43},
      {"mnuCov", 1, "&Gecombineerd Cartesiaans", "F4", 44},
      {"mnuCov", 2, "&Interferentie", "", 45},
      {"mnuCov", 3, "&Fresnel", "", 46},
      {"mnuCov", 4, "-", "", -1},
      {"mnuCov", 5, "&Vind beste locaties", "F5", 47},
      {"mnuCov", 6, "&Route", "F6", 48},
      {"mnuVisualCoverage", -1, "&Visueel bereik", "F11", 49},
      {"mnuHorizon", -1, "Visuele &Horizon", "F12", 50},
      {"mnuFox", -1, "ARDF", "", 51},
      {"mnuHaat", -1, "HAAT", "", 52},
      {"mnuToolBar0", -1, "-", "", -1},
      {"mnuManager", -1, "Netwerkbeheer", "", 53},
      {"mnuObject", -1, "Object editor", "", 54},
      {"mnuAntenna", -1, "Bekijken Antennediagram", "", 55},
      {"mnuReport", -1, "Netwerkbericht", "", 56},
      {"mnuKSpath", -1, "KSpath", "", -1},
      {"mnuMonitor", -1, "Multicast monitor", "", 57},
      {"mnuToolBar1", -1, "-", "", -1},
      {"mnuMetric", -1, "Metrische conversie", "Ctrl+M", 58},
      {"menu", 5, "&Opties", "", -1},
      {"mnuGPS", -1, "&GPS", "", 59},
      {"mnuAPRS", -1, "&APRS", "", 60},
      {"mnuPreferences", -1, "&Internet", "", 61},
      {"mnuData", -1, "&Hoogtegegevens", "", 62},
      {"mnuSunit", -1, "&S-Eenheid", "", -1},
      {"mnuTool", -1, "&Werktuigenlijn", "", -1},
      {"mnuCoor", -1, "&Coördinaten", "", -1},
      {"mnuLang", -1, "&Language", "", -1},
      {"mnuLanguage", 1, "eng", "", -1},
      {"menu", 6, "&Venster", "", -1},
      {"mnuWindowCascade", -1, "&Cascade", "", -1},
      {"mnuWindowTileHorizontal", -1, "Schikken &horizontaal", "", -1},
      {"mnuWindowTileVertical", -1, "Schikken &vertikaal", "", -1},
      {"mnuWindowArrangeIcons", -1, "&Iconen ordenen", "", -1},
      {"menu", 7, "&Help", "", -1},
      {"mnuHelpContents", -1, "&Inhoud", "", -1},
      {"mnuHelpSearch", -1, "&Zoek", "", -1},
      {"mnuHelpBar1", -1, "-", "", -1},
      {"mnuHelpCheck", -1, "Controleer voor web&Update", "", -1},
      {"mnuDonate", -1, "** Donate **", "", -1},
      {"mnuHelpBar2", -1, "-", "", -1},
      {"mnuHelpAbout", -1, "&Over", "", -1},
      {"mnuStop", -1, "&Stop", "", 63},
  };
  const auto& t = MainMenuTable();
  ASSERT_EQ(t.size(), std::size(rows));
  for (size_t i = 0; i < t.size(); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(CommandKey(r.name, r.index));
    EXPECT_EQ(t[i].name, r.name);
    EXPECT_EQ(t[i].index, r.index);
    if (r.caption) {
      EXPECT_EQ(t[i].caption, r.caption);
    }
    EXPECT_EQ(t[i].shortcut, r.key);
    EXPECT_EQ(t[i].button, r.button);
  }
}

TEST(MenuTable, DesignStates) {
  EXPECT_FALSE(FindMenu("mnuFileMapPrev")->enabled);
  EXPECT_FALSE(FindMenu("mnuFileMapNext")->enabled);
  EXPECT_FALSE(FindMenu("mnuSwapWmap")->enabled);
  EXPECT_FALSE(FindMenu("mnuStop")->enabled);
  EXPECT_FALSE(FindMenu("mnuLang")->visible);
  for (int i : {0, 1, 2, 7}) EXPECT_FALSE(FindMenu("mnuFileMRU", i)->visible) << i;
  for (int i : {3, 4, 5, 6}) EXPECT_TRUE(FindMenu("mnuFileMRU", i)->visible) << i;
  for (const char* n : {"mnuViewGrid", "mnuViewAutoRedraw", "mnuViewToolbar", "mnuViewStatusBar",
                        "mnuMouseCoor"})
    EXPECT_TRUE(FindMenu(n)->checkable) << n;
}

TEST(MenuTable, ShortcutsAreUnique) {
  std::set<std::string> seen;
  for (const MenuDef& d : MainMenuTable()) {
    if (d.shortcut.empty()) continue;
    EXPECT_TRUE(seen.insert(std::string(d.shortcut)).second) << d.shortcut;
  }
}

TEST(MenuTable, EveryToolbarButtonNamesAMenuItemThatPointsBack) {
  const auto& buttons = ToolbarButtons();
  for (int k = 0; k < kButtonCount; ++k) {
    const MenuDef* d = FindMenu(buttons[k].command, buttons[k].commandIndex);
    ASSERT_NE(d, nullptr) << k;
    EXPECT_EQ(d->button, k) << buttons[k].command;
  }
}

TEST(MenuTable, SubMenusOpenTheirLevel) {
  const auto& t = MainMenuTable();
  std::set<std::string> subs;
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i].level == MenuLevel::Item && OpensSubMenu(i)) subs.insert(std::string(t[i].name));
  EXPECT_EQ(subs, (std::set<std::string>{"mnuObj", "mnuViewShowNet", "mnuRadioCoverage", "mnuLang"}));
}

TEST(MenuTable, CommandKeys) {
  EXPECT_EQ(CommandKey("mnuCov", 3), "mnuCov(3)");
  EXPECT_EQ(CommandKey("mnuFileExit", -1), "mnuFileExit");
}
