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
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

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
