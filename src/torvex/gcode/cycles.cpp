// The writer's torch cycles: pierce and cut with its dwells.
#include <cmath>

#include "base/numbers.h"
#include "torvex/gcode/corners.h"
#include "torvex/gcode/writer.h"

namespace torvex::gcode {

std::set<std::size_t> GCodeWriter::corner_indices(const Points& seg) const {
    std::set<std::size_t> indices;
    if (o.corner_dwell <= 0 || seg.size() < 3) return indices;
    // Searched as open, so the first and last points never get a dwell, even on a ring. The
    // indices are those of seg, which the cut loop in pierce_and_cut counts by.
    for (const Corner& corner : find_corners(seg, false, o.corner_deg)) indices.insert(corner.index);
    return indices;
}

void GCodeWriter::dwell(double seconds, std::string_view suffix) {
    std::string text = "G4 P";
    if (o.dwell_ms) {
        // 0.05 s is written as G4 P50. Magnitudes at or past the limit below skip the cast, which
        // is undefined once a double leaves the range of long long.
        const double ms = base::py_round(seconds * 1000);
        // Whole milliseconds, written as an integer.
        text += std::abs(ms) < 9e15 ? std::to_string(static_cast<long long>(ms)) : fmt_number(ms);
    } else {
        text += fmt_number(seconds);  // a time is never scaled to millimetres
    }
    text += suffix;
    line(text);
}

void GCodeWriter::probe_lines() {
    line(o.probe_code + " Z" + len(o.probe_depth) + " F" + len(o.probe_feed));
    line("G10 L20 P0 Z0");  // the touched plate becomes Z zero
}

void GCodeWriter::pierce_and_cut(const Points& seg, std::optional<double> feed) {
    const std::set<std::size_t> corners = corner_indices(seg);
    move("G0", seg.front());
    const bool writer_heights = o.dialect.torch == Dialect::Torch::WriterHeights;
    if (writer_heights) {
        // Probing comes first because it sets the Z zero that the pierce and cut heights are
        // measured from.
        if (o.use_probe) probe_lines();
        z_move("G0", o.pierce_height);
    }
    line(o.torch_on);  // a controller's touch-off finds the plate and pierces here
    if (writer_heights) {
        if (o.pierce_delay > 0) dwell(o.pierce_delay);
        z_move("G1", o.cut_height, o.probe_feed);
        if (!o.thc_on.empty()) line(o.thc_on);
    }
    // Set after the plunge, since F is modal and the plunge's probe_feed would otherwise carry
    // into the cut.
    if (o.dialect.feed == Dialect::Feed::Program) line("F" + len(feed.value_or(o.feed)));
    const std::string_view corner_note =
        o.dialect.comments == Dialect::Comments::Semicolon ? "  ; sharp-corner dwell" : "";
    for (std::size_t i = 1; i < seg.size(); ++i) {
        move("G1", seg[i]);
        if (corners.count(i)) dwell(o.corner_dwell, corner_note);
    }
    // Height control ends while the torch is still on, and the head rises only after the torch-off
    // line.
    if (writer_heights && !o.thc_off.empty()) line(o.thc_off);
    line(o.torch_off);
    if (writer_heights) z_move("G0", o.safe_z);
}

}  // namespace torvex::gcode
