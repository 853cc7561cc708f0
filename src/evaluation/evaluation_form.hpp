#pragma once
// Which form of the evaluation primitives runs: the plain form computes every
// candidate the straightforward way, the fast form uses rolling rows, prefix
// sums and coupling with a reference schedule. Both return the same values,
// so a run's decisions and output do not depend on the choice.

namespace fsb {

// fast_scalar is the fast form without its AVX2 lanes: what a CPU without
// AVX2 runs. It is selectable so that tests hold that fallback against the
// plain form on machines that have AVX2.
enum class evaluation_form { plain, fast, fast_scalar };

// Process-wide. Set once before any replication runs (by --plain-evaluation,
// by tests and benchmarks); read-only while workers run.
extern evaluation_form active_evaluation_form;

inline bool plain_evaluation() { return active_evaluation_form == evaluation_form::plain; }

// True when the fast form may use AVX2 lanes: it is the form in force and
// the CPU has them (checked at run time, so the build runs on any x86-64).
bool vector_lanes_usable();

}  // namespace fsb
