// The end of a program's one window when the window system, not the user,
// takes it away.
//
// A window's close box reaches the form as a close request (QueryUnload,
// Unload). A window can also be destroyed without one: on X11 any client may
// destroy another client's window, and Qt does not report that, so a
// program would live on without a window (holding its files and locks).
// WhenWindowDestroyed tells the program, which then ends.
#pragma once
#include <functional>

namespace forms {

class Form;

// Calls `gone` (from the event loop, once) when the window system destroys
// the form's native window while the form is still loaded. The form's own
// Unload never calls it. Holds as long as the form's window lives.
void WhenWindowDestroyed(Form& form, std::function<void()> gone);

}  // namespace forms
