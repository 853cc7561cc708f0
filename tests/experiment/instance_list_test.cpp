/*
 * Checks parse_instance_list, which turns a comma-separated list of ids, benchmark names and
 * ranges into one flag per instance. Accepted lists are compared through the ids whose flags are
 * set; rejected ones through the exact problem text and the untouched flags.
 */
#include "experiment/instance_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fsb {
namespace {

// Collects the set flags as ids in increasing order, whatever order the list had. Taking the array
// by reference fixes its length at compile time, so the loop bound cannot disagree with it.
std::vector<int> selected_ids(const bool (&selected)[INSTANCE_COUNT]) {
    std::vector<int> ids;
    for (int id = 0; id < INSTANCE_COUNT; ++id)
        if (selected[id]) ids.push_back(id);
    return ids;
}

// A name stands for its number minus one, so tb121 is id 120. The ends of a range may mix both
// forms: ta002-3 runs from id 1 to id 3.
TEST(InstanceList, AcceptedLists) {
    struct accepted_case {
        const char* text;
        std::vector<int> ids;
    };
    const accepted_case cases[] = {
        {"0", {0}},
        {"149", {149}},
        {"3-5", {3, 4, 5}},
        {"7-7", {7}},
        {"0-2,30,147-149", {0, 1, 2, 30, 147, 148, 149}},
        {"30,2,1", {1, 2, 30}},            // increasing order whatever the list says
        {"1-4,3-5,4,4", {1, 2, 3, 4, 5}},  // each once
        {"007", {7}},
        {"0000001", {1}},  // leading zeros never make an id overlong
        {"00000000000000000000149", {149}},
        {"0000000-0000002", {0, 1, 2}},
        // Benchmark names, as Python's Instance.benchmark takes them: ta001 is id 0.
        {"ta001", {0}},
        {"ta120,tb121,tb150", {119, 120, 149}},
        {"ta009-ta011,tb150", {8, 9, 10, 149}},
        {"ta002-3", {1, 2, 3}},
    };
    for (const accepted_case& c : cases) {
        SCOPED_TRACE(c.text);
        // Left without initial values, so a successful parse has to write each flag, including
        // false for ids not listed.
        bool selected[INSTANCE_COUNT];
        std::string problem;
        ASSERT_TRUE(parse_instance_list(c.text, selected, problem)) << problem;
        EXPECT_EQ(selected_ids(selected), c.ids);
    }
    bool selected[INSTANCE_COUNT];
    std::string problem;
    ASSERT_TRUE(parse_instance_list("0-149", selected, problem));
    EXPECT_EQ(selected_ids(selected).size(), 150u);
}

// Two kinds of fault are kept apart: a well-formed number that is too large is "outside 0-149",
// even with leading zeros or too many digits for an integer, while other malformed items get the
// general message. The message quotes the faulty item alone, so "1,,2" reports an empty one.
TEST(InstanceList, RejectedListsNameTheFaultAndChangeNothing) {
    struct rejected_case {
        const char* text;
        const char* problem;
    };
    const rejected_case cases[] = {
        {"", "the instance list is empty"},
        {"150", "'150' names an instance outside 0-149"},
        {"140-150", "'140-150' names an instance outside 0-149"},
        {"99999999999999999999", "'99999999999999999999' names an instance outside 0-149"},
        {"00001000000", "'00001000000' names an instance outside 0-149"},
        {"-5", "'-5' is not an instance id (0-149), name (ta001 to tb150) or range"},
        {"5-", "'5-' is not an instance id (0-149), name (ta001 to tb150) or range"},
        {"1,,2", "'' is not an instance id (0-149), name (ta001 to tb150) or range"},
        {"1,", "'' is not an instance id (0-149), name (ta001 to tb150) or range"},
        {"1-2-3", "'1-2-3' is not an instance id (0-149), name (ta001 to tb150) or range"},
        {" 1", "' 1' is not an instance id (0-149), name (ta001 to tb150) or range"},
        {"+1", "'+1' is not an instance id (0-149), name (ta001 to tb150) or range"},
        {"a", "'a' is not an instance id (0-149), name (ta001 to tb150) or range"},
        // Only the names the instances have: three digits, lower case, ta up to 120.
        {"ta121", "'ta121' is not an instance id (0-149), name (ta001 to tb150) or range"},
        {"tb001", "'tb001' is not an instance id (0-149), name (ta001 to tb150) or range"},
        {"ta1", "'ta1' is not an instance id (0-149), name (ta001 to tb150) or range"},
        {"TA001", "'TA001' is not an instance id (0-149), name (ta001 to tb150) or range"},
        {"ta010-ta002", "the range 'ta010-ta002' runs backwards"},
        {"9-0", "the range '9-0' runs backwards"},
    };
    for (const rejected_case& c : cases) {
        SCOPED_TRACE(c.text);
        bool selected[INSTANCE_COUNT];
        // Starting with all flags set makes any clearing or partial write by a failed parse
        // visible: the count afterwards must still be 150.
        for (bool& s : selected) s = true;
        std::string problem;
        EXPECT_FALSE(parse_instance_list(c.text, selected, problem));
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(selected_ids(selected).size(), 150u);
    }
}

}  // namespace
}  // namespace fsb
