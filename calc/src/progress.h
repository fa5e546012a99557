// The registered progress callback. Long loops report through it; a result
// of 0 asks them to stop. Called only from the thread that called into the
// library.
#pragma once
#include <cstdint>

namespace ksvcalc {

// True to go on, false when the caller asked to stop. Without a registered
// callback the work always goes on.
bool ReportProgress(int32_t count);

}  // namespace ksvcalc
