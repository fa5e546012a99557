// Runs one statement of a handler whose failures are passed over. A failure
// is never silent: it is written to standard error, as start-up's steps are.
#pragma once
#include <exception>
#include <iostream>

namespace mainwin {
template <typename F>
void Skip(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    std::cerr << "main window: statement passed over: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "main window: statement passed over: unknown failure\n";
  }
}
}  // namespace mainwin
