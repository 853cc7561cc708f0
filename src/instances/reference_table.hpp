#pragma once
// The --references file: reference flowtimes by instance name, one line
// "name,flowtime" each, after an optional header line "name,flowtime".
// Blank lines, blanks around a field and CRLF line ends are tolerated;
// anything else wrong is one message "FILE:LINE: what was expected, found
// what was there", the first fault in the file.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "types.hpp"

namespace fsb {

class reference_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct reference_entry {
    std::string name;
    flowtime_t flowtime;
    std::int64_t line;  // from 1, for messages
};

// The entries of a text already in memory, in file order; `file` names it
// in the messages. Every name occurs once.
std::vector<reference_entry> read_reference_text(std::string_view text, const std::string& file);

// The same from a file.
std::vector<reference_entry> read_reference_file(const std::string& path);

}  // namespace fsb
