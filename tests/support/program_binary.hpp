#pragma once
// Runs one of the built programs as a process of its own, with its result
// files in a scratch directory, for the end-to-end tests.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fsb::testing_support {

inline std::filesystem::path program_path(const std::string& program) {
    return std::filesystem::path(FSB_BINARY_DIR) / program;
}

// The console goes to console (dir/console.txt unless given), stderr to
// dir/stderr.txt. Returns the exit status, or -1 when the program did not exit.
inline int run_program_binary(const std::string& program, const std::string& arguments,
                              const std::filesystem::path& dir, std::filesystem::path console = {}) {
    if (console.empty()) console = dir / "console.txt";
    std::filesystem::create_directories(dir);
    const std::string command = "\"" + program_path(program).string() + "\" " + arguments + " --output-dir \"" +
                                dir.string() + "\" > \"" + console.string() + "\" 2> \"" +
                                (dir / "stderr.txt").string() + "\"";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace fsb::testing_support
