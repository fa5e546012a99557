// Large blocks of memory that a machine may not have: the grids of a map and
// the pixels of a picture (12000 x 9000 elevations alone take 216 MB). Code
// that takes such a block asks MayAllocate first and then allocates for real;
// a refusal of either is "not enough memory", which the user is told while
// the data in memory stay as they were.
#pragma once
#include <cstddef>
#include <functional>

namespace ksv {

// What the memory check calls outside itself.
struct MemorySeams {
  // Whether a block of that many bytes may be taken now. Empty: every block
  // the allocator gives. Tests install a limit to play a machine short of
  // memory.
  std::function<bool(std::size_t bytes)> mayAllocate;
};
// Installs a set and returns the one it replaces.
MemorySeams SetMemorySeams(MemorySeams seams);
// The installed set.
const MemorySeams& CurrentMemorySeams();

// Whether a block of that many bytes may be taken (the installed check, or
// always).
bool MayAllocate(std::size_t bytes);

}  // namespace ksv
