#pragma once
// The scratch with which the members of a replication's thread team build
// the multi-start construction's independent starts side by side: per
// member a departure cache, a construction workspace and the best start it
// has met (its sequence, value and start index). Sized by the instance when
// made; with a team of one nothing is allocated and the starts run one by
// one as written.

#include <vector>

#include "construction/cancellation.hpp"
#include "construction/construction_workspace.hpp"
#include "evaluation/departure_cache.hpp"
#include "evaluation/evaluation_form.hpp"
#include "evaluation/thread_team.hpp"
#include "instances/instance.hpp"
#include "types.hpp"

namespace fsb {

class start_members {
public:
    struct member {
        member(const instance& inst, evaluation_form form, cancellation cancel)
            : cache(inst, form), workspace(inst, cancel), best(static_cast<std::size_t>(inst.jobs())) {}
        departure_cache cache;
        construction_workspace workspace;
        std::vector<job_t> best;
        flowtime_t value = NO_VALUE;
        position_t start = 0;
        bool cancelled = false;  // its construction was cut short by the token
    };

    // inst and team must outlive the object.
    start_members(const instance& inst, evaluation_form form, thread_team& team, cancellation cancel = {})
        : team_(team) {
        if (team.size() <= 1) return;
        members_.reserve(static_cast<std::size_t>(team.size()));
        for (int m = 0; m < team.size(); ++m) members_.emplace_back(inst, form, cancel);
    }

    bool active() const { return !members_.empty(); }
    thread_team& team() { return team_; }
    member& at(int m) { return members_[static_cast<std::size_t>(m)]; }
    int size() const { return static_cast<int>(members_.size()); }

private:
    thread_team& team_;
    std::vector<member> members_;
};

}  // namespace fsb
