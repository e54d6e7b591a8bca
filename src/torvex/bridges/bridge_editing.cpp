// The editing operations of BridgeEditor: each changes the set or one bridge
// in place and returns; none builds geometry or re-checks.
#include <algorithm>

#include "base/numbers.h"
#include "geos/ops.h"
#include "torvex/bridges/bridge_editor.h"

namespace torvex::bridges {

// Finds the island once from the clicked point, then writes it into the bridge after add(), which
// leaves that field empty.
ManualBridge& BridgeEditor::add_at(double x, double y, const std::string& orientation, std::optional<double> width,
                                   const std::string& mode) {
    const std::optional<std::size_t> island = _island_near(x, y);
    base::Pt centre{x, y};
    // The centroid of a concave island may lie outside it, even on another
    // island: the bridge keeps the island that was clicked.
    if (island) centre = geos::centroid(base_->islands[*island].poly).value_or(centre);
    ManualBridge& b = add(centre.x, centre.y, orientation, width, 0.0, std::nullopt, mode);
    b.island = island;
    return b;
}

ManualBridge& BridgeEditor::add(double cx, double cy, const std::string& orientation, std::optional<double> width,
                                double length, std::optional<double> angle, const std::string& mode) {
    ManualBridge b;
    b.id = _take_id();
    b.cx = cx;
    b.cy = cy;
    // Zero counts as not given here, whereas resize() turns a zero width into 0.001.
    b.width = width && *width != 0.0 ? *width : rules_.bridge_width;
    b.angle = angle ? *angle : (orientation == "vertical" ? 90.0 : 0.0);
    b.length = length;
    b.mode = mode;
    bridges_.push_back(std::move(b));
    // The reference points into the vector: a later add may move the bridges, so keep the id for
    // longer use.
    return bridges_.back();
}

ManualBridge& BridgeEditor::move(int bid, double dx, double dy, std::optional<std::pair<double, double>> to) {
    ManualBridge& b = get(bid);
    if (to) {
        b.cx = to->first;
        b.cy = to->second;
    } else {
        b.cx += dx;
        b.cy += dy;
    }
    return b;
}

ManualBridge& BridgeEditor::resize(int bid, std::optional<double> width, std::optional<double> length) {
    ManualBridge& b = get(bid);
    if (width) b.width = std::max(0.001, *width);
    if (length) {
        b.length = std::max(0.001, *length);
        // A bridge left in span mode would be fitted again, and the new length ignored wherever
        // the fit succeeds.
        b.mode = "fixed";
    }
    return b;
}

ManualBridge& BridgeEditor::rotate(int bid, double degrees) {
    ManualBridge& b = get(bid);
    // The floored remainder brings negative turns back into range: 0 turned by -30 gives 150, and
    // 90 turned by 90 gives 0.
    b.angle = base::py_mod(b.angle + degrees, 180.0);
    if (b.mode == "span" && b._axis() == "angled") {
        // Span fitting is for axis-aligned strips: keep a sensible size instead.
        if (b.length == 0.0) b.length = _span_length(b);
        b.mode = "fixed";
    }
    return b;
}

ManualBridge& BridgeEditor::set_orientation(int bid, const std::string& orientation) {
    ManualBridge& b = get(bid);
    b.angle = orientation == "vertical" ? 90.0 : 0.0;
    return b;
}

void BridgeEditor::remove(int bid) {
    std::erase_if(bridges_, [&](const ManualBridge& b) { return b.id == bid; });
}

// Goes through get(), so an unknown id throws here, unlike in remove().
void BridgeEditor::set_enabled(int bid, bool enabled) { get(bid).enabled = enabled; }

void BridgeEditor::disable_auto_on(double x, double y) {
    const std::optional<std::size_t> island = _island_near(x, y);
    if (!island) return;
    // Compares the island served, not the bridge's position: a seeded bridge that was moved away
    // is still switched off.
    for (ManualBridge& b : bridges_)
        if (b.source == "auto" && island_of(b) == island) b.enabled = false;
}

double BridgeEditor::_span_length(const ManualBridge& b) const {
    const std::optional<std::size_t> island = island_of(b);
    if (!island) return std::max(b.width, 1.0);
    const base::Box box = base_->islands[*island].poly.bounds();
    const double extent = b._axis() == "vertical" ? box.y1 - box.y0 : box.x1 - box.x0;
    // Two widths past each end when centred on the island's box: an island 3 wide with a 0.25
    // bridge gives 3 + 1 = 4.
    return extent + 4 * b.width;
}

}  // namespace torvex::bridges
