#pragma once
// Instances read from and written to text files, in two formats.
//
// Taillard's (one row per machine):
//   - as distributed: one or more instances, each a title line ("number of
//     jobs, number of machines, initial seed, upper bound and lower bound :"),
//     a line of those five numbers, a line "processing times :", then one row
//     per machine of one time per job;
//   - without the text lines: a line "jobs machines" (or the five numbers),
//     then the machine rows. Such a file holds one instance.
// VRF (one row per job): a line "jobs machines", then one row per job of
// "machine time" pairs, the machines numbered 0, 1, .., machines-1 in order.
//
// The format is told from the content, never from the width of a row alone:
// when jobs = 2 x machines, a Taillard machine row and a VRF job row hold the
// same count of numbers. The rule, after the first line:
//   1. a first line that starts with a letter is Taillard's title line;
//   2. a first line of five numbers is Taillard's (VRF's has two);
//   3. if machines >= 2 and every data row (at least one) holds 2 x machines
//      numbers whose even places read 0, 1, .., machines-1, the file is VRF:
//      a Taillard row would need exactly those times at those places, in
//      every row. So a VRF file cut short to `machines` rows is reported as
//      cut short instead of being read as a Taillard instance;
//   4. otherwise `machines` rows of `jobs` numbers are Taillard's and `jobs`
//      rows of 2 x machines numbers VRF's (both at once would need
//      jobs = machines = 2 x machines);
//   5. otherwise the file is malformed, and reported against the format it
//      comes closest to: the one that more rows fit by their count of
//      numbers (jobs for Taillard, 2 x machines for VRF); on a tie, VRF if
//      there are `jobs` rows and not `machines`, Taillard if `machines` and
//      not `jobs`; else VRF if the first row starts like a job row (machine
//      number 0, then 1 at the third place), else Taillard.
// A forced format skips the detection.
//
// Blank lines, trailing blanks, tabs and CRLF line ends are tolerated.
// Anything else wrong is an instance_file_error with one message
// "FILE:LINE: what was expected, found what was there", the first fault in
// the file. Jobs and machines are numbered from 0 in messages, as VRF files
// number their machines.
//
// An instance is named after its file's base name without extension, and
// the K-th instance of a file holding several is NAME#K (from 1). Bytes of
// the base name that are not UTF-8 are written \xNN in the name (see
// utf8_text.hpp); a name that instance_name_fault refuses (a comma, a
// double quote, a control character) is an instance_file_error naming the
// file.

#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "instances/instance.hpp"

namespace fsb {

enum class instance_file_format { taillard, vrf };

// "taillard" or "vrf".
std::string_view instance_file_format_name(instance_file_format format);
// The format of that name, none for any other text.
std::optional<instance_file_format> instance_file_format_named(std::string_view name);

// A file that cannot be read as instances; the message is one line naming
// the file (and the line, for a fault in the content).
class instance_file_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the instances of a text already in memory: `file` names it in the
// messages, `base_name` names its instances.
std::vector<instance> read_instance_text(std::string_view text, const std::string& file, const std::string& base_name,
                                         std::optional<instance_file_format> forced = std::nullopt);

// Reads the instances of one file.
std::vector<instance> read_instance_file(const std::filesystem::path& path,
                                         std::optional<instance_file_format> forced = std::nullopt);

// The files the paths stand for: a directory stands for every regular file
// in it (not those in its subdirectories), in natural name order; any other
// path for itself. An empty directory is an error.
std::vector<std::filesystem::path> instance_file_paths(const std::vector<std::filesystem::path>& paths);

// Reads the instances of every file the paths stand for, in that order, and
// checks that their names are unique.
std::vector<instance> read_instance_files(const std::vector<std::filesystem::path>& paths,
                                          std::optional<instance_file_format> forced = std::nullopt);

// Name order in which runs of digits compare as the numbers they write
// ("VFR10_5_2" before "VFR10_5_10"); other characters compare as bytes.
bool natural_name_less(std::string_view a, std::string_view b);

// Throws instance_file_error naming the first repeated name and the origins
// (files) of both instances; origins[i] is where instances[i] came from.
void check_unique_names(std::span<const instance> instances, std::span<const std::string> origins);

// Writes one instance in the given format. The Taillard form is the
// distributed one, with the initial seed and both bounds written as 0: an
// instance does not carry them (the bounds are makespan bounds, and a seed
// only describes Taillard's own instances).
void write_instance_file(std::ostream& out, const instance& inst, instance_file_format format);
// The same into a file (replaced if it exists); throws instance_file_error
// when it cannot be written.
void write_instance_file(const std::filesystem::path& path, const instance& inst, instance_file_format format);

}  // namespace fsb
