// The demo job shipped in data/demo, end to end: the ksvned program runs it
// without a display in a copy of the folder, writes the polar and the
// combined picture with their companions and logs, says where the pictures
// are, and a second run computes nothing. The pictures open as images and,
// when gdalinfo is installed, in it too, their GeoTIFF copies geo-referenced.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "analysis/netkml.h"
#include "analysis/report.h"
#include "common/test_files.h"
#include "ksvned_run.h"
#include "core/forms/pictures.h"
#include "core/task.h"
#include "core/globals.h"
#include "coverage/jobline.h"
#include "forms/forms.h"
#include "link/linkprofile.h"
#include "link/pathloss.h"
#include "link/profile.h"
#include "network/model.h"
#include "network/netfile.h"
#include "network/queries.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/seams.h"
#include "qt_app.h"
#include "render/linkmatrix.h"
#include "render/netlines.h"
#include "terrain/grid.h"
#include "terrain/mapfile.h"

namespace fs = std::filesystem;

namespace {

const std::string kDemo = std::string(KSV_SHIPPED_DIR) + "/demo";
const std::string kJob = "andorra.txt";
const std::vector<std::string> kPictures = {"andorra_polar", "andorra_combined"};

// The job lines of the demo, checked as the runner checks them.
std::vector<JobLineResult> DemoJobs() {
  std::vector<JobLineResult> jobs;
  std::istringstream text(ReadBytes(kDemo + "/" + kJob));
  std::string line;
  std::vector<std::string> fields;
  while (std::getline(text, line)) {
    const int n = ReadJobFields(line, fields);
    jobs.push_back(ParseJobLine(fields, n, kDemo + "/" + kJob));
  }
  return jobs;
}

TEST(DemoJob, HasAPolarAndACombinedJobOverItsOwnTile) {
  const std::vector<JobLineResult> jobs = DemoJobs();
  ASSERT_EQ(jobs.size(), 2u);
  for (size_t i = 0; i < jobs.size(); ++i) {
    const JobParams& job = jobs[i].job;
    EXPECT_EQ(jobs[i].status, JobLineStatus::Job) << i;
    EXPECT_EQ(fs::path(job.picture).filename().string(), kPictures[i] + ".tif");
    // The tile folder is the job file's own folder, named ".".
    EXPECT_EQ(job.elevFolder, kDemo + "/");
    EXPECT_TRUE(job.landCover.empty());
    // The whole map lies on the shipped tile N42E001.
    const double dLat = job.rangeKm / 111.0, dLon = job.rangeKm / (111.0 * std::cos(job.lat * M_PI / 180));
    EXPECT_GT(job.lat - dLat, 42.0);
    EXPECT_LT(job.lat + dLat, 43.0);
    EXPECT_GT(job.lon - dLon, 1.0);
    EXPECT_LT(job.lon + dLon, 2.0);
  }
  EXPECT_NE(jobs[0].job.aztInc, 0);
  EXPECT_EQ(jobs[1].job.aztInc, 0);
  // The combined job keeps its signal grid (a transmitter power is given).
  EXPECT_GT(jobs[1].job.powerW, 0);
  EXPECT_TRUE(fs::exists(kDemo + "/N42E001.hgt.zip"));
}

TEST(DemoJob, NetworkFileReadsWithTheTransmitterOfTheJobs) {
  std::vector<std::string> pictures;
  const NetFileResult r = ReadNetFile(kDemo + "/andorra.net", pictures);
  ASSERT_EQ(r.status, NetFileStatus::Read) << r.error;
  ASSERT_GE(gModel.UnitCount(), 2);
  const JobParams job = DemoJobs().at(0).job;
  EXPECT_NEAR(gUnits(1).lat, job.lat, 1e-4);
  EXPECT_NEAR(gUnits(1).lon, job.lon, 1e-4);
  EXPECT_NEAR(gNets(1).fmin, job.freqMHz, 1e-3);
  for (int16_t u = 1; u <= gModel.UnitCount(); ++u) {
    EXPECT_NE(gNetMember(1, u) & 128, 0) << u;
    EXPECT_TRUE(gUnits(u).lat > 42 && gUnits(u).lat < 43 && gUnits(u).lon > 1 && gUnits(u).lon < 2) << u;
  }
}

// What the windows read from the demo network when they open: one role of
// each kind in the voice net, a coverage range and sweep the polar and
// combined dialogs accept, horizon heights above the ground, and a map
// beside it that holds every station near the ground the station gives.
TEST(DemoJob, NetworkOpensReadyForTheLinkTheCoverageAndTheHorizon) {
  std::vector<std::string> pictures;
  const NetFileResult r = ReadNetFile(kDemo + "/andorra.net", pictures);
  ASSERT_EQ(r.status, NetFileStatus::Read) << r.error;
  EXPECT_TRUE(pictures.empty());  // pictures are not shipped
  ASSERT_EQ(gModel.NetCount(), 1);
  gTopology = static_cast<int16_t>(gNets(1).topology & kNetTopologyMask);
  NetRoleNames();
  std::vector<std::string> roles;
  for (int16_t u = 1; u <= gModel.UnitCount(); ++u) roles.push_back(gRoleNames.at(gNetMember(1, u) & kRoleMask));
  EXPECT_EQ(roles, (std::vector<std::string>{"Heruitzending", "Commando", "Ondergeschikt"}));
  for (int16_t u = 1; u <= gModel.UnitCount(); ++u) EXPECT_GT(UnitAntennaHeight(1, u), 1) << u;
  EXPECT_GT(gStyle.dMin, 0);
  EXPECT_GT(gStyle.dMax, gStyle.dMin);
  EXPECT_LE(gStyle.dMax, 1000);
  EXPECT_EQ(gStyle.aztMin, 0);
  EXPECT_EQ(gStyle.aztMax, 360);
  EXPECT_GT(gStyle.aztInc, 0);
  EXPECT_GT(gStyle.sensorH, 0);
  EXPECT_GT(gStyle.targetH, 0);
  ASSERT_EQ(gMapFile, "andorra.map");
  const MapFileResult map = LoadMapFile(kDemo + "/" + gMapFile);
  ASSERT_TRUE(map.ok) << map.error;
  EXPECT_EQ(gMapUnsaved, 0);
  for (int16_t u = 1; u <= gModel.UnitCount(); ++u) {
    float ground = 0;
    ASSERT_TRUE(ElevationAt(gUnits(u).lon, gUnits(u).lat, ground)) << u;
    EXPECT_NEAR(ground, gUnits(u).elev, 25) << u;
  }
  // The polar range around the transmitter stays on the map.
  const double dLat = gStyle.dMax / 111.0, dLon = gStyle.dMax / (111.0 * std::cos(gUnits(1).lat * M_PI / 180));
  float h = 0;
  for (const auto& [lat, lon] : {std::pair{dLat, 0.0}, std::pair{-dLat, 0.0}, std::pair{0.0, dLon}, std::pair{0.0, -dLon}})
    EXPECT_TRUE(ElevationAt(static_cast<float>(gUnits(1).lon + lon), static_cast<float>(gUnits(1).lat + lat), h));
}

// The demo network's links as the program computes them over its map: the
// radio link window's profile and budget, the link-status matrix behind the
// network drawing and the report. Both stations reach the relay with a wide
// margin and a clear path; the direct link between the command post and the
// subordinate station is blocked by the terrain, drawn red, and reached
// through the relay, so a new user sees a working network and a blocked link.
TEST(DemoJob, NetworkLinksWorkAndOneIsBlockedByTheTerrain) {
  std::vector<std::string> pictures;
  ASSERT_EQ(ReadNetFile(kDemo + "/andorra.net", pictures).status, NetFileStatus::Read);
  ASSERT_TRUE(LoadMapFile(kDemo + "/" + gMapFile).ok);
  ASSERT_EQ(gModel.UnitCount(), 3);
  // The program's default profile length ("MaxPflPts"); the test binary
  // reads no settings.
  struct MaxPoints {
    int32_t kept = gMaxProfilePoints;
    MaxPoints() { gMaxProfilePoints = 2000; }
    ~MaxPoints() { gMaxProfilePoints = kept; }
  } maxPoints;
  const int16_t relay = 1, command = 2, subordinate = 3;
  ASSERT_EQ(gNetMember(1, relay) & kRoleMask, 2);
  ASSERT_EQ(gNetMember(1, command) & kRoleMask, 0);
  ASSERT_EQ(gNetMember(1, subordinate) & kRoleMask, 1);

  // The radio link window: the margin at the far end ("Rx relatief") and the
  // worst clearance of the ray in first Fresnel radii (below 0: the ray runs
  // into the ground).
  struct Pair {
    int16_t a, b;
    bool works;
  };
  const Pair pairs[] = {{relay, command, true}, {relay, subordinate, true}, {command, subordinate, false}};
  for (const Pair& p : pairs) {
    SCOPED_TRACE(std::to_string(p.a) + "-" + std::to_string(p.b));
    const LinkProfileResult link = ComputeLinkProfile(p.a, p.b, 1);
    ASSERT_TRUE(link.computed);
    ASSERT_FALSE(link.loss.failed) << link.loss.error;
    if (p.works) {
      EXPECT_GT(link.loss.margin__db, 20);
      EXPECT_GT(gWorstClearance, 1);
    } else {
      EXPECT_LT(link.loss.margin__db, -10);
      EXPECT_LT(gWorstClearance, -1);
    }
  }

  // The link-status matrix with the profiles and margins the program gives
  // it over a map.
  render::LinkMatrixInputs in;
  in.allNets = true;
  in.profile = [](int16_t a, int16_t b, int16_t) { return ExtractGridProfile(a, b); };
  in.margin = [](int16_t net, int16_t a, int16_t b) {
    if (!SetLinkParameters(a, b, net).ok) return std::nan("");
    return CalcPathLoss(net, 0).margin__db;
  };
  LinkMatrix matrix;
  ASSERT_EQ(render::BuildLinkMatrix(gModel, matrix, in), render::LinkMatrixOutcome::Complete);
  // The map: two green lines and one red.
  for (const Pair& p : pairs) {
    const int status = render::PairLineStatus(gModel, matrix, p.a, p.b, gLinkThresholds);
    if (p.works) {
      EXPECT_GE(status, 4) << p.a << "-" << p.b;
    } else {
      EXPECT_GE(status, 1) << p.a << "-" << p.b;
      EXPECT_LE(status, 2) << p.a << "-" << p.b;
    }
  }
  // Every member reaches every other, the blocked pair through the relay.
  EXPECT_EQ(int{matrix(1, relay, command)}, analysis::kLinkDirectReach);
  EXPECT_EQ(int{matrix(1, relay, subordinate)}, analysis::kLinkDirectReach);
  EXPECT_EQ(int{matrix(1, command, subordinate)}, analysis::kLinkDirectReach - 1);

  // The report window: every cell of the member matrix green when relays
  // count; the direct paths show the blocked pair red, once on each side.
  const auto cellColours = [&](int16_t mode) {
    analysis::ReportInputs report;
    report.mode = mode;
    report.target = analysis::ReportTarget::Window;
    const std::vector<analysis::ReportItem> items = analysis::ReportContent(gModel, matrix, report);
    std::vector<int32_t> colours;
    int32_t colour = -1;
    bool inMatrix = false;
    for (size_t i = 0; i < items.size(); ++i) {
      const analysis::ReportItem& it = items[i];
      if (it.kind == analysis::ReportItem::Kind::RowTop) inMatrix = true;
      if (it.kind == analysis::ReportItem::Kind::Colour) colour = it.rgb;
      // A cell: a tab to a matrix column, then its two-digit value.
      if (inMatrix && it.kind == analysis::ReportItem::Kind::Tab && i + 1 < items.size() &&
          items[i + 1].kind == analysis::ReportItem::Kind::Text &&
          (colour == analysis::kReportGreen || colour == analysis::kReportRed))
        colours.push_back(colour);
    }
    return colours;
  };
  const std::vector<int32_t> relayed = cellColours(analysis::kReportModeRelay);
  EXPECT_EQ(relayed, std::vector<int32_t>(6, analysis::kReportGreen));
  const std::vector<int32_t> direct = cellColours(analysis::kReportModeDirect);
  ASSERT_EQ(direct.size(), 6u);
  EXPECT_EQ(std::count(direct.begin(), direct.end(), analysis::kReportRed), 2);
}

// A program found on PATH, or "".
std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
  return "";
}

class DemoJobRun : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("ksv_demo_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    // A fresh clone's demo folder: only what is committed.
    fs::create_directories(root_ / "data/demo");
    for (const char* name : {"andorra.txt", "andorra.net", "andorra.map", "N42E001.hgt.zip"})
      fs::copy_file(kDemo + "/" + name, root_ / "data/demo" / name);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string Demo(const std::string& name) const { return (root_ / "data/demo" / name).string(); }

  // The program as tools/ksv.sh starts it: from the repository folder, the
  // job file relative to it.
  ksvnedtest::ProgramRun RunProgram() const {
    return ksvnedtest::RunKsvned(root_, root_, {"data/demo/" + QString::fromStdString(kJob)});
  }
  // gdalinfo's report of a file; empty when it failed.
  static std::string GdalInfo(const std::string& tool, const std::string& file) {
    QProcess p;
    p.start(QString::fromStdString(tool), {QString::fromStdString(file)});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return "";
    return p.readAllStandardOutput().toStdString();
  }
  static std::vector<std::string> LogTags(const std::string& path) {
    std::istringstream in(ReadBytes(path));
    std::vector<std::string> tags;
    std::string line;
    while (std::getline(in, line)) tags.push_back(line.substr(0, line.find('\t')));
    return tags;
  }

  fs::path root_;
};

TEST_F(DemoJobRun, WritesBothPicturesAndASecondRunComputesNothing) {
  const ksvnedtest::ProgramRun first = RunProgram();
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_NE(first.err.find("Job completed - shutting down\n2 jobs computed, 0 skipped, 0 failed\n"),
            std::string::npos)
      << first.err;
  const std::vector<std::string> tags = {"BEGIN",       "SRTM path", "ELEVATION", "Landcover test ",
                                         "COMPUTE_COV", "SAVE_PIC",  "END"};
  for (const std::string& name : kPictures) {
    const std::string picture = Demo(name + ".tif");
    // The run says where the picture is.
    EXPECT_NE(first.err.find("Picture: " + picture + "\n"), std::string::npos) << first.err;
    EXPECT_EQ(LogTags(Demo(name + ".log")), tags) << ReadBytes(Demo(name + ".log"));
    // The map's elevation line says how many nodes were filled voids: the
    // shipped tile has voids under the map.
    const std::string log = ReadBytes(Demo(name + ".log"));
    const size_t voids = log.find("\tVoids=");
    ASSERT_NE(voids, std::string::npos) << log;
    EXPECT_GT(std::atoll(log.c_str() + voids + 7), 0) << log;
    for (const char* ext : {".dat", ".inf", ".geo", ".kml"}) EXPECT_TRUE(fs::exists(Demo(name + ext))) << name << ext;
  }
  // The combined plot keeps its signal grid beside the picture.
  EXPECT_TRUE(fs::exists(Demo("andorra_combined.sig")));

  const std::string gdal = OnPath("gdalinfo");
  if (gdal.empty()) {
    std::fprintf(stderr, "gdalinfo is not installed: the pictures were not checked with it\n");
  } else {
    for (const std::string& name : kPictures) {
      const std::string info = GdalInfo(gdal, Demo(name + ".tif"));
      EXPECT_NE(info.find("Size is 200, 200"), std::string::npos) << info;
      // The GeoTIFF copy is written by geotifcp, which the save starts and
      // does not wait for.
      const std::string copy = Demo(name + "_geo.tif");
      if (OnPath("geotifcp").empty()) continue;
      std::string geo;
      for (int i = 0; i < 600 && geo.find("Origin = (") == std::string::npos; ++i) {
        if (fs::exists(copy)) geo = GdalInfo(gdal, copy);
        if (geo.find("Origin = (") == std::string::npos) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      ASSERT_NE(geo.find("WGS 84"), std::string::npos) << copy << "\n" << geo;
      // The picture covers the transmitter's position.
      double x0 = 0, y0 = 0, dx = 0, dy = 0;
      ASSERT_EQ(std::sscanf(geo.c_str() + geo.find("Origin = ("), "Origin = (%lf,%lf)", &x0, &y0), 2) << geo;
      ASSERT_EQ(std::sscanf(geo.c_str() + geo.find("Pixel Size = ("), "Pixel Size = (%lf,%lf)", &dx, &dy), 2) << geo;
      const JobParams job = DemoJobs().at(0).job;
      EXPECT_LT(x0, job.lon);
      EXPECT_GT(x0 + 200 * dx, job.lon);
      EXPECT_GT(y0, job.lat);
      EXPECT_LT(y0 + 200 * dy, job.lat);
    }
  }

  // The pictures open in the program as maps of the job's area; the combined
  // one reads out its signal levels.
  {
    ksv::SeamGuard<PictureWindowSeams> windows(SetPictureWindowSeams, PicWindowSeams());
    const JobParams job = DemoJobs().at(0).job;
    for (const std::string& name : kPictures) {
      frmPic* w = OpenPicWindow(Demo(name + ".tif"), 2, true);
      ASSERT_NE(w, nullptr) << name;
      EXPECT_EQ(w->Pictype, 1) << name;
      // A 10 km range at 100 m a cell: a map of 200 x 200 cells, one pixel
      // each, blank, with the coverage drawn on part of it.
      const QImage image = w->Picture1.Image();
      ASSERT_EQ(image.size(), QSize(200, 200)) << name;
      int white = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) white += (image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
      EXPECT_GT(white, 200 * 200 / 10) << name;
      EXPECT_LT(white, 200 * 200 * 9 / 10) << name;
      const picture::PicGeo geo = w->Geo();
      EXPECT_LT(geo.lon[0], job.lon) << name;
      EXPECT_GT(geo.lon[1], job.lon) << name;
      EXPECT_GT(geo.lat[0], job.lat) << name;
      EXPECT_LT(geo.lat[2], job.lat) << name;
      picture::SigGrid grid;
      EXPECT_EQ(w->GetSig(grid), name == "andorra_combined") << name;
      if (name == "andorra_combined") {
        int levels = 0;
        for (int32_t y = 0; y < 200; y += 5)
          for (int32_t x = 0; x < 200; x += 5) levels += w->CurSig(x, y).find("dBm") != std::string::npos;
        EXPECT_GT(levels, 100);
      }
      w->Unload();
    }
    forms::DoEvents();
    gPic = nullptr;
  }

  // Again: both jobs are skipped, nothing is written, the pictures are named.
  std::vector<std::string> before;
  std::vector<fs::file_time_type> times;
  for (const std::string& name : kPictures) {
    before.push_back(ReadBytes(Demo(name + ".log")));
    times.push_back(fs::last_write_time(Demo(name + ".tif")));
  }
  const ksvnedtest::ProgramRun second = RunProgram();
  ASSERT_EQ(second.code, 0) << second.err;
  EXPECT_NE(second.err.find("Job completed - shutting down\n0 jobs computed, 2 skipped, 0 failed\n"),
            std::string::npos)
      << second.err;
  for (size_t i = 0; i < kPictures.size(); ++i) {
    EXPECT_NE(second.err.find("Picture: " + Demo(kPictures[i] + ".tif") + "\n"), std::string::npos) << second.err;
    EXPECT_EQ(ReadBytes(Demo(kPictures[i] + ".log")), before[i]);
    EXPECT_EQ(fs::last_write_time(Demo(kPictures[i] + ".tif")), times[i]);
  }
}

// In the demo folder, the job file named without its folder ("ksvned
// andorra.txt"): it is the working folder's, its tile folder "." its own
// folder, so both plots are computed there.
TEST_F(DemoJobRun, RunsOnTheJobFileNamedWithoutItsFolder) {
  const ksvnedtest::ProgramRun run = ksvnedtest::RunKsvned(root_, root_ / "data/demo", {QString::fromStdString(kJob)});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.err.find("Job completed - shutting down\n2 jobs computed, 0 skipped, 0 failed\n"), std::string::npos)
      << run.err;
  for (const std::string& name : kPictures) {
    EXPECT_NE(run.err.find("Picture: " + Demo(name + ".tif") + "\n"), std::string::npos) << run.err;
    EXPECT_NE(ReadBytes(Demo(name + ".log")).find("SRTM path\t" + Demo("")), std::string::npos) << name;
  }
}

// The demo folder copied elsewhere and run from a third folder, the job file
// named in full: the job's relative paths are its own folder's, so both plots
// are computed there.
TEST_F(DemoJobRun, RunsFromAnyFolderWhereverTheJobIsCopied) {
  const fs::path copy = root_ / "elsewhere";
  const fs::path third = root_ / "third";
  fs::create_directories(copy);
  fs::create_directories(third);
  for (const char* name : {"andorra.txt", "andorra.net", "N42E001.hgt.zip"})
    fs::copy_file(kDemo + "/" + name, copy / name);
  const ksvnedtest::ProgramRun run =
      ksvnedtest::RunKsvned(root_, third, {QString::fromStdString((copy / kJob).string())});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.err.find("2 jobs computed, 0 skipped, 0 failed\n"), std::string::npos) << run.err;
  for (const std::string& name : kPictures) {
    EXPECT_TRUE(fs::exists(copy / (name + ".tif"))) << name;
    EXPECT_NE(ReadBytes((copy / (name + ".log")).string()).find("SRTM path\t" + copy.string() + "/"),
              std::string::npos)
        << name;
  }
  // Nothing was written in the folder it ran from.
  EXPECT_TRUE(fs::is_empty(third));
}

}  // namespace
