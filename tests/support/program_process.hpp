#pragma once
// One of the built programs as a process the test starts, signals or kills
// while it runs, and waits for: what an interruption, a crash or a vanished
// console does to a run can only be seen from outside it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/program_binary.hpp"

namespace fsb::testing_support {

class program_process {
public:
    // Starts program with arguments, its stdout onto console_descriptor
    // (or the file console when it is negative) and its stderr onto the file
    // errors.
    program_process(const std::string& program, std::vector<std::string> arguments,
                    const std::filesystem::path& console, const std::filesystem::path& errors,
                    int console_descriptor = -1) {
        arguments.insert(arguments.begin(), program_path(program).string());
        std::vector<char*> words;
        for (std::string& word : arguments) words.push_back(word.data());
        words.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ < 0) ADD_FAILURE() << "cannot start " << program;
        if (pid_ != 0) return;
        const int out =
            console_descriptor >= 0 ? console_descriptor : ::open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (out < 0 || err < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) ::_exit(127);
        ::execv(words[0], words.data());
        ::_exit(127);
    }
    ~program_process() {
        if (started() && !ended_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
    }
    program_process(const program_process&) = delete;
    program_process& operator=(const program_process&) = delete;

    // Never with a pid of -1, which would signal every process there is.
    bool started() const { return pid_ > 0; }
    void signal(int signal_number) const {
        if (started()) ::kill(pid_, signal_number);
    }

    // True once the process has ended (it is then waited for).
    bool ended() {
        if (ended_ || !started()) return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
        record(status);
        return true;
    }

    // The exit status, or 128 + the signal that ended the process.
    int wait() {
        int status = 0;
        if (started() && !ended_ && ::waitpid(pid_, &status, 0) == pid_) record(status);
        return status_;
    }

    // Polls until done() holds or the process has ended; false when neither
    // happened within a bound far above what the tests need, so that a fault
    // fails a test instead of hanging it.
    bool until(const std::function<bool()>& done) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < give_up) {
            if (done()) return true;
            if (ended()) return done();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

private:
    void record(int status) {
        ended_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    }

    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = -1;
};

}  // namespace fsb::testing_support
