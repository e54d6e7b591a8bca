/*
 * Builds the path of one basic shape from its attributes. The tag selects a builder, which
 * resolves lengths against the context, lays out line and quarter-ellipse segments in drawing
 * order and, for closed shapes, ends with a line flagged as closing, just as Z does in path data.
 * Absent or malformed lengths quietly take a default, and a rectangle or ellipse without positive
 * size gives an empty path. A faulty list of points is instead reported in the path's error,
 * beside whatever could be drawn.
 */
#include "svg/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "svg/path_data.h"

namespace svg {

namespace {

constexpr double QUARTER = std::numbers::pi / 2.0;

// Absent and malformed values are treated alike, so a malformed width reads as 0 and the rectangle
// is not drawn.
double length_of(const AttributeLookup& attr, std::string_view name, const LengthContext& ctx, LengthAxis axis,
                 double fallback = 0.0) {
    const auto text = attr(name);
    if (!text) return fallback;
    return parse_length(*text, ctx, axis).value_or(fallback);
}

// An optional radius: nothing when absent, malformed or "auto".
std::optional<double> radius_of(const AttributeLookup& attr, std::string_view name, const LengthContext& ctx,
                                LengthAxis axis) {
    const auto text = attr(name);
    if (!text) return std::nullopt;
    return parse_length(*text, ctx, axis);
}

Segment line_seg(Pt a, Pt b) {
    Segment s;
    s.kind = SegKind::Line;
    s.p0 = a;
    s.p1 = b;
    return s;
}

// A quarter of the ellipse with half-axes rx, ry around `centre`, from angle
// `quarter` * 90 degrees on, turning from +x toward +y (clockwise on the page).
Segment quarter_arc(Pt centre, double rx, double ry, int quarter) {
    // `quarter` must be 0 to 3, as the tables below are also read at quarter + 1.
    Segment s;
    s.kind = SegKind::Arc;
    s.arc.centre = centre;
    s.arc.u = {rx, 0.0};
    s.arc.v = {0.0, ry};
    s.arc.theta0 = quarter * QUARTER;
    s.arc.dtheta = QUARTER;
    // Exact values, where std::cos(pi / 2) would give a tiny non-zero number and shift the end
    // points off the axes.
    static constexpr double COS[] = {1.0, 0.0, -1.0, 0.0, 1.0};
    static constexpr double SIN[] = {0.0, 1.0, 0.0, -1.0, 0.0};
    s.p0 = {centre.x + rx * COS[quarter], centre.y + ry * SIN[quarter]};
    s.p1 = {centre.x + rx * COS[quarter + 1], centre.y + ry * SIN[quarter + 1]};
    return s;
}

void close_subpath(Subpath& sp) {
    // Added even when the outline is already back at its start, so the close flag is always
    // present; without segments it runs from the start to itself.
    Segment z = line_seg(sp.segments.empty() ? sp.start : sp.segments.back().p1, sp.start);
    z.close = true;
    sp.segments.push_back(z);
}

Path single(Subpath sp) {
    Path p;
    p.subpaths.push_back(std::move(sp));
    return p;
}

Path ellipse_path(Pt centre, double rx, double ry) {
    // Written as negations so that NaN radii are refused as well.
    if (!(rx > 0.0) || !(ry > 0.0)) return {};
    Subpath sp;
    sp.start = {centre.x + rx, centre.y};
    for (int q = 0; q < 4; ++q) sp.segments.push_back(quarter_arc(centre, rx, ry, q));
    sp.segments.back().p1 = sp.start;
    close_subpath(sp);
    return single(std::move(sp));
}

Path rect_path(const AttributeLookup& attr, const LengthContext& ctx) {
    const double x = length_of(attr, "x", ctx, LengthAxis::X);
    const double y = length_of(attr, "y", ctx, LengthAxis::Y);
    const double w = length_of(attr, "width", ctx, LengthAxis::X);
    const double h = length_of(attr, "height", ctx, LengthAxis::Y);
    if (!(w > 0.0) || !(h > 0.0)) return {};
    auto rx = radius_of(attr, "rx", ctx, LengthAxis::X);
    auto ry = radius_of(attr, "ry", ctx, LengthAxis::Y);
    // Negative radii must be dropped before the copying below, so that they count as absent: rx =
    // -3 with ry = 8 gives 8 for both. With neither left, both become 0 and the corners are
    // square.
    if (rx && *rx < 0.0) rx.reset();
    if (ry && *ry < 0.0) ry.reset();
    if (!rx) rx = ry;
    if (!ry) ry = rx;
    // Each radius is limited by its own side: a radius of 30 on a 20 by 100 rectangle becomes 10
    // across and 30 down, which turns the corners elliptical.
    const double rxc = std::min(rx.value_or(0.0), w / 2.0);
    const double ryc = std::min(ry.value_or(0.0), h / 2.0);
    Subpath sp;
    if (rxc > 0.0 && ryc > 0.0) {
        // Starts after the top left corner and runs clockwise on the page. The corners use
        // quarters 3, 0, 1 and 2, since quarter 3 turns from the top of its ellipse to the right.
        sp.start = {x + rxc, y};
        sp.segments.push_back(line_seg({x + rxc, y}, {x + w - rxc, y}));
        sp.segments.push_back(quarter_arc({x + w - rxc, y + ryc}, rxc, ryc, 3));
        sp.segments.push_back(line_seg({x + w, y + ryc}, {x + w, y + h - ryc}));
        sp.segments.push_back(quarter_arc({x + w - rxc, y + h - ryc}, rxc, ryc, 0));
        sp.segments.push_back(line_seg({x + w - rxc, y + h}, {x + rxc, y + h}));
        sp.segments.push_back(quarter_arc({x + rxc, y + h - ryc}, rxc, ryc, 1));
        sp.segments.push_back(line_seg({x, y + h - ryc}, {x, y + ryc}));
        sp.segments.push_back(quarter_arc({x + rxc, y + ryc}, rxc, ryc, 2));
        // Zero-length pieces where a rounding takes a whole side add nothing.
        std::erase_if(sp.segments, [](const Segment& s) { return s.kind == SegKind::Line && s.p0 == s.p1; });
        // Joints meet exactly, whatever the rounding of centre plus radius.
        for (std::size_t i = 1; i < sp.segments.size(); ++i) sp.segments[i].p0 = sp.segments[i - 1].p1;
        // The last corner ends exactly on the start, which leaves the closing line with zero
        // length.
        sp.segments.back().p1 = sp.start;
    } else {
        sp.start = {x, y};
        sp.segments.push_back(line_seg({x, y}, {x + w, y}));
        sp.segments.push_back(line_seg({x + w, y}, {x + w, y + h}));
        // Only three sides are laid down; closing the subpath draws the fourth.
        sp.segments.push_back(line_seg({x + w, y + h}, {x, y + h}));
    }
    close_subpath(sp);
    return single(std::move(sp));
}

Path points_path(const AttributeLookup& attr, bool closed) {
    const auto text = attr("points");
    if (!text) return {};
    bool complete = false;
    const std::vector<double> n = parse_number_list(*text, &complete);
    // A list in error is drawn up to the last whole pair before the error.
    std::size_t pairs = n.size() / 2;
    std::string error;
    // Five numbers give two pairs and this error: the two points are still drawn.
    if (!complete || n.size() % 2 != 0) error = "Bad SVG points: a malformed list of coordinates.";
    // The limit that path data has, applied to points; its message replaces an earlier one.
    if (pairs > MAX_PATH_SEGMENTS) {
        pairs = MAX_PATH_SEGMENTS;
        error = "Bad SVG points: more than " + std::to_string(MAX_PATH_SEGMENTS) + " points.";
    }
    // Without one whole pair there is no start point, but the error still has to reach the caller.
    if (pairs < 1) {
        Path nothing;
        nothing.error = std::move(error);
        return nothing;
    }
    Subpath sp;
    sp.start = {n[0], n[1]};
    // A single point adds no line here. A polyline then has a start and no segments, a polygon
    // just its zero-length closing line.
    for (std::size_t i = 1; i < pairs; ++i)
        sp.segments.push_back(line_seg({n[2 * i - 2], n[2 * i - 1]}, {n[2 * i], n[2 * i + 1]}));
    if (closed) close_subpath(sp);
    Path path = single(std::move(sp));
    path.error = std::move(error);
    return path;
}

}  // namespace

bool is_shape_tag(std::string_view tag) {
    return tag == "path" || tag == "rect" || tag == "circle" || tag == "ellipse" || tag == "line" ||
           tag == "polyline" || tag == "polygon";
}

// Holds because the builders for these tags never receive the lengths context. A shape that
// resolves lengths must stay out, or a path reused elsewhere would keep lengths from another
// context.
bool context_free_shape(std::string_view tag) { return tag == "path" || tag == "polyline" || tag == "polygon"; }

Path shape_to_path(std::string_view tag, const AttributeLookup& attr, const LengthContext& ctx) {
    if (tag == "path") return parse_path_data(attr("d").value_or(""));
    if (tag == "rect") return rect_path(attr, ctx);
    if (tag == "circle") {
        const double r = length_of(attr, "r", ctx, LengthAxis::Other);
        return ellipse_path({length_of(attr, "cx", ctx, LengthAxis::X), length_of(attr, "cy", ctx, LengthAxis::Y)}, r,
                            r);
    }
    if (tag == "ellipse") {
        auto rx = radius_of(attr, "rx", ctx, LengthAxis::X);
        auto ry = radius_of(attr, "ry", ctx, LengthAxis::Y);
        // One radius given serves for both axes; with neither, both are 0 and nothing is drawn.
        if (!rx) rx = ry;
        if (!ry) ry = rx;
        return ellipse_path({length_of(attr, "cx", ctx, LengthAxis::X), length_of(attr, "cy", ctx, LengthAxis::Y)},
                            rx.value_or(0.0), ry.value_or(0.0));
    }
    if (tag == "line") {
        Subpath sp;
        sp.start = {length_of(attr, "x1", ctx, LengthAxis::X), length_of(attr, "y1", ctx, LengthAxis::Y)};
        sp.segments.push_back(
            line_seg(sp.start, {length_of(attr, "x2", ctx, LengthAxis::X), length_of(attr, "y2", ctx, LengthAxis::Y)}));
        // Left open, and kept even when both ends coincide.
        return single(std::move(sp));
    }
    if (tag == "polyline") return points_path(attr, false);
    if (tag == "polygon") return points_path(attr, true);
    // Any other tag gives an empty path without an error; is_shape_tag() tells the two cases
    // apart.
    return {};
}

}  // namespace svg
