#pragma once
// The visits of a best-improvement local search, evaluated ahead on a
// thread team and committed in visit order.
//
// A visit that finds no strict improvement changes neither the sequence nor
// the running best, so the visits after it see the state it saw: every
// member evaluates visits against the committed state, claiming them in
// visit order, and the first visit that finds an improvement ends the round.
// Its caller then commits the failures before it and the move it found, and
// what was computed past it is discarded; the result is the one the visits
// give one by one. During a round the committed state is read only; each
// member writes only its own visit_member and its own slot.

#include <atomic>
#include <cstdint>
#include <vector>

#include "evaluation/candidate_scans.hpp"
#include "evaluation/evaluation_form.hpp"
#include "evaluation/thread_team.hpp"
#include "instances/instance.hpp"
#include "search/visit_member.hpp"
#include "types.hpp"

namespace fsb {

// The first visit of a round that found an improvement: its index among the
// round's visits (the round's count when none did) and what it found.
struct first_improvement {
    position_t index;
    scan_choice found;
};

class speculative_visits {
public:
    // A team of threads members; with one (or when helpers cannot start) no
    // thread is started, nothing is allocated and active() is false: the
    // searches then run their visits one by one as written. inst must
    // outlive the object.
    speculative_visits(const instance& inst, evaluation_form form, int threads);

    bool active() const { return team_.size() > 1; }
    const thread_team& team() const { return team_; }
    thread_team& team() { return team_; }
    int members() const { return team_.size(); }
    visit_member& member(int m) { return members_[static_cast<std::size_t>(m)]; }
    // Room for a round's visiting positions drawn ahead, jobs() entries
    // (empty when not active).
    std::vector<position_t>& positions() { return positions_; }

    // A search starts: no member's rows are known to be the sequence's.
    void begin_search();
    // A committed move changed the sequence from position min(a, b) on:
    // each member keeps at most that many rows, and no exchange is known.
    void note_move(position_t a, position_t b);

    // A round's exchange visit at p found nothing: against the round's
    // sequence and running best, every exchange with p is known to fail,
    // whatever visit of the round asks (the state is the same for all of
    // them). Any member may tell it during a round.
    void tell_failed_exchange(position_t p) {
        shared_known_[static_cast<std::size_t>(p / 64)].fetch_or(std::uint64_t{1} << (p % 64),
                                                                 std::memory_order_relaxed);
    }
    // Sets member's known_exchanges bytes of what the round's visits have
    // told so far (only the news: a word's bits it took before are kept).
    void learn_failed_exchanges(visit_member& member) {
        for (std::size_t w = 0; w < shared_known_.size(); ++w) {
            std::uint64_t news = shared_known_[w].load(std::memory_order_relaxed) & ~member.learned_words[w];
            member.learned_words[w] |= news;
            for (; news != 0; news &= news - 1)
                member.known_exchanges[w * 64 + static_cast<std::size_t>(__builtin_ctzll(news))] = 1;
        }
    }

    // Only when active(): evaluates visits 0..count-1 of a round, visit(member, index) giving
    // the scan of visit index against the committed state with that
    // member's scratch, and returns the first that found an improvement
    // (position >= 0). When cancelled() turns true the claims stop; the
    // caller then drops the round.
    template <typename Visit, typename Cancelled>
    first_improvement first_success(position_t count, Visit& visit, Cancelled cancelled) {
        next_.store(0, std::memory_order_relaxed);
        lowest_.store(count, std::memory_order_relaxed);
        auto task = [this, count, &visit, &cancelled](int m) {
            slot& own = slots_[static_cast<std::size_t>(m)];
            own.index = count;
            for (;;) {
                const position_t k = next_.fetch_add(1, std::memory_order_relaxed);
                if (k >= count || k > lowest_.load(std::memory_order_relaxed) || cancelled()) return;
                const scan_choice found = visit(members_[static_cast<std::size_t>(m)], k);
                if (found.position < 0) continue;
                own = {k, found};
                // A member claims rising indices, so its first success is
                // its lowest; the claims past the lowest of all are useless.
                position_t lowest = lowest_.load(std::memory_order_relaxed);
                while (k < lowest && !lowest_.compare_exchange_weak(lowest, k, std::memory_order_relaxed)) {
                }
                return;
            }
        };
        team_.run(task);
        first_improvement first{count, {NO_VALUE, -1}};
        for (const slot& s : slots_)
            if (s.index < first.index) first = {s.index, s.found};
        return first;
    }

private:
    void forget_exchanges();

    struct alignas(64) slot {
        position_t index;
        scan_choice found;
    };
    thread_team team_;
    std::vector<visit_member> members_;
    std::vector<slot> slots_;
    std::vector<position_t> positions_;
    // One bit per position, of exchanges known to fail in this round.
    std::vector<std::atomic<std::uint64_t>> shared_known_;
    alignas(64) std::atomic<position_t> next_{0};
    alignas(64) std::atomic<position_t> lowest_{0};
};

}  // namespace fsb
