/*
 * Tracks which jobs the stored rows belong to, so that a rewrite can keep what a new sequence
 * shares with them. rows_in_common finds the shared head and shared_tail_start the shared tail.
 * Both read the stored jobs that note_rows_written replaces, so they have to run before it.
 */
#include "evaluation/departure_rows.hpp"

#include <algorithm>
#include <cassert>

namespace fsb {

// Members initialise in declaration order, so lane_stride_ must stay declared ahead of the lane
// tables sized from it; 20 jobs give 117 entries per machine.
departure_rows::departure_rows(const instance& inst)
    : jobs_(inst.jobs()),
      stride_(inst.machines()),
      lane_stride_(inst.jobs() + 1 + LANE_PADDING),
      rows_(table_entries(inst.jobs(), inst.machines())),
      sums_(static_cast<std::size_t>(inst.jobs()) + 1),
      lane_times_(table_entries(inst.machines(), lane_stride_)),
      lane_rows_(table_entries(inst.machines(), lane_stride_)),
      lane_sums_(static_cast<std::size_t>(lane_stride_)),
      lane_jobs_(static_cast<std::size_t>(inst.jobs()), NO_LANE_JOB),
      rows_sequence_(static_cast<std::size_t>(inst.jobs())) {}

// Rows are a function of the jobs before them, so rewriting rows with the
// jobs they already had leaves the rows behind them valid; any other write
// ends the valid rows at its last row.
void departure_rows::note_rows_written(const job_t* seq, position_t from, position_t length) {
    assert(0 <= from && from <= length && length <= jobs_);
    assert(from <= valid_rows_ && "rows before a write must be those of its sequence");
    job_t* const stored = rows_sequence_.data();
    // With jobs 3 1 2 5 stored and valid, writing 1 2 at from 1, length 3 keeps four rows valid;
    // writing 2 1 there leaves three.
    if (length > valid_rows_ || !std::equal(seq + from, seq + length, stored + from)) valid_rows_ = length;
    std::copy(seq + from, seq + length, stored + from);
    if (from < lane_layout_rows_) lane_layout_rows_ = from;
    // A refresh sets its window after this call, which would otherwise clear it.
    lane_window_begin_ = lane_window_end_ = 0;
}

position_t departure_rows::shared_tail_start(const job_t* seq, position_t from, position_t length) const {
    if (length > valid_rows_) return length;
    // Stored 4 2 7 1 against 2 4 7 1 gives 2 when from is 0.
    position_t t = length;
    while (t > from && rows_sequence_[static_cast<std::size_t>(t - 1)] == seq[t - 1]) --t;
    return t;
}

position_t departure_rows::rows_in_common(const job_t* seq, position_t from, position_t length) const {
    const position_t limit = std::min(length, valid_rows_);
    position_t r = from;
    while (r < limit && rows_sequence_[static_cast<std::size_t>(r)] == seq[r]) ++r;
    return r;
}

#ifndef NDEBUG

void departure_rows::expect_rows_of(const job_t* seq, position_t rows) const {
    assert(0 <= rows && rows <= valid_rows_ && "the cache holds fewer rows than the reader needs");
    assert(std::equal(seq, seq + rows, rows_sequence_.begin()) && "the cache holds the rows of another sequence");
}

#endif

}  // namespace fsb
