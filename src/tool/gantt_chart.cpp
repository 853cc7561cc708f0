/*
 * Renders a schedule as an SVG Gantt chart with one lane per machine. gantt_svg validates the
 * schedule and the view, because svg_writer indexes and divides without checks of its own. The
 * writer's constructor fixes the window, the lanes and the scale; document then runs the drawing
 * methods in paint order, each appending to the shared string out_. Times become x coordinates
 * through x_of, lanes become y coordinates through lane_top. write_svg_file stores the finished
 * text.
 */
#include "tool/gantt_chart.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "instances/utf8_text.hpp"

namespace fsb {

namespace {

// Geometry, in pixels.
constexpr double LEFT_MARGIN = 44.0;    // lane labels
// Equal to the left margin, as the same labels are repeated there.
constexpr double RIGHT_MARGIN = 44.0;   // lane labels again
constexpr double HEADER_HEIGHT = 84.0;  // title, subtitle, legend
// With bars of 18 pixels centred in it, a lane keeps (26 - 18) / 2 = 4 pixels free above and below
// them.
constexpr double LANE_HEIGHT = 26.0;
constexpr double BAR_HEIGHT = 18.0;
// Must hold what grid_and_axis puts under the lanes, whose lowest text has its baseline 36 pixels
// down.
constexpr double AXIS_HEIGHT = 44.0;

// An operation or blocking span of positive length is never drawn thinner.
constexpr double MIN_BAR_WIDTH = 1.0;
// The overview strip of a window: a thin row per machine and the gap under it.
constexpr double OVERVIEW_ROW = 4.0;
constexpr double OVERVIEW_GAP = 14.0;
// Jobs not highlighted are drawn this opaque.
constexpr double PALE_OPACITY = 0.22;
// Ticks are at least this far apart.
constexpr double MIN_TICK_SPACING = 80.0;

constexpr double LABEL_FONT_SIZE = 11.0;
// Digits of the sans-serif faces renderers pick are at most about 0.64 em
// wide; overestimating only drops a label that would have fitted.
constexpr double DIGIT_WIDTH = 0.64 * LABEL_FONT_SIZE;
// Applied on both sides of a label: two digits need 2 x 7.04 + 2 x 2 = 18.08 pixels of bar.
constexpr double LABEL_PADDING = 2.0;

// Channels from 0 to 255; hex writes two digits for each.
struct rgb {
    int r, g, b;
};

// The colour of the job at a position of the sequence: golden-angle hues
// keep neighbouring positions far apart in colour; three lightness levels
// separate the hues that come close again.
rgb position_colour(position_t position) {
    // Position 3 gives 412.52 degrees, which wraps to 52.52.
    const double h = std::fmod(static_cast<double>(position) * 137.50776405003785, 360.0);
    const double s = 0.62;
    const double l = 0.46 + 0.09 * static_cast<double>(position % 3);
    // Standard HSL to RGB conversion: c is the spread between the strongest and the weakest
    // channel, x the middle one. Position 1 has h = 137.51 and l = 0.55, so c = 0.558 and x =
    // 0.163; hp = 2.29 falls in the third sector, and the result is (69, 211, 111).
    const double c = (1.0 - std::fabs(2.0 * l - 1.0)) * s;
    const double hp = h / 60.0;
    const double x = c * (1.0 - std::fabs(std::fmod(hp, 2.0) - 1.0));
    double r = 0.0, g = 0.0, b = 0.0;
    if (hp < 1.0) {
        r = c, g = x;
    } else if (hp < 2.0) {
        r = x, g = c;
    } else if (hp < 3.0) {
        g = c, b = x;
    } else if (hp < 4.0) {
        g = x, b = c;
    } else if (hp < 5.0) {
        r = x, b = c;
    } else {
        r = c, b = x;
    }
    // Lifts the three channels so that their mid-range equals the lightness. With the lightness
    // levels used here the results stay between 45 and 220, so no clamping is needed.
    const double base = l - c / 2.0;
    const auto channel = [base](double v) { return static_cast<int>(std::lround((v + base) * 255.0)); };
    return {channel(r), channel(g), channel(b)};
}

// Moves each channel 55 % of the way to white, for blocking spans: 69 becomes 69 + 102 = 171, and
// 255 stays 255.
rgb lighter(rgb c) {
    const auto mix = [](int v) { return v + static_cast<int>(std::lround((255 - v) * 0.55)); };
    return {mix(c.r), mix(c.g), mix(c.b)};
}

std::string hex(rgb c) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string s = "#";
    for (const int v : {c.r, c.g, c.b}) {
        // High four bits first, then the low four: 69 is 4 x 16 + 5 and gives "45".
        s += DIGITS[(v >> 4) & 15];
        s += DIGITS[v & 15];
    }
    return s;
}

// Dark labels on light bars, light labels on dark ones.
const char* label_colour(rgb c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b > 150.0 ? "#111111" : "#ffffff"; }

// A coordinate with at most two decimals, trailing zeros dropped: to_chars
// ignores the locale, so the bytes never depend on the environment.
std::string num(double v) {
    char buffer[48];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 2);
    std::string s(buffer, end);
    // Zeros are stripped only behind a decimal point, so "12.50" becomes "12.5" and "44.00"
    // becomes "44", while a text without a point, such as "100", would keep its zeros.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // A tiny negative value such as -0.001 is printed as "-0.00" and arrives here as "-0".
    if (s == "-0") s = "0";
    return s;
}

// Also text that is not UTF-8 (a path, a name from an older results file)
// comes out as UTF-8, which an XML document must be.
std::string escape_xml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : utf8_text(text)) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            // The cast matters where char is signed: the bytes of multi-byte UTF-8 characters
            // would be negative there, compare below 0x20 and turn into '?'.
            default:
                // Control characters are not allowed in XML even as references.
                out += static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n' ? '?' : ch;
        }
    }
    return out;
}

std::string counted(position_t count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// The smallest step of the 1-2-5 series whose ticks are MIN_TICK_SPACING
// apart.
std::int64_t tick_step(double scale) {
    // scale is in pixels per time unit and must be positive, or no step would ever be wide enough.
    // At 0.5, a step of 100 spans only 50 pixels, so 200 with its 100 pixels is returned. The
    // smallest step is 1, however large the scale.
    for (std::int64_t decade = 1;; decade *= 10)
        for (const std::int64_t base : {1, 2, 5})
            if (static_cast<double>(base * decade) * scale >= MIN_TICK_SPACING) return base * decade;
}

// Builds one document and is then spent, since document moves the text out. It keeps references to
// the instance and the schedule, which must outlive it, and relies on the checks gantt_svg makes
// beforehand.
class svg_writer {
public:
    svg_writer(const instance& inst, const operation_schedule& schedule, const gantt_view& view)
        : inst_(inst), schedule_(schedule) {
        from_ = view.from.value_or(0);
        // The window spans at least one time unit, so the scale never divides by zero, even for a
        // schedule whose horizon is 0. An end beyond the horizon is kept as given.
        to_ = std::max(view.to.value_or(schedule.horizon()), from_ + 1);
        // True only when part of the schedule is cut off; an end past the horizon alone does not
        // count.
        windowed_ = from_ > 0 || to_ < schedule.horizon();
        // Lanes follow the order of the view's list, and a machine listed twice gets two lanes.
        if (view.machines.empty())
            for (position_t k = 0; k < schedule.machines; ++k) machines_.push_back(k);
        else
            machines_ = view.machines;
        // With no highlight requested every job starts as highlighted, so none is pale; otherwise
        // all start pale and the listed ones are switched on.
        highlighted_.assign(static_cast<std::size_t>(inst.jobs()), view.highlight.empty());
        for (const job_t job : view.highlight) highlighted_[static_cast<std::size_t>(job)] = true;
        plot_width_ = view.width - LEFT_MARGIN - RIGHT_MARGIN;
        // A view 1088 pixels wide leaves 1000 for the plot, so a window from 0 to 500 gets 2
        // pixels per time unit.
        scale_ = plot_width_ / static_cast<double>(to_ - from_);
        width_ = view.width;
        // Needs windowed_ and machines_ set above. The strip takes room only when it is drawn:
        // with 10 lanes the first one starts at 84 + 40 + 14 = 138 instead of 84.
        lanes_top_ =
            HEADER_HEIGHT + (windowed_ ? OVERVIEW_ROW * static_cast<double>(machines_.size()) + OVERVIEW_GAP : 0.0);
        height_ = lanes_top_ + LANE_HEIGHT * static_cast<double>(machines_.size()) + AXIS_HEIGHT;
    }

    // SVG paints later elements over earlier ones, so the order of the calls is the stacking:
    // white background, then grid, then bars. definitions declares the pattern that the legend and
    // the blocking spans refer to by id.
    std::string document(const std::string& title_extra) {
        out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + num(width_) + "\" height=\"" +
                num(height_) + "\" viewBox=\"0 0 " + num(width_) + " " + num(height_) +
                "\" font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\">\n";
        definitions();
        out_ += "<rect width=\"" + num(width_) + "\" height=\"" + num(height_) + "\" fill=\"#ffffff\"/>\n";
        header(title_extra);
        if (windowed_) overview();
        grid_and_axis();
        lanes();
        operations();
        out_ += "</svg>\n";
        // A member is not moved from implicitly on return; without the move the whole text would
        // be copied.
        return std::move(out_);
    }

private:
    // Times outside the window would land outside the plot, so callers cut them to it first.
    double x_of(time_value t) const { return LEFT_MARGIN + static_cast<double>(t - from_) * scale_; }
    // Also accepts the number of lanes itself, which gives the bottom edge of the last lane;
    // grid_and_axis uses that.
    double lane_top(std::size_t lane) const { return lanes_top_ + LANE_HEIGHT * static_cast<double>(lane); }
    bool pale(job_t job) const { return !highlighted_[static_cast<std::size_t>(job)]; }

    // The whole schedule in small, every processing bar of the lanes shown,
    // and the window marked on it.
    void overview() {
        // A scale of its own, over the whole horizon instead of the window; the lower bound of 1
        // keeps the division defined.
        const double scale = plot_width_ / static_cast<double>(std::max<time_value>(schedule_.horizon(), 1));
        const auto x = [scale](time_value t) { return LEFT_MARGIN + static_cast<double>(t) * scale; };
        out_ += "<g class=\"overview\">\n";
        for (std::size_t lane = 0; lane < machines_.size(); ++lane) {
            const double y = HEADER_HEIGHT + OVERVIEW_ROW * static_cast<double>(lane);
            for (position_t i = 0; i < schedule_.jobs(); ++i) {
                const operation_times& op = schedule_.at(i, machines_[lane]);
                // Operations without processing time leave no mark here, or the minimum width
                // below would give them one.
                if (op.finish <= op.start) continue;
                out_ += "<rect x=\"" + num(x(op.start)) + "\" y=\"" + num(y) + "\" width=\"" +
                        num(std::max(x(op.finish) - x(op.start), 0.5)) + "\" height=\"" + num(OVERVIEW_ROW) +
                        "\" fill=\"" + hex(position_colour(i)) + "\"/>";
            }
            out_ += "\n";
        }
        const double height = OVERVIEW_ROW * static_cast<double>(machines_.size());
        // The window's end is cut to the horizon, as it may lie beyond the schedule, and the frame
        // stays at least 1 pixel wide however short the window. It reaches 1 pixel above and below
        // the rows.
        out_ += "<rect class=\"window\" x=\"" + num(x(from_)) + "\" y=\"" + num(HEADER_HEIGHT - 1) + "\" width=\"" +
                num(std::max(x(std::min(to_, schedule_.horizon())) - x(from_), 1.0)) + "\" height=\"" +
                num(height + 2) + "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1.5\"/>\n";
        out_ += "</g>\n";
    }

    // Diagonal hatching drawn straight into the tile: a rotated pattern
    // makes renderers such as librsvg paint it tile by tile, twenty times
    // slower on a large chart.
    void definitions() {
        // The two short strokes at the tile's corners continue the diagonals of the neighbouring
        // tiles, so the lines join without notches. userSpaceOnUse anchors the tiles to the
        // drawing, not to each shape, so the hatching lines up across spans.
        out_ +=
            "<defs>\n"
            "<pattern id=\"blocking\" patternUnits=\"userSpaceOnUse\" width=\"6\" height=\"6\">"
            "<path d=\"M0 6L6 0M-1 1L1 -1M5 7L7 5\" stroke=\"#000000\" stroke-opacity=\"0.28\" stroke-width=\"1.6\"/>"
            "</pattern>\n"
            "</defs>\n";
    }

    void header(const std::string& title_extra) {
        const std::string title = inst_.name() + ": " + counted(inst_.jobs(), "job") + " x " +
                                  counted(inst_.machines(), "machine") + ", total flowtime " +
                                  std::to_string(schedule_.flowtime);
        out_ += "<title>" + escape_xml(title) + "</title>\n";
        out_ += "<text x=\"12\" y=\"24\" font-size=\"16\" font-weight=\"bold\">" + escape_xml(title) + "</text>\n";
        if (!title_extra.empty())
            out_ +=
                "<text x=\"12\" y=\"43\" font-size=\"12\" fill=\"#444444\">" + escape_xml(title_extra) + "</text>\n";
        // Legend: processing, blocking, idle.
        const double y = 56.0;
        // The samples are built like the real bars: plain colour for processing, the lighter one
        // under the hatching for blocking.
        const rgb sample = position_colour(1);
        out_ += "<g font-size=\"11\" fill=\"#333333\">\n";
        out_ += "<rect x=\"12\" y=\"" + num(y) + "\" width=\"22\" height=\"12\" fill=\"" + hex(sample) + "\"/>\n";
        out_ += "<text x=\"40\" y=\"" + num(y + 10) + "\">processing</text>\n";
        out_ +=
            "<rect x=\"120\" y=\"" + num(y) + "\" width=\"22\" height=\"12\" fill=\"" + hex(lighter(sample)) + "\"/>\n";
        out_ += "<rect x=\"120\" y=\"" + num(y) + "\" width=\"22\" height=\"12\" fill=\"url(#blocking)\"/>\n";
        out_ += "<text x=\"148\" y=\"" + num(y + 10) + "\">blocked, waiting for the next machine</text>\n";
        out_ +=
            "<rect x=\"372\" y=\"" + num(y) + "\" width=\"22\" height=\"12\" fill=\"#ffffff\" stroke=\"#bbbbbb\"/>\n";
        out_ += "<text x=\"400\" y=\"" + num(y + 10) + "\">idle</text>\n";
        std::string shown = "jobs and machines numbered from 0; time in time units";
        if (windowed_)
            shown += "; time " + std::to_string(from_) + " to " + std::to_string(to_) + " of " +
                     std::to_string(schedule_.horizon()) + ", marked above";
        // shown goes in without escape_xml because it holds only fixed words and numbers.
        out_ += "<text x=\"448\" y=\"" + num(y + 10) + "\">" + shown + "</text>\n";
        out_ += "</g>\n";
    }

    // Draws the grid lines across the lanes and, under them, the axis with its ticks and numbers.
    // Both loops use the same first, last and step, so every grid line ends in a tick. They are
    // separate because the first group's stroke would be inherited by text and outline the
    // numbers.
    void grid_and_axis() {
        const double top = lanes_top_;
        const double bottom = lane_top(machines_.size());
        // With a step of 50 and a window from 130, the rounding up below gives (130 + 49) / 50 *
        // 50 = 150 as the first tick.
        const std::int64_t step = tick_step(scale_);
        // From the first multiple of the step in the window to its end.
        const std::int64_t first = (from_ + step - 1) / step * step;
        // No ticks past the end of the schedule, even when the window reaches further.
        const std::int64_t last = std::min<std::int64_t>(to_, schedule_.horizon());
        out_ += "<g stroke=\"#e4e4e4\" stroke-width=\"1\">\n";
        for (std::int64_t t = first; t <= last; t += step) {
            const std::string x = num(x_of(static_cast<time_value>(t)));
            out_ += "<line x1=\"" + x + "\" y1=\"" + num(top) + "\" x2=\"" + x + "\" y2=\"" + num(bottom) + "\"/>\n";
        }
        out_ += "</g>\n";
        out_ += "<g font-size=\"11\" fill=\"#333333\" text-anchor=\"middle\">\n";
        out_ += "<line x1=\"" + num(LEFT_MARGIN) + "\" y1=\"" + num(bottom) + "\" x2=\"" +
                num(LEFT_MARGIN + plot_width_) + "\" y2=\"" + num(bottom) + "\" stroke=\"#333333\"/>\n";
        for (std::int64_t t = first; t <= last; t += step) {
            const std::string x = num(x_of(static_cast<time_value>(t)));
            out_ += "<line x1=\"" + x + "\" y1=\"" + num(bottom) + "\" x2=\"" + x + "\" y2=\"" + num(bottom + 5) +
                    "\" stroke=\"#333333\"/>\n";
            out_ += "<text class=\"tick\" x=\"" + x + "\" y=\"" + num(bottom + 18) + "\">" + std::to_string(t) +
                    "</text>\n";
        }
        out_ +=
            "<text x=\"" + num(LEFT_MARGIN) + "\" y=\"" + num(bottom + 36) + "\" text-anchor=\"start\">time</text>\n";
        out_ += "</g>\n";
    }

    void lanes() {
        out_ += "<g font-size=\"12\" fill=\"#333333\" text-anchor=\"end\">\n";
        for (std::size_t lane = 0; lane < machines_.size(); ++lane) {
            const double top = lane_top(lane);
            // The y of a text is its baseline, so 4 pixels below the middle of the lane centres
            // the letters by eye.
            const std::string y = num(top + LANE_HEIGHT / 2 + 4);
            // The machine's number, not the lane's index: a view of machines 3 and 7 reads M3 and
            // M7.
            const std::string label = "M" + std::to_string(machines_[lane]);
            out_ += "<text x=\"" + num(LEFT_MARGIN - 6) + "\" y=\"" + y + "\">" + label + "</text>\n";
            // Repeated at the right end, for charts wider than a screen.
            out_ += "<text x=\"" + num(LEFT_MARGIN + plot_width_ + 6) + "\" y=\"" + y + "\" text-anchor=\"start\">" +
                    label + "</text>\n";
            // Lines only between lanes; the lower edge of the last one is the axis.
            if (lane > 0)
                out_ += "<line x1=\"" + num(LEFT_MARGIN) + "\" y1=\"" + num(top) + "\" x2=\"" +
                        num(LEFT_MARGIN + plot_width_) + "\" y2=\"" + num(top) + "\" stroke=\"#cccccc\"/>\n";
        }
        out_ += "</g>\n";
    }

    // A span narrower than the minimum grows to the right, its left edge staying at the true time.
    // Callers leave out empty spans, since this would draw them 1 pixel wide.
    void span_rect(double x0, double x1, double y, const std::string& fill) {
        out_ += "<rect x=\"" + num(x0) + "\" y=\"" + num(y) + "\" width=\"" + num(std::max(x1 - x0, MIN_BAR_WIDTH)) +
                "\" height=\"" + num(BAR_HEIGHT) + "\" fill=\"" + fill + "\"/>";
    }

    // Draws each operation as a group with its data, tooltip, processing bar, blocking bar and,
    // where it fits, the job's number. Going through the sequence by position visits each lane
    // from left to right, which the label check relies on.
    void operations() {
        out_ += "<g font-size=\"" + num(LABEL_FONT_SIZE) + "\" text-anchor=\"middle\">\n";
        // Right edge of the last label on each lane: a label that would reach
        // into it is dropped.
        std::vector<double> label_end(machines_.size(), 0.0);
        // The hatching of all blocking spans is one path on top: renderers
        // fill a pattern per element, which is slow for thousands of them.
        // It lets the pointer through to the bars' tooltips.
        std::string hatch;
        for (position_t i = 0; i < schedule_.jobs(); ++i) {
            const job_t job = schedule_.sequence[static_cast<std::size_t>(i)];
            // Coloured by position, not by job number, so that neighbours in the sequence differ
            // clearly.
            const rgb colour = position_colour(i);
            for (std::size_t lane = 0; lane < machines_.size(); ++lane) {
                const position_t k = machines_[lane];
                const operation_times& op = schedule_.at(i, k);
                // Only what the window shows, cut at its edges.
                if (op.departure < from_ || op.start > to_) continue;
                // In a window from 100 to 200, an operation with start 80, finish 150 and
                // departure 230 is cut to 100, 150 and 200. The start needs only the lower bound,
                // as later ones were skipped above.
                const time_value start = std::max(op.start, from_);
                // The finish can lie on either side of the window: with times 80, 90 and 120 in
                // the same window it becomes 100, which leaves no processing bar and a blocking
                // span from 100 to 120.
                const time_value finish = std::clamp(op.finish, from_, to_);
                const time_value departure = std::clamp(op.departure, from_, to_);
                const std::string j = std::to_string(job);
                // The attributes and the tooltip carry the schedule's own times, not the ones cut
                // to the window.
                out_ += "<g data-job=\"" + j + "\" data-machine=\"" + std::to_string(k) + "\" data-start=\"" +
                        std::to_string(op.start) + "\" data-finish=\"" + std::to_string(op.finish) +
                        "\" data-departure=\"" + std::to_string(op.departure) + "\"" +
                        (pale(job) ? " opacity=\"" + num(PALE_OPACITY) + "\"" : std::string()) + ">";
                out_ += "<title>job " + j + " on M" + std::to_string(k) + ": start " + std::to_string(op.start) +
                        ", finish " + std::to_string(op.finish) + ", departure " + std::to_string(op.departure) +
                        " (blocked " + std::to_string(op.departure - op.finish) + ")</title>";
                const double y = lane_top(lane) + (LANE_HEIGHT - BAR_HEIGHT) / 2;
                const double x0 = x_of(start);
                const double x1 = x_of(finish);
                const double x2 = x_of(departure);
                // Tested on the cut times, so a part that is empty or outside the window gets no
                // bar.
                if (finish > start) span_rect(x0, x1, y, hex(colour));
                if (departure > finish) {
                    span_rect(x1, x2, y, hex(lighter(colour)));
                    // The same width as span_rect draws, so the hatching covers its bar exactly.
                    // The minimum also keeps it positive, which the "h-" in the path depends on.
                    const std::string w = num(std::max(x2 - x1, MIN_BAR_WIDTH));
                    // One closed rectangle per span, such as "M10 20h5v18h-5z".
                    hatch += "M" + num(x1) + " " + num(y) + "h" + w + "v" + num(BAR_HEIGHT) + "h-" + w + "z";
                }
                const double label_width = DIGIT_WIDTH * static_cast<double>(j.size());
                double& lane_end = label_end[lane];
                // Pale jobs get no number. A three-digit one needs 3 x 7.04 + 4 = 25.12 pixels of
                // visible processing bar; a narrower bar keeps only its tooltip.
                if (!pale(job) && label_width + 2 * LABEL_PADDING <= x1 - x0 && x0 >= lane_end) {
                    out_ += "<text x=\"" + num((x0 + x1) / 2) + "\" y=\"" + num(y + BAR_HEIGHT / 2 + 4) + "\" fill=\"" +
                            label_colour(colour) + "\">" + j + "</text>";
                    // Blocks the lane up to the end of this bar, not just of the text in it.
                    lane_end = x1;
                }
                out_ += "</g>\n";
            }
        }
        out_ += "</g>\n";
        if (!hatch.empty()) out_ += "<path d=\"" + hatch + "\" fill=\"url(#blocking)\" pointer-events=\"none\"/>\n";
    }

    const instance& inst_;
    const operation_schedule& schedule_;
    // The window in schedule time; to_ exceeds from_ by at least 1.
    time_value from_ = 0;
    time_value to_ = 1;
    bool windowed_ = false;
    // The machine shown in each lane, from top to bottom.
    std::vector<position_t> machines_;
    std::vector<bool> highlighted_;  // by job
    // Pixels per time unit in the lanes; the overview strip uses another.
    double scale_ = 1.0;
    double lanes_top_ = HEADER_HEIGHT;
    double plot_width_ = 0.0;
    double width_ = 0.0;
    double height_ = 0.0;
    std::string out_;
};

}  // namespace

// Rejects with invalid_argument whatever the writer could not draw, before any text is produced.
std::string gantt_svg(const instance& inst, const operation_schedule& schedule, const std::string& title_extra,
                      const gantt_view& view) {
    // The number of operations is checked as well, because the writer looks up every pair of
    // position and machine.
    if (schedule.machines != inst.machines() || schedule.jobs() != inst.jobs() ||
        schedule.operations.size() !=
            static_cast<std::size_t>(schedule.jobs()) * static_cast<std::size_t>(schedule.machines))
        throw std::invalid_argument("schedule of " + std::to_string(schedule.jobs()) + " jobs x " +
                                    std::to_string(schedule.machines) + " machines does not fit instance " +
                                    inst.name() + " (" + std::to_string(inst.jobs()) + " x " +
                                    std::to_string(inst.machines()) + ")");
    // Written as a negated range so that a NaN width, for which both comparisons are false, is
    // refused too.
    if (!(view.width >= MIN_GANTT_WIDTH && view.width <= MAX_GANTT_WIDTH))
        throw std::invalid_argument("the width must be " + num(MIN_GANTT_WIDTH) + " to " + num(MAX_GANTT_WIDTH) +
                                    " pixels, not " + num(view.width));
    // A window from 50 to 50 is refused, and so is one that ends at 0 without a given start.
    if ((view.from && *view.from < 0) || (view.from && view.to && *view.to <= *view.from) || (view.to && *view.to <= 0))
        throw std::invalid_argument("the time window must run from 0 or later to a later time");
    // Only the start is held against the horizon; an end beyond it is accepted and leaves blank
    // room on the right.
    if (view.from && *view.from >= schedule.horizon())
        throw std::invalid_argument("the window starts at " + std::to_string(*view.from) +
                                    ", at or after the end of "
                                    "the schedule (" +
                                    std::to_string(schedule.horizon()) + ")");
    for (const position_t k : view.machines)
        if (k < 0 || k >= schedule.machines)
            throw std::invalid_argument("machine " + std::to_string(k) + " is not one of the instance's " +
                                        std::to_string(schedule.machines) + " (0 to " +
                                        std::to_string(schedule.machines - 1) + ")");
    for (const job_t job : view.highlight)
        if (job >= schedule.jobs())
            throw std::invalid_argument("job " + std::to_string(job) + " is not one of the instance's " +
                                        std::to_string(schedule.jobs()) + " (0 to " +
                                        std::to_string(schedule.jobs() - 1) + ")");
    return svg_writer(inst, schedule, view).document(title_extra);
}

void write_svg_file(const std::string& path, const std::string& svg) {
    // Binary mode writes the newlines as they are on every platform, and an existing file is
    // replaced. A file that cannot be opened leaves the stream failed, so the test at the end
    // covers that case as well.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file.write(svg.data(), static_cast<std::streamsize>(svg.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace fsb
