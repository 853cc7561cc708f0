// Bytes that are not UTF-8 written \xNN, as Python's
// errors="backslashreplace" decodes them (the Python tests hold the two
// against each other on file names).

#include "instances/utf8_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace fsb {
namespace {

TEST(Utf8Text, BytesOutsideWellFormedSequencesAreWrittenAsHex) {
    struct text_case {
        std::string bytes;
        std::string text;
    };
    const text_case cases[] = {
        {"", ""},
        {"plain \\x41", "plain \\x41"},  // a backslash is text like any other
        {"caf\xc3\xa9 \xf0\x9f\x9a\x80", "caf\xc3\xa9 \xf0\x9f\x9a\x80"},
        {"bad\xff", "bad\\xff"},
        {"\x80\xbf", "\\x80\\xbf"},  // continuation bytes alone
        {"cut\xe2\x82"
         "A",
         "cut\\xe2\\x82A"},                            // a sequence cut short, then the next character
        {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // above U+10FFFF
        {"\xe2\x82\xac\xe2", "\xe2\x82\xac\\xe2"},     // good, then cut at the end
    };
    for (const text_case& c : cases) {
        EXPECT_EQ(utf8_text(c.bytes), c.text) << c.text;
        EXPECT_TRUE(is_utf8(utf8_text(c.bytes))) << c.text;
        EXPECT_EQ(is_utf8(c.bytes), c.bytes == c.text) << c.text;
    }
}

}  // namespace
}  // namespace fsb
