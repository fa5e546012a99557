// APRS in the running program (offscreen), end to end: the real APRS-IS
// capture sent by a loopback server is drained by the main window's poll
// timer and places the stations that lie on a map of the English Midlands
// built from the GTOPO30 cut-out; a monitor frame from a loopback packet
// engine then draws its digipeater path on that map.
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../live/aprs_peer.h"
#include "core/forms/dialogs.h"
#include "core/forms/msgbox.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/optionbits.h"
#include "core/startup.h"
#include "core/task.h"
#include "core/ui.h"
#include "forms/msgbox.h"
#include "live/aprs.h"
#include "live/sockets.h"
#include "mainwin/forms/frmMain.h"
#include "mainwin/forms/program.h"
#include "network/model.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "picture/georef.h"
#include "platform/appdirs.h"
#include "platform/seams.h"
#include "program_env.h"
#include "render/forms/unitpress.h"
#include "terrain/forms/frmMapPro.h"
#include "terrain/grid.h"

namespace fs = std::filesystem;

namespace {

fs::path gDir;

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The GTOPO30 cut-out (2 W .. 0, 52 N .. 54 N, big-endian) as a BIL raster
// of the map builder: little-endian samples with a header.
std::string MidlandsBil() {
  const std::string dem = ReadFile(std::string(KSV_TEST_DATA) + "/gtopo30/W002N52.DEM");
  EXPECT_EQ(dem.size(), 115200u);
  const fs::path folder = gDir / "midlands";
  fs::create_directories(folder);
  std::string le = dem;
  for (size_t i = 0; i + 1 < le.size(); i += 2) std::swap(le[i], le[i + 1]);
  std::ofstream(folder / "w002n52.bil", std::ios::binary) << le;
  std::ofstream(folder / "w002n52.hdr", std::ios::binary)
      << "NROWS 240\nNCOLS 240\nNBITS 16\nCELLSIZE 0.00833333333333\nXLLCENTER -1.99583333333333\n"
         "YLLCENTER 52.0041666666667\n";
  return folder.string();
}

// How many pixels around (x, y) differ between two pictures.
int Changed(const QImage& before, const QImage& after, float x, float y, int r) {
  int n = 0;
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      const int px = static_cast<int>(x) + dx, py = static_cast<int>(y) + dy;
      if (before.valid(px, py) && after.valid(px, py) && before.pixel(px, py) != after.pixel(px, py)) ++n;
    }
  return n;
}

}  // namespace

class AprsOnAMap : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gDir = mainwintest::PrepareProgramRun("aprsmap");
    mainwintest::InstallDefaultAnswers();
    ASSERT_NO_FATAL_FAILURE(mainwintest::StartMainProgram());
  }
  static void TearDownTestSuite() { fs::remove_all(gDir); }

  void SetUp() override {
    ASSERT_NE(gMainForm, nullptr);
    mainwintest::InstallDefaultAnswers();
    gMainForm->Timer1.SetEnabled(false);
    saved_ = {gAprsHost, gAprsPort, gAprsMode, gAprsMinUnit, gAprsServerFilter, gAprsLog};
    gBusy = 0;
  }
  void TearDown() override {
    gAprsMode = 0;
    live::ConnectAprs();
    gAprsHost = saved_.host, gAprsPort = saved_.port, gAprsMode = saved_.mode, gAprsMinUnit = saved_.minUnit;
    gAprsServerFilter = saved_.filter, gAprsLog = saved_.log;
    live::gAprsStations.clear();
    live::gAprsNextUnit = 0;
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
    clock_.reset();
    gMainForm->Timer1.SetEnabled(true);
    gBusy = 0;
  }
  // Ticks of the poll timer until the peer is done and nothing is pending.
  void DrainByTheTimer(const Peer& peer) {
    if (!clock_) {
      EventLoopSeams loop = CurrentEventLoopSeams();
      loop.timer = [this] { return now_; };
      clock_.emplace(SetEventLoopSeams, loop);
    }
    for (int i = 0; i < 3000; ++i) {
      now_ += 0.2;
      gMainForm->Timer1_Timer();
      if (peer.done() && live::PendingBytes(live::gAprsSocket) <= 0) {
        gMainForm->Timer1_Timer();
        return;
      }
      usleep(2000);
    }
  }
  static void Shot(const std::string& name) {
    if (const char* dir = std::getenv("KSV_SCREENSHOT_DIR")) {
      gMainForm->Move(0, 0, 900 * 15, 640 * 15);
      PictureWindows()[0]->Move(0, 0, 440 * 15, 460 * 15);
      forms::DoEvents();
      gMainForm->Window()->grab().save(QString::fromStdString(std::string(dir) + "/" + name));
    }
  }
  struct Saved {
    std::string host;
    int32_t port;
    int16_t mode, minUnit;
    std::string filter;
    int16_t log;
  } saved_{};
  double now_ = Timer() + 100;
  std::optional<ksv::SeamGuard<EventLoopSeams>> clock_;
};

TEST_F(AprsOnAMap, CapturePlacesTheStationsOnTheMapAndAFrameDrawsItsPath) {
  // The map: 400 x 400 pixels, 150 km around 1.0 W 53.0 N.
  const bool landCoverBefore = gUseLandCover;
  gUseLandCover = false;
  frmMapPro& mp = forms::Default<frmMapPro>();
  mp.Show();
  mp.Text1.SetText("-1.0");
  mp.Text2.SetText("53.0");
  mp.Text3.SetText("400");
  mp.Text4.SetText("400");
  mp.Text6.SetText("150");
  mp.Combo1[0].SetListIndex(5);
  mp.Text7[0].SetText(MidlandsBil());
  mp.Command5.Click();
  forms::DoEvents();
  gUseLandCover = landCoverBefore;
  ASSERT_EQ(PictureWindows().size(), 1u) << gMainForm->Label2.Caption();
  frmPic* pic = PictureWindows()[0];
  gBusy = 0;
  float h = 0;
  ASSERT_TRUE(ElevationAt(-1.43f, 52.94f, h));  // Derby lies on the map
  EXPECT_GT(h, 20);

  // The network's units 10 to 50 are free for stations.
  for (int u = 10; u <= gUnits.UBound(); ++u) {
    gUnits(u) = UnitRecord{};
    gUnits(u).flags = kUnitEnabled;
    gUnits(u).foreColor = 0x000000;
    gUnits(u).backColor = 0xFFFFFF;
  }
  live::gAprsStations.clear();
  live::gAprsNextUnit = 0;

  // The capture through an APRS-IS server, with no server filter: only the
  // stations on the map are taken.
  std::string text;
  std::istringstream in(ReadFile(std::string(KSV_TEST_DATA) + "/aprs/aprstestdata.txt"));
  for (std::string line; std::getline(in, line);) text += line + "\r\n";
  const QImage map = pic->Picture1.Image();
  {
    Peer server(text);
    gAprsHost = "127.0.0.1";
    gAprsPort = server.port;
    gAprsServerFilter.clear();
    gAprsMode = kAprsOn | kAprsPathDisplay;
    gAprsMinUnit = 10;
    gAprsLog = 0;
    live::ConnectAprs();
    ASSERT_TRUE(live::AprsConnected()) << gStatusText;
    DrainByTheTimer(server);
  }
  struct Expected {
    const char* call;
    float lat, lon;
  } expected[] = {{"2E0PSX", 53.6282f, -0.3615f},
                  {"GB3DC", 52.9363f, -1.4363f},
                  {"M0BPQ-3", 53.1693f, -1.4178f},
                  {"M0BWU-10", 52.745f, -1.1002f}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.call);
    const int32_t u = live::FindAprsStation(e.call);
    ASSERT_GE(u, 10);
    EXPECT_NEAR(gUnits(u).lat, e.lat, 1e-3);
    EXPECT_NEAR(gUnits(u).lon, e.lon, 1e-3);
    EXPECT_GT(gUnits(u).elev, 0);
    ASSERT_TRUE(pic->Label4.Exists(static_cast<int16_t>(u)));
    EXPECT_TRUE(pic->Label4[static_cast<int16_t>(u)].Visible());
    // The unit's information label shows what the station sent.
    EXPECT_NE(UnitInfoText(static_cast<int16_t>(u)).find("KS:" + std::string(e.call) + " aan "), std::string::npos);
  }
  for (const live::AprsStation& s : live::gAprsStations) {
    float eh = 0;
    EXPECT_TRUE(ElevationAt(s.lon, s.lat, eh)) << s.call;
  }
  Shot("aprs_capture_map.png");

  // A frame of the packet engine: M0BWU-10 heard through GB3DC and 2E0PSX.
  const QImage before = pic->Picture1.Image();
  const std::string header = " 1:Fm M0BWU-10 To APDW09 Via GB3DC*,2E0PSX <UI pid=F0 Len=30 >[13:40:00]\r";
  std::string frames = MonitorFrame("M0BWU-10", header + "=5244.70N/00106.01W-Digi\r", "APDW09");
  frames = frames + frames;  // the first frame of a connection has no terminator before it
  {
    Peer engine(frames);
    gAprsPort = engine.port;
    live::ConnectAprs();
    ASSERT_TRUE(live::AprsConnected());
    DrainByTheTimer(engine);
  }
  const QImage after = pic->Picture1.Image();
  for (const char* call : {"M0BWU-10", "GB3DC", "2E0PSX"}) {
    const int32_t u = live::FindAprsStation(call);
    float x = 0, y = 0;
    ASSERT_TRUE(picture::LonLatToPicXY(pic->Geo(), pic->PicWidth(), pic->PicHeight(), gUnits(u).lon, gUnits(u).lat, x, y));
    // The circle of radius 25 around the station.
    EXPECT_GT(Changed(before, after, x + 25, y, 2), 0) << call;
  }
  Shot("aprs_path_map.png");
}
