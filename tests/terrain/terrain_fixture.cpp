/*
 * Implements the shared fixture of the terrain tests. SetUp makes a fresh folder under /tmp,
 * points gTempFolder at its tmp subfolder, installs a message box that answers from a queue, and
 * an event loop with no doEvents, then puts the terrain globals and grids back to fixed values.
 * TearDown closes the tile caches, drops the seam guards and removes the folder. The With* helpers
 * copy the installed seam set and replace one member, so each Install keeps the previous set to
 * return to. The free helpers build and read .hgt bytes.
 */
#include "terrain_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/hgt_tiles.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "terrain/grid.h"
#include "terrain/pointreaders.h"

namespace fs = std::filesystem;

void TerrainTest::SetUp() {
  // mkdtemp rewrites the XXXXXX in place with a unique suffix, so the template must be a writable
  // array; a null result stops SetUp through the assertion.
  char tmpl[] = "/tmp/ksv_terrain_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  dir = std::string(tmpl) + "/";
  fs::create_directories(dir + "tmp");
  gTempFolder = dir + "tmp/";
  // Queued answers are used first, in order. With none left, the button set in style & 7 picks its
  // first button; for example vbYesNoCancel gets vbYes and vbRetryCancel gets vbRetry.
  Install(SetUiSeams, WithMessageBox([this](const std::string& text, int style, const std::string&) {
    messages.push_back(text);
    if (!answers.empty()) {
      int a = answers.front();
      answers.pop_front();
      return a;
    }
    switch (style & 7) {
      case vbOKCancel: return static_cast<int>(vbOK);
      case vbAbortRetryIgnore: return static_cast<int>(vbAbort);
      case vbYesNoCancel:
      case vbYesNo: return static_cast<int>(vbYes);
      case vbRetryCancel: return static_cast<int>(vbRetry);
      default: return static_cast<int>(vbOK);
    }
  }));
  ResetTaskState();
  Install(SetEventLoopSeams, WithEvents(nullptr));
  // These globals outlive a test, so each one starts with no sources, no land cover, the
  // 1999-point profile limit and an empty grid.
  gBusy = 0;
  gNoDataElev = 0;
  gIgnoreMissing = false;
  gSrtmInternet = 2;
  gSrtmLocalPath.clear();
  gSrtmInternetPath.clear();
  gSourceTypes = {0, 0, 0, 0, 0};
  gSourcePaths = {"", "", "", "", ""};
  gUseLandCover = false;
  gSrtmUse = 0;
  gMaxProfilePoints = 1999;
  gNetFile.clear();
  gElevGrid.Redim(0, 0);
  gLandCover.Redim(1, 1);
  gMap = MapRecord{};
  gMapCorners = MapCorners{};
  gMapFile.clear();
  gMapUnsaved = 0;
  gMapInMemory = false;
}

EventLoopSeams TerrainTest::WithEvents(std::function<void()> doEvents) {
  EventLoopSeams seams = CurrentEventLoopSeams();
  seams.doEvents = std::move(doEvents);
  return seams;
}

UiSeams TerrainTest::WithStatus(std::function<void(const std::string&)> status) {
  UiSeams seams = CurrentUiSeams();
  seams.status = std::move(status);
  return seams;
}

UiSeams TerrainTest::WithMessageBox(
    std::function<int(const std::string&, int, const std::string&)> msgBox) {
  UiSeams seams = CurrentUiSeams();
  seams.msgBox = std::move(msgBox);
  return seams;
}

void TerrainTest::TearDown() {
  // The tile caches are closed before the folder they may have read from is removed.
  gHgtCache.Close();
  gDtedCache.Close();
  gDemCache.Close();
  while (!guards_.empty()) guards_.pop_back();
  gBusy = 0;
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of TearDown.
  fs::remove_all(dir, ec);
}

void TerrainTest::SetMap(double lat, double lon, float sizeKm, int nx, int ny) {
  // gMap is cleared first so no field of an earlier map reaches ComputeMapCorners.
  gMap = MapRecord{};
  gMap.lat = static_cast<float>(lat);
  gMap.lon = static_cast<float>(lon);
  gMap.sizeKm = sizeKm;
  gElevGrid.Redim(nx, ny);
  ComputeMapCorners(gMap);
}

std::string DataPath(const std::string& rel) { return std::string(KSV_TEST_DATA) + "/" + rel; }

void MakeDirs(const std::string& path) { fs::create_directories(path); }

std::string MakeHgt(int N, const std::function<int(int r, int c)>& value) { return hgttiles::Encode(N, value); }

int HgtSample(const std::string& b, int N, int r, int c) {
  // Two bytes per sample, row-major. For N = 1201, r = 1 and c = 2, o = 2 * 1203 = 2406. The high
  // byte comes first, and the uint16 to int16 cast makes 0xFFFF read as -1.
  const size_t o = 2 * (static_cast<size_t>(r) * N + c);
  return static_cast<int16_t>(static_cast<uint16_t>((static_cast<uint8_t>(b[o]) << 8) |
                                                    static_cast<uint8_t>(b[o + 1])));
}
