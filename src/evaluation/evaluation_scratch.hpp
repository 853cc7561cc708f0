#pragma once
// The scratch storage one evaluation needs while it runs, and nothing
// carries from one evaluation to the next but the neighbour evaluation's
// reference: sized by the instance when made and never reallocated.

#include <cstdint>
#include <vector>

#include "evaluation/filter_counters.hpp"
#include "evaluation/lane_storage.hpp"
#include "instances/instance.hpp"
#include "types.hpp"

namespace fsb {

class evaluation_scratch {
public:
    // Candidates one lane filter step handles, one per 32-bit AVX2 lane.
    static constexpr position_t FILTER_LANES = 8;

    explicit evaluation_scratch(const instance& inst);

    // For callers that build a trial sequence or matrix: jobs() + 1 jobs,
    // and (jobs() + 1) x machines() departures of stride machines(). The
    // plain forms of the evaluations build their trials here, so no
    // sequence a caller hands to an evaluation may live in this scratch.
    job_t* sequence() { return sequence_.data(); }
    time_value* row(position_t i) { return &rows_[static_cast<std::size_t>(i) * stride_]; }
    // The neighbour evaluation's reference: the prepared sequence without
    // its moved job, whose rows the cache holds between prepare_moves and
    // the moves' evaluations.
    job_t* moves_reference() { return moves_reference_.data(); }

    // Rows of the fast forms, machines() entries each: the row a fast
    // evaluation advances in place, and the one the exchange floor runs
    // ahead with.
    time_value* rolling_row() { return rolling_row_.data(); }
    time_value* floor_row() { return floor_row_.data(); }
    // The lane filters' row: FILTER_LANES entries per machine, on a 32-byte
    // boundary.
    std::int32_t* lane_filter_row() { return lane_filter_row_.data(); }
    // What the filters of this cache's scans did (counted only in a counter
    // build).
    scan_counters& counters() { return counters_; }

private:
    position_t stride_;
    std::vector<job_t> sequence_;
    std::vector<time_value> rows_;
    std::vector<job_t> moves_reference_;
    std::vector<time_value> rolling_row_;
    std::vector<time_value> floor_row_;
    lane_vector<std::int32_t> lane_filter_row_;
    scan_counters counters_;
};

}  // namespace fsb
