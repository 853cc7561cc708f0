/*
 * Reads the calling thread's CPU clock, cut to whole milliseconds: 1.9999 s gives 1999.
 */
#include "thread_cpu_clock.hpp"

#include <time.h>

namespace fsb::python {

std::uint64_t thread_cpu_milliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

}  // namespace fsb::python
