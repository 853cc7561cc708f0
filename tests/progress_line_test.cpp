/*
 * Checks the text of a progress line and the control codes that draw and erase it on standard
 * error. The drawing calls share state, namely whether drawing is enabled and whether a line is
 * shown, so their order matters and the test switches drawing off again.
 */
#include "harness/progress_line.hpp"

#include <gtest/gtest.h>

namespace fsb {
namespace {

TEST(ProgressLine, Format) {
    // 62.4 seconds lose their fraction and give 0:01:02; 5025 = 3600 + 23 * 60 + 45 gives 1:23:45.
    EXPECT_EQ(format_progress({12, 750, {3, 4}, 62.4, 5025.0}),
              "12/750 done | running 3, 4 | elapsed 0:01:02 | left ~1:23:45");
    // With nothing running and a negative time left, both parts are dropped; a time left of 0 is
    // still printed.
    EXPECT_EQ(format_progress({0, 5, {}, 0.0, -1.0}), "0/5 done | elapsed 0:00:00");
    // Hours are not folded into days: 151200 / 3600 = 42.
    EXPECT_EQ(format_progress({1, 5, {149}, 151200.0, 3600.0}), "1/5 done | running 149 | elapsed 42:00:00 | left ~1:00:00");
}

TEST(ProgressLine, DrawnBelowTheConsoleAndErasedBeforeTheNextConsoleLine) {
    set_progress_enabled(true);
    ::testing::internal::CaptureStderr();
    show_progress({1, 2, {0}, 1.0, 1.0});
    // Showing again first clears the old line and moves back up, so the newline doesn't push the
    // display down each time.
    show_progress({1, 2, {0}, 2.0, 0.0});
    hide_progress();
    hide_progress();  // nothing shown: nothing to erase
    show_progress({2, 2, {}, 3.0, 0.0});
    // Unlike hiding, finishing clears the line without moving up; the second call writes nothing.
    finish_progress();
    finish_progress();
    const std::string drawn = ::testing::internal::GetCapturedStderr();
    set_progress_enabled(false);
    EXPECT_EQ(drawn,
              "\n1/2 done | running 0 | elapsed 0:00:01 | left ~0:00:01"
              "\r\033[K\033[A\n1/2 done | running 0 | elapsed 0:00:02 | left ~0:00:00"
              "\r\033[K\033[A"
              "\n2/2 done | elapsed 0:00:03 | left ~0:00:00\r\033[K");

    ::testing::internal::CaptureStderr();
    show_progress({1, 2, {0}, 1.0, 1.0});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // disabled: nothing at all
}

}  // namespace
}  // namespace fsb
