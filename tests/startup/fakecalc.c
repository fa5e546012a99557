/* A calculation library that only answers the version probe. */
#include <stdint.h>

static int32_t (*g_progress)(int32_t);

int32_t callback(intptr_t value) {
  if (value == 0) return FAKE_VERSION;
  g_progress = (int32_t (*)(int32_t))value;
  return 1;
}
