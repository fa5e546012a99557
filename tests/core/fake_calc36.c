/* A calculation library of an older interface: callback(0) answers 36 and no
   other function exists. fake_tick lets tests call the registered progress
   function as the library's long loops would. */
#include <stdint.h>

#include "ksvcalc32/ksvcalc32.h"

static KsvProgressFn registered;

int32_t callback(intptr_t value) {
  if (value == 0) return 36;
  registered = (KsvProgressFn)value;
  return 1;
}

int32_t fake_tick(int32_t count) { return registered ? registered(count) : -99; }
