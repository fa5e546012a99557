// Where the network drawing reaches the radio link code built beside it. The
// program installs the members at start-up (copy CurrentRenderSeams, fill in,
// SetRenderSeams); tests install their own with a ksv::SeamGuard.
#pragma once
#include <cstdint>
#include <functional>

struct RenderSeams {
  // The terrain profile between units a and b from the map grid into the
  // profile buffers (gProfile, gProfileCover); returns the number of
  // intervals, 0 or less when there is none (no map, a unit off the map, the
  // units closer than 1.5 map cells). Default: no profile, so no pair is
  // evaluated unless the great-circle profile from the tiles is in use.
  std::function<int16_t(int16_t a, int16_t b)> gridProfile;
  // The link margin in dB of units a and b in the net over the profile in
  // the buffers: the weaker direction's system gain minus the predicted path
  // loss. A failing propagation call reports itself and counts as a loss of
  // 1000 dB. Default: none; the link-status matrix then cannot be computed
  // for a pair that needs it and reports so.
  std::function<double(int16_t net, int16_t a, int16_t b)> linkMargin;
  // A computation of the matrix begins: the propagation failures of one run
  // are reported once. Default: nothing.
  std::function<void()> linkMatrixStarts;
};

// Installs a set and returns the one it replaces.
RenderSeams SetRenderSeams(RenderSeams seams);
// The installed set.
const RenderSeams& CurrentRenderSeams();
