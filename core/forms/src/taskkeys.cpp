/*
 * Handles the keys that steer a running task. Space toggles pause mode; when withSlowKey is set, S
 * (vbKeyA plus the letter offset, since letter key codes are consecutive) toggles slow mode. After
 * either toggle a busy checkpoint runs and the function returns true. Any other key changes
 * nothing and returns false.
 */
#include "core/forms/taskkeys.h"

#include "core/task.h"
#include "forms/constants.h"

bool TaskKeyDown(int keyCode, bool withSlowKey) {
  if (keyCode == forms::vbKeySpace) {
    gPauseMode = !gPauseMode;
  } else if (withSlowKey && keyCode == forms::vbKeyA + ('S' - 'A')) {
    gSlowMode = !gSlowMode;
  } else {
    return false;
  }
  BusyCheckpoint(true);
  return true;
}
