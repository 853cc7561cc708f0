// The instance value: what it holds, and the data it refuses because some
// integer width of the evaluation could not hold its schedules.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instances/instance.hpp"
#include "instances/utf8_text.hpp"

namespace fsb {
namespace {

// The cast comes before the product, so the element count is computed in std::size_t and not in
// the narrower position type.
std::vector<proc_time_t> all(position_t jobs, position_t machines, proc_time_t value) {
    return std::vector<proc_time_t>(static_cast<std::size_t>(jobs) * machines, value);
}

// Job-major means that a job's times lie side by side: job 0 has 1, 2, 3 and job 1 has 4, 5, 6, so
// time(1, 0) is the fourth value. An instance built from given data has no benchmark id and
// reports -1.
TEST(Instance, HoldsItsDataJobMajor) {
    const instance inst("tiny", 2, 3, {1, 2, 3, 4, 5, 6}, 42);
    EXPECT_EQ(inst.name(), "tiny");
    EXPECT_EQ(inst.jobs(), 2);
    EXPECT_EQ(inst.machines(), 3);
    EXPECT_EQ(inst.time(1, 0), 4);
    EXPECT_EQ(inst.times(0)[2], 3);
    EXPECT_EQ(inst.reference(), 42);
    EXPECT_EQ(inst.benchmark_id(), -1);
    // Totals 6 and 15: departures reach at most 21, flowtimes 15 + 21.
    EXPECT_EQ(inst.departure_bound(), 21);
    EXPECT_EQ(inst.flowtime_bound(), 36);
}

TEST(Instance, NewerBenchmarksLargestSizeIsAccepted) {
    // 800 jobs x 60 machines with every time at its largest, 99.
    const instance inst("VFR800_60", 800, 60, all(800, 60, 99));
    // Summed as in the small case above, each job totals 60 x 99 = 5940 and the bound is 5940 x (1
    // + 2 + ... + 800) = 1903176000, within the largest accepted value of 2147483645.
    EXPECT_LT(inst.flowtime_bound(), 2147483647 - 1);
}

// One construction that must throw. The message is the whole text after "instance ", and what only
// labels a failure.
struct refused_case {
    const char* what;
    position_t jobs;
    position_t machines;
    std::vector<proc_time_t> times;
    std::optional<flowtime_t> reference;
    const char* message;
};

TEST(Instance, RefusesDataItCannotEvaluateExactly) {
    std::vector<proc_time_t> negative = all(2, 2, 5);
    negative[3] = -1;
    std::vector<proc_time_t> long_job = all(2, 2, 1);
    // With two machines, elements 0 and 1 are both times of job 0, whose total becomes 60000. With
    // a weighted front of 60000 as well, the key would need 120000, above 65535.
    long_job[0] = 30000;
    long_job[1] = 30000;
    // A row has to pass the other limits to reach the one it names. At 3000 jobs x 20 machines a
    // job's total and front are 20000 each, 40000 together, which fits the ordering key, so the
    // flowtime limit is what refuses it. At 2 x 8000 they are 16000 each, and only the weighted
    // sums are too large.
    const std::vector<refused_case> cases = {
        {"no job", 0, 3, {}, {}, "x: needs at least one job, has 0"},
        {"too many jobs", 32768, 1, all(32768, 1, 1), {}, "x: 32768 jobs, at most 32767 are supported"},
        {"no machine", 3, 0, {}, {}, "x: needs at least one machine, has 0"},
        {"times missing", 2, 2, all(1, 3, 1), {}, "x: 3 processing times for 2 jobs x 2 machines"},
        {"negative time", 2, 2, negative, {}, "x: job 1 has a negative time on machine 1"},
        {"negative reference", 2, 2, all(2, 2, 1), -1, "x: negative reference flowtime -1"},
        {"16-bit ordering key",
         2,
         2,
         long_job,
         {},
         "x: job 0 has times too large for the 16-bit ordering key: its total 60000 plus its weighted front 60000 is "
         "more than 65535"},
        {"32-bit flowtime",
         3000,
         20,
         all(3000, 20, 1000),
         {},
         "x: total flowtimes could exceed 2147483645, more than 32-bit flowtimes can hold"},
        {"greedy weighted sums",
         2,
         8000,
         all(2, 8000, 2),
         {},
         "x: departure times up to 32000 on 8000 machines are too large for the greedy's 32-bit weighted sums"},
    };
    for (const refused_case& c : cases) {
        try {
            const instance inst("x", c.jobs, c.machines, c.times, c.reference);
            // Reached only when the constructor did not throw. It records the failure without
            // leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const instance_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("instance ") + c.message) << c.what;
        }
    }
}

// Names go unquoted into results and trace rows, JSON and SVG.
TEST(Instance, NamesAreUtf8TextThatAFieldHolds) {
    const std::string unquotable =
        "holds a comma, a double quote or a control character, which results and trace rows cannot hold";
    struct name_case {
        std::string name;
        std::string fault;  // empty: taken
    };
    const name_case cases[] = {
        {"ta001", ""},
        {"", ""},
        {"VFR10_5_2 #3 (copy) \\ 'x' <y>", ""},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x80", ""},  // two-, three- and four-byte forms
        {"a,b", unquotable},
        {"a\"b", unquotable},
        {"tab\there", unquotable},
        {"del\x7f", unquotable},
        {"bad\xff", "is not UTF-8 text"},
        {"cut\xe2\x82", "is not UTF-8 text"},
        {"overlong\xc0\xaf", "is not UTF-8 text"},
        {"surrogate\xed\xa0\x80", "is not UTF-8 text"},
        {"beyond\xf4\x90\x80\x80", "is not UTF-8 text"},
    };
    for (const name_case& c : cases) {
        // The fault is checked twice, from the function alone and through the constructor. The 1 x
        // 1 instance has data that no other limit refuses, so an exception can only come from the
        // name.
        EXPECT_EQ(instance_name_fault(c.name).value_or(""), c.fault) << c.name;
        try {
            const instance inst(c.name, 1, 1, {1});
            EXPECT_EQ(c.fault, "") << c.name;
        } catch (const instance_error& e) {
            // The message passes the name through utf8_text, so a name refused for its bytes is
            // still reported as readable text, with the bad byte 0xff written as \xff.
            EXPECT_EQ(std::string(e.what()), "the instance name \"" + utf8_text(c.name) + "\" " + c.fault);
        }
    }
}

// The limits a size alone decides, for times of at least a bound, before
// any time is allocated: one that passes is left to the constructor.
TEST(Instance, SizesAreCheckedBeforeTheirTimes) {
    // Jobs and machines are 64 bits wide so that sizes beyond 32 bits arrive whole: cut to 32
    // bits, 4294967296 would be 0 and would be reported as having no machine.
    struct size_case {
        std::int64_t jobs;
        std::int64_t machines;
        proc_time_t smallest;
        const char* message;  // after "instance g: "; empty: passes
    };
    // The smallest time decides how far a size gets. 20 x 40000 with times of 1 has a total and a
    // front of 40000 each, 80000 together; at 2 x 70000 the total alone is past 65535, so the
    // message leaves the front out. 32767 x 5 fits the key with 5 + 5, but its flowtimes could
    // reach 5 x 536854528 = 2684272640. With times of 0, 32767 x 1 passes.
    const size_case cases[] = {
        {20, 5, 1, ""},
        {500, 20, 99, ""},
        {32767, 1, 0, ""},
        {0, 5, 1, "needs at least one job, has 0"},
        {99999, 99999, 1, "99999 jobs, at most 32767 are supported"},
        {5, 0, 1, "needs at least one machine, has 0"},
        {5, 4294967296, 1, "4294967296 machines, at most 2147483647 are supported"},
        {2, 4294967295, 0, "4294967295 machines, at most 2147483647 are supported"},
        {20, 2147483647, 0, "20 jobs x 2147483647 machines are too many for the greedy's 32-bit position weights"},
        {20, 40000, 1,
         "20 jobs x 40000 machines with every time at least 1: a job's times are too large for the 16-bit ordering "
         "key: its total 40000 plus its weighted front 40000 is more than 65535"},
        {2, 70000, 1,
         "2 jobs x 70000 machines with every time at least 1: a job's times are too large for the 16-bit ordering "
         "key: their total 70000 is more than 65535"},
        {32767, 5, 1,
         "32767 jobs x 5 machines with every time at least 1: total flowtimes could exceed 2147483645, more than "
         "32-bit flowtimes can hold"},
    };
    for (const size_case& c : cases) {
        try {
            check_instance_size("g", c.jobs, c.machines, c.smallest);
            EXPECT_STREQ(c.message, "") << c.jobs << "x" << c.machines;
        } catch (const instance_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("instance g: ") + c.message);
        }
    }
    // What passes with the smallest times can still be refused for the
    // times drawn: here all 99.
    EXPECT_NO_THROW(check_instance_size("g", 2, 400, 1));
    // With times of 1 the key needs 400 + 400 = 800. With 99 it needs 39600 + 39600 = 79200, more
    // than 65535, so the constructor refuses a size that the check let through.
    EXPECT_THROW(instance("g", 2, 400, all(2, 400, 99)), instance_error);
}

}  // namespace
}  // namespace fsb
