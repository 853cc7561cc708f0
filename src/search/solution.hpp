#pragma once
// A sequence with its total flowtime: the value a search keeps as its
// current, incumbent or best solution. Sized by the instance when it is made
// and never resized; it changes only as a whole, so a sequence never carries
// another's flowtime.

#include <algorithm>
#include <utility>
#include <vector>

#include "instances/instance.hpp"
#include "types.hpp"

namespace fsb {

class solution {
public:
    // Holds no value yet (NO_VALUE).
    explicit solution(const instance& inst) : sequence_(sequence_storage(inst)) {}

    const std::vector<job_t>& sequence() const { return sequence_; }
    const job_t* jobs() const { return sequence_.data(); }
    flowtime_t flowtime() const { return flowtime_; }

    // sequence holds as many jobs as this solution; value is its flowtime.
    void assign(const job_t* sequence, flowtime_t value) {
        std::copy(sequence, sequence + sequence_.size(), sequence_.begin());
        flowtime_ = value;
    }
    void assign(const solution& other) { assign(other.jobs(), other.flowtime()); }
    // make(out) writes a sequence into out and returns its flowtime: a
    // construction straight into the solution's storage.
    template <typename builder>
    void build(builder&& make) {
        flowtime_ = std::forward<builder>(make)(sequence_.data());
    }

    // The sequence, taken out for a finished search's result.
    std::vector<job_t> release() && { return std::move(sequence_); }

private:
    std::vector<job_t> sequence_;
    flowtime_t flowtime_ = NO_VALUE;
};

}  // namespace fsb
