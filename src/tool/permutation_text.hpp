#pragma once
// A job sequence written as text: 0-based job numbers in decimal, separated
// by blanks or commas (so that the permutations of the results files and of
// "Permutation.txt" can be pasted as they are), holding every job of an
// instance exactly once.

#include <string>
#include <string_view>
#include <vector>

#include "instances/instance.hpp"
#include "types.hpp"

namespace fsb {

// Reads text into sequence. Returns false with problem naming the first
// fault: a word that is not a job number, a job outside the instance, a job
// given twice or, after all words, the first job missing. sequence is then
// left unchanged.
bool parse_permutation(std::string_view text, const instance& inst, std::vector<job_t>& sequence, std::string& problem);

}  // namespace fsb
