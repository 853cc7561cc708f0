#pragma once
// A team of threads that runs one task on all its members at once: the
// caller as member 0 and size() - 1 helper threads, started when the team
// is made and stopped when it goes. Between tasks a helper spins briefly
// (the next task of a local search follows within microseconds) and then
// sleeps on a condition variable, so that a replication outside its local
// searches burns no core. A team of one starts no thread and runs the task
// in the caller.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

namespace fsb {

// The most members a team is asked for (--threads, fsb.solve(threads=)):
// far beyond any machine's use for one local search, short of what a typo
// would make.
inline constexpr int MAX_TEAM_SIZE = 256;

class thread_team {
public:
    // threads members; when a helper cannot be started, the team stops
    // those it started and is a team of one (short_of_threads() tells).
    explicit thread_team(int threads);
    ~thread_team();
    thread_team(const thread_team&) = delete;
    thread_team& operator=(const thread_team&) = delete;

    int size() const { return static_cast<int>(helpers_.size()) + 1; }
    // More threads were asked for than could be started.
    bool short_of_threads() const { return short_; }

    // Runs task(member) for every member 0..size()-1 at once, member 0 in
    // the caller, and returns when all have returned. What the task writes
    // before it returns is visible to the caller afterwards. task must not
    // throw.
    template <typename Task>
    void run(Task& task) {
        run_erased([](void* t, int member) { (*static_cast<Task*>(t))(member); }, &task);
    }

    // The CPU time the helper threads have used since they started, in
    // microseconds (0 for a team of one).
    std::uint64_t helper_cpu_microseconds() const;

private:
    using erased_task = void (*)(void*, int);
    void stop();
    void run_erased(erased_task call, void* task);
    void serve(int member);
    // Waits until the generation differs from seen; returns the new one.
    std::uint32_t await_generation(std::uint32_t seen);

    std::vector<std::thread> helpers_;
    std::vector<clockid_t> helper_clocks_;
    bool short_ = false;
    erased_task call_ = nullptr;
    void* task_ = nullptr;
    bool stopping_ = false;  // written before the generation that tells of it
    alignas(64) std::atomic<std::uint32_t> generation_{0};
    alignas(64) std::atomic<int> unfinished_{0};
    alignas(64) std::atomic<int> sleepers_{0};
    std::mutex sleep_mutex_;
    std::condition_variable wake_;
};

}  // namespace fsb
