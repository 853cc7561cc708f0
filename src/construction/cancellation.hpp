#pragma once
// The run's request to stop, as the long loops of a replication see it:
// the constructions between placed jobs, the searches between their steps.
// It only ends work early; a replication it ends is dropped, so it changes
// no decision of one that runs to its end.

#include <atomic>

namespace fsb {

class cancellation {
public:
    cancellation() = default;  // never requested
    explicit cancellation(const std::atomic<bool>* flag) : flag_(flag) {}

    bool requested() const { return flag_ != nullptr && flag_->load(std::memory_order_relaxed); }

private:
    const std::atomic<bool>* flag_ = nullptr;
};

}  // namespace fsb
