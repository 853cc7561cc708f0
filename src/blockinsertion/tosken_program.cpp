/*
 * Runs one replication on a context that lives for a single call, and offers that call as the
 * program entry "tosken".
 */
#include "blockinsertion/tosken_program.hpp"

#include <utility>

#include "blockinsertion/block_insertion_search.hpp"
#include "blockinsertion/tosken_context.hpp"

namespace fsb {

solve_result solve(const instance& inst, const tosken_parameters& params, const solve_settings& settings) {
    tosken_context ctx(inst, params, settings);
    tosken_replication(ctx);
    return finished_search(std::move(ctx.current), ctx.clock);
}

const program& tosken_program() {
    // Built on the first call; later calls return the same object, so the reference stays valid
    // between them.
    static const program entry = declared_program<tosken_parameters, tosken_declarations, solve>(
        "tosken",
        "block-insertion search: block moves, referenced local searches, exponential acceptance of worse solutions",
        "pass", "passes");
    return entry;
}

}  // namespace fsb
