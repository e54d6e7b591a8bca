// The writer's torch cycles: pierce and cut with its dwells.
#include <cmath>

#include "base/numbers.h"
#include "torvex/gcode/corners.h"
#include "torvex/gcode/writer.h"

namespace torvex::gcode {

std::set<std::size_t> GCodeWriter::_corner_indices(const Points& seg) const {
    std::set<std::size_t> indices;
    if (o.corner_dwell <= 0 || seg.size() < 3) return indices;
    for (const Corner& corner : find_corners(seg, false, o.corner_deg)) indices.insert(corner.index);
    return indices;
}

void GCodeWriter::_dwell(double seconds, std::string_view suffix) {
    std::string line = "G4 P";
    if (o.dwell_ms) {
        const double ms = base::py_round(seconds * 1000);
        // Whole milliseconds, written as an integer.
        line += std::abs(ms) < 9e15 ? std::to_string(static_cast<long long>(ms)) : _fmt(ms);
    } else {
        line += _fmt(seconds);  // a time is never scaled to millimetres
    }
    line += suffix;
    _(line);
}

void GCodeWriter::probe_lines() {
    _(o.probe_code + " Z" + _f(o.probe_depth) + " F" + _f(o.probe_feed));
    _("G10 L20 P0 Z0");  // the touched plate becomes Z zero
}

void GCodeWriter::_pierce_and_cut(const Points& seg, std::optional<double> feed) {
    const std::set<std::size_t> corners = _corner_indices(seg);
    move("G0", seg.front());
    if (o.cnc12_plasma) {
        // The controller's torch-on touches off and pierces with its material profile.
        _(o.torch_on);
        for (std::size_t i = 1; i < seg.size(); ++i) {
            move("G1", seg[i]);
            if (corners.count(i)) _dwell(o.corner_dwell);
        }
        _(o.torch_off);
        return;
    }
    if (o.use_probe) probe_lines();
    z_move("G0", o.pierce_height);
    _(o.torch_on);
    if (o.pierce_delay > 0) _dwell(o.pierce_delay);
    z_move("G1", o.cut_height, o.probe_feed);
    if (!o.thc_on.empty()) _(o.thc_on);
    _("F" + _f(feed.value_or(o.feed)));
    for (std::size_t i = 1; i < seg.size(); ++i) {
        move("G1", seg[i]);
        if (corners.count(i)) _dwell(o.corner_dwell, "  ; sharp-corner dwell");
    }
    if (!o.thc_off.empty()) _(o.thc_off);
    _(o.torch_off);
    z_move("G0", o.safe_z);
}

}  // namespace torvex::gcode
