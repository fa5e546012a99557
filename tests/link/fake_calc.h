// The controls of the stand-in calculation library (fake_lrnew.c), found in
// the loaded library itself, and a guard that makes the link code bind it.
#pragma once
#include <dlfcn.h>

#include <cstdlib>

#include "core/calcbind.h"
#include "ksvcalc32/ksvcalc32.h"

struct FakeCalc {
  void (*answer)(int32_t, double) = nullptr;
  const KsvLinkParams* (*lastLink)() = nullptr;
  double (*lastIntervals)() = nullptr;
  int32_t (*calls)() = nullptr;
  void* handle = nullptr;

  // Binds the stand-in for the link code and opens its controls.
  bool Open() {
    ::setenv("KSV_CALC_LIB", KSV_FAKE_CALC, 1);
    ksvcalc::ResetCalcBinding();
    handle = dlopen(KSV_FAKE_CALC, RTLD_NOW);
    if (!handle) return false;
    answer = reinterpret_cast<void (*)(int32_t, double)>(dlsym(handle, "FakeAnswer"));
    lastLink = reinterpret_cast<const KsvLinkParams* (*)()>(dlsym(handle, "FakeLastLink"));
    lastIntervals = reinterpret_cast<double (*)()>(dlsym(handle, "FakeLastIntervals"));
    calls = reinterpret_cast<int32_t (*)()>(dlsym(handle, "FakeCalls"));
    if (!(answer && lastLink && lastIntervals && calls)) return false;
    answer(0, 120);
    return true;
  }
  void Close() {
    if (handle) dlclose(handle);
    handle = nullptr;
    ksvcalc::ResetCalcBinding();
    ::unsetenv("KSV_CALC_LIB");
  }
};
