#include "export.h"
extern "C" int32_t fastdraw(KsvMapRecord*, const KsvGrid16*, const char*, int32_t, int32_t, int16_t,
                            int16_t, const int16_t*, const int16_t*, const int16_t*, const int16_t*,
                            int16_t, float) {
  return 0;
}
