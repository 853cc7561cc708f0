/*
 * Keeps one fixed list of program entries, which both the lookup by name and the joined name list
 * walk in order.
 */
#include "programs/program_table.hpp"

#include <array>

#include "blockinsertion/tosken_program.hpp"
#include "iteratedgreedy/ig_program.hpp"
#include "population/varnel_program.hpp"

namespace fsb {

std::span<const program* const> program_table() {
    static const std::array table{&varnel_program(), &tosken_program(), &ig_program()};
    return table;
}

const program* find_program(std::string_view name) {
    for (const program* entry : program_table())
        if (entry->name == name) return entry;
    return nullptr;
}

std::string program_names() {
    const std::span<const program* const> table = program_table();
    std::string names;
    // Testing k == 0 first leaves a single entry without a separator; with two, k = 1 is already
    // the last and gets " and ".
    for (std::size_t k = 0; k < table.size(); ++k)
        names += (k == 0 ? "" : k + 1 == table.size() ? " and " : ", ") + ("'" + std::string(table[k]->name) + "'");
    return names;
}

}  // namespace fsb
