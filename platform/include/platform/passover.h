// Statements whose failure is passed over. Many handlers run a series of
// statements where one that fails must not stop the others; the failure is
// then written to standard error with the place it happened, never
// swallowed silently.
#pragma once
#include <exception>
#include <iostream>

namespace ksv {

// Runs f; a failure is reported as "<where>: passed over: <what>" and the
// caller goes on. True when f ran to its end.
template <class F>
bool PassOver(const char* where, F&& f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    std::cerr << where << ": passed over: " << e.what() << '\n';
  } catch (...) {
    std::cerr << where << ": passed over: unknown failure\n";
  }
  return false;
}

// Inside a catch block: reports the failure being handled as PassOver does
// ("<where>: passed over: <what>"), for a handler that goes on after it.
inline void ReportPassedOver(const char* where) {
  try {
    throw;
  } catch (const std::exception& e) {
    std::cerr << where << ": passed over: " << e.what() << '\n';
  } catch (...) {
    std::cerr << where << ": passed over: unknown failure\n";
  }
}

}  // namespace ksv
