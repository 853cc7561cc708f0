#pragma once
// What one member of a thread team needs to evaluate the visits of a local
// search ahead of the committed ones: its own departure cache (rows and
// scratch, never shared) and room for a sequence without a job, with what
// the member knows of them for the committed sequence: how many leading rows
// of its cache are those of the committed sequence's prefix, and which
// positions its own failed exchange visits proved no better since the last
// committed move. Sized by the instance when made.

#include <cstdint>
#include <vector>

#include "evaluation/departure_cache.hpp"
#include "evaluation/evaluation_form.hpp"
#include "instances/instance.hpp"
#include "types.hpp"

namespace fsb {

struct visit_member {
    // inst must outlive the member.
    visit_member(const instance& inst, evaluation_form form)
        : cache(inst, form),
          partial(static_cast<std::size_t>(inst.jobs())),
          known_exchanges(static_cast<std::size_t>(inst.jobs())) {}
    departure_cache cache;
    std::vector<job_t> partial;
    std::vector<std::uint8_t> known_exchanges;
    position_t kept = 0;
};

}  // namespace fsb
