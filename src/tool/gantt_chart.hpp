#pragma once
// A Gantt chart of one schedule as a self-contained SVG 1.1 document: a lane
// per machine, a bar per operation in its job's colour, the time the job
// then blocks the machine hatched in a lighter shade, idle time blank. Jobs
// and machines are numbered from 0 (lanes M0..M(m-1)), as in the
// permutations the programs write. The output depends only on its input, so
// the same schedule always gives the same bytes.
//
// Every operation is a group carrying its data (data-job, data-machine,
// data-start, data-finish, data-departure) and a tooltip, so that the chart
// can be read back as well as looked at.

#include <string>

#include "evaluation/operation_schedule.hpp"
#include "instances/instance.hpp"

namespace fsb {

// title_extra is shown under the title (for instance the program and seed
// that found the sequence); it may be empty. Throws std::invalid_argument
// when the schedule is not one of inst's size.
std::string gantt_svg(const instance& inst, const operation_schedule& schedule, const std::string& title_extra);

// gantt_svg written to path; throws std::runtime_error naming the path when
// the file cannot be written.
void write_gantt_svg(const std::string& path, const instance& inst, const operation_schedule& schedule,
                     const std::string& title_extra);

}  // namespace fsb
