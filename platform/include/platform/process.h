// Starting other programs and opening files or links. Always an argument
// list; never a shell.
//
// Every start goes through the installed ProcessSeams, so a test can record
// what would have been started and start nothing.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace proc {

// Where programs are really started. Every member is optional; an empty one
// means the real behaviour written beside it.
struct ProcessSeams {
  // Start (default: spawn detached, as described at Start).
  std::function<bool(const std::string& program, const std::vector<std::string>& args)> start;
  // OpenDocument (default: the checks described at OpenDocument, then the
  // opener "xdg-open" run and waited for as described there; through Start
  // when a start is installed, so a fake start also sees what would be
  // opened).
  std::function<bool(const std::string& pathOrUrl)> openDocument;
  // RunAndWait (default: spawn and wait, as described at RunAndWait).
  std::function<int(const std::string& program, const std::vector<std::string>& args)> runAndWait;
};
// Installs a set and returns the one it replaces.
ProcessSeams SetProcessSeams(ProcessSeams seams);
// The installed set.
const ProcessSeams& CurrentProcessSeams();

// A program named with a folder goes through paths::ResolvePath; a bare name
// is looked up in PATH.
// Starts a program detached (a session of its own, input from /dev/null; it
// is reaped when it ends); true when it started.
bool Start(const std::string& program, const std::vector<std::string>& args);
// Start for a tool whose standard output is chatter: that output goes to
// /dev/null, what it writes to standard error still shows. A fake start
// (ProcessSeams::start) sees it as a Start.
bool StartQuietly(const std::string& program, const std::vector<std::string>& args);
// Opens a file, folder or http(s) link with the desktop's opener (xdg-open),
// given as its one argument. Refuses texts that start with "-", other link
// schemes, and files that do not exist. The opener is waited for up to ten
// seconds: false when it ends with a failure (no program can show the
// document); one still running then is taken to show it (it is reaped when
// it ends).
bool OpenDocument(const std::string& pathOrUrl);
// Runs a program and waits; returns its exit code (128 + the signal number
// when a signal ended it), -1 when it did not start.
int RunAndWait(const std::string& program, const std::vector<std::string>& args);

// Makes a write past the process's file-size limit (RLIMIT_FSIZE) fail with
// EFBIG, as a write to a full disk fails, instead of ending the program
// without a word through SIGXFSZ. Each program calls it first in main; the
// programs it starts get the default back (see Start).
void IgnoreFileSizeSignal();

}  // namespace proc
