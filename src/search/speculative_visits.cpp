#include "search/speculative_visits.hpp"

#include <algorithm>

namespace fsb {

speculative_visits::speculative_visits(const instance& inst, evaluation_form form, int threads) : team_(threads) {
    if (!active()) return;
    members_.reserve(static_cast<std::size_t>(team_.size()));
    for (int m = 0; m < team_.size(); ++m) members_.emplace_back(inst, form);
    slots_.resize(static_cast<std::size_t>(team_.size()));
    positions_.resize(static_cast<std::size_t>(inst.jobs()));
}

void speculative_visits::begin_search() {
    for (visit_member& m : members_) {
        m.kept = 0;
        std::fill(m.known_exchanges.begin(), m.known_exchanges.end(), std::uint8_t{0});
    }
}

void speculative_visits::note_move(position_t a, position_t b) {
    const position_t kept = std::min(a, b);
    for (visit_member& m : members_) {
        m.kept = std::min(m.kept, kept);
        std::fill(m.known_exchanges.begin(), m.known_exchanges.end(), std::uint8_t{0});
    }
}

}  // namespace fsb
