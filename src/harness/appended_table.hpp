#pragma once
// A CSV file that a run appends to from every worker: a header line when
// the file is new or empty, then pieces of text each handed to the system
// in one write call, so that none is ever written in part or interleaved
// with another. The results table and the trace are two of them.

#include <mutex>
#include <string>
#include <string_view>

#include "harness/result_files.hpp"

namespace fsb {

class appended_table {
public:
    // Opens path for appending (writing header and a line break when it is
    // new or empty); a failure is reported through files, which must outlive
    // the table, and later text is then dropped.
    appended_table(std::string path, std::string_view header, result_files& files);
    ~appended_table();
    appended_table(const appended_table&) = delete;
    appended_table& operator=(const appended_table&) = delete;

    // Appends text with one write call; a short write counts as a failure.
    // Thread-safe.
    void append(const std::string& text);
    // Closes the file, reporting a failed close; later text is dropped.
    void close();

    // Keeps every later append waiting while the lock is held, so that the
    // process can end between two of them, never inside one.
    std::unique_lock<std::mutex> hold_writes();

private:
    void write_whole(const std::string& text);  // under mutex_

    std::string path_;
    result_files& files_;
    std::mutex mutex_;
    int descriptor_ = -1;  // under mutex_
};

}  // namespace fsb
