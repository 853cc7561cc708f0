#pragma once
// A CSV file that a run appends to from every worker: a header line when
// the file is new or empty, then pieces of text each written whole. Every
// piece and the header are written under an exclusive lock on the file
// (flock), so that with several writers, threads or processes, the header
// appears once and pieces never interleave; each is on the disk (fsync)
// before the lock is let go, so that a crash loses at most the pieces
// still being written. The results table and the trace are two of them.
//
// A last line without its line break is a piece some writer was cut short
// in (a crash, a full disk). It is cut off, under the lock, before anything
// is appended after it, and reported with its file and line, so that no
// piece is ever glued to it: a torn line is only ever the last.

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "experiment/output_files.hpp"

namespace fsb {

// What the table hands its text to: ::write, or in tests one that fails as
// a full disk does.
using write_call = std::function<ssize_t(int descriptor, const void* data, std::size_t size)>;

class appended_table {
public:
    // Opens path for appending (writing header and a line break when it is
    // new or empty); a failure is reported through files, which must outlive
    // the table, and later text is then dropped.
    appended_table(std::string path, std::string_view header, output_files& files, write_call write = ::write);
    ~appended_table();
    appended_table(const appended_table&) = delete;
    appended_table& operator=(const appended_table&) = delete;

    // Why path cannot be opened for appending, or empty: checked before a
    // run starts, without making or changing any file.
    static std::string open_problem(const std::string& path);

    // Appends text whole: a short write is continued with the rest, and a
    // failure (reported with the system's reason) leaves none of text in
    // the file. Thread-safe.
    void append(const std::string& text);
    // Closes the file, reporting a failed close; later text is dropped.
    void close();

    // Keeps every later append waiting while the lock is held, so that the
    // process can end between two of them, never inside one.
    std::unique_lock<std::mutex> hold_writes();

private:
    // Both under mutex_ and the file lock.
    void cut_torn_line();
    void write_whole(const std::string& text);

    std::string path_;
    output_files& files_;
    write_call write_;
    std::mutex mutex_;
    int descriptor_ = -1;  // under mutex_
};

}  // namespace fsb
