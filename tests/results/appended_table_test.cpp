/*
 * Runs the table against real files in a scratch directory and compares what they hold afterwards
 * byte for byte. The tests that append go mainly through append_all, which opens a table, appends
 * the pieces and returns what reached stderr, so a second call stands for a later run on the same
 * file. The write function is passed in, which lets a test look at the lock from inside a write,
 * shorten the write or fail it with a chosen errno. Failures are expected both as text on stderr
 * and as a flag kept in the output_files object.
 */
#include "results/appended_table.hpp"

#include <gtest/gtest.h>
#include <sys/file.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "experiment/output_files.hpp"
#include "support/scratch_directory.hpp"

namespace fsb {
namespace {

using testing_support::read_file;
using testing_support::scratch_directory;

class AppendedTable : public ::testing::Test {
protected:
    // Replaces the whole file. The temporary stream is closed at the end of the statement, so the
    // text is on file before a table opens it.
    void write(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }
    // Appends through a table opened on the file, capturing what it reports.
    std::string append_all(const std::vector<std::string>& pieces, write_call call = ::write) {
        ::testing::internal::CaptureStderr();
        {
            // The table lives only in this block, so its destruction also falls inside the
            // capture.
            appended_table table(path, "h1,h2", files, std::move(call));
            for (const std::string& piece : pieces) table.append(piece);
        }
        return ::testing::internal::GetCapturedStderr();
    }
    // Declared before path and files, whose initialisers read scratch.path: members are
    // initialised in declaration order.
    scratch_directory scratch;
    std::string path = (scratch.path / "rows.csv").string();
    output_files files{scratch.path.string(), "tosken"};
};

TEST_F(AppendedTable, TheHeaderOnceThenEveryPieceWhole) {
    EXPECT_EQ(append_all({"a,1\n"}), "");
    EXPECT_EQ(append_all({"b,2\n", "c,3\n"}), "");
    EXPECT_EQ(read_file(path), "h1,h2\na,1\nb,2\nc,3\n");
    EXPECT_FALSE(files.output_failed());
}

TEST_F(AppendedTable, EveryWriteHoldsTheFileLockAndIsSynced) {
    // Another open of the file (as another process has) cannot take the
    // lock while the table writes: no other writer's header or row can come
    // between.
    std::vector<bool> locked;
    const std::string probe_path = path;
    const write_call probing = [&locked, probe_path](int descriptor, const void* data, std::size_t size) {
        // flock locks belong to the open file description, so a fresh open conflicts with the
        // table's lock even inside one process; a duplicated descriptor would share it.
        const int other = ::open(probe_path.c_str(), O_RDONLY | O_CLOEXEC);
        const bool free = ::flock(other, LOCK_EX | LOCK_NB) == 0;
        // EWOULDBLOCK tells a lock held elsewhere from other failures, such as a bad descriptor.
        // errno is read before close, which may change it.
        locked.push_back(!free && errno == EWOULDBLOCK);
        ::close(other);
        return ::write(descriptor, data, size);
    };
    EXPECT_EQ(append_all({"a,1\n", "b,2\n"}, probing), "");
    EXPECT_EQ(locked, (std::vector<bool>{true, true, true}));  // the header and both rows
    EXPECT_EQ(read_file(path), "h1,h2\na,1\nb,2\n");
}

TEST_F(AppendedTable, AShortWriteIsContinuedWithTheRest) {
    const write_call three_at_a_time = [](int descriptor, const void* data, std::size_t size) {
        // The 15 bytes of the first row need five writes and the 4 bytes of the second need two, 3
        // + 1.
        return ::write(descriptor, data, std::min<std::size_t>(size, 3));
    };
    EXPECT_EQ(append_all({"a longer row,1\n", "b,2\n"}, three_at_a_time), "");
    EXPECT_EQ(read_file(path), "h1,h2\na longer row,1\nb,2\n");
}

TEST_F(AppendedTable, AFullDiskIsReportedWithItsCauseAndLeavesNoPartOfTheRow) {
    // Five bytes go in, then the disk is full: the row is taken out again,
    // and the next one, once there is room, starts on a line of its own.
    int calls = 0;
    // The return type is spelled out because the branches return both ssize_t and int, which a
    // lambda cannot deduce.
    const write_call filling = [&calls](int descriptor, const void* data, std::size_t size) -> ssize_t {
        if (++calls == 1) return ::write(descriptor, data, size);  // the header
        // Leaves "a fir" in the file; the third call, for the remaining bytes, then fails.
        if (calls == 2) return ::write(descriptor, data, std::min<std::size_t>(size, 5));
        if (calls == 3) {
            errno = ENOSPC;
            return -1;
        }
        return ::write(descriptor, data, size);
    };
    EXPECT_EQ(append_all({"a first row,1\n", "b,2\n"}, filling),
              "tosken: cannot write " + path + ": No space left on device\n");
    EXPECT_EQ(read_file(path), "h1,h2\nb,2\n");
    // The failure stays on record although the later row was written.
    EXPECT_TRUE(files.output_failed());
}

TEST_F(AppendedTable, ATornLastLineIsCutOffBeforeAnythingIsAppended) {
    write("h1,h2\na,1\nb,");  // a writer killed in the middle of its row
    EXPECT_EQ(append_all({"c,3\n"}), "tosken: warning: " + path +
                                         ":3: the last row has no line break (a write cut short); removed before "
                                         "appending\n");
    EXPECT_EQ(read_file(path), "h1,h2\na,1\nc,3\n");

    // Torn by another writer while the table is open; and a torn header.
    ::testing::internal::CaptureStderr();
    {
        appended_table table(path, "h1,h2", files);
        std::ofstream(path, std::ios::binary | std::ios::app) << "d,";
        table.append("e,5\n");
    }
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(path + ":4: the last row has no line break"),
              std::string::npos);
    EXPECT_EQ(read_file(path), "h1,h2\na,1\nc,3\ne,5\n");
    write("h1,");
    EXPECT_NE(append_all({"f,6\n"}).find(path + ":1: "), std::string::npos);
    // Cutting the torn header leaves an empty file, so the header is written anew before the row.
    EXPECT_EQ(read_file(path), "h1,h2\nf,6\n");
}

TEST_F(AppendedTable, OpenProblemsAreFoundWithoutTouchingAFile) {
    std::filesystem::create_directory(scratch.path / "dir");
    write("h1,h2\n");
    const std::string plain = (scratch.path / "plain").string();
    std::ofstream(plain) << "x";
    struct open_case {
        std::string path;
        std::string problem;
    };
    // An empty problem means the file could be appended to, whether it exists already or not.
    const open_case cases[] = {
        {"", "the file name is empty"},
        {(scratch.path / "dir").string(), "Is a directory"},
        {(scratch.path / "missing" / "rows.csv").string(), "No such file or directory"},
        {plain + "/rows.csv", "Not a directory"},
        {path, ""},
        {(scratch.path / "new.csv").string(), ""},
    };
    for (const open_case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(appended_table::open_problem(c.path), c.problem);
    }
    // This path was reported as free of problems, yet asking must not create the file.
    EXPECT_FALSE(std::filesystem::exists(scratch.path / "new.csv"));
    EXPECT_FALSE(std::filesystem::exists(scratch.path / "missing"));
    EXPECT_EQ(read_file(path), "h1,h2\n");
}

}  // namespace
}  // namespace fsb
