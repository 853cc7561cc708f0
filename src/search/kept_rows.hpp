#pragma once
// How many leading rows of the departure cache a visit of a local search
// leaves valid for the next visit, so that the next one recomputes only the
// rows behind them.
//
// Between the visits of one search nothing else writes the cache, and its
// first rows are those of the searched sequence's own first rows. A visit at
// pos whose best move changed nothing leaves them as they were; one that
// moved the job at pos to `to`, or exchanged it with the job at `to`, leaves
// the min(pos, to) rows in front of both ends of the move in place.

#include <algorithm>

#include "types.hpp"

namespace fsb {

// unchanged_rows: what the visit leaves when it applies no move (to < 0).
// For an insertion visit that is pos: the cache held the sequence without
// its job at pos, which starts as the sequence does for pos rows. For an
// exchange visit it is every row of the sequence.
inline position_t rows_kept_after_visit(position_t pos, position_t to, position_t unchanged_rows) {
    return to < 0 ? unchanged_rows : std::min(pos, to);
}

}  // namespace fsb
