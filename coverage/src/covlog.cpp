/*
 * Keeps the installed coverage seams in one function-local static that SetCoverageSeams replaces
 * whole, and uses its `now` hook, when one is set, as the clock. AppendCoverageLog adds the title,
 * date and time, then the message, to covlog.txt in the program folder; it returns an empty string
 * on success and error text otherwise. PlayCompleteSound starts aplay on complete.wav only when
 * the option bit is set and the file exists.
 */
#include "coverage/covlog.h"

#include <cerrno>
#include <cstdio>
#include <utility>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/text.h"
#include "platform/appdirs.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace {

CoverageSeams& Installed() {
  static CoverageSeams seams;
  return seams;
}

std::string TwoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

}  // namespace

CoverageSeams SetCoverageSeams(CoverageSeams seams) {
  // Returns the previous seams so that a caller can put them back.
  return std::exchange(Installed(), std::move(seams));
}

const CoverageSeams& CurrentCoverageSeams() { return Installed(); }

std::tm CoverageNow() {
  if (Installed().now) return Installed().now();
  std::tm local{};
  const std::time_t t = std::time(nullptr);
  localtime_r(&t, &local);
  return local;
}

std::string LogDateText(const std::tm& t) {
  char buf[32];
  // The month comes before the day; tm_mon is 0-based and tm_year counts from 1900, hence the +1
  // and +1900.
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
  return buf;
}

std::string LogTimeText(const std::tm& t) {
  return TwoDigits(t.tm_hour) + ":" + TwoDigits(t.tm_min) + ":" + TwoDigits(t.tm_sec);
}

std::string CoverageLogFile() { return appdirs::ProgramFolder() + "/covlog.txt"; }

std::string AppendCoverageLog(const std::string& message) {
  const std::tm now = CoverageNow();
  const std::string entry = gTitle + " " + LogDateText(now) + " " + LogTimeText(now) + "\r\n" +
                            message + "\r\n";
  const std::string path = CoverageLogFile();
  // Only an ordinary file that the user may write takes an entry (a named
  // pipe is never waited on, a read-only log is left as it is).
  std::FILE* f = paths::OpenForAppending(paths::ResolvePath(path));
  if (!f) return AppendRefusalText(path, paths::LastWriteError());
  const bool written = std::fwrite(entry.data(), 1, entry.size(), f) == entry.size();
  // errno is saved straight after fwrite so that fclose cannot overwrite it. When the write
  // succeeded but the close failed, the close's errno is reported instead.
  const int error = errno;
  if (std::fclose(f) != 0 || !written)
    return WithWriteReason(Translate("Kan niet schrijven naar ") + path, written ? errno : error);
  return std::string();
}

std::string CompleteSoundFile() { return appdirs::ProgramFolder() + "/complete.wav"; }

bool PlayCompleteSound() {
  if ((gCombSav & kCombSavCompleteSound) == 0) return false;
  const std::string file = CompleteSoundFile();
  if (!FileExists(file)) return false;
  return proc::Start("aplay", {"-q", paths::ResolvePath(file)});
}
