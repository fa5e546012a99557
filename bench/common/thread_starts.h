// Counts the threads the process starts: the benchmark programs define
// pthread_create themselves (thread_starts.cpp), count each call and pass it
// on to the C library's, so every start is seen, whichever library makes it.
#pragma once
#include <cstdint>

namespace benchthreads {

// Threads started since the program began.
uint64_t Started();

}  // namespace benchthreads
