#pragma once
// The departure cache of one replication: the departure rows of a sequence
// prefix, the running sums of their last-machine departures, the lane layout
// of the fast scans, and the scratch storage of the plain forms, all sized by
// the instance when the cache is made and never reallocated.
//
// The cache knows which sequence its rows belong to: every writer records
// the jobs whose rows it stores, so that a later write can keep the rows a
// new sequence shares with them (rows_in_common), and every reader states
// the sequence it expects (expect_rows_of); debug builds check that
// precondition, release builds compile it out.

#include <cstdint>
#include <vector>

#include "evaluation/evaluation_form.hpp"
#include "evaluation/lane_storage.hpp"
#include "instances/instance.hpp"
#include "types.hpp"

namespace fsb {

class departure_cache {
public:
    // Extra entries behind the last position of every lane table: the lane
    // filters load up to this far beyond the end of a batch.
    static constexpr position_t LANE_PADDING = 32;
    // Candidates one lane filter step handles, one per 32-bit AVX2 lane.
    static constexpr position_t FILTER_LANES = 8;

    // The instance must outlive the cache.
    departure_cache(const instance& inst, evaluation_form form);

    const instance& inst() const { return *inst_; }
    evaluation_form form() const { return form_; }
    // The evaluations run their plain forms: the plain form is in force, or
    // the instance has a single machine, where the fast forms' coupling and
    // lanes have no second machine to work with (both forms give the same
    // values, so this changes no result).
    bool plain() const { return plain_; }
    // The fast form may use AVX2 lanes: it is the form in force, the CPU
    // has them and the instance has two machines or more.
    bool lanes_usable() const { return lanes_usable_; }

    // Row i (position i), machines() entries.
    time_value* row(position_t i) { return &rows_[static_cast<std::size_t>(i) * stride_]; }
    const time_value* row(position_t i) const { return &rows_[static_cast<std::size_t>(i) * stride_]; }
    // prefix_sum(i): last-machine departures of rows 0..i-1 (0..jobs).
    flowtime_t& prefix_sum(position_t i) { return sums_[i]; }
    flowtime_t prefix_sum(position_t i) const { return sums_[i]; }

    // The lane layout (see prepare_lanes): lane_times(k)[r] is the time of
    // job r of the prefix's sequence on machine k, lane_rows(k)[r + 1] is
    // row(r)[k] (lane_rows(k)[0] is 0), lane_sums()[r] is prefix_sum(r) up
    // to the prepared length, repeated LANE_PADDING times behind it.
    std::int32_t* lane_times(position_t k) { return &lane_times_[static_cast<std::size_t>(k) * lane_stride_]; }
    // The distance between two machines' lane tables (lane_times(k + 1) -
    // lane_times(k), the same for lane_rows).
    position_t lane_stride() const { return lane_stride_; }
    time_value* lane_rows(position_t k) { return &lane_rows_[static_cast<std::size_t>(k) * lane_stride_]; }
    flowtime_t* lane_sums() { return lane_sums_.data(); }
    // Rows 0..lane_layout_rows()-1 of the lane layout match the rows; every
    // write of rows lowers it to its first rewritten row.
    position_t& lane_layout_rows() { return lane_layout_rows_; }

    // Scratch storage for callers that build a trial sequence or matrix:
    // jobs() + 1 jobs, and (jobs() + 1) x machines() departures of stride
    // machines(); a second sequence for the neighbour evaluation's
    // reference (the prepared sequence without its moved job). The plain
    // forms of the evaluations build their trials here, so no sequence a
    // caller hands to an evaluation may live in this scratch.
    job_t* scratch_sequence() { return scratch_sequence_.data(); }
    time_value* scratch_row(position_t i) { return &scratch_rows_[static_cast<std::size_t>(i) * stride_]; }
    job_t* moves_reference() { return moves_reference_.data(); }

    // Scratch rows of the fast forms, machines() entries each: the row a
    // fast evaluation advances in place, and the one the exchange floor
    // runs ahead with.
    time_value* rolling_row() { return rolling_row_.data(); }
    time_value* floor_row() { return floor_row_.data(); }
    // The lane filters' row: FILTER_LANES entries per machine, on a 32-byte
    // boundary.
    std::int32_t* lane_filter_row() { return lane_filter_row_.data(); }

    // Bookkeeping of which sequence the rows hold. Writers call
    // note_rows_written(seq, from, length): rows from..length-1 are now
    // those of seq (rows before from unchanged). Readers call
    // expect_rows_of(seq, rows): rows 0..rows-1 must be those of seq.
    void note_rows_written(const job_t* seq, position_t from, position_t length);
    void expect_rows_of(const job_t* seq, position_t rows) const;
    // How many leading rows, at most length, are already those of seq,
    // given that the first from of them are.
    position_t rows_in_common(const job_t* seq, position_t from, position_t length) const;

private:
    const instance* inst_;
    evaluation_form form_;
    bool plain_;
    bool lanes_usable_;
    position_t stride_;
    position_t lane_stride_;
    std::vector<time_value> rows_;
    std::vector<flowtime_t> sums_;
    std::vector<std::int32_t> lane_times_;
    std::vector<time_value> lane_rows_;
    std::vector<flowtime_t> lane_sums_;
    position_t lane_layout_rows_ = 0;
    std::vector<job_t> scratch_sequence_;
    std::vector<time_value> scratch_rows_;
    std::vector<job_t> moves_reference_;
    std::vector<time_value> rolling_row_;
    std::vector<time_value> floor_row_;
    lane_vector<std::int32_t> lane_filter_row_;
    std::vector<job_t> rows_sequence_;  // the jobs whose rows are stored
    position_t valid_rows_ = 0;
};

#ifdef NDEBUG
inline void departure_cache::expect_rows_of(const job_t*, position_t) const {}
#endif

}  // namespace fsb
