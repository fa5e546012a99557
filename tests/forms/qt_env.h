// One QApplication for a test binary, created before the first test.
#pragma once
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "forms/form.h"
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

// Runs the event loop until cond holds (or a generous limit passes).
template <class F>
bool WaitFor(F cond) {
  QElapsedTimer t;
  t.start();
  while (!cond() && t.elapsed() < 5000) forms::DoEvents();
  return cond();
}

// Delivers posted events (deferred deletions included) a few rounds over.
inline void Flush() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, 0);
    forms::DoEvents();
  }
}

}  // namespace formstest
