// Starting other programs and opening files or links. Always an argument
// list; never a shell.
#pragma once
#include <string>
#include <vector>

namespace proc {

// A program named with a folder goes through paths::ResolvePath; a bare name
// is looked up in PATH.
// Starts a program detached (a session of its own, input from /dev/null; it
// is reaped when it ends); true when it started.
bool Start(const std::string& program, const std::vector<std::string>& args);
// Opens a file, folder or http(s) link with the desktop's opener (xdg-open),
// given as its one argument. Refuses texts that start with "-", other link
// schemes, and files that do not exist.
bool OpenDocument(const std::string& pathOrUrl);
// Runs a program and waits; returns its exit code (128 + the signal number
// when a signal ended it), -1 when it did not start.
int RunAndWait(const std::string& program, const std::vector<std::string>& args);

}  // namespace proc
