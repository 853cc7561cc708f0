#include "experiment/console_output.hpp"

#include <cerrno>
#include <cstdio>

namespace fsb {

// errno is read only after a call has failed: stdio may leave it set on
// success (the first write asks whether stdout is a terminal).
void console_output::write(std::string_view text, output_files& failures) {
    const std::lock_guard<std::mutex> lock(mutex_);
    int error_number = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) error_number = errno != 0 ? errno : EIO;
    if (std::fflush(stdout) != 0 && error_number == 0) error_number = errno != 0 ? errno : EIO;
    if (error_number != 0) failures.report_output_failure("standard output", error_number);
}

std::unique_lock<std::mutex> console_output::hold_writes() { return std::unique_lock<std::mutex>(mutex_); }

}  // namespace fsb
