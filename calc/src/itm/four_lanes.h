// The vector loops with four lanes (AVX2) beside their two-lane forms: built
// into the library for every x86-64 processor and taken at run time where the
// processor has them (HasFourLanes in itm.h).
#pragma once

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KSV_FOUR_LANES 1
#endif
