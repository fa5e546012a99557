// One QApplication for a test binary, and message boxes that never wait.
#pragma once
#include <QApplication>
#include <gtest/gtest.h>

#include "forms/msgbox.h"

namespace coreformstest {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!qApp) {
      static int argc = 1;
      static char arg0[] = "coreforms_test";
      static char* argv[] = {arg0, nullptr};
      new QApplication(argc, argv);
    }
    forms::SetMessageBoxSeams({[](const std::string&, int style, const std::string&) {
      return forms::DefaultButtonResult(style);
    }});
  }
};

inline const bool kRegistered = [] {
  ::testing::AddGlobalTestEnvironment(new QtEnvironment);
  return true;
}();

}  // namespace coreformstest
