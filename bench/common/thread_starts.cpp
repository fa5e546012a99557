#include "thread_starts.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>

namespace {
std::atomic<uint64_t> gStarted{0};
}  // namespace

namespace benchthreads {
uint64_t Started() { return gStarted.load(); }
}  // namespace benchthreads

// The program's own definition comes before the C library's for every library
// of the process (the program exports it, see bench/common/CMakeLists.txt).
extern "C" int pthread_create(pthread_t* __restrict thread, const pthread_attr_t* __restrict attr,
                              void* (*start)(void*), void* __restrict arg) noexcept {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  gStarted.fetch_add(1);
  return real(thread, attr, start, arg);
}
