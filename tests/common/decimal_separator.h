// The user's decimal separator for one test: set while the guard lives and put
// back however the test ends.
#pragma once
#include "platform/vbnum.h"

class DecimalSeparatorGuard {
 public:
  explicit DecimalSeparatorGuard(char separator) : before_(vb::DecimalSeparator()) {
    vb::SetDecimalSeparator(separator);
  }
  ~DecimalSeparatorGuard() { vb::SetDecimalSeparator(before_); }
  DecimalSeparatorGuard(const DecimalSeparatorGuard&) = delete;
  DecimalSeparatorGuard& operator=(const DecimalSeparatorGuard&) = delete;

 private:
  char before_;
};
