#pragma once
// printf-style formatting onto the end of a string, so that every record is
// built whole and then written with a single call.

#include <string>

namespace fsb {

void append_format(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace fsb
