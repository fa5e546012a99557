#include "platform/paths.h"

#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A scratch tree:  <root>/Data/Maps/Alpha.MAP, <root>/Data/Maps/beta.map,
// <root>/Data/Maps/README, <root>/Data/Sub/, <root>/Data/été.txt
class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.empty());
    Mk("/Data");
    Mk("/Data/Maps");
    Mk("/Data/Sub");
    Put("/Data/Maps/Alpha.MAP", "alpha");
    Put("/Data/Maps/beta.map", "beta!");
    Put("/Data/Maps/README", "r");
    Put("/Data/été.txt", "e");
    paths::SetDriveRoot('Q', root_);
  }
  void Mk(const std::string& rel) { ASSERT_EQ(::mkdir((root_ + rel).c_str(), 0755), 0); }
  void Put(const std::string& rel, const std::string& text) {
    std::ofstream(root_ + rel, std::ios::binary) << text;
  }
  std::string Slurp(const std::string& abs) {
    std::ifstream in(abs, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Entries(const std::string& abs) {
    std::vector<std::string> v;
    if (DIR* d = ::opendir(abs.c_str())) {
      while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") v.push_back(n);
      }
      ::closedir(d);
    }
    std::sort(v.begin(), v.end());
    return v;
  }
  // Saves "new" to the path as an ordinary user (as the superuser: in a
  // child process that has become nobody and owns the scratch tree). Returns
  // the save's LastWriteError, -1 when the save succeeded, -2 when the user
  // could not be changed.
  int SaveAsOrdinaryUser(const std::string& path) {
    if (::geteuid() != 0) return paths::WriteFileAtomic(path, "new") ? -1 : paths::LastWriteError();
    const uid_t kNobody = 65534;
    const std::string cmd = "chown -R 65534:65534 '" + root_ + "'";
    if (std::system(cmd.c_str()) != 0) return -2;
    const pid_t pid = ::fork();
    if (pid < 0) return -2;
    if (pid == 0) {
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(254);
      ::_exit(paths::WriteFileAtomic(path, "new") ? 255 : std::min(paths::LastWriteError(), 253));
    }
    int st = 0;
    if (::waitpid(pid, &st, 0) != pid || !WIFEXITED(st)) return -2;
    const int code = WEXITSTATUS(st);
    return code == 255 ? -1 : code == 254 ? -2 : code;
  }
  ScratchDir scratch_{"ksv-paths"};
  std::string root_ = scratch_.path();
};

TEST_F(PathsTest, ResolvesSeparatorsDrivesAndLetterCase) {
  const struct { std::string in, out; } cases[] = {
      {"Q:\\data\\maps\\ALPHA.map", root_ + "/Data/Maps/Alpha.MAP"},
      {"q:/DATA/MAPS/Beta.Map", root_ + "/Data/Maps/beta.map"},
      {"Q:\\Data\\Maps\\", root_ + "/Data/Maps/"},
      {"Q:\\\\Data\\\\maps\\\\readme", root_ + "/Data/Maps/README"},
      {"Q:\\data\\ÉTÉ.TXT", root_ + "/Data/été.txt"},
      // Components that match nothing stay as written, further ones too.
      {"Q:\\data\\maps\\New.net", root_ + "/Data/Maps/New.net"},
      {"Q:\\data\\Missing\\Maps\\x", root_ + "/Data/Missing/Maps/x"},
      {"Q:\\data\\.\\maps", root_ + "/Data/Maps"},
      {"Q:\\data\\maps\\..\\SUB", root_ + "/Data/Maps/../Sub"},
      {root_ + "\\data\\maps\\alpha.map", root_ + "/Data/Maps/Alpha.MAP"},
      {"Q:", root_},
  };
  for (const auto& c : cases) EXPECT_EQ(paths::ResolvePath(c.in), c.out) << c.in;
  EXPECT_EQ(paths::ResolvePath(""), "");
}

// A path shown to the user is spelled as the file system spells it: on a
// file system that tells case, "kaarten/andorra" names another folder than
// "Kaarten/Andorra". What does not exist is shown as it was given.
TEST_F(PathsTest, SpelledAsOnDiskShowsTheRealEntries) {
  Mk("/Kaarten");
  Mk("/Kaarten/Andorra");
  Put("/Kaarten/Andorra/Vall.map", "v");
  const struct { std::string in, out; } cases[] = {
      {root_ + "/kaarten/andorra/vall.map", root_ + "/Kaarten/Andorra/Vall.map"},
      {root_ + "/KAARTEN/ANDORRA", root_ + "/Kaarten/Andorra"},
      // A program path keeps its drive and separators.
      {"Q:\\kaarten\\andorra\\VALL.MAP", "Q:\\Kaarten\\Andorra\\Vall.map"},
      {"q:/KAARTEN\\.\\andorra/", "q:/Kaarten\\.\\Andorra/"},
      {root_ + "/Kaarten/Andorra/Vall.map", root_ + "/Kaarten/Andorra/Vall.map"},
      // Nothing of that name: as given, never folded.
      {root_ + "/kaarten/andorra/Nieuw.map", root_ + "/kaarten/andorra/Nieuw.map"},
      {"Nergens/Niets.map", "Nergens/Niets.map"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(paths::SpelledAsOnDisk(c.in), c.out) << c.in;
}

// A relative path is made whole from the working folder as the system
// resolves it: ".." after a symbolic link leaves the folder the link names,
// never the link's own folder; after a name that is not there, or is no
// folder, ".." stays (the system finds nothing there either).
TEST_F(PathsTest, ARelativePathIsMadeWholeAsTheSystemResolvesIt) {
  Mk("/D");
  Mk("/D/a");
  Mk("/D/a/sub");
  Mk("/D/real");
  Mk("/D/real/sub");
  Put("/D/a/x.net", "a");
  Put("/D/real/x.net", "real");
  ASSERT_EQ(::symlink((root_ + "/D/real/sub").c_str(), (root_ + "/D/a/link").c_str()), 0);
  char* real = ::realpath(root_.c_str(), nullptr);
  ASSERT_NE(real, nullptr);
  const std::string d = std::string(real) + "/D";
  std::free(real);
  char* cwd = ::getcwd(nullptr, 0);
  ASSERT_EQ(::chdir((root_ + "/D/a").c_str()), 0);
  const struct {
    std::string given, whole;
    bool asSystem;  // the system opens the path as given (letter case as written)
  } cases[] = {
      {"link/../x.net", d + "/real/x.net", true},
      {"link/./../x.net", d + "/real/x.net", true},
      {"link/../../a/x.net", d + "/a/x.net", true},
      {"LINK/../x.net", d + "/real/x.net", false},  // names matched without regard to case
      {"link\\..\\x.net", d + "/real/x.net", false},
      {"sub/../x.net", d + "/a/x.net", true},
      {"../a/./x.net", d + "/a/x.net", true},
      {"link/new.net", d + "/a/link/new.net", true},
      {"x.net", d + "/a/x.net", true},
      {"link/", d + "/a/link/", true},
      {"new/../x.net", d + "/a/new/../x.net", true},
      {"x.net/../x.net", d + "/a/x.net/../x.net", true},
      {root_ + "/D/a/link/../x.net", root_ + "/D/a/link/../x.net", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    const std::string whole = paths::FromWorkingFolder(c.given);
    EXPECT_EQ(whole, c.whole);
    if (!c.asSystem) continue;
    struct stat given {}, made {};
    const bool found = ::stat(c.given.c_str(), &given) == 0;
    ASSERT_EQ(::stat(whole.c_str(), &made) == 0, found);
    if (found) EXPECT_EQ(made.st_ino, given.st_ino);
  }
  ASSERT_EQ(::chdir(cwd), 0);
  std::free(cwd);
}

TEST_F(PathsTest, DefaultDriveRootIsTheFileSystemRoot) {
  EXPECT_EQ(paths::ResolvePath("C:\\tmp"), "/tmp");
  EXPECT_EQ(paths::ResolvePath("c:\\"), "/");
  EXPECT_EQ(paths::ResolvePath("\\TMP"), "/tmp");
}

TEST_F(PathsTest, RelativePathsResolveAgainstTheWorkingFolder) {
  char* cwd = ::getcwd(nullptr, 0);
  ASSERT_EQ(::chdir(root_.c_str()), 0);
  EXPECT_EQ(paths::ResolvePath("data\\MAPS\\beta.MAP"), "Data/Maps/beta.map");
  EXPECT_TRUE(paths::FileExists("DATA\\maps\\*.map"));
  // Only "X:" names a drive: a one-letter name is a file or folder here.
  Put("/q", "one letter");
  EXPECT_EQ(paths::ResolvePath("q"), "q");
  EXPECT_EQ(paths::ResolvePath("Q"), "q");
  EXPECT_EQ(paths::ResolvePath("a"), "a");
  EXPECT_EQ(paths::ResolvePath("a\\b"), "a/b");
  EXPECT_TRUE(paths::FileExists("Q"));
  EXPECT_EQ(paths::FileLength("q"), 10);
  ASSERT_EQ(::chdir(cwd), 0);
  std::free(cwd);
}

TEST(Wildcard, DosRules) {
  const struct { const char* pattern; const char* name; bool match; } cases[] = {
      {"*", "anything.txt", true},      {"*.*", "README", true},
      {"*.*", "a.b.c", true},           {"*.", "README", true},
      {"*.", "a.txt", false},           {"*.map", "Alpha.MAP", true},
      {"*.map", "alpha.maps", false},   {"*.map", "map", false},
      {"?.ico", "a.ico", true},         {"?.ico", "ab.ico", false},
      {"N4?E00?.hgt", "N45E006.HGT", true}, {"N4?E00?.hgt", "N45E06.hgt", false},
      {"abc.*", "abc", true},           {"abc.*", "abc.txt", true},
      {"abc.*", "abcd", false},         {"*.ant", "omni.ant", true},
      {"kstmp*.txt", "KSTMP1F.TXT", true}, {"*a*b*", "xxaYYbzz", true},
      {"*a*b*", "xxbYYa", false},       {"été.*", "ÉTÉ.TXT", true},
      {"", "", true},                   {"", "a", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(paths::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

TEST_F(PathsTest, FileExistsLikeTheSystemSearch) {
  const struct { std::string path; bool exists; } cases[] = {
      {"Q:\\Data\\Maps\\alpha.map", true},
      {"Q:\\DATA\\MAPS", true},  // a folder counts
      {"Q:\\Data\\Maps\\*.map", true},
      {"Q:\\Data\\Maps\\*.hgt", false},
      {"Q:\\Data\\Maps\\*.", true},  // README has no extension
      {"Q:\\Data\\Sub\\*.*", true},  // "." and ".." are found too
      {"Q:\\Data\\Maps\\b?ta.MAP", true},
      {"Q:\\Data\\Maps\\gamma.map", false},
      {"Q:\\Nowhere\\*.*", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(paths::FileExists(c.path), c.exists) << c.path;
}

TEST_F(PathsTest, MatchFilesListsOrdinaryFilesOnly) {
  Mk("/Data/Maps/folder.map");
  auto names = paths::MatchFiles("Q:\\data\\MAPS", "*.MAP");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha.MAP", "beta.map"}));
  auto all = paths::MatchFiles("Q:\\data\\maps\\", "*.*");
  EXPECT_EQ(all.size(), 3u);
  EXPECT_TRUE(paths::MatchFiles("Q:\\absent", "*").empty());
}

TEST_F(PathsTest, LengthAndRead) {
  EXPECT_EQ(paths::FileLength("Q:\\data\\maps\\BETA.MAP"), 5);
  EXPECT_EQ(paths::FileLength("Q:\\data\\maps"), -1);
  EXPECT_EQ(paths::FileLength("Q:\\data\\none"), -1);
  std::string b;
  EXPECT_TRUE(paths::ReadFileBytes("q:\\DATA\\maps\\alpha.map", b, 100));
  EXPECT_EQ(b, "alpha");
  EXPECT_FALSE(paths::ReadFileBytes("q:\\DATA\\maps\\none", b, 100));
  EXPECT_TRUE(b.empty());
  EXPECT_FALSE(paths::ReadFileBytes("q:\\DATA\\maps", b, 100));
}

TEST_F(PathsTest, WholeFileReadsStayWithinTheirBound) {
  Put("/Data/five.bin", "12345");
  Put("/Data/empty.bin", "");
  ASSERT_EQ(::mkfifo((root_ + "/Data/fifo.bin").c_str(), 0600), 0);
  // A sparse file of 1.5 GB costs no disk; it is refused from its size alone.
  const std::string big = root_ + "/Data/big.bin";
  {
    const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 1500LL << 20), 0);
    ::close(fd);
  }
  using paths::ReadStatus;
  struct Case {
    std::string path;
    unsigned long long bound;
    ReadStatus status;
    unsigned long long size;
    std::string bytes;
  } cases[] = {
      {"Q:\\data\\FIVE.BIN", 5, ReadStatus::Read, 5, "12345"},        // exactly at the bound
      {"Q:\\data\\FIVE.BIN", 1000, ReadStatus::Read, 5, "12345"},
      {"Q:\\data\\FIVE.BIN", 4, ReadStatus::TooLarge, 5, ""},         // one byte over
      {"Q:\\data\\FIVE.BIN", 0, ReadStatus::TooLarge, 5, ""},
      {"Q:\\data\\empty.bin", 0, ReadStatus::Read, 0, ""},
      {big, 1ULL << 20, ReadStatus::TooLarge, 1500ULL << 20, ""},
      // A file whose size says nothing (0 here) and that gives more: never
      // more than one byte past the bound is taken from it.
      {"/proc/self/status", 16, ReadStatus::TooLarge, 17, ""},
      {root_ + "/Data/fifo.bin", 1000, ReadStatus::Unreadable, 0, ""},
      {root_ + "/Data/Sub", 1000, ReadStatus::Unreadable, 0, ""},
      {root_ + "/Data/none", 1000, ReadStatus::Unreadable, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " bound " + std::to_string(c.bound));
    std::string b = "stale";
    const paths::ReadResult r = paths::ReadFileBytes(c.path, b, c.bound);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(static_cast<bool>(r), c.status == ReadStatus::Read);
    EXPECT_EQ(r.TooLarge(), c.status == ReadStatus::TooLarge);
    EXPECT_EQ(b, c.bytes);
    EXPECT_EQ(r.bound, c.bound);
    if (c.status != ReadStatus::Unreadable) {
      EXPECT_EQ(r.size, c.size);
    }
    EXPECT_EQ(r.refusal, c.status == ReadStatus::TooLarge ? paths::TooLargeText(c.path, c.size, c.bound) : "");
  }
  EXPECT_EQ(paths::TooLargeText("Q:\\a.net", 1073741824, 135000000),
            "Bestand te groot: Q:\\a.net (1073741824 bytes, ten hoogste 135000000 bytes)");
}

TEST_F(PathsTest, ARefusalIsLoggedForReadersWithoutAWindow) {
  Put("/Data/five.bin", "12345");
  std::string b;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(paths::LogRefusal("here", paths::ReadFileBytes("Q:\\Data\\five.bin", b, 5)));
  EXPECT_FALSE(paths::LogRefusal("here", paths::ReadFileBytes("Q:\\Data\\none", b, 5)));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(paths::LogRefusal("here", paths::ReadFileBytes("Q:\\Data\\five.bin", b, 4)).TooLarge());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "here: Bestand te groot: Q:\\Data\\five.bin (5 bytes, ten hoogste 4 bytes)\n");
}

TEST_F(PathsTest, WriteFileAtomicReplacesTheFileInItsOwnSpelling) {
  std::string bin("a\0b\r\n\xFF", 6);
  ASSERT_TRUE(paths::WriteFileAtomic("Q:\\DATA\\maps\\ALPHA.map", bin));
  EXPECT_EQ(Slurp(root_ + "/Data/Maps/Alpha.MAP"), bin);
  // No second file with the caller's spelling, no temporary left behind.
  EXPECT_EQ(Entries(root_ + "/Data/Maps"),
            (std::vector<std::string>{"Alpha.MAP", "README", "beta.map"}));
  ASSERT_TRUE(paths::WriteFileAtomic("Q:\\data\\maps\\New.Net", ""));
  EXPECT_EQ(paths::FileLength("Q:\\data\\maps\\new.net"), 0);
}

TEST_F(PathsTest, WriteFileAtomicKeepsModeOfTheOldFile) {
  ASSERT_EQ(::chmod((root_ + "/Data/Maps/beta.map").c_str(), 0640), 0);
  ASSERT_TRUE(paths::WriteFileAtomic("Q:\\data\\maps\\beta.map", "new"));
  struct stat st;
  ASSERT_EQ(::stat((root_ + "/Data/Maps/beta.map").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(PathsTest, WriteFileAtomicFailsCleanlyWhenTheWriteFails) {
  // The file-size limit makes the write itself fail part-way, as a full disk
  // would; the old file must stay as it was and no temporary may remain.
  std::string big(100000, 'x');
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool ok = paths::WriteFileAtomic("Q:\\data\\maps\\alpha.map", big);
  const int error = paths::LastWriteError();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(ok);
  EXPECT_EQ(error, EFBIG);  // the reason kept for the message
  EXPECT_EQ(Slurp(root_ + "/Data/Maps/Alpha.MAP"), "alpha");
  EXPECT_EQ(Entries(root_ + "/Data/Maps"),
            (std::vector<std::string>{"Alpha.MAP", "README", "beta.map"}));
}

TEST_F(PathsTest, WriteFileAtomicFailsCleanlyInAReadOnlyFolder) {
  ASSERT_EQ(::chmod((root_ + "/Data/Maps").c_str(), 0555), 0);
  // The superuser writes into read-only folders: the save runs as an
  // ordinary user who owns the tree.
  EXPECT_EQ(SaveAsOrdinaryUser("Q:\\data\\maps\\alpha.map"), EACCES);
  ::chmod((root_ + "/Data/Maps").c_str(), 0755);
  EXPECT_EQ(Slurp(root_ + "/Data/Maps/Alpha.MAP"), "alpha");
  EXPECT_EQ(Entries(root_ + "/Data/Maps"),
            (std::vector<std::string>{"Alpha.MAP", "README", "beta.map"}));
}

TEST_F(PathsTest, WriteFileAtomicRefusesFoldersAndMissingFolders) {
  EXPECT_FALSE(paths::WriteFileAtomic("Q:\\data\\sub", "x"));
  EXPECT_TRUE(Entries(root_ + "/Data/Sub").empty());
  EXPECT_FALSE(paths::WriteFileAtomic("Q:\\data\\absent\\x.txt", "x"));
  EXPECT_FALSE(paths::WriteFileAtomic("Q:\\data\\maps\\alpha.map\\x", "x"));
  EXPECT_FALSE(paths::WriteFileAtomic("Q:\\data\\", "x"));
  EXPECT_EQ(Slurp(root_ + "/Data/Maps/Alpha.MAP"), "alpha");
}

TEST_F(PathsTest, WriteFileAtomicThroughALinkWritesItsTarget) {
  ASSERT_EQ(::symlink((root_ + "/Data/Maps/beta.map").c_str(), (root_ + "/Data/link.map").c_str()), 0);
  ASSERT_TRUE(paths::WriteFileAtomic("Q:\\data\\LINK.map", "via link"));
  EXPECT_EQ(Slurp(root_ + "/Data/Maps/beta.map"), "via link");
  struct stat st;
  ASSERT_EQ(::lstat((root_ + "/Data/link.map").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// --- A set of files saved as one -----------------------------------------

TEST_F(PathsTest, WriteFilesAtomicWritesTheWholeSet) {
  const std::vector<paths::FileImage> set = {{"Q:\\data\\maps\\ALPHA.map", "A2"},
                                             {"Q:\\data\\maps\\beta.map", "B2"},
                                             {"Q:\\data\\maps\\gamma.map", "C2"}};
  EXPECT_EQ(paths::WriteFilesAtomic(set), -1);
  EXPECT_EQ(Slurp(root_ + "/Data/Maps/Alpha.MAP"), "A2");
  EXPECT_EQ(Slurp(root_ + "/Data/Maps/beta.map"), "B2");
  EXPECT_EQ(Slurp(root_ + "/Data/Maps/gamma.map"), "C2");
  EXPECT_EQ(Entries(root_ + "/Data/Maps"),
            (std::vector<std::string>{"Alpha.MAP", "README", "beta.map", "gamma.map"}));
  EXPECT_EQ(paths::WriteFilesAtomic({}), -1);
}

// When any file of a set cannot be written, none is replaced: every old file
// keeps its content, no new file appears and no temporary is left.
TEST_F(PathsTest, WriteFilesAtomicReplacesNothingWhenOneFails) {
  Mk("/Data/Maps/gamma.map");  // a folder in the way of the third file
  const struct {
    const char* name;
    std::string third;
  } cases[] = {
      {"a folder in the way", "Q:\\data\\maps\\gamma.map"},
      {"a missing folder", "Q:\\data\\absent\\gamma.map"},
      {"a file as folder", "Q:\\data\\maps\\readme\\gamma.map"},
  };
  for (const auto& c : cases) {
    const std::vector<paths::FileImage> set = {{"Q:\\data\\maps\\alpha.map", "A2"},
                                               {"Q:\\data\\maps\\delta.map", "D2"},
                                               {c.third, "C2"},
                                               {"Q:\\data\\maps\\beta.map", "B2"}};
    EXPECT_EQ(paths::WriteFilesAtomic(set), 2) << c.name;
    EXPECT_EQ(Slurp(root_ + "/Data/Maps/Alpha.MAP"), "alpha") << c.name;
    EXPECT_EQ(Slurp(root_ + "/Data/Maps/beta.map"), "beta!") << c.name;
    EXPECT_EQ(Entries(root_ + "/Data/Maps"),
              (std::vector<std::string>{"Alpha.MAP", "README", "beta.map", "gamma.map"}))
        << c.name;
  }
}

// --- Temporaries left by an interrupted save --------------------------------

namespace {

// Sets a file's modification time `age__s` seconds into the past.
void Age(const std::string& path, long age__s) {
  struct timespec times[2];
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= age__s;
  times[1] = times[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

}  // namespace

// A save clears only what this program's own saves of that file left behind:
// its temporaries' names end in ".ksv.tmp" and six letters or digits, and
// other programs' files in the folder stay, whatever their names.
TEST_F(PathsTest, StaleTemporariesOfTheSavedFileGoWhenItIsNextWritten) {
  const std::string maps = root_ + "/Data/Maps/";
  const long stale = paths::kStaleTemporaryAge__s + 60;
  const long aDay = 86400;
  struct Case {
    const char* name;
    long age__s;
    bool removed;
  } cases[] = {
      {".beta.map.ksv.tmpAb12Cd", stale, true},      // an interrupted save of beta.map
      {".beta.map.ksv.tmpZZZZZZ", aDay, true},
      {".beta.map.ksv.tmpQw34Er", 5, false},         // fresh: a save may be running
      {".Alpha.MAP.ksv.tmpAb12Cd", stale, false},    // another file's: left to its own save
      {".x.ksv.tmp123456", stale, false},
      {".thesis.odt.tmp2024ab", aDay, false},        // another program's temporaries
      {".beta.map.tmp2024ab", aDay, false},
      {".beta.map.tmpAb12Cd", stale, false},
      {".beta.map.ksv.tmp12345", stale, false},      // not our pattern: five characters
      {".beta.map.ksv.tmp1234567", stale, false},    // seven
      {".beta.map.ksv.tmp12-456", stale, false},     // not a letter or digit
      {"beta.map.ksv.tmpAb12Cd", stale, false},      // no leading dot
      {".ksv.tmpAb12Cd", stale, false},              // no name
      {"notes.tmp", stale, false},
  };
  for (const Case& c : cases) {
    Put("/Data/Maps/" + std::string(c.name), "left over");
    Age(maps + c.name, c.age__s);
  }
  // A folder of the pattern is never touched, nor a link of it.
  Mk("/Data/Maps/.beta.map.ksv.tmpAAAAAA");
  Age(maps + ".beta.map.ksv.tmpAAAAAA", stale);
  ASSERT_EQ(::symlink((maps + "README").c_str(), (maps + ".beta.map.ksv.tmpBBBBBB").c_str()), 0);
  // Another writer still holds its (old) temporary: it stays.
  Put("/Data/Maps/.beta.map.ksv.tmpHHHHHH", "busy");
  Age(maps + ".beta.map.ksv.tmpHHHHHH", stale);
  int held = ::open((maps + ".beta.map.ksv.tmpHHHHHH").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  ASSERT_TRUE(paths::WriteFileAtomic("Q:\\data\\maps\\beta.map", "new"));
  for (const Case& c : cases)
    EXPECT_EQ(std::filesystem::exists(maps + c.name), !c.removed) << c.name;
  EXPECT_TRUE(std::filesystem::is_directory(maps + ".beta.map.ksv.tmpAAAAAA"));
  EXPECT_TRUE(std::filesystem::is_symlink(maps + ".beta.map.ksv.tmpBBBBBB"));
  EXPECT_TRUE(std::filesystem::exists(maps + ".beta.map.ksv.tmpHHHHHH"));
  EXPECT_EQ(Slurp(maps + "README"), "r");
  // Once its writer has gone, it is stale like the others.
  ::close(held);
  EXPECT_EQ(paths::RemoveStaleTemporaries("Q:\\DATA\\maps\\BETA.map"), 1);
  EXPECT_EQ(paths::RemoveStaleTemporaries(maps + "beta.map"), 0);
  EXPECT_FALSE(std::filesystem::exists(maps + ".beta.map.ksv.tmpHHHHHH"));
  // Alpha's own save clears Alpha's, and still nobody else's.
  ASSERT_TRUE(paths::WriteFileAtomic("Q:\\data\\maps\\alpha.map", "new"));
  EXPECT_FALSE(std::filesystem::exists(maps + ".Alpha.MAP.ksv.tmpAb12Cd"));
  EXPECT_TRUE(std::filesystem::exists(maps + ".thesis.odt.tmp2024ab"));
  EXPECT_TRUE(std::filesystem::exists(maps + ".x.ksv.tmp123456"));
  // A set saved as one clears the temporaries of each of its files.
  Put("/Data/Maps/.beta.map.ksv.tmpCcCcCc", "left over");
  Age(maps + ".beta.map.ksv.tmpCcCcCc", stale);
  EXPECT_EQ(paths::WriteFilesAtomic({{"Q:\\data\\maps\\alpha.map", "a"}, {"Q:\\data\\maps\\beta.map", "b"}}), -1);
  EXPECT_FALSE(std::filesystem::exists(maps + ".beta.map.ksv.tmpCcCcCc"));
  EXPECT_TRUE(std::filesystem::exists(maps + ".thesis.odt.tmp2024ab"));
}

// A name as long as a folder holds still saves: its temporary carries as
// much of the name as fits, and a stale one of those is cleared too.
TEST_F(PathsTest, AFileWithTheLongestNameSaves) {
  const std::string name(255 - 4, 'n');
  const std::string target = root_ + "/Data/Sub/" + name + ".net";
  ASSERT_TRUE(paths::WriteFileAtomic(target, "first"));
  const std::string left = root_ + "/Data/Sub/." + (name + ".net").substr(0, 255 - 15) + ".ksv.tmpAb12Cd";
  Put(left.substr(root_.size()), "left over");
  Age(left, paths::kStaleTemporaryAge__s + 60);
  ASSERT_TRUE(paths::WriteFileAtomic(target, "second"));
  EXPECT_EQ(Slurp(target), "second");
  EXPECT_EQ(Entries(root_ + "/Data/Sub"), (std::vector<std::string>{name + ".net"}));
}

// A file the user marked read-only is never replaced, though the folder
// lets a new file take its name: every save through the atomic layer fails,
// says why, and leaves the file byte for byte, mode and all, with no
// temporary beside it. The superuser is held to the file's mode as well.
TEST_F(PathsTest, AReadOnlyFileIsNeverReplaced) {
  const std::string beta = root_ + "/Data/Maps/beta.map";
  const std::vector<std::string> before = Entries(root_ + "/Data/Maps");
  ASSERT_EQ(::chmod(beta.c_str(), 0444), 0);
  const struct {
    const char* name;
    std::function<bool()> save;
  } writers[] = {
      {"WriteFileAtomic", [] { return paths::WriteFileAtomic("Q:\\data\\maps\\BETA.map", "new"); }},
      {"AtomicFile", [] {
         paths::AtomicFile f("Q:\\data\\maps\\beta.map");
         return f.Write("new") && f.Commit();
       }},
      {"CopyFileInPieces",
       [] { return bool(paths::CopyFileInPieces("Q:\\data\\maps\\readme", "Q:\\data\\maps\\beta.map", 100)); }},
      {"WriteFilesAtomic", [] {
         return paths::WriteFilesAtomic({{"Q:\\data\\maps\\alpha.map", "A2"}, {"Q:\\data\\maps\\beta.map", "B2"}}) ==
                -1;
       }},
      {"MakeTemporaryBeside", [] { return bool(paths::MakeTemporaryBeside("Q:\\data\\maps\\beta.map")); }},
      {"OpenForAppending", [this] {
         std::FILE* f = paths::OpenForAppending(root_ + "/Data/Maps/beta.map");
         if (f) std::fclose(f);
         return f != nullptr;
       }},
  };
  for (const auto& w : writers) {
    EXPECT_FALSE(w.save()) << w.name;
    EXPECT_EQ(paths::LastWriteError(), EROFS) << w.name;
    EXPECT_EQ(paths::WriteFailedText("Q:\\data\\maps\\beta.map"),
              "Schrijven mislukt: Q:\\data\\maps\\beta.map (alleen-lezen)") << w.name;
    EXPECT_EQ(Slurp(beta), "beta!") << w.name;
    EXPECT_EQ(Slurp(root_ + "/Data/Maps/Alpha.MAP"), "alpha") << w.name;
    EXPECT_EQ(Entries(root_ + "/Data/Maps"), before) << w.name;
  }
  struct stat st;
  ASSERT_EQ(::stat(beta.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  // Write rights for others only: the owner marked it read-only for himself.
  ASSERT_EQ(::chmod(beta.c_str(), 0466), 0);
  EXPECT_EQ(SaveAsOrdinaryUser("Q:\\data\\maps\\beta.map"), EROFS);
  EXPECT_EQ(Slurp(beta), "beta!");
  // Made writable again, it saves as before.
  ASSERT_EQ(::chmod(beta.c_str(), 0644), 0);
  EXPECT_TRUE(paths::WriteFileAtomic("Q:\\data\\maps\\beta.map", "new"));
  EXPECT_EQ(Slurp(beta), "new");
}

// A file an outside program writes goes into a temporary beside its target
// and replaces the target only when put in place; discarded, it leaves the
// target as it was.
TEST_F(PathsTest, AnOutsideWriterWritesBesideTheTarget) {
  const std::string beta = root_ + "/Data/Maps/beta.map";
  ASSERT_EQ(::chmod(beta.c_str(), 0640), 0);
  const paths::TemporaryBeside dropped = paths::MakeTemporaryBeside("Q:\\data\\maps\\BETA.map");
  ASSERT_TRUE(dropped);
  EXPECT_EQ(dropped.target, beta);
  EXPECT_EQ(dropped.path.rfind(root_ + "/Data/Maps/.beta.map.ksv.tmp", 0), 0u) << dropped.path;
  std::ofstream(dropped.path, std::ios::binary) << "half";
  paths::Discard(dropped);
  EXPECT_EQ(Slurp(beta), "beta!");
  EXPECT_EQ(Entries(root_ + "/Data/Maps"), (std::vector<std::string>{"Alpha.MAP", "README", "beta.map"}));

  const paths::TemporaryBeside kept = paths::MakeTemporaryBeside("Q:\\data\\maps\\beta.map");
  ASSERT_TRUE(kept);
  std::ofstream(kept.path, std::ios::binary | std::ios::trunc) << "whole";
  ASSERT_TRUE(paths::PutInPlace(kept));
  EXPECT_EQ(Slurp(beta), "whole");
  struct stat st;
  ASSERT_EQ(::stat(beta.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Entries(root_ + "/Data/Maps"), (std::vector<std::string>{"Alpha.MAP", "README", "beta.map"}));
  // Into a folder that is not there, nothing is made, and the reason kept.
  EXPECT_FALSE(paths::MakeTemporaryBeside("Q:\\data\\absent\\x.tif"));
  EXPECT_EQ(paths::LastWriteError(), ENOENT);
}

// Every failed save keeps its reason, in the user's words.
TEST_F(PathsTest, AFailedSaveSaysWhy) {
  Put("/Data/Maps/locked.map", "x");
  const struct {
    const char* name;
    std::function<bool()> save;
    int error;
  } cases[] = {
      {"a folder in the way", [] { return paths::WriteFileAtomic("Q:\\data\\sub", "x"); }, EISDIR},
      {"a missing folder", [] { return paths::WriteFileAtomic("Q:\\data\\absent\\x.txt", "x"); }, ENOENT},
      {"a file as folder", [] { return paths::WriteFileAtomic("Q:\\data\\maps\\alpha.map\\x", "x"); }, ENOTDIR},
      {"a folder named", [] { return paths::WriteFileAtomic("Q:\\data\\", "x"); }, EISDIR},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(c.save()) << c.name;
    EXPECT_EQ(paths::LastWriteError(), c.error) << c.name;
  }
  // A successful save leaves no reason behind.
  EXPECT_TRUE(paths::WriteFileAtomic("Q:\\data\\maps\\beta.map", "new"));
  EXPECT_EQ(paths::LastWriteError(), 0);

  const struct {
    int error;
    const char* text;
  } texts[] = {
      {ENOSPC, "Schrijven mislukt: /d/x.net (geen ruimte meer op het apparaat)"},
      {EROFS, "Schrijven mislukt: /d/x.net (alleen-lezen)"},
      {EACCES, "Schrijven mislukt: /d/x.net (geen toegang)"},
      {EPERM, "Schrijven mislukt: /d/x.net (geen toegang)"},
      {ENOENT, "Schrijven mislukt: /d/x.net (map bestaat niet)"},
      {EISDIR, "Schrijven mislukt: /d/x.net (een map staat op die plaats)"},
      {ENAMETOOLONG, "Schrijven mislukt: /d/x.net (naam te lang)"},
      {EDQUOT, "Schrijven mislukt: /d/x.net (schijfquotum bereikt)"},
      {0, "Schrijven mislukt: /d/x.net"},
  };
  for (const auto& t : texts) EXPECT_EQ(paths::WriteFailedText("/d/x.net", t.error), t.text) << t.error;
}

// --- The lock file --------------------------------------------------------------

TEST_F(PathsTest, FileLockIsExclusiveWhileHeld) {
  const std::string lockPath = root_ + "/Data/x.lock";
  auto freeNow = [&] {
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool got = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return got;
  };
  {
    paths::FileLock lock(lockPath);
    EXPECT_TRUE(lock.Held());
    EXPECT_FALSE(freeNow());
  }
  EXPECT_TRUE(freeNow());
  paths::FileLock none(root_ + "/Data/absent/x.lock");
  EXPECT_FALSE(none.Held());
}

// Only ordinary files are read: a named pipe would make the opening wait for
// a writer for ever, a device may never end, a folder holds no bytes. Only
// ordinary files are appended to (a missing one is made): a named pipe,
// with or without a reader, or a device never holds a log.
TEST_F(PathsTest, ReadingRefusesEverythingButOrdinaryFiles) {
  ASSERT_EQ(::mkfifo((root_ + "/Data/pipe.sig").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((root_ + "/Data/readpipe.sig").c_str(), 0600), 0);
  ASSERT_EQ(::symlink((root_ + "/Data/Maps/beta.map").c_str(), (root_ + "/Data/link.map").c_str()), 0);
  ASSERT_EQ(::symlink((root_ + "/Data/pipe.sig").c_str(), (root_ + "/Data/pipelink.sig").c_str()), 0);
  // Someone reads readpipe.sig all along.
  const int reader = ::open((root_ + "/Data/readpipe.sig").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  struct Case {
    std::string native;
    bool ordinary;
    std::string bytes;
    bool appendable;
  } cases[] = {
      {root_ + "/Data/Maps/beta.map", true, "beta!", true},
      {root_ + "/Data/link.map", true, "beta!", true},  // a link to a file is the file
      {root_ + "/Data/pipe.sig", false, "", false},
      {root_ + "/Data/readpipe.sig", false, "", false},  // a pipe with a reader
      {root_ + "/Data/pipelink.sig", false, "", false},
      {root_ + "/Data/Sub", false, "", false},
      {"/dev/zero", false, "", false},
      {"/dev/null", false, "", false},
      {root_ + "/Data/none", false, "", true},  // made
      {root_ + "/Data/absent/none", false, "", false},
      {"", false, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.native);
    EXPECT_EQ(paths::IsOrdinaryFile(c.native), c.ordinary);
    std::string b = "stale";
    EXPECT_EQ(static_cast<bool>(paths::ReadFileBytes(c.native, b, 100)), c.ordinary);
    EXPECT_EQ(b, c.bytes);
    std::FILE* f = paths::OpenForReading(c.native);
    EXPECT_EQ(f != nullptr, c.ordinary);
    if (f) {
      char buf[8] = {};
      EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), c.bytes.size());
      EXPECT_EQ(std::string(buf, c.bytes.size()), c.bytes);
      std::fclose(f);
    }
    // Opened for appending and closed again without a byte written.
    std::FILE* a = paths::OpenForAppending(c.native);
    EXPECT_EQ(a != nullptr, c.appendable);
    if (a) std::fclose(a);
  }
  ::close(reader);
  EXPECT_TRUE(paths::IsOrdinaryFile(root_ + "/Data/none"));
  EXPECT_EQ(Slurp(root_ + "/Data/Maps/beta.map"), "beta!");
  // What is appended goes after what the file held.
  std::FILE* a = paths::OpenForAppending(root_ + "/Data/link.map");
  ASSERT_NE(a, nullptr);
  EXPECT_GE(std::fputs("more", a), 0);
  std::fclose(a);
  EXPECT_EQ(Slurp(root_ + "/Data/Maps/beta.map"), "beta!more");
  std::string b;
  EXPECT_FALSE(paths::ReadFileBytes("Q:\\data\\PIPE.SIG", b, 100));  // a program path too
}

TEST_F(PathsTest, AtomicFileWritesInChunksAndReplacesOnlyOnCommit) {
  {
    paths::AtomicFile f("Q:\\data\\maps\\ALPHA.map");
    ASSERT_TRUE(f.ok());
    ASSERT_TRUE(f.Write("one "));
    ASSERT_TRUE(f.Write(std::string(70000, 'x')));
    EXPECT_EQ(Slurp(root_ + "/Data/Maps/Alpha.MAP"), "alpha");  // not before the commit
    ASSERT_TRUE(f.Commit());
    EXPECT_FALSE(f.Write("late"));
  }
  EXPECT_EQ(Slurp(root_ + "/Data/Maps/Alpha.MAP"), "one " + std::string(70000, 'x'));
  {
    paths::AtomicFile dropped("Q:\\data\\maps\\beta.map");
    ASSERT_TRUE(dropped.Write("half"));
  }  // dropped without Commit
  EXPECT_EQ(Slurp(root_ + "/Data/Maps/beta.map"), "beta!");
  EXPECT_EQ(Entries(root_ + "/Data/Maps"), (std::vector<std::string>{"Alpha.MAP", "README", "beta.map"}));
  paths::AtomicFile nowhere("Q:\\data\\absent\\x.txt");
  EXPECT_FALSE(nowhere.ok());
  EXPECT_FALSE(nowhere.Write("x"));
  EXPECT_FALSE(nowhere.Commit());
}

TEST_F(PathsTest, RemoveFile) {
  EXPECT_TRUE(paths::RemoveFile("Q:\\data\\maps\\ALPHA.MAP"));
  EXPECT_FALSE(paths::FileExists("Q:\\data\\maps\\alpha.map"));
  EXPECT_TRUE(paths::RemoveFile("Q:\\data\\maps\\alpha.map"));  // already gone
  EXPECT_FALSE(paths::RemoveFile("Q:\\data\\sub"));              // a folder stays
  EXPECT_TRUE(paths::FileExists("Q:\\data\\sub"));
}

TEST_F(PathsTest, MakeFolderIsRecursiveAndUsesExistingSpelling) {
  EXPECT_TRUE(paths::MakeFolder("Q:\\DATA\\sub\\One\\Two"));
  EXPECT_EQ(Entries(root_ + "/Data/Sub"), (std::vector<std::string>{"One"}));
  EXPECT_TRUE(paths::FileExists("Q:\\data\\sub\\one\\two"));
  EXPECT_TRUE(paths::MakeFolder("Q:\\data\\sub\\one\\two\\"));  // exists already
  EXPECT_FALSE(paths::MakeFolder("Q:\\data\\maps\\alpha.map\\x"));
  EXPECT_EQ(Entries(root_), (std::vector<std::string>{"Data"}));
}

}  // namespace
