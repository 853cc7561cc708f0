/*
 * Turns argv into a filled experiment_options, or into an exit status with the message already
 * printed. parse_command_line sets the defaults, registers the options group by group, and lets
 * CLI11 write most values straight into the fields bound to them. What CLI11 cannot judge alone is
 * checked after the parse: parsed_options_problem reads the instance list and the limits that span
 * several options, and read_share splits I/K. Both return an empty string for success and
 * otherwise the message that reject_input prints. The bindings hold references to options and to
 * two local strings, so these must outlive the parse.
 */
#include "experiment/command_line.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "evaluation/thread_team.hpp"
#include "experiment/decimal_number.hpp"
#include "experiment/instance_list.hpp"
#include "experiment/option_checks.hpp"
#include "experiment/parameter_options.hpp"
#include "experiment/parse_error_text.hpp"
#include "experiment/run_shares.hpp"
#include "instances/instance_file.hpp"
#include "search/time_budget.hpp"
#include "text/shortest_decimal.hpp"

namespace fsb {

namespace {

const char* const DESCRIPTION =
    "Runs the blocking flow shop experiment: the benchmark instances (or those of --instance-file),\n"
    "each in independent seeded replications under a time budget, with results on the console and in\n"
    "Permutation.txt, error.txt, Deviation.txt and sta_prd.txt (appended, never truncated). A deviation\n"
    "followed by * is measured against the best flowtime of the instance's replications in this run,\n"
    "not against a reference. Every number is written in decimal, with an optional sign, point and\n"
    "exponent (2, 0.5, 1e-3), nothing around it; a dry run shows budgets below a second in milliseconds.";

}  // namespace

// CLI11 messages may span lines, and scripts read one.
int reject_input(const std::string& program_name, std::string message) {
    for (char& c : message)
        if (c == '\n' || c == '\r') c = ' ';
    // The message is passed as an argument, not as the format, so a percent sign in what the user
    // typed is printed as it stands.
    std::fprintf(stderr, "%s: %s\n", program_name.c_str(), message.c_str());
    return 2;
}

namespace {

// The options of what runs: the instances, their files and references.
void add_instance_options(CLI::App& app, experiment_options& options, std::string& instance_list) {
    // Only the text is stored here; parse_instance_list turns it into a selection after the parse.
    app.add_option("--instances", instance_list,
                   "Instances to run, 0-based ids or names (ta001 to ta120, tb121 to tb150) and ranges such as "
                   "0-9,30,140-149 or ta001-ta010; each runs once, in increasing order (default 0-149)")
        ->type_name("LIST");
    // The handle is kept so that --format can require this option. Naming --instances in excludes
    // works only because that option is registered above: CLI11 throws on a name it does not know
    // yet.
    CLI::Option* instance_files =
        app.add_option("--instance-file", options.instance_files,
                       "Run the instances of these files instead of the benchmark ones: Taillard's format or VRF's, "
                       "a directory standing for its regular files in natural name order (but CSV files and those of "
                       "--references, --results and --trace); each instance is named after its file (NAME#K for the "
                       "K-th of several) and numbered by its position from 0; with --summarize, the instances its "
                       "rows name")
            ->type_name("PATH...")
            ->expected(1, std::numeric_limits<int>::max())
            ->excludes("--instances");
    // CLI11 runs the check before the callback, so instance_file_format_named sees only the two
    // names listed.
    app.add_option_function<std::string>(
           "--format",
           [&options](const std::string& name) { options.instance_format = instance_file_format_named(name); },
           "The format of every --instance-file (taillard or vrf) instead of telling it from the content")
        ->check(one_of({"taillard", "vrf"}))
        ->needs(instance_files)
        ->type_name("FORMAT");
    app.add_option("--references", options.references_file,
                   "Reference flowtimes by instance name, CSV lines name,flowtime (header optional); an instance "
                   "without one is measured against the best flowtime of its replications in this run, its "
                   "deviation marked with a * after it")
        ->type_name("FILE");
}

void add_replication_options(CLI::App& app, experiment_options& options) {
    // The transform runs before the range check and hands it digits without leading zeros: "+007"
    // becomes "+7" and "000" becomes "0". The other whole-number options here use the same pair.
    app.add_option("--replications", options.replications,
                   "Replications per instance, seeded S, S + 1, ... from the first seed S (default 5)")
        ->transform(decimal_count())
        ->check(whole_number_range(1, MAX_REPLICATIONS))
        ->type_name("R");
    // The range covers the first seed alone; that the last seed, S + R - 1, also fits 32 bits is
    // checked in parsed_options_problem, once both values are known.
    app.add_option("--first-seed", options.first_seed,
                   "The seed of replication 0; replication r is seeded S + r (default 100)")
        ->transform(decimal_count())
        ->check(whole_number_range(0, std::numeric_limits<std::uint32_t>::max()))
        ->type_name("S");
}

// --share is read after the parse (read_share): I/K is no CLI11 type.
void add_share_options(CLI::App& app, experiment_options& options, std::string& share) {
    app.add_option("--share", share,
                   "Run share I of K (at most 100000) of the run's (instance, replication) pairs, split by weight "
                   "(jobs x machines, largest first, each to the lightest share); needs --results, writes only rows "
                   "and trace: --summarize of the K results files gives the files of the whole run")
        ->type_name("I/K");
    // With this flag read_share accepts a share without --results.
    app.add_flag("--dry-run", options.dry_run,
                 "Run nothing: print each share's replications, weight, time budget and expected wall time (with "
                 "--share I/K, of all K shares, then the replications of share I)");
}

void add_budget_options(CLI::App& app, experiment_options& options) {
    app.add_option("--time-factor", options.time_factor,
                   "Time budget per replication: machines x jobs x F milliseconds (default " +
                       shortest_decimal(DEFAULT_TIME_FACTOR) + ")")
        ->check(positive_number())
        ->type_name("F");
    // A value above 0 is what marks the deterministic budget for the code that runs the
    // replications, hence the lower limit of 1.
    app.add_option("--iterations", options.iterations,
                   "Deterministic budget: every search stops after exactly N passes or iterations instead of "
                   "reading the clock")
        ->transform(decimal_count())
        ->check(whole_number_range(1, std::numeric_limits<std::int32_t>::max()))
        ->type_name("N");
    app.add_option_function<std::string>(
           "--clock",
           [&options](const std::string& name) {
               // Anything but "cpu" means wall here, which is right only as long as the check
               // below admits just these two names; a third clock needs a case of its own.
               options.clock = name == "cpu" ? budget_clock::cpu : budget_clock::wall;
           },
           "The clock of every budget and measured time: wall, or cpu for the CPU time of the thread running the "
           "replication (and of its --threads helpers, so that work done ahead is paid for), the same for every "
           "replication however many run side by side (default wall)")
        ->check(one_of({"wall", "cpu"}))
        ->type_name("CLOCK");
    // The callback runs only when the flag is given, so the form otherwise stays as
    // default_options set it.
    app.add_flag_callback(
        "--plain-evaluation", [&options] { options.form = evaluation_form::plain; },
        "Evaluate every candidate the plain way instead of the fast one: the same decisions and results, many times "
        "slower (for checking and measuring)");
}

void add_output_options(CLI::App& app, experiment_options& options) {
    app.add_option("--output-dir", options.output_dir,
                   "Directory of the result files, created if missing (default: the working directory)")
        ->type_name("DIR");
    // No tighter limit is needed: run_plan starts at most one worker per queued replication, so
    // --jobs 64 with 10 replications to run starts 10.
    app.add_option("--jobs", options.jobs,
                   "Worker threads running replications side by side; the output is that of one worker (default 1)")
        ->transform(decimal_count())
        ->check(whole_number_range(1, std::numeric_limits<int>::max()))
        ->type_name("N");
    // The limit is per replication, not for the whole process: --jobs 4 --threads 256 passes this
    // check.
    app.add_option(
           "--threads", options.threads,
           "Threads of each replication's local searches and start construction, its own included, which "
           "evaluate visits ahead and commit them in order: under --iterations the output is that of one thread, with "
           "a clock more "
           "steps fit the budget (under --clock cpu the helpers' CPU time counts); --jobs J --threads T uses J x T "
           "cores; like --jobs, not recorded in the rows (default 1)")
        ->transform(decimal_count())
        ->check(whole_number_range(1, MAX_TEAM_SIZE))
        ->type_name("T");
    // The handle is kept for --resume, which CLI11 then refuses when --results is not given.
    CLI::Option* results =
        app.add_option("--results", options.results_file,
                       "Append one CSV row per replication to FILE the moment it finishes (header when the file is new "
                       "or empty)")
            ->type_name("FILE");
    app.add_flag("--resume", options.resume,
                 "Resume the run that --results FILE holds rows of: keep them, run only the replications missing, "
                 "append their rows and rewrite Permutation.txt, error.txt, Deviation.txt and sta_prd.txt from all "
                 "rows (the files there before kept as NAME.before-resume); give the run's other options as they were")
        ->needs(results);
    app.add_option("--trace", options.trace_file,
                   "Append to FILE one CSV row per replication when its search starts and one each time its best "
                   "improves, each replication's rows written when it ends (header when the file is new or empty)")
        ->type_name("FILE");
    app.add_flag("--progress", options.progress, "Show a progress line on stderr even when it is not a terminal");
}

// --summarize and the program's parameters, which a summary refuses with
// every other run option.
void add_summary_and_parameter_options(CLI::App& app, const program& prog, experiment_options& options) {
    // This group is registered last, since the exclusions below look up options that the other
    // groups add.
    CLI::Option* summarize =
        app.add_option("--summarize", options.summarize_files,
                       "Write Permutation.txt, Deviation.txt and sta_prd.txt from results files instead of running, "
                       "exactly as one run over their instances and replications")
            ->type_name("FILE...")
            ->expected(1, std::numeric_limits<int>::max());
    // A summary takes the run's instances and replications, to name the
    // pairs of the run no row holds; every other run option is refused.
    std::vector<std::string> run_options = {"--time-factor", "--iterations", "--jobs",   "--threads",
                                            "--results",     "--trace",      "--clock",  "--resume",
                                            "--first-seed",  "--share",      "--dry-run"};
    // The program's parameters differ from program to program, so their option names are collected
    // as they are registered and join the fixed list.
    for (const std::string& option : add_parameter_options(app, prog, options.parameters))
        run_options.push_back(option);
    // CLI11 records an exclusion on both options, so the pair is refused in whichever order it is
    // typed. get_option throws on an unknown name: an option that is renamed or removed must be
    // changed in the list above too.
    for (const std::string& run_option : run_options) summarize->excludes(app.get_option(run_option));
}

// What is wrong with the parsed options that CLI11 cannot tell, or empty;
// fills the options read from the parsed values.
std::string parsed_options_problem(const CLI::App& app, const std::string& instance_list, experiment_options& options) {
    // "--summarize --output-dir o rows.csv": the option's first value is taken
    // as given, even when it names an option.
    for (const std::string& file : options.summarize_files)
        if (file.rfind("--", 0) == 0 && app.get_option_no_throw(file) != nullptr)
            return "--summarize: " + file +
                   " is an option, not a results file; give the files last: --summarize FILE... after the other "
                   "options";
    std::string problem;
    // Counting the uses, not looking at the text, lets an empty list that was given reach the
    // parser, while a run without the option keeps the default selection.
    if (app.count("--instances") > 0)
        if (!parse_instance_list(instance_list, options.instance_selected, problem)) return "--instances: " + problem;
    // This holds for the default as well as for a given name, so default_options has to supply a
    // directory that is not empty.
    if (options.output_dir.empty()) return "--output-dir: the directory name is empty";
    // An empty name would silently mean no results file at all.
    if (app.count("--results") > 0 && options.results_file.empty()) return "--results: the file name is empty";
    // Seeds are added in 32 bits when a replication runs, so one past the limit would wrap round
    // to 0. Subtracting in 64 bits avoids the same overflow here: S = 4294967290 leaves 5, so R =
    // 6 passes with the last seed 4294967295, and R = 7 is refused.
    if (options.replications - 1 >
        static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max()) - options.first_seed)
        return "--first-seed: the seeds S to S + R - 1 must stay below 2^32";
    // The value alone cannot tell a typed --replications 5 from the default 5, so the fact that it
    // was given is kept apart.
    options.replications_given = app.count("--replications") > 0;
    // True only for a summary that was told which instances or how many replications the run had;
    // a summary given neither has no run to compare its rows with.
    options.summary_of_run =
        !options.summarize_files.empty() && (app.count("--instances") > 0 || options.replications_given);
    return {};
}

// --share I/K into options, or what is wrong with it.
std::string read_share(const std::string& share, experiment_options& options) {
    // The first slash splits the text, so "1/2/3" leaves "2/3" as the count, which fails below
    // because its digits do not reach the end.
    const std::size_t slash = share.find('/');
    int index = 0;
    int count = 0;
    // from_chars stops quietly at the first character it cannot use, so the end it reached is
    // compared with the end of the text: "2x" is refused. Spaces and a leading '+' are refused
    // too, and a number too large for int comes back as an error.
    const auto whole = [](std::string_view text, int& value) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return !text.empty() && error == std::errc() && end == text.data() + text.size();
    };
    // The missing slash must be tested first, as the halves are cut only where there is one. A
    // minus sign gets past the parser and is caught by the ranges: "-1/4", "0/4" and "5/4" all
    // fail here, while "4/4" passes.
    if (slash == std::string::npos || !whole(std::string_view(share).substr(0, slash), index) ||
        !whole(std::string_view(share).substr(slash + 1), count) || count < 1 || index < 1 || index > count)
        return "--share: expected I/K with 1 <= I <= K, such as 2/8, not '" + share + "'";
    if (count > MAX_SHARES)
        return "--share: K is at most " + std::to_string(MAX_SHARES) +
               " (shares past the run's pairs stay empty), not " + std::to_string(count);
    // A dry run writes no rows, so it needs no file to put them in.
    if (options.results_file.empty() && !options.dry_run)
        return "--share needs --results: a share's rows are all it keeps";
    // Stored from 1 as typed; prepare_board subtracts 1 when it compares it with a task's share. A
    // shares value above 0 is what marks a shared run, so both fields are set only after every
    // check has passed.
    options.share = index;
    options.shares = count;
    return {};
}

}  // namespace

command_line_outcome parse_command_line(int argc, char** argv, const program& prog, experiment_options& options,
                                        std::span<const program* const> programs) {
    // Whatever the caller had in options is replaced, and the defaults must be in place before the
    // parse, which touches only the options given.
    options = default_options();
    options.program_name = prog.name;
    options.parameters = prog.defaults();
    // Taken before the parse can change a parameter, so that it describes the defaults;
    // parameters_text is made from the same fields after the parse.
    options.default_parameters_text = prog.parameters_text(options.parameters);
    // Points into options.program_name, so that string must not be assigned again while this
    // pointer is in use.
    const char* const program_name = options.program_name.c_str();
    // These two strings are declared before app and so outlive it; app holds references to them
    // and fills them during the parse.
    std::string instance_list;
    std::string share;

    CLI::App app{DESCRIPTION, program_name};
    app.set_version_flag("--version", std::string(program_name) + " " + FSB_VERSION, "Print the version and exit");
    add_instance_options(app, options, instance_list);
    add_replication_options(app, options);
    add_share_options(app, options, share);
    add_budget_options(app, options);
    add_output_options(app, options);
    add_summary_and_parameter_options(app, prog, options);

    try {
        // Fields may already be written when an error is thrown, so after an outcome with run
        // false the caller should not rely on options.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Help and version requests are exceptions derived from ParseError, so their handlers must
        // stand before the general one, or they would be reported as bad input with status 2. For
        // help, exit prints the text and returns 0.
        return {false, app.exit(e)};
    } catch (const CLI::CallForVersion&) {
        std::printf("%s %s\n", program_name, FSB_VERSION);
        return {false, 0};
    } catch (const CLI::ParseError& e) {
        return {false, reject_input(program_name, parse_error_text(app, e, programs))};
    }
    // This comes before the share is read so that an empty --results name gets its own message,
    // not the one saying that --share needs --results.
    if (const std::string problem = parsed_options_problem(app, instance_list, options); !problem.empty())
        return {false, reject_input(program_name, problem)};
    // Asking whether the option was given, not whether the text is empty, makes an empty --share
    // an error instead of a run of everything.
    if (app.count("--share") > 0)
        if (const std::string problem = read_share(share, options); !problem.empty())
            return {false, reject_input(program_name, problem)};
    // The parameters are final only here, after the parse has written the given ones over the
    // defaults.
    options.parameters_text = prog.parameters_text(options.parameters);
    return {true, 0};
}

}  // namespace fsb
