#include "construction/key_sort.hpp"

namespace fsb {

namespace {

// Hoare-style partition around the middle pair, moving pairs into the free
// slot instead of swapping. Both scans pass over keys equal to the pivot, so
// where equal keys end up follows from this exact sequence of moves.
position_t partition(sort_key* keys, job_t* jobs, position_t lo, position_t hi) {
    const position_t mid = (lo + hi) / 2;
    const sort_key pk = keys[mid];
    const job_t pj = jobs[mid];
    keys[mid] = keys[lo];
    jobs[mid] = jobs[lo];
    while (lo < hi) {
        while (lo < hi && keys[hi] <= pk) --hi;
        if (lo == hi) break;
        keys[lo] = keys[hi];
        jobs[lo] = jobs[hi];
        ++lo;
        while (lo < hi && keys[lo] >= pk) ++lo;
        if (lo == hi) break;
        keys[hi] = keys[lo];
        jobs[hi] = jobs[lo];
        --hi;
    }
    keys[lo] = pk;
    jobs[lo] = pj;
    return lo;
}

}  // namespace

void sort_by_key(sort_key* keys, job_t* jobs, position_t lo, position_t hi) {
    // The right part by recursion, the left part by the next pass of the
    // loop; the two parts are disjoint, so the recursion never nests deeper
    // than the range is long (one frame per job at most).
    while (lo < hi) {
        const position_t p = partition(keys, jobs, lo, hi);
        sort_by_key(keys, jobs, p + 1, hi);
        hi = p - 1;
    }
}

}  // namespace fsb
