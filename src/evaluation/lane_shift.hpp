#pragma once
// A constant added to runs of departure times: the rows a refresh found
// shifted by one constant and their lane layout. Eight entries at a time in
// AVX2 registers when the lanes are usable, the remainder one at a time;
// integer additions, so both ways give every entry the same value.

#include <immintrin.h>

#include <cstddef>

#include "types.hpp"

namespace fsb {

__attribute__((target("avx2"))) inline void add_constant_avx2(time_value* first, std::ptrdiff_t stride, position_t runs,
                                                              std::ptrdiff_t count, time_value c) {
    const __m256i add = _mm256_set1_epi32(c);
    for (position_t k = 0; k < runs; ++k) {
        time_value* const run = first + k * stride;
        std::ptrdiff_t e = 0;
        for (; e + 8 <= count; e += 8) {
            __m256i* const at = reinterpret_cast<__m256i*>(run + e);
            _mm256_storeu_si256(at, _mm256_add_epi32(_mm256_loadu_si256(at), add));
        }
        for (; e < count; ++e) run[e] += c;
    }
}

// Adds c to the count entries of each of runs runs, run k starting at
// first + k * stride; in AVX2 only where the CPU has it. One call covers
// every run: the AVX2 form cannot be inlined into its callers.
inline void add_constant(bool avx2, time_value* first, std::ptrdiff_t stride, position_t runs, std::ptrdiff_t count,
                         time_value c) {
    if (avx2) {
        add_constant_avx2(first, stride, runs, count, c);
        return;
    }
    for (position_t k = 0; k < runs; ++k)
        for (std::ptrdiff_t e = 0; e < count; ++e) first[k * stride + e] += c;
}

}  // namespace fsb
