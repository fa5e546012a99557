// The propagation call: the loss over the whole path and, when asked, the
// loss to every point of the profile. The points are independent runs of the
// same computation on the shortened profile; they are shared out over a few
// threads of the process's worker pool. The call never consults the progress
// callback.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <new>

#include "export.h"
#include "link_model.h"
#include "pool/pool.h"

namespace ksvcalc {
namespace {

constexpr int kPointsPerChunk = 32;
constexpr int kPointsPerThread = 256;  // below this many points one thread does all
constexpr unsigned kMaxThreads = 8;
constexpr int kKeptIntervals = 1 << 16;  // longer profiles' buffers are released after the call

// The number of threads the per-point losses may use: up to kMaxThreads and
// the pool's thread count, and at most the number in KSV_CALC_THREADS when
// that is set (1 computes every point on the calling thread, as the
// benchmarks do for one-thread figures).
unsigned ThreadLimit() {
  unsigned limit = std::min(kMaxThreads, static_cast<unsigned>(std::max(1, pool::ThreadCount())));
  if (const char* env = std::getenv("KSV_CALC_THREADS"); env != nullptr && *env != '\0') {
    char* end = nullptr;
    const long cap = std::strtol(env, &end, 10);
    if (end != env && *end == '\0' && cap >= 1) limit = std::min<unsigned long>(limit, cap);
  }
  return limit;
}

void WriteFailure(KsvLinkParams& link) {
  link.LossTotal = kFailLoss__db;
  link.ModelResult1 = 0.0;
  link.ModelResult2 = 0.0;
  link.ModelResult3 = 0.0;
  link.HorizonDistA = 0.0;
  link.HorizonDistB = 0.0;
  link.HorizonAngleA = 0.0;
  link.HorizonAngleB = 0.0;
  link.EarthCurvature = 0.0;
  link.LossFreeSpace = 0.0;
  link.LossObstruction = 0.0;
  link.Urban = 0.0;
  link.Forest = 0.0;
  link.WarningCode = kWarnModelFailed;
  link.LosFlag = 0;
  link.ScatterFlag = 0;
}

// A result the model could not compute (it stopped part-way) is written as 0,
// never as a NaN or an infinity.
double Out(double v) { return std::isfinite(v) ? v : 0.0; }

void WriteResult(const PathOutcome& o, KsvLinkParams& link) {
  const itm::ItmResult& r = o.itm;
  link.LossTotal = o.loss__db;
  link.ModelResult1 = r.mode;
  link.ModelResult2 = Out(r.delta_h__meter);
  link.ModelResult3 = Out(r.N_s__n);
  link.HorizonDistA = Out(r.dL1__meter);
  link.HorizonDistB = Out(r.dL2__meter);
  link.HorizonAngleA = Out(r.theta1);
  link.HorizonAngleB = Out(r.theta2);
  link.EarthCurvature = Out(r.gamma_e__per_meter);
  link.LossFreeSpace = Out(r.A_fs__db);
  link.LossObstruction = Out(o.obstruction__db);
  link.Urban = Out(o.urban__db);
  link.Forest = Out(o.forest__db);
  link.WarningCode = o.warnings;
  link.LosFlag = o.lineOfSight ? 1 : 0;
  link.ScatterFlag = r.mode == 3 ? 1 : 0;
}

// Fills loss[i] for i = 1 .. n - 1; false when a point could not be computed
// (out of memory), those points keeping the failure loss. One propagation call
// is short work (milliseconds for the longest profile) and is made outside any
// task as well (the link window's profile), so it never consults the progress
// callback: an idle task frame answers "stop", which must not cut a link short.
bool PerPointLosses(const LinkModel& model, double* loss) {
  const int last = model.intervals() - 1;
  if (last < 1) return true;

  std::mutex mutex;
  int next = 1;
  bool failed = false;
  // Takes the next chunk; false when there is none left or the work failed.
  const auto take = [&](int& start) {
    std::lock_guard<std::mutex> lock(mutex);
    if (failed || next > last) return false;
    start = next;
    next += kPointsPerChunk;
    return true;
  };
  const auto work = [&] {
    try {
      int start = 0;
      if (!take(start)) return;
      PointScratch scratch = model.NewScratch();
      do {
        const int end = std::min(last, start + kPointsPerChunk - 1);
        model.PointLosses(start, end, scratch, loss);
      } while (take(start));
    } catch (...) {  // out of memory: the remaining points keep 1000 dB
      std::lock_guard<std::mutex> lock(mutex);
      failed = true;
    }
  };

  // Each of the pool's threads that joins takes chunks until none is left,
  // with a scratch of its own; a call made from inside the pool's
  // work (a coverage engine's) computes every point on its own thread.
  unsigned threads = static_cast<unsigned>(last / kPointsPerThread) + 1;
  if (threads > 1) threads = std::min(threads, ThreadLimit());
  pool::ParallelFor(0, threads, [&](size_t) { work(); }, static_cast<int>(threads));
  return !failed;
}

int32_t RunLink(double* profile, double* profileLoss, double* clutterHeight, double* clutterCoef,
                uint8_t* profileCover, KsvLinkParams* link) {
  if (link == nullptr) return kLinkNoBlock;
  const bool perPoint = link->PointsWanted == 0 && profileLoss != nullptr;
  // Each calling thread keeps its model, so that a run of calls allocates
  // nothing and prepares the radio inputs once; a very long profile's buffers
  // are let go afterwards.
  thread_local LinkModel kept;
  struct Release {
    LinkModel& model;
    ~Release() {
      if (model.intervals() > kKeptIntervals) model = LinkModel();
    }
  } release{kept};
  LinkModel& model = kept;
  const int32_t code = model.Prepare(profile, clutterHeight, clutterCoef, profileCover, *link);
  if (code != kLinkOk) {
    const int n = model.intervals();
    WriteFailure(*link);
    if (perPoint && n >= 1)
      for (int i = 1; i <= n; ++i) profileLoss[3 + i] = kFailLoss__db;
    return code;
  }
  const int n = model.intervals();
  const PathOutcome whole = model.ComputeWhole();
  WriteResult(whole, *link);
  if (!perPoint) return kLinkOk;

  // Points not reached before a stop keep the failure loss.
  for (int i = 1; i <= n; ++i) profileLoss[3 + i] = kFailLoss__db;
  profileLoss[3 + n] = whole.loss__db;
  try {
    model.PrepareShortened();
  } catch (const std::bad_alloc&) {
    return kLinkOutOfMemory;
  }
  const bool finished = PerPointLosses(model, profileLoss + 3);
  return finished ? kLinkOk : kLinkOutOfMemory;
}

}  // namespace
}  // namespace ksvcalc

extern "C" int32_t LRnew(double* profile, double* profileLoss, double* clutterHeight,
                         double* clutterCoef, uint8_t* profileCover, KsvLinkParams* link) {
  try {
    return ksvcalc::RunLink(profile, profileLoss, clutterHeight, clutterCoef, profileCover, link);
  } catch (...) {  // out of memory: no exception may cross the C interface
    if (link != nullptr) ksvcalc::WriteFailure(*link);
    return ksvcalc::kLinkBadInput;
  }
}
