#include "instances/instance_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_directory.hpp"

namespace fsb {
namespace {

// Ends in a slash so that file names can be appended directly. The message tests rely on the same
// spelling, because errors repeat the path as it was given.
const std::string FILES = FSB_FIXTURE_DIR "/instance_files/";

using rows = std::vector<std::vector<int>>;

// An instance as its machine rows, the layout of Taillard's files.
rows machine_rows(const instance& inst) {
    // Swaps the axes by asking for time(job, machine) with the machine outermost, so files of both
    // layouts can be compared against one table.
    rows out(static_cast<std::size_t>(inst.machines()));
    for (position_t k = 0; k < inst.machines(); ++k)
        for (position_t j = 0; j < inst.jobs(); ++j) out[k].push_back(inst.time(static_cast<job_t>(j), k));
    return out;
}

// Turns a failed read into its text, so a test can compare the whole message. Only
// instance_file_error is caught; another exception type escapes and fails the test. A read that
// unexpectedly succeeds gives "no error", which matches no expected message.
std::string message_of(const std::function<void()>& read) {
    try {
        read();
    } catch (const instance_file_error& error) {
        return error.what();
    }
    return "no error";
}

// Every 10 x 5 fixture holds this instance; a Taillard row and a VRF row of it
// both hold 10 numbers.
const rows TEN_BY_FIVE = {
    {42, 10, 8, 56, 71, 29, 74, 6, 19, 72}, {20, 69, 65, 54, 55, 81, 75, 72, 70, 88},
    {51, 13, 28, 9, 8, 81, 51, 18, 16, 24}, {84, 47, 5, 31, 73, 75, 7, 38, 74, 14},
    {7, 75, 12, 12, 16, 8, 29, 54, 40, 75},
};

// The row length cannot settle the format for the 10 x 5 files, so detection has to look at the
// values. In VRF, job 0 of this instance reads 0 42 1 20 2 51 3 84 4 7, with the machine numbers 0
// to 4 at the even places.
TEST(InstanceFile, EachFormatIsDetectedFromItsRows) {
    struct format_case {
        const char* file;
        const char* name;
        rows times;
    };
    const format_case cases[] = {
        {"ta_10x5.txt", "ta_10x5", TEN_BY_FIVE},
        {"plain_10x5.txt", "plain_10x5", TEN_BY_FIVE},
        {"vrf_10x5.txt", "vrf_10x5", TEN_BY_FIVE},
        {"ta_10x5_crlf.txt", "ta_10x5_crlf", TEN_BY_FIVE},      // CRLF, tabs, trailing blanks, blank lines
        {"vrf_10x5_messy.txt", "vrf_10x5_messy", TEN_BY_FIVE},  // the same in VRF
        {"plain_seed_3x2.txt", "plain_seed_3x2", {{64, 69, 41}, {88, 55, 60}}},
    };
    for (const format_case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<instance> read = read_instance_file(FILES + c.file);
        // Asserted because the checks below index the first element.
        ASSERT_EQ(read.size(), 1u);
        // The only instance of a file is named after the file without its extension, and gets no
        // place number.
        EXPECT_EQ(read[0].name(), c.name);
        EXPECT_EQ(machine_rows(read[0]), c.times);
        // No layout yields a reference value, not even a Taillard file whose header has fields for
        // bounds.
        EXPECT_FALSE(read[0].reference().has_value());
    }
}

// Places count from 1. The three instances have different sizes, 4 x 3, 3 x 2 and 2 x 1 jobs by
// machines, so each must be read by its own header and not by the first one.
TEST(InstanceFile, MultiInstanceTaillardFileNamesItsInstancesByPlace) {
    const std::vector<instance> read = read_instance_file(FILES + "multi.txt");
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].name(), "multi#1");
    EXPECT_EQ(machine_rows(read[0]), (rows{{74, 48, 92, 8}, {82, 13, 9, 80}, {25, 71, 73, 27}}));
    EXPECT_EQ(read[1].name(), "multi#2");
    EXPECT_EQ(machine_rows(read[1]), (rows{{64, 69, 41}, {88, 55, 60}}));
    EXPECT_EQ(read[2].name(), "multi#3");
    EXPECT_EQ(machine_rows(read[2]), (rows{{75, 59}}));
}

TEST(InstanceFile, ForcedFormatOverridesTheDetection) {
    // Every row of this Taillard file carries 0, 1 at the even places, so it
    // is detected as a VRF file cut short.
    const std::string pattern = FILES + "taillard_machine_pattern.txt";
    EXPECT_EQ(message_of([&] { read_instance_file(pattern); }),
              pattern + ":4: expected 2 machine-time pairs for job 2, found the end of the file");
    // The same rows taken as Taillard: the zeros and ones are processing times, and the two rows
    // are the two machines.
    const std::vector<instance> forced = read_instance_file(pattern, instance_file_format::taillard);
    ASSERT_EQ(forced.size(), 1u);
    EXPECT_EQ(machine_rows(forced[0]), (rows{{0, 5, 1, 7}, {0, 3, 1, 9}}));

    struct forced_case {
        const char* file;
        instance_file_format format;
        // Follows the path directly, hence the leading colon and line number.
        const char* message;
    };
    const forced_case cases[] = {
        {"ta_10x5.txt", instance_file_format::vrf,
         ":1: expected \"jobs machines\" (2 numbers), found \"number of jobs, number of machines, init...\""},
        {"plain_10x5.txt", instance_file_format::vrf, ":2: expected machine number 0 for job 0, found 42"},
        {"vrf_10x5.txt", instance_file_format::taillard,
         ":7: expected the end of the file after 5 machine rows, found \"0 29 1 81 2 81 3 75 4 8\""},
    };
    for (const forced_case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(message_of([&] { read_instance_file(FILES + c.file, c.format); }), FILES + c.file + c.message);
    }
}

TEST(InstanceFile, FormatNames) {
    EXPECT_EQ(instance_file_format_named("taillard"), instance_file_format::taillard);
    EXPECT_EQ(instance_file_format_named("vrf"), instance_file_format::vrf);
    // Names match by exact case, and an unknown name gives an empty optional instead of an error.
    EXPECT_EQ(instance_file_format_named("VRF"), std::nullopt);
    EXPECT_EQ(instance_file_format_named(""), std::nullopt);
    for (const instance_file_format format : {instance_file_format::taillard, instance_file_format::vrf})
        EXPECT_EQ(instance_file_format_named(instance_file_format_name(format)), format);
}

TEST(InstanceFile, DirectoryStandsForItsFilesInNaturalNameOrder) {
    std::vector<std::string> names;
    for (const instance& inst : read_instance_files({FILES + "multi.txt", FILES + "natural"}))
        names.push_back(inst.name());
    // The subdirectory's file is not read.
    EXPECT_EQ(names, (std::vector<std::string>{"multi#1", "multi#2", "multi#3", "VFR2_5_1", "VFR10_5_1", "VFR10_5_2",
                                               "VFR10_5_10"}));

    std::vector<std::string> sorted = {"x10", "a2",        "VFR10_5_10", "a01",      "a",
                                       "x9y", "VFR10_5_2", "a1",         "VFR2_5_1", "a10"};
    std::sort(sorted.begin(), sorted.end(), natural_name_less);
    EXPECT_EQ(sorted, (std::vector<std::string>{"VFR2_5_1", "VFR10_5_2", "VFR10_5_10", "a", "a01", "a1", "a2", "a10",
                                                "x9y", "x10"}));
    EXPECT_FALSE(natural_name_less("a1", "a1"));
}

// An empty directory, a missing path and a directory given to the single-file reader each have
// their own message. None carries a line number, as no text was read.
TEST(InstanceFile, PathsThatHoldNoInstanceFile) {
    const testing_support::scratch_directory empty;
    EXPECT_EQ(message_of([&] { read_instance_files({empty.path}); }),
              empty.path.string() + ": expected instance files in the directory, found none");
    EXPECT_EQ(message_of([&] { read_instance_files({empty.path / "none.txt"}); }),
              (empty.path / "none.txt").string() + ": no such file");
    EXPECT_EQ(message_of([&] { read_instance_file(FILES + "natural"); }),
              FILES + "natural: is a directory, expected a file");
}

TEST(InstanceFile, DuplicateNamesNameBothFiles) {
    // The stream written below is a temporary, so it is flushed and closed at the end of its
    // statement, before any read. Its content, one job on one machine with time 5, is valid, which
    // leaves the name as the only fault.
    const testing_support::scratch_directory scratch;
    // A file named like the second instance of a multi-instance file.
    std::ofstream(scratch.path / "multi#2.txt") << "1 1\n5\n";
    const std::string a = FILES + "duplicate/a/same.txt";
    const std::string b = FILES + "duplicate/b/same.txt";
    const std::string named_by_place = (scratch.path / "multi#2.txt").string();
    struct duplicate_case {
        std::vector<std::filesystem::path> paths;
        std::string message;
    };
    // Names come from the file name alone, so different directories do not keep them apart, and
    // listing one file twice is a duplicate too. The message starts with the file read second and
    // ends with the one that took the name first.
    const duplicate_case cases[] = {
        {{a, b}, b + ": duplicate instance name same, already read from " + a},
        {{a, a}, a + ": duplicate instance name same, already read from " + a},
        {{FILES + "multi.txt", named_by_place},
         named_by_place + ": duplicate instance name multi#2, already read from " + FILES + "multi.txt"},
    };
    for (const duplicate_case& c : cases) EXPECT_EQ(message_of([&] { read_instance_files(c.paths); }), c.message);
}

// A name comes from the file system, where any bytes may stand.
TEST(InstanceFile, NamesAreMadeUtf8AndRefusedWhereAFieldCannotHoldThem) {
    const testing_support::scratch_directory scratch;
    for (const char* name : {"bad\xff.txt", "caf\xc3\xa9.txt", "a\"b.txt", "a,b.txt"})
        std::ofstream(scratch.path / name) << "1 1\n5\n";
    EXPECT_EQ(read_instance_file(scratch.path / "bad\xff.txt").front().name(), "bad\\xff");
    EXPECT_EQ(read_instance_file(scratch.path / "caf\xc3\xa9.txt").front().name(), "caf\xc3\xa9");
    for (const char* name : {"a\"b", "a,b"}) {
        const std::string path = (scratch.path / (std::string(name) + ".txt")).string();
        EXPECT_EQ(message_of([&] { read_instance_file(path); }),
                  path + ": the instance name \"" + name +
                      "\" holds a comma, a double quote or a control character, which results and trace rows cannot "
                      "hold; rename the file");
    }
}

TEST(InstanceFile, MalformedFilesAreOneMessageAtTheFirstFault) {
    struct malformed_case {
        const char* file;
        const char* message;  // after "FILE:"
    };
    const malformed_case cases[] = {
        {"blank_only.txt", "4: expected a first line \"jobs machines\", found an empty file"},
        {"header_three_numbers.txt",
         "1: expected \"jobs machines\" (2 numbers, or 5 with the seed and bounds), found 3 numbers"},
        {"zero_jobs.txt", "1: expected a number of jobs from 1 to 32767, found 0"},
        {"too_many_jobs.txt", "1: expected a number of jobs from 1 to 32767, found 32768"},
        {"non_integer_jobs.txt", "1: expected a number of jobs from 1 to 32767, found \"2.5\""},
        {"zero_machines.txt", "1: expected a number of machines from 1 to 2147483647, found 0"},
        {"no_rows.txt",
         "2: expected 3 rows of 4 processing times (one per machine) or 4 rows of 3 machine-time pairs (one per "
         "job), found the end of the file"},
        {"taillard_short_row.txt", "4: expected 4 processing times for machine 2, found 3"},
        {"taillard_first_row_long.txt", "2: expected 4 processing times for machine 0, found 6"},
        {"taillard_missing_row.txt", "5: expected 4 processing times for machine 2, found the end of the file"},
        {"taillard_extra_row.txt", "5: expected the end of the file after 3 machine rows, found \"13 14 15 16\""},
        {"negative_time.txt", "3: expected a processing time from 0 to 32767 for job 1 on machine 1, found -6"},
        {"time_too_large.txt", "4: expected a processing time from 0 to 32767 for job 2 on machine 2, found 32768"},
        {"non_integer_time.txt", "4: expected a processing time from 0 to 32767 for job 3 on machine 2, found \"1e2\""},
        {"binary.txt",
         "3: expected a processing time from 0 to 32767 for job 1 on machine 1, found \"\\x01\\x7f\\\"\""},
        // A bad value before a row of the wrong length is the first fault.
        {"value_before_short_row.txt",
         "2: expected a processing time from 0 to 32767 for job 1 on machine 0, found \"x\""},
        {"vrf_wrong_machine_number.txt", "3: expected machine number 1 for job 1, found 2"},
        {"vrf_10x5_wrong_machine_number.txt", "8: expected machine number 3 for job 6, found 4"},
        {"vrf_missing_number.txt", "4: expected 3 machine-time pairs (6 numbers) for job 2, found 5 numbers"},
        {"vrf_missing_row.txt", "5: expected 3 machine-time pairs for job 3, found the end of the file"},
        {"vrf_extra_row.txt", "4: expected the end of the file after 2 job rows, found \"0 1 1 2 2 3\""},
        {"distributed_two_sizes.txt",
         "2: expected the line of jobs, machines, seed, upper and lower bound (5 numbers), found 2 numbers"},
        {"distributed_cut_after_title.txt",
         "3: expected the line of jobs, machines, seed, upper and lower bound (5 numbers), found the end of the file"},
        {"distributed_bad_seed.txt", "2: expected the initial seed (an integer), found \"abc\""},
        {"distributed_no_times_line.txt", "3: expected the line \"processing times :\", found \"1 2 3 4\""},
        {"distributed_missing_row.txt",
         "10: expected 4 processing times for machine 2, found \"number of jobs, number of machines, init...\""},
        {"distributed_trailing_numbers.txt",
         "5: expected the end of the file or the title line of another instance, found \"3 4\""},
        {"refused.txt",
         "1: instance refused: job 0 has times too large for the 16-bit ordering key: its total 90000 plus its "
         "weighted front 90000 is more than 65535"},
        // Refused before the fault in the next instance, under its place name.
        {"distributed_refused_first.txt",
         "2: instance distributed_refused_first#1: job 0 has times too large for the 16-bit ordering key: its total "
         "90000 plus its weighted front 90000 is more than 65535"},
    };
    for (const malformed_case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = FILES + "malformed/" + c.file;
        EXPECT_EQ(message_of([&] { read_instance_file(file); }), file + ":" + c.message);
    }
}

TEST(InstanceFile, WrittenInstancesReadBackInBothFormats) {
    const instance small("small", 2, 2, {1, 20, 300, 4});
    std::ostringstream taillard;
    write_instance_file(taillard, small, instance_file_format::taillard);
    EXPECT_EQ(taillard.str(),
              "number of jobs, number of machines, initial seed, upper bound and lower bound :\n"
              "           2           2           0           0           0\n"
              "processing times :\n"
              "   1 300\n"
              "  20   4\n");
    std::ostringstream vrf;
    write_instance_file(vrf, small, instance_file_format::vrf);
    EXPECT_EQ(vrf.str(), "2 2\n0 1 1 20\n0 300 1 4\n");

    // One machine; jobs = 2 x machines with the machine numbers as times.
    std::vector<instance> originals = {
        instance::benchmark(0), read_instance_file(FILES + "multi.txt")[2],
        read_instance_file(FILES + "taillard_machine_pattern.txt", instance_file_format::taillard)[0]};
    for (const instance& original : originals)
        for (const instance_file_format format : {instance_file_format::taillard, instance_file_format::vrf}) {
            SCOPED_TRACE(original.name() + " as " + std::string(instance_file_format_name(format)));
            std::ostringstream out;
            write_instance_file(out, original, format);
            const std::vector<instance> back = read_instance_text(out.str(), "written", "back");
            ASSERT_EQ(back.size(), 1u);
            EXPECT_EQ(back[0].jobs(), original.jobs());
            EXPECT_EQ(machine_rows(back[0]), machine_rows(original));
        }

    const testing_support::scratch_directory scratch;
    write_instance_file(scratch.path / "ta001.txt", instance::benchmark(0), instance_file_format::vrf);
    const std::vector<instance> from_file = read_instance_file(scratch.path / "ta001.txt");
    ASSERT_EQ(from_file.size(), 1u);
    EXPECT_EQ(from_file[0].name(), "ta001");
    EXPECT_EQ(machine_rows(from_file[0]), machine_rows(instance::benchmark(0)));
    const std::filesystem::path unwritable = scratch.path / "missing" / "x.txt";
    EXPECT_EQ(message_of([&] { write_instance_file(unwritable, small, instance_file_format::vrf); }),
              unwritable.string() + ": cannot be opened for writing");
}

}  // namespace
}  // namespace fsb
