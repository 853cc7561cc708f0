#include "harness/progress_line.hpp"

#include <cmath>
#include <cstdio>

#include "harness/text_format.hpp"

namespace fsb {

namespace {

bool enabled = false;
bool shown = false;

void append_duration(std::string& text, double seconds) {
    const long long whole = std::llround(seconds);
    append_format(text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
}

}  // namespace

void set_progress_enabled(bool on) { enabled = on; }
bool progress_enabled() { return enabled; }

std::string format_progress(const progress_snapshot& snapshot) {
    std::string text;
    append_format(text, "%zu/%zu done", snapshot.done, snapshot.total);
    if (!snapshot.running.empty()) {
        text += " | running ";
        for (std::size_t i = 0; i < snapshot.running.size(); ++i)
            append_format(text, i == 0 ? "%d" : ", %d", snapshot.running[i]);
    }
    text += " | elapsed ";
    append_duration(text, snapshot.elapsed_seconds);
    if (snapshot.left_seconds >= 0.0) {
        text += " | left ~";
        append_duration(text, snapshot.left_seconds);
    }
    return text;
}

void show_progress(const progress_snapshot& snapshot) {
    if (!enabled) return;
    hide_progress();
    std::fprintf(stderr, "\n%s", format_progress(snapshot).c_str());
    std::fflush(stderr);
    shown = true;
}

void hide_progress() {
    if (!shown) return;
    // Clear the line, then step up to the last console line. The next
    // console line starts with its line break, so the column the cursor is
    // left in does not matter and nothing on that line is overwritten.
    std::fputs("\r\033[K\033[A", stderr);
    std::fflush(stderr);
    shown = false;
}

void finish_progress() {
    if (!shown) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown = false;
}

}  // namespace fsb
