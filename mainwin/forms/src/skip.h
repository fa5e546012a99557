// Runs one statement of a handler whose failures are passed over.
#pragma once

namespace mainwin {
template <typename F>
void Skip(F&& f) {
  try {
    f();
  } catch (...) {
  }
}
}  // namespace mainwin
