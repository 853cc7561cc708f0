#pragma once
// printf-style formatting onto the end of a string, so that every record is
// built whole and then written with a single call.

#include <string>

namespace fsb {

void append_format(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The shortest decimal form of value that reads back as the same double, so
// that what is read from a written file computes exactly what the run did.
void append_shortest(std::string& text, double value);

}  // namespace fsb
