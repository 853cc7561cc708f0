#pragma once
// The program a run or a solve is given from Python: a program of the
// table by its name, or an fsb.PythonProgram, a search written in Python.
// Either gives the driver a program entry (the parameter checks and the
// parameters text of the rows) and a replication_search. A Python
// program's search takes the GIL in the worker thread that runs it (the
// caller's thread waits without it), hands the function a SearchContext
// on the replication's clock and stream and makes its result of the last
// best recorded there. A Python exception in a replication cancels the
// run; the caller raises it once the run has ended.

#include <pybind11/pybind11.h>

#include <deque>
#include <optional>
#include <string>

#include "bindings.hpp"
#include "search/program.hpp"
#include "search/replication_search.hpp"

namespace fsb::python {

class chosen_program {
public:
    // given: a program's name (ValueError naming the programs for none) or
    // an fsb.PythonProgram.
    explicit chosen_program(const pybind11::object& given);
    chosen_program(const chosen_program&) = delete;
    chosen_program& operator=(const chosen_program&) = delete;

    const program& entry() const { return *entry_; }
    const std::string& name() const { return name_; }
    // The search with its parameters bound. A Python program's refers to
    // this object and to cancellation, which must outlive it; cancellation
    // is set when a replication raises.
    replication_search search(const parameter_values& values, solve_cancellation& cancellation);
    // Raises the exception of the replication that raised first, if any;
    // with the GIL.
    void raise_failure();

private:
    solve_result replicate(const instance& inst, const solve_settings& settings, const parameter_values& values,
                           solve_cancellation& cancellation);

    std::string name_;
    const program* entry_ = nullptr;
    // A Python program: its entry (without a solve: its search is
    // replicate) and the text the entry's views refer to.
    std::optional<program> own_entry_;
    std::deque<std::string> texts_;  // stable: the views stay where they point
    pybind11::object solve_;
    std::optional<pybind11::error_already_set> failure_;  // under the GIL
};

}  // namespace fsb::python
