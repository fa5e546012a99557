// Job lines of the batch runner: fields, the skip rule and the jobs that are
// refused before anything is built.
#include "coverage/jobline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A valid line: area1.png, 107 dB, 50 km at 100 m.
std::vector<std::string> Fields() {
  return {"area1.png", "107", "dipole.ant", "45", "2", "30", "12", "1.5", "145,5", "52.1", "5.2",
          "100", "50", "FF", "/data/srtm", "", "", "", "", "", "", "", "", ""};
}

std::string Line(const std::vector<std::string>& f) {
  std::string s;
  for (size_t i = 0; i < f.size(); ++i) s += (i ? "\t" : "") + f[i];
  return s;
}

JobLineResult Parse(const std::vector<std::string>& f) {
  std::vector<std::string> fields;
  const int count = ReadJobFields(Line(f), fields);
  return ParseJobLine(fields, count, "/jobs/run1.txt");
}

TEST(JobLine, ReadsTheFieldsOfAValidLine) {
  const JobLineResult r = Parse(Fields());
  ASSERT_EQ(r.status, JobLineStatus::Job) << r.reason;
  const JobParams& j = r.job;
  EXPECT_EQ(j.picture, "/jobs/area1.png");
  EXPECT_EQ(j.logFile, "/jobs/area1.log");
  EXPECT_EQ(j.threshold, 107);
  EXPECT_EQ(j.antenna, "dipole.ant");
  EXPECT_EQ(j.freqMHz, 145.5);  // the comma read as a point
  EXPECT_EQ(j.lat, 52.1);
  EXPECT_EQ(j.resolution, 100);
  EXPECT_EQ(j.gridUpper, 999);  // 100 km at 100 m
  EXPECT_EQ(j.color, 0xFF);
  EXPECT_EQ(j.aztInc, 0);
  EXPECT_EQ(j.model, 0);
}

TEST(JobLine, FieldCountRules) {
  std::vector<std::string> fields;
  EXPECT_EQ(ReadJobFields("", fields), 0);
  EXPECT_EQ(fields.size(), 25u);
  EXPECT_EQ(ReadJobFields("a\tb\r", fields), 2);
  EXPECT_EQ(fields[1], "b");
  std::vector<std::string> thirty(30, "x");
  thirty[24] = "last";
  EXPECT_EQ(ReadJobFields(Line(thirty), fields), 25);
  EXPECT_EQ(fields[24], "last");
  std::vector<std::string> f = Fields();
  f.resize(14);
  EXPECT_EQ(Parse(f).status, JobLineStatus::EndOfRun);
  f = Fields();
  f.resize(15);
  EXPECT_EQ(Parse(f).status, JobLineStatus::Job);
}

TEST(JobLine, PathsKeepTheirFolderAndCommasBecomePoints) {
  std::vector<std::string> f = Fields();
  f[0] = "/out/a,1.png";
  f[14] = "/data,2/srtm";
  f[15] = "/lc/cover";
  const JobLineResult r = Parse(f);
  EXPECT_EQ(r.job.picture, "/out/a.1.png");
  EXPECT_EQ(r.job.elevFolder, "/data.2/srtm");
  EXPECT_EQ(r.job.landCover, "/lc/cover\\");
  f[15] = "/lc/europe.LCV";
  EXPECT_EQ(Parse(f).job.landCover, "/lc/europe.LCV");
}

// Relative paths are the job file's folder's, whatever the working folder;
// absolute ones (root, backslash, drive) stay; a bare colour file name is the
// program's.
TEST(JobLine, RelativePathsAreTakenInTheJobFilesFolder) {
  struct Case {
    int field;
    const char* value;
    std::string JobParams::*member;
    const char* expected;
  };
  const Case cases[] = {
      {1, "out/a.png", &JobParams::picture, "/jobs/out/a.png"},
      {1, "../a.png", &JobParams::picture, "/jobs/../a.png"},
      {1, "C:\\out\\a.png", &JobParams::picture, "C:\\out\\a.png"},
      {15, ".", &JobParams::elevFolder, "/jobs/"},
      {15, "srtm", &JobParams::elevFolder, "/jobs/srtm"},
      {15, "data/demo", &JobParams::elevFolder, "/jobs/data/demo"},
      {15, "\\data\\srtm", &JobParams::elevFolder, "\\data\\srtm"},
      {15, "d:\\srtm", &JobParams::elevFolder, "d:\\srtm"},
      {16, "lc/europe.lcv", &JobParams::landCover, "/jobs/lc/europe.lcv"},
      {16, "tiles", &JobParams::landCover, "/jobs/tiles\\"},
      {16, "", &JobParams::landCover, ""},
      {18, "heights.dat", &JobParams::landHeightFile, "/jobs/heights.dat"},
      {18, "/x/heights.dat", &JobParams::landHeightFile, "/x/heights.dat"},
      {20, "rainbow.col", &JobParams::colorFile, "rainbow.col"},
      {20, "colours/rainbow.col", &JobParams::colorFile, "/jobs/colours/rainbow.col"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> f = Fields();
    f[c.field - 1] = c.value;
    const JobLineResult r = Parse(f);
    ASSERT_EQ(r.status, JobLineStatus::Job) << c.value;
    EXPECT_EQ(r.job.*c.member, c.expected) << c.field << "=" << c.value;
  }
  // A job file named without a folder: its paths are the working folder's.
  std::vector<std::string> fields;
  std::vector<std::string> f = Fields();
  f[14] = ".";
  const int count = ReadJobFields(Line(f), fields);
  EXPECT_EQ(ParseJobLine(fields, count, "run1.txt").job.elevFolder, ".");
}

TEST(JobLine, SkippedAndRefusedLines) {
  struct Case {
    int field;
    const char* value;
    JobLineStatus status;
  };
  const Case cases[] = {
      {12, "0.4", JobLineStatus::Skip},       // rounds to 0
      {12, "-5", JobLineStatus::Skip},
      {13, "0", JobLineStatus::Refused},      // a map without cells
      {13, "-50", JobLineStatus::Refused},
      {13, "1e300", JobLineStatus::Refused},  // far too large a grid
      {13, "500", JobLineStatus::Refused},    // 10000 cells a side
      {13, "400", JobLineStatus::Job},        // 7999
  };
  for (const Case& c : cases) {
    std::vector<std::string> f = Fields();
    f[c.field - 1] = c.value;
    const JobLineResult r = Parse(f);
    EXPECT_EQ(r.status, c.status) << c.field << "=" << c.value;
    if (c.status == JobLineStatus::Refused) {
      EXPECT_FALSE(r.reason.empty());
    }
  }
  std::vector<std::string> f = Fields();
  f[9] = "0";
  f[10] = "0";
  EXPECT_EQ(Parse(f).status, JobLineStatus::Skip);
}

// A control character in a path field (a NUL would cut the name short for
// the system) makes the line fail before any file is looked at; the field is
// named. Other fields, and paths of printable characters, are as before; a
// line that is passed over stays passed over.
TEST(JobLine, AControlCharacterInAPathFieldFailsTheLine) {
  struct Case {
    int field;
    std::string value;
    JobLineStatus status;
    const char* reason;
  };
  const Case cases[] = {
      {1, std::string("p5\0zz.tif", 9), JobLineStatus::BadPath, "Stuurteken (code 0) in veld 1 (afbeelding)"},
      {1, "p5\x01.tif", JobLineStatus::BadPath, "Stuurteken (code 1) in veld 1 (afbeelding)"},
      {1, "p5\x1b.tif", JobLineStatus::BadPath, "Stuurteken (code 27) in veld 1 (afbeelding)"},
      {1, "p5\x7f.tif", JobLineStatus::BadPath, "Stuurteken (code 127) in veld 1 (afbeelding)"},
      {1, "p5\nzz.tif", JobLineStatus::BadPath, "Stuurteken (code 10) in veld 1 (afbeelding)"},
      {3, std::string("dip\0le.ant", 10), JobLineStatus::BadPath, "Stuurteken (code 0) in veld 3 (antenne)"},
      {15, "/data/\x02srtm", JobLineStatus::BadPath, "Stuurteken (code 2) in veld 15 (hoogtemap)"},
      {16, "/lc/\x1f.lcv", JobLineStatus::BadPath, "Stuurteken (code 31) in veld 16 (landgebruik)"},
      {18, std::string("h\0.txt", 6), JobLineStatus::BadPath, "Stuurteken (code 0) in veld 18 (landhoogten)"},
      {20, "kleur\x03.col", JobLineStatus::BadPath, "Stuurteken (code 3) in veld 20 (kleurenbestand)"},
      {1, "p5 zz \xc3\xa9.tif", JobLineStatus::Job, ""},  // blanks and letters beyond ASCII are no control
      {14, "F\x01" "F", JobLineStatus::Job, ""},           // no path field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "field " << c.field << " = " << JobPathShown(c.value));
    std::vector<std::string> f = Fields();
    f[static_cast<size_t>(c.field - 1)] = c.value;
    const JobLineResult r = Parse(f);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.reason, c.reason);
  }
  // Passed over (resolution 0): nothing of it is used.
  std::vector<std::string> f = Fields();
  f[0] = std::string("p5\0zz.tif", 9);
  f[11] = "0";
  EXPECT_EQ(Parse(f).status, JobLineStatus::Skip);
  EXPECT_EQ(JobPathShown(std::string("/a/p5\0z\x7f\x1b.tif", 13)), "/a/p5?z??.tif");
}

TEST(JobLine, AzimuthRangeDecidesPolarOrRefusal) {
  struct Case {
    const char* first;
    const char* last;
    JobLineStatus status;
  };
  for (const Case& c : {Case{"20", "10", JobLineStatus::Refused}, Case{"0", "361", JobLineStatus::Refused},
                        Case{"10", "10", JobLineStatus::Refused}, Case{"10", "90", JobLineStatus::Job},
                        Case{"", "360", JobLineStatus::Job}}) {
    std::vector<std::string> f = Fields();
    f[21] = c.first;
    f[22] = c.last;
    const JobLineResult r = Parse(f);
    EXPECT_EQ(r.status, c.status) << c.first << ".." << c.last;
    if (c.status == JobLineStatus::Job) {
      EXPECT_NEAR(r.job.aztInc, 360 / (999 * 3.14159265358979), 1e-12);
      EXPECT_EQ(r.job.aztMax, std::stod(c.last));
    }
  }
}

TEST(JobLine, RainbowNeedsASpan) {
  std::vector<std::string> f = Fields();
  f[19] = "colors.txt";
  f[20] = "0";
  EXPECT_EQ(Parse(f).status, JobLineStatus::Refused);
  f[20] = "";
  EXPECT_EQ(Parse(f).status, JobLineStatus::Job);  // the default span of 50 dB
  f[20] = "30";
  const JobLineResult r = Parse(f);
  EXPECT_TRUE(r.job.hasSpan);
  EXPECT_EQ(r.job.spanDb, 30);
  f[19] = "";
  f[20] = "0";
  EXPECT_EQ(Parse(f).status, JobLineStatus::Job);  // single colour: no span used
}

TEST(JobLine, ModelSelectorIsAtMostTwo) {
  std::vector<std::string> f = Fields();
  f[23] = "7";
  EXPECT_EQ(Parse(f).job.model, 2);
  f[23] = "1";
  EXPECT_EQ(Parse(f).job.model, 1);
}

TEST(JobLine, LogStamp) {
  std::tm t{};
  t.tm_year = 124;
  t.tm_mon = 2;
  t.tm_mday = 15;
  t.tm_hour = 14;
  t.tm_min = 5;
  t.tm_sec = 9;
  EXPECT_EQ(JobLogStamp("BEGIN", "4711", t), "BEGIN\t4711\t03-15-2024\t14:05:09");
}

}  // namespace
