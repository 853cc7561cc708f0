#include "tool/generate_command.hpp"

#include <charconv>
#include <filesystem>
#include <system_error>
#include <vector>

#include "instances/instance.hpp"
#include "instances/instance_file.hpp"
#include "instances/taillard_generator.hpp"
#include "tool/command_failure.hpp"

namespace fsb {

namespace {

constexpr std::int64_t LAST_SEED = 2147483646;  // the generator's seeds are 1 to 2^31 - 2

// The whole text must be one number of at least 1. For "20x5x3" the machines part is "5x3", which
// fails because from_chars stops at the x; a number too large for int fails through its error
// code.
bool parse_count(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() && value >= 1;
}

}  // namespace

CLI::App* add_generate_command(CLI::App& fsb, generate_options& options) {
    CLI::App* command = fsb.add_subcommand(
        "generate",
        "Writes instances of Taillard's generator (times 1 to 99) as files NAME.txt in Taillard's format into DIR, "
        "made if missing: instance k (from 0) of size N x M from the time seed S + k, named gNxM_SEED; files of "
        "those names are replaced");
    command
        ->add_option("--size", options.size,
                     "Jobs x machines, e.g. 20x5: at most 32767 jobs, and a size whose instances some "
                     "integer width of the evaluation could not hold is refused before anything is made")
        ->type_name("NxM")
        ->required();
    command->add_option("--seed", options.seed, "The time seed of the first instance, 1 to 2147483646")
        ->type_name("S")
        ->required();
    command->add_option("--count", options.count, "How many instances (default 1)")->type_name("K");
    command->add_option("--output-dir", options.output_dir, "Directory of the files, made if missing")
        ->type_name("DIR")
        ->required();
    return command;
}

int run_generate(const generate_options& options) {
    const std::size_t x = options.size.find('x');
    int jobs = 0;
    int machines = 0;
    if (x == std::string::npos || !parse_count(std::string_view(options.size).substr(0, x), jobs) ||
        !parse_count(std::string_view(options.size).substr(x + 1), machines))
        throw bad_input("--size: expected JOBSxMACHINES such as 20x5, not '" + options.size + "'");
    if (options.seed < 1 || options.seed > LAST_SEED) throw bad_input("--seed: must be from 1 to 2147483646");
    if (options.count < 1 || options.seed + options.count - 1 > LAST_SEED)
        throw bad_input("--count: the seeds S to S + K - 1 must stay at most 2147483646");
    if (options.output_dir.empty()) throw bad_input("--output-dir: the directory name is empty");

    const std::string name_prefix = "g" + options.size + "_";
    // The generator's times are 1 to 99: a size that no instance of such
    // times can have is refused before times for it are allocated, and the
    // size that passes bounds them to a few million.
    try {
        check_instance_size(name_prefix + std::to_string(options.seed), jobs, machines, 1);
    } catch (const instance_error& e) {
        throw bad_input("--size " + options.size + ": " + e.what());
    }
    const auto made = [&](std::int64_t k) {
        const std::int64_t seed = options.seed + k;
        const std::vector<std::uint8_t> bytes = taillard_times(static_cast<std::int32_t>(seed), jobs, machines);
        std::vector<proc_time_t> times(bytes.size());
        // The generator fills machine by machine; an instance holds job by job.
        for (int k2 = 0; k2 < machines; ++k2)
            for (int j = 0; j < jobs; ++j)
                times[static_cast<std::size_t>(j) * machines + k2] = bytes[static_cast<std::size_t>(k2) * jobs + j];
        try {
            return instance(name_prefix + std::to_string(seed), jobs, machines, std::move(times));
        } catch (const instance_error& e) {
            throw bad_input("--size " + options.size + ": " + e.what());
        }
    };
    // Every instance is made (and checked) before any file is written, one
    // at a time, so that many of them never fill the memory; each is made
    // again for its file.
    for (std::int64_t k = 0; k < options.count; ++k) made(k);
    const std::filesystem::path directory(options.output_dir);
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) throw output_failure(options.output_dir + ": " + error.message());
    for (std::int64_t k = 0; k < options.count; ++k) {
        const instance inst = made(k);
        try {
            write_instance_file(directory / (inst.name() + ".txt"), inst, instance_file_format::taillard);
        } catch (const instance_file_error& e) {
            throw output_failure(e.what());
        }
    }
    return 0;
}

}  // namespace fsb
