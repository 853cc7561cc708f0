#pragma once
// The rows a departure cache holds for one sequence and what it knows about
// them: the departure rows of the sequence's prefix, the running sums of
// their last-machine departures, the lane layout of the same rows for the
// fast scans, the jobs the rows are of, how many of them are valid and how
// many the lane layout matches. Sized by the instance when made and never
// reallocated.
//
// Every writer records the jobs whose rows it stores, so that a later write
// can keep the rows a new sequence shares with them (rows_in_common), and
// every reader states the sequence it expects (expect_rows_of); debug builds
// check that precondition, release builds compile it out.

#include <cstdint>
#include <vector>

#include "instances/instance.hpp"
#include "types.hpp"

namespace fsb {

class departure_rows {
public:
    // Extra entries behind the last position of every lane table: the lane
    // filters load up to this far beyond the end of a batch.
    static constexpr position_t LANE_PADDING = 96;

    explicit departure_rows(const instance& inst);

    // Row i (position i), machines() entries.
    time_value* row(position_t i) { return &rows_[static_cast<std::size_t>(i) * stride_]; }
    const time_value* row(position_t i) const { return &rows_[static_cast<std::size_t>(i) * stride_]; }
    // prefix_sum(i): last-machine departures of rows 0..i-1 (0..jobs).
    flowtime_t& prefix_sum(position_t i) { return sums_[i]; }
    flowtime_t prefix_sum(position_t i) const { return sums_[i]; }

    // The lane layout: lane_times(k)[r] is the time of job r of the prefix's
    // sequence on machine k, lane_rows(k)[r + 1] is row(r)[k] (lane_rows(k)[0]
    // is 0), lane_sums()[r] is prefix_sum(r) up to the prepared length,
    // repeated LANE_PADDING times behind it.
    std::int32_t* lane_times(position_t k) { return &lane_times_[static_cast<std::size_t>(k) * lane_stride_]; }
    // The distance between two machines' lane tables (lane_times(k + 1) -
    // lane_times(k), the same for lane_rows).
    position_t lane_stride() const { return lane_stride_; }
    time_value* lane_rows(position_t k) { return &lane_rows_[static_cast<std::size_t>(k) * lane_stride_]; }
    flowtime_t* lane_sums() { return lane_sums_.data(); }
    // lane_jobs()[r] is the job whose times lane_times holds at position r
    // (NO_LANE_JOB before any): a job's times are its own wherever it
    // stands, so they can move with it.
    static constexpr job_t NO_LANE_JOB = 0xFFFF;
    job_t* lane_jobs() { return lane_jobs_.data(); }

    // Writers call note_rows_written(seq, from, length): rows from..length-1
    // are now those of seq (rows before from unchanged); the lane layout
    // then matches at most the first from rows. Readers call
    // expect_rows_of(seq, rows): rows 0..rows-1 must be those of seq.
    void note_rows_written(const job_t* seq, position_t from, position_t length);
    void expect_rows_of(const job_t* seq, position_t rows) const;
    // How many leading rows, at most length, are already those of seq,
    // given that the first from of them are.
    position_t rows_in_common(const job_t* seq, position_t from, position_t length) const;

    // How many leading rows of seq, from index from up to length, would sit
    // behind jobs the stored rows share with it: the smallest index t >= from
    // such that seq[t..length-1] are the stored jobs at those indices and the
    // stored rows there are valid (length when there is none).
    position_t shared_tail_start(const job_t* seq, position_t from, position_t length) const;

    // Rows 0..lane_layout_rows()-1 of the lane layout match the rows.
    position_t lane_layout_rows() const { return lane_layout_rows_; }
    // The lane layout now matches rows 0..length-1.
    void note_lanes_written(position_t length) {
        if (length > lane_layout_rows_) lane_layout_rows_ = length;
        lane_window_begin_ = lane_window_end_ = 0;
    }
    // Besides its leading rows, the lane layout matches rows begin..end-1
    // (begin == end: none): rows a refresh shifted by a constant, the lane
    // layout shifted with them.
    void note_lane_window(position_t begin, position_t end) {
        lane_window_begin_ = begin;
        lane_window_end_ = end;
    }
    position_t lane_window_begin() const { return lane_window_begin_; }
    position_t lane_window_end() const { return lane_window_end_; }

private:
    position_t jobs_;
    position_t stride_;
    position_t lane_stride_;
    std::vector<time_value> rows_;
    std::vector<flowtime_t> sums_;
    std::vector<std::int32_t> lane_times_;
    std::vector<time_value> lane_rows_;
    std::vector<flowtime_t> lane_sums_;
    std::vector<job_t> lane_jobs_;
    position_t lane_layout_rows_ = 0;
    position_t lane_window_begin_ = 0;
    position_t lane_window_end_ = 0;
    std::vector<job_t> rows_sequence_;  // the jobs whose rows are stored
    position_t valid_rows_ = 0;
};

#ifdef NDEBUG
inline void departure_rows::expect_rows_of(const job_t*, position_t) const {}
#endif

}  // namespace fsb
