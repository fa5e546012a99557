// The start-up procedure of the main program (Main) and its steps.
//
// Main runs once, on the user-interface thread, before the main window's
// event loop. Its own steps (settings store, language index, library probe,
// temporary folder, covlog.txt, fix_elev_thr.dat, AppId, Map_Link.txt,
// antenna folder, command-line dispatch, signal colours) live here; every call
// into a window or into a later subsystem goes through StartupSeams, which the
// main program installs whole (mainwin's MainProgramSeams). An empty member's
// step is passed over, as a failing statement of start-up is; only `wait` has
// the real step behind it when empty.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The help file of the program: the contents page of the manual,
// "help/index.html", made absolute by the main window's load (inside the
// folder of files shipped with the program).
extern std::string gHelpFile;
// The batch job file named on the command line; empty when none.
extern std::string gBatchJobFile;
// The splash window is shown (from the end of its load until it unloads).
extern bool gSplashShown;
// The program's version as major.minor.revision.
inline constexpr const char* kProgramVersion = "1.0.0";

// What start-up calls in the windows and the later subsystems; the main
// program installs the set before it runs Main.
struct StartupSeams {
  // --- the window side ------------------------------------------------------
  std::function<void()> showSplash;            // show frmSplash (its load runs)
  std::function<void()> unloadSplash;
  std::function<void()> createMainWindow;      // new frmMain into gMainForm and show it
  std::function<void()> startPollTimer;        // Timer1 to 200 ms
  std::function<void(bool)> enableMainWindow;
  std::function<void()> focusMainWindow;
  std::function<void()> clearMainCaption;
  std::function<void()> applyChildState;       // first frmPic gets frmMain.ChildState
  std::function<void(double seconds)> wait;    // empty: WaitSeconds (tests wait for nothing)
  std::function<void()> endProgram;            // ends the program at once
  // --- later subsystems -----------------------------------------------------
  std::function<void()> checkLandCoverFile;
  std::function<void()> initLandCoverTables;
  std::function<void(int16_t cls)> getLandCoverHeight;
  std::function<void(int16_t mode)> newNetwork;
  std::function<void(const std::string& path)> openNetwork;
  std::function<void(int16_t interactive)> checkForUpdate;      // may end the program itself
  std::function<void(const std::string& path)> openPicWindow;  // OpenPicWindow(path, 0, 0)
  std::function<void()> showCursorInfoAtMapCentre;             // ShowCursorInfo(gMap centre, False)
  std::function<void()> startStopGps;
  std::function<void()> connectAprs;
  std::function<void(const std::string& path, int16_t mode)> loadColorFile;
  std::function<void(const std::string& path)> runJobFile;     // never returns in the program
};

enum class StartupResult {
  Running,          // the main window runs the program from here
  LibraryMissing,   // the probe failed: the message was shown, the program ends
};

// Installs a set and returns the one it replaces.
StartupSeams SetStartupSeams(StartupSeams seams);
// The installed set.
const StartupSeams& CurrentStartupSeams();

// Runs the start-up sequence with the command-line text (the program's
// arguments joined by blanks), through the installed StartupSeams.
StartupResult Main(const std::string& commandLine);

namespace startup {

// The largest start-up file read (fix_elev_thr.dat: one number;
// Map_Link.txt: a few host names and addresses): 64 kB is far beyond either.
// A larger file is passed over as if it were missing, and said on standard
// error.
inline constexpr unsigned long long kStartupFileMaxBytes = 64ULL << 10;

// The threshold of fix_elev_thr.dat's first line (leading number,
// "." decimal separator); 0 leaves the threshold off.
float ParseElevationThreshold(std::string_view fileBytes);

// The tile hosts from Map_Link.txt (four lines at most; a line the
// file lacks counts as commented out).
struct TileHosts {
  std::string osmHost;
  std::string mapLink2;
  std::string mapLink4;
};
extern const char* const kDefaultOsmHost;
TileHosts ParseTileHosts(std::string_view fileBytes, bool fileExists);

// What the command line (or the last project) asks for.
enum class OpenKind { Nothing, Network, BatchJob, Picture };
struct StartupFile {
  OpenKind kind = OpenKind::Nothing;
  std::string path;
  bool fromCommandLine = false;   // gNetFile is then cleared
};
StartupFile ChooseStartupFile(std::string_view commandLine, std::string_view lastProject);

// The default signal colour table (RGB with red in the low byte).
std::array<int32_t, 12> DefaultSignalColors();

// The folder of the antenna files, with a closing separator.
std::string AntennaFolder(const std::string& programFolder);

}  // namespace startup
