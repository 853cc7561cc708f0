// A signal in a program's first instants: sent by a preloaded library's
// initializer (signal_at_load.cpp), which the dynamic loader runs before the
// program's main and before its own initializers. The program still ends
// with the line of an interruption and 128 + the signal, by exit, not by the
// signal's default action.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "support/program_binary.hpp"
#include "support/program_table_names.hpp"
#include "support/scratch_directory.hpp"

namespace fsb {
namespace {

using namespace testing_support;

struct early_signal {
    const char* name;
    int exit_status;
};

void PrintTo(const early_signal& sent, std::ostream* out) { *out << sent.name; }

class EarlySignals : public ::testing::TestWithParam<std::tuple<std::string, early_signal>> {};

TEST_P(EarlySignals, ASignalBeforeMainEndsTheRunWithItsLine) {
    const auto& [program, sent] = GetParam();
    const scratch_directory out;
    const std::string errors = (out.path / "stderr.txt").string();
    std::vector<std::string> words = {
        program_path(program).string(), "--instances", "0", "--iterations", "1", "--output-dir",
        (out.path / "o").string()};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("LD_PRELOAD", FSB_SIGNAL_AT_LOAD_LIBRARY, 1);
        ::setenv("FSB_SIGNAL_AT_LOAD", sent.name, 1);
        // The sanitizer build wants its runtime first among the libraries.
        ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
        if (::freopen(errors.c_str(), "w", stderr) == nullptr || ::freopen("/dev/null", "w", stdout) == nullptr)
            ::_exit(127);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << program << " ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), sent.exit_status);
    EXPECT_EQ(out.read("stderr.txt"), program + ": interrupted by " + sent.name +
                                          ": 0 of 5 replications done; nothing can be resumed without --results\n");
    EXPECT_FALSE(out.has("o/Permutation.txt"));
}

INSTANTIATE_TEST_SUITE_P(EveryProgramBothSignals, EarlySignals,
                         ::testing::Combine(::testing::ValuesIn(table_program_names()),
                                            ::testing::Values(early_signal{"SIGINT", 130},
                                                              early_signal{"SIGTERM", 143})));

}  // namespace
}  // namespace fsb
