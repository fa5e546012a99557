// The worker pool: workers wait for jobs on one condition; a job is an index
// range that its caller and any idle workers drain through one atomic
// counter. The pool is never destroyed: its workers sleep until the process
// ends, so no exit handler has to wait for them.
#include "pool/pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace pool {
namespace {

std::atomic<int> gLimit{0};
std::atomic<uint64_t> gStarted{0};
// Non-zero while this thread runs a body (always on a worker).
thread_local int tInBody = 0;

int MachineThreads() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

struct Job {
  size_t end = 0;
  std::atomic<size_t> next{0};
  void (*body)(void*, size_t) = nullptr;
  void* ctx = nullptr;
  int helpersWanted = 0;   // workers that may still join; under the pool's lock
  int helpersRunning = 0;  // workers inside Drain; under the pool's lock
  std::atomic<bool> failed{false};
  std::exception_ptr error;  // the first exception of a body; under the pool's lock
};

class Pool {
 public:
  static Pool& Get() {
    static Pool* const pool = new Pool;  // never destroyed, see above
    return *pool;
  }

  // The workers present (started at the first call).
  int Workers() {
    std::call_once(started_, [this] { Start(); });
    return workers_;
  }

  void Run(Job& job, int helpers) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job.helpersWanted = helpers;
      jobs_.push_back(&job);
    }
    work_.notify_all();
    ++tInBody;
    Drain(job);
    --tInBody;
    std::unique_lock<std::mutex> lock(mutex_);
    jobs_.erase(std::find(jobs_.begin(), jobs_.end(), &job));
    done_.wait(lock, [&] { return job.helpersRunning == 0; });
  }

  void Drain(Job& job) {
    while (!job.failed.load(std::memory_order_relaxed)) {
      const size_t i = job.next.fetch_add(1, std::memory_order_relaxed);
      if (i >= job.end) return;
      try {
        job.body(job.ctx, i);
      } catch (...) {  // handed to the caller, which rethrows it
        std::lock_guard<std::mutex> lock(mutex_);
        if (!job.error) job.error = std::current_exception();
        job.failed.store(true, std::memory_order_relaxed);
      }
    }
  }

 private:
  void Start() {
    const int wanted = MachineThreads() - 1;
    for (int t = 0; t < wanted; ++t) {
      try {
        std::thread(&Pool::WorkerLoop, this).detach();
      } catch (const std::system_error&) {
        break;  // no more threads to be had: the ones started share the work
      }
      ++workers_;
      gStarted.fetch_add(1, std::memory_order_relaxed);
    }
  }

  // A job that still has indices to hand out and room for a worker.
  Job* Open() {
    for (Job* j : jobs_)
      if (j->helpersWanted > 0 && !j->failed.load(std::memory_order_relaxed) &&
          j->next.load(std::memory_order_relaxed) < j->end)
        return j;
    return nullptr;
  }

  void WorkerLoop() {
    tInBody = 1;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      Job* job = nullptr;
      work_.wait(lock, [&] { return (job = Open()) != nullptr; });
      --job->helpersWanted;
      ++job->helpersRunning;
      lock.unlock();
      Drain(*job);
      lock.lock();
      if (--job->helpersRunning == 0) done_.notify_all();
    }
  }

  std::once_flag started_;
  int workers_ = 0;
  std::mutex mutex_;
  std::condition_variable work_;  // a job was posted
  std::condition_variable done_;  // a job's last worker left it
  std::vector<Job*> jobs_;
};

}  // namespace

void RunRange(size_t begin, size_t end, void (*body)(void*, size_t), void* ctx, int maxThreads) {
  if (begin >= end) return;
  int threads = ThreadCount();
  if (maxThreads > 0) threads = std::min(threads, maxThreads);
  const size_t count = end - begin;
  if (tInBody > 0 || threads <= 1 || count == 1) {
    // Inline, in order; a call from inside this body is inline as well.
    ++tInBody;
    struct Leave {
      ~Leave() { --tInBody; }
    } leave;
    for (size_t i = begin; i < end; ++i) body(ctx, i);
    return;
  }
  Pool& pool = Pool::Get();
  const int helpers = static_cast<int>(
      std::min<size_t>(static_cast<size_t>(std::min(threads - 1, pool.Workers())), count - 1));
  // The job hands out offsets from begin: a body sees begin + offset.
  struct Shifted {
    size_t begin;
    void (*body)(void*, size_t);
    void* ctx;
  } shifted{begin, body, ctx};
  Job job;
  job.end = count;
  job.body = [](void* c, size_t i) {
    const Shifted& s = *static_cast<const Shifted*>(c);
    s.body(s.ctx, s.begin + i);
  };
  job.ctx = &shifted;
  if (helpers <= 0) {
    ++tInBody;
    pool.Drain(job);
    --tInBody;
  } else {
    pool.Run(job, helpers);
  }
  if (job.error) std::rethrow_exception(job.error);
}

int ThreadCount() {
  const int limit = gLimit.load(std::memory_order_relaxed);
  const int machine = MachineThreads();
  return limit > 0 ? std::min(limit, machine) : machine;
}

int SetThreadLimit(int threads) { return gLimit.exchange(std::max(0, threads)); }

uint64_t ThreadsStarted() { return gStarted.load(std::memory_order_relaxed); }

bool InParallelBody() { return tInBody > 0; }

}  // namespace pool
