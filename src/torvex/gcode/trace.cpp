/*
 * Builds a dry-run program that travels around the job, then reads the finished text back to make
 * sure that it holds no torch or probe command. trace_gcode validates its input, measures the box
 * and collects the outer loops if outline mode asks for them. The box is needed in both modes, for
 * the extents comment and as the route when there are no loops. Because the final scan works on
 * the text itself, it also covers codes that come from the options, such as program_end.
 */
#include "torvex/gcode/trace.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "base/errors.h"
#include "base/numbers.h"

namespace torvex::gcode {
namespace {

// Calls f with every point of the plan: segments, then the lead-ins and lead-out.
template <class F>
void for_each_plan_point(const toolpaths::ToolpathPlan& plan, F f) {
    // Marks and drill spots are visited too, so they widen the box although they never become
    // outline loops.
    for (const auto& path : plan.paths) {
        for (const Points& seg : path.segments) std::for_each(seg.begin(), seg.end(), f);
        std::for_each(path.lead_in.begin(), path.lead_in.end(), f);
        for (const Points& lead : path.piece_leads) std::for_each(lead.begin(), lead.end(), f);
        std::for_each(path.lead_out.begin(), path.lead_out.end(), f);
    }
}

void check_trace(const toolpaths::ToolpathPlan& plan, const GCodeOptions& o, const TraceOptions& t) {
    check_options(o);
    // Clearance and pause may be negative: a negative clearance shrinks the box, and a negative
    // pause is skipped like zero.
    if (!std::isfinite(t.clearance) || !std::isfinite(t.corner_pause) || !(std::isfinite(t.feed) && t.feed > 0)) {
        throw base::ValueError("Trace clearance and pause must be finite numbers and the trace feed a positive one.");
    }
    for_each_plan_point(plan, [](Pt p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            throw base::ValueError("The job has a point that is not a finite number.");
        }
    });
}

void pause(GCodeWriter& w, double seconds) {
    if (seconds > 0) w.dwell(seconds);
}

void box_moves(GCodeWriter& w, const base::Box& b, const TraceOptions& t) {
    w.move("G0", {b.x0, b.y0});
    pause(w, t.corner_pause);
    // From the lower left corner the route runs right, up, left and back down. For a box from 0,0
    // to 10,5 that is 10,0, then 10,5, then 0,5, then 0,0.
    const Pt corners[] = {{b.x1, b.y0}, {b.x1, b.y1}, {b.x0, b.y1}, {b.x0, b.y0}};
    for (const Pt& p : corners) {
        // Only the first G1 carries the feed, which stays in force for the rest. The address
        // comparison needs p to be a reference into corners; a copy would never match.
        w.move("G1", p, &p == corners ? std::optional(t.feed) : std::nullopt);
        pause(w, t.corner_pause);
    }
}

void outline_moves(GCodeWriter& w, const std::vector<Points>& loops, const TraceOptions& t) {
    for (std::size_t k = 0; k < loops.size(); ++k) {
        w.line(w.c("part outline " + std::to_string(k + 1) + " of " + std::to_string(loops.size())));
        // front() needs a loop with points, which trace_outline_loops ensures by dropping those
        // with fewer than two.
        w.move("G0", loops[k].front());
        pause(w, t.corner_pause);
        for (std::size_t i = 1; i < loops[k].size(); ++i) {
            w.move("G1", loops[k][i], i == 1 ? std::optional(t.feed) : std::nullopt);
        }
        w.line();
    }
}

// Codes are compared as numbers, not as text, so M03 and M3.0 both count as M3. G38 is matched by
// its whole part, which catches G38.2 and its relatives, while G31 must match exactly.
bool refused(char letter, std::string_view number) {
    if (number.starts_with('+')) number.remove_prefix(1);
    const std::optional<double> value = base::try_parse_decimal(number);
    if (!value) return false;
    if (letter == 'G') return *value == 31 || std::floor(*value) == 38;  // probe moves
    if (letter != 'M') return false;
    return std::any_of(TORCH_CODES.begin(), TORCH_CODES.end(),
                       [&](std::string_view code) { return base::parse_float(code.substr(1)) == *value; });
}

[[noreturn]] void refuse(std::string_view what) {
    throw std::runtime_error("trace file would contain " + std::string(what) + " - refused");
}

// The line without its comments, upper-cased and without blanks, as the
// controller reads it ("m 03" is M3).
std::string command_text(std::string_view line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        // A semicolon outside parentheses makes the rest of the line a comment, so parentheses
        // after it are not checked.
        if (ch == ';') break;
        if (ch == '(') {
            const std::size_t close = line.find(')', i);
            if (close == std::string_view::npos) refuse("an unclosed \"(\"");
            // Jumps to the closing parenthesis, and the loop's own step then moves past it.
            i = close;
        } else if (ch == ')') {
            refuse("an unopened \")\"");
        } else if (ch != ' ' && ch != '\t' && ch != '\r') {
            out += ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
        }
    }
    return out;
}

}  // namespace

// With points at 0,0 and 10,5 and a clearance of 0.5, the box runs from -0.5,-0.5 to 10.5,5.5. The
// any flag tells a plan without points from a job whose box is a single point.
std::optional<base::Box> trace_box(const toolpaths::ToolpathPlan& plan, double clearance) {
    base::Box box;
    bool any = false;
    for_each_plan_point(plan, [&](Pt p) {
        box = base::merged(box, {p.x, p.y, p.x, p.y});
        any = true;
    });
    if (!any) return std::nullopt;
    return base::Box{box.x0 - clearance, box.y0 - clearance, box.x1 + clearance, box.y1 + clearance};
}

std::vector<Points> trace_outline_loops(const toolpaths::ToolpathPlan& plan) {
    std::vector<Points> loops;
    for (const auto& path : plan.paths) {
        if (path.role != "OUTSIDE" || path.mark || path.spot) continue;
        Points loop;
        // Leads are left out here, so an outline follows the profile itself while the box also
        // encloses the leads.
        for (const Points& seg : path.segments) loop.insert(loop.end(), seg.begin(), seg.end());
        // The start point is added only if the loop does not already end there: a closed square
        // stored as four corners gets a fifth point, one stored with five stays as it is.
        if (path.closed && !loop.empty() && loop.front() != loop.back()) loop.push_back(loop.front());
        if (loop.size() >= 2) loops.push_back(std::move(loop));
    }
    return loops;
}

void refuse_torch_words(std::string_view text) {
    while (!text.empty()) {
        // A last line without a newline gives npos, which the minimum turns into the end of the
        // text; the same limit below keeps remove_prefix within bounds.
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string command = command_text(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        for (std::size_t i = 0; i < command.size();) {
            const char letter = command[i];
            std::size_t j = i + 1;
            // A word is one character plus the digits, points and signs after it, so G0X1 splits
            // into G0 and X1. At least one character is consumed each time, so the scan always
            // ends.
            while (j < command.size() && (std::isdigit(static_cast<unsigned char>(command[j])) || command[j] == '.' ||
                                          command[j] == '+' || command[j] == '-')) {
                ++j;
            }
            if (refused(letter, std::string_view(command).substr(i + 1, j - i - 1))) refuse(command.substr(i, j - i));
            i = j;
        }
    }
}

std::string trace_gcode(const toolpaths::ToolpathPlan& plan, const std::optional<GCodeOptions>& options,
                        const TraceOptions& t) {
    const GCodeOptions o = options.value_or(GCodeOptions{});
    check_trace(plan, o, t);
    const std::optional<base::Box> box = trace_box(plan, t.clearance);
    if (!box) throw base::ValueError("Nothing to trace - the job has no cut paths.");
    // Outline mode with no usable outer profile falls back to the rectangle, and the mode comment
    // in the text then says so.
    const std::vector<Points> loops = t.mode == "outline" ? trace_outline_loops(plan) : std::vector<Points>{};
    const bool outline = !loops.empty();

    std::string text = write_text(o, [&](GCodeWriter& w) {
        w.line(w.c(t.title + " - PERIMETER TRACE / DRY RUN - TORCH NEVER FIRES"));
        w.line(w.c("controller=" + o.controller + "  mode=" + (outline ? "part outlines" : "rectangle around job")));
        std::string extents = "job extents X" + w.len(box->x0) + " to X" + w.len(box->x1) + "  Y" + w.len(box->y0) +
                              " to Y" + w.len(box->y1) + "  size " + w.len(box->x1 - box->x0) + " x " +
                              w.len(box->y1 - box->y0) + " " + o.units;
        if (t.clearance != 0) extents += "  incl. " + w.len(t.clearance) + " clearance";
        w.line(w.c(extents));
        w.line(w.c("Same origin as the cut file - set X0 Y0 exactly as you will for the cut."));
        w.line(o.units == "in" ? "G20" : "G21");
        w.line("G90");
        const bool writer_heights = o.dialect.torch == Dialect::Torch::WriterHeights;
        if (writer_heights) {
            w.line("G94");
            w.line("G0 Z" + w.len(o.safe_z));
        } else {
            // Where the writer does not set heights, the trace holds no Z move at all. The
            // operator raises the torch by hand, and M0 holds the program until cycle start is
            // pressed.
            w.line(w.c("RAISE THE TORCH clear of the plate, then press CYCLE START"));
            w.line("M0");
        }
        w.line();
        if (outline) {
            outline_moves(w, loops, t);
        } else {
            box_moves(w, *box, t);
        }
        w.line();
        // The height is set again before the return to the origin.
        if (writer_heights) w.line("G0 Z" + w.len(o.safe_z));
        w.line("G0 X0 Y0");
        w.line(o.program_end);
    });
    // The scan comes before the return, so a refused text never reaches the caller.
    refuse_torch_words(text);
    return text;
}

}  // namespace torvex::gcode
