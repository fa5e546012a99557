// One QGuiApplication for a test binary of the drawing layer, created before
// the first test (fonts need it; no widgets are ever made).
#pragma once
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace drawtest {

class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!qApp) {
      static int argc = 1;
      static char arg0[] = "draw_test";
      static char* argv[] = {arg0, nullptr};
      app_ = new QGuiApplication(argc, argv);
    }
  }

 private:
  QGuiApplication* app_ = nullptr;
};

inline const bool kRegistered = [] {
  ::testing::AddGlobalTestEnvironment(new GuiEnvironment);
  return true;
}();

}  // namespace drawtest
