// The one application object of a fuzz target that draws text: fonts need a
// QGuiApplication, made once, on the offscreen platform.
#pragma once

#include <QGuiApplication>

#include <cstdlib>

namespace fuzz {

inline void OffscreenGuiApplication() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char arg0[] = "fuzz";
  static char* argv[] = {arg0, nullptr};
  static QGuiApplication app(argc, argv);
}

}  // namespace fuzz
