// Chart-tile reading is not part of this library yet: it answers 0 (failure)
// and leaves its output untouched.
#include "export.h"

extern "C" int32_t getadrg(const char*, KsvPixels32*, int16_t, int16_t, int16_t, float, float) {
  return 0;
}
