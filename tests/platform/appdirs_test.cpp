/*
 * Tests how appdirs finds the executable's folder, the shipped data folder, the per-user program
 * folder and a private temporary folder, steering each through the KSV_SHIPPED, KSV_HOME and
 * TMPDIR environment variables and a scratch directory. The fixture clears both KSV variables and
 * passes an empty program folder after every test, so no test sees another's settings.
 * TempFolderTest also saves and restores TMPDIR and points it at the scratch directory, so the
 * fixed name kestavo-<uid> is made there and its mode and owner can be checked.
 */
#include "platform/appdirs.h"

#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// A file that cannot be opened reads as an empty string.
std::string Slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class AppDirsTest : public ::testing::Test {
 protected:
  // Stops the test if the scratch directory was not made, so no later step builds paths such as
  // "/ship" from an empty dir_.
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }
  void TearDown() override {
    ::unsetenv("KSV_SHIPPED");
    ::unsetenv("KSV_HOME");
    appdirs::SetProgramFolder("");
  }
  // scratch_ is declared before dir_ so it is constructed first; dir_ reads its path during
  // initialisation.
  ScratchDir scratch_{"ksv-dirs"};
  std::string dir_ = scratch_.path();
};

TEST_F(AppDirsTest, ExeFolderIsTheTestBinaryFolder) {
  std::string exe = appdirs::ExeFolder();
  ASSERT_FALSE(exe.empty());
  // Unlike TempFolder, the executable's folder is given without a trailing slash.
  EXPECT_NE(exe.back(), '/');
  EXPECT_EQ(exe, std::string(KSV_BIN_DIR));
}

TEST_F(AppDirsTest, ShippedFolderOrder) {
  ::setenv("KSV_SHIPPED", (dir_ + "/ship/").c_str(), 1);
  // The trailing slash in the variable is dropped from the result.
  EXPECT_EQ(appdirs::ShippedFolder(), dir_ + "/ship");
  ::unsetenv("KSV_SHIPPED");
  // Else share/kestavo beside the executable's folder, else the build's data
  // folder.
  std::string beside = appdirs::ExeFolder() + "/../share/kestavo";
  struct stat st;
  // Which branch runs depends on whether share/kestavo exists beside the binary's folder; when it
  // does, the expected value is its realpath, with ".." and links resolved.
  if (::stat(beside.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    char* real = ::realpath(beside.c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(appdirs::ShippedFolder(), std::string(real));
    std::free(real);
  } else {
    EXPECT_EQ(appdirs::ShippedFolder(), std::string(KSV_SHIPPED_DIR));
  }
}

// Seeding copies only files the home folder lacks, and a name that differs only in letter case
// counts as present.
TEST_F(AppDirsTest, ProgramFolderIsCreatedAndSeededWithMissingFiles) {
  std::string ship = dir_ + "/ship", home = dir_ + "/home/kestavo";
  ASSERT_EQ(::mkdir(ship.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((ship + "/icon").c_str(), 0755), 0);
  std::ofstream(ship + "/landheight.dat") << "shipped";
  std::ofstream(ship + "/Colors.txt") << "shipped colours";
  std::ofstream(ship + "/icon/a.ico") << "icon";
  ASSERT_EQ(::mkdir((ship + "/demo").c_str(), 0755), 0);
  std::ofstream(ship + "/demo/demo.txt") << "job";
  ASSERT_EQ(::mkdir((ship + "/help").c_str(), 0755), 0);
  std::ofstream(ship + "/help/index.html") << "manual";
  ASSERT_EQ(::mkdir((ship + "/icon/demo").c_str(), 0755), 0);
  std::ofstream(ship + "/icon/demo/b.ico") << "icon b";
  ASSERT_EQ(::mkdir((dir_ + "/home").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
  std::ofstream(home + "/LANDHEIGHT.DAT") << "user's own";  // kept: same name in other case
  ::setenv("KSV_SHIPPED", ship.c_str(), 1);
  ::setenv("KSV_HOME", home.c_str(), 1);
  // The call both returns KSV_HOME and seeds it; the checks below see the result of that seeding.
  EXPECT_EQ(appdirs::ProgramFolder(), home);
  EXPECT_EQ(Slurp(home + "/LANDHEIGHT.DAT"), "user's own");
  struct stat st;
  // No lower-case copy appears beside the user's upper-case file.
  EXPECT_NE(::stat((home + "/landheight.dat").c_str(), &st), 0);
  EXPECT_EQ(Slurp(home + "/Colors.txt"), "shipped colours");
  EXPECT_EQ(Slurp(home + "/icon/a.ico"), "icon");
  // The demo job and the manual stay in the shipped folder; a deeper folder of that name is copied.
  EXPECT_NE(::stat((home + "/demo").c_str(), &st), 0);
  EXPECT_NE(::stat((home + "/help").c_str(), &st), 0);  // the manual is read where it is shipped
  // Only the top-level demo folder stays behind; icon/demo is copied like any other folder.
  EXPECT_EQ(Slurp(home + "/icon/demo/b.ico"), "icon b");
}

TEST_F(AppDirsTest, SetProgramFolderIsUsedAsItIs) {
  appdirs::SetProgramFolder(dir_ + "/tests/");
  EXPECT_EQ(appdirs::ProgramFolder(), dir_ + "/tests");
  struct stat st;
  EXPECT_NE(::stat((dir_ + "/tests").c_str(), &st), 0);  // not created
  std::string ship = dir_ + "/ship";
  ASSERT_EQ(::mkdir(ship.c_str(), 0755), 0);
  std::ofstream(ship + "/x.dat") << "x";
  ::setenv("KSV_SHIPPED", ship.c_str(), 1);
  // SeedFolder makes the folder that SetProgramFolder left absent and copies the shipped file into
  // it.
  ASSERT_TRUE(appdirs::SeedFolder(dir_ + "/tests"));
  EXPECT_EQ(Slurp(dir_ + "/tests/x.dat"), "x");
}

TEST_F(AppDirsTest, TempFolderIsPrivate) {
  std::string t = appdirs::TempFolder();
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.back(), '/');
  struct stat st;
  // The trailing slash is stripped so lstat inspects the entry itself, not the target of a link.
  ASSERT_EQ(::lstat(t.substr(0, t.size() - 1).c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // Only the owner may enter: mode exactly 0700.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::getuid());
  EXPECT_EQ(appdirs::TempFolder(), t);  // the same for the whole run
}

class TempFolderTest : public AppDirsTest {
 protected:
  void SetUp() override {
    AppDirsTest::SetUp();
    const char* t = std::getenv("TMPDIR");
    hadTmp_ = t != nullptr;
    if (t) savedTmp_ = t;
    ::setenv("TMPDIR", dir_.c_str(), 1);
    // The expected fixed name: kestavo- followed by the numeric user id under TMPDIR.
    fixed_ = dir_ + "/kestavo-" + std::to_string(::getuid());
  }
  void TearDown() override {
    if (hadTmp_) ::setenv("TMPDIR", savedTmp_.c_str(), 1);
    else ::unsetenv("TMPDIR");
    AppDirsTest::TearDown();
  }
  // Takes a path with its trailing slash and drops that last character before lstat.
  static bool Private(const std::string& withSlash) {
    struct stat st;
    std::string p = withSlash.substr(0, withSlash.size() - 1);
    return ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 0777) == 0700 &&
           st.st_uid == ::getuid();
  }
  // Tells an unset TMPDIR apart from one set to an empty string, so TearDown restores the exact
  // prior state.
  bool hadTmp_ = false;
  std::string savedTmp_, fixed_;
};

TEST_F(TempFolderTest, MadeUnderTmpdirWithTheFixedName) {
  std::string t = appdirs::TempFolder();
  EXPECT_EQ(t, fixed_ + "/");
  EXPECT_TRUE(Private(t));
  // Removed by a cleaner: made again.
  ASSERT_EQ(::rmdir(fixed_.c_str()), 0);
  EXPECT_EQ(appdirs::TempFolder(), fixed_ + "/");
  EXPECT_TRUE(Private(fixed_ + "/"));
}

TEST_F(TempFolderTest, RefusesAFolderOthersCanEnter) {
  ASSERT_EQ(::mkdir(fixed_.c_str(), 0700), 0);
  // mkdir's mode is reduced by the umask, so chmod sets 0777 exactly.
  ASSERT_EQ(::chmod(fixed_.c_str(), 0777), 0);
  std::string t = appdirs::TempFolder();
  ASSERT_FALSE(t.empty());
  EXPECT_NE(t, fixed_ + "/");
  // rfind at position 0 is a prefix test: the substitute folder is named kestavo-<uid>- followed
  // by something more.
  EXPECT_EQ(t.rfind(fixed_ + "-", 0), 0u) << t;
  EXPECT_TRUE(Private(t));
}

TEST_F(TempFolderTest, RefusesAFolderThatWidensLater) {
  std::string t = appdirs::TempFolder();
  ASSERT_EQ(t, fixed_ + "/");
  // The folder is widened after TempFolder has already returned it once, so the next call must
  // recheck rather than reuse the earlier answer.
  ASSERT_EQ(::chmod(fixed_.c_str(), 0755), 0);
  std::string again = appdirs::TempFolder();
  EXPECT_NE(again, t);
  EXPECT_TRUE(Private(again));
}

TEST_F(TempFolderTest, ReplacesALinkOfOursUnderTheName) {
  ASSERT_EQ(::symlink("/", fixed_.c_str()), 0);  // a link must never be followed
  std::string t = appdirs::TempFolder();
  // The link is replaced by a real private folder under the same name.
  EXPECT_EQ(t, fixed_ + "/");
  EXPECT_TRUE(Private(t));
}

}  // namespace
