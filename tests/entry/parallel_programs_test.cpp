// Every program end to end with workers and slices: with fixed seeds and an
// iteration budget, --jobs 1 and --jobs 8 print and write the same bytes, and
// two slices run with --results and then summarized give the files of one run.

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

class ParallelPrograms : public ::testing::TestWithParam<std::string> {};

TEST_P(ParallelPrograms, WorkersAndSlicesGiveTheOutputOfOneSequentialRun) {
    const std::string program = GetParam();
    const scratch_directory one, eight, slice_a, slice_b, merged;
    const std::string budget = " --replications 2 --iterations 2";
    ASSERT_EQ(run_program_binary(program, "--instances 0-2,10,41" + budget + " --jobs 1", one.path), 0);
    ASSERT_EQ(run_program_binary(program, "--instances 0-2,10,41" + budget + " --jobs 8", eight.path), 0);
    for (const char* name : {"console.txt", "Permutation.txt", "Deviation.txt"})
        EXPECT_EQ(one.read(name), eight.read(name)) << name;
    EXPECT_FALSE(one.read("console.txt").empty());

    const std::string a_rows = (slice_a.path / "rows.csv").string();
    const std::string b_rows = (slice_b.path / "rows.csv").string();
    ASSERT_EQ(run_program_binary(program, "--instances 1,41" + budget + " --jobs 2 --results \"" + b_rows + "\"",
                                 slice_b.path),
              0);
    ASSERT_EQ(
        run_program_binary(program, "--instances 0,2,10" + budget + " --results \"" + a_rows + "\"", slice_a.path), 0);
    ASSERT_EQ(run_program_binary(program, "--summarize \"" + a_rows + "\" \"" + b_rows + "\"", merged.path), 0)
        << merged.read("stderr.txt");
    EXPECT_EQ(merged.read("console.txt"), "");
    EXPECT_EQ(merged.read("Permutation.txt"), one.read("Permutation.txt"));
    EXPECT_EQ(merged.read("Deviation.txt"), one.read("Deviation.txt"));
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, ParallelPrograms, ::testing::ValuesIn(table_program_names()));

}  // namespace
}  // namespace fsb
