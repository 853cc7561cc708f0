#pragma once
// Runs run_program in the test process with a given command line and
// replication search in place of the program's own, capturing stdout and
// stderr.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/program_entry.hpp"
#include "support/program_table_names.hpp"

namespace fsb::testing_support {

struct program_run {
    int status;
    std::string out;
    std::string err;
};

inline program_run run_program_with(const char* program, std::vector<std::string> words,
                                    const replication_search& search) {
    words.insert(words.begin(), program);
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = run_program(static_cast<int>(words.size()), pointers.data(), table_program(program), search);
    program_run result{status, ::testing::internal::GetCapturedStdout(), ::testing::internal::GetCapturedStderr()};
    return result;
}

}  // namespace fsb::testing_support
