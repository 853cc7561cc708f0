#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "evaluation/evaluation_form.hpp"
#include "evaluation/lane_transpose.hpp"

namespace fsb {
namespace {

// Copies rows begin..end-1 of a rows x m matrix (entry 1000 * r + k) into a
// table of stride rows + 3 filled with -1 and returns the table.
__attribute__((target("avx2"))) std::vector<std::int32_t> transposed(position_t rows, position_t m, position_t begin,
                                                                     position_t end) {
    std::vector<std::int32_t> matrix(static_cast<std::size_t>(rows) * m);
    for (position_t r = 0; r < rows; ++r)
        for (position_t k = 0; k < m; ++k) matrix[static_cast<std::size_t>(r) * m + k] = 1000 * r + k;
    const std::ptrdiff_t stride = rows + 3;
    std::vector<std::int32_t> table(static_cast<std::size_t>(stride) * m, -1);
    const std::int32_t* const data = matrix.data();
    transpose_rows(
        begin, end, m, table.data(), stride,
        [=](position_t r, position_t k) __attribute__((target("avx2"))) {
            return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + std::ptrdiff_t{r} * m + k));
        },
        [=](position_t r, position_t k) { return data[std::ptrdiff_t{r} * m + k]; });
    return table;
}

// Every entry of the rows copied lands at its machine and row, and nothing
// else is written, whether the rows and machines fill blocks of eight, leave
// a remainder (the last block overlaps) or are fewer than eight.
TEST(LaneTranspose, EveryRowAndMachineLandsAndNothingElseIsWritten) {
    if (!cpu_has_avx2()) GTEST_SKIP() << "no AVX2 on this processor";
    struct shape {
        position_t rows, m, begin, end;
    };
    for (const shape s :
         {shape{20, 20, 0, 20}, shape{20, 20, 3, 11}, shape{30, 5, 2, 29}, shape{30, 10, 4, 12}, shape{17, 8, 0, 17},
          shape{17, 9, 1, 16}, shape{12, 20, 5, 10}, shape{12, 20, 6, 6}, shape{40, 1, 0, 40}, shape{9, 7, 0, 9}}) {
        const std::vector<std::int32_t> table = transposed(s.rows, s.m, s.begin, s.end);
        const std::ptrdiff_t stride = s.rows + 3;
        for (position_t k = 0; k < s.m; ++k)
            for (position_t r = 0; r < stride; ++r) {
                const bool copied = r >= s.begin && r < s.end;
                EXPECT_EQ(table[static_cast<std::size_t>(k * stride + r)], copied ? 1000 * r + k : -1)
                    << s.rows << " x " << s.m << " rows " << s.begin << ".." << s.end << " at machine " << k << " row "
                    << r;
            }
    }
}

}  // namespace
}  // namespace fsb
