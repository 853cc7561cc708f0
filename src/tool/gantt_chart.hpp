#pragma once
// A Gantt chart of one schedule as a self-contained SVG 1.1 document: a lane
// per machine, a bar per operation in its job's colour (by the job's place
// in the sequence, so that jobs side by side in time differ), the time the
// job then blocks the machine hatched in a lighter shade, idle time blank. Jobs
// and machines are numbered from 0 (lanes M0..M(m-1)), as in the
// permutations the programs write. The output depends only on its input, so
// the same schedule always gives the same bytes.
//
// Every operation is a group carrying its data (data-job, data-machine,
// data-start, data-finish, data-departure) and a tooltip, so that the chart
// can be read back as well as looked at.

#include <optional>
#include <string>
#include <vector>

#include "evaluation/operation_schedule.hpp"
#include "instances/instance.hpp"

namespace fsb {

// What the chart shows: by default the whole schedule in a width that fits
// a screen; a time window [from, to) at the same width for a readable
// detail, with an overview strip of the whole schedule that marks it; a
// subset of the machines; jobs to highlight (the others pale).
struct gantt_view {
    double width = 1600.0;             // pixels, margins included
    std::optional<time_value> from;    // none: 0
    std::optional<time_value> to;      // none: the horizon
    std::vector<position_t> machines;  // in lane order; empty: all
    std::vector<job_t> highlight;      // empty: every job in full colour
};

inline constexpr double MIN_GANTT_WIDTH = 400.0;
inline constexpr double MAX_GANTT_WIDTH = 100000.0;

// title_extra is shown under the title (for instance the program and seed
// that found the sequence); it may be empty. Throws std::invalid_argument
// when the schedule is not one of inst's size or the view does not fit it
// (a machine it lacks, an empty window, a width out of range).
std::string gantt_svg(const instance& inst, const operation_schedule& schedule, const std::string& title_extra,
                      const gantt_view& view = {});

// An SVG document written to path (replacing the file); throws
// std::runtime_error naming the path when it cannot be written.
void write_svg_file(const std::string& path, const std::string& svg);

}  // namespace fsb
