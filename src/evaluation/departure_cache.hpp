#pragma once
// The departure cache of one replication, in its two roles: the rows it
// holds for one sequence and what it knows about them (departure_rows), and
// the scratch one evaluation needs (evaluation_scratch); with the
// evaluation form in force. Everything is sized by the instance when the
// cache is made and never reallocated.

#include "evaluation/departure_rows.hpp"
#include "evaluation/evaluation_form.hpp"
#include "evaluation/evaluation_scratch.hpp"
#include "instances/instance.hpp"
#include "types.hpp"

namespace fsb {

class departure_cache {
public:
    // The instance must outlive the cache.
    departure_cache(const instance& inst, evaluation_form form);

    const instance& inst() const { return *inst_; }
    evaluation_form form() const { return form_; }
    // The evaluations run their plain forms: the plain form is in force, or
    // the instance has a single machine, where the fast forms' coupling and
    // lanes have no second machine to work with (both forms give the same
    // values, so this changes no result).
    bool plain() const { return plain_; }
    // The fast form may use AVX2 lanes: it is the form in force, the CPU
    // has them and the instance has two machines or more.
    bool lanes_usable() const { return lanes_usable_; }

    departure_rows& rows() { return rows_; }
    const departure_rows& rows() const { return rows_; }
    evaluation_scratch& scratch() { return scratch_; }

private:
    const instance* inst_;
    evaluation_form form_;
    bool plain_;
    bool lanes_usable_;
    departure_rows rows_;
    evaluation_scratch scratch_;
};

}  // namespace fsb
