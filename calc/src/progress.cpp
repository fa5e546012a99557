// Version probe and progress-callback registration.
#include "progress.h"

#include <atomic>

#include "export.h"

namespace ksvcalc {
namespace {
// Holds nullptr until callback stores a function; being atomic, a load sees either the old or the
// new pointer.
std::atomic<KsvProgressFn> gProgress{nullptr};
}  // namespace

bool ReportProgress(int32_t count) {
  const KsvProgressFn fn = gProgress.load();
  if (fn == nullptr) return true;
  return fn(count) != 0;
}

}  // namespace ksvcalc

extern "C" int32_t callback(intptr_t value) {
  // A zero value only reports the version and leaves any registered callback in place.
  if (value == 0) return KSVCALC_VERSION;
  ksvcalc::gProgress.store(reinterpret_cast<KsvProgressFn>(value));
  return 1;
}
