#include "core/startup.h"

#include <cmath>
#include <iostream>
#include <utility>
#include <vector>

#include "core/calcbind.h"
#include "core/globals.h"
#include "core/grids.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/startup_settings.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "platform/appdirs.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "platform/passover.h"

std::string gHelpFile;
std::string gBatchJobFile;
bool gSplashShown = false;

namespace startup {

const char* const kDefaultOsmHost = "tile.openstreetmap.org";

namespace {
// The lines of a text file as the program reads them: split at LF, a CR
// before the LF dropped, 8-bit bytes taken as Windows-1252.
std::vector<std::string> TextLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string text = cp::FromCp1252(bytes);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
  return lines;
}

int32_t Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }
}  // namespace

float ParseElevationThreshold(std::string_view fileBytes) {
  std::vector<std::string> lines = TextLines(fileBytes);
  if (lines.empty()) return 0;
  return static_cast<float>(vb::Val(lines[0]));
}

TileHosts ParseTileHosts(std::string_view fileBytes, bool fileExists) {
  TileHosts h;
  h.osmHost = kDefaultOsmHost;
  if (!fileExists) return h;
  std::vector<std::string> lines = TextLines(fileBytes);
  auto line = [&](size_t i) -> const std::string* { return i < lines.size() ? &lines[i] : nullptr; };
  auto commented = [](const std::string* l) { return !l || (!l->empty() && (*l)[0] == '\''); };
  if (const std::string* l1 = line(0); !commented(l1) && l1->find('.') != std::string::npos)
    h.osmHost = str::Trim(*l1);
  if (const std::string* l2 = line(1); !commented(l2)) h.mapLink2 = str::Trim(*l2);
  if (const std::string* l4 = line(3); !commented(l4)) h.mapLink4 = str::Trim(*l4);
  return h;
}

StartupFile ChooseStartupFile(std::string_view commandLine, std::string_view lastProject) {
  StartupFile f;
  std::string cmd(commandLine);
  if (cmd.size() >= 3 && cp::Lower(cmd.substr(cmd.size() - 3)) == "exe") cmd.clear();
  if (str::Trim(cmd).empty()) cmd.clear();
  std::string text;
  if (!cmd.empty()) {
    text = cmd;
    f.fromCommandLine = true;
  } else {
    text = std::string(lastProject);
  }
  if (text.empty()) return f;
  std::string unquoted;
  for (char c : text)
    if (c != '"') unquoted += c;
  f.path = str::Trim(unquoted);
  if (f.path.empty()) return f;
  std::string ext = f.path.size() >= 3 ? cp::Lower(f.path.substr(f.path.size() - 3)) : cp::Lower(f.path);
  if (ext == "net" || ext == "csv")
    f.kind = OpenKind::Network;
  else if (ext == "txt")
    f.kind = OpenKind::BatchJob;
  else
    f.kind = OpenKind::Picture;
  return f;
}

std::array<int32_t, 12> DefaultSignalColors() {
  std::array<int32_t, 12> c{};
  c[0] = Rgb(255, 255, 255);
  c[11] = Rgb(255, 50, 90);
  auto part = [](double v) {
    int x = vb::CInt(std::max(100.0, v));
    return x > 255 ? 255 : x;
  };
  for (int i = 1; i <= 10; ++i) {
    const int r = part((i - 5.5) * 128);
    const int g = part((4.5 - std::fabs(i - 5.5)) * 220);
    const int b = part((5.5 - i) * 128);
    c[i] = Rgb(r, g, b);
  }
  return c;
}

std::string AntennaFolder(const std::string& programFolder) {
  const std::string sub = JoinPath(programFolder, "antenna");
  if (FileExists(sub)) return sub + "/";
  std::string f = programFolder;
  if (f.empty() || f.back() != '/') f += '/';
  return f;
}

}  // namespace startup

namespace {
// Runs one start-up statement; a failure is passed over.
template <typename F>
void Step(F&& f) {
  ksv::PassOver("start-up", f);
}

void Wait(const StartupSeams& h, double seconds) {
  if (h.wait)
    h.wait(seconds);
  else
    WaitSeconds(seconds);
}
StartupSeams& InstalledStartup() {
  static StartupSeams seams;
  return seams;
}
}  // namespace

StartupSeams SetStartupSeams(StartupSeams seams) {
  return std::exchange(InstalledStartup(), std::move(seams));
}

const StartupSeams& CurrentStartupSeams() { return InstalledStartup(); }

StartupResult Main(const std::string& commandLine) {
  using namespace startup;
  // A copy: the steps run windows that may install other seams.
  const StartupSeams h = InstalledStartup();
  const std::string programFolder = appdirs::ProgramFolder();

  // Settings store, language index, main program.
  InitSettingsStore();
  ReadLanguageIndexSetting();
  gIsMainProgram = true;
  // Splash; its load initialises the text layer.
  if (h.showSplash)
    h.showSplash();
  else
    LoadLanguage();
  // A store too large to read leaves this run on defaults and is never
  // rewritten: the user hears it now, not first when a save fails at exit.
  if (const std::string why = SettingsStoreRefusal(); !why.empty()) MsgBoxU(why, vbExclamation);
  // A second for the splash to be seen.
  Wait(h, 1);
  // The calculation library must answer with its interface version.
  const ksvcalc::CalcProbe probe = ksvcalc::ProbeCalcLibrary();
  if (!probe.ok()) {
    MsgBoxU(ksvcalc::CalcVersionMessage(probe.called ? probe.answer : 0), vbExclamation);
    if (h.endProgram) h.endProgram();
    return StartupResult::LibraryMissing;
  }
  // From here on a failing statement is passed over. Coordinate format first.
  Step([&] {
    std::string coor = ReadCoordinateSetting();
    SetGridSystem(coor);
  });
  // Hemisphere letters, titles and the temporary folder, each on its own: one
  // that fails leaves the others done.
  Step([&] { gHemSouth = Translate("Z"); });
  gHemNorth = "N";
  Step([&] { gHemEast = Translate("O"); });
  gHemWest = "W";
  Step([&] { gWorldMapTitle = Translate("Wereldkaart"); });
  Step([&] { gHelpFile = Translate("help/index.html"); });
  Step([&] { gTempFolder = TempFolder(); });
  // The main window; the program counts as busy until the empty task,
  // so the window loads with only Stop on its toolbar.
  gBusy = kBusyMark;
  Step([&] {
    if (h.createMainWindow) h.createMainWindow();
  });
  Step([&] {
    if (h.startPollTimer) h.startPollTimer();
  });
  // Let the main window settle.
  Step([&] { Wait(h, IsWine() ? 2 : 1); });
  // The coverage log starts empty in every run.
  Step([&] { paths::RemoveFile(paths::ResolvePath(JoinPath(programFolder, "covlog.txt"))); });
  // Antenna height threshold.
  Step([&] {
    const std::string p = JoinPath(programFolder, "fix_elev_thr.dat");
    if (!FileExists(p)) return;
    std::string bytes;
    if (!paths::LogRefusal("start-up", paths::ReadFileBytes(paths::ResolvePath(p), bytes, startup::kStartupFileMaxBytes)))
      return;
    const float thr = ParseElevationThreshold(bytes);
    if (thr != 0) gFixElevThreshold = thr;
  });
  // Installation id.
  Step([&] {
    ReadAppIdSetting();
    if (gAppId.empty()) {
      gAppId = MakeAppId();
      if (IsWine()) gAppId += "L";
      SaveSettingValue("AppId", gAppId);
    }
  });
  // Home position and land cover.
  Step([&] {
    ReadHomeSettings(
        [&] {
          if (h.checkLandCoverFile) h.checkLandCoverFile();
        },
        [&] {
          if (h.initLandCoverTables) h.initLandCoverTables();
        });
  });
  Step([&] {
    if (h.getLandCoverHeight) h.getLandCoverHeight(-2);
  });
  // The default network.
  Step([&] {
    if (h.newNetwork) h.newNetwork(0);
  });
  // General settings, elevation sources and recent files.
  Step([&] { ReadGeneralSettings(); });
  Step([&] { ReadSourceAndRecentSettings(); });
  // Tile hosts.
  Step([&] {
    const std::string p = JoinPath(programFolder, "Map_Link.txt");
    std::string bytes;
    const bool exists =
        FileExists(p) &&
        paths::LogRefusal("start-up", paths::ReadFileBytes(paths::ResolvePath(p), bytes, startup::kStartupFileMaxBytes));
    TileHosts th = ParseTileHosts(bytes, exists);
    gOsmHost = th.osmHost;
    gMapLink2 = th.mapLink2;
    gMapLink4 = th.mapLink4;
  });
  // Antenna folder.
  Step([&] { gAntennaFolder = AntennaFolder(programFolder); });
  // Version check.
  Step([&] {
    if (!gWwwStart) return;
    DoEvents();
    if (h.checkForUpdate) h.checkForUpdate(0);
  });
  // An empty task registers the progress callback and idles the window.
  Step([&] {
    BeginTask(kTaskNone);
    EndTask();
  });
  // The file to open.
  Step([&] {
    StartupFile f = ChooseStartupFile(commandLine, gNetFile);
    if (f.fromCommandLine) gNetFile.clear();
    switch (f.kind) {
      case OpenKind::Network:
        if (h.enableMainWindow) h.enableMainWindow(true);
        Step([&] {
          if (h.openNetwork) h.openNetwork(f.path);
        });
        if (h.enableMainWindow) h.enableMainWindow(false);
        break;
      case OpenKind::BatchJob:
        gBatchJobFile = f.path;
        break;
      case OpenKind::Picture:
        if (h.clearMainCaption) h.clearMainCaption();
        if (h.openPicWindow) h.openPicWindow(f.path);
        break;
      case OpenKind::Nothing:
        break;
    }
  });
  // Child-window state and the cursor read-out at the map centre.
  Step([&] {
    if (h.applyChildState) h.applyChildState();
  });
  Step([&] {
    if (h.showCursorInfoAtMapCentre) h.showCursorInfoAtMapCentre();
  });
  // Live input: GPS, then APRS.
  Step([&] { ReadGpsSettings(); });
  Step([&] {
    if (h.startStopGps) h.startStopGps();
  });
  Step([&] { ReadAprsSettings(); });
  Step([&] {
    if (h.connectAprs) h.connectAprs();
  });
  // Signal colours, then the signal colour file.
  Step([&] { gSignalColors = DefaultSignalColors(); });
  Step([&] {
    if (h.loadColorFile) h.loadColorFile(gColorFile2, 1);
  });
  // Display settings.
  Step([&] { ReadDisplaySettings(); });
  // End the start-up task if one is still running.
  Step([&] {
    if (gBusy > 0) EndTask();
  });
  // Splash away, main window enabled and focused.
  Step([&] {
    if (h.unloadSplash) h.unloadSplash();
  });
  Step([&] {
    if (h.enableMainWindow) h.enableMainWindow(true);
    if (h.focusMainWindow) h.focusMainWindow();
  });
  gStartupDone = true;
  // The batch job ends the program itself.
  if (!gBatchJobFile.empty()) {
    if (h.runJobFile)
      h.runJobFile(gBatchJobFile);
    else
      std::cerr << "start-up: batch jobs are not available in this build: " << gBatchJobFile << '\n';
  }
  return StartupResult::Running;
}
