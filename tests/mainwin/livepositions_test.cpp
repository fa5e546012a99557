// Live positions in the running program (offscreen), end to end: a GPS log
// replayed by the main window's poll timer walks the GPS unit across a map
// built from the Great Basin tiles, and a unit placed in one copy of the
// program reaches the network of a second copy through its poll timer.
#include <QImage>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "program_env.h"
#include "core/forms/dialogs.h"
#include "core/forms/msgbox.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/optionbits.h"
#include "core/startup.h"
#include "core/task.h"
#include "forms/msgbox.h"
#include "live/gps.h"
#include "live/nmea.h"
#include "mainwin/forms/frmMain.h"
#include "mainwin/forms/program.h"
#include "network/model.h"
#include "network/queries.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "picture/georef.h"
#include "platform/appdirs.h"
#include "platform/seams.h"
#include "terrain/forms/frmMapPro.h"
#include "terrain/grid.h"
#include "../live/free_port.h"

namespace fs = std::filesystem;

namespace {
fs::path gDir;
// The test clock starts at the program's clock and only moves forward from
// one test to the next: a clock that went back would read as midnight to the
// poll timer.
double gLastClock = 0;

// One fix of the walk: its position and the $GPRMC sentence a receiver
// sends for it, checksum included.
struct Fix {
  double lon = 0, lat = 0;  // as the sentence's minutes carry them
  std::string time;         // "hh:mm:ss"
  std::string sentence;
};

Fix MakeFix(int second, double lon, double lat) {
  const double alat = std::fabs(lat), alon = std::fabs(lon);
  const int dlat = static_cast<int>(alat), dlon = static_cast<int>(alon);
  char latText[64], lonText[64];
  std::snprintf(latText, sizeof latText, "%02d%07.4f", dlat, (alat - dlat) * 60);
  std::snprintf(lonText, sizeof lonText, "%03d%07.4f", dlon, (alon - dlon) * 60);
  Fix f;
  f.lat = (lat < 0 ? -1 : 1) * (dlat + std::atof(latText + 2) / 60);
  f.lon = (lon < 0 ? -1 : 1) * (dlon + std::atof(lonText + 3) / 60);
  char time[8];
  std::snprintf(time, sizeof time, "1400%02d", second);
  f.time = std::string("14:00:") + (time + 4);
  const std::string body = std::string("GPRMC,") + time + ",A," + latText + (lat < 0 ? ",S," : ",N,") + lonText +
                           (lon < 0 ? ",W," : ",E,") + "022.5,045.0,131226,,,A";
  unsigned sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  f.sentence = "$" + body + tail;
  return f;
}

// The state that belongs to one copy of the program: its network and its
// sharing socket.
struct CopyState {
  NetworkModel model;
  int socket = -1;
  uint32_t group = 0;
};

// Makes `next` the running copy: the running network and socket go to
// `current`, the ones `next` kept take their place.
void SwitchCopy(CopyState& current, CopyState& next) {
  current.socket = live::gUdpSocket;
  current.group = live::gGroupAddress;
  SwapModel(next.model);
  std::swap(current.model, next.model);
  live::gUdpSocket = next.socket;
  live::gGroupAddress = next.group;
  next.socket = -1;
}

}  // namespace

class LivePositions : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gDir = mainwintest::PrepareProgramRun("livepos");
    mainwintest::InstallDefaultAnswers();
    ASSERT_NO_FATAL_FAILURE(mainwintest::StartMainProgram());
    gLastClock = Timer();
  }
  static void TearDownTestSuite() { fs::remove_all(gDir); }

  void SetUp() override {
    ASSERT_NE(gMainForm, nullptr);
    mainwintest::InstallDefaultAnswers();
    // The test runs the ticks itself, with its own clock.
    gMainForm->Timer1.SetEnabled(false);
    saved_ = {gGpsStatus, gGpsUnit, gGpsPlay, gGpsLog, gGpsUdp, gGpsPort};
    gGpsStatus = 0;
    live::StartStopGps();
    gBusy = 0;
  }
  void TearDown() override {
    gGpsStatus = 0;
    live::StartStopGps();
    gGpsStatus = saved_.status;
    gGpsUnit = saved_.unit;
    gGpsPlay = saved_.play;
    gGpsLog = saved_.log;
    gGpsUdp = saved_.udp;
    gGpsPort = saved_.port;
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
    clock_.reset();
    gMainForm->Timer1.SetEnabled(true);
    gBusy = 0;
  }
  // One tick of the main window's poll timer, `t` seconds after the test's
  // start (from the first tick on, the program reads the test's clock).
  void Tick(double t) {
    if (!clock_) {
      EventLoopSeams loop = CurrentEventLoopSeams();
      loop.timer = [this] { return now; };
      clock_.emplace(SetEventLoopSeams, loop);
    }
    now = start_ + t;
    gLastClock = now;
    gMainForm->Timer1_Timer();
  }

  struct Saved {
    int32_t status;
    int16_t unit;
    float play;
    std::string log, udp;
    int32_t port;
  } saved_{};
  const double start_ = gLastClock + 100;
  double now = start_;
  std::optional<ksv::SeamGuard<EventLoopSeams>> clock_;
};

// The GPS log of a drive across the Great Basin, written as the program logs
// its receiver, replayed one fix a second: each tick puts the GPS unit on the
// next fix, with the height of the map under it, and leaves a track dot
// there on the map picture.
TEST_F(LivePositions, GpsLogReplayWalksTheGpsUnitAcrossTheMap) {
  // The map: 400 x 300 pixels, 90 km around 114.1 W 38.9 N, from the local tiles.
  const int16_t internetBefore = gSrtmInternet;
  const bool landCoverBefore = gUseLandCover;
  gSrtmInternet = 2;
  gUseLandCover = false;
  gNoDataElev = 0;
  frmMapPro& mp = forms::Default<frmMapPro>();
  mp.Show();
  mp.Text1.SetText("-114.1");
  mp.Text2.SetText("38.9");
  mp.Text3.SetText("400");
  mp.Text4.SetText("300");
  mp.Text6.SetText("90");
  mp.Combo1[0].SetListIndex(1);
  mp.Text7[0].SetText(std::string(KSV_TEST_DATA) + "/srtm3");
  mp.Command5.Click();
  forms::DoEvents();
  gSrtmInternet = internetBefore;
  gUseLandCover = landCoverBefore;
  ASSERT_EQ(PictureWindows().size(), 1u) << gMainForm->Label2.Caption();
  frmPic* pic = PictureWindows()[0];
  gBusy = 0;

  // The GPS unit.
  ASSERT_GE(gUnits.UBound(), 1);
  gUnits(1) = UnitRecord{};
  gUnits(1).name = FixedText("Wagen 1", kUnitNameLen);
  gUnits(1).flags = kUnitEnabled;
  gUnits(1).foreColor = 0x0000FF;
  gUnits(1).backColor = 0x00FFFF;

  // A dozen fixes from 114.6 W 38.6 N to 113.6 W 39.2 N, each sentence as the
  // receiver sends it; the log keeps what the program keeps of them.
  std::vector<Fix> fixes;
  std::string received;
  for (int i = 0; i < 12; ++i) {
    fixes.push_back(MakeFix(i, -114.6 + 1.0 * i / 11, 38.6 + 0.6 * i / 11));
    received += fixes.back().sentence;
  }
  std::vector<std::string> kept;
  live::NmeaAssembler assembler;
  EXPECT_EQ(assembler.Feed(received, true, [&](const std::string& s) { kept.push_back(s); }), 12);
  ASSERT_EQ(kept.size(), 12u);
  {
    std::ofstream log(appdirs::ProgramFolder() + "/GPS.TXT", std::ios::binary);
    log << "Start log 14:00:00 13-12-2026\r\n";
    for (const std::string& s : kept) log << s << "\r\n";
  }

  gGpsLog.clear();
  gGpsUnit = 1;
  gGpsPlay = 1;
  gGpsStatus = kGpsReplay | kGpsDrawMode2;
  live::StartStopGps();
  ASSERT_FALSE(live::ReplayAtEnd());

  const QImage map = pic->Picture1.Image();
  for (size_t i = 0; i < fixes.size(); ++i) {
    SCOPED_TRACE("fix " + std::to_string(i));
    Tick(1.05 * static_cast<double>(i));
    EXPECT_NEAR(gUnits(1).lon, fixes[i].lon, 1e-4);
    EXPECT_NEAR(gUnits(1).lat, fixes[i].lat, 1e-4);
    EXPECT_EQ(live::gGpsTimeText, fixes[i].time);
    // The height under the unit comes from the map (the basin lies above 1200 m).
    EXPECT_GT(gUnits(1).elev, 1200);
    // The track dot on the picture at the unit's place.
    float x = 0, y = 0;
    ASSERT_TRUE(picture::LonLatToPicXY(pic->Geo(), pic->PicWidth(), pic->PicHeight(), gUnits(1).lon, gUnits(1).lat,
                                       x, y));
    const QImage drawn = pic->Picture1.Image();
    bool marked = false;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const int px = static_cast<int>(x) + dx, py = static_cast<int>(y) + dy;
        if (map.valid(px, py) && drawn.pixel(px, py) != map.pixel(px, py)) marked = true;
      }
    EXPECT_TRUE(marked) << x << "," << y;
    if (i == 0) {
      // Half a second later the next fix is not due yet.
      Tick(0.5);
      EXPECT_NEAR(gUnits(1).lat, fixes[0].lat, 1e-4);
    }
    EXPECT_EQ(gGpsStatus & kGpsReplay, i + 1 < fixes.size() ? kGpsReplay : 0);
  }
  // The end of the log ended the replay and closed the log.
  EXPECT_TRUE(live::ReplayAtEnd());
  Tick(20);
  EXPECT_NEAR(gUnits(1).lon, fixes.back().lon, 1e-4);

  if (const char* dir = std::getenv("KSV_SCREENSHOT_DIR")) {
    gMainForm->Move(0, 0, 900 * 15, 620 * 15);
    pic->Move(0, 0, 420 * 15, 360 * 15);
    forms::DoEvents();
    gMainForm->Window()->grab().save(QString::fromStdString(std::string(dir) + "/gps_replay_track.png"));
  }
}

// Two copies on one machine share positions over the same unicast setup (the
// address 127.0.0.1 and one port): a unit placed in copy A is sent, and the
// poll timer of copy B receives it into B's own network. Both copies run in
// this process; each keeps its own network and sharing socket.
TEST_F(LivePositions, UnitPlacedInOneCopyArrivesInTheOther) {
  gGpsUnit = 0;
  gGpsUdp = "127.0.0.1";
  gGpsPort = FreePort(SOCK_DGRAM);
  gGpsStatus = kGpsShareUdp;

  CopyState a, b;
  // Copy A, the program's own network, starts sharing first.
  live::StartStopGps();
  ASSERT_GE(live::gUdpSocket, 0);
  // Copy B: a network of its own, of the same size, started second.
  InitNetworkModel(b.model, 1, static_cast<int16_t>(gUnits.UBound()), 1);
  SwitchCopy(a, b);
  live::StartStopGps();
  ASSERT_GE(live::gUdpSocket, 0);
  const float lonBefore = gUnits(2).lon, latBefore = gUnits(2).lat;

  // In copy A the user places a unit.
  SwitchCopy(b, a);
  gUnits(2).name = FixedText("Post Ely", kUnitNameLen);
  gUnits(2).flags = kUnitEnabled;
  gUnits(2).locked = 0;
  gCurUnit = 2;
  SetUnitPosition(-114.85f, 39.25f);
  EXPECT_FLOAT_EQ(gUnits(2).lon, -114.85f);

  // Copy B's poll timer receives it into B's network.
  SwitchCopy(a, b);
  EXPECT_EQ(gUnits(2).lon, lonBefore);
  EXPECT_EQ(gUnits(2).lat, latBefore);
  live::gLinkRefresh = false;
  double t = 0;
  for (int i = 0; i < 500 && gUnits(2).lon != -114.85f; ++i) {
    Tick(t += 0.2);
    if (gUnits(2).lon != -114.85f) usleep(2000);
  }
  EXPECT_FLOAT_EQ(gUnits(2).lon, -114.85f);
  EXPECT_FLOAT_EQ(gUnits(2).lat, 39.25f);
  EXPECT_EQ(gUnits(2).name.substr(0, 8), "Post Ely");
  EXPECT_TRUE(gUnits(2).flags & kUnitEnabled);
  EXPECT_TRUE(live::gLinkRefresh);

  // Both copies stop sharing; the program is left with its own network.
  gGpsStatus = 0;
  live::StartStopGps();
  SwitchCopy(b, a);
  EXPECT_GE(live::gUdpSocket, 0);  // copy A's socket is back
  live::StartStopGps();
  EXPECT_EQ(live::gUdpSocket, -1);
  EXPECT_EQ(gUnits(2).name.substr(0, 8), "Post Ely");
}
