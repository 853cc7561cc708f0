#include "experiment/progress_line.hpp"

#include <cmath>
#include <cstdio>

#include "experiment/text_format.hpp"

namespace fsb {

namespace {

void append_duration(std::string& text, double seconds) {
    const long long whole = std::llround(seconds);
    append_format(text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
}

}  // namespace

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

void progress_line::show(const progress_snapshot& snapshot) {
    if (!enabled_) return;
    hide();
    std::fprintf(stderr, "\n%s", format_progress(snapshot).c_str());
    std::fflush(stderr);
    shown_ = true;
}

void progress_line::hide() {
    if (!shown_) return;
    // Clear the line, then step up to the last console line. The next
    // console line starts with its line break, so the column the cursor is
    // left in does not matter and nothing on that line is overwritten.
    std::fputs("\r\033[K\033[A", stderr);
    std::fflush(stderr);
    shown_ = false;
}

void progress_line::finish() {
    if (!shown_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}

}  // namespace fsb
