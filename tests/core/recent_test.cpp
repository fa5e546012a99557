// The recent-file list with its menu items and the main window's caption.
#include "core/recent.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/text.h"
#include "platform/seams.h"

namespace {

// The fixture sends the menu-item and caption seams into items_ and caption_, where items_ keeps
// the last call for each index. Every entry of gRecentFiles is cleared before and after each test.
class RecentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto& e : gRecentFiles) e.clear();
    gNetFile = "/data/netten/demo.net";
    RecentFilesSeams ui;
    ui.setMenuItem = [this](int i, bool v, const std::string& c) { items_[i] = {v, c}; };
    ui.setMainCaption = [this](const std::string& c) { caption_ = c; };
    guard_.emplace(SetRecentFilesSeams, ui);
  }
  void TearDown() override {
    guard_.reset();
    for (auto& e : gRecentFiles) e.clear();
    gNetFile.clear();
  }
  // Copies into a local, because AddRecentFile trims the string it is given in place.
  void Add(const std::string& p) {
    std::string s = p;
    AddRecentFile(s);
  }
  std::map<int, std::pair<bool, std::string>> items_;
  std::string caption_;
  std::optional<ksv::SeamGuard<RecentFilesSeams>> guard_;
};

TEST_F(RecentTest, ThreeEntriesShowThreeItems) {
  Add("/n/a.net");
  Add("/n/b.net");
  Add("/n/c.net");
  // All eight menu items are set, the empty slots included. Each visible item shows an &-number
  // and only the file name, newest first.
  ASSERT_EQ(items_.size(), 8u);
  EXPECT_EQ(items_[0], std::make_pair(true, std::string("&1 c.net")));
  EXPECT_EQ(items_[2], std::make_pair(true, std::string("&3 a.net")));
  for (int i = 3; i < 8; ++i) EXPECT_FALSE(items_[i].first) << i;
  EXPECT_EQ(caption_, "..\\demo.net - " + gTitle);
}

// The match is on file name alone, case-insensitively. Entry 3 is removed, entries 0 to 2 move
// down one place, and entries 4 to 7 stay where they are.
TEST_F(RecentTest, SameFileNameMovesToTheHead) {
  for (const char* p : {"/n/h.net", "/n/g.net", "/n/f.net", "/n/e.net", "/n/d.net", "/n/c.net",
                        "/n/b.net", "/n/a.net"})
    Add(p);
  // Entry 3 is e.net; the same name from another folder replaces it.
  Add("/other/E.NET");
  EXPECT_EQ(gRecentFiles[0], "/other/E.NET");
  EXPECT_EQ(gRecentFiles[1], "/n/a.net");
  EXPECT_EQ(gRecentFiles[3], "/n/c.net");
  EXPECT_EQ(gRecentFiles[4], "/n/d.net");
  EXPECT_EQ(gRecentFiles[7], "/n/h.net");
}

TEST_F(RecentTest, NinthFileDropsTheOldest) {
  for (int i = 0; i < 9; ++i) Add("/n/f" + std::to_string(i) + ".net");
  EXPECT_EQ(gRecentFiles[0], "/n/f8.net");
  EXPECT_EQ(gRecentFiles[7], "/n/f1.net");
}

// A path in another case names another file where the file system tells
// case: the list keeps the spelling it was given.
TEST_F(RecentTest, CallerVariableIsTrimmedAndKeepsItsCase) {
  std::string p = "  /Data/MyNet.NET ";
  AddRecentFile(p);
  EXPECT_EQ(p, "/Data/MyNet.NET");
  EXPECT_EQ(gRecentFiles[0], "/Data/MyNet.NET");
}

// An empty seam set replaces the fixture's callbacks for this scope, so no menu item or caption is
// recorded.
TEST_F(RecentTest, WithoutSeamsOnlyTheListChanges) {
  ksv::SeamGuard none(SetRecentFilesSeams, RecentFilesSeams{});
  Add("/n/x.net");
  EXPECT_EQ(gRecentFiles[0], "/n/x.net");
  EXPECT_TRUE(items_.empty());
}

}  // namespace

// DropRecentFile removes the entry and moves the later ones up. An empty entry, or an index
// outside 0 to 7, leaves the list as it was.
TEST_F(RecentTest, ADroppedEntryLeavesTheListAndItsMenuItem) {
  struct Case {
    int index;
    std::vector<std::string> after;  // entries 0.. that stay, the rest empty
  } cases[] = {
      {0, {"/n/b.net", "/n/a.net"}},
      {1, {"/n/c.net", "/n/a.net"}},
      {2, {"/n/c.net", "/n/b.net"}},
      {3, {"/n/c.net", "/n/b.net", "/n/a.net"}},   // an empty entry: nothing moves
      {-1, {"/n/c.net", "/n/b.net", "/n/a.net"}},  // outside the list
      {8, {"/n/c.net", "/n/b.net", "/n/a.net"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    for (auto& e : gRecentFiles) e.clear();
    Add("/n/a.net");
    Add("/n/b.net");
    Add("/n/c.net");
    items_.clear();
    DropRecentFile(c.index);
    for (size_t i = 0; i < gRecentFiles.size(); ++i)
      EXPECT_EQ(gRecentFiles[i], i < c.after.size() ? c.after[i] : std::string()) << i;
    // Menu items are checked only for indexes 0 to 7.
    if (c.index < 0 || c.index > 7) continue;
    ASSERT_EQ(items_.size(), 8u);
    // The slot after the last kept entry is hidden. substr(3) strips the "/n/" folder from the
    // expected caption of item 0.
    EXPECT_EQ(items_[static_cast<int>(c.after.size())].first, false);
    EXPECT_EQ(items_[0].second, "&1 " + c.after[0].substr(3));
  }
  // A full list: the last entry becomes empty.
  for (int i = 0; i < 8; ++i) Add("/n/f" + std::to_string(i) + ".net");
  // With a full list, f7 is at the head; dropping it moves f6 to entry 0, and entry 7 is left
  // empty with its menu item hidden.
  DropRecentFile(0);
  EXPECT_EQ(gRecentFiles[0], "/n/f6.net");
  EXPECT_EQ(gRecentFiles[6], "/n/f0.net");
  EXPECT_EQ(gRecentFiles[7], "");
  EXPECT_FALSE(items_[7].first);
}
