/*
 * Pins the exact bytes that output_files appends to its text files, and how it reports a file it
 * cannot open. The tests append through a writer bound to a fresh scratch directory, then compare
 * what the files hold with literal text. Failures are checked through the captured stderr and
 * through output_failed(), which speaks for one writer only.
 */
#include "experiment/output_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/scratch_directory.hpp"

namespace fsb {
namespace {

using testing_support::scratch_directory;

class ResultFiles : public ::testing::Test {
protected:
    // Must stay above files, whose initializer reads scratch.path: members are built in
    // declaration order.
    scratch_directory scratch;
    output_files files{scratch.path.string(), ""};
};

TEST_F(ResultFiles, RecordFormatsAppendByteForByte) {
    job_t permutation[20];
    for (int i = 0; i < 20; ++i) permutation[i] = static_cast<job_t>(19 - i);
    files.append_permutation_record(20, 5, 14953, permutation);
    // Only the first 3 of the 20 entries are written, as the job count says, and a nine-digit
    // value widens its eight-character column instead of being cut.
    files.append_permutation_record(3, 20, 123456789, permutation);
    EXPECT_EQ(scratch.read("Permutation.txt"),
              "\n 20, 5,   14953,\t 19, 18, 17, 16, 15, 14, 13, 12, 11, 10,  9,  8,  7,  6,  5,  4,  3,  2,  1,  0,"
              "\n  3,20,123456789,\t 19, 18, 17,");

    files.append_error_record(20, 5, 15000);
    files.append_error_record(500, 20, 123);
    EXPECT_EQ(scratch.read("error.txt"), "\n  20,   5,   15000\n 500,  20,     123");

    // The index counts from 0 and is printed from 1. The doubles nearest to -1.005 and 12.345 lie
    // just below and just above the tie in size, hence -1.00 and 12.35.
    files.append_deviation_line(0, 0.5);
    files.append_deviation_line(149, -1.005);
    files.append_deviation_line(9, 12.345);
    EXPECT_EQ(scratch.read("Deviation.txt"), "1\t 0.50\n150\t -1.00\n10\t 12.35\n");
}

TEST_F(ResultFiles, GroupAndClosingLines) {
    // Entries not given are zero, yet all 15 columns are printed.
    const double group[STATISTICS_COLUMNS] = {1.75, 0.75, -2.0, 0.7905, 0.5, 0.0, 123.4567, 1000.0};
    files.append_group_line(group);
    const double closing[STATISTICS_COLUMNS] = {1.75, 0.12345, -2.0};
    files.append_closing_line(closing);
    EXPECT_EQ(scratch.read("sta_prd.txt"),
              "\n 1.750, 0.750,-2.000, 0.790, 0.500, 0.000,123.457,1000.000, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000,"
              " 0.000,"
              "\n1.7500,0.1235,-2.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,"
              "0.0000,\n");
}

TEST_F(ResultFiles, EarlierContentIsKept) {
    {
        std::ofstream earlier(scratch.path / "error.txt", std::ios::binary);
        // Without a line end here, only the line break that starts the next record keeps the two
        // apart.
        earlier << "earlier run";
    }
    files.append_error_record(20, 5, 1);
    EXPECT_EQ(scratch.read("error.txt"), "earlier run\n  20,   5,       1");
}

TEST_F(ResultFiles, AFileThatCannotBeOpenedIsReportedOnceAndTheOthersStillWritten) {
    // A directory of that name makes the open fail whatever the user's permissions.
    std::filesystem::create_directory(scratch.path / "Permutation.txt");
    const job_t permutation[1] = {0};
    ::testing::internal::CaptureStderr();
    files.append_permutation_record(1, 1, 7, permutation);
    files.append_deviation_line(0, 1.0);
    files.append_permutation_record(1, 1, 8, permutation);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages, "cannot write " + (scratch.path / "Permutation.txt").string() + ": Is a directory\n");
    EXPECT_TRUE(files.output_failed());
    EXPECT_EQ(scratch.read("Deviation.txt"), "1\t 1.00\n");
}

TEST_F(ResultFiles, AMissingDirectoryFailsEveryFileWithItsOwnPath) {
    output_files missing_files((scratch.path / "missing").string(), "");
    ::testing::internal::CaptureStderr();
    missing_files.append_error_record(1, 1, 1);
    missing_files.append_deviation_line(0, 1.0);
    missing_files.append_error_record(1, 1, 1);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    const std::string missing = (scratch.path / "missing").string();
    EXPECT_EQ(messages, "cannot write " + missing +
                            "/error.txt: No such file or directory\n"
                            "cannot write " +
                            missing + "/Deviation.txt: No such file or directory\n");
    EXPECT_TRUE(missing_files.output_failed());
    EXPECT_FALSE(files.output_failed());  // each run has its own failures
}

}  // namespace
}  // namespace fsb
