#pragma once
// The instances of a run or of a summary, in reporting order, each with its
// number and reference, and the groups whose statistics make one
// "sta_prd.txt" line.
//
// A benchmark instance is numbered by its id and grouped with the other
// instances of its group of ten. An instance read from a file is numbered
// by its position in the list of all instances read (from 0), and a group
// is a longest run of consecutive instances of one size (jobs x machines).
// The number is the instance column of the console and of the results; in
// "Deviation.txt" instances are numbered from 1.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "experiment/experiment_options.hpp"
#include "instances/benchmark_tables.hpp"
#include "instances/instance.hpp"
#include "instances/reference_table.hpp"
#include "types.hpp"

namespace fsb {

struct numbered_instance {
    instance inst;
    std::int32_t number;
};

// The instances numbered first..last inclusive, whose statistics form one line.
struct group_range {
    std::int32_t first;
    std::int32_t last;
};

// The benchmark's groups of ten consecutive ids, in id order.
std::vector<group_range> benchmark_groups();

class experiment_instances {
public:
    // The selected benchmark instances, in id order, with their stored references.
    static experiment_instances benchmark(const bool (&selected)[INSTANCE_COUNT]);
    // Instances read from files, in the order given, with the references they carry.
    static experiment_instances from_files(std::vector<instance> instances);

    // In increasing number.
    const std::vector<numbered_instance>& entries() const { return entries_; }
    // In increasing number; every entry lies in one of them.
    const std::vector<group_range>& groups() const { return groups_; }
    // One above the largest number an instance of this kind can have.
    std::int32_t number_count() const { return number_count_; }
    bool from_files() const { return from_files_; }

    // The entry of that name, or none.
    std::optional<std::size_t> index_named(std::string_view name) const;
    // Replaces the reference of a file instance (benchmark instances keep theirs).
    void set_reference(std::size_t index, std::optional<flowtime_t> reference);

private:
    void index_names();

    std::vector<numbered_instance> entries_;
    std::vector<group_range> groups_;
    std::int32_t number_count_ = 0;
    bool from_files_ = false;
    std::unordered_map<std::string, std::size_t> index_of_name_;
};

// Gives the file instances the references of their names. A benchmark
// instance keeps its stored reference: a different one for its name is a
// warning. Warnings also name every file instance without a reference there
// and every reference whose name matches no instance (file is the table's
// path, for the messages). Throws reference_error for a reference of 0 to
// an instance whose flowtimes cannot all be 0.
std::vector<std::string> apply_references(experiment_instances& instances,
                                          const std::vector<reference_entry>& references, const std::string& file);

// The instances options name: the instance files (a directory standing for
// its regular files but CSV files and the references, results and trace
// files the options name),
// or else the selected benchmark instances, with the references file
// applied. Throws instance_file_error or reference_error with the one-line
// message of the first fault; warnings are added to warnings.
experiment_instances load_experiment_instances(const experiment_options& options, std::vector<std::string>& warnings);

}  // namespace fsb
