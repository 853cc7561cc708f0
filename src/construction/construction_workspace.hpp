#pragma once
// The scratch storage of the constructions of one replication: the job
// ordering and its keys, the sequences a multi-start builds, the greedy's
// rows, weights and flags, and the candidate tables of its lane form. Sized
// by the instance when the replication is made, before its search starts,
// and never reallocated.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "construction/cancellation.hpp"
#include "construction/key_sort.hpp"
#include "evaluation/lane_storage.hpp"
#include "instances/instance.hpp"
#include "types.hpp"

namespace fsb {

class construction_workspace {
public:
    // Candidates the lane form of the greedy scores at once, one per 64-bit
    // lane of an AVX2 register.
    static constexpr position_t GREEDY_LANES = 4;
    // Candidates it scores in one pass over the machines: two groups of
    // lanes, two independent chains of dependent operations.
    static constexpr position_t GREEDY_BATCH = 2 * GREEDY_LANES;

    // cancel ends a construction early, its sequence still a permutation.
    explicit construction_workspace(const instance& inst, cancellation cancel = {});

    bool cancelled() const { return cancel_.requested(); }

    // jobs() entries each: the keys and the job ordering sorted by them, and
    // two whole sequences (a greedy's result and its tail re-insertion).
    sort_key* keys() { return keys_.data(); }
    job_t* ordering() { return ordering_.data(); }
    job_t* built() { return built_.data(); }
    job_t* reinserted() { return reinserted_.data(); }

    // The greedy's scheduled flags (jobs() entries), its predecessor and
    // candidate rows and its position weights (machines() entries each).
    std::uint8_t* scheduled() { return scheduled_.data(); }
    time_value* previous_row() { return previous_row_.data(); }
    time_value* candidate_row() { return candidate_row_.data(); }
    double* weights() { return weights_.data(); }

    // The lane form's tables, GREEDY_BATCH entries longer than the jobs so
    // that a last, partial group of candidates reads zeros: the open jobs,
    // their times machine by machine (lane_times(k)[c] is the time of open
    // job c on machine k, 16-byte aligned for every k; lane_times(machines())
    // holds each open job's total time) and their scores (32-byte aligned).
    job_t* open_jobs() { return open_jobs_.data(); }
    std::int32_t* lane_times(position_t k) { return &lane_times_[static_cast<std::size_t>(k) * lane_stride_]; }
    // lane_times(k + 1) - lane_times(k), a multiple of four.
    std::ptrdiff_t lane_stride() const { return static_cast<std::ptrdiff_t>(lane_stride_); }
    double* scores() { return scores_.data(); }
    // The predecessor's row and the position's weights, each entry repeated
    // in every lane: GREEDY_LANES int32 (16-byte aligned) and GREEDY_LANES
    // doubles (32-byte aligned) per machine.
    std::int32_t* lane_previous() { return lane_previous_.data(); }
    double* lane_weights() { return lane_weights_.data(); }

private:
    cancellation cancel_;
    std::size_t lane_stride_;
    std::vector<sort_key> keys_;
    std::vector<job_t> ordering_;
    std::vector<job_t> built_;
    std::vector<job_t> reinserted_;
    std::vector<std::uint8_t> scheduled_;
    std::vector<time_value> previous_row_;
    std::vector<time_value> candidate_row_;
    std::vector<double> weights_;
    std::vector<job_t> open_jobs_;
    lane_vector<std::int32_t> lane_times_;
    lane_vector<double> scores_;
    lane_vector<std::int32_t> lane_previous_;
    lane_vector<double> lane_weights_;
};

}  // namespace fsb
