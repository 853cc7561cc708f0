#pragma once
// The settings of one program run, filled from the command line before the
// experiment starts and read-only while it runs. With no arguments they are
// the fixed experiment: all 150 instances, 5 replications, budget factor 100.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "evaluation/evaluation_form.hpp"
#include "instances/benchmark_tables.hpp"
#include "instances/instance_file.hpp"
#include "search/program.hpp"
#include "search/time_budget.hpp"
#include "types.hpp"

namespace fsb {

inline constexpr int MAX_REPLICATIONS = 20;
inline constexpr std::uint32_t FIRST_SEED = 100;  // by default replication r is seeded with FIRST_SEED + r

// The clock a replication's budget, time to best and total time are measured
// on: the wall clock, or the CPU time of the thread that runs it (fair to
// every replication however many share the machine).
enum class budget_clock { wall, cpu };

// "wall" or "cpu", as the option and the results rows name them.
const char* budget_clock_name(budget_clock clock);

struct experiment_options {
    bool instance_selected[INSTANCE_COUNT];   // --instances LIST, default all
    std::vector<std::string> instance_files;  // --instance-file PATH..., in place of the benchmark instances
    std::optional<instance_file_format> instance_format;  // --format taillard|vrf, none = told from the content
    std::string references_file;                          // --references FILE, empty = none
    int replications = 5;                                 // --replications R, 1..MAX_REPLICATIONS
    double time_factor = DEFAULT_TIME_FACTOR;             // --time-factor F > 0: budget m * n * F ms
    std::int32_t iterations = 0;                          // --iterations N >= 1, 0 = a time budget on the clock
    budget_clock clock = budget_clock::wall;              // --clock wall|cpu
    std::string output_dir = ".";                         // --output-dir DIR, created if missing
    int jobs = 1;                                         // --jobs N >= 1 worker threads
    int threads = 1;                                      // --threads T >= 1 per replication's local searches
    std::string results_file;                             // --results FILE, empty = none
    bool resume = false;                                  // --resume: run only what the results file lacks
    std::string trace_file;                               // --trace FILE, empty = none
    std::vector<std::string> summarize_files;             // --summarize FILE..., empty = run the experiment
    // --summarize with the run's --instances or --replications: every pair
    // of the run must have a row, and those none holds are named.
    bool summary_of_run = false;
    bool replications_given = false;               // --replications was given
    bool progress = false;                         // --progress even when stderr is no terminal
    evaluation_form form = evaluation_form::fast;  // --plain-evaluation: plain, the same results
    std::uint32_t first_seed = FIRST_SEED;         // --first-seed S: replication r is seeded S + r
    int share = 0;                                 // --share I/K: run share I (1..K) of the run's pairs; 0 = all
    int shares = 0;
    bool dry_run = false;                 // --dry-run: print the plan of the shares, run nothing
    parameter_values parameters;          // the program's parameters (--NAME VALUE), its defaults unless given
    std::string parameters_text;          // the parameters as results rows record them
    std::string default_parameters_text;  // what the rows of files without the column ran with
    std::string program_name;             // the program's own name, for messages and result rows
};

// Every instance selected, every other field at its default.
experiment_options default_options();

}  // namespace fsb
