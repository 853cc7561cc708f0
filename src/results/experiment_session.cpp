/*
 * Checks a run's arguments and files, then carries the run out and settles its result files. The
 * session constructor does the refusing: budgets, clashing or unusable outputs, ownership of the
 * results file and the rows a resume keeps, in that order, and throws at the first problem. Its
 * product is an experiment_run, which execute then gives a log and hands to run_all. Each finished
 * replication reaches observed_log, which passes it to the files first and to the caller's hook
 * second. execute needs the log closed before a resume's rewritten result files are finished.
 */
#include "results/experiment_session.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include "experiment/files_beside_outputs.hpp"
#include "experiment/output_files.hpp"
#include "experiment/replication_budget.hpp"
#include "experiment/result_report.hpp"
#include "experiment/run_shares.hpp"
#include "results/appended_table.hpp"
#include "results/results_log.hpp"
#include "results/results_table.hpp"
#include "results/resumed_rows.hpp"
#include "results/trace_table.hpp"

namespace fsb {

// The error_code form reports a failure without throwing, and a directory that is already there
// counts as success.
void make_output_directory(const std::string& directory, output_files& files) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) files.report_output_failure(directory, error.value());
}

namespace {

// Why the output directory cannot take the result files, or empty: it is
// a writable directory, or the nearest directory above it that exists is.
std::string output_directory_problem(const std::string& directory) {
    // Made absolute so that a relative name such as "out" has parents to climb to.
    std::filesystem::path at = std::filesystem::absolute(directory);
    std::error_code error;
    bool exists = std::filesystem::exists(at, error);
    // With only /data in existence, /data/a/b climbs to /data/a and then /data, which is the
    // directory tested below. The root is its own parent, so the last condition ends the climb
    // there.
    while (!exists && at.has_parent_path() && at != at.parent_path()) {
        at = at.parent_path();
        exists = std::filesystem::exists(at, error);
    }
    if (!std::filesystem::is_directory(at, error))
        return at.string() +
               (at == std::filesystem::absolute(directory) ? " is not a directory" : " is no directory to make it in");
    // Making an entry in a directory takes both write and search permission on it.
    if (::access(at.c_str(), W_OK | X_OK) != 0) return at.string() + ": " + std::strerror(errno);
    return {};
}

// The same file, whether it is there yet or not, however it is spelt: the
// file itself (device and inode, so links meet too) once both are there,
// the path resolved before.
bool same_file(const std::string& a, const std::string& b) {
    struct stat first_status, second_status;
    // stat follows symbolic links, so a link and its target compare equal. When either file is
    // missing there is no inode to compare, and the resolved paths decide.
    if (::stat(a.c_str(), &first_status) == 0 && ::stat(b.c_str(), &second_status) == 0)
        return first_status.st_dev == second_status.st_dev && first_status.st_ino == second_status.st_ino;
    return resolved_output_path(a) == resolved_output_path(b);
}

// Every output a distinct file: the results table, the trace and the four
// result files. The problem, or empty.
std::string outputs_problem(const experiment_options& options) {
    // Built only to ask for the paths of the four result files.
    const output_files files(options.output_dir, options.program_name);
    std::vector<std::pair<std::string, std::string>> outputs;  // option, path
    if (!options.results_file.empty()) outputs.emplace_back("--results", options.results_file);
    if (!options.trace_file.empty()) outputs.emplace_back("--trace", options.trace_file);
    if (!options.output_dir.empty())
        for (const output_file file :
             {output_file::permutation, output_file::error, output_file::deviation, output_file::statistics})
            outputs.emplace_back("--output-dir", files.path(file));
    // Pairs under the same option are skipped, because the four result files share one directory
    // and are told apart by output_files. With all three options given there are six outputs and
    // 15 pairs, of which nine are compared.
    for (std::size_t a = 0; a < outputs.size(); ++a)
        for (std::size_t b = a + 1; b < outputs.size(); ++b)
            if (outputs[a].first != outputs[b].first && same_file(outputs[a].second, outputs[b].second))
                return outputs[a].first + " and " + outputs[b].first + " name the same file, " + outputs[b].second +
                       "; every output needs a file of its own";
    return {};
}

// The results file and the trace must take rows before anything runs, so
// that one that cannot is a bad argument, not a failure found once the
// first replication has finished; and the results file must be of a
// layout that can hold the run's rows.
void check_appended_files(const experiment_options& options, const experiment_instances& instances) {
    // open_problem neither makes nor changes a file, so a refusal here leaves no empty results
    // file or trace behind.
    if (!options.results_file.empty())
        if (const std::string problem = appended_table::open_problem(options.results_file); !problem.empty())
            throw experiment_file_error("--results " + options.results_file + ": cannot append to it: " + problem);
    if (!options.trace_file.empty())
        if (const std::string problem = appended_table::open_problem(options.trace_file); !problem.empty())
            throw experiment_file_error("--trace " + options.trace_file + ": cannot append to it: " + problem);
    // The layout rules below concern results rows only; a run with just a trace is done here.
    if (options.results_file.empty()) return;
    const results_layout layout = appended_layout(options.results_file);
    if (instances.from_files() && layout == results_layout::older)
        throw experiment_input_error(options.results_file +
                                     ": begun with the older header, whose rows hold only benchmark "
                                     "instances; give file instances a new results file");
    // Default parameters fit a header without that column, since its rows are read as having run
    // with them. Any others would be lost from the rows.
    if (options.parameters_text != options.default_parameters_text && !records_parameters(layout))
        throw experiment_input_error(options.results_file +
                                     ": begun with a header without the parameters column, whose rows "
                                     "ran with the default parameters; give a run with other parameters "
                                     "a new results file");
}

// The replications of the run, or of its share: a share counts its own.
std::size_t replications_of(const experiment_options& options, const experiment_instances& instances) {
    // Zero shares means the run is not split: 10 instances with 5 replications make 50.
    if (options.shares == 0) return instances.entries().size() * static_cast<std::size_t>(options.replications);
    const std::vector<int> share_of = share_of_tasks(plan_of(instances, options.replications), options.shares);
    // The option counts shares from 1 and the plan from 0, so share 2 of 4 counts the tasks marked
    // 1.
    return static_cast<std::size_t>(std::count(share_of.begin(), share_of.end(), options.share - 1));
}

// The results rows and the trace, then the caller's hook.
class observed_log final : public replication_log {
public:
    // hooks is kept by reference. The session's own hooks_ is what execute passes, and it is
    // declared before run_, so it outlives the run that owns this log.
    observed_log(const experiment_options& options, output_files& files, const session_hooks& hooks) : hooks_(hooks) {
        // files_ stays empty when only the hook listens; the methods below test it for that
        // reason.
        if (!options.results_file.empty() || !options.trace_file.empty()) files_.emplace(options, files);
    }
    // Improvements are wanted when either listener wants them; the hook's flag counts only if
    // there is a hook to call.
    bool takes_improvements() const override {
        return (files_ && files_->takes_improvements()) || (hooks_.on_replication && hooks_.improvements);
    }
    void write(const replication_record& record, const std::vector<improvement>& improvements) override {
        // Files come first, so that the hook is told of a replication only after its row and trace
        // have been handed over.
        if (files_) files_->write(record, improvements);
        if (hooks_.on_replication) hooks_.on_replication(record, improvements);
    }
    void close() override {
        if (files_) files_->close();
    }
    std::vector<std::unique_lock<std::mutex>> hold_writes() override {
        // Without files there is no write to hold back, so no lock is returned.
        return files_ ? files_->hold_writes() : std::vector<std::unique_lock<std::mutex>>();
    }

private:
    const session_hooks& hooks_;
    std::optional<results_log> files_;
};

}  // namespace

void check_budgets(const experiment_options& options, const experiment_instances& instances) {
    // The budget depends on an instance's jobs and machines as well as on the factor, so one
    // factor may suit some instances and not others. The first that does not fit ends the check.
    for (const numbered_instance& entry : instances.entries())
        if (const std::string problem = budget_problem(entry.inst.jobs(), entry.inst.machines(), options.time_factor);
            !problem.empty())
            throw experiment_input_error("--time-factor: " + problem);
}

void check_outputs(const experiment_options& options) {
    if (!options.output_dir.empty())
        if (const std::string problem = output_directory_problem(options.output_dir); !problem.empty())
            throw experiment_file_error("--output-dir " + options.output_dir + ": " + problem);
    // Compared only once the directory is known to be usable, so a bad directory is reported ahead
    // of a clash of names.
    if (const std::string problem = outputs_problem(options); !problem.empty()) throw experiment_input_error(problem);
}

experiment_session::experiment_session(const experiment_options& options, experiment_instances instances,
                                       replication_search search, std::atomic<bool>& cancel, session_hooks hooks)
    : hooks_(std::move(hooks)) {
    // These three checks make nothing, so they run before ownership is taken and before a resume
    // may rewrite the trace.
    check_budgets(options, instances);
    check_outputs(options);
    check_appended_files(options, instances);
    if (!options.results_file.empty()) {
        std::string problem;
        // A refusal comes back in problem instead of as an exception. Throwing afterwards still
        // destroys owner_, as a member already built.
        owner_.emplace(options.results_file, problem);
        if (!problem.empty()) throw experiment_file_error("--results " + options.results_file + ": " + problem);
    }
    // Stays empty unless the run is resumed, and then every replication is run.
    std::vector<replication_record> kept;
    if (options.resume) {
        // A torn last row is reported once, when the table cuts it off.
        std::vector<std::string> torn;
        if (const std::string fault = read_resumed_rows(options, instances, kept, torn); !fault.empty())
            throw experiment_input_error(fault);
        // Last of the steps that can refuse the run, because it may rewrite the trace. It needs
        // kept filled in, since the trace is cut down to those replications.
        if (!options.trace_file.empty())
            if (const std::string problem =
                    keep_trace_of(options.trace_file, options.program_name, options.parameters_text, kept);
                !problem.empty())
                throw experiment_file_error("--trace: " + problem);
    }
    // Counted before the next line moves instances away.
    total_ = replications_of(options, instances);
    // hooks_ is read here, not the hooks parameter, which has been moved from.
    run_ = std::make_unique<experiment_run>(options, std::move(instances), std::move(search), hooks_.progress, cancel);
    run_->kept = std::move(kept);
    run_->console_lines = hooks_.console_lines;
}

run_outcome experiment_session::execute(const std::function<void()>& before_workers) {
    experiment_run& run = *run_;
    const experiment_options& options = run.options;
    // The directory must be there before a rewrite begins or a worker writes a result file.
    if (!options.output_dir.empty()) make_output_directory(options.output_dir, run.files);
    // With 50 replications in all and 30 kept, the message says 30 of 50 are done and the other 20
    // will run.
    if (options.resume) {
        // A resumed run rewrites the result files: see output_files::begin_rewrite.
        if (hooks_.tell)
            hooks_.tell("resuming " + options.results_file + ": " + std::to_string(run.kept.size()) + " of " +
                        std::to_string(total_) + " replications done, running the other " +
                        std::to_string(total_ - run.kept.size()));
        run.files.begin_rewrite();
    }
    // With no file and no hook, run.log is left unset, which the close below allows for.
    if (!options.results_file.empty() || !options.trace_file.empty() || hooks_.on_replication)
        run.log = std::make_unique<observed_log>(options, run.files, hooks_);
    // Called with the log in place and no worker started; an exception from it leaves execute
    // before run_all.
    if (before_workers) before_workers();
    const run_outcome outcome = run_all(run);
    // Closed before the rewrite is finished, so that a failed close is reported while the run is
    // still settling its files.
    if (run.log) run.log->close();
    if (options.resume) {
        const std::vector<std::string> kept = run.files.finish_rewrite();
        if (!kept.empty() && hooks_.tell) {
            std::string names;
            // Joins the names as a sentence would: three become "a, b and c", two become "a and
            // b", and one stands alone.
            for (std::size_t k = 0; k < kept.size(); ++k)
                names += (k == 0 ? "" : k + 1 == kept.size() ? " and " : ", ") + kept[k];
            hooks_.tell("the result files written before the resume are kept as " + names + " in " +
                        options.output_dir);
        }
    }
    return outcome;
}

}  // namespace fsb
