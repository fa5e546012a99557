/*
 * Holds one process-wide set of memory seams; SetMemorySeams swaps it and returns the old set, and
 * MayAllocate asks its hook.
 */
#include "platform/memory.h"

#include <utility>

namespace ksv {

namespace {
MemorySeams& Installed() {
  static MemorySeams seams;
  return seams;
}
}  // namespace

MemorySeams SetMemorySeams(MemorySeams seams) { return std::exchange(Installed(), std::move(seams)); }
const MemorySeams& CurrentMemorySeams() { return Installed(); }

bool MayAllocate(std::size_t bytes) {
  const MemorySeams& s = Installed();
  // With no mayAllocate hook installed, every request is allowed.
  return !s.mayAllocate || s.mayAllocate(bytes);
}

}  // namespace ksv
