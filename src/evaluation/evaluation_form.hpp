#pragma once
// Which form of the evaluation primitives runs: the plain form computes every
// candidate the straightforward way, the fast form uses rolling rows, prefix
// sums and coupling with a reference schedule. Both return the same values,
// so a run's decisions and output do not depend on the choice. The form is a
// setting of the run, held by each departure cache.

namespace fsb {

// fast_scalar is the fast form without its AVX2 lanes: what a CPU without
// AVX2 runs. It is selectable so that tests hold that fallback against the
// plain form on machines that have AVX2.
enum class evaluation_form { plain, fast, fast_scalar };

// True when the CPU has AVX2 (checked at run time, so the build runs on any
// x86-64).
bool cpu_has_avx2();

}  // namespace fsb
