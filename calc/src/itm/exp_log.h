// The exponential and natural logarithm, which the model takes some thirty
// times per path. With the GNU C library on x86-64 they are the library's own
// functions without the wrapper around them that looks at the result to set
// errno (which the model never reads): the library keeps them for older
// programs as __exp_finite and __log_finite, the very functions exp and log
// call after their check, so the values are the same doubles (the tests
// compare them). Elsewhere they are std::exp and std::log.
#pragma once
#include <cmath>

#if defined(__GLIBC__) && defined(__x86_64__)
#define KSV_DIRECT_EXP_LOG 1
// Without errno they depend on the argument alone: the compiler may take a
// repeated call's value from the first.
extern "C" double __exp_finite(double) __attribute__((const, nothrow));
extern "C" double __log_finite(double) __attribute__((const, nothrow));
__asm__(".symver __exp_finite,__exp_finite@GLIBC_2.15");
__asm__(".symver __log_finite,__log_finite@GLIBC_2.15");
#endif

namespace ksvcalc::itm {

inline double Exp(double x) {
#if defined(KSV_DIRECT_EXP_LOG)
  return __exp_finite(x);
#else
  return std::exp(x);
#endif
}

inline double Log(double x) {
#if defined(KSV_DIRECT_EXP_LOG)
  return __log_finite(x);
#else
  return std::log(x);
#endif
}

}  // namespace ksvcalc::itm
