#include "torvex/bridges/span_bridge.h"

#include <vector>

#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/check/steel.h"

namespace torvex::bridges {
namespace {

// One axis of the strip: along the span (y for a column, x for a row) and
// across it, so that a row is a column with the axes swapped.
struct Axis {
    bool vertical;
    // The box from `along` a0 to a1 and `across` c0 to c1.
    geos::Geometry box(double a0, double a1, double c0, double c1) const {
        return vertical ? geos::box(c0, a0, c1, a1) : geos::box(a0, c0, a1, c1);
    }
    double low(const base::Box& b) const { return vertical ? b.y0 : b.x0; }
    double high(const base::Box& b) const { return vertical ? b.y1 : b.x1; }
    double across_mid(const base::Box& b) const { return vertical ? (b.x0 + b.x1) / 2 : (b.y0 + b.y1) / 2; }
    double across(base::Pt p) const { return vertical ? p.x : p.y; }
};

// The strip less the island's holes, each grown by `clearance`, so that no
// hole of the island (nor anything standing in one) is tied to it: only the
// parts that still touch the island are kept, one stub per side it spans.
// Nothing when no part touches it.
std::optional<geos::Geometry> clear_of_holes(const geos::GeomRef& strip, const geos::GeomRef& isl, double clearance) {
    std::vector<geos::Geometry> crossed;
    for (const geos::GeomRef& piece : check::detail::_polys(isl))
        for (int i = 0; i < piece.num_holes(); ++i) {
            geos::Geometry hole = geos::buffer(geos::polygon(piece.hole(i).clone(), {}), clearance);
            if (geos::intersects(hole, strip)) crossed.push_back(std::move(hole));
        }
    if (crossed.empty()) return strip.clone();
    const geos::Geometry rest = geos::difference(strip, geos::unary_union(std::move(crossed)));
    std::vector<geos::Geometry> stubs;
    for (const geos::GeomRef& stub : check::detail::_polys(rest))
        if (geos::intersects(stub, isl)) stubs.push_back(stub.clone());
    if (stubs.empty()) return std::nullopt;
    if (stubs.size() == 1) return std::move(stubs.front());
    return geos::multipolygon(std::move(stubs));
}

}  // namespace

std::optional<SpanBridge> detail::_span_bridge(const geos::GeomRef& isl, const geos::GeomRef& parent_union,
                                               const geos::GeomRef& outline, double w, double overlap,
                                               std::string_view orientation, std::optional<base::Pt> center) {
    if (outline.is_empty() || parent_union.is_empty()) return std::nullopt;
    const Axis axis{orientation == "vertical"};
    const base::Box ib = isl.bounds(), ob = outline.bounds();
    const double c = center ? axis.across(*center) : axis.across_mid(ib);
    const double h = w / 2;
    const double far_low = axis.low(ob) - 1, far_high = axis.high(ob) + 1;

    const geos::Geometry line = geos::intersection(axis.box(far_low, far_high, c - h, c + h), outline);
    if (line.is_empty()) return std::nullopt;
    const geos::Geometry steel = geos::intersection(parent_union, line);
    if (steel.is_empty()) return std::nullopt;
    // Steel beside the island, within its own span, counts for neither side.
    const geos::Geometry beyond = geos::intersection(steel, axis.box(axis.high(ib), far_high, c - h, c + h));
    const geos::Geometry before = geos::intersection(steel, axis.box(far_low, axis.low(ib), c - h, c + h));
    const double end_high = beyond.is_empty() ? axis.high(ib) : axis.low(beyond.bounds()) + overlap;
    const double end_low = before.is_empty() ? axis.low(ib) : axis.high(before.bounds()) - overlap;
    const int anchors = (beyond.is_empty() ? 0 : 1) + (before.is_empty() ? 0 : 1);

    const geos::Geometry strip = geos::intersection(axis.box(end_low, end_high, c - h, c + h), outline);
    for (const geos::GeomRef& piece : check::detail::_polys(strip)) {
        if (!geos::intersects(piece, isl)) continue;
        // A quarter of the width keeps the tie well off a hole's cut, which
        // runs half a kerf inside the hole's line.
        std::optional<geos::Geometry> tie = clear_of_holes(piece, isl, w / 4);
        if (!tie) return std::nullopt;
        const double added = geos::difference(*tie, isl).area();
        return SpanBridge{std::move(*tie), anchors, added};
    }
    return std::nullopt;
}

}  // namespace torvex::bridges
