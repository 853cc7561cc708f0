// Every program end to end in the two evaluation forms: with fixed seeds and
// an iteration budget, the console and Permutation.txt are byte-identical
// whether every candidate is evaluated the plain way or the fast way.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/program_binary.hpp"
#include "support/program_table_names.hpp"
#include "support/scratch_directory.hpp"

namespace fsb {
namespace {

using testing_support::program_path;
using testing_support::run_program_binary;
using testing_support::scratch_directory;
using testing_support::table_program_names;

class EvaluationFormPrograms : public ::testing::TestWithParam<std::string> {};

TEST_P(EvaluationFormPrograms, PlainAndFastRunsAreByteIdentical) {
    const std::string program = GetParam();
    // 20 x 5, 20 x 20, 50 x 10 and 100 x 20 (larger sizes are held against
    // each other search by search, where a plain run takes less long).
    const char* runs[] = {
        "--instances 0,20 --replications 2 --iterations 3",
        "--instances 41 --replications 1 --iterations 2",
        "--instances 83 --replications 1 --iterations 1",
    };
    for (const char* arguments : runs) {
        const scratch_directory fast;
        const scratch_directory plain;
        ASSERT_EQ(run_program_binary(program, arguments, fast.path), 0) << arguments;
        ASSERT_EQ(run_program_binary(program, std::string(arguments) + " --plain-evaluation", plain.path), 0)
            << arguments;
        EXPECT_FALSE(fast.read("console.txt").empty()) << arguments;
        EXPECT_EQ(fast.read("console.txt"), plain.read("console.txt")) << arguments;
        EXPECT_EQ(fast.read("Permutation.txt"), plain.read("Permutation.txt")) << arguments;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, EvaluationFormPrograms, ::testing::ValuesIn(table_program_names()));

}  // namespace
}  // namespace fsb
