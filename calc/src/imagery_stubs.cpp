// The two 3-D renderers are not part of this library
// yet: they answer 0 (failure) and leave their outputs untouched.
#include "export.h"

extern "C" int32_t top3d(const KsvGrid16*, const KsvPixels32*, KsvPixels32*, float, float) {
  return 0;
}

extern "C" int32_t drawpic3D(const KsvGrid16*, const KsvPixels32*, KsvPixels32*, float, float,
                             float, float, float, float, float, float, float, int32_t, int32_t,
                             int32_t) {
  return 0;
}
