#pragma once
// The progress display: one line on stderr, rewritten in place, below the
// console lines. Off unless stderr is a terminal or --progress asks for it;
// stdout never changes. Only the reporting thread draws it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fsb {

struct progress_snapshot {
    std::size_t done;                   // replications finished
    std::size_t total;                  // replications in the run
    std::vector<std::int32_t> running;  // instance ids being run, increasing, each once
    double elapsed_seconds;
    double left_seconds;  // negative: no estimate yet
};

// "12/750 done | running 3, 4 | elapsed 0:01:02 | left ~1:23:45"
std::string format_progress(const progress_snapshot& snapshot);

// The line of one run: whether it is drawn at all, and whether it is on the
// terminal now.
class progress_line {
public:
    explicit progress_line(bool enabled) : enabled_(enabled) {}

    bool enabled() const { return enabled_; }

    // Draws the line below the cursor's line, replacing the one drawn before.
    void show(const progress_snapshot& snapshot);
    // Erases the line and puts the cursor back where the console output
    // ended, so that the next console line (which begins with its line
    // break) takes the display's place. Nothing happens when no line is
    // shown.
    void hide();
    // Erases the line for good at the end of the run.
    void finish();

private:
    bool enabled_;
    bool shown_ = false;
};

}  // namespace fsb
