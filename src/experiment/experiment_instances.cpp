/*
 * Builds the numbered, grouped list of instances a run works on and gives them their references.
 * Loading either takes the selected benchmark instances or collects paths, drops a run's own files
 * from directories and reads the rest; a references table, if named, is then matched to the
 * instances by name. Both factories fill the entries and groups first and index the names last.
 * The index holds positions in entries_, which equal the instance numbers for file instances but
 * not for a partial benchmark selection.
 */
#include "experiment/experiment_instances.hpp"

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "experiment/files_beside_outputs.hpp"
#include "experiment/output_files.hpp"
#include "instances/instance_file.hpp"

namespace fsb {

namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::string count_of(std::size_t count, const char* thing, const char* things) {
    return std::to_string(count) + " " + (count == 1 ? thing : things);
}

// A directory of instance files may well hold other files of a run: fsb
// export writes references.csv beside the instances, and a run may keep its
// results (and their lock file) or trace there, or write its result files
// into it. CSV files are never instance files, nor is anything a run leaves
// beside its outputs (lock files, backups, temporaries: another run's too).
bool other_file_of_a_run(const std::filesystem::path& file, const experiment_options& options) {
    // These tests need the name alone, so they come before the ones that ask the file system.
    if (file.extension() == ".csv" || left_beside_outputs(file.filename().string())) return true;
    std::error_code error;
    // A result file's name counts only inside the output directory; the same name elsewhere stays
    // an instance file. A bare file name has an empty parent path, which equivalent could not
    // resolve, hence the ".".
    if (output_files::is_result_file_name(file.filename().string()) &&
        std::filesystem::equivalent(file.parent_path().empty() ? "." : file.parent_path(), options.output_dir, error))
        return true;
    for (const std::string* other : {&options.references_file, &options.results_file, &options.trace_file}) {
        if (other->empty()) continue;
        // Compares the files themselves, not the spelling of their paths, so "./a" and "a" match.
        // An output that does not exist yet makes the call report an error and return false, and
        // the file is kept.
        if (std::filesystem::equivalent(file, *other, error)) return true;
    }
    return false;
}

}  // namespace

// Covers every id whether selected or not: with a width of ten, 0..9, then 10..19 and so on. A
// group may therefore hold no entry of the run.
std::vector<group_range> benchmark_groups() {
    std::vector<group_range> groups;
    for (std::int32_t g = 0; g < GROUP_COUNT; ++g)
        groups.push_back({GROUP_WIDTH * g, GROUP_WIDTH * g + GROUP_WIDTH - 1});
    return groups;
}

experiment_instances experiment_instances::benchmark(const bool (&selected)[INSTANCE_COUNT]) {
    experiment_instances made;
    // The number is the id, not the position: selecting ids 3 and 7 gives entries 0 and 1 numbered
    // 3 and 7.
    for (std::int32_t id = 0; id < INSTANCE_COUNT; ++id)
        if (selected[id]) made.entries_.push_back({instance::benchmark(id), id});
    made.groups_ = benchmark_groups();
    // Not the number of entries: with id 7 alone selected there is one entry, yet its number is 7.
    made.number_count_ = INSTANCE_COUNT;
    made.index_names();
    return made;
}

experiment_instances experiment_instances::from_files(std::vector<instance> instances) {
    experiment_instances made;
    made.from_files_ = true;
    for (instance& inst : instances) {
        const auto number = static_cast<std::int32_t>(made.entries_.size());
        // Compares with the previous entry only, so a size that returns later opens a new group:
        // sizes 20x5, 20x5, 50x5, 20x5 give groups 0..1, 2..2 and 3..3. A previous entry implies a
        // group, so groups_.back() exists when this is true.
        const bool same_size = !made.entries_.empty() && made.entries_.back().inst.jobs() == inst.jobs() &&
                               made.entries_.back().inst.machines() == inst.machines();
        if (same_size)
            made.groups_.back().last = number;
        else
            made.groups_.push_back({number, number});
        // Moves inst away, so its size has to be compared before this.
        made.entries_.push_back({std::move(inst), number});
    }
    made.number_count_ = static_cast<std::int32_t>(made.entries_.size());
    made.index_names();
    return made;
}

// Returns a position in entries(), to be used as set_reference's index, not an instance number.
std::optional<std::size_t> experiment_instances::index_named(std::string_view name) const {
    const auto found = index_of_name_.find(std::string(name));
    if (found == index_of_name_.end()) return std::nullopt;
    return found->second;
}

void experiment_instances::index_names() {
    // emplace keeps the first entry of a repeated name; later ones cannot be found by name.
    for (std::size_t i = 0; i < entries_.size(); ++i) index_of_name_.emplace(entries_[i].inst.name(), i);
}

// Rebuilds the instance with the same name, size and times, so the name index stays valid.
// References to the entry's old contents, such as its span of times, must not be used afterwards.
void experiment_instances::set_reference(std::size_t index, std::optional<flowtime_t> reference) {
    assert(entries_[index].inst.benchmark_id() < 0);
    const instance& old = entries_[index].inst;
    const std::span<const proc_time_t> times = old.all_times();
    // The times are copied into a new vector because old is the very object being assigned to.
    entries_[index].inst = instance(old.name(), old.jobs(), old.machines(),
                                    std::vector<proc_time_t>(times.begin(), times.end()), reference);
}

// Looks up each instance in the table, then goes through the table for names no instance used. On
// a throw, instances earlier in the list already have their new references.
std::vector<std::string> apply_references(experiment_instances& instances,
                                          const std::vector<reference_entry>& references, const std::string& file) {
    std::unordered_map<std::string_view, const reference_entry*> by_name;
    // The first entry of a repeated name wins. The keys are views into references, so replacing
    // instances in the loop below does not touch them.
    for (const reference_entry& entry : references) by_name.emplace(entry.name, &entry);
    std::vector<std::string> warnings;
    std::vector<std::string> without;
    std::unordered_map<std::string_view, bool> matched;
    for (std::size_t i = 0; i < instances.entries().size(); ++i) {
        const instance& inst = instances.entries()[i].inst;
        const auto found = by_name.find(inst.name());
        if (found == by_name.end()) {
            // Such an instance keeps whatever reference it already carries; a benchmark instance
            // has its stored one and needs no warning.
            if (inst.benchmark_id() < 0) without.push_back(inst.name());
            continue;
        }
        const reference_entry& entry = *found->second;
        matched[entry.name] = true;
        if (inst.benchmark_id() >= 0) {
            if (entry.flowtime != *inst.reference())
                warnings.push_back(file + ":" + std::to_string(entry.line) + ": reference " +
                                   std::to_string(entry.flowtime) + " for " + inst.name() +
                                   " differs from its stored reference " + std::to_string(*inst.reference()) +
                                   ", which is kept");
            continue;
        }
        // Only an instance whose times are all zero has flowtime 0; any
        // other would be measured against 0 with an infinite deviation.
        if (entry.flowtime == 0 && inst.flowtime_bound() > 0)
            throw reference_error(file + ":" + std::to_string(entry.line) + ": expected a reference above 0 for " +
                                  inst.name() + ", whose processing times are not all zero, found 0");
        instances.set_reference(i, entry.flowtime);
    }
    if (!without.empty())
        warnings.push_back(file + ": no reference for " + count_of(without.size(), "instance", "instances") + ": " +
                           joined(without));
    std::vector<std::string> unmatched;
    // Matching is by name, so a repeated entry whose name was matched is not listed here, though
    // its flowtime was not used.
    for (const reference_entry& entry : references)
        if (!matched.contains(entry.name)) unmatched.push_back(entry.name);
    if (!unmatched.empty())
        warnings.push_back(file + ": " + count_of(unmatched.size(), "reference matches", "references match") +
                           " no instance: " + joined(unmatched));
    return warnings;
}

experiment_instances load_experiment_instances(const experiment_options& options, std::vector<std::string>& warnings) {
    experiment_instances instances;
    if (options.instance_files.empty()) {
        instances = experiment_instances::benchmark(options.instance_selected);
    } else {
        std::vector<std::filesystem::path> files;
        for (const std::string& path : options.instance_files) {
            std::error_code error;
            // A path that is missing or cannot be examined is not a directory here, so it goes on
            // to the reader like a plain file. The filter below applies to directories alone: a
            // CSV file named explicitly is still read.
            if (!std::filesystem::is_directory(path, error)) {
                files.emplace_back(path);
                continue;
            }
            std::vector<std::filesystem::path> listed = instance_file_paths({path});
            std::erase_if(listed,
                          [&options](const std::filesystem::path& file) { return other_file_of_a_run(file, options); });
            if (listed.empty())
                throw instance_file_error(path +
                                          ": expected instance files in the directory, found only CSV files, "
                                          "those of --references, --results or --trace and files runs leave "
                                          "beside their outputs (.lock, .resuming, .before-resume)");
            // Appending in option order fixes the numbering, and with it which instances are
            // neighbours and share a group.
            files.insert(files.end(), listed.begin(), listed.end());
        }
        instances = experiment_instances::from_files(read_instance_files(files, options.instance_format));
    }
    if (!options.references_file.empty()) {
        std::vector<std::string> found =
            apply_references(instances, read_reference_file(options.references_file), options.references_file);
        warnings.insert(warnings.end(), found.begin(), found.end());
    }
    return instances;
}

}  // namespace fsb
