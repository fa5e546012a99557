// End to end on real terrain: a map built from the four Great Basin SRTM3
// tiles around Wheeler Peak, its map file, a network with two units on it, and
// the path loss between them through the real calculation library, as the
// program chains these steps.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/test_files.h"
#include "core/calcbind.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/ui.h"
#include "link/details.h"
#include "link/linkprofile.h"
#include "link/pathloss.h"
#include "link/profile.h"
#include "network/model.h"
#include "network/netio.h"
#include "network/queries.h"
#include "network/seams.h"
#include "platform/appdirs.h"
#include "platform/seams.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"
#include "terrain/mapfile.h"
#include "terrain/pointreaders.h"
#include "terrain/profile.h"
#include "terrain/srtm.h"

namespace fs = std::filesystem;

namespace {

struct Place {
  const char* name;
  double lat, lon;
};
// The map: 40 km square, 100 m between nodes, centred so that it takes in the
// corner where the four tiles meet (39 N, 114 W) and Wheeler Peak.
constexpr double kMapLat = 39.0, kMapLon = -114.15;
constexpr float kMapKm = 40;
constexpr int kNodes = 401;
// The summit sample of the tile (3959 m) lies at 38.98583 N 114.31417 W, with
// voids right north-east of it, which the map fills from the heights around
// them; the unit stands on the summit ridge 170 m south, clear of them.
constexpr Place kPeak{"Wheeler Peak", 38.9843, -114.3142};
constexpr Place kBaker{"Baker", 39.0138, -114.1247};       // Snake Valley, east of the range
constexpr Place kWestFlank{"west flank", 38.99, -114.37};  // behind the crest seen from Baker
constexpr Place kNorthBench{"north bench", 39.15, -114.05};
constexpr Place kFront{"mountain front", 39.0, -114.19};    // in view of Baker
constexpr Place kSouthValley{"Snake Valley south", 38.95, -114.0};
const char* const kTiles[] = {"N38W115.hgt", "N38W114.hgt", "N39W115.hgt", "N39W114.hgt"};

constexpr double kEffectiveEarth__m = 4.0 / 3.0 * 6370e3;

// Bilinear value of an .hgt tile (bytes of an N x N big-endian tile) at a
// fractional sample position (row from the north, column from the west);
// false when one of the four samples is a void.
bool BilinearHgt(const std::string& bytes, int N, double row, double col, double& value) {
  const int n = N - 1;
  row = std::clamp(row, 0.0, static_cast<double>(n));
  col = std::clamp(col, 0.0, static_cast<double>(n));
  const int r = std::min(static_cast<int>(row), n - 1), k = std::min(static_cast<int>(col), n - 1);
  const double fr = row - r, fk = col - k;
  const auto at = [&](int rr, int kk) {
    const size_t i = 2 * (static_cast<size_t>(rr) * N + kk);
    return static_cast<int16_t>((static_cast<unsigned char>(bytes[i]) << 8) | static_cast<unsigned char>(bytes[i + 1]));
  };
  const int s00 = at(r, k), s01 = at(r, k + 1), s10 = at(r + 1, k), s11 = at(r + 1, k + 1);
  if (s00 <= -1000 || s01 <= -1000 || s10 <= -1000 || s11 <= -1000) return false;
  value = ((1 - fk) * s00 + fk * s01) * (1 - fr) + fr * ((1 - fk) * s10 + fk * s11);
  return true;
}

// Longitude and latitude of grid node (c, r) of the current map.
void NodePosition(int c, int r, double& lon, double& lat) {
  const MapCorners& m = gMapCorners;
  lon = m.lon1 + c * (static_cast<double>(m.lon3) - m.lon1) / gElevGrid.UBound1();
  lat = m.lat3 + r * (static_cast<double>(m.lat1) - m.lat3) / gElevGrid.UBound2();
}

// Smallest clearance (m) of the straight ray over the profile in gProfile,
// antennas hA and hB above the end points, on an earth of 4/3 radius.
double RayClearance(double hA, double hB) {
  const int n = static_cast<int>(gProfile[1]);
  const double xi = gProfile[2], d = n * xi;
  const double zA = gProfile[3] + hA, zB = gProfile[3 + n] + hB;
  double worst = 1e9;
  for (int i = 1; i < n; ++i) {
    const double x = i * xi;
    const double ray = zA + (zB - zA) * x / d;
    const double ground = gProfile[3 + i] + x * (d - x) / (2 * kEffectiveEarth__m);
    worst = std::min(worst, ray - ground);
  }
  return worst;
}

class EndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/ksv_e2e_XXXXXX";
    if (mkdtemp(tmpl) == nullptr) return;
    dir_ = std::string(tmpl) + "/";
    tiles_ = dir_ + "srtm";
    fs::create_directories(tiles_);
    fs::create_directories(dir_ + "tmp");
    for (const char* t : kTiles)
      fs::create_symlink(std::string(KSV_TEST_DATA) + "/srtm3/" + t, tiles_ + "/" + t);
    if (std::getenv("KSV_CALC_LIB") == nullptr)
      ::setenv("KSV_CALC_LIB", KSV_BIN_DIR "/libksvcalc32.so", 1);
    ksvcalc::ResetCalcBinding();
    oldCwd_ = fs::current_path().string();
    fs::current_path(dir_);
    ResetGlobals();

    gMap = MapRecord{};
    gMap.lat = static_cast<float>(kMapLat);
    gMap.lon = static_cast<float>(kMapLon);
    gMap.sizeKm = kMapKm;
    gMap.Mapmode = 5;
    gMap.con = 30;
    gMap.bri = 70;
    gMap.light = 335;
    gElevGrid.Redim(kNodes, kNodes);
    ComputeMapCorners(gMap);
    built_ = BuildMapFromSources(kNodes, kNodes, false).ok;
    busyAfterBuild_ = gBusy;
    gBusy = 0;
    ComputeMapStatistics();
    builtGrid_ = gElevGrid;
    builtMap_ = gMap;
    builtCorners_ = gMapCorners;
  }

  static void TearDownTestSuite() {
    gHgtCache.Close();
    networkGuard_.reset();
    loopGuard_.reset();
    uiGuard_.reset();
    std::error_code ec;
    fs::current_path(oldCwd_, ec);
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }

  // Every test starts from the built map and a quiet program state.
  void SetUp() override {
    ASSERT_FALSE(dir_.empty());
    ResetGlobals();
    gElevGrid = builtGrid_;
    gMap = builtMap_;
    gMapCorners = builtCorners_;
    messages_.clear();
  }

  static void ResetGlobals() {
    appdirs::SetProgramFolder(dir_);
    gSettingsPath = dir_ + "ksv.ini";
    gTempFolder = dir_ + "tmp/";
    vb::SetDecimalSeparator('.');
    // The suite's own seams: messages recorded, no events, no windows. A
    // second install puts the previous set back first.
    UiSeams ui;
    ui.msgBox = [](const std::string& text, int, const std::string&) {
      messages_.push_back(text);
      return static_cast<int>(vbOK);
    };
    networkGuard_.reset();
    loopGuard_.reset();
    uiGuard_.reset();
    uiGuard_.emplace(SetUiSeams, ui);
    loopGuard_.emplace(SetEventLoopSeams, EventLoopSeams{});
    networkGuard_.emplace(SetNetworkSeams, NetworkSeams{});
    ResetTaskState();
    gBusy = 0;
    gNoDataElev = 0;
    gIgnoreMissing = false;
    gSrtmInternet = 2;
    gSrtmLocalPath.clear();
    gSrtmInternetPath.clear();
    gSourceTypes = {1, 0, 0, 0, 0};
    gSourcePaths = {tiles_, "", "", "", ""};
    gSrtmUse = 0;
    gUseLandCover = false;
    gLandCover.Redim(1, 1);
    gMaxProfilePoints = 1999;
    gFixElevThreshold = 0;
    gHomeLat = static_cast<float>(kMapLat);
    gHomeLon = static_cast<float>(kMapLon);
    gHomeSize = kMapKm;
    gCovNet = 0;
    gLink = KsvLinkParams{};
  }

  // The link parameters of a 2 m net at 145 MHz over average ground.
  static void FillLink(int32_t statMode) {
    gLink = KsvLinkParams{};
    gLink.FreqMHz = 145;
    gLink.Refractivity = 301;
    gLink.Permittivity = 15;
    gLink.Conductivity = 0.005;
    gLink.Polarization = 1;
    gLink.Climate = 5;
    gLink.StatMode = statMode;
    gLink.HeightA = 10;
    gLink.HeightB = 2;
    gLink.PctTime = 50;
    gLink.PctLocations = 50;
    gLink.PctSituations = 50;
    gLink.ModelMode = 2;
    gLink.PointsWanted = 0;
    gLink.Urban = 0;
    gLink.Forest = 0;
  }

  // The propagation call with the buffers the link code hands over, inside
  // a running task, as the coverage engines make it.
  static int32_t CallLRnewInTask() {
    BeginTask(kTaskCoverage);
    const int32_t rc = CallLRnew();
    EndTask();
    return rc;
  }
  static int32_t CallLRnew() {
    double clutterHeight[16] = {}, clutterCoef[16] = {};
    return ksvcalc::LRnew(gProfile.data(), gProfileLoss.data(), clutterHeight, clutterCoef,
                          gProfileCover.data(), &gLink);
  }

  // The profile between a and b sampled from the map, as the link code
  // builds it; n intervals (-1 when it cannot be used).
  static int Profile(const Place& a, const Place& b) {
    if (!ExtractGreatCircleProfile(a.lat, a.lon, 0, b.lat, b.lon, 0, 0, 0)) return -1;
    gProfileCover.fill(0);
    return static_cast<int>(gProfile[1]);
  }

  static std::string dir_, tiles_, oldCwd_;
  static bool built_;
  static int16_t busyAfterBuild_;
  static ElevGrid builtGrid_;
  static MapRecord builtMap_;
  static MapCorners builtCorners_;
  static std::vector<std::string> messages_;
  static inline std::optional<ksv::SeamGuard<UiSeams>> uiGuard_;
  static inline std::optional<ksv::SeamGuard<EventLoopSeams>> loopGuard_;
  static inline std::optional<ksv::SeamGuard<NetworkSeams>> networkGuard_;
};

std::string EndToEnd::dir_, EndToEnd::tiles_, EndToEnd::oldCwd_;
bool EndToEnd::built_ = false;
int16_t EndToEnd::busyAfterBuild_ = 0;
ElevGrid EndToEnd::builtGrid_;
MapRecord EndToEnd::builtMap_;
MapCorners EndToEnd::builtCorners_;
std::vector<std::string> EndToEnd::messages_;

// The built grid against direct reads of the tiles, and the statistics.
TEST_F(EndToEnd, BuiltGridAgreesWithTheTilesAndItsStatistics) {
  ASSERT_TRUE(built_);
  ASSERT_EQ(gElevGrid.nx(), kNodes);
  ASSERT_EQ(gElevGrid.ny(), kNodes);
  EXPECT_TRUE(messages_.empty()) << messages_.front();
  // The corners span the requested size and hold the peak and the tile corner.
  const MapCorners& m = gMapCorners;
  EXPECT_NEAR((m.lat1 - m.lat3) * kDegToRad * kEarthRadius__km, kMapKm, 1e-3);
  EXPECT_LT(m.lon1, kPeak.lon);
  EXPECT_GT(m.lon3, -114.0);
  EXPECT_LT(m.lat3, 39.0);
  EXPECT_GT(m.lat1, 39.0);

  // Each node against a bilinear read of the tile that holds the node's own
  // longitude and latitude, straight from the tile's bytes: the importer must
  // put every tile at its true place, whatever grid column or row its edges
  // fall between. Nodes on a seam take either tile's (equal) edge samples.
  std::vector<std::string> tileBytes(4);
  for (int t = 0; t < 4; ++t) tileBytes[t] = ReadBytes(tiles_ + "/" + kTiles[t]);
  int compared = 0, voids = 0, offGeo = 0;
  double worstDiff__m = 0;
  const int u1 = gElevGrid.UBound1(), u2 = gElevGrid.UBound2();
  for (int c = 0; c <= u1; c += 8)
    for (int r = 0; r <= u2; r += 8) {
      double lon = 0, lat = 0;
      NodePosition(c, r, lon, lat);
      const int la = static_cast<int>(std::floor(lat)), lo = static_cast<int>(std::floor(lon));
      const std::string& bytes = tileBytes[(la == 39 ? 2 : 0) + (lo == -114 ? 1 : 0)];
      ASSERT_TRUE((la == 38 || la == 39) && (lo == -115 || lo == -114)) << c << "," << r;
      double own = 0;
      if (!BilinearHgt(bytes, 1201, (la + 1 - lat) * 1200, (lon - lo) * 1200, own)) {
        // A void among the four samples: the node holds the tile's filled
        // height, as the point reader reads it, never the no-data elevation.
        ++voids;
        float filledHeight = 0;
        bool filled = false;
        ASSERT_TRUE(ReadSrtmHeight(lat, lon, filledHeight, tiles_, &filled)) << c << "," << r;
        EXPECT_TRUE(filled) << c << "," << r;
        EXPECT_NEAR(gElevGrid(c, r), filledHeight, 0.51) << c << "," << r;
        EXPECT_GT(gElevGrid(c, r), 1000) << c << "," << r;
        continue;
      }
      EXPECT_NEAR(gElevGrid(c, r), own, 0.51) << "node " << c << "," << r;
      worstDiff__m = std::max(worstDiff__m, std::fabs(gElevGrid(c, r) - own));
      // The point reader at the node's position agrees with the node, and the
      // slot reader gives the point reader's height.
      float direct = 0, viaSlots = 0;
      if (ReadSrtmHeight(lat, lon, direct, tiles_) && std::fabs(gElevGrid(c, r) - direct) > 1)
        ++offGeo;
      if (SourceElevationAt(lat, lon, viaSlots) == 0) {
        EXPECT_NEAR(viaSlots, direct, 0.006);
      }
      // The map's own reader hands back the node, up to the Single rounding
      // of the position (a few thousandths of a node toward a neighbour).
      float onMap = 0;
      int step = 0;
      for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr)
          if (gElevGrid.InBounds(c + dc, r + dr))
            step = std::max(step, std::abs(gElevGrid(c + dc, r + dr) - gElevGrid(c, r)));
      ASSERT_TRUE(ElevationAt(static_cast<float>(lon), static_cast<float>(lat), onMap));
      EXPECT_NEAR(onMap, gElevGrid(c, r), 0.1 + 0.01 * step) << c << "," << r;
      ++compared;
    }
  EXPECT_GT(compared, 2400);
  EXPECT_EQ(offGeo, 0);
  RecordProperty("nodes_compared", compared);
  EXPECT_GT(voids, 0);
  RecordProperty("void_nodes", voids);
  RecordProperty("nodes_off_by_more_than_1m_at_their_own_position", offGeo);
  RecordProperty("largest_difference_m", std::to_string(worstDiff__m));

  // The statistics through the library against the grid itself.
  int lo = 32767, hi = -32768;
  double sum = 0;
  long count = 0;
  for (int c = 0; c < kNodes; ++c)
    for (int r = 0; r < kNodes; ++r) {
      const int v = gElevGrid(c, r);
      if (v == gNoDataElev) continue;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      sum += v;
      ++count;
    }
  ASSERT_GT(count, 0);
  RecordProperty("no_data_nodes", static_cast<int>(static_cast<long>(kNodes) * kNodes - count));
  RecordProperty("busy_after_build", busyAfterBuild_);
  EXPECT_EQ(gMap.hmin, lo);
  EXPECT_EQ(gMap.hmax, hi);
  EXPECT_NEAR(gMap.hmoy, sum / count, 0.5);
  EXPECT_EQ(gMap.minx, gMap.hmin);
  EXPECT_EQ(gMap.maxx, gMap.hmax);
  // The summit (3959 m in the tile) on a 100 m grid.
  EXPECT_LE(gMap.hmax, 3959);
  EXPECT_GE(gMap.hmax, 3900);
  EXPECT_GT(gMap.hmin, 1200);
  EXPECT_LT(gMap.hmin, 1700);
  EXPECT_GT(gMap.hmoy, gMap.hmin + 100);
  EXPECT_LT(gMap.hmoy, gMap.hmax - 500);
}

// Save, load and save again: the same bytes, the same map in memory.
TEST_F(EndToEnd, MapFileSurvivesSaveLoadSave) {
  ASSERT_TRUE(built_);
  const std::string first = dir_ + "wheeler.map", second = dir_ + "again.map";
  ASSERT_TRUE(SaveMapFile(first));
  const std::string a = ReadBytes(first);
  // Header, elevations, then the land-cover block of the 1 x 1 grid kept
  // while land cover is off.
  ASSERT_EQ(a.size(), kMapHeaderBytes + 2u * kNodes * kNodes + 8 + 1);
  gElevGrid.Redim(3, 3);
  gMap = MapRecord{};
  gMapCorners = MapCorners{};
  ASSERT_TRUE(LoadMapFile(first)) << (messages_.empty() ? "" : messages_.front());
  EXPECT_TRUE(gElevGrid == builtGrid_);
  EXPECT_EQ(std::memcmp(&gMap, &builtMap_, sizeof(MapRecord)), 0);
  EXPECT_EQ(gMapCorners.lon1, builtCorners_.lon1);
  EXPECT_EQ(gMapCorners.lat3, builtCorners_.lat3);
  ASSERT_TRUE(SaveMapFile(second));
  EXPECT_TRUE(ReadBytes(second) == a);
  EXPECT_TRUE(messages_.empty()) << messages_.front();
}

// Units placed on the map keep their positions and grounds through the
// network file, and opening the network brings its map back.
TEST_F(EndToEnd, NetworkOnTheMapRoundTrips) {
  ASSERT_TRUE(built_);
  const std::string mapPath = dir_ + "wheeler.map", netPath = dir_ + "wheeler.net";
  ASSERT_TRUE(SaveMapFile(mapPath));
  // A new network clears the map; the user then opens the one just saved.
  NewNetwork(false);
  ASSERT_GE(gUnits.UBound(), 2);
  EXPECT_FALSE(gElevGrid == builtGrid_);
  ASSERT_TRUE(LoadMapFile(mapPath));
  ASSERT_TRUE(gElevGrid == builtGrid_);
  const Place places[] = {kBaker, kPeak};
  for (int u = 1; u <= 2; ++u) {
    gCurUnit = static_cast<int16_t>(u);
    SetUnitPosition(static_cast<float>(places[u - 1].lon), static_cast<float>(places[u - 1].lat));
    gUnits(u).name = FixedText(places[u - 1].name, kUnitNameLen);
  }
  // Grounds from the map, and close to the tiles themselves.
  const struct {
    int unit;
    double slack;  // m between the 100 m grid and the 3" tile
  } grounds[] = {{1, 2.0}, {2, 60.0}};
  for (const auto& g : grounds) {
    const UnitRecord& u = gUnits(g.unit);
    float onMap = 0, fromTile = 0;
    ASSERT_TRUE(ElevationAt(u.lon, u.lat, onMap));
    EXPECT_EQ(u.elev, onMap) << g.unit;
    ASSERT_EQ(SourceElevationAt(u.lat, u.lon, fromTile), 0);
    EXPECT_NEAR(u.elev, fromTile, g.slack) << g.unit;
  }
  EXPECT_GT(gUnits(2).elev, 3800);
  EXPECT_LT(gUnits(1).elev, 1700);
  const UnitRecord u1 = gUnits(1), u2 = gUnits(2);

  ASSERT_TRUE(SaveNetwork(netPath)) << (messages_.empty() ? "" : messages_.front());
  NewNetwork(false);  // another network, another (empty) map
  EXPECT_FALSE(gElevGrid == builtGrid_);
  ASSERT_TRUE(OpenNetwork(netPath)) << (messages_.empty() ? "" : messages_.front());
  EXPECT_TRUE(messages_.empty()) << messages_.front();
  EXPECT_EQ(gUnits(1), u1);
  EXPECT_EQ(gUnits(2), u2);
  EXPECT_TRUE(gElevGrid == builtGrid_) << gElevGrid.nx() << " x " << gElevGrid.ny();
  EXPECT_EQ(gMap.lat, builtMap_.lat);
  EXPECT_EQ(gMap.lon, builtMap_.lon);
  EXPECT_EQ(gBusy, 0);
  // The stored grounds still agree with the map that came back.
  for (int u = 1; u <= 2; ++u) {
    float h = 0;
    ASSERT_TRUE(ElevationAt(gUnits(u).lon, gUnits(u).lat, h));
    EXPECT_EQ(gUnits(u).elev, h) << u;
  }
}

// The path loss between two places over the map's profile.
struct LinkCase {
  Place a, b;
  int32_t statMode;
  bool rises;  // the losses grow along the path on the whole
};

TEST_F(EndToEnd, PathLossOverTheProfile) {
  ASSERT_TRUE(built_);
  const LinkCase cases[] = {
      {kBaker, kFront, 1, true},        // in view, up the alluvial fan
      {kBaker, kSouthValley, 0, true},  // in view, down the valley
      {kBaker, kPeak, 1, true},         // the summit behind the foothills
      // Down from the summit the first points lie behind its own shoulder.
      {kPeak, kBaker, 0, false},
      {kBaker, kWestFlank, 1, true},  // the crest in between
      {kNorthBench, kBaker, 1, true},
      {kNorthBench, kWestFlank, 0, true},
  };
  int flagsChecked[2] = {0, 0};  // blocked, clear
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(std::string(c.a.name) + " -> " + c.b.name);
    const int n = Profile(c.a, c.b);
    ASSERT_GT(n, 100);
    ASSERT_LE(n, gMaxProfilePoints);
    EXPECT_NEAR(n * gProfile[2], gLinkDistance * 1000, 1e-6);
    // The profile's ends are the map's grounds at the two places.
    float hA = 0, hB = 0;
    ASSERT_TRUE(ElevationAt(static_cast<float>(c.a.lon), static_cast<float>(c.a.lat), hA));
    ASSERT_TRUE(ElevationAt(static_cast<float>(c.b.lon), static_cast<float>(c.b.lat), hB));
    EXPECT_NEAR(gProfile[3], hA, 0.01);
    EXPECT_NEAR(gProfile[3 + n], hB, 0.01);

    FillLink(c.statMode);
    for (int i = 0; i < kProfileSize; ++i) gProfileLoss[i] = -1;
    ASSERT_EQ(CallLRnewInTask(), 0);
    const double total = gLink.LossTotal;
    const double fsl = 32.45 + 20 * std::log10(gLink.FreqMHz) + 20 * std::log10(gLinkDistance);
    ASSERT_TRUE(std::isfinite(total));
    EXPECT_NEAR(gLink.LossFreeSpace, fsl, 0.1);
    EXPECT_GE(total, fsl - 0.5) << "free space " << fsl;
    EXPECT_LT(total, fsl + 90) << "free space " << fsl;
    EXPECT_EQ(gLink.HeightA, 10);
    EXPECT_EQ(gLink.HeightB, 2);
    // The flag agrees with the ray over the profile on a 4/3 earth, unless
    // the margin is within the difference the model's own earth radius
    // makes at these distances.
    const double clearance = RayClearance(10, 2);
    RecordProperty("link_" + std::to_string(&c - cases),
                   std::string(c.a.name) + " to " + c.b.name + ": clearance " +
                       std::to_string(clearance) + " m, loss " + std::to_string(total) +
                       " dB, free space " + std::to_string(fsl) + " dB, obstruction " +
                       std::to_string(gLink.LossObstruction));
    if (std::fabs(clearance) > 1) {
      EXPECT_EQ(gLink.LosFlag, clearance > 0 ? 1 : 0) << clearance;
      ++flagsChecked[clearance > 0 ? 1 : 0];
    }
    if (gLink.LosFlag == 0) {
      EXPECT_GT(total, fsl + 3);
    }

    // Per-point losses: all filled, finite, the last one the whole path, and
    // growing with distance on the whole.
    EXPECT_EQ(gProfileLoss[3], -1);
    double nearHalf = 0, farHalf = 0;
    for (int i = 1; i <= n; ++i) {
      const double v = gProfileLoss[3 + i];
      ASSERT_TRUE(std::isfinite(v)) << i;
      ASSERT_LT(v, 1000) << i;
      // Never far below free space at the point's distance (at most the
      // 6 dB of a ground reflection in phase).
      const double fs = 32.45 + 20 * std::log10(gLink.FreqMHz) + 20 * std::log10(i * gProfile[2] / 1000);
      ASSERT_GT(v, fs - 6) << i;
      (i <= n / 2 ? nearHalf : farHalf) += v;
    }
    EXPECT_NEAR(gProfileLoss[3 + n], total, 1e-6);
    if (c.rises) {
      EXPECT_LT(nearHalf / (n / 2), farHalf / (n - n / 2));
    }

    // The whole path alone: the same loss, the point buffer untouched.
    gProfileLoss.fill(-2);
    gLink.PointsWanted = n;
    ASSERT_EQ(CallLRnewInTask(), 0);
    EXPECT_EQ(gLink.LossTotal, total);
    for (int i = 0; i < kProfileSize; ++i) ASSERT_EQ(gProfileLoss[i], -2) << i;
  }
  // Both answers of the flag were checked against the ray.
  EXPECT_GE(flagsChecked[0], 3);
  EXPECT_GE(flagsChecked[1], 2);
}

// The radio link window draws the profile with the per-point losses while
// no task runs; start-up has registered the task frame's progress callback by
// then, and it answers 0 when idle. The losses must still all be computed.
TEST_F(EndToEnd, PerPointLossesOfALinkComputedWhileIdle) {
  ASSERT_TRUE(built_);
  BeginTask(kTaskNone);  // start-up's empty task
  EndTask();
  const int n = Profile(kBaker, kPeak);
  ASSERT_GT(n, 100);
  FillLink(1);
  EXPECT_EQ(CallLRnew(), 0);
  int unreached = 0;
  for (int i = 1; i < n; ++i) unreached += gProfileLoss[3 + i] == 1000;
  EXPECT_EQ(unreached, 0) << "of " << n - 1 << " points";
}

// A radio link between two units on the map, as the link code computes it
// (grid profile, the units' grounds at its ends, the link parameters of their
// net, the propagation call), gives the loss that the library gives for the
// same profile and a parameter block written out by hand.
TEST_F(EndToEnd, RadioLinkOverTheMapMatchesTheLibraryCalledDirectly) {
  ASSERT_TRUE(built_);
  InitNetwork(2, 2, 2);
  const Place places[] = {kBaker, kPeak};
  for (int u = 1; u <= 2; ++u) {
    gCurUnit = static_cast<int16_t>(u);
    SetUnitPosition(static_cast<float>(places[u - 1].lon), static_cast<float>(places[u - 1].lat));
    gNetMember(1, u) = kMemberBit;
    gNetSystem(1, u) = static_cast<int16_t>(u);
  }
  gNetAntHeight(1, 1) = 10;  // Baker's mast; the summit uses its system's 2 m
  gNets(1).statMode = 1;
  gLink.ModelMode = 2;
  GetLandCoverHeight(-1);  // the default clutter tables
  const LinkProfileResult r = ComputeLinkProfile(1, 2, 1);
  ASSERT_FALSE(r.loss.failed) << r.loss.error;
  ASSERT_TRUE(r.computed);
  const int n = r.n;
  ASSERT_GT(n, 100);
  ASSERT_LE(n, 2000);
  EXPECT_TRUE(messages_.empty());

  // The profile: one point per 100 m cell along the straight map line, the
  // map's heights at the points, the units' stored grounds at the ends.
  const UnitRecord a = gUnits(1), b = gUnits(2);
  EXPECT_EQ(gProfile[3], a.elev);
  EXPECT_EQ(gProfile[3 + n], b.elev);
  EXPECT_NEAR(n * gProfile[2], gLinkDistance * 1000, 1e-6);
  for (int i = 1; i < n; i += 37) {
    const double t = static_cast<double>(i) / n;
    float h = 0;
    ASSERT_TRUE(ElevationAt(static_cast<float>(a.lon + t * (b.lon - a.lon)),
                            static_cast<float>(a.lat + t * (b.lat - a.lat)), h));
    EXPECT_NEAR(gProfile[3 + i], h, 0.2 + 0.02 * std::fabs(gProfile[3 + i + 1] - gProfile[3 + i - 1])) << i;
  }
  const double linkLoss = gLink.LossTotal;
  const double margin = r.loss.margin__db;
  std::vector<double> linkPoints(gProfileLoss.begin() + 4, gProfileLoss.begin() + 4 + n);

  // The same profile through the library, with the block written out from
  // the net record and the systems.
  std::array<double, kProfileSize> profile = gProfile, losses{};
  std::array<uint8_t, kProfileSize> cover = gProfileCover;
  std::array<double, kLandCoverClasses> clutterHeight = gClutterHeight, clutterCoef = gClutterCoef;
  KsvLinkParams direct{};
  direct.FreqMHz = 146;
  direct.Refractivity = 301;
  direct.Permittivity = 15;
  direct.Conductivity = static_cast<double>(0.005f);
  direct.Polarization = 1;
  direct.Climate = 5;
  direct.StatMode = 1;
  direct.HeightA = 10;
  direct.HeightB = 2;
  direct.PctTime = 50;
  direct.PctLocations = 50;
  direct.PctSituations = 70;
  direct.ModelMode = 2;
  direct.PointsWanted = 0;
  ASSERT_EQ(ksvcalc::LRnew(profile.data(), losses.data(), clutterHeight.data(), clutterCoef.data(), cover.data(),
                           &direct),
            0);
  EXPECT_EQ(direct.LossTotal, linkLoss);
  EXPECT_GT(linkLoss, 32.45 + 20 * std::log10(146 * gLinkDistance));  // more than free space
  EXPECT_LT(linkLoss, 250);
  for (int i = 1; i <= n; ++i) ASSERT_EQ(losses[3 + i], linkPoints[i - 1]) << i;
  // The margin is the weaker direction's: both systems alike, so both ways
  // have the same gain, 10 W into -107 dBm with 0.5 dB of line at each end
  // and 2 dBi at each end.
  EXPECT_NEAR(margin, 40 - 0.5 - 0.5 + 107 + 2 + 2 - direct.LossTotal, 1e-9);

  // The details text reports that loss.
  gUnits(1).name = FixedText(kBaker.name, kUnitNameLen);
  gUnits(2).name = FixedText(kPeak.name, kUnitNameLen);
  const LinkProfileResult again = LinkDetails(1, 2, 1);
  EXPECT_EQ(again.n, n);
  EXPECT_NE(gLinkLines[3].find("Totaal propagatieverlies is " + vb::Format(linkLoss, "0.0 dB")), std::string::npos)
      << gLinkLines[3];
  EXPECT_NE(gLinkLines[0].find("Afstand tussen Baker en Wheeler Peak is "), std::string::npos) << gLinkLines[0];
}

}  // namespace
