/*
 * Keeps one process-wide set of merge operations; SetMergeOperations swaps in a new set and
 * returns the old one.
 */
#include "imagery/mergeops.h"

#include <utility>

namespace imagery {
namespace {
MergeOperations& Installed() {
  static MergeOperations ops;
  return ops;
}
}  // namespace

MergeOperations SetMergeOperations(MergeOperations ops) { return std::exchange(Installed(), std::move(ops)); }

const MergeOperations& CurrentMergeOperations() { return Installed(); }

}  // namespace imagery
