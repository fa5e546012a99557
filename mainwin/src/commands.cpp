#include "mainwin/commands.h"

namespace mainwin {

namespace {
std::function<void()>& Listener() {
  static std::function<void()> l;
  return l;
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
  if (Listener()) Listener()();
}

CommandHandler FindCommand(const std::string& key) {
  auto it = CommandTable().find(key);
  return it == CommandTable().end() ? CommandHandler() : it->second;
}

void SetCommandTableListener(std::function<void()> listener) { Listener() = std::move(listener); }

}  // namespace mainwin
