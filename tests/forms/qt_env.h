// One QApplication for a test binary, created before the first test.
#pragma once
#include <QApplication>
#include <gtest/gtest.h>

#include "forms/msgbox.h"

namespace formstest {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!qApp) {
      static int argc = 1;
      static char arg0[] = "forms_test";
      static char* argv[] = {arg0, nullptr};
      app_ = new QApplication(argc, argv);
    }
    // No message box may ever wait for a person in a test.
    forms::SetMessageBoxSeams({[](const std::string&, int style, const std::string&) {
      return forms::DefaultButtonResult(style);
    }});
  }

 private:
  QApplication* app_ = nullptr;
};

inline const bool kRegistered = [] {
  ::testing::AddGlobalTestEnvironment(new QtEnvironment);
  return true;
}();

}  // namespace formstest
