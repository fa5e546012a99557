// The menu tree of the main window as data: every item with its control name,
// control-array index, level, caption (with "&" before the access key),
// shortcut key, toolbar button and design state. The window builds its menu
// bar from this table in table order, and the toolbar runs the same handlers.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace mainwin {

enum class MenuLevel : int { Top = 0, Item = 1, Sub = 2 };

struct MenuDef {
  std::string_view name;      // control name, e.g. "mnuFileOpenNet"
  int index;                  // control-array index, -1 when not an array
  MenuLevel level;            // top-level menu, drop-down item, sub-menu item
  std::string_view caption;   // design caption; "-" is a separator
  std::string_view shortcut;  // "Ctrl+O", "F8", or empty
  int button;                 // toolbar button running the same handler, -1 none
  bool enabled;               // design state
  bool visible;
  bool checkable;             // carries a check mark
};

// The whole tree in menu order.
const std::vector<MenuDef>& MainMenuTable();

// "mnuCov(3)" for array items, "mnuFileExit" otherwise: the key under which a
// handler is routed.
std::string CommandKey(std::string_view name, int index);
std::string CommandKey(const MenuDef& d);

// The entry with that name and index, or nullptr.
const MenuDef* FindMenu(std::string_view name, int index = -1);

// True for the separator items.
inline bool IsSeparator(const MenuDef& d) { return d.caption == "-"; }

// True when the entry opens a level below it (the next entry is deeper).
bool OpensSubMenu(size_t tableIndex);

}  // namespace mainwin
