#pragma once
// Best-improvement local searches that visit every position of a sequence
// once, in a random order, and scan the moves of the job found there.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "construction/cancellation.hpp"
#include "evaluation/departure_cache.hpp"
#include "instances/random_stream.hpp"
#include "search/speculative_visits.hpp"
#include "types.hpp"

namespace fsb {

// What the random-order searches of one replication work with: its
// departure cache and random stream, and one visited flag per position,
// sized by the cache's instance; and the replication's speculation, when
// its visits may be evaluated ahead on more threads (null or inactive: one
// by one).
struct random_order_search_context {
    random_order_search_context(departure_cache& rows, random_stream& stream, cancellation token = {},
                                speculative_visits* speculation = nullptr)
        : cache(rows),
          rng(stream),
          cancel(token),
          ahead(speculation),
          visited(static_cast<std::size_t>(rows.inst().jobs())),
          known_exchanges(static_cast<std::size_t>(rows.inst().jobs())) {}
    departure_cache& cache;
    random_stream& rng;
    cancellation cancel;  // ends a search between two visits
    speculative_visits* ahead;
    std::vector<std::uint8_t> visited;
    // Per position: scanned by the swap search since its last exchange, so
    // that every exchange with it is known to fail.
    std::vector<std::uint8_t> known_exchanges;
};

// Scans the neighbourhood of position pos against current, applies the best
// strictly improving move (lowest index among equals) and returns the value
// of the sequence afterwards. Draws nothing.
using neighbourhood_scan = flowtime_t (*)(departure_cache& cache, job_t* seq, position_t pos, flowtime_t current);

// Moves of the job at pos to every index but pos and pos - 1: moving it to
// pos - 1 is the same sequence as moving its left neighbour to pos, which the
// scan of pos - 1 already tries.
flowtime_t insertion_neighbourhood_scan(departure_cache& cache, job_t* seq, position_t pos, flowtime_t current);

// Exchanges of the job at pos with every other position.
flowtime_t swap_neighbourhood_scan(departure_cache& cache, job_t* seq, position_t pos, flowtime_t current);

// A draw probed forward (wrapping to 0) to the next position whose flag is
// clear, which it sets. The order depends on the draws alone, never on what
// the scans find, so a call may take all its draws before its visits.
inline position_t next_unvisited(random_stream& rng, std::span<std::uint8_t> visited) {
    const position_t n = static_cast<position_t>(visited.size());
    position_t pos = rng.draw() % n;
    while (visited[static_cast<std::size_t>(pos)] != 0) pos = (pos + 1) % n;
    visited[static_cast<std::size_t>(pos)] = 1;
    return pos;
}

// The shared frame over the visited.size() positions of seq: that many
// draws, each probed forward (wrapping to 0) to the next position not yet
// scanned in this call. value is the total flowtime of seq; the result is
// the total flowtime of seq on return. scan(seq, pos, value) has the shape
// of a neighbourhood_scan without its cache.
template <typename Scan>
flowtime_t random_position_order(random_stream& rng, std::span<std::uint8_t> visited, job_t* seq, flowtime_t value,
                                 Scan scan, cancellation cancel = {}) {
    const position_t n = static_cast<position_t>(visited.size());
    // The flags belong to positions, not jobs: an applied move shifts jobs, so
    // a job may be scanned twice in one call and another not at all.
    std::fill(visited.begin(), visited.end(), std::uint8_t{0});
    for (position_t step = 0; step < n; ++step) {
        // Only the token, never the budget: a cancelled replication is dropped.
        if (cancel.requested()) return value;
        const position_t pos = next_unvisited(rng, visited);
        value = scan(seq, pos, value);
    }
    return value;
}

// seq holds the jobs of the context's instance; value is its total flowtime.
flowtime_t random_order_insertion_search(random_order_search_context& search, job_t* seq, flowtime_t value);
flowtime_t random_order_swap_search(random_order_search_context& search, job_t* seq, flowtime_t value);

}  // namespace fsb
