/*
 * Tests a settings store kept in one INI-like file, where each section header names an application
 * and a section, as in "[Kestavo][Settings]". The fixture points KSV_REGISTRY at a fresh scratch
 * file before each test, so every reg:: call reads and writes only that file; TearDown clears the
 * variable again. The tests cover how the store path is chosen, round trips of awkward values,
 * names that compare without case, stored order, deletion, hand-edited input, file permissions,
 * refusal of unreadable or oversized stores, result codes, and writers in several processes. Some
 * tests fork children, and when run as root they drop to an ordinary user.
 */
#include "platform/registry.h"

#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace {

// Each test gets its own scratch directory, so stores never leak between tests.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.empty());
    // The conf folder is not created here. Put makes it, and tests that only save rely on the
    // store creating it.
    file_ = dir_ + "/conf/registry.ini";
    ::setenv("KSV_REGISTRY", file_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("KSV_REGISTRY");
  }
  // Reads the raw store file so tests can check its exact bytes and line count.
  std::string Slurp() {
    std::ifstream in(file_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Writes a store file by hand. A failing mkdir, such as when the folder already exists, is
  // ignored; 0700 keeps the folder private like the store.
  void Put(const std::string& text) {
    ::mkdir((dir_ + "/conf").c_str(), 0700);
    std::ofstream(file_, std::ios::binary) << text;
  }
  ScratchDir scratch_{"ksv-reg"};
  // dir_ is initialised from scratch_, which works only because scratch_ is declared first.
  std::string dir_ = scratch_.path(), file_;
};

TEST_F(RegistryTest, StorePathFollowsTheEnvironment) {
  // KSV_REGISTRY wins over everything else. After it is removed, an absolute XDG_CONFIG_HOME gives
  // /x/cfg/kestavo/registry.ini.
  EXPECT_EQ(reg::StorePath(), file_);
  ::unsetenv("KSV_REGISTRY");
  std::string savedXdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  ::setenv("XDG_CONFIG_HOME", "/x/cfg", 1);
  EXPECT_EQ(reg::StorePath(), "/x/cfg/kestavo/registry.ini");
  ::setenv("XDG_CONFIG_HOME", "relative", 1);  // ignored: not absolute
  std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  // The HOME fallback is checked only when HOME is absolute, since the test cannot predict it
  // otherwise.
  if (!home.empty() && home[0] == '/') {
    EXPECT_EQ(reg::StorePath(), home + "/.config/kestavo/registry.ini");
  }
  // Restores the caller's XDG_CONFIG_HOME, or its absence, so later tests see the same
  // environment.
  if (savedXdg.empty()) ::unsetenv("XDG_CONFIG_HOME");
  else ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
}

TEST_F(RegistryTest, MissingStoreGivesDefaults) {
  // With no file at all, reads return the default and listing returns nothing.
  EXPECT_EQ(reg::GetSetting("Kestavo", "Settings", "LangueIndex", "1"), "1");
  EXPECT_TRUE(reg::GetAllSettings("Kestavo", "Settings").empty());
  reg::DeleteSetting("Kestavo", "Settings", "LangueIndex");  // nothing to do, no failure
}

TEST_F(RegistryTest, RoundTripOfValues) {
  // Each value holds something a plain key=value line would break on: line ends, tabs,
  // backslashes, '=', brackets, outer spaces or control bytes.
  const struct { const char* key; std::string value; } cases[] = {
      {"LangueIndex", "1"},
      {"HomeLat", "45,5"},
      {"Empty", ""},
      {"Tabbed", "a\tb"},
      {"Lines", "one\r\ntwo\nthree\r"},
      {"Backslash", "C:\\Kestavo\\ksv.ini\\"},
      {"Escapes", "\\t is not a tab, \\n no line"},
      {"Spaces", "  both ends  "},
      {"Equals", "a=b=c"},
      {"Brackets", "[Kestavo][Settings]"},
      {"Utf8", "Beëindigd €"},
      {"Control", std::string("\x01\x1F\x7F", 3)},
  };
  for (const auto& c : cases) reg::SaveSetting("Kestavo", "Settings", c.key, c.value);
  for (const auto& c : cases)
    EXPECT_EQ(reg::GetSetting("Kestavo", "Settings", c.key, "default"), c.value) << c.key;
  // One line per value in the file.
  std::string text = Slurp();
  size_t lines = 0;
  for (char ch : text) lines += ch == '\n';
  // Twelve values plus the one section header give 13 newlines. Line breaks inside values must
  // therefore be written in an escaped form.
  EXPECT_EQ(lines, 1u + std::size(cases));
}

TEST_F(RegistryTest, ValuesEndAtNul) {
  reg::SaveSetting("Kestavo", "Settings", "Nul", std::string("ab\0cd", 5));
  // A value is cut at its first NUL byte: the five bytes "ab\0cd" read back as "ab".
  EXPECT_EQ(reg::GetSetting("Kestavo", "Settings", "Nul", ""), "ab");
}

TEST_F(RegistryTest, NamesCompareWithoutCase) {
  reg::SaveSetting("Kestavo", "Settings", "HomeLat", "45.5");
  EXPECT_EQ(reg::GetSetting("KESTAVO", "settings", "homelat", ""), "45.5");
  reg::SaveSetting("kestavo", "SETTINGS", "HOMELAT", "46");
  // Saving with a different spelling replaced the value but kept one entry, under the first
  // spelling.
  auto all = reg::GetAllSettings("Kestavo", "Settings");
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].first, "HomeLat");  // the stored spelling stays
  EXPECT_EQ(all[0].second, "46");
  // A key that begins another key is a different key.
  reg::SaveSetting("Kestavo", "Settings", "SU1", "a");
  reg::SaveSetting("Kestavo", "Settings", "SU10", "b");
  EXPECT_EQ(reg::GetSetting("Kestavo", "Settings", "su1", ""), "a");
  // Keys are matched whole, so "su1" finds SU1 and not SU10, and "SU" matches nothing.
  EXPECT_EQ(reg::GetSetting("Kestavo", "Settings", "SU", "none"), "none");
}

TEST_F(RegistryTest, GetAllSettingsInStoredOrderAndPerSection) {
  reg::SaveSetting("Kestavo", "Settings", "b", "2");
  reg::SaveSetting("Kestavo", "Settings", "a", "1");
  reg::SaveSetting("Kestavo", "Other", "a", "other");
  reg::SaveSetting("Du Dozu", "Settings", "a", "app2");
  reg::SaveSetting("Kestavo", "Settings", "c", "3");
  // Replacing b leaves it first, so the order is b, a, c rather than a, c, b.
  reg::SaveSetting("Kestavo", "Settings", "b", "22");  // replacing keeps the place
  auto all = reg::GetAllSettings("Kestavo", "Settings");
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], (std::pair<std::string, std::string>{"b", "22"}));
  EXPECT_EQ(all[1], (std::pair<std::string, std::string>{"a", "1"}));
  EXPECT_EQ(all[2], (std::pair<std::string, std::string>{"c", "3"}));
  EXPECT_EQ(reg::GetSetting("Kestavo", "Other", "a", ""), "other");
  EXPECT_EQ(reg::GetSetting("Du Dozu", "Settings", "a", ""), "app2");
}

TEST_F(RegistryTest, DeleteSetting) {
  reg::SaveSetting("Kestavo", "Settings", "a", "1");
  reg::SaveSetting("Kestavo", "Settings", "b", "2");
  reg::SaveSetting("Kestavo", "Other", "a", "x");
  // Deleting matches keys without case, and only within the named application and section.
  reg::DeleteSetting("Kestavo", "Settings", "A");
  EXPECT_EQ(reg::GetSetting("Kestavo", "Settings", "a", "gone"), "gone");
  EXPECT_EQ(reg::GetSetting("Kestavo", "Settings", "b", ""), "2");
  EXPECT_EQ(reg::GetSetting("Kestavo", "Other", "a", ""), "x");
  // An empty key removes the whole section, while other sections of the same application stay.
  reg::DeleteSetting("Kestavo", "Settings", "");  // the whole section
  EXPECT_TRUE(reg::GetAllSettings("Kestavo", "Settings").empty());
  EXPECT_EQ(reg::GetSetting("Kestavo", "Other", "a", ""), "x");
}

TEST_F(RegistryTest, NamesWithSpecialCharacters) {
  reg::SaveSetting("App=[1]", "Sec]tion\t2", "key=with]", "v");
  reg::SaveSetting("App=[1]", "Sec]tion\t2", " spaced key ", "w");
  EXPECT_EQ(reg::GetSetting("App=[1]", "Sec]tion\t2", "key=with]", ""), "v");
  EXPECT_EQ(reg::GetSetting("App=[1]", "Sec]tion\t2", " spaced key ", ""), "w");
  EXPECT_EQ(reg::GetSetting("App=[1]", "Sec]tion\t2", "spaced key", "no"), "no");
}

TEST_F(RegistryTest, HandEditedFileReadsAndIsCleanedOnSave) {
  // CRLF and LF lines are mixed here. A key under the broken header belongs to no section, and the
  // repeated header continues the same section.
  Put("[Kestavo][Settings]\r\n"
      "LangueIndex=2\r\n"
      "no equals sign here\r\n"
      "\r\n"
      "langueindex=3\r\n"
      "[broken header\r\n"
      "Lost=1\r\n"
      "[Kestavo][Settings]\n"
      "Second=yes\n");
  // Of the duplicate LangueIndex lines, the first is read; the later "langueindex=3" is dropped
  // when the store is saved.
  EXPECT_EQ(reg::GetSetting("Kestavo", "Settings", "LangueIndex", ""), "2");  // first counts
  EXPECT_EQ(reg::GetSetting("Kestavo", "Settings", "Second", ""), "yes");
  EXPECT_EQ(reg::GetSetting("Kestavo", "Settings", "Lost", "none"), "none");
  reg::SaveSetting("Kestavo", "Settings", "LangueIndex", "4");
  EXPECT_EQ(reg::GetSetting("Kestavo", "Settings", "LangueIndex", ""), "4");
  auto all = reg::GetAllSettings("Kestavo", "Settings");
  // After saving, only LangueIndex and Second remain, and the line without '=' is gone from the
  // file.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].first, "Second");
  EXPECT_EQ(Slurp().find("no equals"), std::string::npos);
}

TEST_F(RegistryTest, StoreIsPrivateAndEditsAreSeenAtOnce) {
  reg::SaveSetting("Kestavo", "Settings", "a", "1");
  struct stat st;
  ASSERT_EQ(::stat(file_.c_str(), &st), 0);
  // Group and other permission bits must all be clear.
  EXPECT_EQ(st.st_mode & 077, 0u);
  Put("[Kestavo][Settings]\na=edited\n");
  // A hand edit is seen by the next read, so reads are not served from a cache.
  EXPECT_EQ(reg::GetSetting("Kestavo", "Settings", "a", ""), "edited");
}

// Runs `fn` in a child process as an ordinary user ("nobody" when the tests
// run as root, who may read and write everything) and returns its exit code.
int AsOrdinaryUser(const std::string& tree, const std::function<int()>& fn) {
  const uid_t kNobody = 65534;
  // Root may read and write anything, so the tree is handed to uid 65534 and the child switches to
  // it for the permission checks to take effect.
  if (::geteuid() == 0) {
    std::string cmd = "chown -R 65534:65534 '" + tree + "'";
    if (std::system(cmd.c_str()) != 0) return -1;
  }
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // The group is set before the user, since after setuid the process may no longer change its
    // group; exit code 99 means the switch failed.
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(99);
    ::_exit(fn());
  }
  int st = 0;
  // A child that died by a signal, or a failed wait, counts as -1.
  if (::waitpid(pid, &st, 0) != pid || !WIFEXITED(st)) return -1;
  return WEXITSTATUS(st);
}

// A store that is there but cannot be read is never rewritten from nothing:
// one save would lose every other setting. The change fails and says why.
TEST_F(RegistryTest, UnreadableStoreIsNeverWrittenOver) {
  reg::SaveSetting("Kestavo", "Settings", "HomeLat", "45,5");
  reg::SaveSetting("Kestavo", "Settings", "NetFile", "/home/u/a.net");
  reg::SaveSetting("Kestavo", "Settings", "Proxy", "proxy:8080");
  const std::string before = Slurp();
  // With mode 0200 the owner can write the file but not read it. Saving from an empty reading
  // would lose HomeLat, NetFile and Proxy.
  ASSERT_EQ(::chmod(file_.c_str(), 0200), 0);  // writable, not readable
  const int saved = AsOrdinaryUser(dir_, [] {
    return static_cast<int>(reg::SaveSetting("Kestavo", "Settings", "HomeLon", "4"));
  });
  const int deleted = AsOrdinaryUser(dir_, [] {
    return static_cast<int>(reg::DeleteSetting("Kestavo", "Settings", "Proxy"));
  });
  ::chmod(file_.c_str(), 0600);
  EXPECT_EQ(saved, static_cast<int>(reg::StoreResult::Unreadable));
  EXPECT_EQ(deleted, static_cast<int>(reg::StoreResult::Unreadable));
  EXPECT_EQ(Slurp(), before);
  // A folder where the store should be cannot be read either.
  ::setenv("KSV_REGISTRY", (dir_ + "/conf").c_str(), 1);
  EXPECT_EQ(reg::SaveSetting("Kestavo", "Settings", "a", "1"), reg::StoreResult::Unreadable);
}

// A store over its bound is taken for damaged: it is not read, never
// rewritten, and the refusal names its size and the bound. The store is
// made sparse (no disk cost) and grown round the bound.
TEST_F(RegistryTest, AStoreOverItsBoundIsRefusedAndKept) {
  const std::string text = "[Kestavo][Settings]\na=1\n";
  struct Case {
    unsigned long long size;
    bool read;
  } cases[] = {{reg::kStoreMaxBytes, true}, {reg::kStoreMaxBytes + 1, false}, {reg::kStoreMaxBytes * 4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    Put(text);
    // truncate grows the file sparsely and keeps the section text at its head.
    ASSERT_EQ(::truncate(file_.c_str(), static_cast<off_t>(c.size)), 0);
    struct stat before {};
    ASSERT_EQ(::stat(file_.c_str(), &before), 0);
    if (c.read) {
      EXPECT_EQ(reg::GetSetting("Kestavo", "Settings", "a", "none"), "1");
      EXPECT_EQ(reg::StoreRefusal(), "");
      continue;
    }
    EXPECT_EQ(reg::GetSetting("Kestavo", "Settings", "a", "none"), "none");
    EXPECT_EQ(reg::SaveSetting("Kestavo", "Settings", "a", "2"), reg::StoreResult::TooLarge);
    EXPECT_EQ(reg::DeleteSetting("Kestavo", "Settings", "a"), reg::StoreResult::TooLarge);
    EXPECT_EQ(reg::StoreRefusal(), "Bestand te groot: " + file_ + " (" + std::to_string(c.size) +
                                       " bytes, ten hoogste " + std::to_string(reg::kStoreMaxBytes) + " bytes)");
    struct stat after {};
    ASSERT_EQ(::stat(file_.c_str(), &after), 0);
    EXPECT_EQ(after.st_size, before.st_size);
    // The same inode and size show the store was neither rewritten nor replaced.
    EXPECT_EQ(after.st_ino, before.st_ino);  // not replaced
    std::ifstream in(file_, std::ios::binary);
    std::string head(text.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    EXPECT_EQ(head, text);
  }
}

TEST_F(RegistryTest, ChangesSayWhetherTheyWereStored) {
  EXPECT_EQ(reg::SaveSetting("Kestavo", "Settings", "a", "1"), reg::StoreResult::Stored);
  // Saving an unchanged value, or deleting a missing key, still reports Stored.
  EXPECT_EQ(reg::SaveSetting("Kestavo", "Settings", "a", "1"), reg::StoreResult::Stored);  // no change
  EXPECT_EQ(reg::DeleteSetting("Kestavo", "Settings", "none"), reg::StoreResult::Stored);
  // A readable store in a folder the user may not write: the old store stays.
  ASSERT_EQ(::chmod((dir_ + "/conf").c_str(), 0555), 0);
  const int r = AsOrdinaryUser(dir_, [] {
    return static_cast<int>(reg::SaveSetting("Kestavo", "Settings", "a", "2"));
  });
  ::chmod((dir_ + "/conf").c_str(), 0700);
  EXPECT_EQ(r, static_cast<int>(reg::StoreResult::WriteFailed));
  EXPECT_EQ(reg::GetSetting("Kestavo", "Settings", "a", ""), "1");
}

TEST_F(RegistryTest, ConcurrentWritersLoseNothing) {
  // Several processes save different keys at once; every key must survive
  // the read-modify-write of the others.
  const int kProcs = 4, kKeys = 15;
  std::vector<pid_t> kids;
  for (int p = 0; p < kProcs; ++p) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int k = 0; k < kKeys; ++k) {
        // Keys never overlap between processes: p=2, k=3 gives "2003".
        std::string key = std::to_string(p * 1000 + k);
        reg::SaveSetting("Kestavo", "Settings", key, std::to_string(k));
      }
      ::_exit(0);
    }
    kids.push_back(pid);
  }
  for (pid_t pid : kids) {
    int st = 0;
    ::waitpid(pid, &st, 0);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  }
  // With 4 processes saving 15 keys each, all 60 keys must be present afterwards.
  EXPECT_EQ(reg::GetAllSettings("Kestavo", "Settings").size(), size_t(kProcs * kKeys));
}

}  // namespace
