#pragma once
// What one member of a thread team needs to evaluate the visits of a local
// search ahead of the committed ones: its own departure cache (rows and
// scratch, never shared) and room for a sequence without a job, with what
// the member knows of them for the committed sequence: how many leading rows
// of its cache are those of the committed sequence's prefix, and which
// positions the failed exchange visits of the round proved no better (as
// bytes for the scans, and as the words of the team's shared bits it has
// taken them from). Sized by the instance when made.

#include <cstdint>
#include <vector>

#include "evaluation/departure_cache.hpp"
#include "evaluation/evaluation_form.hpp"
#include "instances/instance.hpp"
#include "types.hpp"

namespace fsb {

// A cache line of its own: each member writes its kept count at every visit,
// beside the fields of the next member's cache that member reads.
struct alignas(64) visit_member {
    // inst must outlive the member.
    visit_member(const instance& inst, evaluation_form form)
        : cache(inst, form),
          partial(static_cast<std::size_t>(inst.jobs())),
          known_exchanges(static_cast<std::size_t>(inst.jobs())),
          learned_words(static_cast<std::size_t>(inst.jobs() / 64 + 1)) {}
    departure_cache cache;
    std::vector<job_t> partial;
    std::vector<std::uint8_t> known_exchanges;
    std::vector<std::uint64_t> learned_words;
    position_t kept = 0;
};

}  // namespace fsb
