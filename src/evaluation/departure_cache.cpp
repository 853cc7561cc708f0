#include "evaluation/departure_cache.hpp"

#include <algorithm>
#include <cassert>

namespace fsb {

namespace {

std::size_t entries(position_t count, position_t width) {
    return static_cast<std::size_t>(count) * static_cast<std::size_t>(width);
}

}  // namespace

departure_cache::departure_cache(const instance& inst, evaluation_form form)
    : inst_(&inst),
      form_(form),
      plain_(form == evaluation_form::plain || inst.machines() < 2),
      lanes_usable_(form == evaluation_form::fast && inst.machines() >= 2 && cpu_has_avx2()),
      stride_(inst.machines()),
      lane_stride_(inst.jobs() + 1 + LANE_PADDING),
      rows_(entries(inst.jobs(), inst.machines())),
      sums_(static_cast<std::size_t>(inst.jobs()) + 1),
      lane_times_(entries(inst.machines(), lane_stride_)),
      lane_rows_(entries(inst.machines(), lane_stride_)),
      lane_sums_(static_cast<std::size_t>(lane_stride_)),
      scratch_sequence_(static_cast<std::size_t>(inst.jobs()) + 1),
      scratch_rows_(entries(inst.jobs() + 1, inst.machines())),
      moves_reference_(static_cast<std::size_t>(inst.jobs())),
      rolling_row_(static_cast<std::size_t>(inst.machines())),
      floor_row_(static_cast<std::size_t>(inst.machines())),
      lane_filter_row_(entries(inst.machines(), FILTER_LANES))
#ifndef NDEBUG
      ,
      rows_sequence_(static_cast<std::size_t>(inst.jobs()))
#endif
{
}

#ifndef NDEBUG

// Rows are a function of the jobs before them, so rewriting rows with the
// jobs they already had leaves the rows behind them valid; any other write
// ends the valid rows at its last row.
void departure_cache::note_rows_written(const job_t* seq, position_t from, position_t length) {
    assert(0 <= from && from <= length && length <= inst_->jobs());
    assert(from <= valid_rows_ && "rows before a write must be those of its sequence");
    bool same_jobs = length <= valid_rows_;
    for (position_t i = from; i < length; ++i) {
        same_jobs = same_jobs && rows_sequence_[static_cast<std::size_t>(i)] == seq[i];
        rows_sequence_[static_cast<std::size_t>(i)] = seq[i];
    }
    if (!same_jobs) valid_rows_ = length;
}

void departure_cache::expect_rows_of(const job_t* seq, position_t rows) const {
    assert(0 <= rows && rows <= valid_rows_ && "the cache holds fewer rows than the reader needs");
    assert(std::equal(seq, seq + rows, rows_sequence_.begin()) && "the cache holds the rows of another sequence");
}

#endif

}  // namespace fsb
