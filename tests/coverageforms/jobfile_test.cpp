// The batch job runner with its real steps, in-process: a job file over the
// SRTM3 test tiles builds the map, draws it into a picture window, runs the
// engine there, saves the picture with its companions and logs every step;
// the run then ends the program through its seam.
#include "coverage/forms/jobfile.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/task.h"
#include "coverage/forms/plotwiring.h"
#include "coverage_fixture.h"
#include "forms/forms.h"
#include "network/model.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/memory.h"
#include "platform/seams.h"
#include "qt_app.h"

namespace {

namespace fs = std::filesystem;

class JobFileTest : public CoverageTest {
 protected:
  void SetUp() override {
    CoverageTest::SetUp();
    windows_ = std::make_unique<ksv::SeamGuard<PictureWindowSeams>>(SetPictureWindowSeams, PicWindowSeams());
    CoveragePlotSeams plot = PictureWindowPlotSeams();
    plot.showMessage = [this](const std::string& m) { shown.push_back(m); };
    Install(plot);
    JobFileSeams s;
    s.setMainCaption = [this](const std::string& c) { captions.push_back(c); };
    s.wait = [this](double seconds) { waited += seconds; };
    s.endProgram = [this](int code) { exitCodes.push_back(code); };
    jobs_ = std::make_unique<ksv::SeamGuard<JobFileSeams>>(SetJobFileSeams, s);
  }
  void TearDown() override {
    gBusy = 0;
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
    gPic = nullptr;
    gNoKeepQuestion = false;
    jobs_.reset();
    windows_.reset();
    CoverageTest::TearDown();
  }
  // A polar job over the Great Basin tiles: 5 km at 100 m, all around.
  static std::string PolarLine(const std::string& picture) {
    const std::vector<std::string> f = {picture, "107", "", "0", "0", "30", "1500", "1.5", "146",
                                        "38,5", "-114,5", "100", "5", "FF0000",
                                        std::string(KSV_TEST_DATA) + "/srtm3", "", "", "", "", "", "",
                                        "", "360"};
    std::string s;
    for (size_t i = 0; i < f.size(); ++i) s += (i ? "\t" : "") + f[i];
    return s;
  }
  std::string WriteJobFile(const std::string& text) {
    const std::string path = dir + "run1.txt";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static std::vector<std::string> LogTags(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> tags;
    std::string line;
    while (std::getline(in, line)) {
      EXPECT_TRUE(!line.empty() && line.back() == '\r') << line;
      tags.push_back(line.substr(0, line.find('\t')));
    }
    return tags;
  }

  std::vector<std::string> captions;
  std::vector<int> exitCodes;
  double waited = 0;

 private:
  std::unique_ptr<ksv::SeamGuard<PictureWindowSeams>> windows_;
  std::unique_ptr<ksv::SeamGuard<JobFileSeams>> jobs_;
};

TEST_F(JobFileTest, PolarJobWritesThePictureItsCompanionsAndItsLog) {
  const std::string job = WriteJobFile(PolarLine("area1.png") + "\n");
  testing::internal::CaptureStderr();
  RunJobFile(job);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Job completed - shutting down\n1 jobs computed, 0 skipped, 0 failed\n"), std::string::npos)
      << err;
  EXPECT_EQ(exitCodes, std::vector<int>{0});
  EXPECT_EQ(waited, 2);
  ASSERT_FALSE(captions.empty());
  EXPECT_EQ(captions.front(), "Job 1 of " + job);
  EXPECT_EQ(captions.back(), "Job completed - shutting down");

  EXPECT_EQ(LogTags(dir + "area1.log"),
            (std::vector<std::string>{"BEGIN", "SRTM path", "ELEVATION", "Landcover test ", "COMPUTE_COV",
                                      "SAVE_PIC", "END"}));
  EXPECT_TRUE(fs::exists(dir + "area1.png"));
  // A blank map with the coverage in its colour (red in the lowest byte of
  // field 14, so "FF0000" is blue) over part of it.
  const QImage image(QString::fromStdString(dir + "area1.png"));
  ASSERT_EQ(image.width(), 100);
  int covered = 0, blank = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb rgb = image.pixel(x, y) & 0xFFFFFF;
      covered += rgb == 0x0000FF;
      blank += rgb == 0xFFFFFF;
    }
  EXPECT_GT(covered, 100);
  EXPECT_GT(blank, 100);
  EXPECT_EQ(covered + blank, 100 * 100);
  for (const char* ext : {"dat", "inf", "geo"}) EXPECT_TRUE(fs::exists(dir + "area1." + ext)) << ext;
  // The window was closed after the save; nothing asked the user anything.
  EXPECT_TRUE(PictureWindows().empty());
  EXPECT_EQ(gPic, nullptr);
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(messages.empty());
  // The transmitter stands on the map's ground, not below it.
  std::ifstream in(dir + "area1.log", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("SRTM="), std::string::npos) << text.str();
}

// A job file named as the user types it in a shell: without its folder from
// the folder it is in, or from another folder. Its jobs' relative paths (the
// tile folder ".", the picture) are the job file's folder's, so the job is
// computed there in every case.
TEST_F(JobFileTest, AJobFileNamedWithoutItsFolderIsTheWorkingFolders) {
  const fs::path jobs = fs::path(dir) / "jobs";
  fs::create_directories(jobs);
  fs::copy_file(std::string(KSV_TEST_DATA) + "/srtm3/N38W115.hgt", jobs / "N38W115.hgt");
  std::string line = PolarLine("area1.png");
  const std::string tiles = std::string(KSV_TEST_DATA) + "/srtm3";
  line.replace(line.find(tiles), tiles.size(), ".");
  std::ofstream((jobs / "run1.txt").string(), std::ios::binary) << line << "\n";
  struct Case {
    fs::path from;
    std::string named;
  };
  const Case cases[] = {{jobs, "run1.txt"}, {jobs, "./run1.txt"}, {fs::path(dir), "jobs/run1.txt"}};
  std::error_code ec;
  const fs::path before = fs::current_path(ec);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    for (const char* ext : {".png", ".log", ".dat", ".inf", ".geo", ".kml"})
      fs::remove(jobs / ("area1" + std::string(ext)), ec);
    exitCodes.clear();
    fs::current_path(c.from);
    testing::internal::CaptureStderr();
    RunJobFile(c.named);
    const std::string err = testing::internal::GetCapturedStderr();
    fs::current_path(before, ec);
    EXPECT_NE(err.find("1 jobs computed, 0 skipped, 0 failed\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Picture: " + (jobs / "area1.png").string() + "\n"), std::string::npos) << err;
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    EXPECT_TRUE(fs::exists(jobs / "area1.png"));
    EXPECT_EQ(LogTags((jobs / "area1.log").string()),
              (std::vector<std::string>{"BEGIN", "SRTM path", "ELEVATION", "Landcover test ", "COMPUTE_COV",
                                        "SAVE_PIC", "END"}));
  }
}

TEST_F(JobFileTest, SecondRunComputesNothing) {
  const std::string job = WriteJobFile(PolarLine("area1.png") + "\n");
  std::ofstream(dir + "area1.log", std::ios::binary) << "BEGIN\r\n";
  testing::internal::CaptureStderr();
  RunJobFile(job);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Job completed - shutting down"), std::string::npos) << err;
  EXPECT_EQ(exitCodes, std::vector<int>{0});
  EXPECT_FALSE(fs::exists(dir + "area1.png"));
  EXPECT_TRUE(PictureWindows().empty());
}

// Jobs whose elevation or land-cover source gives no data at all fail with
// the reason instead of plotting a flat map; the run says each failure and
// ends with exit code 1.
TEST_F(JobFileTest, JobsWithoutTerrainDataFailAndAreSaid) {
  const std::string noTiles = dir + "no-tiles";
  fs::create_directories(noTiles);
  auto with = [](std::string line, int field, const std::string& text) {
    size_t start = 0;
    for (int i = 1; i < field; ++i) start = line.find('\t', start) + 1;
    const size_t end = line.find('\t', start);
    return line.replace(start, end - start, text);
  };
  const std::string text = with(PolarLine("nofolder.png"), 15, dir + "missing") + "\n" +
                           with(PolarLine("latitude.png"), 10, "noord") + "\n" +
                           with(PolarLine("landcover.png"), 16, noTiles) + "\n";
  testing::internal::CaptureStderr();
  RunJobFile(WriteJobFile(text));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(exitCodes, std::vector<int>{1});
  for (const std::string& said :
       {"FAILED line 1, " + dir + "nofolder.png: Geen hoogtegegevens (" + dir + "missing)\n",
        "FAILED line 2, " + dir + "latitude.png: Geen hoogtegegevens (",
        "FAILED line 3, " + dir + "landcover.png: Geen stoffering: 1 van 1 tegels niet gevonden (" + noTiles,
        std::string("Job ended with errors - shutting down\n0 jobs computed, 0 skipped, 3 failed\n")})
    EXPECT_NE(err.find(said), std::string::npos) << said << "\n" << err;
  ASSERT_FALSE(captions.empty());
  EXPECT_EQ(captions.back(), kJobRunFailedText);
  for (const char* name : {"nofolder", "latitude", "landcover"}) {
    EXPECT_FALSE(fs::exists(dir + name + ".png")) << name;
    EXPECT_EQ(LogTags(dir + name + ".log"), (std::vector<std::string>{"BEGIN", "FAILED"})) << name;
  }
  // No picture window was left open by the failed jobs.
  EXPECT_TRUE(PictureWindows().empty());
}

TEST_F(JobFileTest, AMapTheMemoryCannotHoldEndsTheJobWithItsReason) {
  const std::string job = WriteJobFile(PolarLine("area1.png") + "\n");
  ksv::MemorySeams small;  // no room for the 100 x 100 grid's 20 000 bytes
  small.mayAllocate = [](size_t bytes) { return bytes < 20000; };
  ksv::SeamGuard memory(ksv::SetMemorySeams, small);
  testing::internal::CaptureStderr();
  RunJobFile(job);
  const std::string err = testing::internal::GetCapturedStderr();
  std::ifstream in(dir + "area1.log", std::ios::binary);
  std::stringstream log;
  log << in.rdbuf();
  EXPECT_NE(log.str().find("Onvoldoende geheugen voor een kaart van 100 x 100"), std::string::npos)
      << log.str() << err;
  EXPECT_FALSE(fs::exists(dir + "area1.png"));
  EXPECT_TRUE(PictureWindows().empty());
  EXPECT_TRUE(messages.empty());
}

// A picture saved without all of its companions (here a folder stands where
// its .inf goes) fails its job with the companion's reason, and the run ends
// with errors: a later run would skip the job, its picture being there.
TEST_F(JobFileTest, APictureWhoseCompanionIsNotWrittenFailsItsJob) {
  fs::create_directories(dir + "area1.inf");
  testing::internal::CaptureStderr();
  RunJobFile(WriteJobFile(PolarLine("area1.png") + "\n"));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(exitCodes, std::vector<int>{1});
  EXPECT_NE(err.find("FAILED line 1, " + dir + "area1.png: afbeelding opgeslagen, niet alles erbij: " + dir +
                     "area1.inf: kan niet geschreven worden (een map staat op die plaats)\n"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("0 jobs computed, 0 skipped, 1 failed"), std::string::npos) << err;
  EXPECT_TRUE(fs::exists(dir + "area1.png"));
  EXPECT_EQ(LogTags(dir + "area1.log"),
            (std::vector<std::string>{"BEGIN", "SRTM path", "ELEVATION", "Landcover test ", "COMPUTE_COV",
                                      "SAVE_PIC", "FAILED"}));
  EXPECT_TRUE(PictureWindows().empty());
}

// An empty job log (no job done yet) that is read-only is never written,
// whoever runs the program: its job is not started, and the reason is said
// as every save says it.
TEST_F(JobFileTest, AReadOnlyJobLogIsKeptAndItsJobNotStarted) {
  const std::string log = dir + "area1.log";
  std::ofstream(log, std::ios::binary).flush();
  ASSERT_EQ(::chmod(log.c_str(), 0444), 0);
  testing::internal::CaptureStderr();
  RunJobFile(WriteJobFile(PolarLine("area1.png") + "\n"));
  const std::string err = testing::internal::GetCapturedStderr();
  ::chmod(log.c_str(), 0644);
  EXPECT_EQ(exitCodes, std::vector<int>{1});
  EXPECT_NE(err.find("FAILED line 1, " + dir + "area1.png: job log cannot be written: " + log + " (alleen-lezen)\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(fs::file_size(log), 0u);
  EXPECT_FALSE(fs::exists(dir + "area1.png"));
  EXPECT_TRUE(PictureWindows().empty());
}

TEST_F(JobFileTest, MissingOrInvalidJobFilesEndTheProgramWithTheirMessage) {
  struct Case {
    bool write;
    std::string text;
    std::string message;
  };
  for (const Case& c : {Case{false, "", "Bestand niet gevonden"}, Case{true, "", "Ongeldige gegevens"},
                        Case{true, "a.png\t107\n", "01 - a.png"}}) {
    exitCodes.clear();
    const std::string job = c.write ? WriteJobFile(c.text) : dir + "none.txt";
    testing::internal::CaptureStderr();
    RunJobFile(job);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(exitCodes, std::vector<int>{1}) << c.text;
    EXPECT_TRUE(messages.empty());
  }
}

}  // namespace
