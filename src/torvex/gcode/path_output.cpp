// The writer's block for one planned path: a cut, a marking pass or a drill spot.
#include <cmath>

#include "base/errors.h"
#include "base/numbers.h"
#include "torvex/gcode/writer.h"

namespace torvex::gcode {

namespace {

// The run begins with the lead, which ends on the run's first point.
void lead_into(Points& run, const Points& lead) {
    // Without a lead the run stays as it is.
    if (lead.empty()) return;
    // When the lead ends exactly on the run's first point, that point is taken once: lead
    // (0,0),(1,0) and run (1,0),(5,0) give (0,0),(1,0),(5,0). Otherwise the whole run follows the
    // lead.
    const bool joined = !run.empty() && lead.back() == run.front();
    Points led = lead;
    led.insert(led.end(), run.begin() + (joined ? 1 : 0), run.end());
    run = std::move(led);
}

}  // namespace

// The spot flag is tested first, so a path flagged both spot and mark is written as a drill spot.
void GCodeWriter::add_path(const toolpaths::CutPath& path) {
    if (path.spot) {
        spot(path);
    } else if (path.mark) {
        mark_block(path);
    } else {
        cut_block(path);
    }
}

void GCodeWriter::cut_block(const toolpaths::CutPath& path) {
    const double ff = path.feed_factor;  // checked finite and positive by the caller
    const double feed = o.feed * ff;
    std::string suffix = path.bridged ? "  [bridged]" : "";
    // The percentage is cut down, not rounded, so 0.855 shows as 85%. A factor of 1 or more gets
    // no tag, though it still scales the feed.
    if (ff < 1.0) suffix += "  [slow " + std::to_string(static_cast<long long>(std::trunc(ff * 100))) + "%]";
    const std::string id = std::to_string(path.contour_id);
    line(c("path " + std::to_string(path.seq) + ": " + path.role + " (contour " + id + ")" + suffix));
    // A path without segments leaves just its comment line, and work.front() and work.back() below
    // can count on an element.
    if (path.segments.empty()) return;

    std::vector<Points> work = path.segments;
    lead_into(work.front(), path.lead_in);
    // The first segment took lead_in, so piece_leads is shifted by one: piece_leads[0] goes to
    // segment 1. Surplus leads are ignored, and segments beyond the list start without one.
    for (std::size_t i = 1; i < work.size() && i <= path.piece_leads.size(); ++i)
        lead_into(work[i], path.piece_leads[i - 1]);
    if (!path.lead_out.empty()) {
        // The first lead-out point is skipped without a comparison, so it must repeat the point
        // where the last segment ends.
        work.back().insert(work.back().end(), path.lead_out.begin() + 1, path.lead_out.end());
    }
    for (const Points& seg : work) {
        // The length is tested after the leads are joined, so a one-point segment can still be cut
        // if a lead gave it a second point.
        if (seg.size() >= 2) pierce_and_cut(seg, feed);
    }
    line();
}

void GCodeWriter::mark_block(const toolpaths::CutPath& path) {
    const std::string layer = path.mark_layer.empty() ? "scribe/etch" : path.mark_layer;
    line(c("path " + std::to_string(path.seq) + ": MARK (" + layer + ") - low amperage"));
    for (const Points& seg : path.segments) {
        if (seg.size() >= 2) mark_seg(seg);
    }
    line();
}

void GCodeWriter::mark_seg(const Points& seg) {
    // The rapid to the start comes before the torch is lit, so the travel between marks leaves no
    // line.
    move("G0", seg.front());
    const bool writer_heights = o.dialect.torch == Dialect::Torch::WriterHeights;
    if (writer_heights) z_move("G0", o.mark_height);
    line(o.torch_on);
    if (writer_heights && o.mark_pierce_delay > 0) dwell(o.mark_pierce_delay);
    // The G1 moves below carry no feed of their own and run at this modal F.
    if (o.dialect.feed == Dialect::Feed::Program) line("F" + len(o.mark_feed));
    for (std::size_t i = 1; i < seg.size(); ++i) move("G1", seg[i]);
    line(o.torch_off);
    if (writer_heights) z_move("G0", o.safe_z);
}

void GCodeWriter::spot(const toolpaths::CutPath& path) {
    if (path.segments.empty() || path.segments.front().empty()) {
        throw base::ValueError("Drill spot " + std::to_string(path.seq) + " has no centre point.");
    }
    const Pt centre = path.segments.front().front();
    const std::string dia = path.drill_dia != 0 ? " dia " + base::format_fixed(path.drill_dia, 3) : "";
    line(c("path " + std::to_string(path.seq) + ": DRILL MARK" + dia + " - centred spot, drill to size"));
    if (!o.spot_code.empty()) {
        // The setup line goes out once per writer, before its first spot; spot_ready_ carries that
        // from one path to the next.
        if (!o.spot_setup.empty() && !spot_ready_) {
            line(o.spot_setup);
            spot_ready_ = true;
        }
        move("G0", centre);
        line(o.spot_code);
    } else {
        // The torch burns the spot at pierce height without moving.
        move("G0", centre);
        if (o.use_probe) probe_lines();
        z_move("G0", o.pierce_height);
        line(o.torch_on);
        dwell(o.spot_time);
        line(o.torch_off);
        z_move("G0", o.safe_z);
    }
    line();
}

}  // namespace torvex::gcode
