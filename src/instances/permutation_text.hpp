#pragma once
// A job sequence written as text, in the one syntax that every reader of
// sequences takes (fsb's --permutation, the permutation column of results
// rows in every command and in Python's fsb.read_results): 0-based job
// numbers in decimal digits, separated by blanks (spaces, tabs, line breaks)
// or by a comma with blanks around it if any; a comma may also follow the
// last number. So the permutations of the results files ("2 16 8") and of
// "Permutation.txt" ("  2, 16,  8,") read as they are, while two commas
// with no number between them, a comma before the first number, a sign or
// anything but digits are faults.

#include <string>
#include <string_view>
#include <vector>

#include "instances/instance.hpp"
#include "types.hpp"

namespace fsb {

// Reads text into sequence, which must hold every job of inst exactly once.
// Returns false with problem naming the first fault: a word that is not a
// job number, a misplaced comma, a job outside the instance, a job given
// twice or, after all words, the first job missing. sequence is then left
// unchanged.
bool parse_permutation(std::string_view text, const instance& inst, std::vector<job_t>& sequence, std::string& problem);

// Reads the text of a results row into jobs: exactly count job numbers,
// each one a job index can hold. Whether they are an order of the
// instance's jobs is not judged here: a row whose check failed may hold any
// sequence. Returns false with problem naming the first fault; jobs is then
// left unchanged.
bool parse_job_numbers(std::string_view text, position_t count, std::vector<job_t>& jobs, std::string& problem);

}  // namespace fsb
