// The main program assembled: the start-up seams that create the splash and
// the main window, the window side of the long-task frame, the status line,
// and the wiring of the subsystems that exist into the main window's seams.
#pragma once
#include <string>

#include "core/startup.h"

// The start-up seams Main runs with in the program.
StartupSeams MainProgramSeams();
// MainProgramSeams for a command line: a batch job runs without the version
// check at start-up.
StartupSeams ProgramSeamsFor(const std::string& commandLine);
// Fills the main window's seams and the start-up seams from the subsystems
// that are built (terrain, network, download engine).
void WireSubsystems(StartupSeams& seams);
// The version check: at start-up (when the internet options ask for it) and
// from the help menu; the main window closes through its exit question
// before the updater starts.
void WireVersionCheck(StartupSeams& seams);
// The live inputs: GPS, position sharing, their lamps, timer steps and
// windows.
void WireLiveInputs(StartupSeams& seams);
// Every message box is answered with its default button and its text goes
// to standard error (a batch job on the command line runs unattended).
void AnswerMessagesUnattended();
// Everything the program installs before its start-up runs: the message
// box presenter (answering unattended for a batch job) and the start-up
// seams of ProgramSeamsFor, which wire the subsystems.
void InstallMainProgram(const std::string& commandLine);
// The whole program: start-up, then the event loop until the main window
// closes. Returns the exit code.
int RunMainProgram(const std::string& commandLine);
