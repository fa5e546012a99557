// The routing table of the main window's commands: menu item key (see
// CommandKey) -> handler. The main window routes its own commands; later
// subsystems register theirs here (before or after the window exists), which
// also enables the menu item and its toolbar button. A command without a
// handler stays visibly disabled.
#pragma once
#include <functional>
#include <map>
#include <string>

namespace mainwin {

using CommandHandler = std::function<void()>;

// Registers (or replaces) the handler of a command; an empty handler removes it.
void RegisterCommand(const std::string& key, CommandHandler handler);
// The handler, or an empty one.
CommandHandler FindCommand(const std::string& key);
// Every registered key.
std::map<std::string, CommandHandler>& CommandTable();
// What the table calls when it changes.
struct CommandSeams {
  // The main window refreshes its items (default: nothing happens).
  std::function<void()> tableChanged;
};
// Installs a set and returns the one it replaces.
CommandSeams SetCommandSeams(CommandSeams seams);
// The installed set.
const CommandSeams& CurrentCommandSeams();

}  // namespace mainwin
