// fsb parameters: the table a person reads, and irace's parameter file,
// which must hold what the hand-kept files of the tuning held (their lines
// but the comments are the fixtures in fixtures/irace/).

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "programs/program_table.hpp"
#include "support/scratch_directory.hpp"
#include "tool/parameters_command.hpp"

namespace fsb {
namespace {

TEST(ParametersCommand, TheTableListsEachParameterWithItsTypeDefaultAndRanges) {
    EXPECT_EQ(parameter_table(*find_program("tosken")),
              "name                type     default  valid range  tuning range  description\n"
              "greedy-weight       real     0.55     [0, 1]       [0, 1]        share of the weighted departure sum "
              "in the greedy index of the start solution\n"
              "temperature-factor  real     0.2      >= 0         [0, 2]        acceptance temperature over a tenth "
              "of the mean processing time\n"
              "largest-block       integer  16       >= 1         [1, 32]       largest block a pass moves (used as "
              "at most jobs - 1)\n"
              "trial-fraction      real     0.3      (0, 1]       [0.01, 1]     a block move makes 1 + partial "
              "length x this trials\n");
}

TEST(ParametersCommand, TheIraceFileOfEachProgramHoldsTheTuningsParameters) {
    for (const char* name : {"varnel", "tosken", "ig"}) {
        std::istringstream file(irace_parameters(*find_program(name)));
        std::string lines;
        for (std::string line; std::getline(file, line);)
            if (line.rfind('#', 0) != 0) lines += line + "\n";
        EXPECT_EQ(lines, testing_support::read_file(std::filesystem::path(FSB_FIXTURE_DIR) / "irace" /
                                                    (std::string(name) + ".parameters.txt")))
            << name;
    }
}

}  // namespace
}  // namespace fsb
