#pragma once
// What a replication of every search owns before anything else: its
// instance, the thread team of its local searches, random stream, clock,
// departure cache, construction workspace and the team members' scratch
// for the multi-start construction, made in this order from the solve
// settings. The clock starts when it is made, so that the
// replication's construction counts against its budget (the team's threads
// are started before); everything is sized by the instance before the search
// starts.

#include "construction/construction_workspace.hpp"
#include "construction/start_members.hpp"
#include "evaluation/departure_cache.hpp"
#include "instances/instance.hpp"
#include "instances/random_stream.hpp"
#include "search/search_clock.hpp"
#include "search/solve.hpp"
#include "search/speculative_visits.hpp"

namespace fsb {

struct replication_objects {
    // problem must outlive the objects.
    replication_objects(const instance& problem, const solve_settings& settings)
        : inst(problem),
          ahead(problem, settings.form, settings.threads),
          rng(settings.seed),
          clock(settings.clock, settings.budget, settings.cancel, settings.on_improvement, &ahead.team()),
          cache(problem, settings.form),
          workspace(problem, cancellation(settings.cancel)),
          starts(problem, settings.form, ahead.team(), cancellation(settings.cancel)) {
        if (ahead.team().short_of_threads() && settings.short_of_threads != nullptr)
            settings.short_of_threads->store(true);
    }
    replication_objects(const replication_objects&) = delete;
    replication_objects& operator=(const replication_objects&) = delete;

    const instance& inst;
    speculative_visits ahead;
    random_stream rng;
    search_clock clock;
    departure_cache cache;
    construction_workspace workspace;
    start_members starts;
};

}  // namespace fsb
