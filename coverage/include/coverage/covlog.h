// The coverage log (covlog.txt in the program folder) and the sound played
// when a long coverage computation has finished.
#pragma once
#include <ctime>
#include <functional>
#include <string>

// What the coverage services call outside the program. Every member is
// optional; an empty one means the default written beside it.
struct CoverageSeams {
  // The local date and time now (default: the system clock).
  std::function<std::tm()> now;
};
// Installs a set and returns the one it replaces.
CoverageSeams SetCoverageSeams(CoverageSeams seams);
// The installed set.
const CoverageSeams& CurrentCoverageSeams();

// The local date and time through the seam.
std::tm CoverageNow();
// "03-15-2024": month, day and year.
std::string LogDateText(const std::tm& t);
// "14:05:09": hours 00..23, minutes, seconds.
std::string LogTimeText(const std::tm& t);

// The program folder followed by "/covlog.txt".
std::string CoverageLogFile();
// Appends one entry: gTitle, a blank, the date, a blank, the time, CR LF, then
// the message as given and CR LF. Empty when it was written, else why not
// (AppendRefusalText, or the reason of a write cut short), for the engine
// to say; the engines go on.
std::string AppendCoverageLog(const std::string& message);

// The program folder followed by "/complete.wav".
std::string CompleteSoundFile();
// When kCombSavCompleteSound of gCombSav is set and complete.wav exists, starts
// "aplay -q <file>" detached (proc::Start, so tests fake it) and returns at
// once. True when a player was started; a missing file, a clear bit or a
// missing player give false and nothing else.
bool PlayCompleteSound();
