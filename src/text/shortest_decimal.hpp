#pragma once
// The shortest decimal form of a double that reads back as the same double
// ("0.3", "16", "1e+300"): what results rows, traces, help texts and the
// parameters' text write, so that what is read from them computes exactly
// what the run did.

#include <string>

namespace fsb {

void append_shortest(std::string& text, double value);
std::string shortest_decimal(double value);

}  // namespace fsb
