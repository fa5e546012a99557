// The main of every test program. Before any test runs, the process gets
// per-user folders of its own: HOME points to a fresh folder under the
// system's temporary folder and the variables that could lead elsewhere
// (KSV_HOME, KSV_REGISTRY, the XDG folders) are cleared, so a test that
// forgets to name its own folders still never reads or writes the user's
// data folder or settings area, and binaries run side by side never share
// one. The folder is removed when the tests end. A death test's child keeps
// the folder of the run that started it: it ends without removing anything.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace {

class PrivateUserFolders {
 public:
  explicit PrivateUserFolders(bool deathTestChild) {
    if (deathTestChild) return;
    std::error_code ec;
    std::string base = std::filesystem::temp_directory_path(ec).string();
    if (ec || base.empty()) base = "/tmp";
    std::string tmpl = base + "/ksv-test-home-XXXXXX";
    if (char* made = ::mkdtemp(tmpl.data())) home_ = made;
    if (home_.empty()) return;
    ::setenv("HOME", home_.c_str(), 1);
    for (const char* name : {"KSV_HOME", "KSV_REGISTRY", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
      ::unsetenv(name);
  }
  ~PrivateUserFolders() {
    std::error_code ec;
    if (!home_.empty()) std::filesystem::remove_all(home_, ec);
  }
  PrivateUserFolders(const PrivateUserFolders&) = delete;
  PrivateUserFolders& operator=(const PrivateUserFolders&) = delete;

 private:
  std::string home_;
};

}  // namespace

int main(int argc, char** argv) {
  bool deathTestChild = false;
  for (int i = 1; i < argc; ++i)
    deathTestChild = deathTestChild || std::string_view(argv[i]).starts_with("--gtest_internal_run_death_test");
  ::testing::InitGoogleTest(&argc, argv);
  PrivateUserFolders folders(deathTestChild);
  return RUN_ALL_TESTS();
}
