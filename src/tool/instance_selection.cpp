/*
 * Registers the options that choose a command's instance, and later turns the strings they filled
 * into one instance object. The options hold references into the caller's instance_selection, so
 * it must outlive parsing, and selected_instance is to be called only after that. A file, when
 * given, is read and searched by name; otherwise the text of --instances is resolved to a
 * benchmark id.
 */
#include "tool/instance_selection.hpp"

#include <optional>
#include <utility>
#include <vector>

#include "experiment/instance_list.hpp"
#include "experiment/option_checks.hpp"
#include "instances/benchmark_tables.hpp"
#include "instances/instance_file.hpp"
#include "tool/command_failure.hpp"

namespace fsb {

namespace {

// The id an --instances argument names: one id, read as the programs read
// their lists, so that "007" is instance 7.
std::optional<std::int32_t> one_benchmark_id(const std::string& text, std::string& problem) {
    bool selected[INSTANCE_COUNT];
    // On failure the parser's problem goes back to the caller, which puts the option's name in
    // front of it.
    if (!parse_instance_list(text, selected, problem)) return std::nullopt;
    std::optional<std::int32_t> id;
    for (std::int32_t i = 0; i < INSTANCE_COUNT; ++i)
        if (selected[i]) {
            // The second selected id ends the scan: a text selecting 3 and 5 stores 3, then is
            // refused at 5.
            if (id) {
                problem = "one instance id, not the list '" + text + "'";
                return std::nullopt;
            }
            id = i;
        }
    return id;
}

// Expects at least one instance, since front() and back() are read without a check.
std::string names_of(const std::vector<instance>& instances) {
    if (instances.size() == 1) return "only " + instances.front().name();
    return std::to_string(instances.size()) + " instances, " + instances.front().name() + " to " +
           instances.back().name();
}

instance file_instance(const instance_selection& selection) {
    // No value leaves the choice of format to the reader; the check on --format has already
    // limited other texts to the two known names.
    const std::optional<instance_file_format> forced =
        selection.format.empty() ? std::nullopt : instance_file_format_named(selection.format);
    std::vector<instance> read;
    try {
        read = read_instance_file(selection.file, forced);
    } catch (const instance_file_error& e) {
        throw bad_input(e.what());
    } catch (const instance_error& e) {
        // Unlike the message above, this one gets the file's name put in front.
        throw bad_input(selection.file + ": " + e.what());
    }
    if (selection.name.empty()) {
        if (read.size() != 1)
            throw bad_input(selection.file + " holds " + names_of(read) + ": pick one with --instance NAME");
        // An element of a vector is not moved by a plain return, so the move is spelled out to
        // spare a copy.
        return std::move(read.front());
    }
    // The first instance of that name wins; moving it out is fine because the vector dies with
    // this return.
    for (instance& inst : read)
        if (inst.name() == selection.name) return std::move(inst);
    throw bad_input("--instance: " + selection.file + " holds no instance named " + selection.name + ", it holds " +
                    names_of(read));
}

}  // namespace

void add_instance_options(CLI::App& command, instance_selection& selection) {
    CLI::Option* benchmark =
        command
            .add_option("--instances", selection.benchmark,
                        "The benchmark instance of this 0-based id (0 to 149) or name (ta001 to tb150)")
            ->type_name("ID");
    // excludes makes CLI11 refuse a command line that gives both sources, and needs below refuses
    // --format without a file.
    CLI::Option* file = command
                            .add_option("--instance-file", selection.file,
                                        "The instance read from this file (Taillard's or VRF's format)")
                            ->type_name("PATH")
                            ->excludes(benchmark);
    command
        .add_option("--format", selection.format,
                    "The format of --instance-file, when it is not to be told from the content")
        ->type_name("FORMAT")
        ->check(one_of({"taillard", "vrf"}))
        ->needs(file);
    command
        .add_option("--instance", selection.name,
                    "Names the instance: one of several in --instance-file by its name (NAME#K for the K-th); "
                    "with --instances it must be that instance's id or name")
        ->type_name("X");
}

instance selected_instance(const instance_selection& selection) {
    if (!selection.file.empty()) return file_instance(selection);
    if (selection.benchmark.empty()) throw bad_input("give the instance with --instances ID or --instance-file PATH");
    std::string problem;
    const std::optional<std::int32_t> id = one_benchmark_id(selection.benchmark, problem);
    if (!id) throw bad_input("--instances: " + problem);
    instance inst = instance::benchmark(*id);
    // An equal name passes at once; anything else must resolve to the same id, so 007 agrees with
    // --instances 7. A text that resolves to no id compares unequal to id and is refused too.
    if (!selection.name.empty() && selection.name != inst.name() && one_benchmark_id(selection.name, problem) != id)
        throw bad_input("--instance " + selection.name + " names another instance than --instances " +
                        selection.benchmark + " (" + inst.name() + ")");
    return inst;
}

}  // namespace fsb
