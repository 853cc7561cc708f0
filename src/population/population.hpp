#pragma once
// varnel's population: member 0 constructed, the others random permutations,
// rebuilt at the start of every replication.

#include <cstdint>
#include <vector>

#include "types.hpp"

namespace fsb {

struct varnel_context;

// size() members of jobs entries each, and their flowtimes; flowtime(k) is
// always the total flowtime of member(k). Sized when the replication starts.
class population {
public:
    population(position_t members, position_t jobs)
        : members_(members),
          jobs_(jobs),
          sequences_(static_cast<std::size_t>(members) * static_cast<std::size_t>(jobs)),
          flowtimes_(static_cast<std::size_t>(members), NO_VALUE) {}

    position_t size() const { return members_; }
    job_t* member(position_t k) { return &sequences_[static_cast<std::size_t>(k) * static_cast<std::size_t>(jobs_)]; }
    const job_t* member(position_t k) const {
        return &sequences_[static_cast<std::size_t>(k) * static_cast<std::size_t>(jobs_)];
    }
    flowtime_t& flowtime(position_t k) { return flowtimes_[static_cast<std::size_t>(k)]; }
    flowtime_t flowtime(position_t k) const { return flowtimes_[static_cast<std::size_t>(k)]; }

    // The member with the largest flowtime, the lowest index among equals.
    position_t worst_member() const {
        position_t worst = 0;
        for (position_t k = 1; k < members_; ++k)
            if (flowtimes_[static_cast<std::size_t>(k)] > flowtimes_[static_cast<std::size_t>(worst)]) worst = k;
        return worst;
    }

private:
    position_t members_;
    position_t jobs_;
    std::vector<job_t> sequences_;
    std::vector<flowtime_t> flowtimes_;
};

// Fills every member of the context's population and its flowtime, and sets
// the context's best sequence and flowtime to the best of them (lowest index
// among equals).
void init_population(varnel_context& ctx);

}  // namespace fsb
