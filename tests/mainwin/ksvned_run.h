// The ksvned program started as tools/ksv.sh starts it, for the tests that
// run job files end to end: no display and no platform chosen, a private
// settings area, home, runtime and temporary folder under a root folder.
#pragma once
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>

namespace ksvnedtest {

struct ProgramRun {
  int code = -1;    // the exit code; -1 when it crashed or timed out
  std::string err;  // what it wrote to standard error
};

// Runs ksvned with the arguments in `workDir`; its settings, home and
// temporary files go under `root`. With `sessionRuntime` it has a session's
// own runtime folder, as a desktop login gives one; without, none is named
// (a console or a service), and Qt takes one in the temporary folder.
inline ProgramRun RunKsvned(const std::filesystem::path& root, const std::filesystem::path& workDir,
                            const QStringList& args, bool sessionRuntime = true) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"}) env.remove(name);
  std::filesystem::create_directories(root / "tmp");
  if (sessionRuntime) {
    std::filesystem::create_directories(root / "runtime");
    std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all);
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString((root / "runtime").string()));
  }
  env.insert("KSV_HOME", QString::fromStdString((root / "home").string()));
  env.insert("KSV_REGISTRY", QString::fromStdString((root / "registry.ini").string()));
  env.insert("KSV_CALC_LIB", KSV_BIN_DIR "/libksvcalc32.so");
  env.insert("TMPDIR", QString::fromStdString((root / "tmp").string()));
  QProcess p;
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(QString::fromStdString(workDir.string()));
  p.start(KSV_BIN_DIR "/ksvned", args);
  ProgramRun r;
  if (!p.waitForFinished(600000)) {
    p.kill();
    p.waitForFinished();
    r.err = "timed out";
    return r;
  }
  r.err = p.readAllStandardError().toStdString();
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return r;
}

}  // namespace ksvnedtest
