// The exponential and natural logarithm, which the model takes some thirty
// times per path (and per point of the per-point losses): the C library's
// values. Where the build found them (KSVCALC_FINITE_EXP_LOG, see
// calc/CMakeLists.txt), they are taken from the GNU C library's functions
// without the wrapper around them that looks at the result to set errno
// (which the model never reads): the library keeps them for older programs
// as __exp_finite and __log_finite, the very functions exp and log call after
// their check, so the values are the same doubles (the tests compare them).
// Everywhere else they are std::exp and std::log.
#pragma once
#include <cmath>

#if defined(KSVCALC_FINITE_EXP_LOG)
// Without errno they depend on the argument alone: the compiler may take a
// repeated call's value from the first.
extern "C" double __exp_finite(double) __attribute__((const, nothrow));
extern "C" double __log_finite(double) __attribute__((const, nothrow));
__asm__(".symver __exp_finite,__exp_finite@GLIBC_2.15");
__asm__(".symver __log_finite,__log_finite@GLIBC_2.15");
#endif

namespace ksvcalc::itm {

#if defined(KSVCALC_FINITE_EXP_LOG)
inline constexpr bool kFiniteExpLog = true;
inline double Exp(double x) { return __exp_finite(x); }
inline double Log(double x) { return __log_finite(x); }
#else
inline constexpr bool kFiniteExpLog = false;
inline double Exp(double x) { return std::exp(x); }
inline double Log(double x) { return std::log(x); }
#endif

}  // namespace ksvcalc::itm
