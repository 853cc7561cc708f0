// Both programs on an instance far beyond the benchmark sizes (800 jobs, 60
// machines, the newer benchmark's largest), read from a file in its VRF
// layout: one pass of tosken and one iteration of varnel, whose results
// must be permutations with their own flowtime. Their construction and
// population set-up are not bounded by the iteration budget, so this runs as
// a test of its own with a long timeout of its own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "blockinsertion/tosken_program.hpp"
#include "evaluation/departure_cache.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "instances/instance.hpp"
#include "instances/instance_file.hpp"
#include "instances/taillard_generator.hpp"
#include "population/varnel_program.hpp"
#include "search/solve.hpp"

namespace fsb {
namespace {

constexpr position_t JOBS = 800;
constexpr position_t MACHINES = 60;

instance large_instance() {
    const std::vector<std::uint8_t> bytes = taillard_times(12345, JOBS, MACHINES);  // machine-major
    std::vector<proc_time_t> times(static_cast<std::size_t>(JOBS) * MACHINES);
    for (position_t j = 0; j < JOBS; ++j)
        for (position_t k = 0; k < MACHINES; ++k)
            times[static_cast<std::size_t>(j) * MACHINES + k] = bytes[static_cast<std::size_t>(k) * JOBS + j];
    const instance generated("VFR800_60_1_Gap", JOBS, MACHINES, std::move(times));
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("VFR800_60_1_Gap." + std::to_string(::getpid()) + ".txt");
    write_instance_file(file, generated, instance_file_format::vrf);
    std::vector<instance> read = read_instance_file(file);
    std::filesystem::remove(file);
    EXPECT_EQ(read.size(), 1u);
    EXPECT_TRUE(std::equal(read.at(0).all_times().begin(), read.at(0).all_times().end(), generated.all_times().begin(),
                           generated.all_times().end()));
    return std::move(read.at(0));
}

void expect_valid(const instance& inst, const solve_result& result) {
    std::vector<job_t> sorted = result.sequence;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(static_cast<position_t>(sorted.size()), JOBS);
    for (position_t j = 0; j < JOBS; ++j) ASSERT_EQ(sorted[static_cast<std::size_t>(j)], j);
    departure_cache check(inst, evaluation_form::plain);
    EXPECT_EQ(total_flowtime(check, result.sequence.data()), result.flowtime);
}

solve_settings one_pass() {
    solve_settings settings;
    settings.budget.iterations = 1;
    return settings;
}

TEST(LargeInstance, ToskenOnePass) {
    const instance inst = large_instance();
    expect_valid(inst, solve(inst, tosken_parameters{}, one_pass()));
}

TEST(LargeInstance, VarnelOneIteration) {
    const instance inst = large_instance();
    expect_valid(inst, solve(inst, varnel_parameters{}, one_pass()));
}

}  // namespace
}  // namespace fsb
