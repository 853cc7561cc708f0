#pragma once
// The programs of the table as test parameters, so that every test over
// "each program" covers a program the moment it joins the table.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "programs/program_table.hpp"

namespace fsb::testing_support {

inline std::vector<std::string> table_program_names() {
    std::vector<std::string> names;
    for (const program* entry : program_table()) names.emplace_back(entry->name);
    return names;
}

inline const program& table_program(std::string_view name) {
    const program* const entry = find_program(name);
    if (entry == nullptr) throw std::logic_error("no program " + std::string(name) + " in the table");
    return *entry;
}

}  // namespace fsb::testing_support
