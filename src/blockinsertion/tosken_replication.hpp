#pragma once
// tosken's replication step: the multi-start construction, then the
// block-insertion search from it. Run by the driver after it has loaded the
// instance and set the run clock; leaves the result in best_sequence and
// best_flowtime.

namespace fsb {

void tosken_replication();

}  // namespace fsb
