// Where an exported link goes: the points the export dialog's own setting
// gives, the name offered next to the network's files or from the setting,
// the extension of each destination and the program that opens the file.
#include "link/exporttarget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "link_fixture.h"
#include "network/model.h"
#include "platform/appdirs.h"
#include "platform/process.h"
#include "platform/seams.h"

namespace fs = std::filesystem;

namespace {

// Builds on LinkTest and points the settings file into the test's private folder, so that
// SaveSettingValue writes there and LinkTest removes the file afterwards; it also clears the
// network file name so no network folder is offered unless a test sets one.
class ExportTarget : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    // Both globals are saved before they are overwritten, and TearDown puts them back before
    // LinkTest::TearDown deletes the folder.
    savedSettings_ = gSettingsPath;
    savedCovFile_ = gCovFile;
    gSettingsPath = dir + "ksv.ini";
    gCovFile.clear();
  }
  void TearDown() override {
    gSettingsPath = savedSettings_;
    gCovFile = savedCovFile_;
    LinkTest::TearDown();
  }
  // Writes one byte, which creates the file or truncates an existing one, so that the name is
  // taken on disk.
  void Touch(const std::string& path) { std::ofstream(path) << "x"; }

 private:
  std::string savedSettings_, savedCovFile_;
};

// One launch as the process seam received it, so tests can check the program and its argument list
// without starting anything.
struct Started {
  std::string program;
  std::vector<std::string> args;
};

}  // namespace

// The leading number is read with a point as the decimal mark and exponents allowed, and blanks
// around it are ignored; "12,5" stops at the comma, giving 12. Halves go to the even neighbour
// (12.5 gives 12, 13.5 gives 14). Text with no number gives 3, and results are held to 3..2000, so
// -40 gives 3 and 1e9 gives 2000.
TEST(ProfileLimit, LeadingNumberWithAPointHeldToItsRange) {
  const struct {
    const char* text;
    int16_t limit;
  } cases[] = {
      {"2500", 2000}, {"2", 3},     {"abc", 3},     {"", 3},       {"12.5", 12},  {"13.5", 14},
      {"12,5", 12},   {"-40", 3},   {"1e9", 2000},  {" 250 ", 250}, {"100 records", 100}, {"2000", 2000},
  };
  // The input text is streamed so that a failing case names itself.
  for (const auto& c : cases) EXPECT_EQ(ProfileLimitFromText(c.text), c.limit) << c.text;
}

// A name profile<n> is taken by any file whose part before the first dot matches it, whatever
// follows and in any case: "profile0.txt.bak" takes 0 and "PROFILE0.TXT" takes 0. "profile01",
// "profile1x" and "profile10" do not take 1, so the smallest untaken n wins.
TEST_F(ExportTarget, NextFreeNameSkipsEveryNumberAFileTakes) {
  const struct {
    std::vector<std::string> files;
    const char* expected;
  } cases[] = {
      {{}, "profile0.txt"},
      {{"profile0.txt", "profile1.kml"}, "profile2.txt"},
      {{"PROFILE0.TXT"}, "profile1.txt"},
      {{"profile1.txt", "profile10.txt"}, "profile0.txt"},
      {{"profile0.txt", "profile01.txt", "profile1x.txt"}, "profile1.txt"},
      {{"profile0.txt.bak", "profile1.csv"}, "profile2.txt"},
  };
  int run = 0;
  for (const auto& c : cases) {
    // Each case gets its own folder (net0, net1, ...) so the files of one case cannot take names
    // in the next.
    const std::string folder = dir + "net" + std::to_string(run++) + "/";
    fs::create_directories(folder);
    for (const std::string& f : c.files) Touch(folder + f);
    EXPECT_EQ(NextFreeProfileName(folder), folder + c.expected) << c.expected;
  }
  // A folder is no file.
  const std::string folder = dir + "withfolder/";
  fs::create_directories(folder + "profile0.d");
  EXPECT_EQ(NextFreeProfileName(folder), folder + "profile0.txt");
}

// With a network file in an existing folder, the next free name there is offered (profile0.txt and
// profile1.kml are taken, so profile2.txt). Otherwise the saved setting is returned as stored,
// whatever its extension, and the program folder's profile.txt is used when nothing is saved.
TEST_F(ExportTarget, OffersTheNetworkFolderElseTheSetting) {
  fs::create_directories(dir + "net");
  Touch(dir + "net/profile0.txt");
  Touch(dir + "net/profile1.kml");
  gCovFile = dir + "net/name.cov";
  EXPECT_EQ(OfferedProfileName(), dir + "net/profile2.txt");

  // No network folder: the setting, by default in the program folder.
  gCovFile.clear();
  EXPECT_EQ(OfferedProfileName(), appdirs::ProgramFolder() + "/profile.txt");
  // A bare file name has no folder part, so the setting decides.
  gCovFile = "name.cov";
  EXPECT_EQ(OfferedProfileName(), appdirs::ProgramFolder() + "/profile.txt");
  SaveSettingValue("profile", "/data/x.html");
  EXPECT_EQ(OfferedProfileName(), "/data/x.html");
}

TEST(ExportFileType, KmlForTheGlobeTextOtherwise) {
  EXPECT_EQ(ExportFileTypeFor(kExportGlobe).extension, "kml");
  EXPECT_EQ(ExportFileTypeFor(kExportGlobe).description, "Kml bestand (KML)");
  for (int16_t d : {kExportPathViewer, kExportTextEditor}) {
    EXPECT_EQ(ExportFileTypeFor(d).extension, "txt");
    EXPECT_EQ(ExportFileTypeFor(d).description, "Tekstbestand (TXT)");
  }
}

// Exactly the last three characters are replaced, dot or not: "x.html" becomes "x.htxt", and "abc"
// becomes "txt". Anything shorter than three characters, the empty string included, gives no name.
TEST(ExportFileType, TheLastThreeCharactersGiveWayToTheExtension) {
  EXPECT_EQ(WithExportExtension("/net/profile2.txt", "kml"), "/net/profile2.kml");
  EXPECT_EQ(WithExportExtension("x.html", "txt"), "x.htxt");
  EXPECT_EQ(WithExportExtension("abc", "txt"), "txt");
  EXPECT_EQ(WithExportExtension("ab", "txt"), std::nullopt);
  EXPECT_EQ(WithExportExtension("", "kml"), std::nullopt);
}

// The path viewer is started from the executable's folder and the other two destinations through
// xdg-open. In each case the path goes as the only argument.
TEST_F(ExportTarget, OpensTheFileWithThePathViewerOrTheDesktopsOpener) {
  std::vector<Started> started;
  proc::ProcessSeams seams;
  seams.start = [&started](const std::string& program, const std::vector<std::string>& args) {
    started.push_back({program, args});
    return true;
  };
  // The guard installs the recording seams and puts the previous ones back when it leaves scope.
  ksv::SeamGuard guard(proc::SetProcessSeams, seams);
  fs::create_directories(dir + "my links");
  const std::string path = dir + "my links/a.txt";
  Touch(path);

  // The path goes as one argument, blanks and all.
  ASSERT_TRUE(OpenExportedFile(kExportPathViewer, path));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, appdirs::ExeFolder() + "/kspathned");
  EXPECT_EQ(started[0].args, std::vector<std::string>{path});

  for (int16_t d : {kExportTextEditor, kExportGlobe}) {
    started.clear();
    ASSERT_TRUE(OpenExportedFile(d, path)) << d;
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, "xdg-open");
    EXPECT_EQ(started[0].args, std::vector<std::string>{path});
  }

  // Nothing starts for no destination, nor the opener for a missing file.
  started.clear();
  EXPECT_FALSE(OpenExportedFile(kExportCancelled, path));
  // 4 lies outside the named destinations and, like a cancelled export, starts nothing.
  EXPECT_FALSE(OpenExportedFile(4, path));
  EXPECT_FALSE(OpenExportedFile(kExportGlobe, dir + "gone.kml"));
  EXPECT_TRUE(started.empty());
}

// A start that reports failure makes OpenExportedFile fail for every destination.
TEST_F(ExportTarget, AProgramThatDoesNotStartIsAFailure) {
  proc::ProcessSeams seams;
  seams.start = [](const std::string&, const std::vector<std::string>&) { return false; };
  ksv::SeamGuard guard(proc::SetProcessSeams, seams);
  const std::string path = dir + "a.txt";
  Touch(path);
  for (int16_t d : {kExportPathViewer, kExportTextEditor, kExportGlobe}) EXPECT_FALSE(OpenExportedFile(d, path)) << d;
}
