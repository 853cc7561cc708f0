/*
 * Writes the selected benchmark instances and a table of their reference flowtimes into a
 * directory. add_export_command binds the options and restricts the format names; run_export
 * checks its input before it creates the directory, then writes one file per instance and the
 * table last. Invalid input surfaces as bad_input, failures on the file system as output_failure.
 */
#include "tool/export_command.hpp"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "experiment/instance_list.hpp"
#include "experiment/option_checks.hpp"
#include "instances/benchmark_tables.hpp"
#include "instances/instance.hpp"
#include "instances/instance_file.hpp"
#include "tool/command_failure.hpp"

namespace fsb {

CLI::App* add_export_command(CLI::App& fsb, export_options& options) {
    CLI::App* command = fsb.add_subcommand(
        "export",
        "Writes benchmark instances as files NAME.txt (ta001 to ta120, tb121 to tb150) and their reference "
        "flowtimes as references.csv (name,flowtime) into DIR, made if missing; files of those names already "
        "there are replaced");
    command
        ->add_option("--instances", options.instances,
                     "Instances to export, 0-based ids and ranges such as 0-9,30,140-149 (default 0-149)")
        ->type_name("LIST");
    command
        ->add_option("--format", options.format,
                     "taillard: Taillard's as distributed, one row per machine (the seed and bounds written as "
                     "0); vrf: one row per job of machine-time pairs (default taillard)")
        ->type_name("FORMAT")
        ->check(one_of({"taillard", "vrf"}));
    command->add_option("--output-dir", options.output_dir, "Directory of the files, made if missing")
        ->type_name("DIR")
        ->required();
    return command;
}

int run_export(const export_options& options) {
    bool selected[INSTANCE_COUNT];
    std::string problem;
    // An empty list stands for the full range. The flags are read only after parsing has
    // succeeded, as a failure throws here.
    if (!parse_instance_list(options.instances.empty() ? "0-149" : options.instances, selected, problem))
        throw bad_input("--instances: " + problem);
    if (options.output_dir.empty()) throw bad_input("--output-dir: the directory name is empty");
    // Dereferenced without a test: the one_of check on the option has already limited the name to
    // taillard or vrf.
    const instance_file_format format = *instance_file_format_named(options.format);

    const std::filesystem::path directory(options.output_dir);
    std::error_code error;
    // The error_code overload reports through error instead of throwing, and a directory that
    // already exists is no error.
    std::filesystem::create_directories(directory, error);
    if (error) throw output_failure(options.output_dir + ": " + error.message());
    // Collected in memory while the instances are written, so a failure among them leaves
    // references.csv untouched; instance files written before it stay.
    std::string references = "name,flowtime\n";
    for (std::int32_t id = 0; id < INSTANCE_COUNT; ++id) {
        if (!selected[id]) continue;
        const instance inst = instance::benchmark(id);
        try {
            write_instance_file(directory / (inst.name() + ".txt"), inst, format);
        } catch (const instance_file_error& e) {
            throw output_failure(e.what());
        }
        references += inst.name() + "," + std::to_string(*inst.reference()) + "\n";
    }
    const std::filesystem::path references_path = directory / "references.csv";
    std::ofstream out(references_path, std::ios::binary | std::ios::trunc);
    out << references;
    // Closing flushes the buffer, so the test after it also sees a write that fails only then, for
    // example on a full disk.
    out.close();
    if (!out) throw output_failure(references_path.string() + ": cannot be written: " + std::strerror(errno));
    return 0;
}

}  // namespace fsb
