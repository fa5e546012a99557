// The GPS log at the program's start: when the settings ask for it and it
// cannot be written (a named pipe or a folder at its path, its folder
// missing), the start says so in a message box naming it; a log that can be
// written gets its "Start log" line and no message. Each start runs the
// whole program in a process of its own.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/optionbits.h"
#include "forms/msgbox.h"
#include "program_env.h"

namespace fs = std::filesystem;

namespace {

enum class LogAt { kMissingFolder, kPipe, kFolder, kFile };

// Starts the program with the GPS log on at `at` and writes to standard
// error each message box's text ("box: ..."), then the log's first line
// ("log: ..."), and ends the process.
void StartWithGpsLog(LogAt at) {
  const fs::path dir = mainwintest::PrepareProgramRun("gpsstart");
  const fs::path prog = dir / "prog";
  std::string log = (prog / "GPS.TXT").string();
  switch (at) {
    case LogAt::kMissingFolder: log = (prog / "absent" / "GPS.TXT").string(); break;
    case LogAt::kPipe: ::mkfifo(log.c_str(), 0600); break;
    case LogAt::kFolder: fs::create_directory(log); break;
    case LogAt::kFile: break;
  }
  std::ofstream(prog / "ksv.ini", std::ios::binary) << "GPSstatus\t" << kGpsLogOn << "\r\nGPSlog\t" << log << "\r\n";
  std::vector<std::string> boxes;
  mainwintest::InstallDefaultAnswers();
  forms::SetMessageBoxSeams({[&](const std::string& text, int style, const std::string&) {
    boxes.push_back(text);
    return forms::DefaultButtonResult(style);
  }});
  mainwintest::StartMainProgram();
  for (const std::string& text : boxes) std::cerr << "box: " << text << '\n';
  std::string first;
  if (at == LogAt::kFile) std::getline(std::ifstream(log, std::ios::binary), first);
  std::cerr << "log: " << first << '\n';
  std::cerr.flush();
  std::error_code ec;
  fs::remove_all(dir, ec);
  std::_Exit(0);
}

// The message boxes that name the log ("/prog/" and the log's name).
std::vector<std::string> LogBoxes(const std::string& err, const std::string& name) {
  std::vector<std::string> boxes;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("box: ", 0) == 0 && line.find("/prog/" + name) != std::string::npos) boxes.push_back(line.substr(5));
  }
  return boxes;
}

TEST(GpsLogAtStart, ALogThatCannotBeWrittenIsSaidInAMessageBox) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* what;
    LogAt at;
    std::string name;    // the log's path after the program folder
    std::string refusal; // the box's text up to the program folder; "" for none
    std::string reason = "";  // what follows the log's path
  };
  const Case cases[] = {
      {"its folder missing", LogAt::kMissingFolder, "absent/GPS.TXT", "Kan niet schrijven naar ", " (map bestaat niet)"},
      {"a named pipe", LogAt::kPipe, "GPS.TXT", "Geen gewoon bestand: "},
      {"a folder", LogAt::kFolder, "GPS.TXT", "Geen gewoon bestand: "},
      {"an ordinary file", LogAt::kFile, "GPS.TXT", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(StartWithGpsLog(c.at), ::testing::ExitedWithCode(0), ::testing::Truly([&](const std::string& err) {
                  const std::vector<std::string> boxes = LogBoxes(err, c.name);
                  if (c.refusal.empty()) return boxes.empty() && err.find("log: Start log ") != std::string::npos;
                  return boxes.size() == 1 && boxes[0].rfind(c.refusal + "/", 0) == 0 &&
                         boxes[0].size() >= c.name.size() + c.reason.size() + 6 &&
                         boxes[0].compare(boxes[0].size() - c.name.size() - c.reason.size() - 6, std::string::npos,
                                          "/prog/" + c.name + c.reason) == 0;
                }));
  }
}

}  // namespace
