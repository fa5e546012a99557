// The main program assembled: the start-up hooks that create the splash and
// the main window, the window side of the long-task frame, the status line,
// and the wiring of the subsystems that exist into the main window's seams.
#pragma once
#include <string>

#include "core/startup.h"

// The hooks Main runs with in the program.
StartupHooks MainProgramHooks();
// Fills the main window's seams and the start-up hooks from the subsystems
// that are built (terrain, network, download engine).
void WireSubsystems(StartupHooks& hooks);
// Puts a network file at the head of the recent-file list (the path is
// lower-cased and trimmed in place), refreshes the File menu's recent entries
// and the main window's caption.
void AddRecentFile(std::string& path);
// Every message box is answered with its default button and its text goes
// to standard error (a batch job on the command line runs unattended).
void AnswerMessagesUnattended();
// The whole program: start-up, then the event loop until the main window
// closes. Returns the exit code.
int RunMainProgram(const std::string& commandLine);
