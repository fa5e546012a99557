/*
 * Checks pool::ParallelFor and pool::Ahead from outside, through their results: which indices ran
 * and how often, on which thread, in what order, how an exception thrown by a body surfaces, and
 * whether the pool starts threads again. ParallelFor runs a body for each index of a range and
 * returns when every call is done. Ahead runs bodies in the background while the caller takes
 * results one index at a time with Await, and its scope end waits for running bodies. The global
 * limit from SetThreadLimit, ThreadCount, ThreadsStarted and InParallelBody are read and set
 * between calls, so the tests share that process-wide state.
 */
#include "pool/pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/seams.h"

namespace {

// The threads of this process now.
size_t LiveThreads() {
  size_t n = 0;
  // Counts the entries under /proc/self/task, one per thread of the process on Linux; only the
  // count is used.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

TEST(Pool, EveryIndexRunsOnce) {
  struct Case {
    size_t begin, end;
    int maxThreads;
  } cases[] = {
      {0, 1, 0}, {0, 2, 0}, {0, 1000, 0}, {7, 8, 0}, {3, 1003, 3}, {0, 257, 1}, {100, 5000, 2}, {0, 64, 64},
  };
  for (const Case& c : cases) {
    // Sized to end, not end minus begin, so indices below begin keep their counters and must stay
    // at zero; {7, 8, 0} has 8 counters and only index 7 may reach 1.
    std::vector<std::atomic<int>> runs(c.end);
    pool::ParallelFor(c.begin, c.end, [&](size_t i) { runs[i].fetch_add(1); }, c.maxThreads);
    for (size_t i = 0; i < c.end; ++i)
      ASSERT_EQ(runs[i].load(), i >= c.begin ? 1 : 0) << "index " << i << " of " << c.begin << ".." << c.end;
  }
}

TEST(Pool, EmptyRangeCallsNothing) {
  int calls = 0;
  pool::ParallelFor(0, 0, [&](size_t) { ++calls; });
  pool::ParallelFor(5, 5, [&](size_t) { ++calls; });
  // begin 9 above end 3 counts as an empty range, not a wrapped one.
  pool::ParallelFor(9, 3, [&](size_t) { ++calls; });
  EXPECT_EQ(calls, 0);
}

TEST(Pool, OneThreadRunsInOrderOnTheCaller) {
  for (const bool byLimit : {false, true}) {
    // Two routes to one thread: a per-call maxThreads of 1 with limit 0, or limit 1 with
    // maxThreads 0.
    ksv::SeamGuard<int> limit(pool::SetThreadLimit, byLimit ? 1 : 0);
    std::vector<size_t> order;
    std::set<std::thread::id> threads;
    pool::ParallelFor(
        10, 110,
        [&](size_t i) {
          // order and threads have no lock, which holds only because every body must run on the
          // caller; the set check below confirms that.
          order.push_back(i);
          threads.insert(std::this_thread::get_id());
          EXPECT_TRUE(pool::InParallelBody());
        },
        byLimit ? 0 : 1);
    ASSERT_EQ(order.size(), 100u);
    for (size_t k = 0; k < order.size(); ++k) EXPECT_EQ(order[k], 10 + k);
    EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
    // ThreadCount follows the global limit, not the per-call cap: with maxThreads 1 and no limit
    // it is still hardware_concurrency, raised to 1 since that call may return 0.
    EXPECT_EQ(pool::ThreadCount(), byLimit ? 1 : static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  }
  EXPECT_FALSE(pool::InParallelBody());
}

TEST(Pool, LimitIsPutBack) {
  const int before = pool::SetThreadLimit(3);
  EXPECT_EQ(pool::SetThreadLimit(before), 3);
  // SetThreadLimit returns the limit it replaces, so -4 returns before, and the next call
  // returning 0 shows a negative value is stored as 0.
  EXPECT_EQ(pool::SetThreadLimit(-4), before);  // a negative limit means no limit
  EXPECT_EQ(pool::SetThreadLimit(before), 0);
}

// A call from inside a body runs all its indices on that body's thread, in
// order, whether the body runs on a worker or on the caller.
TEST(Pool, NestedCallRunsInline) {
  constexpr size_t kOuter = 64, kInner = 50;
  std::vector<std::vector<size_t>> inner(kOuter);
  // Counts inner-body calls made on a thread other than the one running their outer body.
  std::atomic<int> foreign{0};
  pool::ParallelFor(0, kOuter, [&](size_t i) {
    const std::thread::id self = std::this_thread::get_id();
    pool::ParallelFor(0, kInner, [&](size_t j) {
      if (std::this_thread::get_id() != self) ++foreign;
      // inner[i] is pushed without a lock; only the thread running outer body i may touch it.
      inner[i].push_back(j);
    });
  });
  EXPECT_EQ(foreign.load(), 0);
  for (size_t i = 0; i < kOuter; ++i) {
    ASSERT_EQ(inner[i].size(), kInner) << i;
    for (size_t j = 0; j < kInner; ++j) EXPECT_EQ(inner[i][j], j);
  }
}

TEST(Pool, ExceptionReachesTheCaller) {
  struct Case {
    size_t throwAt;
    int maxThreads;
    bool nested;
  } cases[] = {{0, 0, false}, {500, 0, false}, {999, 0, false}, {500, 1, false}, {500, 0, true}};
  for (const Case& c : cases) {
    std::atomic<int> ran{0};
    auto body = [&](size_t i) {
      ++ran;
      if (i == c.throwAt) throw std::runtime_error("index " + std::to_string(i));
    };
    try {
      if (c.nested)
        pool::ParallelFor(0, 4, [&](size_t k) {
          if (k == 2) pool::ParallelFor(0, 1000, body);
        });
      else
        pool::ParallelFor(0, 1000, body, c.maxThreads);
      // Reached only if ParallelFor returned normally instead of passing the exception on.
      ADD_FAILURE() << "no exception for index " << c.throwAt;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "index " + std::to_string(c.throwAt));
    }
    // Only a lower bound: other indices may or may not run once one has thrown.
    EXPECT_GE(ran.load(), 1);
    EXPECT_FALSE(pool::InParallelBody());
  }
  // The pool still works afterwards.
  std::atomic<int> sum{0};
  pool::ParallelFor(0, 100, [&](size_t i) { sum += static_cast<int>(i); });
  // 0 + 1 + ... + 99 = 99 * 100 / 2 = 4950.
  EXPECT_EQ(sum.load(), 4950);
}

TEST(Pool, CallsInARowStartNoThreads) {
  std::atomic<size_t> sum{0};
  pool::ParallelFor(0, 100, [&](size_t i) { sum += i; });  // the pool is running from here on
  const uint64_t started = pool::ThreadsStarted();
  EXPECT_LE(started, static_cast<uint64_t>(pool::ThreadCount()));
  const size_t live = LiveThreads();
  // k % 40 gives range sizes 1 to 40, so even one-index ranges are covered.
  for (int k = 0; k < 300; ++k) pool::ParallelFor(0, 1 + static_cast<size_t>(k % 40), [&](size_t i) { sum += i; });
  EXPECT_EQ(pool::ThreadsStarted(), started);
  // The OS thread count is checked too, so a thread started and already ended would also show.
  EXPECT_EQ(LiveThreads(), live);
}

// Callers on several threads at once each get all of their own indices.
TEST(Pool, CallersAtOnceEachGetTheirIndices) {
  constexpr int kCallers = 4;
  constexpr size_t kCount = 2000;
  std::vector<std::vector<std::atomic<int>>> runs(kCallers);
  // Atomics cannot be copied, so each inner vector is built with its count and moved in whole.
  for (auto& r : runs) r = std::vector<std::atomic<int>>(kCount);
  std::vector<std::thread> callers;
  for (int c = 0; c < kCallers; ++c)
    callers.emplace_back([&, c] {
      for (int round = 0; round < 20; ++round)
        pool::ParallelFor(0, kCount, [&](size_t i) { runs[static_cast<size_t>(c)][i].fetch_add(1); });
    });
  for (std::thread& t : callers) t.join();
  for (int c = 0; c < kCallers; ++c)
    for (size_t i = 0; i < kCount; ++i) ASSERT_EQ(runs[static_cast<size_t>(c)][i].load(), 20) << c << " " << i;
}

}  // namespace

namespace {

// The caller takes the results of a run ahead in order, each complete.
TEST(PoolAhead, EveryIndexRunsOnceAndIsDoneWhenAwaited) {
  struct Case {
    size_t begin, end;
    int maxThreads;
  } cases[] = {
      {0, 1, 0}, {0, 2, 0}, {0, 1000, 0}, {7, 8, 0}, {3, 1003, 3}, {0, 257, 1}, {100, 5000, 2}, {0, 64, 64},
  };
  for (const Case& c : cases) {
    std::vector<std::atomic<int>> runs(c.end);
    std::vector<size_t> values(c.end, 0);
    {
      pool::Ahead ahead(c.begin, c.end, [&](size_t i) {
        // values is written without atomics; reading values[i] right after Await checks that Await
        // makes the body's write visible to the caller.
        values[i] = i * i;
        runs[i].fetch_add(1);
      }, c.maxThreads);
      for (size_t i = c.begin; i < c.end; ++i) {
        ahead.Await(i);
        ASSERT_EQ(values[i], i * i) << "index " << i << " of " << c.begin << ".." << c.end;
      }
    }
    // Checked after the scope ends, when no body of this Ahead may still be running.
    for (size_t i = 0; i < c.end; ++i)
      ASSERT_EQ(runs[i].load(), i >= c.begin ? 1 : 0) << "index " << i << " of " << c.begin << ".." << c.end;
  }
}

TEST(PoolAhead, EmptyRangeCallsNothing) {
  int calls = 0;
  {
    pool::Ahead a(0, 0, [&](size_t) { ++calls; });
    pool::Ahead b(9, 3, [&](size_t) { ++calls; });
    // Await on an empty Ahead returns without calling the body, even for an index such as 9 that
    // lies outside 0..0.
    a.Await(0);
    b.Await(9);
  }
  EXPECT_EQ(calls, 0);
}

// On one thread each Await runs the bodies up to its index on the caller and
// no further: the same order as a plain loop of body and work.
TEST(PoolAhead, OneThreadRunsInStepWithTheCaller) {
  struct Case {
    int maxThreads, limit;
    bool nested;
  } cases[] = {{1, 0, false}, {0, 1, false}, {0, 0, true}};
  for (const Case& c : cases) {
    ksv::SeamGuard<int> limit(pool::SetThreadLimit, c.limit);
    std::vector<std::string> log;
    std::set<std::thread::id> threads;
    const auto run = [&] {
      pool::Ahead ahead(0, 5, [&](size_t i) {
        log.push_back("body " + std::to_string(i));
        threads.insert(std::this_thread::get_id());
        EXPECT_TRUE(pool::InParallelBody());
      }, c.maxThreads);
      for (size_t i = 0; i < 5; ++i) {
        ahead.Await(i);
        log.push_back("work " + std::to_string(i));
      }
    };
    std::thread::id caller = std::this_thread::get_id();
    if (c.nested) {
      pool::ParallelFor(0, 1, [&](size_t) {
        // caller becomes the thread running the outer body, which may be a worker; the inner Ahead
        // must then keep every body on it.
        caller = std::this_thread::get_id();
        run();
      });
    } else {
      run();
    }
    const std::vector<std::string> want = {"body 0", "work 0", "body 1", "work 1", "body 2", "work 2",
                                           "body 3", "work 3", "body 4", "work 4"};
    EXPECT_EQ(log, want) << c.maxThreads << " " << c.limit << " " << c.nested;
    EXPECT_EQ(threads, std::set<std::thread::id>{caller});
  }
  EXPECT_FALSE(pool::InParallelBody());
}

// With a window the workers stay at most that many indices ahead of the
// caller, however slowly it goes.
TEST(PoolAhead, WindowHoldsTheWorkersBack) {
  struct Case {
    size_t count, window;
    int maxThreads;
  } cases[] = {{500, 1, 0}, {500, 8, 0}, {500, 8, 3}, {40, 64, 0}, {300, 5, 1}};
  for (const Case& c : cases) {
    // Starts at -1, so a body running before the first Await is measured with a lead of i + 1.
    std::atomic<long> awaiting{-1};  // the index the caller awaits or works on
    std::atomic<long> worstLead{0};
    std::vector<std::atomic<int>> runs(c.count);
    {
      pool::Ahead ahead(0, c.count, [&](size_t i) {
        // Example: body 9 running while the caller awaits 1 has lead 8, which must not exceed a
        // window of 8.
        const long lead = static_cast<long>(i) - awaiting.load();
        long seen = worstLead.load();
        // Keeps the largest lead seen across threads; a failed exchange reloads seen and tries
        // again while lead is still larger.
        while (lead > seen && !worstLead.compare_exchange_weak(seen, lead)) {
        }
        runs[i].fetch_add(1);
      }, c.maxThreads, c.window);
      for (size_t i = 0; i < c.count; ++i) {
        awaiting = static_cast<long>(i);
        ahead.Await(i);
        // volatile keeps the busy loop from being optimized away.
        volatile double x = 1;  // the caller's slow work
        for (int k = 0; k < 3000; ++k) x = x * 1.0000001;
      }
    }
    EXPECT_LE(worstLead.load(), static_cast<long>(c.window)) << c.count << " " << c.window << " " << c.maxThreads;
    for (size_t i = 0; i < c.count; ++i) ASSERT_EQ(runs[i].load(), 1) << i;
  }
}

// Leaving the scope early hands out no further index and returns only once
// the running bodies are done: here workers hold on to an index beyond the
// last one awaited until the caller leaves.
TEST(PoolAhead, LeavingEarlyWaitsForRunningBodies) {
  const std::pair<int, size_t> cases[] = {{0, 0}, {1, 0}, {2, 0}, {0, 16}};  // threads, window
  for (const auto& [maxThreads, window] : cases) {
    constexpr size_t kCount = 100000, kLast = 10;
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> leaving{false};
    std::atomic<int> running{0};
    std::atomic<size_t> ran{0};
    {
      pool::Ahead ahead(0, kCount, [&](size_t i) {
        ++running;
        // Only workers wait here; if the caller waited inside a body it could never set leaving.
        if (i > kLast && std::this_thread::get_id() != caller)
          while (!leaving.load()) std::this_thread::yield();
        ++ran;
        --running;
      }, maxThreads, window);
      ahead.Await(kLast);
      // Set before the scope ends so waiting workers can finish; the destructor must then wait for
      // them, which running == 0 checks.
      leaving = true;
    }
    EXPECT_EQ(running.load(), 0);
    const size_t after = ran.load();
    EXPECT_GE(after, kLast + 1);
    if (maxThreads == 1) {
      // On one thread exactly kLast + 1 = 11 bodies run, indices 0 to 10; with window 16 at most
      // 27 may run.
      EXPECT_EQ(after, kLast + 1);
    }
    EXPECT_LT(after, kCount) << "the whole range ran although the caller left at " << kLast;
    if (window > 0) {
      EXPECT_LE(after, kLast + 1 + window);
    }
    // Nothing runs later on.
    pool::ParallelFor(0, 1000, [](size_t) {});
    // A later pool call must not run any leftover body of the finished Ahead.
    EXPECT_EQ(ran.load(), after);
  }
}

TEST(PoolAhead, ExceptionReachesTheCaller) {
  for (const int maxThreads : {0, 1}) {
    constexpr size_t kThrowAt = 300;
    size_t awaited = 0;
    try {
      pool::Ahead ahead(0, 1000, [&](size_t i) {
        if (i == kThrowAt) throw std::runtime_error("index " + std::to_string(i));
      }, maxThreads);
      for (size_t i = 0; i < 1000; ++i) {
        ahead.Await(i);
        // awaited counts the Awaits that returned; with more threads the exception may surface at
        // an earlier Await, hence the bound is at most 300.
        awaited = i + 1;
      }
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "index 300");
    }
    EXPECT_LE(awaited, kThrowAt);
    // On one thread every index before the failing one is taken.
    if (maxThreads == 1) {
      EXPECT_EQ(awaited, kThrowAt);
    }
    EXPECT_FALSE(pool::InParallelBody());
  }
  std::atomic<int> sum{0};
  pool::ParallelFor(0, 100, [&](size_t i) { sum += static_cast<int>(i); });
  EXPECT_EQ(sum.load(), 4950);
}

// The caller's work between two Awaits may use the pool itself.
TEST(PoolAhead, CallerWorkMayCallThePool) {
  constexpr size_t kRows = 200, kInner = 300;
  std::vector<size_t> rows(kRows, 0);
  std::vector<size_t> sums;
  {
    pool::Ahead ahead(0, kRows, [&](size_t i) { rows[i] = i + 1; });
    for (size_t i = 0; i < kRows; ++i) {
      ahead.Await(i);
      // The caller between Awaits is not inside a body, so the ParallelFor below is not run as a
      // nested call.
      EXPECT_FALSE(pool::InParallelBody());
      std::atomic<size_t> sum{0};
      pool::ParallelFor(0, kInner, [&](size_t j) { sum += rows[i] * j; });
      sums.push_back(sum.load());
    }
  }
  // Sum over j of (i + 1) * j is (i + 1) * 300 * 299 / 2; for i = 0 that is 44850.
  for (size_t i = 0; i < kRows; ++i) EXPECT_EQ(sums[i], (i + 1) * kInner * (kInner - 1) / 2) << i;
}

TEST(PoolAhead, RunsInARowStartNoThreads) {
  pool::ParallelFor(0, 100, [](size_t) {});  // the pool is running from here on
  const uint64_t started = pool::ThreadsStarted();
  const size_t live = LiveThreads();
  std::atomic<size_t> sum{0};
  for (int k = 0; k < 200; ++k) {
    const size_t n = 1 + static_cast<size_t>(k % 40);
    pool::Ahead ahead(0, n, [&](size_t i) { sum += i; });
    // Only every third index is awaited; the rest are left to the scope end of each Ahead.
    for (size_t i = 0; i < n; i += 3) ahead.Await(i);
  }
  EXPECT_EQ(pool::ThreadsStarted(), started);
  EXPECT_EQ(LiveThreads(), live);
}

}  // namespace
