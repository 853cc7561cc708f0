#pragma once
// fsb.RandomStream: the programs' random stream with the flag that keeps
// it to one thread at a time (exclusive_use), since the searches that draw
// from it run without the GIL.

#include <atomic>
#include <cstdint>

#include "instances/random_stream.hpp"

namespace fsb::python {

struct random_stream_object {
    explicit random_stream_object(std::uint32_t seed) : stream(seed) {}
    random_stream stream;
    std::atomic<bool> taken{false};
};

}  // namespace fsb::python
