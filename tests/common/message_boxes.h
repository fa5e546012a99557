// The message boxes a test's code shows, in order, each answered with OK:
//
//   testmsg::MessageBoxes boxes;   // installed until the end of the scope
//   ...
//   EXPECT_EQ(boxes.size(), 1u);
#pragma once
#include <string>
#include <vector>

#include "core/ui.h"
#include "platform/seams.h"

namespace testmsg {

class MessageBoxes : public std::vector<std::string> {
 public:
  MessageBoxes() : guard_(SetUiSeams, Recording(this)) {}

 private:
  static UiSeams Recording(MessageBoxes* self) {
    UiSeams ui = CurrentUiSeams();
    ui.msgBox = [self](const std::string& text, int, const std::string&) {
      self->push_back(text);
      return vbOK;
    };
    return ui;
  }
  ksv::SeamGuard<UiSeams> guard_;
};

}  // namespace testmsg
