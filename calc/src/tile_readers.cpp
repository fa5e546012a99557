/*
 * Two exported entry points that ignore their arguments and return 0.
 */
#include "export.h"
extern "C" int32_t gettopo30(KsvGrid16*, const char*, double, double, double, double, uint8_t) { return 0; }
extern "C" int32_t getdted(KsvGrid16*, const char*, int32_t, int32_t, int32_t, float, float) { return 0; }
