// A batch job in the running program as the person at the display sees it:
// the main window minimised, its caption the job file's path, then
// "Job n of <path>" for each job, then "Job completed - shutting down" for
// two seconds (on the test clock) before the program ends. The program runs
// in a process of its own, as the job ends it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "common/skipping_clock.h"
#include "core/startup.h"
#include "coverage/forms/jobfile.h"
#include "mainwin/forms/frmMain.h"
#include "mainwin/forms/program.h"
#include "platform/seams.h"
#include "program_env.h"

namespace fs = std::filesystem;

namespace {

// A polar job of 5 km at 100 m a cell over the test tiles.
std::string JobLine(const std::string& picture) {
  return picture + "\t107\t\t0\t0\t30\t1500\t1.5\t146\t38.5\t-114.5\t100\t5\tFF0000\t" + KSV_TEST_DATA +
         "/srtm3\t\t\t\t\t\t\t\t360\n";
}

// Starts the program on a job file of two jobs, with the program's own job
// steps, and writes to standard error each caption the main window shows with
// its window state and the test clock's seconds ("caption|state|seconds"),
// then how the run ended; ends the process.
void RunJobInTheProgram() {
  const fs::path dir = mainwintest::PrepareProgramRun("batchsteps");
  fs::create_directories(dir / "jobs");
  const std::string job = (dir / "jobs" / "run.txt").string();
  std::ofstream(job, std::ios::binary) << JobLine("one.png") << JobLine("two.png");
  std::cerr << "job: " << job << '\n';
  mainwintest::InstallDefaultAnswers();
  StartupSeams h = ProgramSeamsFor(job);
  h.wait = [](double) {};
  SkippingClock clock;
  auto said = [&clock] {
    if (gMainForm)
      std::cerr << "step: " << gMainForm->Caption() << "|" << gMainForm->WindowState() << "|" << clock.skipped()
                << '\n';
  };
  // The program's own steps, each followed by what the window shows.
  JobFileSeams jobs = CurrentJobFileSeams();
  jobs.prepareMainWindow = [said, prepare = jobs.prepareMainWindow](const std::string& path) {
    prepare(path);
    said();
  };
  jobs.setMainCaption = [said, set = jobs.setMainCaption](const std::string& caption) {
    set(caption);
    said();
  };
  jobs.endProgram = [said](int code) {
    said();
    std::cerr << "end: " << code << '\n';
  };
  ksv::SeamGuard<JobFileSeams> jobGuard(SetJobFileSeams, jobs);
  ksv::SeamGuard<StartupSeams> startup(SetStartupSeams, h);
  Main(job);
  std::cerr.flush();
  std::error_code ec;
  fs::remove_all(dir, ec);
  std::_Exit(0);
}

TEST(BatchSteps, TheMainWindowShowsTheJobsMinimisedAndPausesBeforeTheEnd) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunJobInTheProgram(), ::testing::ExitedWithCode(0), ::testing::Truly([](const std::string& err) {
                // The job file's path as the child process named it.
                const size_t at = err.find("job: ");
                if (at == std::string::npos) return false;
                const std::string path = err.substr(at + 5, err.find('\n', at) - at - 5);
                std::istringstream in(err);
                std::string steps;
                for (std::string line; std::getline(in, line);)
                  if (line.rfind("step: ", 0) == 0 || line.rfind("end: ", 0) == 0) steps += line + "\n";
                const std::string expected = "step: " + path + "|1|0\n" +             // minimised, the path
                                             "step: Job 1 of " + path + "|1|0\n" +    // each job
                                             "step: Job 2 of " + path + "|1|0\n" +
                                             "step: Job completed - shutting down|1|0\n" +
                                             "step: Job completed - shutting down|1|2\n" +  // two seconds on
                                             "end: 0\n";
                if (steps != expected) std::cout << "steps:\n" << steps << "expected:\n" << expected;
                return steps == expected;
              }));
}

}  // namespace
