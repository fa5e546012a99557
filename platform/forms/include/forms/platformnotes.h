// Qt's offscreen platform (the one a run without a display uses) notes on
// standard error every window request it does not carry out ("This plugin
// does not support propagateSizeHints()", "... raise()"), and where no
// session names a runtime folder Qt notes the one it takes instead: chatter
// about a screen nobody sees, between the lines the program itself writes
// there.
#pragma once

namespace forms {

// Installs the handler that drops those notes whatever the platform: for a
// program that has chosen the offscreen platform before its application
// object exists (the runtime folder's note comes while it is made).
void DropPlatformNotes();

// Installs a Qt message handler that drops those notes while the
// application runs on the offscreen platform and hands every other message
// (warnings and errors included) to the handler it replaces. Call it once
// the application object exists; on any other platform it installs nothing.
void DropOffscreenPlatformNotes();

}  // namespace forms
