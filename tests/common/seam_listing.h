// The seam members a program's code calls, each with what stands behind it.
//
// A member is either installed by the program's own wiring, or empty with
// the real step written beside it in the declaration as its fallback. A
// program's wiring test runs the program's real start-up, lists every member
// of every seam set the program's code reaches, and checks the listing
// against what the start-up installed:
//
//   const TaskSeams& t = CurrentTaskSeams();
//   seamlisting::Expect("TaskSeams", sizeof t, {
//       KSV_SEAM(t, lockInterface, Program),
//       KSV_SEAM(t, progressVisible, RealStep),  // missing = shown
//   });
//
// A member that the listing does not name makes the sizes differ, so a new
// member fails the test until someone says what stands behind it.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace seamlisting {

enum class Behind {
  Program,   // the program's wiring installs it; an empty one skips a step
  RealStep,  // empty runs the real step (its declaration says which)
  NotCalled, // the program's code never reaches the step that calls it
  Caller,    // the one code that calls it fills it in for each call
  NoTarget,  // the program has nothing it reaches (no main window): passed over
};

struct Member {
  const char* name;
  Behind behind;
  bool installed;
  size_t size;
};

template <class F>
bool IsInstalled(const std::function<F>& f) {
  return static_cast<bool>(f);
}
template <class F>
bool IsInstalled(const std::vector<std::function<F>>& handlers) {
  return !handlers.empty() && std::all_of(handlers.begin(), handlers.end(), [](const auto& h) { return bool(h); });
}
template <class T>
bool IsInstalled(T* p) {
  return p != nullptr;
}

// The names of the sets listed so far.
inline std::set<std::string>& ListedSets() {
  static std::set<std::string> sets;
  return sets;
}

// Every member of one seam set with what stands behind it: each member that
// only the program provides is installed, and the listing names every member.
inline void Expect(const std::string& set, size_t setSize, std::initializer_list<Member> members) {
  ListedSets().insert(set);
  size_t listed = 0;
  for (const Member& m : members) {
    listed += m.size;
    if (m.behind == Behind::Program) {
      EXPECT_TRUE(m.installed) << set << "::" << m.name
                               << " has no fallback and the program's wiring does not install it";
    }
  }
  // The members are pointers, functions and vectors: 8-byte aligned, no gaps.
  EXPECT_EQ(listed, setSize) << set << ": the listing does not name every member; add each new one with "
                                       "what stands behind it";
}

}  // namespace seamlisting

// One member of `seams` with what stands behind it (Program or RealStep).
#define KSV_SEAM(seams, member, behind)                                                             \
  ::seamlisting::Member {                                                                           \
    #member, ::seamlisting::Behind::behind, ::seamlisting::IsInstalled((seams).member), sizeof((seams).member) \
  }
