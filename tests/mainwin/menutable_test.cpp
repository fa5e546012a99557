#include "mainwin/menutable.h"
#include "mainwin/toolbar.h"

#include <gtest/gtest.h>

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
