// The one syntax of permutation texts, for the tool's --permutation (a
// permutation of an instance) and for results rows (a count of job numbers).

#include "instances/permutation_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fsb {
namespace {

// Both readers get each text: parse_permutation with a four-job instance and parse_job_numbers
// with the count 4. They must agree on the result and on the wording of the problem.
TEST(PermutationText, OneSyntaxForEveryReader) {
    const instance four("four", 4, 1, {1, 2, 3, 4});
    const std::vector<job_t> order = {2, 0, 3, 1};
    struct text_case {
        const char* text;
        const char* problem;  // empty: reads as order
    };
    // Blanks, line ends and single commas all separate numbers, and one comma may follow the last
    // number. A second comma in a row is an error even at the end, and a lone comma counts as one
    // before the first number.
    const text_case cases[] = {
        {"2 0 3 1", ""},
        {"  2\t0\n3\r\n1  ", ""},
        {"2,0,3,1", ""},
        {"  2,  0,  3,  1,", ""},  // a line of "Permutation.txt"
        {"2 ,0 , 3 1", ""},
        {"2, 0,, 3, 1", "two commas with no job number between them"},
        {"2 0 3 1,,", "two commas with no job number between them"},
        {", 2 0 3 1", "a comma before the first job number"},
        {",", "a comma before the first job number"},
        {"2 0 +3 1", "'+3' is not a job number"},
        {"2 0 -3 1", "'-3' is not a job number"},
        {"2 0 3 1x", "'1x' is not a job number"},
        {"2 0 3;1", "'3;1' is not a job number"},
    };
    for (const text_case& c : cases) {
        std::vector<job_t> sequence;
        std::string problem;
        const bool read = parse_permutation(c.text, four, sequence, problem);
        EXPECT_EQ(problem, c.problem) << c.text;
        EXPECT_EQ(read, std::string(c.problem).empty()) << c.text;
        // The sequence is compared only after a successful read; what a failed read leaves in it
        // is not fixed here.
        if (read) {
            EXPECT_EQ(sequence, order) << c.text;
        }
        // A row reads the same words.
        std::vector<job_t> jobs;
        std::string row_problem;
        EXPECT_EQ(parse_job_numbers(c.text, 4, jobs, row_problem), read) << c.text;
        EXPECT_EQ(row_problem, c.problem) << c.text;
    }
}

// A row is checked for its count and for the range of job_t, not for being a permutation: "0 0 7"
// is taken for 3 jobs although 0 repeats and 7 is no index of theirs.
TEST(PermutationText, ARowHoldsOneJobNumberPerJobButNeedNotBeAnOrder) {
    struct row_case {
        const char* text;
        std::vector<job_t> jobs;
        const char* problem;
    };
    // 65535 is the last number taken and 65536 the first refused. A number too long for any
    // integer type gets the same message, shortened to its first 24 digits.
    const row_case cases[] = {
        {"0 0 7", {0, 0, 7}, ""},  // the sequence of a failed check
        {"65535 1 2", {65535, 1, 2}, ""},
        {"0 1", {}, "2 job numbers for 3 jobs"},
        {"0 1 2 3", {}, "4 job numbers for 3 jobs"},
        {"", {}, "0 job numbers for 3 jobs"},
        {"65536 1 2", {}, "job 65536 is above every job index (at most 65535)"},
        {"1 2 123456789012345678901234567890",
         {},
         "job 123456789012345678901234... is above every job index (at most "
         "65535)"},
    };
    for (const row_case& c : cases) {
        std::vector<job_t> jobs;
        std::string problem;
        EXPECT_EQ(parse_job_numbers(c.text, 3, jobs, problem), std::string(c.problem).empty()) << c.text;
        EXPECT_EQ(problem, c.problem) << c.text;
        // The refused rows expect an empty vector, so numbers read before the fault was found must
        // not be left in jobs.
        EXPECT_EQ(jobs, c.jobs) << c.text;
    }
}

}  // namespace
}  // namespace fsb
