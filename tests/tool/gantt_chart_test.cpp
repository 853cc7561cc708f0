/*
 * Checks the SVG text that gantt_svg returns by reading it back and comparing it with the schedule
 * it was drawn from. Small string helpers cut out elements and attributes; drawn_operations and
 * ticks build operations and axis ticks from them, and the tests hold these against
 * operation_schedule. Several tests loop over charts(), a list built once on first use and shared
 * read-only, and some pick entries from it by index, so its order matters. Others draw again with
 * a gantt_view that sets a width, a window, a machine order or highlighted jobs. The reader is no
 * XML parser: it needs each operation group on a line of its own, starting in the first column.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "evaluation/operation_schedule.hpp"
#include "instances/instance.hpp"
#include "instances/random_stream.hpp"
#include "instances/utf8_text.hpp"
#include "tool/gantt_chart.hpp"

namespace fsb {
namespace {

// The chart read back: each operation group is one line of the document.

std::string attribute(const std::string& element, const std::string& name) {
    // The leading space makes the whole name match, so that "width" is not found inside
    // "stroke-width".
    const std::string key = " " + name + "=\"";
    const std::size_t at = element.find(key);
    // An absent attribute reads as an empty string. The highlighting test relies on this to tell
    // that no opacity was written.
    if (at == std::string::npos) return {};
    const std::size_t from = at + key.size();
    return element.substr(from, element.find('"', from) - from);
}

// An absent or non-numeric attribute makes std::stod throw std::invalid_argument, which fails the
// running test.
double number(const std::string& element, const std::string& name) { return std::stod(attribute(element, name)); }

struct drawn_rect {
    double x, y, width, height;
    std::string fill;
};

struct drawn_label {
    // The label tests take x as the middle of the text, not its left edge.
    double x;
    std::string text;
};

struct drawn_operation {
    int job, machine;
    operation_times times;
    std::string tooltip;
    std::vector<drawn_rect> rects;  // the processing bar first, then the blocking span
    std::optional<drawn_label> label;
};

// The pieces of a line between open and close, each with its opening tag.
std::vector<std::string> elements(const std::string& line, const std::string& open, const std::string& close) {
    std::vector<std::string> found;
    // Pieces come in document order, which is what lets callers take the first rectangle as the
    // processing bar.
    for (std::size_t at = line.find(open); at != std::string::npos; at = line.find(open, at + 1))
        found.push_back(line.substr(at, line.find(close, at) + close.size() - at));
    return found;
}

// Takes what lies between the first '>' and the last '<', so "<text x="5">12</text>" gives "12".
// Entities are left as written, not decoded.
std::string inner_text(const std::string& element) {
    const std::size_t from = element.find('>') + 1;
    return element.substr(from, element.rfind('<') - from);
}

std::vector<drawn_operation> drawn_operations(const std::string& svg) {
    std::vector<drawn_operation> drawn;
    std::istringstream lines(svg);
    for (std::string line; std::getline(lines, line);) {
        // rfind with position 0 tests only the start of the line, so an indented group would be
        // passed over.
        if (line.rfind("<g data-job=", 0) != 0) continue;
        drawn_operation op{std::stoi(attribute(line, "data-job")),
                           std::stoi(attribute(line, "data-machine")),
                           {std::stoi(attribute(line, "data-start")), std::stoi(attribute(line, "data-finish")),
                            std::stoi(attribute(line, "data-departure"))},
                           inner_text(elements(line, "<title>", "</title>").at(0)),
                           {},
                           std::nullopt};
        for (const std::string& r : elements(line, "<rect", "/>"))
            op.rects.push_back(
                {number(r, "x"), number(r, "y"), number(r, "width"), number(r, "height"), attribute(r, "fill")});
        const std::vector<std::string> texts = elements(line, "<text", "</text>");
        // A bar too thin for its number has no text element, and the label then stays empty.
        // Further texts in the group would be ignored.
        if (!texts.empty()) op.label = drawn_label{number(texts[0], "x"), inner_text(texts[0])};
        drawn.push_back(std::move(op));
    }
    return drawn;
}

// The time axis: x and value of each tick.
std::vector<std::pair<double, long>> ticks(const std::string& svg) {
    std::vector<std::pair<double, long>> found;
    for (const std::string& t : elements(svg, "<text class=\"tick\"", "</text>"))
        found.emplace_back(number(t, "x"), std::stol(inner_text(t)));
    return found;
}

// Fisher-Yates shuffle from the back: position i swaps with one of the positions 0 to i, so the
// result stays a permutation of 0 to n - 1. The seed is fixed by the caller, not taken from the
// clock.
std::vector<job_t> shuffled_jobs(position_t n, std::uint32_t seed) {
    std::vector<job_t> seq(static_cast<std::size_t>(n));
    std::iota(seq.begin(), seq.end(), job_t{0});
    random_stream rng(seed);
    for (position_t i = n - 1; i > 0; --i)
        std::swap(seq[static_cast<std::size_t>(i)], seq[static_cast<std::size_t>(rng.draw() % (i + 1))]);
    return seq;
}

// The hand-worked 3 x 3 case of the schedule tests: blocking on M0 and M1.
instance small_instance(std::string name = "small") {
    // The times run job by job: job 0 takes 1, 1, 4 on M0, M1, M2, job 1 takes 3, 1, 1 and job 2
    // takes 2, 3, 1.
    return instance(std::move(name), 3, 3, {1, 1, 4, 3, 1, 1, 2, 3, 1});
}
// In this order job 2 leaves the machines at 2, 5, 6. Job 0 is done on M0 at 3 but waits until 5
// for M1, and ends at 10. Job 1 is done on M1 at 9, waits until 10 for M2, and ends at 11. The
// total flowtime is 6 + 10 + 11 = 27, the number the title test expects.
const std::vector<job_t> SMALL_SEQUENCE = {2, 0, 1};

// Keeps the instance and schedule beside their chart, so that a test can compare them or draw the
// same schedule again with another view.
struct charted {
    instance inst;
    operation_schedule schedule;
    std::string svg;
};

charted chart_of(instance inst, const std::vector<job_t>& seq) {
    // Schedule and chart are made from inst before it is moved into the result; moving it earlier
    // would leave them reading a moved-from object.
    operation_schedule schedule = schedule_of(inst, seq);
    std::string svg = gantt_svg(inst, schedule, "");
    return {std::move(inst), std::move(schedule), std::move(svg)};
}

// Tests use fixed places in this list: index 3 is the 100 x 20 benchmark and index 4 the 500 x 20
// one. Append new samples at the end, or adjust those indices.
std::vector<charted> sample_charts() {
    std::vector<charted> charts;
    charts.push_back(chart_of(small_instance(), SMALL_SEQUENCE));
    // Operations of no time: nothing to draw but, after one, blocking.
    charts.push_back(chart_of(instance("zero", 3, 2, {0, 3, 2, 0, 1, 2}), {0, 1, 2}));
    for (const std::int32_t id : {0, 80, 110}) {
        instance inst = instance::benchmark(id);
        // The sequence is drawn while inst still holds its jobs, as the next line moves it away.
        const std::vector<job_t> seq = shuffled_jobs(inst.jobs(), static_cast<std::uint32_t>(id) + 3u);
        charts.push_back(chart_of(std::move(inst), seq));
    }
    return charts;
}

const std::vector<charted>& charts() {
    // A local static is built at the first call and then reused, so the large charts are drawn
    // once for all the tests that share them.
    static const std::vector<charted> made = sample_charts();
    return made;
}

// Equal counts, a lookup that throws on an unknown pair and a tally of one per pair together show
// that drawn and scheduled operations match one to one.
TEST(GanttChart, EveryOperationReadsBackAsScheduled) {
    for (const charted& c : charts()) {
        SCOPED_TRACE(c.inst.name());
        const std::vector<drawn_operation> drawn = drawn_operations(c.svg);
        ASSERT_EQ(drawn.size(), c.schedule.operations.size());
        std::map<std::pair<int, int>, operation_times> scheduled;
        for (position_t i = 0; i < c.schedule.jobs(); ++i)
            for (position_t k = 0; k < c.schedule.machines; ++k)
                scheduled[{c.schedule.sequence[static_cast<std::size_t>(i)], k}] = c.schedule.at(i, k);
        std::map<std::pair<int, int>, int> seen;
        for (const drawn_operation& op : drawn) {
            const operation_times& expected = scheduled.at({op.job, op.machine});
            ASSERT_EQ(op.times.start, expected.start) << op.job << "," << op.machine;
            ASSERT_EQ(op.times.finish, expected.finish) << op.job << "," << op.machine;
            ASSERT_EQ(op.times.departure, expected.departure) << op.job << "," << op.machine;
            ASSERT_EQ(op.tooltip, "job " + std::to_string(op.job) + " on M" + std::to_string(op.machine) + ": start " +
                                      std::to_string(expected.start) + ", finish " + std::to_string(expected.finish) +
                                      ", departure " + std::to_string(expected.departure) + " (blocked " +
                                      std::to_string(expected.departure - expected.finish) + ")");
            ++seen[{op.job, op.machine}];
        }
        for (const auto& [operation, count] : seen) EXPECT_EQ(count, 1) << operation.first << "," << operation.second;
    }
}

// One time scale for all bars, one lane per machine in machine order, the
// blocking span right behind its bar in a lighter shade of the job's colour.
TEST(GanttChart, BarsAndBlockingSpansSitOnOneScale) {
    for (const charted& c : charts()) {
        SCOPED_TRACE(c.inst.name());
        const std::vector<drawn_operation> drawn = drawn_operations(c.svg);
        // x = origin + scale * t, as the axis has it from its first to its
        // last tick.
        const std::vector<std::pair<double, long>> axis = ticks(c.svg);
        ASSERT_GE(axis.size(), 2u);
        // Measured over the longest stretch of the axis, so that the rounding of the tick
        // coordinates weighs least on the scale.
        const double scale =
            (axis.back().first - axis.front().first) / static_cast<double>(axis.back().second - axis.front().second);
        const double origin = axis.front().first - scale * static_cast<double>(axis.front().second);
        ASSERT_GT(scale, 0.0);
        std::map<int, double> lane_y;
        std::map<int, std::string> job_fill;
        bool any_blocking = false;
        for (const drawn_operation& op : drawn) {
            const double duration = op.times.finish - op.times.start;
            const double blocked = op.times.departure - op.times.finish;
            // A part that takes no time must have no rectangle. Job 0 of the small case on M0,
            // with start 2, finish 3 and departure 5, needs two: a bar of 1 time unit and a span
            // of 2.
            ASSERT_EQ(op.rects.size(), (duration > 0 ? 1u : 0u) + (blocked > 0 ? 1u : 0u))
                << op.job << "," << op.machine;
            std::size_t r = 0;
            if (duration > 0) {
                const drawn_rect& bar = op.rects[r++];
                EXPECT_NEAR(bar.x, origin + scale * op.times.start, 0.02);
                // Short operations are widened to 1 so that they stay visible; the exact scaled
                // width holds only above that.
                EXPECT_NEAR(bar.width, std::max(scale * duration, 1.0), 0.02);
                // emplace keeps the first colour seen for a job, and each later bar is compared
                // with it. The lanes below use the same idiom.
                auto [fill, first] = job_fill.emplace(op.job, bar.fill);
                EXPECT_EQ(fill->second, bar.fill) << "job " << op.job << " changes colour";
            }
            if (blocked > 0) {
                any_blocking = true;
                // r is 1 after a bar and 0 without one, so the span is found even when the
                // operation itself took no time.
                const drawn_rect& span = op.rects[r];
                EXPECT_NEAR(span.x, origin + scale * op.times.finish, 0.02);
                EXPECT_NEAR(span.width, std::max(scale * blocked, 1.0), 0.02);
                if (duration > 0) {
                    EXPECT_NE(span.fill, op.rects[0].fill);
                }
            }
            for (const drawn_rect& rect : op.rects) {
                auto [y, first] = lane_y.emplace(op.machine, rect.y);
                EXPECT_EQ(y->second, rect.y) << "machine " << op.machine << " has bars in two lanes";
            }
        }
        // The map is ordered by machine number, and y grows downwards in SVG, so a larger y means
        // a lower lane.
        for (auto it = lane_y.begin(); std::next(it) != lane_y.end(); ++it)
            EXPECT_GT(std::next(it)->second, it->second) << "lane order at M" << it->first;
        // The blocking pattern must be used as a fill exactly when some operation is blocked, so a
        // chart without blocking does not mention it.
        EXPECT_EQ(any_blocking, c.svg.find("fill=\"url(#blocking)\"") != std::string::npos);
    }
}

// The text is cut at the end of the svg tag, so that the width found is that of the document and
// not of a rectangle inside it.
double chart_width(const std::string& svg) { return number(svg.substr(0, svg.find('>', svg.find("<svg"))), "width"); }

TEST(GanttChart, TheWidthFitsAScreenUnlessAnotherIsGiven) {
    for (const charted& c : charts()) EXPECT_EQ(chart_width(c.svg), 1600.0) << c.inst.name();
    // The copy in the list was drawn with the default view; the same schedule is drawn again here
    // with a width of its own.
    const charted& large = charts()[4];
    gantt_view view;
    view.width = 900.0;
    EXPECT_EQ(chart_width(gantt_svg(large.inst, large.schedule, "", view)), 900.0);
    for (const double bad : {399.0, 100001.0}) {
        view.width = bad;
        EXPECT_THROW(gantt_svg(large.inst, large.schedule, "", view), std::invalid_argument) << bad;
    }
}

// A window shows its part of the schedule over the whole width, cut at its
// edges, with an overview of the whole schedule that marks it.
TEST(GanttChart, AWindowIsADetailWithAnOverviewOfTheWhole) {
    const charted& large = charts()[4];  // 500 x 20
    gantt_view view;
    view.from = 1000;
    view.to = 3000;
    const std::string svg = gantt_svg(large.inst, large.schedule, "", view);
    EXPECT_EQ(large.svg.find("class=\"overview\""), std::string::npos);
    ASSERT_NE(svg.find("class=\"overview\""), std::string::npos);
    const std::string window = elements(svg, "<rect class=\"window\"", "/>").at(0);
    // The plot leaves a margin of 44 on each side of the default width of 1600, which makes it
    // 1512 wide.
    const double plot = 1600.0 - 88.0;
    // The overview spreads the whole horizon over the plot. With a horizon of 30240 the scale
    // would be 0.05, and the mark for 1000 to 3000 would start at 44 + 50 = 94 and be 100 wide.
    const double overview_scale = plot / static_cast<double>(large.schedule.horizon());
    EXPECT_NEAR(number(window, "x"), 44.0 + 1000 * overview_scale, 0.01);
    EXPECT_NEAR(number(window, "width"), 2000 * overview_scale, 0.01);
    const std::vector<drawn_operation> drawn = drawn_operations(svg);
    ASSERT_FALSE(drawn.empty());
    std::size_t labels = 0;
    for (const drawn_operation& op : drawn) {
        // Operations that merely touch an edge may be drawn, hence the closed comparisons.
        EXPECT_TRUE(op.times.departure >= 1000 && op.times.start <= 3000) << op.job << "," << op.machine;
        for (const drawn_rect& rect : op.rects) {
            EXPECT_GE(rect.x, 44.0 - 0.01);
            // The extra 1 allows for the minimum width: a bar starting right at the edge, at 1556,
            // still reaches 1557. The 0.01 is for rounding.
            EXPECT_LE(rect.x + rect.width, 44.0 + plot + 1.01);
        }
        labels += op.label ? 1 : 0;
    }
    EXPECT_GT(labels, drawn.size() / 3);  // readable, unlike the whole 500 x 20 at this width
    for (const auto& [x, t] : ticks(svg)) EXPECT_TRUE(t >= 1000 && t <= 3000) << t;
    view.from = large.schedule.horizon();
    EXPECT_THROW(gantt_svg(large.inst, large.schedule, "", view), std::invalid_argument);
    // A window of no length is refused too.
    view.from = 10;
    view.to = 10;
    EXPECT_THROW(gantt_svg(large.inst, large.schedule, "", view), std::invalid_argument);
}

TEST(GanttChart, MachinesAreShownInTheOrderGivenAndJobsHighlighted) {
    const charted& c = charts()[3];  // 100 x 20
    gantt_view view;
    // Deliberately not in ascending order, so that following the given order differs from sorting
    // by number.
    view.machines = {3, 1};
    view.highlight = {c.schedule.sequence[0], c.schedule.sequence[1]};
    const std::string svg = gantt_svg(c.inst, c.schedule, "", view);
    std::map<int, double> lane_y;
    for (const drawn_operation& op : drawn_operations(svg)) {
        ASSERT_TRUE(op.machine == 3 || op.machine == 1);
        if (!op.rects.empty()) lane_y[op.machine] = op.rects[0].y;
        const bool highlighted = op.job == c.schedule.sequence[0] || op.job == c.schedule.sequence[1];
        // Only one direction is checked: a highlighted job may still lack a label where its bar is
        // too thin.
        EXPECT_EQ(op.label.has_value() && !highlighted, false) << "a pale job is labelled";
    }
    EXPECT_LT(lane_y.at(3), lane_y.at(1));
    // The lines are read again because drawn_operations does not keep the opacity of a group.
    std::istringstream lines(svg);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("<g data-job=", 0) != 0) continue;
        const int job = std::stoi(attribute(line, "data-job"));
        const bool highlighted = job == c.schedule.sequence[0] || job == c.schedule.sequence[1];
        EXPECT_EQ(attribute(line, "opacity"), highlighted ? "" : "0.22") << job;
    }
    // Machines count from 0, so 20 is the first number past the end of a 20-machine instance, as
    // job 100 is for 100 jobs below.
    view.machines = {20};
    EXPECT_THROW(gantt_svg(c.inst, c.schedule, "", view), std::invalid_argument);
    // The list is emptied so that the bad job alone can cause the next refusal.
    view.machines = {};
    view.highlight = {100};
    EXPECT_THROW(gantt_svg(c.inst, c.schedule, "", view), std::invalid_argument);
}

// Colours follow the place in the sequence: jobs side by side in time never
// look alike, however many jobs there are.
TEST(GanttChart, NeighbouringJobsAreDistinguishable) {
    const charted& c = charts()[3];
    std::map<int, std::string> fill_of;
    // Machine 0 is enough, since a job keeps one colour on all machines. A job without a rectangle
    // there would be absent from the map, and at() below would throw.
    for (const drawn_operation& op : drawn_operations(c.svg))
        if (!op.rects.empty() && op.machine == 0) fill_of[op.job] = op.rects[0].fill;
    // Reads one channel of a "#rrggbb" colour: in "#4080c0", k = 0, 1, 2 give 64, 128, 192.
    const auto channel = [](const std::string& fill, int k) {
        return std::stoi(fill.substr(1 + 2 * k, 2), nullptr, 16);
    };
    for (position_t i = 1; i < c.schedule.jobs(); ++i) {
        const std::string& a = fill_of.at(c.schedule.sequence[static_cast<std::size_t>(i - 1)]);
        const std::string& b = fill_of.at(c.schedule.sequence[static_cast<std::size_t>(i)]);
        double distance = 0.0;
        for (int k = 0; k < 3; ++k) distance += std::pow(channel(a, k) - channel(b, k), 2.0);
        // Straight-line distance in RGB. A difference of 35 in all three channels gives 60.6 and
        // passes; 34 gives 58.9 and fails.
        EXPECT_GT(std::sqrt(distance), 60.0) << "positions " << i - 1 << " and " << i;
    }
}

// Estimated as wide as a label can be in the chart's font: 0.6 em a digit.
double label_width(const std::string& text) { return 0.6 * 11.0 * static_cast<double>(text.size()); }

TEST(GanttChart, LabelsNameTheJobAndFitWithoutOverlap) {
    for (const charted& c : charts()) {
        SCOPED_TRACE(c.inst.name());
        std::map<int, std::vector<std::pair<double, double>>> lane_labels;  // left, right
        std::size_t labels = 0;
        for (const drawn_operation& op : drawn_operations(c.svg)) {
            if (!op.label) continue;
            ++labels;
            EXPECT_EQ(op.label->text, std::to_string(op.job));
            ASSERT_FALSE(op.rects.empty());
            // The label has to fit in the processing bar alone; room in the blocking span behind
            // it does not count.
            const drawn_rect& bar = op.rects[0];
            const double half = label_width(op.label->text) / 2;
            EXPECT_GE(op.label->x - half, bar.x) << "label of job " << op.job << " on M" << op.machine;
            EXPECT_LE(op.label->x + half, bar.x + bar.width) << "label of job " << op.job << " on M" << op.machine;
            lane_labels[op.machine].emplace_back(op.label->x - half, op.label->x + half);
        }
        // Most bars of the small instances are wide enough at a screen's
        // width; the thin ones are not (the larger ones need a window).
        if (c.inst.jobs() <= 20) {
            EXPECT_GT(labels, c.schedule.operations.size() / 3);
        }
        for (auto& [machine, spans] : lane_labels) {
            // Once sorted by left edge, comparing each label with the one before it is enough to
            // rule out any overlap in the lane.
            std::sort(spans.begin(), spans.end());
            for (std::size_t i = 1; i < spans.size(); ++i)
                ASSERT_LE(spans[i - 1].second, spans[i].first) << "labels overlap on M" << machine;
        }
    }
}

// Ticks at multiples of 1, 2 or 5 times a power of ten, from 0 to the
// horizon, far enough apart to read.
TEST(GanttChart, TimeAxisHasNiceTicks) {
    for (const charted& c : charts()) {
        SCOPED_TRACE(c.inst.name());
        const std::vector<std::pair<double, long>> axis = ticks(c.svg);
        ASSERT_GE(axis.size(), 2u);
        EXPECT_EQ(axis[0].second, 0);
        // The first tick is 0, so the value of the second is the step itself.
        const long step = axis[1].second;
        long decade = 1;
        while (step / decade >= 10) decade *= 10;
        // Both conditions are needed. A step of 200 has decade 100, remainder 0 and quotient 2,
        // and passes; 250 also has quotient 2 but leaves 50.
        EXPECT_TRUE(step % decade == 0 && (step / decade == 1 || step / decade == 2 || step / decade == 5)) << step;
        for (std::size_t i = 1; i < axis.size(); ++i) {
            EXPECT_EQ(axis[i].second - axis[i - 1].second, step);
            EXPECT_GE(axis[i].first - axis[i - 1].first, 40.0);
        }
        EXPECT_LE(axis.back().second, c.schedule.horizon());
        // With the line above, this pins the last tick: for a horizon of 11 and a step of 2 it
        // must be 10, as 12 would lie beyond the horizon.
        EXPECT_GT(axis.back().second + step, c.schedule.horizon());
    }
}

TEST(GanttChart, TitleNamesTheScheduleAndTextIsEscaped) {
    const instance inst = small_instance("a<b & 'c'");
    // The subtitle names a results file, whose path may hold any bytes: the
    // document stays UTF-8.
    const std::string svg =
        gantt_svg(inst, schedule_of(inst, SMALL_SEQUENCE), "found by \"tosken\" <seed 100> in rows\xff\xc3.csv");
    EXPECT_EQ(
        svg.rfind(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"", 0),
        0u);
    // The enclosing '>' and "</text>" make this match the whole text of the element, not a part of
    // it.
    EXPECT_NE(svg.find(">a&lt;b &amp; &apos;c&apos;: 3 jobs x 3 machines, total flowtime 27</text>"),
              std::string::npos);
    // Each byte that is not valid UTF-8 appears as four plain characters, a backslash, an x and
    // two hex digits.
    EXPECT_NE(svg.find(">found by &quot;tosken&quot; &lt;seed 100&gt; in rows\\xff\\xc3.csv</text>"),
              std::string::npos);
    EXPECT_TRUE(is_utf8(svg));
    // The unescaped forms must be absent everywhere, not just from the title and subtitle.
    EXPECT_EQ(svg.find("a<b"), std::string::npos);
    EXPECT_EQ(svg.find("<seed"), std::string::npos);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(GanttChart, RefusesAScheduleOfAnotherInstance) {
    const instance small = small_instance();
    // The number of jobs agrees with the small case, so the differing number of machines has to be
    // what is noticed.
    const instance other("other", 3, 2, {1, 1, 1, 1, 1, 1});
    EXPECT_THROW(gantt_svg(other, schedule_of(small, SMALL_SEQUENCE), ""), std::invalid_argument);
}

}  // namespace
}  // namespace fsb
