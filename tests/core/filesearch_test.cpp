// The recursive file search: names told files or folders by their shape,
// depth-first order, linked folders, stops, and folders of many entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/helpers.h"
#include "core/task.h"
#include "core/filesearch.h"
#include "platform/paths.h"
#include "platform/seams.h"

namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream f(p);
  ASSERT_TRUE(f.good()) << p;
}

class FileSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "ksv-search-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = fs::path(tmpl) / "charts";
    fs::create_directories(root_);
    ResetTaskState();
    gBusy = kTaskMergePictures;
  }
  void TearDown() override {
    ResetTaskState();
    std::error_code ec;
    fs::remove_all(root_.parent_path(), ec);
  }
  std::string Root() const { return root_.string(); }
  // The found paths relative to the root folder.
  std::vector<std::string> Search(const std::string& folder) {
    std::vector<std::string> found;
    FindFilesRecursive(folder, found);
    std::vector<std::string> rel;
    const std::string prefix = Root() + "/";
    for (const std::string& f : found) {
      EXPECT_EQ(f.rfind(prefix, 0), 0u) << f;
      rel.push_back(f.substr(std::min(f.size(), prefix.size())));
    }
    return rel;
  }
  fs::path root_;
};

TEST(FileNameShape, ThreeLetterExtensionsAreFiles) {
  struct Case {
    const char* name;
    bool file;
  };
  const Case cases[] = {
      {"0001B011.TL1", true}, {"x.bil", true},   {"a.tif", true},   {"DATA.DIR", true}, {".x.tl1", true},
      {"abc.de", false},      {"README", false}, {"a.b1", false},   {".abc", false},    {"x.tiff", false},
      {"", false},            {".", false},      {"..", false},     {"ab.", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HasFileNameShape(c.name), c.file) << c.name;
}

TEST_F(FileSearchTest, FilesByNameShapeDepthFirst) {
  Touch(root_ / "a.tif");
  Touch(root_ / "README");              // no extension: taken for a folder, finds nothing
  Touch(root_ / "abc.de" / "x.bil");    // two-letter extension: a folder that is searched
  Touch(root_ / "sub" / "0001B011.TL1");
  Touch(root_ / "sub" / "deeper" / "y.bil");
  Touch(root_ / "DATA.DIR" / "z.tif");  // a folder named like a file: listed, not searched
  Touch(root_ / ".hidden" / "h.tif");   // names beginning with "." are not searched

  // The folder's own files first, then each sub-folder's, depth first; the
  // entries of each folder in byte order.
  EXPECT_EQ(Search(Root()), (std::vector<std::string>{"DATA.DIR", "a.tif", "abc.de/x.bil", "sub/0001B011.TL1",
                                                      "sub/deeper/y.bil"}));
}

TEST_F(FileSearchTest, FolderWithOrWithoutClosingSeparatorAndInAnyCase) {
  Touch(root_ / "one.tl1");
  Touch(root_ / "Sub" / "two.tl1");
  const std::vector<std::string> plain = Search(Root());
  EXPECT_EQ(Search(Root() + "/"), plain);
  std::vector<std::string> backslash;
  FindFilesRecursive(Root() + "\\", backslash);
  ASSERT_EQ(backslash.size(), plain.size());
  for (const std::string& f : backslash) EXPECT_TRUE(fs::is_regular_file(paths::ResolvePath(f))) << f;
  // The folder spelled in other letter case is the same folder.
  std::string upper = root_.parent_path().string() + "/CHARTS";
  std::vector<std::string> found;
  FindFilesRecursive(upper, found);
  EXPECT_EQ(found.size(), 2u);
  const std::set<std::string> got(plain.begin(), plain.end());
  EXPECT_EQ(got, (std::set<std::string>{"one.tl1", "Sub/two.tl1"}));
}

TEST_F(FileSearchTest, AppendsToTheListAndNeedsARunningTask) {
  Touch(root_ / "one.tl1");
  std::vector<std::string> list{"", "kept"};
  FindFilesRecursive(Root(), list);
  EXPECT_EQ(list, (std::vector<std::string>{"", "kept", Root() + "/one.tl1"}));

  gBusy = 0;
  std::vector<std::string> idle{""};
  FindFilesRecursive(Root(), idle);
  EXPECT_EQ(idle, std::vector<std::string>{""});
}

TEST_F(FileSearchTest, MissingFolderOrFileAsFolderFindsNothing) {
  Touch(root_ / "README");
  std::vector<std::string> found;
  FindFilesRecursive(Root() + "/nowhere", found);
  FindFilesRecursive(Root() + "/README", found);
  EXPECT_TRUE(found.empty());
}

TEST_F(FileSearchTest, AStopEndsTheSearch) {
  Touch(root_ / "top.tl1");
  Touch(root_ / "sub" / "below.tl1");
  int passes = 0;
  EventLoopSeams loop = CurrentEventLoopSeams();
  // The stop arrives while the first folder is being listed.
  loop.doEvents = [&] {
    if (++passes == 2) StopTask();
  };
  ksv::SeamGuard guard(SetEventLoopSeams, loop);
  EXPECT_EQ(Search(Root()), std::vector<std::string>{"top.tl1"});
  EXPECT_EQ(gBusy, 0);
}

TEST_F(FileSearchTest, LinkedFoldersAreNotFollowed) {
  Touch(root_ / "top.tl1");
  Touch(root_ / "sub" / "below.tl1");
  fs::create_directory_symlink(root_, root_ / "loop");          // back to the root
  fs::create_directory_symlink(root_, root_ / "sub" / "back");  // a cycle through a sub-folder
  fs::create_directory_symlink(root_ / "sub", root_ / "again");
  fs::create_symlink(root_ / "top.tl1", root_ / "link.tl1");    // a link with a file's name is a file
  const std::vector<std::string> found = Search(Root());
  const std::set<std::string> got(found.begin(), found.end());
  EXPECT_EQ(got, (std::set<std::string>{"top.tl1", "link.tl1", "sub/below.tl1"}));
  EXPECT_EQ(found.size(), got.size());
}

TEST_F(FileSearchTest, FoldersOfMoreThan32767SubFolderNamesAreSearchedWhole) {
  // Names without an extension are sub-folder names by their shape; empty
  // files of that shape are cheap to make and searching them finds nothing.
  constexpr int kMany = 32768 + 5;
  for (int i = 0; i < kMany; ++i) Touch(root_ / ("d" + std::to_string(i)));
  Touch(root_ / "real" / "inside.tl1");
  Touch(root_ / "top.tl1");
  const std::vector<std::string> found = Search(Root());
  EXPECT_EQ(found, (std::vector<std::string>{"top.tl1", "real/inside.tl1"}));
}

}  // namespace
