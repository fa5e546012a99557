// Chart-tile reading and the stereo renderer are not part of this library
// yet: they answer 0 (failure) and leave their outputs untouched.
#include "export.h"

extern "C" int32_t getadrg(const char*, KsvPixels32*, int16_t, int16_t, int16_t, float, float) {
  return 0;
}

extern "C" int32_t top3d(const KsvGrid16*, const KsvPixels32*, KsvPixels32*, float, float) {
  return 0;
}
