// The worker pool of the process: one set of threads, started at the first
// parallel call and kept until the process ends, shared by the programs and
// the calculation library (a shared library of its own, so that both see the
// same pool).
//
//   pool::ParallelFor(0, rows.size(), [&](size_t i) { out[i] = Row(i); }, threads);
//
// - The calling thread takes part; the call returns when every index ran.
// - Each index runs exactly once, on some thread, in no fixed order: bodies
//   write only their own results, so the results do not depend on the threads.
// - An exception thrown by a body stops the handing out of further indices
//   and reaches the caller once the running bodies are done (the first one
//   thrown when several are).
// - A call made from inside a body (on a pool worker or on the caller's
//   thread) runs every index on that thread, one after the other: no nested
//   threads, no waiting on workers that are busy with the outer call.
// - Calls from several threads at once each get their share of the workers.
//
// pool::Ahead runs the bodies on the workers ahead of a caller that takes the
// results one by one, in order (see below).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#define KSV_POOL_API __attribute__((visibility("default")))

namespace pool {

// Runs body(ctx, i) for i in [begin, end); see ParallelFor.
KSV_POOL_API void RunRange(size_t begin, size_t end, void (*body)(void*, size_t), void* ctx,
                           int maxThreads);

// Calls body(i) for every i in [begin, end) on at most maxThreads threads
// (the caller's included; 0: as many as ThreadCount()).
template <class Body>
void ParallelFor(size_t begin, size_t end, Body&& body, int maxThreads = 0) {
  using B = std::remove_reference_t<Body>;
  RunRange(
      begin, end, [](void* ctx, size_t i) { (*static_cast<B*>(ctx))(i); },
      const_cast<void*>(static_cast<const void*>(&body)), maxThreads);
}

struct AheadJob;
// The halves of pool::Ahead: StartAhead offers the indices to the workers,
// AwaitAhead returns once index i has run (or rethrows), StopAhead hands out
// no further index, waits for the running bodies and frees the job.
KSV_POOL_API AheadJob* StartAhead(size_t begin, size_t end, void (*body)(void*, size_t), void* ctx,
                                  int maxThreads, size_t window);
KSV_POOL_API void AwaitAhead(AheadJob* job, size_t i);
KSV_POOL_API void StopAhead(AheadJob* job) noexcept;

// Calls body(i) for every i in [begin, end) on the pool's workers, ahead of
// the caller, which waits for each result when it needs it and works on it
// while the workers compute the next ones:
//
//   std::vector<Row> rows(n);   // declared before `ahead`: outlives it
//   pool::Ahead ahead(0, n, [&](size_t i) { rows[i] = Row(i); }, threads, 64);
//   for (size_t i = 0; i < n; ++i) {
//     ahead.Await(i);           // rows[i] is there
//     Draw(rows[i]);            // meanwhile the workers go on
//   }
//
// - The indices are handed out in rising order; each runs exactly once.
// - Await(i) returns once body(i) has returned. While it waits, the caller
//   runs bodies of indices not yet handed out itself (as inside ParallelFor).
// - window > 0 keeps the workers at most that many indices ahead: body(i)
//   starts only once the caller has awaited i - window (the first `window`
//   indices at once), so that no more than `window` results wait for it.
//   Workers held back by the window wait on it rather than take other work;
//   it moves on by a quarter of its width at a time.
// - With one thread (maxThreads 1, the limit, or from inside a body) no
//   worker takes part: Await(i) runs the bodies up to i on the caller, in
//   order, so the caller sees what a plain loop would do.
// - Leaving the scope hands out no further index and waits for the bodies
//   that are running; what they write must outlive the object.
// - Once a body has thrown, no index is handed out and every Await rethrows
//   the first exception.
// - The caller's own work between the Awaits is outside any body: a
//   ParallelFor there uses the workers left free.
template <class Body>
class Ahead {
 public:
  Ahead(size_t begin, size_t end, Body body, int maxThreads = 0, size_t window = 0)
      : body_(std::move(body)),
        job_(StartAhead(
            begin, end, [](void* ctx, size_t i) { (*static_cast<Body*>(ctx))(i); }, &body_, maxThreads,
            window)) {}
  Ahead(const Ahead&) = delete;
  Ahead& operator=(const Ahead&) = delete;
  ~Ahead() { StopAhead(job_); }
  void Await(size_t i) { AwaitAhead(job_, i); }

 private:
  Body body_;
  AheadJob* job_;
};

// The threads a call may use at most: the pool's workers and the caller (one
// per core of the machine), within the limit below.
KSV_POOL_API int ThreadCount();

// Caps the threads of every call (0: no cap); returns the previous cap. For
// tests and benchmarks, e.g. ksv::SeamGuard<int> one(pool::SetThreadLimit, 1).
// It never starts or stops a thread.
KSV_POOL_API int SetThreadLimit(int threads);

// Worker threads the pool has started since the process began (they are
// started once, at the first call that can use them).
KSV_POOL_API uint64_t ThreadsStarted();

// True on a pool worker and on a caller's thread while it runs a body.
KSV_POOL_API bool InParallelBody();

}  // namespace pool
