// Saving a run of settings one by one, keeping the first failure for the
// caller (the savers of the main window's settings and of the internet
// preferences).
#pragma once
#include <string>

#include "core/settings.h"
#include "mainwin/mainsettings.h"
#include "platform/vbnum.h"

namespace mainwin {

class Saver {
 public:
  void Text(const std::string& key, const std::string& v) {
    std::string failure = SaveSettingValue(key, v);
    if (first_.empty()) first_ = std::move(failure);
  }
  void Int(const char* key, long v) { Text(key, std::to_string(v)); }
  void Sng(const char* key, float v) { Text(key, vb::CStrSingle(v)); }
  void Bool(const char* key, bool v) { Text(key, BoolText(v)); }
  // A number with a blank before it when it is not negative (" 1").
  void Str(const char* key, double v) { Text(key, vb::StrDouble(v)); }
  const std::string& FirstFailure() const { return first_; }

 private:
  std::string first_;
};

}  // namespace mainwin
