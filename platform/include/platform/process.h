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
  // opener "xdg-open" started and watched as described there; through Start
  // when a start is installed, so a fake start also sees what would be
  // opened). A fake answers at once: it has no later verdict.
  std::function<bool(const std::string& pathOrUrl)> openDocument;
  // RunAndWait (default: spawn and wait, as described at RunAndWait).
  std::function<int(const std::string& program, const std::vector<std::string>& args)> runAndWait;
  // Hands a step to the user-interface thread, to run there among its events;
  // called from another thread (the one that watches an opener). True when
  // the step was taken; false when there is no user-interface thread to run
  // it any more (the application has ended or is ending). Installed by the
  // program's start-up; empty or refusing, a late verdict has nowhere to be
  // said and is only written to standard error.
  std::function<bool(std::function<void()> step)> post;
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
// Opens a file, folder or http(s) link with the desktop's opener (xdg-open),
// given as its one argument, and returns at once: false when the text is
// refused (one that starts with "-", another link scheme, a file that does
// not exist) or the opener did not start; true when it started.
// The opener is never waited for. Another thread watches it and reaps it
// when it ends. One that ends with a failure (no program can show the
// document, a viewer that needs a terminal) within ten seconds of its start
// runs `failedLater` on the user-interface thread (through
// ProcessSeams::post), after this call has long returned; one that ends
// well, or runs on longer (an opener without a desktop runs the viewer
// itself and ends when it is closed), is taken to show the document and is
// never said. Without `failedLater`, or when the post does not take it (the
// application has ended), a late failure is only written to standard error.
bool OpenDocument(const std::string& pathOrUrl, std::function<void()> failedLater = {});
// Runs a program and waits; returns its exit code (128 + the signal number
// when a signal ended it), -1 when it did not start.
int RunAndWait(const std::string& program, const std::vector<std::string>& args);
// RunAndWait for a tool whose standard output is chatter: that output goes
// to /dev/null, what it writes to standard error still shows. A fake
// (ProcessSeams::runAndWait) sees it as a RunAndWait. With `whileWaiting`,
// the wait is no block: it is called every few milliseconds until the tool
// has ended (a window's thread passes its events there).
int RunQuietlyAndWait(const std::string& program, const std::vector<std::string>& args,
                      const std::function<void()>& whileWaiting = {});

// Makes a write past the process's file-size limit (RLIMIT_FSIZE) fail with
// EFBIG, as a write to a full disk fails, instead of ending the program
// without a word through SIGXFSZ. Each program calls it first in main; the
// programs it starts get the default back (see Start).
void IgnoreFileSizeSignal();

}  // namespace proc
