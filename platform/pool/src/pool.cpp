// The worker pool: workers wait for jobs on one condition; a job is an index
// range that its caller and any idle workers drain through one atomic
// counter. A job run ahead of its caller also marks each index done, and its
// caller waits for the one it needs on a counter the bodies bump; with a
// window, workers wait for the caller before they take an index beyond it.
// The pool is never destroyed: its workers sleep until the process ends, so
// no exit handler has to wait for them.
#include "pool/pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <limits>
#include <memory>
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

// Asked once: the C library reads it from the system's files at every call,
// and every parallel call asks.
int MachineThreads() {
  static const int threads = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  return threads;
}

struct Job {
  size_t end = 0;
  std::atomic<size_t> next{0};
  void (*body)(void*, size_t) = nullptr;
  void* ctx = nullptr;
  int helpersWanted = 0;   // workers that may still join; under the pool's lock
  int helpersRunning = 0;  // workers inside Drain; under the pool's lock
  std::atomic<bool> failed{false};  // a body threw, or the caller stopped the job
  std::exception_ptr error;  // the first exception of a body; under the pool's lock
  // Jobs run ahead of their caller: one flag per index, set once its body
  // has returned, and a counter bumped after each, which the caller waits on.
  std::atomic<uint8_t>* done = nullptr;
  std::atomic<uint32_t>* finished = nullptr;
  // With a window: the indices below this one may be handed out; workers
  // wait for it to grow.
  std::atomic<size_t>* released = nullptr;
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
    Post(job, helpers);
    ++tInBody;
    Drain(job, false);
    --tInBody;
    Withdraw(job);
  }

  // Offers the job to `helpers` workers, waking no more than that.
  void Post(Job& job, int helpers) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job.helpersWanted = helpers;
      jobs_.push_back(&job);
    }
    if (helpers >= workers_) {
      work_.notify_all();
    } else {
      for (int i = 0; i < helpers; ++i) work_.notify_one();
    }
  }

  // Takes the job back from the workers once the last one has left it.
  void Withdraw(Job& job) {
    std::unique_lock<std::mutex> lock(mutex_);
    jobs_.erase(std::find(jobs_.begin(), jobs_.end(), &job));
    done_.wait(lock, [&] { return job.helpersRunning == 0; });
  }

  void Drain(Job& job, bool mayWait) {
    while (RunNext(job, mayWait)) {
    }
  }

  // Runs the next index of the job; false when none is left to hand out
  // (or, unless mayWait, none beyond the window).
  bool RunNext(Job& job, bool mayWait) {
    size_t i = job.next.load(std::memory_order_relaxed);
    for (;;) {
      if (job.failed.load(std::memory_order_relaxed) || i >= job.end) return false;
      if (job.released) {
        const size_t open = job.released->load(std::memory_order_acquire);
        if (i >= open) {
          if (!mayWait) return false;
          job.released->wait(open, std::memory_order_acquire);
          i = job.next.load(std::memory_order_relaxed);
          continue;
        }
      }
      if (job.next.compare_exchange_weak(i, i + 1, std::memory_order_relaxed)) break;
    }
    try {
      job.body(job.ctx, i);
    } catch (...) {  // handed to the caller, which rethrows it
      std::lock_guard<std::mutex> lock(mutex_);
      if (!job.error) job.error = std::current_exception();
      job.failed.store(true, std::memory_order_relaxed);
    }
    if (job.done) {
      job.done[i].store(1, std::memory_order_release);
      job.finished->fetch_add(1, std::memory_order_release);
      job.finished->notify_all();
    }
    return true;
  }

  std::exception_ptr ErrorOf(Job& job) {
    std::lock_guard<std::mutex> lock(mutex_);
    return job.error;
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
      Drain(*job, true);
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

// The threads a call of count indices may use: the caller alone from inside
// a body, for a single index or under a limit of one.
int CallThreads(size_t count, int maxThreads) {
  if (tInBody > 0 || count <= 1) return 1;
  const int threads = ThreadCount();
  return maxThreads > 0 ? std::min(threads, maxThreads) : threads;
}

// A body's index counted from begin: jobs hand out offsets from 0.
struct Shifted {
  size_t begin;
  void (*body)(void*, size_t);
  void* ctx;
  static void Call(void* c, size_t i) {
    const Shifted& s = *static_cast<const Shifted*>(c);
    s.body(s.ctx, s.begin + i);
  }
};

// Counts a body run on the caller's thread, so that calls inside it run inline.
struct InBody {
  InBody() { ++tInBody; }
  ~InBody() { --tInBody; }
  InBody(const InBody&) = delete;
  InBody& operator=(const InBody&) = delete;
};

}  // namespace

struct AheadJob {
  Shifted shifted;
  Job job;
  size_t window = 0;  // 0: no window
  std::unique_ptr<std::atomic<uint8_t>[]> done;
  std::atomic<uint32_t> finished{0};
  std::atomic<size_t> released{0};
  bool posted = false;  // offered to workers
};

AheadJob* StartAhead(size_t begin, size_t end, void (*body)(void*, size_t), void* ctx, int maxThreads,
                     size_t window) {
  auto a = std::make_unique<AheadJob>();
  a->shifted = {begin, body, ctx};
  const size_t count = end > begin ? end - begin : 0;
  a->job.end = count;
  a->job.body = &Shifted::Call;
  a->job.ctx = &a->shifted;
  if (count == 0) return a.release();
  a->done = std::make_unique<std::atomic<uint8_t>[]>(count);
  a->job.done = a->done.get();
  a->job.finished = &a->finished;
  if (window > 0 && window < count) {
    a->window = window;
    a->released.store(window, std::memory_order_relaxed);
    a->job.released = &a->released;
  }
  if (const int threads = CallThreads(count, maxThreads); threads > 1) {
    Pool& pool = Pool::Get();
    const int helpers = std::min(threads - 1, pool.Workers());
    if (helpers > 0) {
      pool.Post(a->job, helpers);
      a->posted = true;
    }
  }
  return a.release();
}

void AwaitAhead(AheadJob* a, size_t i) {
  Job& job = a->job;
  if (i < a->shifted.begin || i - a->shifted.begin >= job.end) return;
  const size_t k = i - a->shifted.begin;
  Pool& pool = Pool::Get();
  if (job.released) {
    // Only this thread moves the window, by a quarter of it at least (or to
    // the end): workers that wait for it wake for a share of work each, not
    // for every index.
    const size_t open = std::min(job.end, k + 1 + a->window);
    const size_t now = a->released.load(std::memory_order_relaxed);
    if (open >= now + std::max<size_t>(1, a->window / 4) || (open == job.end && open > now)) {
      a->released.store(open, std::memory_order_release);
      a->released.notify_all();
    }
  }
  for (;;) {
    if (job.failed.load(std::memory_order_acquire)) {
      if (std::exception_ptr e = pool.ErrorOf(job)) std::rethrow_exception(e);
    }
    if (job.done[k].load(std::memory_order_acquire) != 0) return;
    const uint32_t seen = a->finished.load(std::memory_order_acquire);
    bool ran = false;
    {
      InBody in;
      ran = pool.RunNext(job, false);
    }
    if (ran) continue;
    // Index k is running on a worker.
    if (job.done[k].load(std::memory_order_acquire) != 0) continue;
    a->finished.wait(seen, std::memory_order_acquire);
  }
}

void StopAhead(AheadJob* a) noexcept {
  a->job.failed.store(true, std::memory_order_relaxed);
  if (a->job.released) {
    // Wakes the workers waiting for the window: they find the job stopped.
    a->released.store(std::numeric_limits<size_t>::max(), std::memory_order_release);
    a->released.notify_all();
  }
  if (a->posted) Pool::Get().Withdraw(a->job);
  delete a;
}

void RunRange(size_t begin, size_t end, void (*body)(void*, size_t), void* ctx, int maxThreads) {
  if (begin >= end) return;
  const size_t count = end - begin;
  const int threads = CallThreads(count, maxThreads);
  if (threads <= 1) {
    // Inline, in order; a call from inside this body is inline as well.
    InBody in;
    for (size_t i = begin; i < end; ++i) body(ctx, i);
    return;
  }
  Pool& pool = Pool::Get();
  const int helpers = static_cast<int>(
      std::min<size_t>(static_cast<size_t>(std::min(threads - 1, pool.Workers())), count - 1));
  Shifted shifted{begin, body, ctx};
  Job job;
  job.end = count;
  job.body = &Shifted::Call;
  job.ctx = &shifted;
  if (helpers <= 0) {
    InBody in;
    pool.Drain(job, false);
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
