// Runs one statement of a handler whose failures are passed over. A failure
// is never silent: it is written to standard error, as start-up's steps are.
#pragma once
#include "platform/passover.h"

namespace mainwin {
template <typename F>
void Skip(F&& f) {
  ksv::PassOver("main window", f);
}
}  // namespace mainwin
