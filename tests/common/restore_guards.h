// Guards that put back what a test changed however the test ends: a failed
// ASSERT returns from the test body, and what the body meant to restore at its
// end would otherwise stay changed for the tests after it in the same binary.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

// Runs a step when the scope ends.
template <class Step>
class OnScopeEnd {
 public:
  explicit OnScopeEnd(Step step) : step_(std::move(step)) {}
  ~OnScopeEnd() { step_(); }
  OnScopeEnd(const OnScopeEnd&) = delete;
  OnScopeEnd& operator=(const OnScopeEnd&) = delete;

 private:
  Step step_;
};

// An environment variable as it was (set to its value, or unset) when the
// guard was made, put back when it goes.
class EnvVarGuard {
 public:
  explicit EnvVarGuard(std::string name) : name_(std::move(name)) {
    if (const char* v = std::getenv(name_.c_str())) before_ = v;
  }
  ~EnvVarGuard() {
    if (before_)
      ::setenv(name_.c_str(), before_->c_str(), 1);
    else
      ::unsetenv(name_.c_str());
  }
  EnvVarGuard(const EnvVarGuard&) = delete;
  EnvVarGuard& operator=(const EnvVarGuard&) = delete;

 private:
  std::string name_;
  std::optional<std::string> before_;
};
