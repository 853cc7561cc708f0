#pragma once
// Text that every reader of the outputs can take: names and paths come from
// the file system, where any bytes may stand, but JSON, SVG (XML) and the
// CSV files are UTF-8 text. A byte that is not part of a well-formed UTF-8
// sequence is written as the four characters \xNN (two lower-case hex
// digits), as Python decodes such bytes with errors="backslashreplace", so
// that a Python reader of an older file that still holds the raw byte reads
// the same text.

#include <string>
#include <string_view>

namespace fsb {

// Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool is_utf8(std::string_view bytes);

// bytes with every byte outside a well-formed sequence written as \xNN;
// UTF-8 text comes back unchanged.
std::string utf8_text(std::string_view bytes);

}  // namespace fsb
