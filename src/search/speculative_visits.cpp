/*
 * Prepares and resets the state that members of a speculative round work with. The constructor
 * makes one visit_member and one slot per thread; begin_search and note_move then lower the
 * members' kept counts and clear the exchange knowledge. Both belong between rounds, when no
 * member is reading that state.
 */
#include "search/speculative_visits.hpp"

#include <algorithm>

namespace fsb {

speculative_visits::speculative_visits(const instance& inst, evaluation_form form, int threads) : team_(threads) {
    // Leaves every vector empty, so the reset loops below do nothing for a single thread.
    if (!active()) return;
    members_.reserve(static_cast<std::size_t>(team_.size()));
    for (int m = 0; m < team_.size(); ++m) members_.emplace_back(inst, form);
    slots_.resize(static_cast<std::size_t>(team_.size()));
    positions_.resize(static_cast<std::size_t>(inst.jobs()));
    // One word more than jobs / 64: 100 jobs take 2 words.
    shared_known_ = std::vector<std::atomic<std::uint64_t>>(static_cast<std::size_t>(inst.jobs() / 64 + 1));
}

void speculative_visits::begin_search() {
    for (visit_member& m : members_) m.kept = 0;
    forget_exchanges();
}

void speculative_visits::note_move(position_t a, position_t b) {
    const position_t kept = std::min(a, b);
    // Never raises a count: after a move (12, 40), 30 kept rows become 12 while 5 stay 5.
    for (visit_member& m : members_) m.kept = std::min(m.kept, kept);
    forget_exchanges();
}

// Between rounds: no member runs, so plain stores do.
void speculative_visits::forget_exchanges() {
    for (visit_member& m : members_) {
        std::fill(m.known_exchanges.begin(), m.known_exchanges.end(), std::uint8_t{0});
        std::fill(m.learned_words.begin(), m.learned_words.end(), std::uint64_t{0});
    }
    for (std::atomic<std::uint64_t>& word : shared_known_) word.store(0, std::memory_order_relaxed);
}

}  // namespace fsb
