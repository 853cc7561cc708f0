#pragma once
// The best sequence a results file records for one instance. The file is
// read by the names in its header lines, so that every layout of the results
// rows that has the columns instance, flowtime and permutation is read the
// same way; a row names its instance by its instance_name column, or, in
// files without one, by the benchmark id in its instance column. Flowtimes
// are recomputed from the instance: a row's own flowtime only draws a
// warning when it differs.

#include <string>
#include <vector>

#include "instances/instance.hpp"
#include "types.hpp"

namespace fsb {

struct recorded_sequence {
    std::vector<job_t> sequence;
    flowtime_t flowtime;  // recomputed
    std::string origin;   // FILE:LINE of the row
    std::string program;  // the row's program and seed, empty in files without those columns
    std::string seed;
    std::size_t rows;                   // the rows of the instance in the file
    std::vector<std::string> warnings;  // one line each, naming FILE:LINE
};

// The row of inst with the lowest flowtime, the earliest on ties, read
// through the results file reader. Throws results_error naming the file
// (and line) when it cannot be read, a header lacks a column, a row has
// another count of fields than its header, a row of inst does not hold a
// permutation of its jobs, or no row is of inst. Rows of other instances
// are not read beyond their instance.
recorded_sequence best_recorded_sequence(const std::string& path, const instance& inst);

}  // namespace fsb
