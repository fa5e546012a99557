// The keys of the long-task frame in a window: Space inverts the pause mode
// and, in the picture windows, S inverts the slow mode; the new state goes to
// the status line at once, and while paused the key handler waits (letting
// events run) until Space comes again or the task ends. The caller tests its
// own condition on gBusy first (the splash: above 0; picture windows: not 0).
#pragma once

// Returns true when the key was one of the task keys.
bool TaskKeyDown(int keyCode, bool withSlowKey);
