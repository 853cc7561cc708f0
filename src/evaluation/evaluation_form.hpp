#pragma once
// Which form of the evaluation primitives runs: the plain form computes every
// candidate the straightforward way, the fast form uses rolling rows, prefix
// sums and coupling with a reference schedule. Both return the same values,
// so a run's decisions and output do not depend on the choice.

namespace fsb {

enum class evaluation_form { plain, fast };

// Process-wide. Set once before any replication runs (by --plain-evaluation,
// by tests and benchmarks); read-only while workers run.
extern evaluation_form active_evaluation_form;

inline bool plain_evaluation() { return active_evaluation_form == evaluation_form::plain; }

}  // namespace fsb
