// A scratch folder under /tmp for one test, removed with everything in it.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

class ScratchDir {
 public:
  explicit ScratchDir(const std::string& prefix) {
    std::string tmpl = "/tmp/" + prefix + "-XXXXXX";
    if (::mkdtemp(tmpl.data())) path_ = tmpl;
    EXPECT_FALSE(path_.empty()) << "no scratch folder";
  }
  ~ScratchDir() {
    if (path_.empty()) return;
    // Folders a test made read-only are opened up again first.
    std::string cmd = "chmod -R u+rwx '" + path_ + "' && rm -rf '" + path_ + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
