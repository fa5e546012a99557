// The common logarithm the model takes many times per path, as the natural
// logarithm times 1 / ln 10: one library call instead of the library's log10,
// which splits off the exponent and then takes the natural logarithm anyway.
// It differs from std::log10 by rounding only (a few units in the last place).
#pragma once
#include "itm/exp_log.h"

namespace ksvcalc::itm {

inline constexpr double kInvLn10 = 0.43429448190325182765;  // 1 / ln 10

inline double Log10(double x) { return Log(x) * kInvLn10; }

}  // namespace ksvcalc::itm
