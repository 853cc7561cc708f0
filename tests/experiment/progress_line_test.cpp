/*
 * Checks the text of the progress line and the exact control sequences that draw, redraw and erase
 * it on stderr.
 */
#include "experiment/progress_line.hpp"

#include <gtest/gtest.h>

namespace fsb {
namespace {

TEST(ProgressLine, Format) {
    EXPECT_EQ(format_progress({12, 750, {3, 4}, 62.4, 5025.0}),
              "12/750 done | running 3, 4 | elapsed 0:01:02 | left ~1:23:45");
    // A negative time left means no estimate and drops that part, as an empty list drops
    // "running"; 0.0 would still be shown. Hours never turn into days: 151200 s is 42:00:00.
    EXPECT_EQ(format_progress({0, 5, {}, 0.0, -1.0}), "0/5 done | elapsed 0:00:00");
    EXPECT_EQ(format_progress({1, 5, {149}, 151200.0, 3600.0}),
              "1/5 done | running 149 | elapsed 42:00:00 | left ~1:00:00");
}

TEST(ProgressLine, DrawnBelowTheConsoleAndErasedBeforeTheNextConsoleLine) {
    progress_line line(true);
    ::testing::internal::CaptureStderr();
    line.show({1, 2, {0}, 1.0, 1.0});
    // A redraw erases the line and moves up one, so the line break that starts the new text lands
    // on the same row. finish() erases without moving up.
    line.show({1, 2, {0}, 2.0, 0.0});
    line.hide();
    line.hide();  // nothing shown: nothing to erase
    line.show({2, 2, {}, 3.0, 0.0});
    line.finish();
    line.finish();
    const std::string drawn = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(drawn,
              "\n1/2 done | running 0 | elapsed 0:00:01 | left ~0:00:01"
              "\r\033[K\033[A\n1/2 done | running 0 | elapsed 0:00:02 | left ~0:00:00"
              "\r\033[K\033[A"
              "\n2/2 done | elapsed 0:00:03 | left ~0:00:00\r\033[K");

    progress_line disabled(false);
    ::testing::internal::CaptureStderr();
    disabled.show({1, 2, {0}, 1.0, 1.0});
    disabled.hide();
    disabled.finish();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // disabled: nothing at all
}

}  // namespace
}  // namespace fsb
