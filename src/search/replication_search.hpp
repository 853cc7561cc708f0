#pragma once
// One replication's search as the experiment runs it: a program's solve
// with its parameters bound.

#include <functional>

#include "instances/instance.hpp"
#include "search/solve.hpp"

namespace fsb {

using replication_search = std::function<solve_result(const instance&, const solve_settings&)>;

}  // namespace fsb
