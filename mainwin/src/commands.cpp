/*
 * Keeps one process-wide table from command key to handler, and one installed set of seams.
 * Registering an empty handler erases its key, and every registration then calls tableChanged when
 * one is set. SetCommandSeams returns the seams it replaces.
 */
#include "mainwin/commands.h"

#include <utility>

namespace mainwin {

namespace {
CommandSeams& Installed() {
  static CommandSeams seams;
  return seams;
}
}  // namespace

std::map<std::string, CommandHandler>& CommandTable() {
  static std::map<std::string, CommandHandler> t;
  return t;
}

void RegisterCommand(const std::string& key, CommandHandler handler) {
  if (handler)
    CommandTable()[key] = std::move(handler);
  else
    CommandTable().erase(key);
  if (auto changed = Installed().tableChanged) changed();
}

CommandHandler FindCommand(const std::string& key) {
  auto it = CommandTable().find(key);
  return it == CommandTable().end() ? CommandHandler() : it->second;
}

CommandSeams SetCommandSeams(CommandSeams seams) { return std::exchange(Installed(), std::move(seams)); }

const CommandSeams& CurrentCommandSeams() { return Installed(); }

}  // namespace mainwin
