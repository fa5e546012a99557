/*
 * Gives each network test a fresh temporary folder as its working directory, with the temp folder,
 * program folder and settings path inside it. SetUp installs seam guards for the UI, the event
 * loop and the network, then resets the globals and the model. Network() layers more network seams
 * on top. TearDown pops those seams last to first, restores the other seams, the decimal separator
 * and the working directory, and deletes the folder.
 */
#include "net_fixture.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/task.h"
#include "network/model.h"
#include "network/seams.h"
#include "platform/appdirs.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"

namespace fs = std::filesystem;

void NetTest::SetUp() {
  char tmpl[] = "/tmp/ksv_network_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  dir = std::string(tmpl) + "/";
  oldCwd_ = fs::current_path().string();
  fs::current_path(dir);
  fs::create_directories(dir + "tmp");
  gTempFolder = dir + "tmp/";
  appdirs::SetProgramFolder(dir);
  gSettingsPath = dir + "ksv.ini";
  oldSeparator_ = vb::DecimalSeparator();
  // A fixed '.' makes numbers in written files the same whatever separator was set before.
  vb::SetDecimalSeparator('.');
  UiSeams ui = CurrentUiSeams();
  // Records each message box and its style, and always answers OK, so code that asks the user runs
  // on.
  ui.msgBox = [this](const std::string& text, int style, const std::string&) {
    messages.push_back(text);
    styles.push_back(style);
    return static_cast<int>(vbOK);
  };
  ui_.emplace(SetUiSeams, ui);
  ResetTaskState();
  events_.emplace(SetEventLoopSeams, EventLoopSeams{});
  // The first network guard installs empty seams. Network() pushes more guards over it.
  network_.push_back(std::make_unique<ksv::SeamGuard<NetworkSeams>>(SetNetworkSeams, NetworkSeams{}));
  LinkModelSelector() = 0;  // the propagation mode a test may have read or set
  gBusy = 0;
  gUseLandCover = false;
  gSrtmUse = 0;
  gHomeLat = 45.5f;
  gHomeLon = -73.5f;
  gHomeSize = 50;
  gRadioSysIndex = 0;
  gLandHeightFile.clear();
  gGpsUnit = 0;
  gNetFile.clear();
  gMapFile.clear();
  gMap = MapRecord{};
  gMapInMemory = false;
  gMapUnsaved = 0;
  gStyle = CoverageStyle{};
  gLinkThresholds = kDefaultLinkThresholds;
  gNetChanged = 0;
  gRecentFiles = {};
  InitNetwork(kDefaultNets, kDefaultUnits, kDefaultSystems);
  gCurNet = 1;
}

// Starts from the installed set, so each call keeps what earlier calls filled in.
void NetTest::Network(const std::function<void(NetworkSeams&)>& fill) {
  NetworkSeams seams = CurrentNetworkSeams();
  fill(seams);
  network_.push_back(std::make_unique<ksv::SeamGuard<NetworkSeams>>(SetNetworkSeams, std::move(seams)));
}

void NetTest::TearDown() {
  while (!network_.empty()) network_.pop_back();
  events_.reset();
  ui_.reset();
  gSettingsPath.clear();
  vb::SetDecimalSeparator(oldSeparator_);
  gBusy = 0;
  std::error_code ec;
  // The error_code overloads keep TearDown from throwing. The directory is left before it is
  // removed.
  fs::current_path(oldCwd_, ec);
  fs::remove_all(dir, ec);
}

bool Exists(const std::string& path) { return fs::exists(path); }

namespace {
// Copies the value's bytes in the host's byte order.
template <class T>
std::string Le(T v) {
  std::string s(sizeof(T), '\0');
  std::memcpy(s.data(), &v, sizeof(T));
  return s;
}
}  // namespace

std::string LeF32(float v) { return Le(v); }
std::string LeI16(int16_t v) { return Le(v); }
std::string LeI32(int32_t v) { return Le(v); }
std::string LeF64(double v) { return Le(v); }

std::string CrlfLines(std::initializer_list<std::string> lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}
