/*
 * Declares the solve subcommand with one nested subcommand per program, then runs the search of
 * the one that was parsed. Registration fills options.programs and options.parameters in the order
 * of program_table(), and run_solve uses that common index to get from the parsed subcommand to
 * its program and values. The instance and the memory needed are checked before the search starts,
 * and the output is built as one string before printing. CLI11 keeps references into options, so
 * the same object must stay in place from registration through the run.
 */
#include "tool/solve_command.hpp"

#include <atomic>
#include <cmath>
#include <limits>

#include "evaluation/thread_team.hpp"
#include "experiment/decimal_number.hpp"
#include "experiment/memory_check.hpp"
#include "experiment/option_checks.hpp"
#include "experiment/parameter_options.hpp"
#include "experiment/text_format.hpp"
#include "programs/program_table.hpp"
#include "search/search_clock.hpp"
#include "search/time_budget.hpp"
#include "text/shortest_decimal.hpp"
#include "tool/command_failure.hpp"
#include "tool/standard_output.hpp"

namespace fsb {

namespace {

// A JSON string: quotes, backslashes and control characters escaped.
std::string json_string(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            append_format(quoted, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

}  // namespace

CLI::App* add_solve_command(CLI::App& fsb, solve_options& options) {
    CLI::App* command = fsb.add_subcommand(
        "solve",
        "Runs one search of a program on one instance and prints the total flowtime it found, one line holding the "
        "number (with --sequence, then the sequence); 'fsb solve PROGRAM --help' lists the program's parameters");
    // Exactly one program must be named; CLI11 refuses none or two.
    command->require_subcommand(1);
    add_instance_options(*command, options.instance);
    // CLI11 runs a transform ahead of the checks, so the range is tested on what decimal_count
    // leaves; the upper bound is the largest value the 32-bit seed can hold.
    command
        ->add_option("--seed", options.seed, "The seed of the search's random stream (default 100, as replication 0)")
        ->transform(decimal_count())
        ->check(whole_number_range(0, std::numeric_limits<std::uint32_t>::max()))
        ->type_name("S");
    // Zero in time_limit_s stands for an option not given, which is why only positive numbers are
    // accepted; --iterations keeps zero free in the same way by starting at 1.
    CLI::Option* time_limit =
        command
            ->add_option("--time-limit", options.time_limit_s,
                         "Stop after the first iteration or pass that ends SECONDS or more after the start "
                         "(default: the programs' budget, machines x jobs x " +
                             shortest_decimal(DEFAULT_TIME_FACTOR) + " ms)")
            ->check(positive_number())
            ->type_name("SECONDS");
    command
        ->add_option("--iterations", options.iterations,
                     "Stop after exactly N iterations or passes, never reading the clock to stop")
        ->transform(decimal_count())
        ->check(whole_number_range(1, std::numeric_limits<std::int32_t>::max()))
        ->excludes(time_limit)
        ->type_name("N");
    command
        ->add_option("--clock", options.clock,
                     "The clock of the time limit and the times: wall, or cpu for the CPU time of the search, "
                     "its --threads helpers' included (default wall)")
        ->check(one_of({"wall", "cpu"}))
        ->type_name("CLOCK");
    command
        ->add_option("--threads", options.threads,
                     "Threads of the local searches and the start construction, the caller's included: they evaluate "
                     "visits ahead and commit "
                     "them in order, so under --iterations the result is that of one thread (default 1)")
        ->transform(decimal_count())
        ->check(whole_number_range(1, MAX_TEAM_SIZE))
        ->type_name("T");
    command->add_flag("--sequence", options.sequence, "After the flowtime, the sequence's jobs on a line of their own");
    command
        ->add_option("--output-format", options.output_format,
                     "text (the lines above) or json: one line holding program, instance, seed, flowtime, "
                     "sequence, time_to_best_s, total_time_s, steps (the iterations or passes done) and parameters")
        ->check(one_of({"text", "json"}))
        ->type_name("FORMAT");
    // Both lists are rebuilt from empty, so that their entries match the table one for one even if
    // options held some before.
    options.programs.clear();
    options.parameters.clear();
    // Without the room reserved, a later push_back could move the earlier values and leave their
    // options with dangling references.
    options.parameters.reserve(program_table().size());  // the options bind to these values
    for (const program* entry : program_table()) {
        CLI::App* sub = command->add_subcommand(std::string(entry->name), std::string(entry->description));
        sub->fallthrough();  // the options of solve may follow the program
        options.programs.push_back(sub);
        // The defaults go in before the options are added, so a parameter that is not given keeps
        // its default and the options bind to the stored copy, not to a temporary.
        options.parameters.push_back(entry->defaults());
        add_parameter_options(*sub, *entry, options.parameters.back());
    }
    return command;
}

int run_solve(const solve_options& options) {
    // Finds the index of the parsed subcommand: if the third one was given, chosen stops at 2.
    // With none parsed it ends at the size, which is refused before the table is indexed.
    std::size_t chosen = 0;
    while (chosen < options.programs.size() && !options.programs[chosen]->parsed()) ++chosen;
    if (chosen == options.programs.size()) throw bad_input("give the program to run: " + program_names());
    const program& prog = *program_table()[chosen];
    const parameter_values& values = options.parameters[chosen];
    const instance inst = selected_instance(options.instance);
    // An empty text means there is enough memory; otherwise the text is the message, and the run
    // ends before the search allocates anything.
    if (const std::string problem = memory_problem(prog, values, inst.jobs(), 1, machine_memory_bytes());
        !problem.empty())
        throw bad_input(problem);

    solve_settings settings;
    settings.seed = options.seed;
    // The option is in seconds and the budget in milliseconds, so 1.5 becomes 1500; without the
    // option the budget follows from the instance.
    const double budget_ms = options.time_limit_s > 0.0 ? options.time_limit_s * 1000.0 : default_budget_ms(inst);
    settings.budget = search_budget{options.iterations, budget_ms};
    // Only cpu replaces the clock; for wall the default of solve_settings stays.
    if (options.clock == "cpu") settings.clock = thread_cpu_milliseconds;
    settings.threads = options.threads;
    // The search gets a pointer to this local flag, so the flag must live until the search has
    // returned; it is read only after that.
    std::atomic<bool> short_of_threads{false};
    settings.short_of_threads = &short_of_threads;
    const solve_result result = prog.search(values)(inst, settings);
    // The shortage is a warning, not a failure: it goes to stderr, so that stdout holds nothing
    // but the result.
    if (short_of_threads.load())
        std::fprintf(stderr, "fsb: warning: cannot start the helper threads of --threads %d; the search ran on one\n",
                     options.threads);

    // The sequence with blanks between the jobs, as --permutation accepts it; used only by the
    // text output, since JSON needs commas.
    std::string jobs;
    for (std::size_t i = 0; i < result.sequence.size(); ++i)
        jobs += (i == 0 ? "" : " ") + std::to_string(result.sequence[i]);
    std::string out;
    if (options.output_format == "json") {
        // Names go through json_string while numbers are written bare. The sequence is always part
        // of the object, whether or not --sequence was given.
        out = "{\"program\":" + json_string(std::string(prog.name)) + ",\"instance\":" + json_string(inst.name()) +
              ",\"seed\":" + std::to_string(options.seed) + ",\"flowtime\":" + std::to_string(result.flowtime) +
              ",\"sequence\":[";
        for (std::size_t i = 0; i < result.sequence.size(); ++i)
            out += (i == 0 ? "" : ",") + std::to_string(result.sequence[i]);
        // Times are measured in milliseconds and reported in seconds: 2500 is written as 2.5.
        out += "],\"time_to_best_s\":" + shortest_decimal(result.time_to_best_ms / 1000.0) +
               ",\"total_time_s\":" + shortest_decimal(result.total_time_ms / 1000.0) +
               ",\"steps\":" + std::to_string(result.steps) + ",\"parameters\":{";
        // values[k] belongs to prog.parameters[k]. All parameters are written, those left at their
        // defaults too, so the line alone tells what the search ran with.
        for (std::size_t k = 0; k < prog.parameters.size(); ++k)
            out += (k == 0 ? "" : ",") + json_string(std::string(prog.parameters[k].name)) + ":" +
                   shortest_decimal(values[k]);
        out += "}}\n";
    } else {
        out = std::to_string(result.flowtime) + "\n";
        if (options.sequence) out += jobs + "\n";
    }
    // Throws when the output fails, so status 0 is returned only after the whole result was
    // written and flushed.
    print_whole(out);
    return 0;
}

}  // namespace fsb
