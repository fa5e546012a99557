/*
 * Gives each link test a fresh temporary folder that serves as both the program folder and the
 * temp folder, a decimal point as separator, and a message box that records its text and style and
 * answers OK. Each seam is installed through Install, which keeps its guard in guards_. TearDown
 * drops those guards newest first, puts back the separator and program folder, and deletes the
 * folder. The helpers write the map, unit and net globals that the tests then read.
 */
#include "link_fixture.h"

#include <unistd.h>

#include <filesystem>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/text.h"
#include "link/pathloss.h"
#include "network/model.h"
#include "network/seams.h"
#include "platform/appdirs.h"
#include "platform/seams.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"
#include "terrain/profile.h"

namespace fs = std::filesystem;

template <class Seams>
void LinkTest::Install(Seams (*set)(Seams), Seams seams) {
  // The guard is kept as shared_ptr<void> so guards for different seam types share one vector; the
  // deleter still destroys the concrete guard and puts its seams back.
  guards_.push_back(std::make_shared<ksv::SeamGuard<Seams>>(set, std::move(seams)));
}

void LinkTest::SetUp() {
  // mkdtemp replaces the Xs in place and creates a new folder; if it fails, the ASSERT ends SetUp.
  char tmpl[] = "/tmp/ksv_link_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  dir = std::string(tmpl) + "/";
  fs::create_directories(dir + "tmp");
  gTempFolder = dir + "tmp/";
  appdirs::SetProgramFolder(dir);
  // Saved for TearDown. A point is forced so that number text reads the same whatever the
  // machine's setting.
  oldSeparator_ = vb::DecimalSeparator();
  vb::SetDecimalSeparator('.');
  UiSeams ui = CurrentUiSeams();
  ui.msgBox = [this](const std::string& text, int style, const std::string&) {
    messages.push_back(text);
    styles.push_back(style);
    return static_cast<int>(vbOK);
  };
  Install(SetUiSeams, ui);
  ResetTaskState();
  EventLoopSeams events = CurrentEventLoopSeams();
  events.doEvents = nullptr;
  Install(SetEventLoopSeams, events);
  Install(SetNetworkSeams, NetworkSeams{});
  gBusy = 0;
  gDegText = "\xC2\xB0";
  gMicroVoltText = "\xC2\xB5V";
  gUseLandCover = false;
  gSrtmUse = 0;
  gNoDataElev = 0;
  gMaxProfilePoints = 2000;
  gFixElevThreshold = 0;
  gDefHeight1 = 2;
  gDefHeight2 = 2;
  gSU1 = 0;
  gSU2 = 6;
  gSU3 = 0;
  gSU4 = 3;
  gLandHeightFile.clear();
  GetLandCoverHeight(-1);  // the default clutter heights, no file
  gAntennaFolder = dir;
  gElevGrid.Redim(0, 0);
  gLandCover.Redim(1, 1);
  gMap = MapRecord{};
  gMapCorners = MapCorners{};
  gProfile.fill(0);
  gProfileCover.fill(0);
  gProfileLoss.fill(0);
  gLink = KsvLinkParams{};
  gLinkBudget = LinkBudgetState{};
  gCovNet = 0;
  gLinkThresholds = kDefaultLinkThresholds;
  InitNetwork(3, 6, 3);
}

void LinkTest::TearDown() {
  while (!guards_.empty()) guards_.pop_back();
  vb::SetDecimalSeparator(oldSeparator_);
  appdirs::SetProgramFolder("");
  gBusy = 0;
  // The error-code form keeps a failed deletion from throwing out of TearDown.
  std::error_code ec;
  fs::remove_all(dir, ec);
}

void LinkTest::SetMap(float west, float east, float south, float north, int nx, int ny, float sizeKm) {
  gMap = MapRecord{};
  // The map's centre is the middle of the given edges; the corners are listed from north-west
  // round to south-west.
  gMap.lon = (west + east) / 2;
  gMap.lat = (south + north) / 2;
  gMap.sizeKm = sizeKm;
  gElevGrid.Redim(nx, ny);
  gMapCorners = MapCorners{west, east, east, west, north, north, south, south, 0};
}

void LinkTest::PlaceUnit(int unit, double lon, double lat, float elev) {
  UnitRecord& u = gUnits(unit);
  u.lon = static_cast<float>(lon);
  u.lat = static_cast<float>(lat);
  u.elev = elev;
}

void LinkTest::JoinNet(int net, int unit, int system) {
  // Membership is the member bit alone, and the system is narrowed to 16 bits.
  gNetMember(net, unit) = kMemberBit;
  gNetSystem(net, unit) = static_cast<int16_t>(system);
}

void LinkTest::TwoMetreLink() {
  gNets(1).name = "Twee meter";
  gNets(1).fmin = 144;
  gNets(1).fmax = 146;
  SystemRecord& s = gSystems(1);
  s.name = "Portofoon";
  s.txPower = 5;
  s.rxThreshold = -117;
  s.antGain = 2.15f;
  s.antHeight = 10;
  JoinNet(1, 1, 1);
  JoinNet(1, 2, 1);
  gCovUnitA = 1;
  gCovUnitB = 2;
  gCovNet = 1;
}
