#pragma once
// The CPU time of the calling thread as a millisecond tick source: a search
// timed by it is charged only for the time it ran, however many other
// searches share the processors.

#include <cstdint>

namespace fsb::python {

std::uint64_t thread_cpu_milliseconds();

}  // namespace fsb::python
