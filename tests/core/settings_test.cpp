#include "core/settings.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include <cstdlib>

#include "platform/appdirs.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "temp_dir.h"

namespace {

class SettingsStore : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("KSV_REGISTRY", dir.file("registry.ini").c_str(), 1);
    appdirs::SetProgramFolder(dir.path());
    gTitle = "Kestavo";
    gSettingsPath = dir.file("ksv.ini");
  }
  void TearDown() override {
    gSettingsPath.clear();
    appdirs::SetProgramFolder("");
    ::unsetenv("KSV_REGISTRY");
  }
  void File(const std::string& bytes) { dir.write("ksv.ini", bytes); }
  std::string Bytes() { return dir.read("ksv.ini"); }
  // Files of the folder besides the settings file's lock file, which stays.
  int FilesInFolder() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      n += e.exists() && e.path().filename() != "ksv.ini.lock" ? 1 : 0;
    return n;
  }
  // Runs the save as a user who owns the folder and the file `name` but may
  // not read it (made writable only); root, who reads everything, saves as
  // "nobody" in a child process. Returns the message of the save.
  std::string SaveIntoUnreadable(const std::string& name, const std::string& key,
                                 const std::string& value) {
    EXPECT_EQ(::chmod(dir.file(name).c_str(), 0200), 0);
    std::string message;
    if (::geteuid() != 0) {
      message = SaveSettingValue(key, value);
    } else {
      const uid_t nobody = 65534;
      EXPECT_EQ(::chown(dir.path().c_str(), nobody, nobody), 0);
      EXPECT_EQ(::chown(dir.file(name).c_str(), nobody, nobody), 0);
      int pipeFds[2];
      EXPECT_EQ(::pipe(pipeFds), 0);
      pid_t pid = ::fork();
      EXPECT_GE(pid, 0);
      if (pid == 0) {
        ::close(pipeFds[0]);
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(2);
        const std::string m = SaveSettingValue(key, value);
        const bool sent = ::write(pipeFds[1], m.data(), m.size()) == static_cast<ssize_t>(m.size());
        ::_exit(sent ? 0 : 3);
      }
      ::close(pipeFds[1]);
      char buf[512];
      ssize_t n;
      while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0) message.append(buf, static_cast<size_t>(n));
      ::close(pipeFds[0]);
      int status = 0;
      EXPECT_EQ(::waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ::chmod(dir.file(name).c_str(), 0600);
    return message;
  }

  TempDir dir;
};

// --- Reading -------------------------------------------------------------------------

struct GetCase {
  const char* name;
  std::string file;  // empty: no file
  const char* key;
  const char* expected;
};

TEST_F(SettingsStore, ReadTable) {
  const GetCase cases[] = {
      {"whole-field keys", "SU10\t5\r\nSU1\t3", "SU1", "3"},
      {"prefix never matches", "SU10\t5\r\nOther\t1", "SU1", "default"},
      {"case-insensitive", "HomeLat\t45.5\r\nX\t1", "homelat", "45.5"},
      {"Latin-1 letters too", "Co\xD6rd\t1\r\nX\t1", "coörd", "1"},
      {"key and TAB only: empty, not default", "LongKey\t\r\nX\t1", "LongKey", ""},
      {"line without TAB never found", "Orphan\r\nX\t1", "Orphan", "default"},
      {"value ends at the next TAB", "Key\tpart\trest\r\nX\t1", "Key", "part"},
      {"LF-only file: first key runs on", "First\tv1\nSecond\tv2", "First", "v1\nSecond"},
      {"LF-only file: later keys lost", "First\tv1\nSecond\tv2", "Second", "default"},
      {"exactly 5 bytes gives defaults", "A\tB\r\n", "A", "default"},
      {"6 bytes are read", "A\tBC\r\n", "A", "BC"},
      {"first duplicate counts", "K\tfirst\r\nk\tsecond", "K", "first"},
      {"blanks belong to the key", " A\t1\r\nX\t1", "A", "default"},
      {"blanks belong to the key (found)", " A\t1\r\nX\t1", " A", "1"},
      {"empty lines skipped", "\r\n\r\nKey\tv\r\n", "Key", "v"},
      {"code page on disk", "Name\tBe\xEBindigd\r\n", "Name", "Beëindigd"},
      {"no file", "", "Key", "default"},
  };
  for (const auto& c : cases) {
    std::remove(dir.file("ksv.ini").c_str());
    if (!c.file.empty()) File(c.file);
    EXPECT_EQ(GetSettingValue(c.key, "default"), c.expected) << c.name;
  }
}

// --- Writing: byte-exact results ------------------------------------------------------

struct SaveCase {
  const char* name;
  std::string before;  // empty: no file
  const char* key;
  const char* value;
  std::string after;
};

TEST_F(SettingsStore, WriteTable) {
  const SaveCase cases[] = {
      {"new file", "", "A", "1", "A\t1"},
      {"replace keeps order and caller's spelling",
       "HomeLat\t45.5\r\nHomeLon\t-73.5", "homelat", "46", "homelat\t46\r\nHomeLon\t-73.5"},
      {"append new key", "A\t1\r\nB\t2", "C", "3", "A\t1\r\nB\t2\r\nC\t3"},
      {"duplicates removed", "K\t1\r\nX\t2\r\nk\t3", "K", "9", "K\t9\r\nX\t2"},
      {"line without TAB dropped", "junk\r\nA\t1", "B", "2", "A\t1\r\nB\t2"},
      {"fields after second TAB dropped", "A\t1\textra", "B", "2", "A\t1\r\nB\t2"},
      {"empty lines dropped", "A\t1\r\n\r\nB\t2\r\n", "C", "3", "A\t1\r\nB\t2\r\nC\t3"},
      {"2 bytes: old lines not kept", "AB", "C", "3", "C\t3"},
      {"3 bytes: old lines kept", "A\t1", "B", "2", "A\t1\r\nB\t2"},
      {"5 bytes: kept although unreadable", "A\tB\r\n", "C", "1", "A\tB\r\nC\t1"},
      {"empty value", "A\t1", "B", "", "A\t1\r\nB\t"},
      {"code page bytes kept exactly", "N\tcaf\xE9\x80\r\nM\t\x81", "M", "ë€",
       "N\tcaf\xE9\x80\r\nM\t\xEB\x80"},
      // Faults mended: TAB, CR and LF would break the file; they become blanks.
      {"TAB in value", "A\t1", "B", "x\ty", "A\t1\r\nB\tx y"},
      {"line break in value", "A\t1", "B", "one\r\ntwo\nthree", "A\t1\r\nB\tone  two three"},
      {"TAB in key", "A\t1", "B\tC", "2", "A\t1\r\nB C\t2"},
  };
  for (const auto& c : cases) {
    std::remove(dir.file("ksv.ini").c_str());
    if (!c.before.empty()) File(c.before);
    SaveSettingValue(c.key, c.value);
    EXPECT_EQ(Bytes(), c.after) << c.name;
  }
}

TEST_F(SettingsStore, RoundTripIsByteExact) {
  const std::string original =
      "HomeLat\t45.5\r\nHomeLon\t-73.5\r\nDrawFontName\tMS Sans Serif\r\nLastProject\t"
      "C:\\Kestavo\\Default.net\r\nCoor\tQRA\r\nName\tBe\xEBindigd \x80";
  File(original);
  // Rewriting a key with the value it has gives the same bytes back.
  SaveSettingValue("Coor", "QRA");
  EXPECT_EQ(Bytes(), original);
  SaveSettingValue("Name", GetSettingValue("Name", ""));
  EXPECT_EQ(Bytes(), original);
  EXPECT_EQ(GetSettingValue("Name", ""), "Beëindigd €");
}

// "/home/u/Łódź.net" in UTF-8.
const std::string kLodzBytes = "/home/u/\xC5\x81\xC3\xB3" "d\xC5\xBA.net";

// Characters that Windows-1252 lacks (common in Linux paths) survive: the
// file is then written as UTF-8, and a well-formed UTF-8 file reads as UTF-8.
TEST_F(SettingsStore, CharactersOutsideTheCodePageSurvive) {
  const struct {
    const char* name;
    std::string before;
    const char* key;
    const char* value;
    std::string after;
  } cases[] = {
      {"new file", "", "LastProject", "/home/u/Łódź.net", "LastProject\t" + kLodzBytes},
      {"old lines turn UTF-8 with it", "Name\tBe\xEBindigd \x80\r\nA\t1", "LastProject",
       "/home/u/Łódź.net",
       "Name\tBe\xC3\xABindigd \xE2\x82\xAC\r\nA\t1\r\nLastProject\t" + kLodzBytes},
      {"a key too", "A\t1", "Ключ", "x", "A\t1\r\n\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87\tx"},
      {"back to the code page once no value needs UTF-8",
       "LastProject\t" + kLodzBytes + "\r\nName\tBe\xC3\xABindigd", "LastProject", "C:\\é.net",
       "LastProject\tC:\\\xE9.net\r\nName\tBe\xEBindigd"},
      // In the code page these would be the bytes C3 A9, which read as UTF-8
      // "é": the text goes to the file as UTF-8 instead.
      {"code-page bytes that look like UTF-8", "", "Odd", "Ã©", "Odd\t\xC3\x83\xC2\xA9"},
  };
  for (const auto& c : cases) {
    std::remove(dir.file("ksv.ini").c_str());
    if (!c.before.empty()) File(c.before);
    SaveSettingValue(c.key, c.value);
    EXPECT_EQ(Bytes(), c.after) << c.name;
    EXPECT_EQ(GetSettingValue(c.key, "default"), c.value) << c.name;
  }
  // Written by hand as UTF-8, with or without the byte-order mark.
  File("\xEF\xBB\xBFLastProject\t" + kLodzBytes + "\r\nName\tBe\xC3\xABindigd");
  EXPECT_EQ(GetSettingValue("LastProject", ""), "/home/u/Łódź.net");
  EXPECT_EQ(GetSettingValue("Name", ""), "Beëindigd");
  SaveSettingValue("Name", "x");
  EXPECT_EQ(GetSettingValue("LastProject", ""), "/home/u/Łódź.net");
  File("Name\tBe\xC3\xABindigd\r\nB\t2");
  EXPECT_EQ(GetSettingValue("Name", ""), "Beëindigd");
}

// Files written the old way (Windows-1252 bytes, not well-formed UTF-8) read
// as before, and stay in that form while every value fits it.
TEST_F(SettingsStore, OldCodePageFilesReadAsBefore) {
  const struct { std::string file; const char* key; const char* expected; } cases[] = {
      {"Name\tcaf\xE9\r\nX\t1", "Name", "café"},
      {"Euro\t\x80 5\r\nX\t1", "Euro", "€ 5"},
      {"Co\xD6rd\t1\r\nX\t1", "coörd", "1"},
      // One byte that is no UTF-8 makes the whole file code page.
      {"A\t\xE9\r\nName\t\xC3\xA9", "Name", "Ã©"},
      {"Path\tC:\\Program Files\\Kestavo\r\nX\t\xFF", "Path", "C:\\Program Files\\Kestavo"},
  };
  for (const auto& c : cases) {
    File(c.file);
    EXPECT_EQ(GetSettingValue(c.key, "default"), c.expected) << c.file;
  }
  File("Name\tcaf\xE9\r\nX\t1");
  SaveSettingValue("X", "ë");
  EXPECT_EQ(Bytes(), "Name\tcaf\xE9\r\nX\t\xEB");
}

TEST_F(SettingsStore, RegistryImportKeepsEveryCharacter) {
  reg::SaveSetting("Kestavo", "Settings", "LastProject", "/home/u/Łódź.net");
  reg::SaveSetting("Kestavo", "Settings", "Name", "Beëindigd");
  File("abc");
  ImportRegistrySettings();
  EXPECT_EQ(Bytes(), "LastProject\t" + kLodzBytes + "\r\nName\tBe\xC3\xABindigd");
  EXPECT_EQ(GetSettingValue("LastProject", ""), "/home/u/Łódź.net");
  EXPECT_EQ(GetSettingValue("Name", ""), "Beëindigd");
}

TEST_F(SettingsStore, ValueWithTabReadsBackWithBlank) {
  File("A\t1");
  SaveSettingValue("Path", "a\tb");
  EXPECT_EQ(GetSettingValue("Path", "d"), "a b");
  SaveSettingValue("Other", "x");
  EXPECT_EQ(GetSettingValue("Path", "d"), "a b");
  EXPECT_EQ(GetSettingValue("Other", "d"), "x");
}

TEST_F(SettingsStore, WriteLeavesNoTemporaryFileAndReplacesTheFile) {
  File("A\t1\r\nB\t2");
  struct stat before {};
  ::stat(dir.file("ksv.ini").c_str(), &before);
  SaveSettingValue("C", "3");
  EXPECT_EQ(FilesInFolder(), 1);  // only ksv.ini
  EXPECT_EQ(Bytes(), "A\t1\r\nB\t2\r\nC\t3");
  // A new file took the old one's place: it was never emptied in place.
  struct stat after {};
  ::stat(dir.file("ksv.ini").c_str(), &after);
  EXPECT_NE(before.st_ino, after.st_ino);
}

// A store the user made read-only is kept as it is, and the failure says so.
TEST_F(SettingsStore, AReadOnlyStoreIsKeptAndSaidReadOnly) {
  File("A\t1");
  ASSERT_EQ(::chmod(dir.file("ksv.ini").c_str(), 0444), 0);
  const std::string message = SaveSettingValue("C", "3");
  ::chmod(dir.file("ksv.ini").c_str(), 0644);
  EXPECT_EQ(message, "De instellingen kunnen niet bewaard worden: " + dir.file("ksv.ini") + " (alleen-lezen)");
  EXPECT_EQ(Bytes(), "A\t1");
  EXPECT_EQ(FilesInFolder(), 1);
}

TEST_F(SettingsStore, FailedWriteKeepsTheOldFile) {
  File("A\t1\r\nB\t2");
  // Let no file grow beyond 4 bytes: the new content cannot be written.
  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  small.rlim_cur = 4;
  auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string message = SaveSettingValue("C", "3");
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_EQ(message, "De instellingen kunnen niet bewaard worden: " + dir.file("ksv.ini") +
                         " (bestand te groot voor het bestandssysteem)");
  EXPECT_EQ(Bytes(), "A\t1\r\nB\t2");
  EXPECT_EQ(GetSettingValue("B", ""), "2");
  EXPECT_EQ(FilesInFolder(), 1);  // no half-written file left behind
}

TEST_F(SettingsStore, UnreadableFileIsNotWrittenOver) {
  File("A\t1\r\nB\t2");
  const std::string message = SaveIntoUnreadable("ksv.ini", "C", "3");
  EXPECT_EQ(Bytes(), "A\t1\r\nB\t2");  // the other settings are still there
  EXPECT_EQ(message, "De instellingen kunnen niet gelezen worden en worden niet overschreven: " +
                         dir.file("ksv.ini"));
}

// A store over its bound (either kind) is not read and never rewritten: the
// save fails with the refusal, which names the file, its size and the bound.
// The padding is sparse.
TEST_F(SettingsStore, AStoreOverItsBoundIsNotWrittenOver) {
  for (const bool registry : {false, true}) {
    SCOPED_TRACE(registry);
    std::string name = "ksv.ini";
    if (registry) {
      gSettingsPath.clear();
      SaveSettingValue("A", "1");
      name = "registry.ini";
    } else {
      File("A\t1\r\nB\t2");
    }
    const unsigned long long size = reg::kStoreMaxBytes + 1;
    ASSERT_EQ(::truncate(dir.file(name).c_str(), static_cast<off_t>(size)), 0);
    const std::string message = SaveSettingValue("C", "3");
    EXPECT_EQ(message, "De instellingen kunnen niet gelezen worden en worden niet overschreven: Bestand te groot: " +
                           dir.file(name) + " (" + std::to_string(size) + " bytes, ten hoogste " +
                           std::to_string(reg::kStoreMaxBytes) + " bytes)");
    EXPECT_EQ(static_cast<unsigned long long>(paths::FileLength(dir.file(name))), size);
    EXPECT_EQ(GetSettingValue("A", "none"), "none");
  }
}

// A save that would make a store larger than it may be read is refused and
// said; the store stays as it was and the next start still reads it. A
// store 4 bytes under its bound takes no new key, but a save
// that keeps it within the bound (the bound exactly) is written.
TEST_F(SettingsStore, ASaveThatWouldPassTheBoundIsRefused) {
  for (const bool registry : {false, true}) {
    SCOPED_TRACE(registry);
    std::string name = "ksv.ini";
    std::string before;
    unsigned long long size = 0;
    if (registry) {
      gSettingsPath.clear();
      name = "registry.ini";
      // "[Kestavo][Settings]\nA=<value>\n" with room for 4 more bytes.
      const std::string head = "[Kestavo][Settings]\nA=";
      before = head + std::string(reg::kStoreMaxBytes - 4 - head.size() - 1, 'x') + "\n";
      dir.write(name, before);
    } else {
      before = "A\t" + std::string(reg::kStoreMaxBytes - 4 - 2, 'x');
      File(before);
    }
    size = before.size();
    ASSERT_EQ(size, reg::kStoreMaxBytes - 4);
    const std::string message = SaveSettingValue("CoverageFile", "/tmp/a.cov");
    EXPECT_EQ(message.rfind("De instellingen kunnen niet bewaard worden: Bestand te groot: " + dir.file(name) + " (", 0),
              0u)
        << message.substr(0, 200);
    EXPECT_NE(message.find(" bytes, ten hoogste " + std::to_string(reg::kStoreMaxBytes) + " bytes)"),
              std::string::npos);
    EXPECT_EQ(dir.read(name), before);
    EXPECT_EQ(GetSettingValue("A", "").size(), registry ? size - 23 : size - 2);
    EXPECT_EQ(GetSettingValue("CoverageFile", "none"), "none");
    // A change that ends exactly at the bound is written and read back.
    EXPECT_EQ(SaveSettingValue("A", GetSettingValue("A", "") + "yyyy"), "");
    EXPECT_EQ(static_cast<unsigned long long>(paths::FileLength(dir.file(name))), reg::kStoreMaxBytes);
    EXPECT_EQ(GetSettingValue("A", "").substr(GetSettingValue("A", "").size() - 4), "yyyy");
  }
}

// A store over its bound is said once at start (SettingsStoreRefusal): the
// settings file in use and the registry, which holds the language index in
// either case. Within their bounds nothing is said.
TEST_F(SettingsStore, AStoreOverItsBoundIsSaidAtStart) {
  const std::string over = " (" + std::to_string(reg::kStoreMaxBytes + 1) + " bytes, ten hoogste " +
                           std::to_string(reg::kStoreMaxBytes) + " bytes)";
  const std::string unreadable =
      "De instellingen kunnen niet gelezen worden en worden niet overschreven: Bestand te groot: ";
  File("A\t1");
  EXPECT_EQ(SettingsStoreRefusal(), "");
  ASSERT_EQ(::truncate(dir.file("ksv.ini").c_str(), static_cast<off_t>(reg::kStoreMaxBytes + 1)), 0);
  EXPECT_EQ(SettingsStoreRefusal(), unreadable + dir.file("ksv.ini") + over);
  // The registry too.
  dir.write("registry.ini", "[Kestavo][Settings]\nA=1\n");
  ASSERT_EQ(::truncate(dir.file("registry.ini").c_str(), static_cast<off_t>(reg::kStoreMaxBytes + 1)), 0);
  EXPECT_EQ(SettingsStoreRefusal(),
            unreadable + dir.file("ksv.ini") + over + "\r\n" + unreadable + dir.file("registry.ini") + over);
  gSettingsPath.clear();
  EXPECT_EQ(SettingsStoreRefusal(), unreadable + dir.file("registry.ini") + over);
  ASSERT_EQ(::truncate(dir.file("registry.ini").c_str(), 10), 0);
  EXPECT_EQ(SettingsStoreRefusal(), "");
}

TEST_F(SettingsStore, SaveReportsSuccessWithAnEmptyText) {
  File("A\t1\r\nB\t2");
  EXPECT_EQ(SaveSettingValue("C", "3"), "");
  gSettingsPath.clear();
  EXPECT_EQ(SaveSettingValue("C", "3"), "");
}

// Two copies of the program (two threads here, each with nothing cached)
// save different keys into one ksv.ini at the same time: the lock and the
// read under it keep every key of the other copy.
TEST_F(SettingsStore, CopiesSavingAtOnceKeepEachOthersKeys) {
  File("Start\t1");
  const int kKeys = 40;
  auto saver = [](char copy) {
    for (int k = 0; k < kKeys; ++k) {
      const std::string key = std::string(1, copy) + std::to_string(k);
      EXPECT_EQ(SaveSettingValue(key, std::to_string(k)), "") << key;
    }
  };
  std::thread a(saver, 'a'), b(saver, 'b');
  a.join();
  b.join();
  for (char copy : {'a', 'b'})
    for (int k = 0; k < kKeys; ++k) {
      const std::string key = std::string(1, copy) + std::to_string(k);
      EXPECT_EQ(GetSettingValue(key, "lost"), std::to_string(k)) << key;
    }
  EXPECT_EQ(GetSettingValue("Start", "lost"), "1");
  EXPECT_EQ(FilesInFolder(), 1);
}

TEST_F(SettingsStore, VanishedFileIsCreatedWithTheOneKey) {
  SaveSettingValue("Only", "1");
  EXPECT_EQ(Bytes(), "Only\t1");
}

// --- Registry mode ------------------------------------------------------------------

TEST_F(SettingsStore, RegistryMode) {
  gSettingsPath.clear();
  EXPECT_EQ(GetSettingValue("Never", "dflt"), "dflt");
  SaveSettingValue("HomeLat", "51.5");
  EXPECT_EQ(GetSettingValue("HomeLat", "0"), "51.5");
  EXPECT_EQ(reg::GetSetting("Kestavo", "Settings", "HomeLat", ""), "51.5");
  SaveSettingValue("Empty", "");
  EXPECT_EQ(GetSettingValue("Empty", "dflt"), "");
  EXPECT_FALSE(dir.exists("ksv.ini"));
  // The application name is the program title.
  gTitle = "Du Dozu";
  EXPECT_EQ(GetSettingValue("HomeLat", "none"), "none");
}

// A per-user store that is there but cannot be read is never rewritten from
// nothing: the save fails and says so, and the other settings stay.
TEST_F(SettingsStore, RegistryModeNeverWritesOverAnUnreadableStore) {
  gSettingsPath.clear();
  SaveSettingValue("HomeLat", "51.5");
  SaveSettingValue("NetFile", "/home/u/net.net");
  SaveSettingValue("Proxy", "proxy:8080");
  const std::string before = dir.read("registry.ini");
  const std::string message = SaveIntoUnreadable("registry.ini", "HomeLon", "4.9");
  EXPECT_EQ(message, "De instellingen kunnen niet gelezen worden en worden niet overschreven: " +
                         dir.file("registry.ini"));
  EXPECT_EQ(dir.read("registry.ini"), before);
  EXPECT_EQ(GetSettingValue("HomeLat", ""), "51.5");
  EXPECT_EQ(GetSettingValue("NetFile", ""), "/home/u/net.net");
  EXPECT_EQ(GetSettingValue("Proxy", ""), "proxy:8080");
  EXPECT_EQ(GetSettingValue("HomeLon", "none"), "none");
}

TEST_F(SettingsStore, RegistryModeKeepsEveryCharacter) {
  gSettingsPath.clear();
  SaveSettingValue("LastProject", "/home/u/Łódź.net");
  EXPECT_EQ(GetSettingValue("LastProject", ""), "/home/u/Łódź.net");
  EXPECT_EQ(reg::GetSetting("Kestavo", "Settings", "LastProject", ""), "/home/u/Łódź.net");
}

TEST_F(SettingsStore, ImportRegistrySettings) {
  reg::SaveSetting("Kestavo", "Settings", "HomeLat", "51.5");
  reg::SaveSetting("Kestavo", "Settings", "Blank", "");
  reg::SaveSetting("Kestavo", "Settings", "Name", "Beëindigd");
  reg::SaveSetting("Other", "Settings", "Foreign", "x");
  File("abc");
  ImportRegistrySettings();
  EXPECT_EQ(Bytes(), "HomeLat\t51.5\r\nBlank\t\r\nName\tBe\xEBindigd");
}

TEST_F(SettingsStore, ImportOfAnEmptyRegistryWritesAnEmptyFile) {
  File("abcd");
  ImportRegistrySettings();
  EXPECT_TRUE(dir.exists("ksv.ini"));
  EXPECT_EQ(Bytes(), "");
}

// --- Choosing the store at start-up ------------------------------------------------------

TEST_F(SettingsStore, NoFileMeansRegistry) {
  InitSettingsStore();
  EXPECT_EQ(gSettingsPath, "");
}

TEST_F(SettingsStore, ShortFileIsFilledFromTheRegistry) {
  reg::SaveSetting("Kestavo", "Settings", "HomeSize", "75");
  for (const std::string small : {"", "a", "abcd"}) {
    File(small);
    InitSettingsStore();
    EXPECT_EQ(gSettingsPath, dir.file("ksv.ini")) << small.size();
    EXPECT_EQ(Bytes(), "HomeSize\t75") << small.size();
  }
}

TEST_F(SettingsStore, FiveByteFileIsNotRefilled) {
  reg::SaveSetting("Kestavo", "Settings", "HomeSize", "75");
  File("A\tB\r\n");
  InitSettingsStore();
  EXPECT_EQ(Bytes(), "A\tB\r\n");
  EXPECT_EQ(GetSettingValue("HomeSize", "50"), "50");
  EXPECT_EQ(GetSettingValue("A", "dflt"), "dflt");
}

TEST_F(SettingsStore, FileModeLeavesTheRegistryAlone) {
  File("A\t1\r\nB\t2");
  InitSettingsStore();
  SaveSettingValue("HomeLat", "10");
  EXPECT_EQ(reg::GetSetting("Kestavo", "Settings", "HomeLat", "none"), "none");
  EXPECT_EQ(GetSettingValue("HomeLat", ""), "10");
}

}  // namespace
