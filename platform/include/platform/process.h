// Starting other programs and opening files or links. Always an argument
// list; never a shell.
#pragma once
#include <string>
#include <vector>

namespace proc {

// Starts a program detached; true when it started.
bool Start(const std::string& program, const std::vector<std::string>& args);
// Opens a file, folder or http(s) link with the desktop's opener (xdg-open).
bool OpenDocument(const std::string& pathOrUrl);
// Runs a program and waits; returns its exit code, -1 when it did not start.
int RunAndWait(const std::string& program, const std::vector<std::string>& args);

}  // namespace proc
