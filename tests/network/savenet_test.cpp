// Saving the network, the map and the pictures together: the list's ticks,
// the order of writing, cancels and failed writes.
#include "network/savenet.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Records what the dialogs were asked and what was written.
struct Recorder {
  std::set<std::string> files;           // paths that exist
  std::vector<std::string> log;          // "ask net <base> <csv>", "map <path>", ...
  std::string netAnswer = "/work/chosen.net", mapAnswer = "/work/chosen.map";
  std::vector<std::string> picAnswers;   // per picture; "" cancels
  std::set<std::string> failing;         // writes that fail

  SaveAllActions Actions() {
    SaveAllActions a;
    a.fileExists = [this](const std::string& p) { return files.count(p) != 0; };
    a.currentFolder = "/cwd";
    a.askNetworkPath = [this](const std::string& base, bool csv) {
      log.push_back("ask net " + base + (csv ? " csv" : " net"));
      return netAnswer;
    };
    a.askMapPath = [this](const std::string& p) {
      log.push_back("ask map " + p);
      return mapAnswer;
    };
    a.saveMap = [this](const std::string& p) {
      log.push_back("map " + p);
      return failing.count(p) == 0;
    };
    a.askPicturePath = [this](int i, const std::string& p) {
      log.push_back("ask pic " + std::to_string(i) + " " + p);
      return i < static_cast<int>(picAnswers.size()) ? picAnswers[static_cast<size_t>(i)] : std::string();
    };
    a.savePicture = [this](int i, const std::string& p) {
      log.push_back("pic " + std::to_string(i) + " " + p);
      return failing.count(p) == 0;
    };
    a.saveNetwork = [this](const std::string& p) {
      log.push_back("net " + p);
      return failing.count(p) == 0;
    };
    return a;
  }
};

using Log = std::vector<std::string>;

TEST(SaveList, Ticks) {
  std::set<std::string> files{"/w/a.net", "/w/a.map", "/w/old.bmp", "/w/new.bmp"};
  auto exists = [&](const std::string& p) { return files.count(p) != 0; };
  // No picture: two entries; the map ticked only when missing or unsaved.
  auto e = SaveListEntries("/w/a.net", "/w/a.map", true, false, {}, exists);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_TRUE(e[0].ticked);
  EXPECT_FALSE(e[1].ticked);
  EXPECT_TRUE(SaveListEntries("/w/a.net", "/w/a.map", true, true, {}, exists)[1].ticked);
  EXPECT_TRUE(SaveListEntries("/w/a.net", "/w/b.map", true, false, {}, exists)[1].ticked);
  EXPECT_TRUE(SaveListEntries("/w/gone.net", "", true, false, {}, exists)[0].ticked);
  // Pictures: new ones ticked even when their file exists; missing ones too.
  e = SaveListEntries("/w/a.net", "/w/a.map", true, false,
                      {{"/w/old.bmp", false}, {"/w/new.bmp", true}, {"Afbeelding3.bmp", false}}, exists);
  ASSERT_EQ(e.size(), 5u);
  EXPECT_FALSE(e[2].ticked);
  EXPECT_TRUE(e[3].ticked);
  EXPECT_TRUE(e[4].ticked);
  EXPECT_EQ(e[4].picture, 2);
  EXPECT_EQ(e[1].picture, -1);
}

// The map entry stands for a held map: without one (the blank grid of a
// network whose map was found nowhere) it is neither listed nor ticked,
// whether its file is missing or the map was marked unsaved, and "Ja"
// writes the network alone.
TEST(SaveList, NoHeldMapIsNeitherListedNorWritten) {
  std::set<std::string> files{"/w/a.net", "/w/a.map"};
  auto exists = [&](const std::string& p) { return files.count(p) != 0; };
  struct Case {
    const char* map;
    bool unsaved;
  };
  for (const Case& c : {Case{"/w/gone.map", false}, Case{"/w/gone.map", true}, Case{"/w/a.map", true},
                        Case{"andorra.map", false}}) {
    SCOPED_TRACE(std::string(c.map) + (c.unsaved ? " unsaved" : ""));
    const std::vector<SaveEntry> e = SaveListEntries("/w/a.net", c.map, false, c.unsaved, {{"/w/p.bmp", true}}, exists);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_TRUE(e[0].listed);
    EXPECT_FALSE(e[1].listed);
    EXPECT_FALSE(e[1].ticked);
    EXPECT_TRUE(e[2].listed);
    EXPECT_TRUE(e[2].ticked);
    // Held, the same map is listed and ticked as before.
    EXPECT_TRUE(SaveListEntries("/w/a.net", c.map, true, c.unsaved, {}, exists)[1].listed);
    EXPECT_TRUE(SaveListEntries("/w/a.net", c.map, true, c.unsaved, {}, exists)[1].ticked);
  }
  // An entry that is not listed is never written, even when ticked.
  Recorder r;
  r.files = files;
  std::vector<SaveEntry> e{{"/w/a.net", true, -1}, {"/w/gone.map", true, -1, false}};
  EXPECT_EQ(RunSaveAll(e, r.Actions()), SaveAllOutcome::Saved);
  EXPECT_EQ(r.log, (Log{"net /w/a.net"}));
}

TEST(SaveAll, WritesMapThenPicturesThenTheNetwork) {
  Recorder r;
  r.files = {"/w/a.net", "/w/a.map", "/w/p1.bmp"};
  std::vector<SaveEntry> e{{"/w/a.net", true, -1}, {"/w/a.map", true, -1}, {"/w/p1.bmp", true, 0},
                           {"/w/p2.bmp", false, 1}, {"Afbeelding3.bmp", true, 2}};
  r.picAnswers = {"", "", "/w/pics/p3.png"};
  EXPECT_EQ(RunSaveAll(e, r.Actions()), SaveAllOutcome::Saved);
  EXPECT_EQ(r.log, (Log{"map /w/a.map", "pic 0 /w/p1.bmp", "ask pic 2 /w/Afbeelding3.bmp", "pic 2 /w/pics/p3.png",
                        "net /w/a.net"}));
}

TEST(SaveAll, UntickedEntriesAreNeverWritten) {
  Recorder r;
  r.files = {"/w/a.net", "/w/a.map", "/w/p1.bmp"};
  std::vector<SaveEntry> e{{"/w/a.net", false, -1}, {"/w/a.map", false, -1}, {"/w/p1.bmp", false, 0}};
  EXPECT_EQ(RunSaveAll(e, r.Actions()), SaveAllOutcome::Saved);
  EXPECT_TRUE(r.log.empty());
  // Only the picture ticked: the network stays unwritten.
  e[2].ticked = true;
  EXPECT_EQ(RunSaveAll(e, r.Actions()), SaveAllOutcome::Saved);
  EXPECT_EQ(r.log, (Log{"pic 0 /w/p1.bmp"}));
}

TEST(SaveAll, BareNamesGoToTheCurrentFolderAndTheNetworksFolder) {
  Recorder r;
  r.files = {"/cwd/Default.net", "/cwd/default.map"};
  std::vector<SaveEntry> e{{"Default.net", true, -1}, {"default.map", true, -1}};
  EXPECT_EQ(RunSaveAll(e, r.Actions()), SaveAllOutcome::Saved);
  EXPECT_EQ(r.log, (Log{"map /cwd/default.map", "net /cwd/Default.net"}));
}

TEST(SaveAll, AMapWithoutANameIsNamedNotTakenForTheFolder) {
  Recorder r;
  r.files = {"/w/a.net", "/w/"};  // the folder exists, and a folder matches
  std::vector<SaveEntry> e{{"/w/a.net", true, -1}, {"", true, -1}};
  EXPECT_EQ(RunSaveAll(e, r.Actions()), SaveAllOutcome::Saved);
  EXPECT_EQ(r.log, (Log{"ask map ", "map /work/chosen.map", "net /w/a.net"}));
}

TEST(SaveAll, ANetworkWithoutFileIsNamedFirst) {
  struct Case {
    const char* path;
    const char* ask;
  };
  const Case cases[] = {
      {"/w/net3.csv", "ask net /w/net3 csv"},
      {"/w/net3.net", "ask net /w/net3 net"},
      {"/w/net3", "ask net /w/net3 net"},
      {"/w/my.folder/net3.csv", "ask net /w/my net"},  // cut at the first "."
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Recorder r;
    r.files = {"/w/a.map"};
    std::vector<SaveEntry> e{{c.path, true, -1}, {"/w/a.map", false, -1}};
    EXPECT_EQ(RunSaveAll(e, r.Actions()), SaveAllOutcome::Saved);
    EXPECT_EQ(r.log, (Log{c.ask, "net /work/chosen.net"}));
  }
}

TEST(SaveAll, ACancelStopsEverythingAfterIt) {
  Recorder r;
  r.files = {"/w/a.net"};
  r.picAnswers = {"/w/p1.bmp", ""};
  std::vector<SaveEntry> e{{"/w/a.net", true, -1}, {"/w/a.map", true, -1}, {"/w/x1.bmp", true, 0},
                           {"/w/x2.bmp", true, 1}, {"/w/x3.bmp", true, 2}};
  EXPECT_EQ(RunSaveAll(e, r.Actions()), SaveAllOutcome::Cancelled);
  EXPECT_EQ(r.log, (Log{"ask map /w/a.map", "map /work/chosen.map", "ask pic 0 /w/x1.bmp", "pic 0 /w/p1.bmp",
                        "ask pic 1 /w/x2.bmp"}));
  // Cancelling the network's own dialog writes nothing at all.
  Recorder n;
  n.netAnswer.clear();
  std::vector<SaveEntry> e2{{"/w/new.net", true, -1}, {"/w/a.map", true, -1}};
  EXPECT_EQ(RunSaveAll(e2, n.Actions()), SaveAllOutcome::Cancelled);
  EXPECT_EQ(n.log, (Log{"ask net /w/new net"}));
}

TEST(SaveAll, AFailedWriteIsNoSuccess) {
  struct Case {
    const char* failing;
    Log log;
  };
  const Case cases[] = {
      {"/w/a.map", {"map /w/a.map"}},
      {"/w/p1.bmp", {"map /w/a.map", "pic 0 /w/p1.bmp"}},
      {"/w/a.net", {"map /w/a.map", "pic 0 /w/p1.bmp", "pic 1 /w/p2.bmp", "net /w/a.net"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    Recorder r;
    r.files = {"/w/a.net", "/w/a.map", "/w/p1.bmp", "/w/p2.bmp"};
    r.failing = {c.failing};
    std::vector<SaveEntry> e{{"/w/a.net", true, -1}, {"/w/a.map", true, -1}, {"/w/p1.bmp", true, 0},
                             {"/w/p2.bmp", true, 1}};
    EXPECT_EQ(RunSaveAll(e, r.Actions()), SaveAllOutcome::Failed);
    EXPECT_EQ(r.log, c.log);
  }
}

TEST(SaveAll, MissingWritersCountAsFailures) {
  SaveAllActions a;
  a.fileExists = [](const std::string&) { return true; };
  std::vector<SaveEntry> e{{"/w/a.net", true, -1}, {"/w/a.map", false, -1}};
  EXPECT_EQ(RunSaveAll(e, a), SaveAllOutcome::Failed);
  EXPECT_EQ(RunSaveAll({}, a), SaveAllOutcome::Saved);
}

}  // namespace
