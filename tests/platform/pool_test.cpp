#include "pool/pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/seams.h"

namespace {

// The threads of this process now.
size_t LiveThreads() {
  size_t n = 0;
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
  pool::ParallelFor(9, 3, [&](size_t) { ++calls; });
  EXPECT_EQ(calls, 0);
}

TEST(Pool, OneThreadRunsInOrderOnTheCaller) {
  for (const bool byLimit : {false, true}) {
    ksv::SeamGuard<int> limit(pool::SetThreadLimit, byLimit ? 1 : 0);
    std::vector<size_t> order;
    std::set<std::thread::id> threads;
    pool::ParallelFor(
        10, 110,
        [&](size_t i) {
          order.push_back(i);
          threads.insert(std::this_thread::get_id());
          EXPECT_TRUE(pool::InParallelBody());
        },
        byLimit ? 0 : 1);
    ASSERT_EQ(order.size(), 100u);
    for (size_t k = 0; k < order.size(); ++k) EXPECT_EQ(order[k], 10 + k);
    EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(pool::ThreadCount(), byLimit ? 1 : static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  }
  EXPECT_FALSE(pool::InParallelBody());
}

TEST(Pool, LimitIsPutBack) {
  const int before = pool::SetThreadLimit(3);
  EXPECT_EQ(pool::SetThreadLimit(before), 3);
  EXPECT_EQ(pool::SetThreadLimit(-4), before);  // a negative limit means no limit
  EXPECT_EQ(pool::SetThreadLimit(before), 0);
}

// A call from inside a body runs all its indices on that body's thread, in
// order, whether the body runs on a worker or on the caller.
TEST(Pool, NestedCallRunsInline) {
  constexpr size_t kOuter = 64, kInner = 50;
  std::vector<std::vector<size_t>> inner(kOuter);
  std::atomic<int> foreign{0};
  pool::ParallelFor(0, kOuter, [&](size_t i) {
    const std::thread::id self = std::this_thread::get_id();
    pool::ParallelFor(0, kInner, [&](size_t j) {
      if (std::this_thread::get_id() != self) ++foreign;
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
      ADD_FAILURE() << "no exception for index " << c.throwAt;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "index " + std::to_string(c.throwAt));
    }
    EXPECT_GE(ran.load(), 1);
    EXPECT_FALSE(pool::InParallelBody());
  }
  // The pool still works afterwards.
  std::atomic<int> sum{0};
  pool::ParallelFor(0, 100, [&](size_t i) { sum += static_cast<int>(i); });
  EXPECT_EQ(sum.load(), 4950);
}

TEST(Pool, CallsInARowStartNoThreads) {
  std::atomic<size_t> sum{0};
  pool::ParallelFor(0, 100, [&](size_t i) { sum += i; });  // the pool is running from here on
  const uint64_t started = pool::ThreadsStarted();
  EXPECT_LE(started, static_cast<uint64_t>(pool::ThreadCount()));
  const size_t live = LiveThreads();
  for (int k = 0; k < 300; ++k) pool::ParallelFor(0, 1 + static_cast<size_t>(k % 40), [&](size_t i) { sum += i; });
  EXPECT_EQ(pool::ThreadsStarted(), started);
  EXPECT_EQ(LiveThreads(), live);
}

// Callers on several threads at once each get all of their own indices.
TEST(Pool, CallersAtOnceEachGetTheirIndices) {
  constexpr int kCallers = 4;
  constexpr size_t kCount = 2000;
  std::vector<std::vector<std::atomic<int>>> runs(kCallers);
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
