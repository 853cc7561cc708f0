#pragma once
// One thread at a time in a kernel object. The coarse kernels run without
// the GIL, so another Python thread could enter the same Evaluator or
// RandomStream meanwhile and write the scratch or the stream under them;
// each call claims its objects first and is refused (RuntimeError) when one
// is taken, instead of racing.

#include <atomic>
#include <stdexcept>
#include <string>

namespace fsb::python {

class exclusive_use {
public:
    // what names the object in the message.
    exclusive_use(std::atomic<bool>& taken, const char* what) : taken_(taken) {
        if (taken_.exchange(true, std::memory_order_acquire))
            throw std::runtime_error(std::string("this ") + what + " is in use by another thread");
    }
    ~exclusive_use() { taken_.store(false, std::memory_order_release); }
    exclusive_use(const exclusive_use&) = delete;
    exclusive_use& operator=(const exclusive_use&) = delete;

private:
    std::atomic<bool>& taken_;
};

}  // namespace fsb::python
