// The filter of the offscreen platform's notes, through Qt's own message
// handling and the real standard error. The message handler and the
// platform belong to the process, so each case runs in a process of its
// own: it installs the filter as the program does around its application
// object, made on the platform the case names, writes one message through
// Qt and ends; what reached its standard error is then counted.
#include <QGuiApplication>
#include <QtGlobal>
#include <sys/resource.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "forms/platformnotes.h"

namespace {

// Qt writes its messages on standard error only where that is a console,
// or where it is asked to; a case's standard error is a file.
const bool kMessagesOnStandardError = [] {
  ::setenv("QT_FORCE_STDERR_LOGGING", "1", 1);
  return true;
}();

// How the filter is put in place.
enum class Installed {
  AsTheProgramDoes,  // before the application where offscreen is asked for, and once it exists
  OnceTheAppExists,  // only the second of those
  TwiceBefore,       // the first of those twice over
  Never,             // not at all: what Qt writes of itself
};

struct Case {
  const char* platform;
  Installed installed;
  QtMsgType type;
  const char* text;
  int times;  // how often the text reaches standard error
};

// A runtime folder no Qt of this run names itself.
constexpr const char* kRuntimeNote = "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-notes-case'";
constexpr const char* kSizeNote = "This plugin does not support propagateSizeHints()";
constexpr const char* kRaiseNote = "This plugin does not support raise()";
constexpr const char* kOtherWarning = "QFile::open: No file name specified";

const Case kCases[] = {
    // The offscreen platform, as the program runs without a display.
    {"offscreen", Installed::AsTheProgramDoes, QtWarningMsg, kSizeNote, 0},
    {"offscreen", Installed::AsTheProgramDoes, QtWarningMsg, kRaiseNote, 0},
    {"offscreen", Installed::AsTheProgramDoes, QtWarningMsg, kRuntimeNote, 0},
    {"offscreen", Installed::AsTheProgramDoes, QtWarningMsg, kOtherWarning, 1},
    {"offscreen", Installed::AsTheProgramDoes, QtCriticalMsg, kRaiseNote, 1},  // only warnings are notes
    {"offscreen", Installed::AsTheProgramDoes, QtInfoMsg, kSizeNote, 1},
    {"offscreen", Installed::AsTheProgramDoes, QtWarningMsg, "A window: This plugin does not support raise()", 1},
    {"offscreen", Installed::OnceTheAppExists, QtWarningMsg, kRaiseNote, 0},
    {"offscreen", Installed::OnceTheAppExists, QtWarningMsg, kOtherWarning, 1},
    // Installed twice, the filter hands a message on once, not to itself.
    {"offscreen", Installed::TwiceBefore, QtWarningMsg, kOtherWarning, 1},
    {"offscreen", Installed::TwiceBefore, QtCriticalMsg, kOtherWarning, 1},
    {"offscreen", Installed::TwiceBefore, QtWarningMsg, kRuntimeNote, 0},
    // Another platform: nothing is dropped.
    {"minimal", Installed::AsTheProgramDoes, QtWarningMsg, kSizeNote, 1},
    {"minimal", Installed::AsTheProgramDoes, QtWarningMsg, kRuntimeNote, 1},
    {"minimal", Installed::AsTheProgramDoes, QtWarningMsg, kOtherWarning, 1},
    // Without the filter the offscreen platform's notes come through: the
    // texts above are the ones Qt writes.
    {"offscreen", Installed::Never, QtWarningMsg, kRaiseNote, 1},
};

// The case's process: the filter and the application as the case says, one
// message, and an end without anything more written.
[[noreturn]] void WriteOneMessage(const Case& c) {
  // A handler that hands a message on to itself turns round for ever (the
  // call is a jump, the stack never runs out): the process gets ten seconds
  // of processor time, where it needs a fraction of one, and is then ended.
  const rlimit cpu{10, 10};
  ::setrlimit(RLIMIT_CPU, &cpu);
  ::setenv("QT_QPA_PLATFORM", c.platform, 1);
  const bool offscreenAsked = std::strcmp(c.platform, "offscreen") == 0;
  if (c.installed == Installed::AsTheProgramDoes && offscreenAsked) forms::DropPlatformNotes();
  if (c.installed == Installed::TwiceBefore) {
    forms::DropPlatformNotes();
    forms::DropPlatformNotes();
  }
  static int argc = 1;
  static char arg0[] = "platformnotes_test";
  static char* argv[] = {arg0, nullptr};
  QGuiApplication app(argc, argv);
  if (QGuiApplication::platformName() != QLatin1String(c.platform)) {
    std::fprintf(stderr, "platform %s not made\n", c.platform);
    std::_Exit(2);
  }
  if (c.installed == Installed::AsTheProgramDoes || c.installed == Installed::OnceTheAppExists)
    forms::DropOffscreenPlatformNotes();
  switch (c.type) {
    case QtWarningMsg: qWarning("%s", c.text); break;
    case QtCriticalMsg: qCritical("%s", c.text); break;
    default: qInfo("%s", c.text); break;
  }
  std::fflush(stderr);
  std::_Exit(0);
}

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

TEST(PlatformNotes, DroppedOnTheOffscreenPlatformOnlyAndEveryOtherMessageReachesStandardError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const Case& c : kCases) {
    const char* installed[] = {"as the program does", "once the application exists", "twice before", "never"};
    SCOPED_TRACE(std::string(c.platform) + ", installed " + installed[static_cast<int>(c.installed)] +
                 ", message type " + std::to_string(c.type) + ": " + c.text);
    const std::string text = c.text;
    EXPECT_EXIT(WriteOneMessage(c), ::testing::ExitedWithCode(0),
                ::testing::Truly([&](const std::string& err) { return Occurrences(err, text) == c.times; }));
  }
}

}  // namespace
