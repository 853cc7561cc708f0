#pragma once
// Rows of a position-major matrix copied into a machine-major lane table,
// eight rows and eight machines at a time through an 8 x 8 transpose in
// AVX2 registers. Only callers that run the lanes (AVX2 found at
// run time) use it.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "types.hpp"

namespace fsb {

// The eight rows r[0..7] (eight machines each) become the eight machines
// (eight rows each).
__attribute__((target("avx2"))) inline void transpose_eight(__m256i* r) {
    const __m256i t0 = _mm256_unpacklo_epi32(r[0], r[1]);
    const __m256i t1 = _mm256_unpackhi_epi32(r[0], r[1]);
    const __m256i t2 = _mm256_unpacklo_epi32(r[2], r[3]);
    const __m256i t3 = _mm256_unpackhi_epi32(r[2], r[3]);
    const __m256i t4 = _mm256_unpacklo_epi32(r[4], r[5]);
    const __m256i t5 = _mm256_unpackhi_epi32(r[4], r[5]);
    const __m256i t6 = _mm256_unpacklo_epi32(r[6], r[7]);
    const __m256i t7 = _mm256_unpackhi_epi32(r[6], r[7]);
    const __m256i u0 = _mm256_unpacklo_epi64(t0, t2);
    const __m256i u1 = _mm256_unpackhi_epi64(t0, t2);
    const __m256i u2 = _mm256_unpacklo_epi64(t1, t3);
    const __m256i u3 = _mm256_unpackhi_epi64(t1, t3);
    const __m256i u4 = _mm256_unpacklo_epi64(t4, t6);
    const __m256i u5 = _mm256_unpackhi_epi64(t4, t6);
    const __m256i u6 = _mm256_unpacklo_epi64(t5, t7);
    const __m256i u7 = _mm256_unpackhi_epi64(t5, t7);
    r[0] = _mm256_permute2x128_si256(u0, u4, 0x20);
    r[1] = _mm256_permute2x128_si256(u1, u5, 0x20);
    r[2] = _mm256_permute2x128_si256(u2, u6, 0x20);
    r[3] = _mm256_permute2x128_si256(u3, u7, 0x20);
    r[4] = _mm256_permute2x128_si256(u0, u4, 0x31);
    r[5] = _mm256_permute2x128_si256(u1, u5, 0x31);
    r[6] = _mm256_permute2x128_si256(u2, u6, 0x31);
    r[7] = _mm256_permute2x128_si256(u3, u7, 0x31);
}

// Rows begin..end-1 of m machines each into table (machine k's entry of row
// r at table[k * stride + r]). eight(r, k) loads machines k..k+7 of row r
// (k + 8 <= m), one(r, k) gives machine k of row r. The last block of rows
// and of machines starts eight before the end and overlaps the one before
// it, which writes the same entries twice instead of leaving a remainder to
// copy one entry at a time; with fewer than eight rows or machines every
// entry is copied on its own.
template <class Eight, class One>
__attribute__((target("avx2"))) inline void transpose_rows(position_t begin, position_t end, position_t m,
                                                           std::int32_t* table, std::ptrdiff_t stride, Eight eight,
                                                           One one) {
    if (end - begin < 8 || m < 8) {
        for (position_t r = begin; r < end; ++r)
            for (position_t k = 0; k < m; ++k) table[k * stride + r] = one(r, k);
        return;
    }
    for (position_t next_r = begin; next_r < end; next_r += 8) {
        const position_t r = next_r + 8 <= end ? next_r : end - 8;
        for (position_t next_k = 0; next_k < m; next_k += 8) {
            const position_t k = next_k + 8 <= m ? next_k : m - 8;
            __m256i block[8];
            for (int i = 0; i < 8; ++i) block[i] = eight(r + i, k);
            transpose_eight(block);
            for (int j = 0; j < 8; ++j)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(table + (k + j) * stride + r), block[j]);
        }
    }
}

}  // namespace fsb
