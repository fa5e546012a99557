/*
 * Checks the main menu table from MainMenuTable against the structural rules it must keep. These
 * are unique command keys, consistent control arrays, nesting that deepens one level at a time,
 * and separators and submenu openers that carry no action. Shortcuts must come from a fixed set
 * and be unique, and every caption must translate. Menu items and toolbar buttons must link one to
 * one, and top-level access letters must be distinct. Each test walks the whole table, so the
 * rules hold whatever items it lists.
 */
#include "mainwin/menutable.h"
#include "mainwin/toolbar.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "core/text.h"

using namespace mainwin;

// The menu table is data; these tests hold it to the rules the window and
// the toolbar rely on, whatever the items are.

TEST(MenuTable, CommandKeysAreUnique) {
  std::set<std::string> seen;
  // insert().second is false for a key already seen, so a duplicate fails and the message names
  // it.
  for (const MenuDef& d : MainMenuTable()) EXPECT_TRUE(seen.insert(CommandKey(d)).second) << CommandKey(d);
}

TEST(MenuTable, ControlArraysAreUsedConsistently) {
  // A name is either one control (index -1) or a control array (index >= 0).
  std::map<std::string, bool> isArray;
  for (const MenuDef& d : MainMenuTable()) {
    // emplace keeps the first entry for a name, so a later row under that name with a different
    // array status fails the comparison below.
    const auto [it, added] = isArray.emplace(std::string(d.name), d.index >= 0);
    EXPECT_EQ(it->second, d.index >= 0) << CommandKey(d);
    EXPECT_GE(d.index, -1) << d.name;
  }
}

TEST(MenuTable, LevelsNestOneAtATime) {
  const auto& t = MainMenuTable();
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.front().level, MenuLevel::Top);
  // A row may be at most one level deeper than the row before it, but any number of levels
  // shallower.
  for (size_t i = 1; i < t.size(); ++i)
    EXPECT_LE(static_cast<int>(t[i].level), static_cast<int>(t[i - 1].level) + 1) << CommandKey(t[i]);
}

TEST(MenuTable, SubMenuOpenersAndSeparatorsRunNothing) {
  const auto& t = MainMenuTable();
  for (size_t i = 0; i < t.size(); ++i) {
    const MenuDef& d = t[i];
    SCOPED_TRACE(CommandKey(d));
    if (IsSeparator(d)) {
      EXPECT_NE(d.level, MenuLevel::Top);
      EXPECT_FALSE(OpensSubMenu(i));
    }
    if (IsSeparator(d) || OpensSubMenu(i)) {
      EXPECT_TRUE(d.shortcut.empty());
      EXPECT_EQ(d.button, -1);
      EXPECT_FALSE(d.checkable);
    }
  }
}

TEST(MenuTable, ShortcutsAreWellFormed) {
  std::set<std::string> keys;
  // The allowed set is exactly Ctrl+A to Ctrl+Z and F1 to F12; for example, "Ctrl+Shift+S" or
  // "F13" fails.
  for (char c = 'A'; c <= 'Z'; ++c) keys.insert(std::string("Ctrl+") + c);
  for (int f = 1; f <= 12; ++f) keys.insert("F" + std::to_string(f));
  for (const MenuDef& d : MainMenuTable()) {
    if (!d.shortcut.empty()) {
      EXPECT_EQ(keys.count(std::string(d.shortcut)), 1u) << CommandKey(d) << " " << d.shortcut;
    }
  }
}

TEST(MenuTable, CaptionsResolveInTheTextLayer) {
  for (const MenuDef& d : MainMenuTable()) {
    EXPECT_FALSE(d.caption.empty()) << CommandKey(d);
    EXPECT_FALSE(Translate(d.caption).empty()) << CommandKey(d);
    EXPECT_FALSE(TranslateDesignerText(d.caption).empty()) << CommandKey(d);
  }
}

TEST(MenuTable, EveryButtonHasExactlyOneMenuItem) {
  std::map<int, int> items;
  for (const MenuDef& d : MainMenuTable()) {
    // A negative button number means the row has no toolbar button.
    if (d.button < 0) continue;
    EXPECT_LT(d.button, kButtonCount) << CommandKey(d);
    ++items[d.button];
    // EXPECT_LT does not stop the test, so this guard keeps an out-of-range number from indexing
    // past ToolbarButtons.
    if (d.button < kButtonCount) {
      const ButtonDef& b = ToolbarButtons()[static_cast<size_t>(d.button)];
      EXPECT_EQ(CommandKey(b.command, b.commandIndex), CommandKey(d));
    }
  }
  // operator[] yields 0 for a button that no row names, so a missing button shows as 0 and a
  // shared one as 2 or more.
  for (int k = 0; k < kButtonCount; ++k) EXPECT_EQ(items[k], 1) << k;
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
    // This is the reverse direction: each button's command must find a row, and that row must name
    // the same button.
    const MenuDef* d = FindMenu(buttons[k].command, buttons[k].commandIndex);
    ASSERT_NE(d, nullptr) << k;
    EXPECT_EQ(d->button, k) << buttons[k].command;
  }
}

TEST(MenuTable, CommandKeys) {
  // An index of -1 gives the bare name; any other index is appended in parentheses.
  EXPECT_EQ(CommandKey("mnuCov", 3), "mnuCov(3)");
  EXPECT_EQ(CommandKey("mnuFileExit", -1), "mnuFileExit");
}

TEST(MenuTable, TopLevelCaptionsDifferFromTheExitItem) {
  // The Edit menu once carried the exit item's caption "&Exit".
  std::string exitCaption;
  std::set<std::string> tops;
  for (const MenuDef& d : MainMenuTable()) {
    if (d.name == std::string_view("mnuFileExit")) exitCaption = std::string(d.caption);
    if (d.level == MenuLevel::Top) {
      EXPECT_TRUE(tops.insert(std::string(d.caption)).second) << d.caption;
    }
  }
  EXPECT_EQ(tops.count(exitCaption), 0u);
  EXPECT_EQ(tops.count("B&ewerken"), 1u);
}

// Alt and a letter opens one top-level menu: no two share their letter (the
// picture windows have no menus of their own, so these are all the menus the
// bar shows). "Bewerken" once shared B with "Bestand".
TEST(MenuTable, TopLevelMenusHaveLettersOfTheirOwn) {
  std::map<char, std::string> letters;
  for (const MenuDef& d : MainMenuTable()) {
    if (d.level != MenuLevel::Top) continue;
    const std::string caption(d.caption);
    const size_t amp = caption.find('&');
    // The letter after the first '&' is the access letter; a caption with no '&', or one ending in
    // '&', stops the test.
    ASSERT_TRUE(amp != std::string::npos && amp + 1 < caption.size()) << caption;
    // Lower-casing makes "&B" and "&b" count as the same letter, and the unsigned char cast keeps
    // tolower defined for bytes above 127.
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(caption[amp + 1])));
    const auto [at, fresh] = letters.emplace(letter, caption);
    EXPECT_TRUE(fresh) << caption << " shares its letter with " << at->second;
  }
  EXPECT_EQ(letters['b'], "&Bestand");
}
