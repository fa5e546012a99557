/*
 * Keeps one static RenderSeams; SetRenderSeams swaps in a new one and returns the previous one.
 */
#include "render/seams.h"

#include <utility>

namespace {
RenderSeams& Installed() {
  static RenderSeams seams;
  return seams;
}
}  // namespace

RenderSeams SetRenderSeams(RenderSeams seams) { return std::exchange(Installed(), std::move(seams)); }

const RenderSeams& CurrentRenderSeams() { return Installed(); }
