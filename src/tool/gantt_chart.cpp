#include "tool/gantt_chart.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace fsb {

namespace {

// Geometry, in pixels.
constexpr double LEFT_MARGIN = 44.0;  // lane labels
constexpr double RIGHT_MARGIN = 44.0;  // lane labels again
constexpr double HEADER_HEIGHT = 84.0;  // title, subtitle, legend
constexpr double LANE_HEIGHT = 26.0;
constexpr double BAR_HEIGHT = 18.0;
constexpr double AXIS_HEIGHT = 44.0;

// The time scale: a typical (median) operation gets TYPICAL_BAR_WIDTH
// pixels, within a plot width of MIN_PLOT_WIDTH to MAX_PLOT_WIDTH. Long
// schedules thus grow wide rather than squeezing their bars to hairlines, up
// to what viewers still open.
constexpr double TYPICAL_BAR_WIDTH = 28.0;
constexpr double MIN_PLOT_WIDTH = 960.0;
constexpr double MAX_PLOT_WIDTH = 20000.0;
// An operation or blocking span of positive length is never drawn thinner.
constexpr double MIN_BAR_WIDTH = 1.0;
// Ticks are at least this far apart.
constexpr double MIN_TICK_SPACING = 80.0;

constexpr double LABEL_FONT_SIZE = 11.0;
// Digits of the sans-serif faces renderers pick are at most about 0.64 em
// wide; overestimating only drops a label that would have fitted.
constexpr double DIGIT_WIDTH = 0.64 * LABEL_FONT_SIZE;
constexpr double LABEL_PADDING = 2.0;

struct rgb {
    int r, g, b;
};

// Golden-angle hues keep jobs with near indices far apart in colour; three
// lightness levels separate the hues that come close again.
rgb job_colour(job_t job) {
    const double h = std::fmod(static_cast<double>(job) * 137.50776405003785, 360.0);
    const double s = 0.62;
    const double l = 0.46 + 0.09 * static_cast<double>(job % 3);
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
    const double base = l - c / 2.0;
    const auto channel = [base](double v) { return static_cast<int>(std::lround((v + base) * 255.0)); };
    return {channel(r), channel(g), channel(b)};
}

rgb lighter(rgb c) {
    const auto mix = [](int v) { return v + static_cast<int>(std::lround((255 - v) * 0.55)); };
    return {mix(c.r), mix(c.g), mix(c.b)};
}

std::string hex(rgb c) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string s = "#";
    for (const int v : {c.r, c.g, c.b}) {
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
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

std::string escape_xml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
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

double median_positive_time(const instance& inst) {
    std::vector<proc_time_t> times;
    for (const proc_time_t p : inst.all_times())
        if (p > 0) times.push_back(p);
    if (times.empty()) return 1.0;
    const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    return *middle;
}

double pixels_per_time_unit(const instance& inst, time_value horizon) {
    const double span = horizon > 0 ? static_cast<double>(horizon) : 1.0;
    double scale = TYPICAL_BAR_WIDTH / median_positive_time(inst);
    scale = std::max(scale, MIN_PLOT_WIDTH / span);
    return std::min(scale, MAX_PLOT_WIDTH / span);
}

// The smallest step of the 1-2-5 series whose ticks are MIN_TICK_SPACING
// apart.
std::int64_t tick_step(double scale) {
    for (std::int64_t decade = 1;; decade *= 10)
        for (const std::int64_t base : {1, 2, 5})
            if (static_cast<double>(base * decade) * scale >= MIN_TICK_SPACING) return base * decade;
}

class svg_writer {
public:
    svg_writer(const instance& inst, const operation_schedule& schedule)
        : inst_(inst), schedule_(schedule), scale_(pixels_per_time_unit(inst, schedule.horizon())) {
        // Only a schedule of no time at all falls below the minimum width.
        plot_width_ = std::max(std::ceil(static_cast<double>(schedule.horizon()) * scale_), MIN_PLOT_WIDTH);
        width_ = LEFT_MARGIN + plot_width_ + RIGHT_MARGIN;
        height_ = HEADER_HEIGHT + LANE_HEIGHT * schedule.machines + AXIS_HEIGHT;
    }

    std::string document(const std::string& title_extra) {
        out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + num(width_) + "\" height=\"" +
                num(height_) + "\" viewBox=\"0 0 " + num(width_) + " " + num(height_) +
                "\" font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\">\n";
        definitions();
        out_ += "<rect width=\"" + num(width_) + "\" height=\"" + num(height_) + "\" fill=\"#ffffff\"/>\n";
        header(title_extra);
        grid_and_axis();
        lanes();
        operations();
        out_ += "</svg>\n";
        return std::move(out_);
    }

private:
    double x_of(time_value t) const { return LEFT_MARGIN + static_cast<double>(t) * scale_; }
    double lane_top(position_t k) const { return HEADER_HEIGHT + LANE_HEIGHT * k; }

    // Diagonal hatching drawn straight into the tile: a rotated pattern
    // makes renderers such as librsvg paint it tile by tile, twenty times
    // slower on a large chart.
    void definitions() {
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
            out_ += "<text x=\"12\" y=\"43\" font-size=\"12\" fill=\"#444444\">" + escape_xml(title_extra) + "</text>\n";
        // Legend: processing, blocking, idle.
        const double y = 56.0;
        const rgb sample = job_colour(1);
        out_ += "<g font-size=\"11\" fill=\"#333333\">\n";
        out_ += "<rect x=\"12\" y=\"" + num(y) + "\" width=\"22\" height=\"12\" fill=\"" + hex(sample) + "\"/>\n";
        out_ += "<text x=\"40\" y=\"" + num(y + 10) + "\">processing</text>\n";
        out_ += "<rect x=\"120\" y=\"" + num(y) + "\" width=\"22\" height=\"12\" fill=\"" + hex(lighter(sample)) + "\"/>\n";
        out_ += "<rect x=\"120\" y=\"" + num(y) + "\" width=\"22\" height=\"12\" fill=\"url(#blocking)\"/>\n";
        out_ += "<text x=\"148\" y=\"" + num(y + 10) + "\">blocked, waiting for the next machine</text>\n";
        out_ += "<rect x=\"372\" y=\"" + num(y) + "\" width=\"22\" height=\"12\" fill=\"#ffffff\" stroke=\"#bbbbbb\"/>\n";
        out_ += "<text x=\"400\" y=\"" + num(y + 10) + "\">idle</text>\n";
        out_ += "<text x=\"448\" y=\"" + num(y + 10) + "\">jobs and machines numbered from 0; time in time units</text>\n";
        out_ += "</g>\n";
    }

    void grid_and_axis() {
        const double top = HEADER_HEIGHT;
        const double bottom = lane_top(schedule_.machines);
        const std::int64_t step = tick_step(scale_);
        out_ += "<g stroke=\"#e4e4e4\" stroke-width=\"1\">\n";
        for (std::int64_t t = 0; t <= schedule_.horizon(); t += step) {
            const std::string x = num(x_of(static_cast<time_value>(t)));
            out_ += "<line x1=\"" + x + "\" y1=\"" + num(top) + "\" x2=\"" + x + "\" y2=\"" + num(bottom) + "\"/>\n";
        }
        out_ += "</g>\n";
        out_ += "<g font-size=\"11\" fill=\"#333333\" text-anchor=\"middle\">\n";
        out_ += "<line x1=\"" + num(LEFT_MARGIN) + "\" y1=\"" + num(bottom) + "\" x2=\"" + num(LEFT_MARGIN + plot_width_) +
                "\" y2=\"" + num(bottom) + "\" stroke=\"#333333\"/>\n";
        for (std::int64_t t = 0; t <= schedule_.horizon(); t += step) {
            const std::string x = num(x_of(static_cast<time_value>(t)));
            out_ += "<line x1=\"" + x + "\" y1=\"" + num(bottom) + "\" x2=\"" + x + "\" y2=\"" + num(bottom + 5) +
                    "\" stroke=\"#333333\"/>\n";
            out_ += "<text class=\"tick\" x=\"" + x + "\" y=\"" + num(bottom + 18) + "\">" + std::to_string(t) + "</text>\n";
        }
        out_ += "<text x=\"" + num(LEFT_MARGIN) + "\" y=\"" + num(bottom + 36) + "\" text-anchor=\"start\">time</text>\n";
        out_ += "</g>\n";
    }

    void lanes() {
        out_ += "<g font-size=\"12\" fill=\"#333333\" text-anchor=\"end\">\n";
        for (position_t k = 0; k < schedule_.machines; ++k) {
            const double top = lane_top(k);
            const std::string y = num(top + LANE_HEIGHT / 2 + 4);
            const std::string label = "M" + std::to_string(k);
            out_ += "<text x=\"" + num(LEFT_MARGIN - 6) + "\" y=\"" + y + "\">" + label + "</text>\n";
            // Repeated at the right end, for charts wider than a screen.
            out_ += "<text x=\"" + num(LEFT_MARGIN + plot_width_ + 6) + "\" y=\"" + y + "\" text-anchor=\"start\">" +
                    label + "</text>\n";
            if (k > 0)
                out_ += "<line x1=\"" + num(LEFT_MARGIN) + "\" y1=\"" + num(top) + "\" x2=\"" +
                        num(LEFT_MARGIN + plot_width_) + "\" y2=\"" + num(top) + "\" stroke=\"#cccccc\"/>\n";
        }
        out_ += "</g>\n";
    }

    void span_rect(double x0, double x1, double y, const std::string& fill) {
        out_ += "<rect x=\"" + num(x0) + "\" y=\"" + num(y) + "\" width=\"" + num(std::max(x1 - x0, MIN_BAR_WIDTH)) +
                "\" height=\"" + num(BAR_HEIGHT) + "\" fill=\"" + fill + "\"/>";
    }

    void operations() {
        out_ += "<g font-size=\"" + num(LABEL_FONT_SIZE) + "\" text-anchor=\"middle\">\n";
        // Right edge of the last label on each lane: a label that would reach
        // into it is dropped.
        std::vector<double> label_end(static_cast<std::size_t>(schedule_.machines), 0.0);
        // The hatching of all blocking spans is one path on top: renderers
        // fill a pattern per element, which is slow for thousands of them.
        // It lets the pointer through to the bars' tooltips.
        std::string hatch;
        for (position_t i = 0; i < schedule_.jobs(); ++i) {
            const job_t job = schedule_.sequence[static_cast<std::size_t>(i)];
            const rgb colour = job_colour(job);
            for (position_t k = 0; k < schedule_.machines; ++k) {
                const operation_times& op = schedule_.at(i, k);
                const std::string j = std::to_string(job);
                out_ += "<g data-job=\"" + j + "\" data-machine=\"" + std::to_string(k) + "\" data-start=\"" +
                        std::to_string(op.start) + "\" data-finish=\"" + std::to_string(op.finish) +
                        "\" data-departure=\"" + std::to_string(op.departure) + "\">";
                out_ += "<title>job " + j + " on M" + std::to_string(k) + ": start " + std::to_string(op.start) +
                        ", finish " + std::to_string(op.finish) + ", departure " + std::to_string(op.departure) +
                        " (blocked " + std::to_string(op.departure - op.finish) + ")</title>";
                const double y = lane_top(k) + (LANE_HEIGHT - BAR_HEIGHT) / 2;
                const double x0 = x_of(op.start);
                const double x1 = x_of(op.finish);
                const double x2 = x_of(op.departure);
                if (op.finish > op.start) span_rect(x0, x1, y, hex(colour));
                if (op.departure > op.finish) {
                    span_rect(x1, x2, y, hex(lighter(colour)));
                    const std::string w = num(std::max(x2 - x1, MIN_BAR_WIDTH));
                    hatch += "M" + num(x1) + " " + num(y) + "h" + w + "v" + num(BAR_HEIGHT) + "h-" + w + "z";
                }
                const double label_width = DIGIT_WIDTH * static_cast<double>(j.size());
                double& lane_end = label_end[static_cast<std::size_t>(k)];
                if (label_width + 2 * LABEL_PADDING <= x1 - x0 && x0 >= lane_end) {
                    out_ += "<text x=\"" + num((x0 + x1) / 2) + "\" y=\"" + num(y + BAR_HEIGHT / 2 + 4) + "\" fill=\"" +
                            label_colour(colour) + "\">" + j + "</text>";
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
    double scale_;
    double plot_width_ = 0.0;
    double width_ = 0.0;
    double height_ = 0.0;
    std::string out_;
};

}  // namespace

std::string gantt_svg(const instance& inst, const operation_schedule& schedule, const std::string& title_extra) {
    if (schedule.machines != inst.machines() || schedule.jobs() != inst.jobs() ||
        schedule.operations.size() != static_cast<std::size_t>(schedule.jobs()) * static_cast<std::size_t>(schedule.machines))
        throw std::invalid_argument("schedule of " + std::to_string(schedule.jobs()) + " jobs x " +
                                    std::to_string(schedule.machines) + " machines does not fit instance " + inst.name() +
                                    " (" + std::to_string(inst.jobs()) + " x " + std::to_string(inst.machines()) + ")");
    return svg_writer(inst, schedule).document(title_extra);
}

void write_gantt_svg(const std::string& path, const instance& inst, const operation_schedule& schedule,
                     const std::string& title_extra) {
    const std::string svg = gantt_svg(inst, schedule, title_extra);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file.write(svg.data(), static_cast<std::streamsize>(svg.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace fsb
