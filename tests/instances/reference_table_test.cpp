/*
 * Checks how a table of reference flowtimes is read, from text and from a file. Accepted texts
 * must give entries with the right name, flowtime and line number, and refused ones must throw
 * reference_error with an exact message. The file name passed along with a text serves as the
 * prefix of its messages, so most cases need no file on disk. Only the last test touches the file
 * system, through a scratch directory.
 */
#include "instances/reference_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scratch_directory.hpp"

namespace fsb {
namespace {

using testing_support::scratch_directory;

// Turns the outcome into text so that a fault can be compared in one expression. A text that is
// wrongly accepted yields "no error", which then differs from the expected message.
std::string message_of(const std::string& text) {
    try {
        read_reference_text(text, "refs.csv");
    } catch (const reference_error& error) {
        return error.what();
    }
    return "no error";
}

TEST(ReferenceTable, LinesReadWithOrWithoutTheirHeader) {
    // The three vectors run in parallel: element i of each describes entry i.
    struct read_case {
        std::string text;
        std::vector<std::string> names;
        std::vector<flowtime_t> flowtimes;
        std::vector<std::int64_t> lines;
    };
    const read_case cases[] = {
        {"name,flowtime\nta001,14953\nVFR10_5_1_Gap,0\n", {"ta001", "VFR10_5_1_Gap"}, {14953, 0}, {2, 3}},
        {"tai20_5#1,14033", {"tai20_5#1"}, {14033}, {1}},
        // A spreadsheet's byte order mark and CRLF, blanks around fields, blank lines.
        {"\xEF\xBB\xBFname,flowtime\r\n\r\n  a b , 7 \r\n\tc,8\r\n", {"a b", "c"}, {7, 8}, {3, 4}},
        {"", {}, {}, {}},
        {"name,flowtime\n", {}, {}, {}},
    };
    for (const read_case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<reference_entry> entries = read_reference_text(c.text, "refs.csv");
        // Asserted because the loop indexes the expected vectors by the number of entries read.
        ASSERT_EQ(entries.size(), c.names.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].name, c.names[i]);
            EXPECT_EQ(entries[i].flowtime, c.flowtimes[i]);
            EXPECT_EQ(entries[i].line, c.lines[i]);
        }
    }
}

TEST(ReferenceTable, FaultsNameTheFileLineAndWhatWasFound) {
    struct fault_case {
        std::string text;
        std::string message;
    };
    // 2147483648 is one above the largest flowtime taken. An empty field is reported as "found
    // nothing" instead of a pair of empty quotes, and a repeated name is refused even when its
    // flowtime is the same, with the line that had it first.
    const fault_case cases[] = {
        {"ta001 14953\n", "refs.csv:1: expected two fields, name,flowtime, found \"ta001 14953\""},
        {"a,1,2\n", "refs.csv:1: expected two fields, name,flowtime, found \"a,1,2\""},
        {"a,1\n\n,5\n", "refs.csv:3: expected an instance name before the comma, found nothing"},
        {"a,-1\n",
         "refs.csv:1: expected a reference flowtime for a (a whole number from 0 to 2147483647), found \"-1\""},
        {"a,2147483648\n",
         "refs.csv:1: expected a reference flowtime for a (a whole number from 0 to 2147483647), "
         "found \"2147483648\""},
        {"a,1.5\n",
         "refs.csv:1: expected a reference flowtime for a (a whole number from 0 to 2147483647), found "
         "\"1.5\""},
        {"a,\n",
         "refs.csv:1: expected a reference flowtime for a (a whole number from 0 to 2147483647), found nothing"},
        // A header line is only the first line: later it is a bad flowtime.
        {"a,1\nname,flowtime\n",
         "refs.csv:2: expected a reference flowtime for name (a whole number from 0 to "
         "2147483647), found \"flowtime\""},
        {"a,1\nb,2\na,1\n", "refs.csv:3: expected each name once, found a again (first at line 1)"},
    };
    for (const fault_case& c : cases) EXPECT_EQ(message_of(c.text), c.message) << c.text;
}

TEST(ReferenceTable, AFileThatCannotBeReadIsNamed) {
    const scratch_directory scratch;
    const std::string missing = (scratch.path / "missing.csv").string();
    try {
        read_reference_file(missing);
        ADD_FAILURE() << "no error";
    } catch (const reference_error& error) {
        // The end of the message is the system's own text for a missing file, so this holds where
        // that text is in English.
        EXPECT_EQ(std::string(error.what()), missing + ": cannot be read: No such file or directory");
    }
    // The scratch directory itself is the path here: it exists, so it must be told apart from a
    // missing file by a message of its own.
    try {
        read_reference_file(scratch.path.string());
        ADD_FAILURE() << "no error";
    } catch (const reference_error& error) {
        EXPECT_EQ(std::string(error.what()), scratch.path.string() + ": is a directory, expected a file");
    }
}

}  // namespace
}  // namespace fsb
